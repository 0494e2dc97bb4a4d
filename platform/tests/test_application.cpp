/*
 * Checks that an exception thrown in a click handler or a timer callback, whatever its type, ends
 * neither the program nor the event loop: later clicks and timers must still be delivered.
 */
#include "platform/application.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using halvorn::platform::Application;

class TestApplication : public QObject {
    Q_OBJECT
private slots:
    void failingHandlersDoNotEndTheProgram() {
        QPushButton button;
        int clicks = 0;
        QObject::connect(&button, &QPushButton::clicked, [&] {
            ++clicks;
            throw std::runtime_error("handler failed");
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2); // the window still takes clicks

        bool timerRan = false;
        QTimer::singleShot(0, [&] {
            timerRan = true;
            throw 42; // not even a std::exception
        });
        QVERIFY(QTest::qWaitFor([&] { return timerRan; }));
        bool after = false;
        QTimer::singleShot(0, [&] { after = true; });
        QVERIFY(QTest::qWaitFor([&] { return after; })); // the event loop runs on
    }
};

int main(int argc, char** argv) {
    // Application has to exist before any widget does, and QTEST_MAIN would create a plain
    // QApplication, so this test has a main() of its own.
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_application.moc"
