// The real vetch32 program against the stand-in manager: its start switches
// the calibration cursor on and shows the instrument's four preset cursors
// from the packed records, a typed size reaches the instrument and is shown
// back, and closing switches the cursor off.
#include "instrument/standin.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestVetch32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestVetch32Process::runsAgainstStandIn() {
    StandIn standIn;
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient vetch(QStringLiteral("vetch32"));
    QVERIFY2(vetch.start(), qPrintable(vetch.errorString()));
    (void)QTest::qWaitFor(
        [&] { return standIn.get(QStringLiteral("LarkspurAdjCur")) == std::optional<qint64>(1); },
        Timeout);
    QCOMPARE(standIn.get(QStringLiteral("LarkspurAdjCur")), std::optional<qint64>(1));
    // The stand-in's second preset cursor: x3000, 30 um.
    QCOMPARE(vetch.text(QStringLiteral("Lblcur2mag")), std::optional<QString>("3000"));
    QCOMPARE(vetch.text(QStringLiteral("Lblcur2size")), std::optional<QString>("30"));

    // A typed size reaches the instrument and comes back in the live display.
    QVERIFY(vetch.enter(QStringLiteral("TxtX"), QStringLiteral("12.3456789")));
    const auto sets = standIn.calls(QStringLiteral("sem_SetLarkspurAdjXcurAbs"));
    QCOMPARE(sets.size(), 2); // the start's 0, then the typed size
    QCOMPARE(sets.last().args, QList<double>{12.3456789});
    (void)QTest::qWaitFor(
        [&] { return vetch.text(QStringLiteral("LblX")) == QStringLiteral("12.3456"); }, Timeout);
    QCOMPARE(vetch.text(QStringLiteral("LblX")), std::optional<QString>("12.3456"));

    QVERIFY(vetch.close(QStringLiteral("Form1")));
    QVERIFY(vetch.process().waitForFinished(Timeout));
    QCOMPARE(vetch.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(vetch.process().exitCode(), 0);
    QCOMPARE(standIn.get(QStringLiteral("LarkspurAdjCur")), std::optional<qint64>(0));
    QCOMPARE(standIn.get(QStringLiteral("LarkspurAdjCurMode")), std::optional<qint64>(0));
}

QTEST_GUILESS_MAIN(TestVetch32Process)
#include "test_vetch32_process.moc"
