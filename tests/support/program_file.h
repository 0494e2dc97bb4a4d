#pragma once

#include <QByteArray>
#include <QString>

namespace halvorn::test {

// Writes a program file that only its owner may read, write and run: a
// script when the text starts with "#!". False when it cannot be written
// whole.
bool writeProgram(const QString& path, const QByteArray& text);

} // namespace halvorn::test
