// Bitmap handles between the programs and the instrument side. On the
// instrument's PC a handle names a device-independent bitmap in memory; here
// it names a BMP file in the per-user runtime folder, so that it can pass
// between processes as the same 32-bit number. Whoever stores an image owns
// its handle until it frees it.
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>

namespace halvorn::link {

// <runtime folder>/dib, created when missing (mode 0700 like its parent).
std::filesystem::path dibDirectory();

// Stores a copy of the image under a new handle (1..2^31-1); 0 when the image
// is empty or cannot be written.
int32_t storeDib(const QImage& image, const std::filesystem::path& directory = dibDirectory());

// The image of a handle; a null image when there is none.
QImage loadDib(int32_t handle, const std::filesystem::path& directory = dibDirectory());

void freeDib(int32_t handle, const std::filesystem::path& directory = dibDirectory());

} // namespace halvorn::link
