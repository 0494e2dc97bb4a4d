// The nine service panels. Each is its design table (panels.cpp) on the panel
// frame; the members name the controls that the table builds.
#pragma once

#include "service_panels/service_panel.h"

#include <array>
#include <span>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace halvorn::service_panels {

// Objective lens: working distance, coarse and fine values.
class frmOL final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmOL(const PanelServices& services, QAction* toolsItem = nullptr);

    QLabel* const lblWD;
    const std::array<QLineEdit*, 2> txtOL; // 0 coarse, 1 fine
    platform::UpDown* const updCrs;
    platform::UpDown* const updFine;
};

// Condenser lens: spot size, condenser-lens value and its slider.
class frmCL final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmCL(const PanelServices& services, QAction* toolsItem = nullptr);

    QLabel* const lblSpot;
    QLineEdit* const txtCL2;
    QScrollBar* const hsbSpot;
};

// Gun alignment: tilt X and Y, shift X and Y.
class frmGun final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmGun(const PanelServices& services, QAction* toolsItem = nullptr);

    const std::array<QLineEdit*, 4> txtAlignment;
    platform::UpDown* const updTiltX;
    platform::UpDown* const updTiltY;
    platform::UpDown* const updShiftX;
    platform::UpDown* const updShiftY;
};

// Load current, filament with its slider, and the high-tension switch.
class frmLC final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmLC(const PanelServices& services, QAction* toolsItem = nullptr);

    // Switches the high tension to the opposite of what the instrument
    // reports now; with no report it beeps and switches nothing.
    void cmdHT_Click();

    QLabel* const lblLC;
    QLineEdit* const txtFila;
    QScrollBar* const hsbFila;
    QPushButton* const cmdHT;

protected:
    void loadValues() override;
};

// Stigmator X and Y.
class frmStigma final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmStigma(const PanelServices& services, QAction* toolsItem = nullptr);

    const std::array<QLineEdit*, 2> txtStig;
    platform::UpDown* const updStigX;
    platform::UpDown* const updStigY;
};

// Fine image shift X and Y.
class frmFShift final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmFShift(const PanelServices& services, QAction* toolsItem = nullptr);

    const std::array<QLineEdit*, 2> txtShift;
    platform::UpDown* const updX;
    platform::UpDown* const updY;
};

// Contrast and brightness.
class frmTone final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmTone(const PanelServices& services, QAction* toolsItem = nullptr);

    const std::array<QLineEdit*, 2> txtTone; // 0 contrast, 1 brightness
    platform::UpDown* const updCont;
    platform::UpDown* const updBrt;
};

// The AFC value.
class frmAFC final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmAFC(const PanelServices& services, QAction* toolsItem = nullptr);

    QLineEdit* const txtAFC;
    platform::UpDown* const updAFC;
};

// The Z-sensor value, shown while the panel asks the instrument to report it.
class frmZSensor final : public ServicePanel {
    Q_OBJECT
public:
    static const design::Panel Design;
    explicit frmZSensor(const PanelServices& services, QAction* toolsItem = nullptr);

    QLabel* const lblZ;

protected:
    void loadValues() override;
    void unloadSteps() override;
};

// The nine panels, each a design and the way to make one, in the order of
// the menu window's Tools menu.
struct PanelType {
    const design::Panel& design;
    ServicePanel* (*create)(const PanelServices& services, QAction* toolsItem);
};
std::span<const PanelType> panelTypes();

// A new panel by its window name ("frmOL"), not yet loaded. A name that is
// no panel's throws std::invalid_argument.
ServicePanel* createPanel(std::string_view name, const PanelServices& services,
                          QAction* toolsItem = nullptr);

} // namespace halvorn::service_panels
