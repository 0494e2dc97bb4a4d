// The live video overlay, driven by command strings as the Windows multimedia
// "overlay" device is. The suite's own device: it parses the commands the
// windows send, keeps a log of them and the settings they make, and shows the
// live frame of the video board's stand-in (the stand-in manager writes it to
// the runtime folder, link/video_frames.h) in the window it is given, with its
// brightness and contrast applied.
//
//   overlay.sendString("open overlay alias ov");
//   overlay.sendString("window ov handle " + QString::number(videoWindowHandle(*picVideo)));
//   overlay.sendString("set ov BRIGHTNESS 130");
//   overlay.sendString("set ov VIDEO on");
#pragma once

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <optional>

class QWidget;

namespace halvorn::sedge {

// What a window sends its overlay commands to.
class OverlayDevice {
public:
    virtual ~OverlayDevice() = default;
    // One command; 0 when it was carried out, else an error number, as the
    // multimedia command-string function answers.
    virtual int sendString(const QString& command) = 0;
};

// The handle by which a command names a window ("window ov handle N"), the
// same for as long as the window lives.
int32_t videoWindowHandle(QWidget& window);
// The window of a handle; null when there is none (any more).
QWidget* videoWindow(int32_t handle);

class SuiteOverlay final : public QObject, public OverlayDevice {
    Q_OBJECT
public:
    // Error numbers of a command that was not carried out.
    enum Error {
        Done = 0,
        UnknownCommand = 261, // not a command of this device
        NotOpen = 263,        // the alias names no open device
        BadValue = 273,       // a value that is not a number, or out of range
        AlreadyOpen = 289,    // the alias is in use
        NoSuchWindow = 294,   // the handle names no window
    };

    // Reads the live frame from the runtime folder, or from `frameFile`.
    explicit SuiteOverlay(QObject* parent = nullptr);
    explicit SuiteOverlay(std::filesystem::path frameFile, QObject* parent = nullptr);
    ~SuiteOverlay() override;

    int sendString(const QString& command) override;

    // Every command received, as sent, in order.
    const QStringList& log() const { return log_; }
    void clearLog() { log_.clear(); }

    bool isOpen() const { return !alias_.isEmpty(); }
    bool isVideoOn() const { return videoOn_; }
    // A "set" value by its name in upper case (BRIGHTNESS, TYPE, ...).
    std::optional<int> setting(const QString& name) const;
    QWidget* window() const { return window_; }

    // How often the live frame is read while the video is shown.
    static constexpr int FrameIntervalMs = 200;

    // The picture the device shows now: the latest live frame with brightness
    // and contrast applied; null while the video is off, no window is set, or
    // there is no signal (no frame, or its writer has stopped).
    QImage frame() const;

private:
    int run(const QStringList& words);
    void follow();
    void nextFrame();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QStringList log_;
    QString alias_;
    QMap<QString, int> settings_;
    QMap<int, int> adjust_; // setmisc adjust N value M
    bool videoOn_ = false;
    QPointer<QWidget> window_;
    std::filesystem::path frameFile_;
    QTimer frames_;
    QImage input_; // the latest frame read; null: no signal
};

} // namespace halvorn::sedge
