#pragma once

#include <QByteArray>
#include <QString>

namespace halvorn::test {

// Writes a program file that only its owner may read, write and run: a
// script when the text starts with "#!". False when it cannot be written
// whole.
bool writeProgram(const QString& path, const QByteArray& text);

// What a started program wrote into the file once the file is there (the
// programs write it aside and rename it, so it is whole); empty when none
// came within 30 s.
QByteArray waitForWrittenFile(const QString& path);

} // namespace halvorn::test
