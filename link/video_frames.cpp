#include "video_frames.h"

#include "platform/regular_file.h"
#include "platform/windows_dir.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <QtEndian>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace halvorn::link {

namespace {

// Far above a frame (a 640 x 480 grey BMP is about 300 kB): a larger file is
// not one, and is not read into memory.
constexpr std::size_t MaxFrameBytes = 16 * 1024 * 1024;

} // namespace

std::filesystem::path videoFramePath() {
    return platform::runtimeDirectory() / "video-frame.bmp";
}

bool writeVideoFrame(const QImage& image, const std::filesystem::path& file) {
    if (image.isNull())
        return false;
    // Created with owner-only permissions, beside the file so that the rename
    // replaces it in one step.
    QTemporaryFile temp(QString::fromStdString(file.string()) + QStringLiteral(".XXXXXX"));
    if (!temp.open() || !image.save(&temp, "BMP") || !temp.flush())
        return false;
    const QByteArray from = QFile::encodeName(temp.fileName());
    temp.close();
    if (std::rename(from.constData(), file.c_str()) != 0)
        return false;
    temp.setAutoRemove(false); // its name is the frame's now
    return true;
}

VideoFrame readVideoFrame(const std::filesystem::path& file, uid_t owner) {
    // Not through a link: the file itself is checked, on the open descriptor.
    const auto bytes = platform::readRegularFile(
        file, MaxFrameBytes, platform::Links::Refuse, [&](const auto& st) {
            const auto age = std::chrono::system_clock::now() -
                             std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
            return st.st_uid == owner && age <= VideoFrameMaxAge;
        });
    if (!bytes)
        return {};
    const auto got = bytes->size();
    // A BMP file says its own length: a shorter one was cut off, and the
    // image reader would fill the missing lines with whatever it liked.
    const bool whole = got >= 14 && qFromLittleEndian<quint32>(bytes->data() + 2) == got;
    const QImage image =
        whole ? QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()), int(got), "BMP")
              : QImage();
    if (image.isNull())
        return {VideoFrame::Unreadable, {}};
    return {VideoFrame::Frame, image};
}

VideoFrame readVideoFrame(const std::filesystem::path& file) {
    return readVideoFrame(file, ::getuid());
}

} // namespace halvorn::link
