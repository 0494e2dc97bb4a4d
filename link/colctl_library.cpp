#include "colctl.h"

#include <array>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace halvorn::link {

namespace {

struct FunctionInfo {
    std::string_view name;
    ColctlFile file;
};

constexpr std::array<FunctionInfo, ColctlFunctionCount> functionTable{{
#define HALVORN_COLCTL_INFO(file, ret, name, params, args) {#name, ColctlFile::file},
    HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_INFO)
#undef HALVORN_COLCTL_INFO
}};

} // namespace

std::string_view functionName(ColctlFunction f) {
    return functionTable[static_cast<size_t>(f)].name;
}

ColctlFile functionFile(ColctlFunction f) {
    return functionTable[static_cast<size_t>(f)].file;
}

std::optional<ColctlFunction> functionByName(std::string_view name) {
    for (size_t i = 0; i < functionTable.size(); ++i)
        if (functionTable[i].name == name)
            return static_cast<ColctlFunction>(i);
    return std::nullopt;
}

const char* libraryFileName(ColctlFile file) {
    return file == ColctlFile::Colctl ? "libcolctl.so" : "libcolctl32.so";
}

struct ColctlLibrary::State {
    std::array<void*, 2> handles{};
    std::array<void*, ColctlFunctionCount> symbols{};
};

ColctlLibrary::ColctlLibrary() : d(std::make_unique<State>()) {}

ColctlLibrary::~ColctlLibrary() {
    // Libraries stay loaded until the process ends: the stand-in keeps a
    // connection open and unloading buys nothing.
}

namespace {

// The library by its bare name (the library path, then the program's own
// search path), else the file beside the program. The second look does not
// rely on the program's search path, which a loader wrapped by a sanitizer
// or a debugger does not apply.
void* openLibrary(const char* fileName) {
    if (void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
        return handle;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return nullptr;
    return dlopen((program.parent_path() / fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

bool ColctlLibrary::isLoaded(ColctlFile file) const {
    return d->handles[static_cast<size_t>(file)] != nullptr;
}

void* ColctlLibrary::resolve(ColctlFunction f) {
    auto& symbol = d->symbols[static_cast<size_t>(f)];
    if (symbol)
        return symbol;
    const ColctlFile file = functionFile(f);
    auto& handle = d->handles[static_cast<size_t>(file)];
    if (!handle)
        handle = openLibrary(libraryFileName(file));
    if (!handle)
        return nullptr;
    symbol = dlsym(handle, std::string(functionName(f)).c_str());
    return symbol;
}

#define HALVORN_COLCTL_DEFINE(file, ret, name, params, args)                                       \
    std::optional<ret> ColctlLibrary::name params {                                                \
        using Fn = ret(*) params;                                                                  \
        auto fn = reinterpret_cast<Fn>(resolve(ColctlFunction::name));                             \
        if (!fn)                                                                                   \
            return std::nullopt;                                                                   \
        return fn args;                                                                            \
    }
HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_DEFINE)
#undef HALVORN_COLCTL_DEFINE

} // namespace halvorn::link
