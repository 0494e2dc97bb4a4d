// The real chicory32 program against the stand-in manager: its start shows
// the instrument's scan speed and marker values, SCAN1 reaches the
// instrument, whose scan-speed event enables the adjustment, and a view-mode
// event disables it again.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestChicory32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestChicory32Process::runsAgainstStandIn() {
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    // Both values are set before the program starts, because it reads them only once, in
    // Form_Load.
    QVERIFY(standIn.set(QStringLiteral("ScanSpeedEx"), 2)); // SCAN3
    QVERIFY(standIn.set(QStringLiteral("ExpAdjContData"), -5));

    UiDriverClient chicory(QStringLiteral("chicory32"));
    QVERIFY2(chicory.start(), qPrintable(chicory.errorString()));
    QCOMPARE(chicory.text(QStringLiteral("LblScan")), std::optional<QString>("SCAN3"));
    QCOMPARE(chicory.text(QStringLiteral("LblCont")), std::optional<QString>("-5"));
    // Speed 2 is not SCAN1, so the adjustment starts disabled although its value is shown.
    QCOMPARE(chicory.isEnabled(QStringLiteral("FrmCont")), std::optional<bool>(false));
    // The connection must be up before the button is pressed, or the event that enables the frames
    // could be missed.
    QVERIFY(standIn.waitForClients(1, Timeout));

    QVERIFY(chicory.trigger(QStringLiteral("CmdScan1")));
    QCOMPARE(standIn.get(QStringLiteral("ScanSpeed")), std::optional<qint64>(0));
    (void)QTest::qWaitFor(
        [&] { return chicory.isEnabled(QStringLiteral("FrmCont")) == std::optional<bool>(true); },
        Timeout);
    // The result of the wait is dropped and the state compared here instead, so a timeout fails
    // with both values printed.
    QCOMPARE(chicory.isEnabled(QStringLiteral("FrmCont")), std::optional<bool>(true));
    QCOMPARE(chicory.text(QStringLiteral("LblScan")), std::optional<QString>("SCAN1"));

    // The view mode is changed at the instrument, not in the window, so only an event can bring it
    // to the label.
    QVERIFY(standIn.set(QStringLiteral("ViewMode"), 1));
    (void)QTest::qWaitFor(
        [&] { return chicory.text(QStringLiteral("LblScan")) == QStringLiteral("VIEW"); }, Timeout);
    QCOMPARE(chicory.text(QStringLiteral("LblScan")), std::optional<QString>("VIEW"));
    QCOMPARE(chicory.isEnabled(QStringLiteral("FrmBrt")), std::optional<bool>(false));

    // Forgets the calls made so far, so that the count at the end covers closing alone.
    QVERIFY(standIn.clearCalls());
    QVERIFY(chicory.close(QStringLiteral("FrmExpMrk")));
    QVERIFY(chicory.process().waitForFinished(Timeout));
    QCOMPARE(chicory.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(chicory.process().exitCode(), 0);
    QCOMPARE(standIn.calls().size(), 0); // closing sends nothing
}

// The window runs in a process of its own, so this test needs no GUI application.
QTEST_GUILESS_MAIN(TestChicory32Process)
#include "test_chicory32_process.moc"
