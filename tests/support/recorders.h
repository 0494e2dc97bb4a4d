// Beep and message boxes for window tests: they record what a window shows
// and answer boxes from answers set in advance, so no test waits on a box.
#pragma once

#include "platform/beep.h"
#include "platform/message_box.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace halvorn::test {

class BeepRecorder final : public platform::Beep {
public:
    void beep() override { ++count_; }

    int count() const { return count_; }
    void reset() { count_ = 0; }

private:
    int count_ = 0;
};

class MessageBoxRecorder final : public platform::MessageBox {
public:
    struct Box {
        QString text;
        QString title;
        Buttons buttons = OkOnly;
        Icon icon = NoIcon;
        // show() (true) or notify() (false).
        bool modal = true;
        // What show() returned; Ok for a notify() box.
        Answer answer = Ok;
    };

    // The answer of the next modal box; answers queue up in the order set.
    // Without a queued answer a box is answered with its first button, which
    // is Ok for an OK box.
    void setNextAnswer(Answer answer) { answers_.push_back(answer); }
    int pendingAnswers() const { return int(answers_.size()); }

    Answer show(const QString& text, const QString& title = {}, Buttons buttons = OkOnly,
                Icon icon = NoIcon) override;
    void notify(const QString& text, const QString& title = {}, Icon icon = NoIcon) override;

    const QList<Box>& boxes() const { return boxes_; }
    int count() const { return int(boxes_.size()); }
    // The texts of the boxes shown, in order.
    QStringList texts() const;
    const Box& last() const { return boxes_.back(); }
    void clear() { boxes_.clear(); }

    // Runs at the moment a modal box is shown, before it is answered, so a
    // test sees what the window and the files look like while it is up.
    std::function<void(const QString& text)> onShow;

private:
    QList<Box> boxes_;
    std::deque<Answer> answers_;
};

} // namespace halvorn::test
