// Status events as the status tests compare them, printable in failures.
#pragma once

#include "link/fuzz/receiver_harness.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <vector>

using Events = std::vector<halvorn::link::fuzz::StatusEvent>;

namespace QTest {
template <> inline char* toString(const ::Events& events) {
    QStringList parts;
    for (const auto& [value, code] : events)
        parts << QStringLiteral("(%1, %2)").arg(value).arg(code);
    return qstrdup(qPrintable(parts.join(u' ')));
}
} // namespace QTest
