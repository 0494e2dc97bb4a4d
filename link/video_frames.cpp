#include "video_frames.h"

#include "platform/windows_dir.h"

#include <QByteArray>
#include <QTemporaryFile>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvorn::link {

namespace {

// Far above a frame (a 640 x 480 grey BMP is about 300 kB): a larger file is
// not one, and is not read into memory.
constexpr off_t MaxFrameBytes = 16 * 1024 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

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
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner ||
        st.st_size > MaxFrameBytes)
        return {};
    const auto age = std::chrono::system_clock::now() -
                     std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
    if (age > VideoFrameMaxAge)
        return {};
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::read(fd.get(), bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    // A BMP file says its own length: a shorter one was cut off, and the
    // image reader would fill the missing lines with whatever it liked.
    const bool whole = got == bytes.size() && got >= 14 &&
                       qFromLittleEndian<quint32>(bytes.constData() + 2) == got;
    const QImage image = whole ? QImage::fromData(bytes, "BMP") : QImage();
    if (image.isNull())
        return {VideoFrame::Unreadable, {}};
    return {VideoFrame::Frame, image};
}

VideoFrame readVideoFrame(const std::filesystem::path& file) {
    return readVideoFrame(file, ::getuid());
}

} // namespace halvorn::link
