// The simulated instrument behind the stand-in manager: the quantities with
// their ranges, what follows from what (working distance from the objective
// lens, spot size from the condenser lens, load current from high tension and
// gun bias), the adjustment modes with their stored data, and the automatic
// functions as timed runs. Every change of a reported quantity goes out as one
// status event through the sink; setting a value it already has sends nothing,
// so that an event, the window handler it calls and the setter that handler
// calls cannot go round for ever. An automatic function is the exception: what
// it settles on is its result, reported also when it did not change (settle).
//
// One class, one state; its functions with a behaviour of their own are
// written in one small file per kind of simulated device (devices/).
#pragma once

#include "instrument/protocol/call_wire.h"
#include "link/colctl.h"
#include "quantities.h"

#include <QImage>
#include <QObject>
#include <QTimer>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halvorn::instrument {

struct InstrumentOptions {
    int16_t semType = 0;
    // From start until sem_CheckInit answers 2.
    std::chrono::milliseconds initTime{1000};
    // How long an automatic function runs.
    std::chrono::milliseconds runTime{1500};
    // Where adjust.ini lies.
    std::filesystem::path windowsDirectory;
    // Where bitmap handles live; empty: bitmaps are not available.
    std::filesystem::path imageDirectory;
    // Where the video board's stand-in keeps the live frame (the image that
    // sem_GetDIBHandle gives); empty: no live frames.
    std::filesystem::path videoFrameFile;
};

class Instrument : public QObject {
    Q_OBJECT
public:
    using EventSink = std::function<void(int16_t code, int32_t value)>;

    Instrument(InstrumentOptions options, EventSink sink, QObject* parent = nullptr);
    ~Instrument() override;

    struct Answer {
        wire::Value result;
        std::string extra; // bytes for the caller's buffer
    };
    // args must fit the function's parameters in number and type.
    Answer call(link::ColctlFunction function, const std::vector<wire::Value>& args);

    // The functions that have no behaviour of their own: a getter of them
    // answers 0, anything else is done.
    const std::vector<link::ColctlFunction>& genericFunctions() const { return generic_; }
    void setManagerHandle(int32_t handle) { managerHandle_ = handle; }

    int32_t value(Q q) const { return values_[static_cast<size_t>(index(q))]; }
    // Sets a quantity as if the instrument had changed it (or an Abs function
    // set it): with its events and what follows from it. False for a derived
    // quantity, and for a value outside the range unless the quantity clips.
    bool setValue(Q q, int64_t v);

    // How often the live frame is written anew.
    static constexpr std::chrono::milliseconds VideoFrameInterval{200};

    // The quantities of the scan magnification adjustment data.
    enum ScanMagQuantity { HorGain, HorOffset, VertGain, VertOffset };

private:
    struct ScanMagData {
        std::array<std::array<int32_t, 4>, 4> mag{};                 // [range][quantity]
        std::array<std::array<std::array<int32_t, 4>, 6>, 4> scan{}; // [range][speed][quantity]
    };
    struct Run;
    using Handler = std::function<Answer(const std::vector<wire::Value>&)>;
    using Handlers = std::vector<std::pair<link::ColctlFunction, Handler>>;

    // Quantities and what follows from them (instrument_model.cpp).
    void buildHandlers();
    Handler bindingHandler(Q q, Access access);
    Handler genericHandler(std::string_view name);
    // Back to the values at power-on.
    Handler resetHandler(std::initializer_list<Q> quantities);
    bool step(Q q, int64_t delta);
    void assign(Q q, int32_t v);
    // An automatic function's result: assigned, and reported as its event
    // even when the quantity had that value already, as the instrument
    // reports what an adjustment ended on.
    void settle(Q q, int32_t v);
    void react(Q q);
    void updateDerived();
    void assignDerived(Q q, int32_t v);
    void emitEvent(link::EventCode code, int32_t value);

    // The functions with a behaviour of their own, one file per kind of
    // simulated device (devices/).
    void addVacuumAndGun(Handlers& h);
    void addLenses(Handlers& h);
    void addScanMagnification(Handlers& h);
    void addCalibrationCursor(Handlers& h);
    void addAdjustmentModes(Handlers& h);
    void addAutomaticFunctions(Handlers& h);
    void addDetectors(Handlers& h);
    void addPresetFiles(Handlers& h);

    // Vacuum and gun.
    bool startAgb(int64_t volts, int64_t targetMicroamps);
    // False when adjust.ini could not be written (read-only, say).
    bool writeValveTable();

    // Scan magnification adjustment data.
    bool larkspurSet(bool scan, ScanMagQuantity q, int64_t v, bool relative);
    bool larkspurPresetOrCancel(int kind, bool preset);
    void loadScanMagPresets();
    bool writeScanMagPresets(const ScanMagData& before);

    // Automatic functions: timed runs.
    using Step = std::function<void(double fraction)>;
    // Moves quantities from their present values to the targets over a run;
    // its last step settles them.
    Step moveTo(std::initializer_list<std::pair<Q, int32_t>> targets);
    bool startRun(Q flag, int ticks, Step step, std::function<void()> done = {});
    // Ends a run; a completed one calls its done first.
    void stopRun(Q flag, bool completed = false);

    // Preset files: afcalin.ini into the AFC alignment presets; false
    // without the file.
    bool loadAfcPresets();

    // Detectors and the image.
    Answer dibHandle();
    Answer setDibHandle(int64_t handle);
    // The image the instrument holds: the one handed to it, else its own.
    QImage picture() const;
    void startVideoFrames();
    void stopVideoFrames();

    InstrumentOptions options_;
    EventSink sink_;
    std::vector<int32_t> values_;
    std::vector<Handler> handlers_;
    std::vector<link::ColctlFunction> generic_;
    bool ready_ = false;
    int32_t managerHandle_ = 0;
    QTimer settleTimer_;

    std::map<int, std::pair<int32_t, int32_t>> gunBiasPresets_;

    // Working distance and voltage of a preset, and the X and Y stored there.
    using PresetCell = std::optional<std::pair<int, int>>;
    using PresetTable = std::map<std::pair<int, int>, std::pair<int32_t, int32_t>>;
    PresetCell stigmaCell_;
    PresetCell afcCell_;
    PresetTable stigmaPresets_;
    PresetTable afcPresets_;

    ScanMagData live_;
    ScanMagData stored_;
    std::array<double, 2> cursorSize_{}; // um, X and Y

    std::array<std::array<float, 2>, 4> srtLive_{};
    std::array<std::array<float, 2>, 4> srtStored_{};
    std::array<int32_t, 3> bcxStored_{};

    std::map<Q, std::unique_ptr<Run>> runs_;

    // Requests not yet stopped: the reports run while any requester wants them.
    int zsensorReports_ = 0;
    int videoReports_ = 0;
    int32_t image_ = 0;
    QTimer videoTimer_;
};

} // namespace halvorn::instrument
