#include "profile.h"

#include "file_lock.h"
#include "profile_grammar.h"
#include "regular_file.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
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

// A Latin-1 letter in lower case, as a case-insensitive comparison of the
// characters finds them equal; the others have no other case in Latin-1.
char lowered(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 0xc0 && u <= 0xde && u != 0xd7)
               ? static_cast<char>(u + 0x20)
               : c;
}

// A section's or key's name as compared, without regard to case.
QByteArray nameKey(QByteArrayView name) {
    QByteArray key = name.toByteArray();
    for (char& c : key)
        c = lowered(c);
    return key;
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Where the line holding `at` ends: its line end ("\r\n", "\n", or a lone
// "\r", as the old system's files may have), or the end of `data`; and where
// the next line starts.
struct LineEnd {
    qsizetype end;
    qsizetype next;
};

LineEnd endOfLine(QByteArrayView data, qsizetype at) {
    qsizetype end = at;
    while (end < data.size() && !isLineEnd(data[end]))
        ++end;
    qsizetype next = end;
    if (next < data.size())
        next += data[next] == '\r' && next + 1 < data.size() && data[next + 1] == '\n' ? 2 : 1;
    return {end, next};
}

// Calls `f(text, eol)` for each line of `data`: its text without the line end,
// and the line end, empty for a last line without one.
template <typename F> void forEachLine(QByteArrayView data, F f) {
    for (qsizetype start = 0; start < data.size();) {
        const auto [end, next] = endOfLine(data, start);
        f(data.sliced(start, end - start), data.sliced(end, next - end));
        start = next;
    }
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

// The value of a key line, one pair of matching quotes taken off.
QByteArrayView valueOf(QByteArrayView text, const KeyLine& k) {
    QByteArrayView value = text.sliced(k.valueStart, k.valueEnd - k.valueStart);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

bool isInlineBlank(char c) {
    return isBlank(c) && !isLineEnd(c);
}

// Where the blanks within a line that end at `at` begin, at `from` at the most.
qsizetype blanksBefore(QByteArrayView data, qsizetype from, qsizetype at) {
    while (at > from && isInlineBlank(data[at - 1]))
        --at;
    return at;
}

// Where the blanks within a line from `at` on end.
qsizetype blanksAfter(QByteArrayView data, qsizetype at) {
    while (at < data.size() && isInlineBlank(data[at]))
        ++at;
    return at;
}

// The start of the line in which `at` is the first non-blank; -1 when it is
// not. `from` is a line start at or before `at`.
qsizetype lineStartBefore(QByteArrayView data, qsizetype from, qsizetype at) {
    const qsizetype start = blanksBefore(data, from, at);
    return start == from || isLineEnd(data[start - 1]) ? start : -1;
}

// Where the blanks after `name` (one of nameKey's) at `at` end; -1 when
// `data` does not hold the name there.
qsizetype afterName(QByteArrayView data, qsizetype at, QByteArrayView name) {
    if (at < 0 || data.size() - at < name.size())
        return -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (lowered(data[at + i]) != name[i])
            return -1;
    }
    return blanksAfter(data, at + name.size());
}

// The other case of a letter in lower case; other bytes as they are.
char raised(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 0xe0 && u <= 0xfe && u != 0xf7)
               ? static_cast<char>(u - 0x20)
               : c;
}

// How often each byte occurs in (samples of) a file.
using ByteCounts = std::array<std::uint32_t, 256>;

// How often `c` (one of nameKey's bytes) occurs in either case.
std::uint64_t countOf(const ByteCounts& counts, char c) {
    const auto at = [&](char b) { return counts[static_cast<unsigned char>(b)]; };
    return std::uint64_t(at(c)) + (raised(c) != c ? at(raised(c)) : 0);
}

// The place in `name` (one of nameKey's) of its rarest byte: what a search
// for the name looks for, so that a file full of other names is searched at
// the speed of memchr rather than name by name.
qsizetype rarestIn(QByteArrayView name, const ByteCounts& counts) {
    qsizetype rarest = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (countOf(counts, name[i]) < countOf(counts, name[rarest]))
            rarest = i;
    }
    return rarest;
}

// Calls `found(at)` for each place from `from` on that holds `c` (one of
// nameKey's bytes) in either case, in order, until it returns true; that
// place, or -1.
template <typename F> qsizetype findEach(QByteArrayView data, qsizetype from, char c, F found) {
    const char other = raised(c);
    const char* const begin = data.data();
    const char* const end = begin + data.size();
    const auto next = [&](const char* p, char b) {
        const void* hit = std::memchr(p, b, std::size_t(end - p));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* a = next(begin + from, c);
    const char* b = other == c ? end : next(begin + from, other);
    while (a < end || b < end) {
        const char* at = std::min(a, b);
        if (found(at - begin))
            return at - begin;
        if (at == a)
            a = next(at + 1, c);
        else
            b = next(at + 1, other);
    }
    return -1;
}

// Where the line after a header starts when `name` (one of nameKey's) at
// `at` is the header's name, as sectionName reads it: "[name]" up to the
// line's last ']'; -1 when it is not.
qsizetype headerNamed(QByteArrayView data, qsizetype at, QByteArrayView name) {
    const qsizetype close = afterName(data, at, name);
    if (close < 0)
        return -1;
    // Blanks and '[' before the name; only one place in a line has them.
    const qsizetype open = blanksBefore(data, 0, at) - 1;
    if (open < 0 || data[open] != '[' || lineStartBefore(data, 0, open) < 0)
        return -1;
    if (close == data.size() || data[close] != ']')
        return -1;
    const LineEnd line = endOfLine(data, close + 1);
    if (data.sliced(close + 1, line.end - close - 1).contains(']'))
        return -1; // the name goes on to the later ']'
    return line.next;
}

// Where the lines of the first section named `name` (one of nameKey's) begin
// and end; nothing when there is none. It ends at the next header, of any
// name. The headers are looked for by the name's rarest byte, or by their '['
// where that is rarer.
std::optional<std::pair<qsizetype, qsizetype>> findSection(QByteArrayView data, QByteArrayView name,
                                                           const ByteCounts& counts) {
    const qsizetype rarest = rarestIn(name, counts);
    const bool byOpen = counts['['] <= countOf(counts, name[rarest]);
    qsizetype begin = -1;
    findEach(data, 0, byOpen ? '[' : name[rarest], [&](qsizetype at) {
        begin = headerNamed(data, byOpen ? blanksAfter(data, at + 1) : at - rarest, name);
        return begin >= 0;
    });
    if (begin < 0)
        return std::nullopt;
    qsizetype end = data.size();
    findEach(data, begin, '[', [&](qsizetype at) {
        const qsizetype start = lineStartBefore(data, begin, at);
        if (start < 0 || !data.sliced(at, endOfLine(data, at).end - at).contains(']'))
            return false;
        end = start;
        return true;
    });
    return std::pair(begin, end);
}

// The value of the first key named `name` (one of nameKey's) in `lines`, as
// keyLine and valueOf read it, looked for by the name's rarest byte.
std::optional<QByteArrayView> findKey(QByteArrayView lines, QByteArrayView name,
                                      const ByteCounts& counts) {
    // No key line has such a name.
    if (name.front() == ';' || name.contains('='))
        return std::nullopt;
    const qsizetype rarest = rarestIn(name, counts);
    std::optional<QByteArrayView> value;
    findEach(lines, 0, name[rarest], [&](qsizetype at) {
        const qsizetype eq = afterName(lines, at - rarest, name);
        if (eq < 0 || eq == lines.size() || lines[eq] != '=')
            return false;
        const qsizetype start = lineStartBefore(lines, 0, at - rarest);
        if (start < 0)
            return false;
        const QByteArrayView text = lines.sliced(start, endOfLine(lines, eq).end - start);
        value = valueOf(text, *keyLine(text));
        return true;
    });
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

bool writeAll(int fd, QByteArrayView data) {
    const char* p = data.data();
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

// Whether a write may replace the file: not where writing into it would be
// refused (no write permission for its owner, as a read-only file on Windows,
// even for an administrator), nor when it belongs to another user, whose file
// the replacement would turn into the writer's.
bool mayReplace(const struct stat& st, uid_t writer) {
    return S_ISREG(st.st_mode) && st.st_uid == writer && (st.st_mode & S_IWUSR) != 0;
}

// The file that `p` stands for: `p` itself (also when missing: a write
// creates it), or the file that the symbolic links from it lead to. A link is
// followed only when it belongs to `user` or to root; nothing for another
// user's link, for a link that leads nowhere and for a loop.
std::optional<fs::path> throughLinks(const fs::path& p, uid_t user) {
    fs::path at = p;
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0)
            return hops == 0 ? std::optional(at) : std::nullopt;
        if (!S_ISLNK(st.st_mode))
            return at;
        if (st.st_uid != user && st.st_uid != 0)
            return std::nullopt;
        std::error_code ec;
        const fs::path to = fs::read_symlink(at, ec);
        if (ec)
            return std::nullopt;
        at = to.is_absolute() ? to : folderOf(at) / to;
    }
    return std::nullopt;
}

// What a settings file was when a writer read it. Every write of ours
// replaces the file by a rename, giving it another inode; an editor writing
// into it changes its size or its times.
struct Version {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    explicit Version() = default;
    explicit Version(const struct stat& st)
        : exists(true), device(st.st_dev), inode(st.st_ino), size(st.st_size), modified(st.st_mtim),
          changed(st.st_ctim) {}

    bool operator==(const Version& o) const {
        const auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               same(modified, o.modified) && same(changed, o.changed);
    }
};

// The version that `p` (no link) is now; a missing one when it is not there.
Version versionNow(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? Version(st) : Version();
}

// The name of one writer's temporary file beside `target`: the name of the
// lock file's kind, with 16 hex digits between the file's name and ".tmp"
// (empty: the one name that earlier versions used, under the lock).
fs::path tempPath(const fs::path& target, const QByteArray& token) {
    return besideFile(target, ((token.isEmpty() ? "" : "." + token) + ".tmp").constData());
}

constexpr qsizetype TempTokenSize = 16;

// A writer's temporary file beside the file that it replaces, under a name of
// its own, so that writers prepare their replacements at the same time. It
// holds a lock on itself while it lives: a temporary file that nobody holds is
// one that a killed writer left (see removeLeftTemps). Removed when it goes
// unless renamed into place. Made with the given mode (less the umask).
class TempFile {
public:
    TempFile(const fs::path& target, mode_t mode) {
        for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
            const QByteArray token =
                QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                    .rightJustified(TempTokenSize, '0');
            path_ = tempPath(target, token);
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                return;
            // Another writer may have taken it for a left one in the instant
            // before our lock, and removed it.
            struct stat st {};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
                fd_ = fd;
            } else {
                ::unlink(path_.c_str());
                ::close(fd);
            }
        }
    }
    ~TempFile() {
        if (fd_ >= 0) {
            ::unlink(path_.c_str());
            ::close(fd_);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool made() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Into `target`'s place, where it is no longer ours to remove.
    bool renameTo(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0)
            return false;
        ::close(fd_);
        fd_ = -1;
        return true;
    }

private:
    fs::path path_;
    int fd_ = -1;
};

// Whether `name` is one of the temporary files' names beside `target`.
bool isTempName(const fs::path& target, const std::string& name) {
    const std::string head = besideFile(target, ".").filename().string();
    const std::string tail = ".tmp";
    if (name == tempPath(target, {}).filename().string())
        return true;
    if (name.size() != head.size() + TempTokenSize + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    return std::all_of(name.begin() + qsizetype(head.size()), name.end() - qsizetype(tail.size()),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Removes the temporary files beside `target` that no writer holds, left by
// writers that were killed. Only under the file's lock: a writer renames its
// own under it, and holds its own from the moment it made it.
void removeLeftTemps(const fs::path& target) {
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        if (!isTempName(target, it->path().filename().string()))
            continue;
        const int fd = ::open(it->path().c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

// A write's rounds: each after the first follows a change of the file while
// the round was prepared, another write that landed. So many of them in one
// write are no longer writers taking turns but something rewriting the file
// without end; the write then fails rather than never ending.
constexpr int MaxWriteRounds = 100;

// Makes the renames in the folder durable.
void syncFolder(const fs::path& folder) {
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// One write of a batch, as the bytes it stores.
struct Entry {
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// The line end that added lines get: the file's first, else that of the old
// system's files.
QByteArrayView lineEnd(QByteArrayView data) {
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\n')
            return "\n";
        if (data[i] == '\r')
            return i + 1 < data.size() && data[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

// A key line with its value replaced, the key's spelling and blanks kept.
QByteArray withValue(const QByteArray& text, const QByteArray& value) {
    return text.left(keyLine(text)->valueStart) + value;
}

// Writes bytes to a file through a buffer, giving up beyond MaxProfileBytes.
class Sink {
public:
    Sink(int fd, QByteArrayView eol) : fd_(fd), eol_(eol) { buffer_.reserve(Capacity); }

    // A line of the file; a last line without a line end gets one when more
    // follows.
    void line(QByteArrayView text, QByteArrayView eol) {
        if (open_)
            put(eol_);
        put(text);
        put(eol);
        open_ = eol.isEmpty();
    }

    bool finish() {
        flush();
        return ok_;
    }

private:
    static constexpr std::size_t Capacity = 1 << 16;

    void put(QByteArrayView bytes) {
        size_ += static_cast<std::size_t>(bytes.size());
        ok_ = ok_ && size_ <= MaxProfileBytes;
        if (!ok_)
            return;
        buffer_.append(bytes.data(), static_cast<std::size_t>(bytes.size()));
        if (buffer_.size() >= Capacity)
            flush();
    }

    void flush() {
        ok_ = ok_ && writeAll(fd_, QByteArrayView(buffer_.data(), qsizetype(buffer_.size())));
        buffer_.clear(); // keeps its capacity
    }

    int fd_;
    QByteArrayView eol_;
    std::string buffer_;
    std::size_t size_ = 0;
    bool open_ = false;
    bool ok_ = true;
};

// A batch of writes applied to a file's bytes as writeString would apply them
// one by one, in two passes over the lines: one finds the written sections and
// keys, one writes the result.
class Edit {
public:
    Edit(QByteArrayView old, const std::vector<Entry>& writes) : old_(old) {
        // The names written, by section.
        QHash<QByteArray, QSet<QByteArray>> wanted;
        for (const Entry& e : writes)
            wanted[nameKey(e.section)].insert(nameKey(e.key));
        // Only the first section of a name counts, and in it the first key of
        // a name; added keys follow the section's last key.
        Section* current = nullptr;
        const QSet<QByteArray>* keys = nullptr;
        std::size_t i = 0;
        forEachLine(old, [&](QByteArrayView text, QByteArrayView) {
            if (const auto name = sectionName(text)) {
                const QByteArray section = nameKey(*name);
                const auto w = wanted.constFind(section);
                current = w == wanted.cend() || sections_.contains(section) ? nullptr
                                                                            : &sections_[section];
                if (current) {
                    current->anchor = i;
                    keys = &*w;
                }
            } else if (current) {
                if (const auto k = keyLine(text)) {
                    current->anchor = i;
                    const QByteArray key = nameKey(k->name);
                    if (keys->contains(key) && !current->lines.contains(key)) {
                        current->lines.insert(key, i);
                        texts_.insert(i, text.toByteArray());
                    }
                }
            }
            ++i;
        });
        for (const Entry& e : writes)
            apply(e);
        for (auto s = sections_.cbegin(); s != sections_.cend(); ++s) {
            if (s->anchor && !s->added.empty())
                anchored_.insert(*s->anchor, &*s);
        }
    }

    // The file's line whose value the write of `e` replaces; none when the
    // write adds the key.
    std::optional<std::size_t> replacedLine(const Entry& e) const {
        const auto s = sections_.constFind(nameKey(e.section));
        if (s == sections_.cend())
            return std::nullopt;
        const auto at = s->lines.constFind(nameKey(e.key));
        return at == s->lines.cend() ? std::nullopt : std::optional(*at);
    }

    // The edited file into `fd`; false when it could not be written or would
    // be larger than a settings file may be.
    bool writeTo(int fd) const {
        const QByteArrayView eol = lineEnd(old_);
        Sink out(fd, eol);
        const auto addedLines = [&](const Section& s) {
            for (const QByteArray& line : s.added)
                out.line(line, eol);
        };
        std::size_t i = 0;
        forEachLine(old_, [&](QByteArrayView text, QByteArrayView lineEol) {
            const auto edited = texts_.constFind(i);
            out.line(edited == texts_.cend() ? text : QByteArrayView(*edited), lineEol);
            if (const auto s = anchored_.constFind(i); s != anchored_.cend())
                addedLines(**s);
            ++i;
        });
        for (const QByteArray& name : newSections_) {
            const Section& s = *sections_.constFind(name);
            out.line(s.header, eol);
            addedLines(s);
        }
        return out.finish();
    }

private:
    struct Section {
        // The line that added keys follow; none for a new section.
        std::optional<std::size_t> anchor;
        QByteArray header;                    // a new section's header line
        QHash<QByteArray, std::size_t> lines; // the file's lines of the written keys
        std::vector<QByteArray> added;        // key lines added, in order
        QHash<QByteArray, std::size_t> addedAt;
    };

    void apply(const Entry& e) {
        const QByteArray name = nameKey(e.section);
        if (!sections_.contains(name)) {
            // Right after the last line, with no blank line before it, as Windows writes it.
            sections_[name].header = '[' + e.section + ']';
            newSections_.push_back(name);
        }
        Section& s = sections_[name];
        const QByteArray key = nameKey(e.key);
        if (const auto at = s.lines.constFind(key); at != s.lines.cend()) {
            QByteArray& text = texts_[*at];
            text = withValue(text, e.value);
        } else if (const auto added = s.addedAt.constFind(key); added != s.addedAt.cend()) {
            QByteArray& text = s.added[*added];
            text = withValue(text, e.value);
        } else {
            s.addedAt.insert(key, s.added.size());
            s.added.push_back(e.key + '=' + e.value);
        }
    }

    QByteArrayView old_;
    QHash<QByteArray, Section> sections_;  // the written ones, by name in lower case
    std::vector<QByteArray> newSections_;  // those the file lacks, in order
    QHash<std::size_t, QByteArray> texts_; // the written keys' lines, as they now read
    QHash<std::size_t, const Section*> anchored_;
};

} // namespace

std::optional<WrittenLine> writtenLine(QByteArrayView data, const QString& section,
                                       const QString& key) {
    const auto s = sectionArg(section);
    const auto k = sectionArg(key);
    if (!s || !k)
        return std::nullopt;
    const Entry e{*s, *k, {}};
    const auto line = Edit(data, {e}).replacedLine(e);
    std::optional<WrittenLine> found;
    std::size_t i = 0;
    forEachLine(data, [&](QByteArrayView text, QByteArrayView) {
        if (line && i++ == *line)
            found = WrittenLine{*line, text.sliced(keyLine(text)->valueStart).toByteArray()};
    });
    return found;
}

Profile::Profile(fs::path directory, uid_t writer)
    : directory_(std::move(directory)), writer_(writer) {}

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
    const auto target = throughLinks(path(file), writer_);
    struct stat st {};
    return target && ::lstat(target->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uintmax_t>(st.st_size) <= MaxProfileBytes;
}

QString Profile::readString(const QString& file, const QString& section, const QString& key,
                            const QString& fallback) const {
    return ProfileReader(*this, file).readString(section, key, fallback);
}

int Profile::readInt(const QString& file, const QString& section, const QString& key,
                     int fallback) const {
    return ProfileReader(*this, file).readInt(section, key, fallback);
}

bool Profile::writeString(const QString& file, const QString& section, const QString& key,
                          const QString& value) {
    return writeStrings(file, {{section, key, value}});
}

bool Profile::writeStrings(const QString& file, const std::vector<ProfileWrite>& writes) {
    std::vector<Entry> entries;
    entries.reserve(writes.size());
    for (const ProfileWrite& w : writes) {
        auto s = sectionArg(w.section);
        auto k = keyArg(w.key);
        auto v = latin1Line(w.value);
        if (!s || !k || !v)
            return false;
        entries.push_back({std::move(*s), std::move(*k), std::move(*v)});
    }
    if (entries.empty())
        return true;

    const fs::path given = addressed(file);
    const fs::path folder = folderOf(given);
    if (createFolder(folder))
        return false;

    // A writer reads the file, prepares its replacement beside it and syncs
    // that, all without the lock; it takes the lock only to see that the file
    // is still the one it read and to rename the replacement into its place,
    // an instant at any size. So writers of a large file take turns at the
    // rename rather than waiting out each other's rewrites; one that finds the
    // file changed reads it again and applies its writes to what it now holds,
    // so that no other writer's key is lost. The lock serialises the writers
    // of one file whatever case they spell its name in, and whether they reach
    // it through a link or not. The wait for it is bounded: whoever holds it,
    // for however long, costs a write at most FileLock::MaxWait, and the write
    // then fails.
    for (int round = 0; round < MaxWriteRounds; ++round) {
        const auto target = throughLinks(matchCase(given), writer_);
        if (!target)
            return false;
        std::string old;
        Version read;
        struct stat st {};
        if (::lstat(target->c_str(), &st) == 0) {
            auto data = readRegularFile(*target, MaxProfileBytes, Links::Refuse,
                                        [&](const struct stat& opened) {
                                            st = opened;
                                            return mayReplace(st, writer_);
                                        });
            if (!data)
                return false; // never replace what we could not read
            old = std::move(*data);
            read = Version(st);
        }

        // Private until it has the mode of the file it replaces: whoever
        // opened it before would read what it is given later.
        TempFile temp(*target, read.exists ? 0600 : 0666);
        if (!temp.made())
            return false;
        if (read.exists) {
            // The replacement keeps the file's group where the writer may give
            // it (a shared group's file stays shared), then its mode (after the
            // group, which may clear the set-id bits).
            (void)::fchown(temp.fd(), static_cast<uid_t>(-1), st.st_gid);
            ::fchmod(temp.fd(), st.st_mode & 07777);
        }
        if (!Edit(QByteArrayView(old.data(), qsizetype(old.size())), entries).writeTo(temp.fd()) ||
            ::fsync(temp.fd()) != 0)
            return false;

        bool replaced = false;
        {
            const FileLock lock(besideFile(*target, ".lock"), FileLock::Mode::Wait, 0666);
            if (!lock.held())
                return false;
            // Looked up again: another writer may have made the file since
            // (under another case of its name), or a link may lead elsewhere.
            if (throughLinks(matchCase(given), writer_) == target && versionNow(*target) == read) {
                removeLeftTemps(*target);
                if (!temp.renameTo(*target))
                    return false;
                replaced = true;
            }
        }
        if (replaced) {
            syncFolder(folderOf(*target));
            return true;
        }
    }
    return false;
}

std::optional<std::string> Profile::read(const QString& file) const {
    const auto target = throughLinks(path(file), writer_);
    if (!target)
        return std::nullopt;
    return readRegularFile(*target, MaxProfileBytes, Links::Refuse);
}

ProfileReader::ProfileReader(const Profile& profile, const QString& file)
    : data_(profile.read(file).value_or(std::string())), byteCounts_{} {
    // Samples spread over a large file tell the rare bytes well enough.
    constexpr std::size_t Sample = 64 * 1024;
    constexpr std::size_t Every = 1024 * 1024;
    for (std::size_t at = 0; at < data_.size(); at += Every) {
        for (std::size_t i = at; i < std::min(at + Sample, data_.size()); ++i)
            ++byteCounts_[static_cast<unsigned char>(data_[i])];
    }
}

std::optional<QByteArray> ProfileReader::value(const QString& section, const QString& key) const {
    const auto s = sectionArg(section);
    const auto k = sectionArg(key);
    if (!s || !k)
        return std::nullopt;
    const QByteArrayView data(data_.data(), qsizetype(data_.size()));
    // Each found when first asked, by one search of the file or the section.
    const QByteArray sectionKey = nameKey(*s);
    auto in = sections_.find(sectionKey);
    if (in == sections_.end()) {
        std::optional<Section> found;
        if (const auto lines = findSection(data, sectionKey, byteCounts_))
            found = Section{lines->first, lines->second, {}};
        in = sections_.insert(sectionKey, std::move(found));
    }
    if (!*in)
        return std::nullopt;
    Section& found = **in;
    const QByteArray keyKey = nameKey(*k);
    auto at = found.keys.find(keyKey);
    if (at == found.keys.end())
        at = found.keys.insert(keyKey, findKey(data.sliced(found.begin, found.end - found.begin),
                                               keyKey, byteCounts_));
    if (!*at)
        return std::nullopt;
    return (*at)->toByteArray();
}

QString ProfileReader::readString(const QString& section, const QString& key,
                                  const QString& fallback) const {
    if (const auto v = value(section, key))
        return QString::fromLatin1(*v);
    qsizetype n = fallback.size();
    while (n > 0 && fallback[n - 1] == u' ')
        --n;
    return fallback.left(n);
}

int ProfileReader::readInt(const QString& section, const QString& key, int fallback) const {
    const auto v = value(section, key);
    if (!v || v->isEmpty())
        return fallback;
    qsizetype i = 0;
    while (i < v->size() && static_cast<unsigned char>((*v)[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < v->size() && ((*v)[i] == '-' || (*v)[i] == '+'))
        negative = (*v)[i++] == '-';
    std::uint32_t n = 0; // wraps as the Windows reading does
    for (; i < v->size() && (*v)[i] >= '0' && (*v)[i] <= '9'; ++i)
        n = n * 10 + static_cast<std::uint32_t>((*v)[i] - '0');
    return static_cast<int>(negative ? 0u - n : n);
}

QString writeFailedText(const QString& path) {
    return QStringLiteral("%1 could not be written. Its settings were not all saved.").arg(path);
}

} // namespace halvorn::platform
