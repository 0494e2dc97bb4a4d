/*
 * Drives the recorders through references to the Beep and MessageBox interfaces, as calling code
 * would, then reads what they kept from the recorder objects themselves. Answers are queued before
 * the boxes that use them, and a box shown with an empty queue falls back to its first button.
 * Each test makes its own recorder, so no count or queued answer passes from one to the next.
 */
#include "tests/support/recorders.h"

#include <QtTest>

using halvorn::platform::MessageBox;
using halvorn::test::BeepRecorder;
using halvorn::test::MessageBoxRecorder;

class TestRecorders : public QObject {
    Q_OBJECT
private slots:
    void countsBeeps() {
        BeepRecorder beeps;
        halvorn::platform::Beep& beep = beeps;
        beep.beep();
        beep.beep();
        QCOMPARE(beeps.count(), 2);
        beeps.reset();
        QCOMPARE(beeps.count(), 0);
    }

    void answersInTheOrderSet() {
        MessageBoxRecorder recorder;
        MessageBox& boxes = recorder;
        QCOMPARE(recorder.count(), 0);

        // Two different answers, so that a queue read from the wrong end would fail: No goes to
        // the first box, Cancel waits for "Again?".
        recorder.setNextAnswer(MessageBox::No);
        recorder.setNextAnswer(MessageBox::Cancel);
        QCOMPARE(boxes.show("Save?", "Store", MessageBox::YesNo, MessageBox::Question),
                 MessageBox::No);
        // A notify box takes no answer from the queue.
        boxes.notify("Connection refused", "Winsock1", MessageBox::Critical);
        // Two were queued and show() took one; a count of 0 here would mean that notify() had used
        // up Cancel.
        QCOMPARE(recorder.pendingAnswers(), 1);
        QCOMPARE(boxes.show("Again?", {}, MessageBox::YesNoCancel), MessageBox::Cancel);
        QCOMPARE(recorder.pendingAnswers(), 0);

        // Two show() calls and one notify(): a box that takes no answer is still recorded, in its
        // place in the order.
        QCOMPARE(recorder.count(), 3);
        QCOMPARE(recorder.texts(), QStringList({"Save?", "Connection refused", "Again?"}));
        const auto& first = recorder.boxes()[0];
        QCOMPARE(first.title, QString("Store"));
        QCOMPARE(first.buttons, MessageBox::YesNo);
        QCOMPARE(first.icon, MessageBox::Question);
        QVERIFY(first.modal);
        QCOMPARE(first.answer, MessageBox::No);
        const auto& second = recorder.boxes()[1];
        QVERIFY(!second.modal);
        QCOMPARE(second.icon, MessageBox::Critical);
        QCOMPARE(recorder.last().text, QString("Again?"));
    }

    void withoutAnAnswerTheFirstButton_data() {
        // Plain int columns spare the enums a metatype declaration; the test casts the value back
        // to Buttons.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(MessageBox::OkOnly) << int(MessageBox::Ok);
        QTest::newRow("OK/Cancel") << int(MessageBox::OkCancel) << int(MessageBox::Ok);
        QTest::newRow("Abort/Retry/Ignore")
            << int(MessageBox::AbortRetryIgnore) << int(MessageBox::Abort);
        QTest::newRow("Yes/No/Cancel") << int(MessageBox::YesNoCancel) << int(MessageBox::Yes);
        QTest::newRow("Yes/No") << int(MessageBox::YesNo) << int(MessageBox::Yes);
        QTest::newRow("Retry/Cancel") << int(MessageBox::RetryCancel) << int(MessageBox::Retry);
    }
    void withoutAnAnswerTheFirstButton() {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        MessageBoxRecorder recorder;
        // Nothing is queued on this new recorder, so the answer depends on the buttons alone:
        // YesNoCancel gives Yes, not Cancel.
        QCOMPARE(int(recorder.show("t", {}, MessageBox::Buttons(buttons))), answer);
    }
};

QTEST_GUILESS_MAIN(TestRecorders)
#include "test_recorders.moc"
