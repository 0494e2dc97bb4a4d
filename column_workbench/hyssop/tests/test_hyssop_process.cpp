// The real hyssop program against the stand-in manager: opening brings the
// instrument to the observation conditions, X Start switches the X wobbler on
// and its event reaches the status line, Y Start is refused while X runs,
// X Stop switches it off, and closing switches both wobblers off and ends the
// program.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

class TestHyssopProcess : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestHyssopProcess::runsAgainstStandIn() {
    constexpr int Timeout = UiDriverClient::Timeout;
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    // Starting away from 30000 makes the voltage step visible: at 30000 V the window sends no
    // voltage command.
    QVERIFY(standIn.set(QStringLiteral("Accv"), 10000));

    UiDriverClient hyssop(QStringLiteral("hyssop"));
    QVERIFY2(hyssop.start(), qPrintable(hyssop.errorString()));
    QCOMPARE(hyssop.isVisible(QStringLiteral("Swob_FORM")), std::optional<bool>(true));
    QCOMPARE(standIn.get(QStringLiteral("Accv")), std::optional<qint64>(30000));
    QCOMPARE(standIn.get(QStringLiteral("Mag")), std::optional<qint64>(10000));
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetCLAbsEx")).size(), 1);
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetScanSpeed")).size(), 1);
    // The status line follows events sent over this connection, so the first press waits until the
    // program has connected.
    QVERIFY(standIn.waitForClients(1, Timeout));

    const QString running = QStringLiteral("Stig X Wobbler  Running ");
    QVERIFY(hyssop.trigger(QStringLiteral("Command1")));
    // The state is expected as soon as the trigger returns, while the event comes back separately;
    // only the text needs a wait.
    QCOMPARE(standIn.get(QStringLiteral("StigXWobb")), std::optional<qint64>(1));
    (void)QTest::qWaitFor([&] { return hyssop.text(QStringLiteral("Text1")) == running; }, Timeout);
    QCOMPARE(hyssop.text(QStringLiteral("Text1")), std::optional<QString>(running));

    QVERIFY(hyssop.trigger(QStringLiteral("Command2")));
    // The press itself writes the refusal, without an event, so the text is compared at once.
    QCOMPARE(hyssop.text(QStringLiteral("Text1")),
             std::optional<QString>("Error!  Please Push X Stop Bottan."));
    QCOMPARE(standIn.get(QStringLiteral("StigYWobb")), std::optional<qint64>(0));

    QVERIFY(hyssop.trigger(QStringLiteral("Command3")));
    QCOMPARE(standIn.get(QStringLiteral("StigXWobb")), std::optional<qint64>(0));
    (void)QTest::qWaitFor([&] { return hyssop.text(QStringLiteral("Text1")) == QString(); },
                          Timeout);
    // The off event carries 0, which empties the line and so also clears the refusal that Y Start
    // left there.
    QCOMPARE(hyssop.text(QStringLiteral("Text1")), std::optional<QString>(QString()));

    // Y left running: closing switches both off.
    QVERIFY(hyssop.trigger(QStringLiteral("Command2")));
    QCOMPARE(standIn.get(QStringLiteral("StigYWobb")), std::optional<qint64>(1));
    // By now X has had two set calls and Y one; clearing them lets the counts below cover closing
    // alone.
    QVERIFY(standIn.clearCalls());
    QVERIFY(hyssop.close(QStringLiteral("Swob_FORM")));
    QVERIFY(hyssop.process().waitForFinished(Timeout));
    QCOMPARE(hyssop.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(hyssop.process().exitCode(), 0);
    // X is already off here, yet closing sends its off command too, because it does not read the
    // states first.
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetStigXWobb")).size(), 1);
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetStigYWobb")).size(), 1);
    QCOMPARE(standIn.get(QStringLiteral("StigXWobb")), std::optional<qint64>(0));
    QCOMPARE(standIn.get(QStringLiteral("StigYWobb")), std::optional<qint64>(0));
}

// The windows live in the hyssop process, so this one needs only a core event loop.
QTEST_GUILESS_MAIN(TestHyssopProcess)
#include "test_hyssop_process.moc"
