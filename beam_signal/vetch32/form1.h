// The magnification cursor calibration window: switches the instrument's
// calibration cursor and its modes, moves it (press and hold repeats), sets
// its X and Y size in um, offers the instrument's four preset cursors and
// shows the cursor's sizes twice a second. No status connection.
#pragma once

#include "link/colctl_types.h"
#include "link/window_services.h"
#include "platform/controls.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace halvorn::vetch32 {

// A size as the window shows it: the number's plain text cut to its first
// 7 characters (12.3456789 "12.3456", 1234.5 "1234.5").
QString sizeText(double um);

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const link::WindowServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start routine, but for the single-instance test, which the program
    // makes before the window exists.
    void Form_Load();
    // Switches the cursor off; run when the window closes.
    void Form_Unload();

    void ChkCUR_Click();
    void ChkKeep_Click();
    void Chkscal_Click();
    void cmdClAlin_Click();
    void cmdPrd_Click();
    void Cmdcur_Click(int16_t i); // 1..4
    void CmdcorC_Click();
    // Arrows: MoveDirection U 1, D 2, R 3, L 4; any mouse button.
    void Arrow_MouseDown(int16_t direction);
    void Arrow_MouseUp();
    void CurTimer_Timer();
    void SizeTimer1_Timer();
    // The size boxes: X (0) and Y (1).
    void Size_KeyPress(int axis, int16_t& KeyAscii);
    void Size_Change(int axis);

    static constexpr int16_t Up = 1;
    static constexpr int16_t Down = 2;
    static constexpr int16_t Right = 3;
    static constexpr int16_t Left = 4;

    int16_t MoveDirection = 0;
    bool AlignPosOn = false;
    std::array<PresetCursorRecord, link::PresetCursorCount> PresetCursors{};

    QGroupBox* Frmcursor;
    QGroupBox* fraSize;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label18;
    QLabel* LblX;
    QLabel* LblY;
    QLabel* LblR;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* TxtX;
    QLineEdit* TxtY;
    platform::UpDown* UpDown1;
    platform::UpDown* UpDown2;
    QCheckBox* ChkCUR;
    QCheckBox* ChkKeep;
    QCheckBox* Chkscal;
    QPushButton* cmdPrd;
    QPushButton* cmdClAlin;
    QLabel* Label4;
    QLabel* Label5;
    std::array<QPushButton*, 4> Cmdcur{};
    std::array<QLabel*, 4> Lblcurmag{};
    std::array<QLabel*, 4> Lblcursize{};
    QPushButton* CmdcorU;
    QPushButton* CmdcorL;
    QPushButton* CmdcorC;
    QPushButton* CmdcorR;
    QPushButton* CmdcorD;
    QTimer SizeTimer1;
    QTimer CurTimer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    // One step of the cursor in the direction; beeps on 0.
    void stepCursor(int16_t direction);
    void stopRepeat();
    // The cursor's size (0 X, 1 Y, 2 R) as the window shows it; empty when
    // the call failed.
    std::optional<QString> sizeOf(int16_t which);

    link::Colctl& colctl_;
    platform::Beep& beep_;
};

} // namespace halvorn::vetch32
