// Detectors and the image: the Z-sensor and video A/D reports, which run only
// between their request and their stop, the image behind the bitmap handles,
// and the video board's live frame, which shows that same image.
#include "device_support.h"
#include "link/dib_files.h"
#include "link/video_frames.h"

#include <QImage>
#include <algorithm>

namespace halvorn::instrument {

using namespace device;

namespace {

// The picture until a program hands the instrument one of its own.
const QImage& testPattern() {
    static const QImage pattern = [] {
        QImage image(640, 480, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                const int dx = x - 320;
                const int dy = y - 240;
                const bool ring = ((dx * dx + dy * dy) / 1600) % 2 == 0;
                line[x] = static_cast<uchar>(std::min(x * 215 / 639 + (ring ? 40 : 0), 255));
            }
        }
        return image;
    }();
    return pattern;
}

constexpr QSize LiveFrameSize(320, 240);

} // namespace

void Instrument::addDetectors(Handlers& h) {
    // A report that runs from its first request, each of which sends the
    // present value at once, until as many stops have come: one program's
    // stop leaves another's reports running.
    const auto reports = [this](Q q, int& requests, bool request) -> Handler {
        return [this, q, &requests, request](const Args&) {
            requests = request ? requests + 1 : std::max(requests - 1, 0);
            if (const auto code = info(q).event; request && code)
                emitEvent(*code, value(q));
            return done(true);
        };
    };

    h.insert(h.end(), {
                          {F::sem_ReqZsensorAD, reports(Q::Zsensor, zsensorReports_, true)},
                          {F::sem_StopZsensorAD, reports(Q::Zsensor, zsensorReports_, false)},
                          {F::sem_ReqVideoAD, reports(Q::VideoAD, videoReports_, true)},
                          {F::sem_StopVideoAD, reports(Q::VideoAD, videoReports_, false)},
                          {F::sem_GetDIBHandle, [this](const Args&) { return dibHandle(); }},
                          {F::sem_SetDIBHandle,
                           [this](const Args& a) { return setDibHandle(intArg(a, 0)); }},
                      });
}

QImage Instrument::picture() const {
    const QImage held =
        options_.imageDirectory.empty() ? QImage() : link::loadDib(image_, options_.imageDirectory);
    return held.isNull() ? testPattern() : held;
}

void Instrument::startVideoFrames() {
    if (options_.videoFrameFile.empty())
        return;
    const auto publish = [this] {
        (void)link::writeVideoFrame(
            picture()
                .scaled(LiveFrameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_Grayscale8),
            options_.videoFrameFile);
    };
    videoTimer_.setInterval(VideoFrameInterval);
    connect(&videoTimer_, &QTimer::timeout, this, publish);
    videoTimer_.start();
    publish();
}

void Instrument::stopVideoFrames() {
    videoTimer_.stop();
    // No frame left behind to look live: the overlay shows no signal.
    if (!options_.videoFrameFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(options_.videoFrameFile, ec);
    }
}

Answer Instrument::dibHandle() {
    if (options_.imageDirectory.empty())
        return integer(0);
    if (image_ == 0 || link::loadDib(image_, options_.imageDirectory).isNull())
        image_ = link::storeDib(testPattern(), options_.imageDirectory);
    return integer(image_);
}

Answer Instrument::setDibHandle(int64_t handle) {
    if (options_.imageDirectory.empty() || handle <= 0 || handle > INT32_MAX)
        return done(false);
    const QImage image = link::loadDib(static_cast<int32_t>(handle), options_.imageDirectory);
    const QSize size = image.size();
    if (size != QSize(640, 480) && size != QSize(1280, 960) && size != QSize(2560, 1920))
        return done(false);
    // The caller frees its handle after the call: keep a copy of our own.
    const int32_t copy = link::storeDib(image, options_.imageDirectory);
    if (copy == 0)
        return done(false);
    link::freeDib(image_, options_.imageDirectory);
    image_ = copy;
    return done(true);
}

} // namespace halvorn::instrument
