// The fine-shift calibration front end: START asks the manager program to run
// the calibration and report to this window; the manager's prompts and its
// result (the widths it wrote to adjust.ini [FINESHIFT]) are shown while a
// lamp blinks. Closing the window tells the manager. No status connection.
#pragma once

#include "link/window_services.h"
#include "platform/window_messages.h"

#include <QTimer>
#include <QWidget>
#include <cstdint>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace halvorn::mallow32 {

// A filled circle in a design colour: the calibration lamp.
class Lamp : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint fillColor READ fillColor)
public:
    explicit Lamp(QWidget* parent = nullptr);
    uint32_t fillColor() const { return color_; }
    void setFillColor(uint32_t designColor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t color_ = 0;
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t LightGreen = 0x00C0FFC0;
    static constexpr uint32_t BrightGreen = 0x0000FF00;

    explicit Form1(const link::WindowServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start routine, but for the single-instance test, which the program
    // makes before the window exists.
    void Form_Load();
    // Tells the manager the front end closes; run when the window closes.
    void Form_Unload();

    void Command6_Click();
    void Timer1_Timer();
    // A message sent to this window.
    void WinHook2_Message(uint32_t msg, int32_t wParam);

    // This window's handle, the one the manager reports to; 0 when none could
    // be registered.
    platform::WindowHandle hWnd() const { return WinHook2.handle(); }

    int16_t hWndMgr = 0;
    int16_t lampState = 0;
    QString strXWidth;
    QString strYWidth;

    QGroupBox* Frame1;
    Lamp* Shape1;
    QPushButton* Command6;
    QPlainTextEdit* Text3;
    QTimer Timer1;
    platform::MessageWindow WinHook2;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // A message to the manager window; none goes to handle 0. False when it
    // could not be delivered.
    bool tellManager(int32_t wParam, int32_t lParam);

    link::Colctl& colctl_;
    platform::Beep& beep_;
    platform::WindowMessages& windowMessages_;
    platform::Profile& profile_;
};

} // namespace halvorn::mallow32
