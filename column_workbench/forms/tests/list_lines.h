// The lines of a window's result list, oldest first.
#pragma once

#include "tests/support/window_driver.h"

#include <QListWidget>
#include <QStringList>

namespace halvorn::test {

inline QStringList listLines(const WindowDriver& f, const QString& name = QStringLiteral("List1")) {
    QStringList lines;
    const auto& list = f.control<QListWidget>(name);
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

} // namespace halvorn::test
