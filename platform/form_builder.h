// The one way a window is built: named controls placed from their design
// numbers, with the design's colours, fonts and borders, one call per control.
//
//     platform::FormBuilder form(*this);               // design in twips
//     setUpForm(*this, "Form2", "Larkspur ADJ", 2910, 6915);
//     QGroupBox* frame = form.frame("Frmmag", "Mag", {0, 960, 1212, 852},
//                                   {.foreColor = 0x00800000});
//     QLineEdit* box = form.inside(*frame).textBox("Txtvertgain", {600, 1920, 660, 285},
//                                                  {.foreColor = 0x0080FF80, .backColor = 0});
//
// Every window of the suite is shown in the suite's font (suiteFont()), whose
// widths come closest to the narrow 8-point dialog font the designs were drawn
// for, so that texts fit their controls at design size. Colours are design
// values: &H00BBGGRR& for a colour, &H800000nn& for system colour nn.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace halvorn::platform {

class UpDown;

// The font every window of the suite is shown in.
QFont suiteFont();
// The suite font's family, and its size in points.
inline constexpr char SuiteFontFamily[] = "DejaVu Sans Condensed";
inline constexpr int SuiteFontPoints = 8;

// Dialog units: a quarter of the dialog font's average character width across
// and an eighth of its height down, as dialog templates are laid out, so the
// layout follows the font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const;
    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

private:
    int x(int units) const;
    int y(int units) const;

    int baseX_;
    int baseY_;
};

// A control's place and size in its design's units.
struct DesignRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What a design says of a control's look beyond its place. Unset keeps the
// platform's own.
struct Look {
    std::optional<uint32_t> foreColor = std::nullopt; // text
    std::optional<uint32_t> backColor = std::nullopt; // background, filled
    bool border = false;                              // a single fixed border (labels)
    int fontPoints = 0;                               // 0: the window's font size
    bool bold = false;
    Qt::Alignment alignment = {}; // labels
};

// Sets a window up as a form: its object name, caption and the suite font;
// with a design size, its client area in twips.
void setUpForm(QWidget& window, const char* name, const QString& caption);
void setUpForm(QWidget& window, const char* name, const QString& caption, int width, int height);

// A window, a frame or a plain panel: a widget that holds controls placed by
// a design rather than being a control whose parts are its own.
bool holdsControls(const QWidget& widget);

// Applies a design look to any widget (a window included). The back colour of
// a window, frame or plain panel is its background only; the controls inside
// keep their own, and a main window's menu bar the system's. The fore colour
// of an option or check box is its caption's: its dot or tick keeps the
// system's.
void applyLook(QWidget& widget, const Look& look);

class FormBuilder {
public:
    // Controls of `parent`, placed in twips.
    explicit FormBuilder(QWidget& parent);
    // Controls of `parent`, placed in dialog units.
    FormBuilder(QWidget& parent, const DialogUnits& units);

    // The same units, for the controls inside a frame.
    FormBuilder inside(QWidget& container) const;

    // A widget made by the caller, named, placed and styled like the rest.
    template <typename W>
    W* add(W* widget, const char* name, DesignRect rect, const Look& look = {}) {
        setUp(*widget, name, rect, look);
        return widget;
    }

    QLabel* label(const char* name, const QString& caption, DesignRect rect, const Look& look = {});
    QLineEdit* textBox(const char* name, DesignRect rect, const Look& look = {});
    QPushButton* button(const char* name, const QString& caption, DesignRect rect,
                        const Look& look = {});
    QRadioButton* option(const char* name, const QString& caption, DesignRect rect,
                         const Look& look = {});
    QCheckBox* checkBox(const char* name, const QString& caption, DesignRect rect,
                        const Look& look = {});
    QGroupBox* frame(const char* name, const QString& caption, DesignRect rect,
                     const Look& look = {});
    // A list with a box; editable when the design lets the engineer type.
    QComboBox* comboBox(const char* name, DesignRect rect, bool editable, const Look& look = {});
    QListWidget* listBox(const char* name, DesignRect rect, const Look& look = {});
    UpDown* upDown(const char* name, DesignRect rect);
    QScrollBar* scrollBar(const char* name, DesignRect rect, Qt::Orientation orientation,
                          const Look& look = {});

    // The design rectangle in pixels.
    QRect pixels(DesignRect rect) const;
    QWidget& parent() const { return *parent_; }

private:
    void setUp(QWidget& widget, const char* name, DesignRect rect, const Look& look) const;

    QWidget* parent_;
    std::optional<DialogUnits> units_; // empty: twips
};

// A control looked up by a name that the window does not have is a fault of
// the program, not a state to go on from: it throws.
class NoSuchControl : public std::logic_error {
public:
    NoSuchControl(const QString& window, const QString& name);
};

// The window's control of that name and type, at any depth.
template <typename T> T* control(const QWidget& window, const QString& name) {
    if (T* found = window.findChild<T*>(name))
        return found;
    throw NoSuchControl(window.objectName(), name);
}
template <typename T> T* control(const QWidget& window, const char* name) {
    return control<T>(window, QString::fromLatin1(name));
}

} // namespace halvorn::platform
