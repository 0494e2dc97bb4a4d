// What more than one of the beam and signal adjusters needs: the result rule
// that beeps, the step of a shown value within its range, the plain number
// text, and the arrow buttons that repeat while held.
#pragma once

#include "link/call_result.h"
#include "platform/beep.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace halvorn::beam_signal {

// "Beep on 0": a result of 0, or a call that failed, beeps once. True when
// the call was done.
template <typename T> bool doneOrBeep(platform::Beep& beep, const std::optional<T>& result) {
    if (link::isDone(result))
        return true;
    beep.beep();
    return false;
}

// A spin button's step of the number a box or label shows: the number plus 1
// (up) or minus 1 (down), rounded half to even, kept within lowest..highest,
// so that a step beyond either end gives that end again. An empty or
// non-numeric text counts as 0.
int stepWithin(QStringView shown, bool up, int lowest, int highest);

// A number as the platform's default conversion writes it: up to 15
// significant digits, the point as decimal separator, no leading blank
// ("12.5", "-0.3", "0"; negative zero is "0").
QString plainNumberText(double value);

// The window's texts in the bold weight of the suite font, as designs in a
// bold dialog font show them.
void useBoldFont(QWidget& window);

// Reports presses and releases of any mouse button on the buttons it watches,
// with the button's index and the mouse button, as the form's mouse-down and
// mouse-up handlers get them. The release goes to the button that took the
// press, wherever the pointer is then. The buttons' own click handling goes
// on as before.
class PressAndHold : public QObject {
    Q_OBJECT
public:
    explicit PressAndHold(QObject* parent = nullptr);

    // Watches a button; returns its index (0, 1, ... in the order added).
    int add(QAbstractButton* button);

signals:
    void pressed(int index, Qt::MouseButton button);
    void released(int index, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QAbstractButton*> buttons_;
};

} // namespace halvorn::beam_signal
