/*
 * Holds the small rules that the adjuster windows share: stepping a displayed number inside a
 * range, writing a number as text, and reporting mouse presses on chosen buttons. The first two
 * keep no state. The press reporter keeps its buttons in the order they were added, and a button's
 * position there is the index its signals carry.
 */
#include "adjuster_support.h"

#include "platform/number_text.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

namespace halvorn::beam_signal {

int stepWithin(QStringView shown, bool up, int lowest, int highest) {
    const double next = platform::roundHalfEven(platform::leadingNumber(shown) + (up ? 1.0 : -1.0));
    // Clamped as a double first: a huge or NaN text must not overflow the cast.
    if (!(next >= lowest))
        return lowest;
    // The upper limit is applied before the cast too: "1e300" with highest 255 gives 255.
    return static_cast<int>(std::min<double>(next, highest));
}

QString plainNumberText(double value) {
    if (value == 0.0)
        return QStringLiteral("0");
    // QString::number ignores the default locale, and the 'g' format drops trailing zeros.
    return QString::number(value, 'g', 15);
}

void useBoldFont(QWidget& window) {
    QFont font = window.font();
    font.setBold(true);
    window.setFont(font);
}

PressAndHold::PressAndHold(QObject* parent) : QObject(parent) {}

int PressAndHold::add(QAbstractButton* button) {
    buttons_.push_back(button);
    button->installEventFilter(this);
    return static_cast<int>(buttons_.size()) - 1;
}

bool PressAndHold::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    const auto it = std::find(buttons_.begin(), buttons_.end(), watched);
    if (it == buttons_.end())
        return false;
    const int index = static_cast<int>(it - buttons_.begin());
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    // A double click is a second press for a button held down.
    if (type == QEvent::MouseButtonRelease)
        emit released(index, button);
    else
        emit pressed(index, button);
    // Returning false lets the event go on to the button, so its normal click still happens.
    return false;
}

} // namespace halvorn::beam_signal
