/*
 * Carries out overlay commands given as text and paints the live picture in place of a window's
 * own painting. Each command is logged, split into words and run; then the frame timer is matched
 * to whether the video is on and a window is set. The timer keeps the newest frame as a grey
 * image, and painting applies the settings to a copy of it, so a new brightness shows without
 * another read. Commands name windows by numbers from a table shared by the whole process.
 */
#include "overlay_device.h"

#include "link/video_frames.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace halvorn::sedge {

namespace {

// Entries stay after their window is destroyed, but the QPointer turns null, so an old handle
// finds nothing. `next` only counts up from 1: no number passes to a second window.
struct HandleTable {
    QHash<int32_t, QPointer<QWidget>> windows;
    int32_t next = 1;
};

HandleTable& handles() {
    static HandleTable table;
    return table;
}

constexpr int DefaultBrightness = 130;
constexpr int DefaultContrast = 170;

// Where the live frame is; empty (no signal) when the runtime folder is not usable.
std::filesystem::path defaultFrameFile() {
    try {
        return link::videoFramePath();
    } catch (const std::exception&) {
        // nextFrame() takes an empty path as no signal.
        return {};
    }
}

} // namespace

int32_t videoWindowHandle(QWidget& window) {
    HandleTable& table = handles();
    // A destroyed window's entry is null and matches nothing, so a new window at the same address
    // still gets a new handle.
    for (auto it = table.windows.cbegin(); it != table.windows.cend(); ++it)
        if (it.value() == &window)
            return it.key();
    const int32_t handle = table.next++;
    table.windows.insert(handle, &window);
    return handle;
}

QWidget* videoWindow(int32_t handle) {
    return handles().windows.value(handle);
}

SuiteOverlay::SuiteOverlay(QObject* parent) : SuiteOverlay(defaultFrameFile(), parent) {}

SuiteOverlay::SuiteOverlay(std::filesystem::path frameFile, QObject* parent)
    : QObject(parent), frameFile_(std::move(frameFile)) {
    frames_.setInterval(FrameIntervalMs);
    connect(&frames_, &QTimer::timeout, this, &SuiteOverlay::nextFrame);
}

SuiteOverlay::~SuiteOverlay() {
    if (window_)
        window_->removeEventFilter(this);
}

int SuiteOverlay::sendString(const QString& command) {
    log_ << command;
    const int result = run(command.simplified().split(u' ', Qt::SkipEmptyParts));
    follow();
    return result;
}

int SuiteOverlay::run(const QStringList& words) {
    const auto is = [&](int i, const char* word) {
        return i < words.size() && words[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    const auto number = [&](int i) -> std::optional<int> {
        bool ok = false;
        const int v = i < words.size() ? words[i].toInt(&ok) : 0;
        return ok ? std::optional<int>(v) : std::nullopt;
    };
    if (words.isEmpty())
        return UnknownCommand;
    if (is(0, "open")) {
        if (words.size() != 4 || !is(1, "overlay") || !is(2, "alias"))
            return UnknownCommand;
        // The device has one alias at a time: a second open is refused, whatever its name, until
        // close.
        if (isOpen())
            return AlreadyOpen;
        alias_ = words[3].toLower();
        return Done;
    }
    // From here a command needs the open alias in any case: with "ov" open, "close OV" works and
    // "close x" gives NotOpen.
    if (words.size() < 2 || !isOpen() || words[1].toLower() != alias_)
        return words.size() < 2 ? UnknownCommand : NotOpen;
    if (is(0, "close") && words.size() == 2) {
        alias_.clear();
        videoOn_ = false;
        if (window_) {
            window_->removeEventFilter(this);
            window_->update();
        }
        window_ = nullptr;
        return Done;
    }
    if (is(0, "window") && words.size() == 4 && is(2, "handle")) {
        const auto handle = number(3);
        QWidget* window = handle ? videoWindow(*handle) : nullptr;
        if (!window)
            return NoSuchWindow;
        // The filter comes off the old window first, or that window would keep passing its events
        // here.
        if (window_)
            window_->removeEventFilter(this);
        window_ = window;
        window_->installEventFilter(this);
        return Done;
    }
    if (is(0, "setmisc") && words.size() == 6 && is(2, "adjust") && is(4, "value")) {
        const auto which = number(3);
        const auto value = number(5);
        if (!which || !value)
            return BadValue;
        adjust_[*which] = *value;
        return Done;
    }
    if (is(0, "set") && words.size() == 4) {
        if (is(2, "video")) {
            if (!is(3, "on") && !is(3, "off"))
                return BadValue;
            videoOn_ = is(3, "on");
            return Done;
        }
        const auto value = number(3);
        // A refused value leaves the earlier setting standing: 255 is kept, 256 is BadValue.
        if (!value || *value < 0 || *value > 255)
            return BadValue;
        settings_[words[2].toUpper()] = *value;
        return Done;
    }
    return UnknownCommand;
}

std::optional<int> SuiteOverlay::setting(const QString& name) const {
    const auto it = settings_.constFind(name.toUpper());
    return it == settings_.cend() ? std::nullopt : std::optional<int>(*it);
}

void SuiteOverlay::follow() {
    const bool showing = videoOn_ && window_;
    // Only a stopped timer is started; restarting it at each command would put off the next frame.
    if (showing && !frames_.isActive()) {
        frames_.start();
        nextFrame(); // at once, not a frame interval later
    } else if (!showing) {
        frames_.stop();
        // Dropped so that an old picture does not show when the video comes back.
        input_ = {};
    }
    if (window_)
        window_->update();
}

void SuiteOverlay::nextFrame() {
    const link::VideoFrame latest =
        frameFile_.empty() ? link::VideoFrame{} : link::readVideoFrame(frameFile_);
    // A frame that cannot be read leaves the last one standing.
    if (latest.state == link::VideoFrame::Frame)
        input_ = latest.image.convertToFormat(QImage::Format_Grayscale8);
    else if (latest.state == link::VideoFrame::NoSignal)
        input_ = {};
    if (window_)
        window_->update();
}

QImage SuiteOverlay::frame() const {
    if (!videoOn_ || !window_ || input_.isNull())
        return {};
    QImage image = input_;
    const int brightness = setting(QStringLiteral("BRIGHTNESS")).value_or(DefaultBrightness);
    const int contrast = setting(QStringLiteral("CONTRAST")).value_or(DefaultContrast);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Contrast scales the distance from mid-grey 128 and brightness shifts the result; 170
            // and 130 change nothing. With contrast 255 and brightness 140, a pixel of 100 gives
            // -28 * 255 / 170 = -42, then -42 + 128 + 10 = 96.
            const int v = (line[x] - 128) * contrast / DefaultContrast + 128 +
                          (brightness - DefaultBrightness);
            line[x] = static_cast<uchar>(std::clamp(v, 0, 255));
        }
    }
    return image;
}

bool SuiteOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint && videoOn_) {
        QPainter painter(window_);
        const QImage shown = frame();
        if (shown.isNull()) {
            painter.fillRect(window_->rect(), Qt::black);
            painter.setPen(Qt::gray);
            painter.drawText(window_->rect(), Qt::AlignCenter, QStringLiteral("No signal"));
        } else {
            painter.drawImage(window_->rect(), shown);
        }
        // True keeps the event from the window, whose own painting would otherwise cover the
        // picture.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace halvorn::sedge
