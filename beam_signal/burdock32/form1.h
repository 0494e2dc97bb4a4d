// The ACB correction values window: the six contrast and brightness
// corrections that the automatic contrast and brightness function applies per
// signal (SEI, Topo, Compo), each a byte in a box with a spin button, read
// once at start and sent on Enter or a spin click. No status connection.
#pragma once

#include "link/colctl.h"
#include "link/window_services.h"
#include "platform/controls.h"

#include <QWidget>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace halvorn::burdock32 {

// One value's design row: its box and spin button, and its library pair.
struct CorrectionValue {
    const char* box;
    const char* spin;
    std::optional<uint8_t> (link::Colctl::*get)();
    std::optional<int16_t> (link::Colctl::*set)(uint8_t);
    bool brightness; // in the Brightness frame, else Contrast
    int column;      // 0 SEI, 1 Topo, 2 Compo
};
// In the order the window reads them at start.
extern const std::array<CorrectionValue, 6> CorrectionValues;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const link::WindowServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start routine, but for the single-instance test.
    void Form_Load();

    // The key press of value i's box, before the key reaches the box.
    void Value_KeyPress(int i, int16_t& KeyAscii);
    // Value i's spin button.
    void Value_Change(int i);

    QGroupBox* FrmCont;
    QGroupBox* FrmBrt;
    std::array<QLineEdit*, 6> boxes{}; // in the order of CorrectionValues
    std::array<platform::UpDown*, 6> spins{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Sends the box's number; a refusal beeps and empties the box.
    void send(int i, uint8_t value);

    link::Colctl& colctl_;
    platform::Beep& beep_;
};

} // namespace halvorn::burdock32
