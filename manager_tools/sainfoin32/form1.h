// The RS-485 command tool: up to eight bytes typed in hexadecimal, packed
// into 16-bit words (the first byte of each pair high) and sent as a raw
// command of 2, 4 or 8 bytes through the library's pass-through functions.
// Nothing comes back; no status connection, file or setting.
#pragma once

#include "link/window_services.h"
#include "platform/controls.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace halvorn::sainfoin32 {

// A byte box's value: its hexadecimal digits (blanks, tabs and line feeds
// ignored), up to four read as a signed 16-bit number ("FFFF" -1), five to
// eight as a 32-bit one; an empty box gives 0. Empty when the box holds more
// than eight digits, which no width takes, or any other character ("ZZ",
// "1G"): sending 0 or the digits before it would put a command nobody typed
// on the bus.
std::optional<int32_t> byteValue(QStringView text);

// The word of two bytes, high first, as the 16-bit argument with the same
// bits: a word above 32767 has 65536 taken off once. Empty when it still does
// not fit 16 bits (only boxes of more than two digits or negative values do
// that): a clipped word would put another command on the bus.
std::optional<int16_t> commandWord(int32_t high, int32_t low);

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(const link::WindowServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start routine, but for the single-instance test, which the program
    // makes before the window exists.
    void Form_Load();

    // index 1..8
    void Text_Change(int index);
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Command1_Click();

    // 0 = 2 bytes, 1 = 4 bytes, 2 = 8 bytes.
    int16_t commandLength = 0;
    // The boxes' values; empty for a box no width can take.
    std::array<std::optional<int32_t>, 8> commandByte{0, 0, 0, 0, 0, 0, 0, 0};

    QLabel* Label2;
    std::array<QLineEdit*, 8> Text{};
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    platform::OptionGroup lengths{platform::SelectRun::OnChange};
    QPushButton* Command1;

private:
    void buildControls();
    void showBoxes(int count);

    link::Colctl& colctl_;
    platform::Beep& beep_;
};

} // namespace halvorn::sainfoin32
