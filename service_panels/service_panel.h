// What the nine service panels share: each is a small window of a few
// instrument values, laid out, loaded and updated from a design table, with a
// status connection of its own.
#pragma once

#include "link/colctl.h"
#include "link/form_status_receiver.h"
#include "link/status_connection.h"
#include "link/status_receiver.h"
#include "link/window_services.h"
#include "platform/form_builder.h"
#include "platform/window_places.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QAction;
class QLineEdit;
class QScrollBar;

namespace halvorn::platform {
class Beep;
class MessageBox;
class UpDown;
} // namespace halvorn::platform

namespace halvorn::service_panels {

// Which panels are open, one flag per panel, program-wide. A panel sets its
// flag when it loads and clears it when it unloads; the menu window's unload
// reads them.
struct OpenFlags {
    bool OpenOL = false;
    bool OpenCL = false;
    bool OpenStigma = false;
    bool OpenAFC = false;
    bool OpenGun = false;
    bool OpenLC = false;
    bool OpenTone = false;
    bool OpenZSensor = false;
    bool OpenFShift = false;
};

// What a panel talks to: what the menu window was given, and the program's
// open flags.
struct PanelServices {
    link::WindowServices window;
    OpenFlags& openFlags;
};

using Getter = std::optional<int16_t> (link::Colctl::*)();
using Setter = std::optional<int16_t> (link::Colctl::*)(int16_t);

// The design of a panel as data: its controls, what its load reads and which
// status code goes into which control.
namespace design {

enum class Kind {
    Caption,  // a fixed label
    Display,  // a label that only shows a value, green on black
    ValueBox, // set: absolute setter, sent on Enter; get: getter for the restore
    UpDown,   // set: relative setter, called with +1 or -1
    Slider,   // set: absolute setter, sent on change and scroll
    Button,   // the panel's own click handler
};

struct Range {
    int min = 0;
    int max = 0;
    int smallStep = 1;
    int largeStep = 1;
};

struct Control {
    Kind kind;
    const char* name;             // null for a Caption
    const char* text;             // Caption and Button
    int left, top, width, height; // twips
    Setter set = nullptr;
    Getter get = nullptr;
    Range range = {}; // Slider
};

// The rows of the design tables.
constexpr Control caption(const char* text, int l, int t, int w, int h) {
    return {Kind::Caption, nullptr, text, l, t, w, h};
}
constexpr Control display(const char* name, int l, int t, int w, int h) {
    return {Kind::Display, name, nullptr, l, t, w, h};
}
constexpr Control valueBox(const char* name, int l, int t, int w, int h, Setter set, Getter get) {
    return {Kind::ValueBox, name, nullptr, l, t, w, h, set, get};
}
constexpr Control upDown(const char* name, int l, int t, int w, int h, Setter step) {
    return {Kind::UpDown, name, nullptr, l, t, w, h, step};
}
constexpr Control slider(const char* name, int l, int t, int w, int h, Setter set, Range range) {
    return {Kind::Slider, name, nullptr, l, t, w, h, set, nullptr, range};
}
constexpr Control button(const char* name, const char* text, int l, int t, int w, int h) {
    return {Kind::Button, name, text, l, t, w, h};
}

// How a value is written into a control.
enum class Show {
    Number,          // plain decimal text
    WorkingDistance, // tenths of a millimetre as whole millimetres: "9mm"
    LoadCurrent,     // "105uA"
    EmptyWhenZero,   // 0 empties the control, any other value leaves it alone
};

// One read of the load: the value goes into each target, a slider under the
// guard flag. A failed read leaves the targets as they are.
struct LoadRead {
    Getter get;
    const char* target;
    const char* slider = nullptr;
    Show show = Show::Number;
};

// Status code -> control.
struct Route {
    int16_t code;
    const char* target;
    Show show = Show::Number;
};

struct Panel {
    const char* name;
    const char* caption;
    // Its client area, twips, also its largest size in the normal state.
    const platform::WindowPlace& place;
    bool OpenFlags::*openFlag;
    std::span<const Control> controls;
    std::span<const LoadRead> loads;
    std::span<const Route> routes;
};

} // namespace design

// A value as the panels show it.
QString showText(design::Show show, int32_t value);

// The resize rule of the service program's windows: in the normal state a
// window larger than its design size goes back to it; a smaller one stays.
void limitToDesignSize(QWidget& window, QSize designSize);

// The panel frame. A panel is created by the menu window (or a test), loaded
// with Form_Load() and shown; closing it unloads it and then destroys it, so
// create it with new. A handler that lets pending events run holds the panel:
// closed meanwhile, the panel is destroyed only after that handler has ended,
// and the handler writes nothing into it once it has unloaded.
class ServicePanel : public QWidget, public link::SemProcTarget {
    Q_OBJECT
public:
    ~ServicePanel() override;

    const design::Panel& panelDesign() const { return design_; }

    // Load: topmost, design size, bottom-right corner, status connection,
    // open flag, then the panel's initial values.
    void Form_Load();

    // Status events: the value of each code the panel handles into its
    // control; other codes are ignored.
    void SemProc(int32_t& lval, int16_t& ival) override;

    bool isLoaded() const { return loaded_; }
    bool isUnloaded() const { return unloaded_; }

    // The guard flag of the panels with a slider: while it is set the
    // slider's change handler sends nothing.
    bool Updating = false;

    link::FormStatusReceiver* const Winsock1;

protected:
    ServicePanel(const design::Panel& panelDesign, const PanelServices& services,
                 QAction* toolsItem);

    // Step 7 of the load: the initial reads of the design, in order.
    virtual void loadValues();
    // The panel's own step at the end of its unload.
    virtual void unloadSteps() {}

    // A control built from the design, by name; a name the design does not
    // have throws.
    template <typename T> T* control(const char* name) const {
        return platform::control<T>(*this, name);
    }

    // Writes a value into a control by name, as the design's Show says.
    void writeValue(const char* target, design::Show show, int32_t value);

    // Lets the platform process all pending events. The panel may be closed
    // meanwhile: check isUnloaded() before writing into it.
    void letPendingEventsRun();

    // Keeps the panel alive while a handler waits in letPendingEventsRun().
    class Hold {
    public:
        explicit Hold(ServicePanel& panel);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        ServicePanel& panel_;
    };

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    link::Colctl& colctl_;
    platform::Beep& beep_;

private:
    // The value-element handlers; one of each serves every such control.
    void ValueBox_KeyPress(QLineEdit& box, const design::Control& control);
    void UpDown_Change(platform::UpDown& upd, const design::Control& control);
    // Change and scroll of a slider.
    void Slider_Change(QScrollBar& bar, const design::Control& control);

    void Form_Unload();
    void buildControls();
    void destroyWhenIdle();

    const design::Panel& design_;
    std::vector<std::pair<QObject*, const design::Control*>> valueBoxes_;
    bool& openFlag_;
    QPointer<QAction> toolsItem_;
    QSize designSize_;
    int holds_ = 0;
    bool destroyPending_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
};

} // namespace halvorn::service_panels
