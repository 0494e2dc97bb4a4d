#include "profile.h"

#include "file_lock.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace halvorn::platform {

namespace {

// The blanks that the profile functions trim; 0x1a is the old end-of-file mark.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

QByteArrayView trimmed(QByteArrayView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

bool sameName(QByteArrayView a, QByteArrayView b) {
    return QString::fromLatin1(a).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

struct Line {
    QByteArray text; // without its line end
    QByteArray eol;  // "\r\n", "\n", or empty for a last line without one
};

std::vector<Line> splitLines(const QByteArray& data) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        if (nl < 0) {
            lines.push_back({data.sliced(start), {}});
            break;
        }
        const bool crlf = nl > start && data[nl - 1] == '\r';
        lines.push_back({data.sliced(start, nl - start - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
        start = nl + 1;
    }
    return lines;
}

// The name of a section header line, "[name]" up to the last ']'.
std::optional<QByteArrayView> sectionName(QByteArrayView text) {
    const QByteArrayView t = trimmed(text);
    if (t.isEmpty() || t.front() != '[')
        return std::nullopt;
    const qsizetype close = t.lastIndexOf(']');
    if (close <= 0)
        return std::nullopt;
    return trimmed(t.sliced(1, close - 1));
}

struct KeyLine {
    QByteArrayView name;
    qsizetype valueStart; // in the line's text, after '=' and its blanks
    qsizetype valueEnd;
};

// "name = value"; comment lines (';') and lines without '=' hold no key.
std::optional<KeyLine> keyLine(QByteArrayView text) {
    qsizetype start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    if (start == text.size() || text[start] == ';')
        return std::nullopt;
    const qsizetype eq = text.indexOf('=', start);
    if (eq < 0)
        return std::nullopt;
    const QByteArrayView name = trimmed(text.sliced(start, eq - start));
    if (name.isEmpty())
        return std::nullopt;
    qsizetype valueStart = eq + 1;
    while (valueStart < text.size() && isBlank(text[valueStart]))
        ++valueStart;
    qsizetype valueEnd = text.size();
    while (valueEnd > valueStart && isBlank(text[valueEnd - 1]))
        --valueEnd;
    return KeyLine{name, valueStart, valueEnd};
}

// Where a key stands. Only the first section of a name counts, and in it the
// first key of a name.
struct Location {
    std::optional<std::size_t> section;
    std::optional<std::size_t> key;
    std::optional<std::size_t> lastKey; // the section's last key line
};

Location locate(const std::vector<Line>& lines, QByteArrayView section, QByteArrayView key) {
    Location at;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i].text)) {
            if (at.section)
                break;
            if (sameName(*name, section))
                at.section = i;
            continue;
        }
        if (!at.section)
            continue;
        if (const auto k = keyLine(lines[i].text)) {
            at.lastKey = i;
            if (sameName(k->name, key)) {
                at.key = i;
                break;
            }
        }
    }
    return at;
}

QByteArray valueOf(const Line& line) {
    const auto k = keyLine(line.text);
    QByteArray value = line.text.sliced(k->valueStart, k->valueEnd - k->valueStart);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

// Text that can stand in one INI line, as Latin-1 bytes.
std::optional<QByteArray> latin1Line(const QString& s) {
    for (const QChar c : s) {
        if (c.unicode() > 0xff || c == u'\r' || c == u'\n' || c == u'\0')
            return std::nullopt;
    }
    return s.toLatin1();
}

std::optional<QByteArray> sectionArg(const QString& section) {
    auto name = latin1Line(section);
    if (!name)
        return std::nullopt;
    name = trimmed(*name).toByteArray();
    if (name->isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QByteArray> keyArg(const QString& key) {
    auto name = sectionArg(key);
    // These would read back as another key, a comment or a section header.
    if (!name || name->contains('=') || name->front() == ';' || name->front() == '[')
        return std::nullopt;
    return name;
}

std::optional<QByteArray> readAll(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

bool writeAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

QString nameOf(const fs::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.filename().string()));
}

fs::path folderOf(const fs::path& p) {
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// The existing file whose name equals that of `p` but for case; `p` itself
// when it exists or when there is none.
fs::path matchCase(const fs::path& p) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(p, ec)))
        return p;
    const QString want = nameOf(p);
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folderOf(p), ec), end; !ec && it != end; it.increment(ec)) {
        if (nameOf(it->path()).compare(want, Qt::CaseInsensitive) == 0)
            found.push_back(it->path().filename());
    }
    if (found.empty())
        return p;
    // Two spellings of one name: take one, but always the same one.
    std::sort(found.begin(), found.end());
    return p.parent_path() / found.front();
}

