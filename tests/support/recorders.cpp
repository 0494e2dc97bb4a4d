/*
 * Stands in for real message boxes by appending each one to a list.
 */
#include "recorders.h"

#include <QStringList>

namespace halvorn::test {

platform::MessageBox::Answer MessageBoxRecorder::show(const QString& text, const QString& title,
                                                      Buttons buttons, Icon icon) {
    // Runs before the queue is read, so the callback can still queue the answer to this very box;
    // boxes() does not hold the box yet.
    if (onShow)
        onShow(text);
    Answer answer = defaultAnswer(buttons);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    boxes_.push_back({text, title, buttons, icon, true, answer});
    return answer;
}

void MessageBoxRecorder::notify(const QString& text, const QString& title, Icon icon) {
    // Takes nothing from the queued answers.
    boxes_.push_back({text, title, OkOnly, icon, false, Ok});
}

QStringList MessageBoxRecorder::texts() const {
    QStringList texts;
    for (const Box& box : boxes_)
        texts << box.text;
    return texts;
}

} // namespace halvorn::test
