// The scan rotation correction window: for each rotation 0, 90, 180 and 270
// degrees the instrument's horizontal and vertical correction, stepped by 0.1
// with two spin buttons in the SRT adjustment mode, then stored (Preset) or
// discarded (Cancel). No status connection.
#pragma once

#include "link/window_services.h"
#include "platform/controls.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace halvorn::comfrey32 {

// A correction as the window shows it: rounded to two decimals, an exact half
// to the even neighbour, in plain text (1 "1", -0.3 "-0.3", 0.125 "0.12").
QString correctionText(float value);

class frmAdjSrt : public QWidget {
    Q_OBJECT
public:
    explicit frmAdjSrt(const link::WindowServices& services, QWidget* parent = nullptr);
    ~frmAdjSrt() override;

    // The start routine, but for the single-instance test.
    void Form_Load();
    // Leaves the SRT adjustment mode; run when the window closes.
    void Form_Unload();

    void optDeg_Click(int16_t index);
    void updHor_Change();
    void updVert_Change();
    void cmdPreset_Click();
    void cmdCancel_Click();

    std::array<QRadioButton*, 4> optDeg{};
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblHor;
    QLabel* lblVert;
    platform::UpDown* updHor;
    platform::UpDown* updVert;
    QPushButton* cmdPreset;
    QPushButton* cmdCancel;

    platform::OptionGroup& rotationOptions() { return *rotationGroup_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Both labels read again from the instrument.
    void readCorrections();
    static void showCorrection(QLabel* label, std::optional<float> value);

    link::Colctl& colctl_;
    platform::Beep& beep_;
    platform::OptionGroup* rotationGroup_;
};

} // namespace halvorn::comfrey32