// A hidden file of our own beside the addressed file ("." + its name in lower
// case + suffix), the same for every spelling of the file's name.
fs::path besideFile(const fs::path& addressed, const char* suffix) {
    const QByteArray name = QFile::encodeName(u'.' + nameOf(addressed).toLower()) + suffix;
    return folderOf(addressed) / name.toStdString();
}

QByteArray edited(const QByteArray& old, const QByteArray& section, const QByteArray& key,
                  const QByteArray& value) {
    std::vector<Line> lines = splitLines(old);
    QByteArray eol = "\r\n"; // a new file gets the line ends of the old system's files
    for (const Line& line : lines) {
        if (!line.eol.isEmpty()) {
            eol = line.eol;
            break;
        }
    }
    const Location at = locate(lines, section, key);
    if (at.key) {
        Line& line = lines[*at.key];
        line.text = line.text.left(keyLine(line.text)->valueStart) + value;
    } else if (at.section) {
        const std::size_t after = at.lastKey.value_or(*at.section);
        if (lines[after].eol.isEmpty())
            lines[after].eol = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1,
                     Line{key + '=' + value, eol});
    } else {
        if (!lines.empty()) {
            if (lines.back().eol.isEmpty())
                lines.back().eol = eol;
            if (!trimmed(lines.back().text).isEmpty())
                lines.push_back({{}, eol});
        }
        lines.push_back({'[' + section + ']', eol});
        lines.push_back({key + '=' + value, eol});
    }
    QByteArray out;
    out.reserve(old.size() + key.size() + value.size() + section.size() + 8);
    for (const Line& line : lines)
        out += line.text + line.eol;
    return out;
}

std::optional<QByteArray> readValue(const fs::path& file, const QString& section,
                                    const QString& key) {
    const auto s = sectionArg(section);
    const auto k = sectionArg(key);
    if (!s || !k)
        return std::nullopt;
    const auto data = readAll(file);
    if (!data)
        return std::nullopt;
    const std::vector<Line> lines = splitLines(*data);
    const Location at = locate(lines, *s, *k);
    if (!at.key)
        return std::nullopt;
    return valueOf(lines[*at.key]);
}

} // namespace

Profile::Profile(fs::path directory) : directory_(std::move(directory)) {}

fs::path Profile::addressed(const QString& file) const {
    const fs::path given(QFile::encodeName(file).toStdString());
    return file.contains(u'/') ? given : directory_ / given;
}

fs::path Profile::path(const QString& file) const {
    return matchCase(addressed(file));
}

fs::path Profile::lockPath(const QString& file) const {
    return besideFile(addressed(file), ".lock");
}

bool Profile::exists(const QString& file) const {
    struct stat st {};
    return ::stat(path(file).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QString Profile::readString(const QString& file, const QString& section, const QString& key,
                            const QString& fallback) const {
    if (const auto value = readValue(path(file), section, key))
        return QString::fromLatin1(*value);
    qsizetype n = fallback.size();
    while (n > 0 && fallback[n - 1] == u' ')
        --n;
    return fallback.left(n);
}

int Profile::readInt(const QString& file, const QString& section, const QString& key,
                     int fallback) const {
    const auto value = readValue(path(file), section, key);
    if (!value || value->isEmpty())
        return fallback;
    qsizetype i = 0;
    while (i < value->size() && static_cast<unsigned char>((*value)[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+'))
        negative = (*value)[i++] == '-';
    std::uint32_t n = 0; // wraps as the Windows reading does
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        n = n * 10 + static_cast<std::uint32_t>((*value)[i] - '0');
    return static_cast<int>(negative ? 0u - n : n);
}

bool Profile::writeString(const QString& file, const QString& section, const QString& key,
                          const QString& value) {
    const auto s = sectionArg(section);
    const auto k = keyArg(key);
    const auto v = latin1Line(value);
    if (!s || !k || !v)
        return false;

    const fs::path given = addressed(file);
    const fs::path folder = folderOf(given);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return false;

    // Serialises the writers of one file, whatever case they spell its name in.
    const FileLock lock(besideFile(given, ".lock"), FileLock::Mode::Wait, 0666);
    if (!lock.held())
        return false;

    // Looked up under the lock: another writer may just have created it.
    const fs::path target = matchCase(given);
    QByteArray old;
    struct stat st {};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed) {
        const auto data = S_ISREG(st.st_mode) ? readAll(target) : std::nullopt;
        if (!data)
            return false; // never replace what we could not read
        old = *data;
    }

    // The temporary file of a writer that died holding the lock is garbage.
    const fs::path temp = besideFile(given, ".tmp");
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (existed)
        ::fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, edited(old, *s, *k, *v)) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace halvorn::platform
