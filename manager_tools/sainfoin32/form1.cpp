/*
 * Turns hexadecimal text from eight boxes into signed 16-bit words and sends them through colctl_
 * as one command. Each edit runs Text_Change, which stores the parsed value, or an empty optional,
 * in commandByte; the length options set commandLength and show the matching boxes. Command1_Click
 * works from those two members and does not read the boxes again, so both must follow the
 * controls. Form_Load belongs after construction and before showing, as selecting Option1 there
 * hides the boxes past the second.
 */
#include "form1.h"

#include "beam_signal/common/adjuster_support.h"
#include "link/colctl.h"
#include "platform/beep.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace halvorn::sainfoin32 {

namespace {

constexpr int MaxDigits = 8;

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> byteValue(QStringView text) {
    uint32_t value = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        const int d = hexDigit(c);
        // A box with anything else in it was not typed as a byte.
        if (d < 0)
            return std::nullopt;
        // Leading zeros count too, so nine zeros are refused. Eight digits fill value exactly, so
        // the shift by 16 below never loses a bit.
        if (++digits > MaxDigits)
            return std::nullopt;
        value = value * 16 + uint32_t(d);
    }
    // The number of digits picks the width, not the size of the value: "FFFF" gives -1 but "0FFFF"
    // gives 65535.
    if (digits <= 4)
        return int32_t(int16_t(uint16_t(value)));
    return int32_t(value);
}

std::optional<int16_t> commandWord(int32_t high, int32_t low) {
    // 64 bits, because a box can hold a full 32-bit value and high * 256 would overflow. low is
    // added, not masked: 0x12 and 0x100 give 0x1300.
    int64_t word = int64_t(high) * 256 + low;
    // 0xFF and 0xFF make 65535 and come out as -1. 0x180 and 0 make 98304, still 32768 after the
    // subtraction, and are refused.
    if (word > 32767)
        word -= 65536;
    if (word < -32768 || word > 32767)
        return std::nullopt;
    return int16_t(word);
}

Form1::Form1(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), colctl_(services.colctl), beep_(services.beep) {
    platform::setUpForm(*this, "Form1", QStringLiteral("RS485 COMMAND"),
                        platform::places::Sainfoin.width, platform::places::Sainfoin.height);
    platform::removeMaximizeButton(*this);
    beam_signal::useBoldFont(*this);
    buildControls();
}

Form1::~Form1() = default;

void Form1::buildControls() {
    platform::FormBuilder form(*this);
    Label2 = form.label("Label2", QStringLiteral("COMMAND"), {120, 120, 975, 255});
    const std::array<int, 4> lefts{1200, 1800, 2400, 3000};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "Text" + QByteArray::number(i + 1);
        Text[size_t(i)] =
            form.textBox(name.constData(), {lefts[size_t(i % 4)], i < 4 ? 120 : 600, 495, 375});
        connect(Text[size_t(i)], &QLineEdit::textChanged, this, [this, i] { Text_Change(i + 1); });
    }
    Option1 = form.option("Option1", QStringLiteral("2 byte"), {120, 840, 855, 210});
    Option2 = form.option("Option2", QStringLiteral("4 byte"), {120, 1200, 855, 210});
    Option3 = form.option("Option3", QStringLiteral("8 byte"), {120, 1560, 855, 210});
    lengths.add(Option1, [this] { Option1_Click(); });
    lengths.add(Option2, [this] { Option2_Click(); });
    lengths.add(Option3, [this] { Option3_Click(); });
    Command1 = form.button("Command1", QStringLiteral("EXECUTE"), {2400, 1200, 1095, 615});
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
}

void Form1::Form_Load() {
    platform::makeTopmost(*this);
    platform::placeInCorner(*this, platform::Corner::BottomRight);
    for (QLineEdit* box : Text)
        box->clear();
    lengths.select(Option1);
}

void Form1::Text_Change(int index) {
    commandByte[size_t(index - 1)] = byteValue(Text[size_t(index - 1)]->text());
}

void Form1::showBoxes(int count) {
    // Hidden boxes keep their values; only the length decides what is sent.
    for (int i = 2; i < 8; ++i)
        Text[size_t(i)]->setVisible(i < count);
}

void Form1::Option1_Click() {
    commandLength = 0;
    showBoxes(2);
}

void Form1::Option2_Click() {
    commandLength = 1;
    showBoxes(4);
}

void Form1::Option3_Click() {
    commandLength = 2;
    showBoxes(8);
}

void Form1::Command1_Click() {
    const int wordCount = commandLength == 0 ? 1 : commandLength == 1 ? 2 : 4;
    std::array<int16_t, 4> words{};
    // All words are built before the switch sends anything, so one bad pair leaves the bus
    // untouched. Pairs beyond wordCount are not looked at.
    for (int w = 0; w < wordCount; ++w) {
        const auto& high = commandByte[size_t(2 * w)];
        const auto& low = commandByte[size_t(2 * w + 1)];
        const auto word = high && low ? commandWord(*high, *low) : std::nullopt;
        if (!word) {
            beep_.beep();
            return;
        }
        words[size_t(w)] = *word;
    }
    switch (commandLength) {
    case 0:
        colctl_.RS485Int(words[0]);
        break;
    case 1:
        colctl_.RS485Long(words[0], words[1]);
        break;
    default:
        colctl_.RS485Dlong(words[0], words[1], words[2], words[3]);
        break;
    }
}

} // namespace halvorn::sainfoin32
