// The writer's reading of a settings file, apart from any file: which line a
// write finds for a key. ProfileReader finds keys by a search of its own, for
// speed on large files; the test that holds the two readings together asks the
// writer through this. Not for the programs: they read and write with Profile.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <optional>

namespace halvorn::platform {

// A key's line as a write finds it: the line (counted from 0, each line end
// being CR LF, LF or a lone CR) and the text that a write would replace, after
// the '=' and the blanks that follow it, to the line's end.
struct WrittenLine {
    std::size_t line;
    QByteArray value;
};

// The line whose value a write of `key` in `section` would replace in a file
// of `data`; nothing when the write would add the key. Names are taken as the
// reads take them (also those that a write refuses, such as a key "[x").
std::optional<WrittenLine> writtenLine(QByteArrayView data, const QString& section,
                                       const QString& key);

} // namespace halvorn::platform
