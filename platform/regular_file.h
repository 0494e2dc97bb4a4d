// Reading a file that may be anything: only a regular file is read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace halvorn::platform {

enum class Links { Follow, Refuse };

// The bytes of a regular file; nothing for anything else (a folder, a device,
// a named pipe, with Links::Refuse a symbolic link), for a read error, for a
// file of more than `maxBytes` (by its status, or by what it gave when it grew
// while read: no reader holds more than that), or when `accept` turns the open
// file down by its status (owner, age). Opened without blocking, so that a
// named pipe without a writer cannot hang the reader; the status checked is
// the open file's own, not the name's.
std::optional<std::string>
readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                Links links = Links::Follow,
                const std::function<bool(const struct stat&)>& accept = {});

} // namespace halvorn::platform
