// The instrument-control library as the programs see it. A program receives a
// Colctl and never knows which one it has: the binding to the real (or
// stand-in) library, or the test fake.
//
// Every call returns std::optional: empty when the library or the function
// cannot be bound. That is the "failing statement" of a handler that ignores
// errors: skip it and keep the previous value; where a handler beeps on a 0
// result, an empty result beeps too.
#pragma once

#include "colctl_functions.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace halvorn::link {

enum class ColctlFunction {
#define HALVORN_COLCTL_ENUM(file, ret, name, params, args) name,
    HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_ENUM)
#undef HALVORN_COLCTL_ENUM
        Count
};

constexpr int ColctlFunctionCount = static_cast<int>(ColctlFunction::Count);

// The library file a function is bound from.
enum class ColctlFile { Colctl32, Colctl };

std::string_view functionName(ColctlFunction f);
ColctlFile functionFile(ColctlFunction f);
std::optional<ColctlFunction> functionByName(std::string_view name);
// "libcolctl32.so" or "libcolctl.so".
const char* libraryFileName(ColctlFile file);

class Colctl {
public:
    virtual ~Colctl() = default;
#define HALVORN_COLCTL_DECLARE(file, ret, name, params, args)                                      \
    virtual std::optional<ret> name params = 0;
    HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_DECLARE)
#undef HALVORN_COLCTL_DECLARE
};

// The binding: each library file is loaded on the first call of any of its
// functions, each function is looked up by name on its first call and cached.
// A library file that is not there is tried again on the next call; nothing is
// loaded before the first call. A real library with the same names found on the
// library path replaces the stand-in. A call that the library gave up on (the
// manager does not answer) also holds this process's window messages to the
// manager, so that one action waits for a stopped manager once.
class ColctlLibrary final : public Colctl {
public:
    ColctlLibrary();
    ~ColctlLibrary() override;
    ColctlLibrary(const ColctlLibrary&) = delete;
    ColctlLibrary& operator=(const ColctlLibrary&) = delete;

#define HALVORN_COLCTL_OVERRIDE(file, ret, name, params, args)                                     \
    std::optional<ret> name params override;
    HALVORN_COLCTL_FUNCTIONS(HALVORN_COLCTL_OVERRIDE)
#undef HALVORN_COLCTL_OVERRIDE

    // Whether a library file has been loaded (for tests of lazy binding).
    bool isLoaded(ColctlFile file) const;

private:
    void* resolve(ColctlFunction f);
    // Notes what a call answered and how long it took (see the definition).
    void answered(ColctlFunction f, double result, std::chrono::steady_clock::time_point started);

    struct State;
    std::unique_ptr<State> d;
};

} // namespace halvorn::link
