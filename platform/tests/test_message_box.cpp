/*
 * Drives real QMessageBox widgets to check what SystemMessageBox shows and answers. show() blocks
 * until its box is closed, so a test first arms whenBoxIsUp(), whose callback runs inside that
 * blocking call, records what it sees and clicks a button; the comparisons follow once show() has
 * returned. notify() returns with its box still up, so those tests fetch the box through
 * shownBoxes() and act on it directly. Slots ending in _data fill the table whose rows the slot of
 * the same name runs through.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using halvorn::platform::MessageBox;
using halvorn::platform::SystemMessageBox;

// Makes the types usable as table columns; the macro must stand at global scope and before
// addColumn() or QFETCH names the type.
Q_DECLARE_METATYPE(halvorn::platform::MessageBox::Buttons)
Q_DECLARE_METATYPE(halvorn::platform::MessageBox::Answer)

namespace {

// Runs `answer` on the modal box once it is up (show() blocks until then).
void whenBoxIsUp(std::function<void(QMessageBox*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    // `answer` is captured by copy because this function returns before any box exists. What the
    // callers' own lambdas capture by reference stays alive, as show() blocks in the same scope.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // While no message box is the active modal widget, the tick does nothing and the next one
        // looks again 10 ms later.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before `answer` runs, so that events handled during the click cannot fire it
            // a second time. deleteLater() is needed because the timer is still emitting and this
            // lambda lives in its connection.
            timer->stop();
            timer->deleteLater();
            answer(box);
        }
    });
    timer->start();
}

// Hidden boxes are left out, so one that is closed but not yet deleted does not count.
QList<QMessageBox*> shownBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void answersWithTheButtonClicked_data() {
        QTest::addColumn<MessageBox::Buttons>("buttons");
        QTest::addColumn<QList<int>>("shown"); // QMessageBox::StandardButton, in order
        QTest::addColumn<int>("clicked");      // -1: Enter
        QTest::addColumn<MessageBox::Answer>("answer");
        using B = QMessageBox;
        QTest::newRow("OK") << MessageBox::OkOnly << QList<int>{B::Ok} << int(B::Ok)
                            << MessageBox::Ok;
        // The rows with -1 pin the default button: Enter must give the first one listed, here Ok,
        // below Abort and Yes.
        QTest::newRow("OK by Enter")
            << MessageBox::OkOnly << QList<int>{B::Ok} << -1 << MessageBox::Ok;
        QTest::newRow("Cancel") << MessageBox::OkCancel << QList<int>{B::Ok, B::Cancel}
                                << int(B::Cancel) << MessageBox::Cancel;
        QTest::newRow("Abort") << MessageBox::AbortRetryIgnore
                               << QList<int>{B::Abort, B::Retry, B::Ignore} << int(B::Abort)
                               << MessageBox::Abort;
        QTest::newRow("Ignore") << MessageBox::AbortRetryIgnore
                                << QList<int>{B::Abort, B::Retry, B::Ignore} << int(B::Ignore)
                                << MessageBox::Ignore;
        QTest::newRow("Enter on Abort/Retry/Ignore")
            << MessageBox::AbortRetryIgnore << QList<int>{B::Abort, B::Retry, B::Ignore} << -1
            << MessageBox::Abort;
        QTest::newRow("No") << MessageBox::YesNoCancel << QList<int>{B::Yes, B::No, B::Cancel}
                            << int(B::No) << MessageBox::No;
        QTest::newRow("Enter on Yes/No")
            << MessageBox::YesNo << QList<int>{B::Yes, B::No} << -1 << MessageBox::Yes;
        QTest::newRow("Retry") << MessageBox::RetryCancel << QList<int>{B::Retry, B::Cancel}
                               << int(B::Retry) << MessageBox::Retry;
    }
    void answersWithTheButtonClicked() {
        QFETCH(MessageBox::Buttons, buttons);
        QFETCH(QList<int>, shown);
        QFETCH(int, clicked);
        QFETCH(MessageBox::Answer, answer);

        QList<int> seen;
        bool modal = false;
        whenBoxIsUp([&](QMessageBox* box) {
            // Read before the click, while the box is still up and has its buttons.
            for (QAbstractButton* button : box->buttons())
                seen << int(box->standardButton(button));
            modal = box->isModal();
            if (clicked < 0)
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->button(QMessageBox::StandardButton(clicked))->click();
        });
        SystemMessageBox boxes;
        QCOMPARE(boxes.show("Save?", "Store", buttons, MessageBox::Question), answer);
        // Sorting both lists compares which buttons are there, not their order, which depends on
        // the platform's button layout. A missing or extra button still fails.
        std::sort(seen.begin(), seen.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(seen, shown);
        QVERIFY(modal);
    }

    void showsTextTitleAndIcon_data() {
        // Icons travel through the table as int, since MessageBox::Icon is not declared as a
        // metatype here; the test casts the value back.
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("qtIcon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("critical") << int(MessageBox::Critical) << int(QMessageBox::Critical)
                                  << "Sedge"
                                  << "Sedge";
        // An empty title must come out as the application's name. It can be asked for here because
        // table functions run after QTEST_MAIN has built the application.
        QTest::newRow("exclamation, no title")
            << int(MessageBox::Exclamation) << int(QMessageBox::Warning) << ""
            << QApplication::applicationName();
        QTest::newRow("information")
            << int(MessageBox::Information) << int(QMessageBox::Information) << "t"
            << "t";
        QTest::newRow("none") << int(MessageBox::NoIcon) << int(QMessageBox::NoIcon) << "t"
                              << "t";
    }
    void showsTextTitleAndIcon() {
        QFETCH(int, icon);
        QFETCH(int, qtIcon);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QString text, boxTitle;
        // Equal to no icon in the table, so a value that was not recorded fails the comparison.
        int boxIcon = -1;
        whenBoxIsUp([&](QMessageBox* box) {
            text = box->text();
            boxTitle = box->windowTitle();
            boxIcon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        SystemMessageBox boxes;
        boxes.show("Manager is not Found.", title, MessageBox::OkOnly, MessageBox::Icon(icon));
        QCOMPARE(text, QString("Manager is not Found."));
        QCOMPARE(boxTitle, shownTitle);
        QCOMPARE(boxIcon, qtIcon);
    }

    // notify() returns at once and leaves a box up that does not block the
    // window; closing the box deletes it.
    void notifyLeavesTheWindowGoingOn() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SystemMessageBox boxes;
        boxes.notify("Connection refused", "Winsock1", MessageBox::Critical);

        // Looked up with no event processing in between: notify() must have made the box visible
        // by the time it returns.
        const QList<QMessageBox*> up = shownBoxes();
        QCOMPARE(up.size(), 1);
        // Turns null when the box is deleted, which is how the deletion is observed below.
        QPointer<QMessageBox> box = up.front();
        QCOMPARE(box->text(), QString("Connection refused"));
        QCOMPARE(box->windowTitle(), QString("Winsock1"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QVERIFY(!box->parentWidget());
        QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(window.isEnabled());

        box->button(QMessageBox::Ok)->click();
        // Deletion may need the event loop, so the test lets events run until the pointer is null
        // or the wait times out.
        QVERIFY(QTest::qWaitFor([&] { return box.isNull(); }));
        QVERIFY(window.isVisible());
    }

    // The engineer closes the window while a socket error box is still up:
    // the program ends all the same, and frees its single-instance lock.
    void notifyBoxDoesNotKeepTheProgramRunning() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SystemMessageBox system;
        // Calling through the base class makes the one-argument call resolve as MessageBox
        // declares it.
        MessageBox& boxes = system;
        boxes.notify("Connection refused");
        QCOMPARE(shownBoxes().size(), 1);
        const QPointer<QMessageBox> box = shownBoxes().front();

        // Queued, so that the window closes inside exec(). Closed beforehand, it would ask a loop
        // to quit that is not yet running.
        QTimer::singleShot(0, &window, &QWidget::close);
        // Ends a loop that the box keeps alive: after 20 seconds exec() returns 1 and the
        // comparison fails instead of the test hanging.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stuck.start(20000);
        QCOMPARE(QApplication::exec(), 0);
        delete box.data(); // ending the program closes it, or not
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
