// INI files read and written the way the Windows profile functions do, so that
// files written by the old programs (and by the manager) read the same here.
//
// A bare file name addresses a file in the profile's directory (the Windows
// directory unless told otherwise); a name with a '/' is a path used as given.
// The file's own name is matched without regard to case, as on Windows: when
// "Adjust.ini" exists, "adjust.ini" addresses it.
//
// Files are bytes read as Latin-1; a line ends in CR LF, LF or a lone CR. Only
// regular files of at most MaxProfileBytes are read (a pipe, device, folder or
// larger file reads as missing), opened without blocking. A write changes only
// the lines it has to (or adds them), so comments, order, blank lines, line
// endings and other programs' keys stay as they are. Writes replace the file
// atomically, so a crash leaves the old file or the new one. A writer makes
// the new file without a lock and holds the lock file beside it only to see
// that the file is still the one it read and to rename the new one into its
// place; when the file changed, it reads it again and writes into what it now
// holds. So concurrent writers lose nothing and, at any size, do not keep
// each other waiting for a whole rewrite. A symbolic link is followed only
// when it belongs to the profile's user (or to root), for reads and writes
// alike: another user's link, planted in a folder that others can write, reads
// as missing and is never written through. A write keeps the file's mode, and
// is refused where writing into the file would be: a file without its owner's
// write permission (a read-only file, whoever writes) or of another user.
//
// Each read or write of Profile handles the whole file. An action that reads
// many keys reads them from one ProfileReader, and one that writes many keys
// writes them with one writeStrings, so that a large file costs one reading or
// one rewrite per action, not one per key.
#pragma once

#include "platform/windows_dir.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace halvorn::platform {

// The largest settings file: far above the kilobytes the programs write, and
// above the 50 MB that an engineer's adjust.ini may have grown to. A larger
// file is no settings file (a sparse file of gigabytes would not even fit in
// memory): it reads as missing, and a write to it, or one that would make a
// file larger, is refused and leaves the file as it is.
inline constexpr std::size_t MaxProfileBytes = std::size_t(64) * 1024 * 1024;

// One key's value for Profile::writeStrings.
struct ProfileWrite {
    QString section;
    QString key;
    QString value;
};

class ProfileReader;

class Profile {
public:
    // Writes are made as `writer`, the process's effective user unless told
    // otherwise: the owner that a replaced file must have.
    // Links are followed only when they belong to `writer` or to root.
    explicit Profile(std::filesystem::path directory = windowsDirectory(),
                     uid_t writer = ::geteuid());

    const std::filesystem::path& directory() const { return directory_; }

    // The value of the first `key` in the first `section` of that name, with
    // surrounding blanks and one pair of matching quotes removed; `fallback`
    // (without its trailing blanks) when the file, section or key is missing.
    QString readString(const QString& file, const QString& section, const QString& key,
                       const QString& fallback) const;

    // Leading decimal digits of the value, with an optional sign ("42A" gives
    // 42, "abc" gives 0), wrapping at 32 bits; `fallback` when the key is
    // missing or its value is empty.
    int readInt(const QString& file, const QString& section, const QString& key,
                int fallback) const;

    // Sets the value, creating folder, file, section and key as needed.
    // False when the file cannot be written, or when a name or the value cannot
    // be stored as one INI line (a line break, a non-Latin-1 character, an
    // empty section or key name); the file is then unchanged.
    bool writeString(const QString& file, const QString& section, const QString& key,
                     const QString& value);

    // The writes, in their order, made in one reading and replacement of the
    // file (read again when another writer changed it meanwhile): what
    // writeString one after another would leave, with one rewrite. All or
    // nothing: false, and the file unchanged, when the file cannot be written
    // or any one write could not be stored. No writes leave the file alone.
    bool writeStrings(const QString& file, const std::vector<ProfileWrite>& writes);

    // Whether the settings file exists (as a file that reads as one).
    bool exists(const QString& file) const;

    // The path that `file` addresses: the existing file whatever the case of
    // its name, else the name as given.
    std::filesystem::path path(const QString& file) const;

    // The lock file beside `file` that serialises its writers' renames, the
    // same for every spelling of the file's name.
    std::filesystem::path lockPath(const QString& file) const;

private:
    friend class ProfileReader;

    // The path `file` names, before the case of its name is matched.
    std::filesystem::path addressed(const QString& file) const;
    // The bytes of the settings file; nothing when it reads as missing.
    std::optional<std::string> read(const QString& file) const;

    std::filesystem::path directory_;
    uid_t writer_;
};

// One settings file read once, for a batch of reads: each read is answered
// from memory, so a batch costs one reading of the file however many keys it
// reads. It answers as Profile's reads would have when it was made; later
// changes to the file are not seen.
class ProfileReader {
public:
    ProfileReader(const Profile& profile, const QString& file);
    // The keys point into the one copy of the file's bytes.
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;

    // As Profile::readString and Profile::readInt.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    int readInt(const QString& section, const QString& key, int fallback) const;

private:
    std::optional<QByteArray> value(const QString& section, const QString& key) const;

    // What was asked of the file, by names in lower case: a section's lines
    // (the first section of its name) and in them each asked key's value, with
    // the quotes taken off; nothing when missing. Only the asked names are
    // kept, so that a file of millions of short sections or keys costs no more
    // memory than its bytes.
    struct Section {
        qsizetype begin = 0;
        qsizetype end = 0;
        QHash<QByteArray, std::optional<QByteArrayView>> keys;
    };

    std::string data_;
    // How often each byte occurs in samples of the file: a name is looked for
    // by its rarest byte.
    std::array<std::uint32_t, 256> byteCounts_;
    mutable QHash<QByteArray, std::optional<Section>> sections_;
};

// The message after a save, for a settings file (its full path) that could
// not be written.
QString writeFailedText(const QString& path);

} // namespace halvorn::platform
