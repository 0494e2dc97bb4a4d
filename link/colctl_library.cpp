#include "colctl.h"
#include "platform/window_messages.h"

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
    // The manager's window, as the library last named it (16 bits, as the
    // programs keep it); 0 while unknown.
    platform::WindowHandle managerWindow = 0;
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

namespace {

// A call that answered 0 only after this long has waited for a manager that
// does not answer until the library gave up on it (ours waits 2 s). A
// healthy manager answers within milliseconds, and a window message gives
// the manager no longer than this to carry it out.
constexpr auto UnansweredAfter = std::chrono::milliseconds(1500);

} // namespace

// The manager's window belongs to the program that answers the library: when
// the library has given up on it, a message to that window within the same
// action would only wait as long again. Such messages fail at once until the
// manager is heard from (see holdWindowMessages). Told by time alone, so that
// it holds for any library with these names.
void ColctlLibrary::answered(ColctlFunction f, double result,
                             std::chrono::steady_clock::time_point started) {
    if (f == ColctlFunction::sem_GetManagerHandle && result != 0)
        d->managerWindow = static_cast<int16_t>(static_cast<int32_t>(result));
    else if (result == 0 && d->managerWindow != 0 &&
             std::chrono::steady_clock::now() - started >= UnansweredAfter)
        platform::holdWindowMessages(d->managerWindow);
}

#define HALVORN_COLCTL_DEFINE(file, ret, name, params, args)                                       \
    std::optional<ret> ColctlLibrary::name params {                                                \
        using Fn = ret(*) params;                                                                  \
        auto fn = reinterpret_cast<Fn>(resolve(ColctlFunction::name));                             \
        if (!fn)                                                                                   \
            return std::nullopt;                                                                   \
        const auto started = std::chrono::steady_clock::now();                                     \
        const ret result = fn args;                                                                \
        answered(ColctlFunction::name, static_cast<double>(result), started);                      \
        return result;                                                                             \
    }
HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_DEFINE)
#undef HALVORN_COLCTL_DEFINE

} // namespace halvorn::link
