// The BCX adjustment window: horizontal offset, vertical offset and, for the
// LINE type, vertical gain per BCX type and spot adjust point, adjusted while
// the instrument's beam adjust mode is on; the beam cursor's position, moves,
// fixed positions and size; PRESET and CANCEL of the adjusted data. The
// instrument reports its beam adjust mode with one status event.
#pragma once

#include "link/status_connection.h"
#include "link/status_receiver.h"
#include "link/window_services.h"
#include "platform/controls.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace halvorn::teasel32 {

class frmBCX : public QWidget, public link::SemProcTarget {
    Q_OBJECT
public:
    explicit frmBCX(const link::WindowServices& services, QWidget* parent = nullptr);
    ~frmBCX() override;

    // The start routine, but for the single-instance test, which the program
    // makes before the window exists. False when the instrument refused the
    // BCX adjustment: the program then ends at once (after one beep), without
    // the unload steps.
    bool Form_Load();
    // Leaves the BCX adjustment; run when the window closes.
    void Form_Unload();

    void SemProc(int32_t& lval, int16_t& ival) override;

    // The three adjust values: 0 horizontal offset, 1 vertical offset,
    // 2 vertical gain.
    enum Adjust { HorOffset, VertOffset, VertGain };
    void Adjust_Change(Adjust which);
    void Adjust_KeyPress(Adjust which, int16_t& KeyAscii);

    void optType_Click(int16_t index);
    void optSpot_Click(int16_t index);
    void cmdSet_Click();
    void cmdReset_Click();
    void cmdPreset_Click();
    void cmdCancel_Click();
    void cmdCenter_Click();
    void cmdPos_Click(int16_t index);
    void hsbXW_Change();
    void hsbYW_Change();
    void tmrBCX_Timer();
    void tmrCursor_Timer();
    // The arrows: cmdVert(1) U, cmdVert(0) D, cmdHor(0) R, cmdHor(1) L.
    void Arrow_MouseDown(uint8_t direction, Qt::MouseButton button);
    void Arrow_MouseUp(Qt::MouseButton button);

    // MoveDirection values.
    static constexpr uint8_t Up = 1;
    static constexpr uint8_t Down = 2;
    static constexpr uint8_t Right = 3;
    static constexpr uint8_t Left = 4;

    bool Updating = false;
    uint8_t MoveDirection = 0;

    QGroupBox* fraType;
    std::array<QRadioButton*, 3> optType{};
    QGroupBox* fraSpot;
    std::array<QRadioButton*, 2> optSpot{};
    QGroupBox* fraAdjust;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* txtHor;
    QLineEdit* txtVert;
    QLineEdit* txtGain;
    QScrollBar* hsbHor;
    QScrollBar* hsbVert;
    QScrollBar* hsbGain;
    QPushButton* cmdPreset;
    QPushButton* cmdCancel;
    QGroupBox* fraBeam;
    QPushButton* cmdSet;
    QPushButton* cmdReset;
    QGroupBox* fraCursor;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* lblX;
    QLabel* lblY;
    std::array<QPushButton*, 2> cmdPos{};
    std::array<QPushButton*, 2> cmdVert{}; // 0 D, 1 U
    std::array<QPushButton*, 2> cmdHor{};  // 0 R, 1 L
    QPushButton* cmdCenter;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* lblXW;
    QLabel* lblYW;
    QScrollBar* hsbXW;
    QScrollBar* hsbYW;
    QPushButton* cmdClose;
    QTimer tmrBCX;
    QTimer tmrCursor;

    link::StatusConnection Winsock1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct AdjustRow {
        QLineEdit* box;
        QScrollBar* slider;
        std::optional<int16_t> (link::Colctl::*get)();
        std::optional<int16_t> (link::Colctl::*set)(int16_t);
    };

    void buildControls();
    void connectHandlers();
    // The guarded reload: the three values read into their sliders.
    void Reload();
    // Reads one adjust value into its slider (and box) under the guard the
    // caller holds; a value outside the slider's range is not written.
    void readInto(Adjust which);
    // Rewrites a box with the instrument's value after a rejected entry.
    void restoreBox(Adjust which);
    void showCursorPosition();

    link::Colctl& colctl_;
    platform::Beep& beep_;
    platform::OptionGroup* typeGroup_;
    platform::OptionGroup* spotGroup_;
    std::array<AdjustRow, 3> rows_{};
};

} // namespace halvorn::teasel32
