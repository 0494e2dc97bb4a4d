// The pieces the adjusters share: the spin step within a range, the plain
// number text, the result rule that beeps, and the press-and-hold reports.
#include "beam_signal/common/adjuster_support.h"
#include "tests/support/recorders.h"

#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace halvorn;
using beam_signal::stepWithin;

class TestAdjusterSupport : public QObject {
    Q_OBJECT
private slots:
    void stepsWithinTheRange_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("expected");
        QTest::newRow("up") << "5" << true << 1 << 10 << 6;
        QTest::newRow("down") << "5" << false << 1 << 10 << 4;
        QTest::newRow("up to the top") << "9" << true << 1 << 10 << 10;
        // 10 + 1 = 11 is cut back to 10, so a caller still gets a valid value to send.
        QTest::newRow("up at the top sends the top again") << "10" << true << 1 << 10 << 10;
        QTest::newRow("down at the bottom sends the bottom again") << "1" << false << 1 << 10 << 1;
        QTest::newRow("empty counts as 0") << "" << true << 0 << 255 << 1;
        // Counts as 0, so stepping down gives -1, which is raised to the lowest value 0.
        QTest::newRow("letters count as 0") << "abc" << false << 0 << 255 << 0;
        // The step is taken before the clamp: 300 - 1 = 299, then 255. The row below goes -50 + 1
        // = -49, then 0.
        QTest::newRow("far above") << "300" << false << 0 << 255 << 255;
        QTest::newRow("far below") << "-50" << true << 0 << 255 << 0;
        // Such a value does not fit an int, so this row fails if the clamp is moved behind the
        // cast.
        QTest::newRow("huge") << "1e300" << true << 0 << 255 << 255;
        // The rounding follows the step: 11.5 + 1 = 12.5 goes to the even 12, while in the next
        // row 12.5 + 1 = 13.5 goes to the even 14.
        QTest::newRow("fraction rounds half to even") << "11.5" << true << 0 << 255 << 12;
        QTest::newRow("fraction rounds half to even, odd") << "12.5" << true << 0 << 255 << 14;
        QTest::newRow("negative range") << "-7" << false << -8 << 8 << -8;
        QTest::newRow("negative range, at end") << "-8" << false << -8 << 8 << -8;
        // A number written with a blank in front must still be read as 7, not as 0.
        QTest::newRow("leading blank") << " 7" << true << -8 << 8 << 8;
    }
    void stepsWithinTheRange() {
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(int, expected);
        QCOMPARE(stepWithin(shown, up, lowest, highest), expected);
    }

    void plainNumberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1.0 << "1";
        QTest::newRow("fraction") << 12.3456789 << "12.3456789";
        QTest::newRow("negative") << -0.3 << "-0.3";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero compares equal to 0.0, so the zero test in the function catches it before
        // the formatting could write a minus sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        // A double holds more digits than this; the text stops at 15 significant ones.
        QTest::newRow("fifteen digits") << 1.0 / 3.0 << "0.333333333333333";
    }
    void plainNumberText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(beam_signal::plainNumberText(value), text);
    }

    // The point is the decimal separator whatever the desktop's locale.
    void plainNumberTextIgnoresTheLocale() {
        const QLocale before;
        // German writes a decimal comma, so a conversion that followed the default locale would
        // give "12,5".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = beam_signal::plainNumberText(12.5);
        // Restored before the comparison, because QCOMPARE returns from the function on failure
        // and would leave the German default to later tests.
        QLocale::setDefault(before);
        QCOMPARE(text, QStringLiteral("12.5"));
    }

    void beepsOnZeroOrFailure() {
        test::BeepRecorder beep;
        QVERIFY(beam_signal::doneOrBeep(beep, std::optional<int16_t>(1)));
        // Any result other than 0 counts as done, negative ones included.
        QVERIFY(beam_signal::doneOrBeep(beep, std::optional<int16_t>(-1)));
        QCOMPARE(beep.count(), 0);
        QVERIFY(!beam_signal::doneOrBeep(beep, std::optional<int16_t>(0)));
        // An empty optional stands for a call that failed; it beeps just like the 0 above, which
        // makes two beeps in all.
        QVERIFY(!beam_signal::doneOrBeep(beep, std::optional<int16_t>()));
        QCOMPARE(beep.count(), 2);
    }

    // Every mouse button is reported, and the button's own click still works.
    void reportsPressAndReleaseOfAnyButton() {
        QWidget window;
        auto* a = new QPushButton(&window);
        auto* b = new QPushButton(&window);
        // Has no parent and is declared after the window, so it is destroyed before the buttons it
        // watches.
        beam_signal::PressAndHold hold;
        QCOMPARE(hold.add(a), 0);
        QCOMPARE(hold.add(b), 1);
        QSignalSpy pressed(&hold, &beam_signal::PressAndHold::pressed);
        QSignalSpy released(&hold, &beam_signal::PressAndHold::released);
        QSignalSpy clicked(b, &QPushButton::clicked);
        window.show();

        // The right button must be reported as well, although a push button makes no click of it;
        // that is why one click but two presses are expected below.
        QTest::mousePress(b, Qt::RightButton);
        QTest::mouseRelease(b, Qt::RightButton);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(released.count(), 2);
        // Index 1 is b, the second button added; the first recorded press is the one with the
        // right button.
        QCOMPARE(pressed.at(0).at(0).toInt(), 1);
        QCOMPARE(pressed.at(0).at(1).value<Qt::MouseButton>(), Qt::RightButton);
        // The second release belongs to the left click.
        QCOMPARE(released.at(1).at(1).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

QTEST_MAIN(TestAdjusterSupport)
#include "test_adjuster_support.moc"
