/*
 * Keeps each image as a BMP file named after a random positive number, so that number alone finds
 * it again in the same directory.
 */
#include "dib_files.h"

#include "platform/windows_dir.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>

namespace halvorn::link {

namespace {

QString fileOf(int32_t handle, const std::filesystem::path& directory) {
    return QString::fromStdString((directory / (std::to_string(handle) + ".bmp")).string());
}

} // namespace

std::filesystem::path dibDirectory() {
    auto dir = platform::runtimeDirectory() / "dib";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories leaves the mode to the umask, so it is narrowed here, also on a folder
    // that already existed.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    return dir;
}

int32_t storeDib(const QImage& image, const std::filesystem::path& directory) {
    if (image.isNull())
        return 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const auto handle = static_cast<int32_t>(QRandomGenerator::global()->bounded(1, INT32_MAX));
        // Creating the file claims the handle, so two processes never share one.
        QFile file(fileOf(handle, directory));
        // A number already taken fails here and another is drawn; a missing folder fails all 16
        // times and gives 0.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (image.save(&file, "BMP"))
            return handle;
        // Gives up the claimed number, as the caller gets 0 and could never free it.
        file.remove();
        return 0;
    }
    return 0;
}

QImage loadDib(int32_t handle, const std::filesystem::path& directory) {
    if (handle <= 0)
        return {};
    return QImage(fileOf(handle, directory), "BMP");
}

void freeDib(int32_t handle, const std::filesystem::path& directory) {
    if (handle > 0)
        QFile::remove(fileOf(handle, directory));
}

} // namespace halvorn::link
