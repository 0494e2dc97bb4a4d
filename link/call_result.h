// The library's result rules, as the windows use them. A call answers empty
// when the library or the function cannot be bound; that counts as a failed
// call under every rule.
//
//   if (!link::isDone(colctl.sem_SetCLAbs(v))) beep.beep();   // 0 or failed: beep
//   if (link::isExactlyOne(colctl.sem_SetZsensorAdj(1))) ...  // only 1 is done
//   link::keepOnFailure(SemResult, colctl.sem_GetMag());       // failed: SemResult stays
#pragma once

#include <optional>

namespace halvorn::link {

// Setters, modes, presets and cancels: non-zero counts as done.
template <typename T> constexpr bool isDone(const std::optional<T>& result) {
    return result.has_value() && *result != T{};
}

// The few callers that require exactly 1.
template <typename T> constexpr bool isExactlyOne(const std::optional<T>& result) {
    return result.has_value() && *result == T{1};
}

// A failing statement is skipped: the target keeps its previous value. True
// when the call answered.
template <typename Target, typename T>
constexpr bool keepOnFailure(Target& target, const std::optional<T>& result) {
    if (!result)
        return false;
    target = static_cast<Target>(*result);
    return true;
}

} // namespace halvorn::link
