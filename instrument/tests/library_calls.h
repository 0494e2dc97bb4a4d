// Calls any function of the library table by its name through a Colctl, with
// the arguments given as numbers converted to the function's own types (a
// buffer argument gets a null pointer). Empty when the name is unknown or the
// call could not be made.
#pragma once

#include "link/colctl.h"

#include <QList>
#include <QString>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace halvorn::test {

namespace detail {

template <class T> T argument(const QList<double>& args, qsizetype i) {
    const double v = i < args.size() ? args[i] : 0.0;
    if constexpr (std::is_pointer_v<T>)
        return nullptr;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(v);
    else
        return static_cast<T>(static_cast<long long>(std::llround(v)));
}

template <class R, class... A, std::size_t... I>
std::optional<double> invoke(link::Colctl& lib, std::optional<R> (link::Colctl::*f)(A...),
                             const QList<double>& args, std::index_sequence<I...>) {
    const auto r = (lib.*f)(argument<A>(args, static_cast<qsizetype>(I))...);
    if (!r)
        return std::nullopt;
    return static_cast<double>(*r);
}

template <class R, class... A>
std::optional<double> invoke(link::Colctl& lib, std::optional<R> (link::Colctl::*f)(A...),
                             const QList<double>& args) {
    return invoke(lib, f, args, std::index_sequence_for<A...>{});
}

} // namespace detail

// A function's name as the test commands and callByName take it.
inline QString functionNameText(link::ColctlFunction f) {
    const std::string_view name = link::functionName(f);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

inline std::optional<double> callByName(link::Colctl& lib, const QString& name,
                                        const QList<double>& args = {}) {
#define HALVORN_CALL_BY_NAME(file, ret, fn, params, argNames)                                      \
    if (name == QLatin1String(#fn))                                                                \
        return detail::invoke(lib, &link::Colctl::fn, args);
    HALVORN_COLCTL_FUNCTIONS(HALVORN_CALL_BY_NAME)
#undef HALVORN_CALL_BY_NAME
    return std::nullopt;
}

} // namespace halvorn::test
