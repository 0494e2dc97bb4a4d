// The real teasel32 program against the stand-in manager: its start enters the
// BCX adjustment, SET makes the instrument report its beam adjust mode, which
// enables the Adjust frame, a typed offset reaches the instrument, and
// closing leaves the adjustment; a second copy ends at once.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QProcess>
#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestTeasel32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
    void refusedAdjustmentEndsTheProgram();
};

void TestTeasel32Process::runsAgainstStandIn() {
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient teasel(QStringLiteral("teasel32"));
    QVERIFY2(teasel.start(), qPrintable(teasel.errorString()));
    (void)QTest::qWaitFor(
        [&] { return standIn.get(QStringLiteral("BcxAdjMode")) == std::optional<qint64>(1); },
        Timeout);
    QCOMPARE(standIn.get(QStringLiteral("BcxAdjMode")), std::optional<qint64>(1));
    QCOMPARE(teasel.text(QStringLiteral("txtHor")), std::optional<QString>("2048"));
    QVERIFY(standIn.waitForClients(1, Timeout));

    // SET: the instrument reports the beam adjust mode, the window follows.
    QVERIFY(teasel.trigger(QStringLiteral("cmdSet")));
    (void)QTest::qWaitFor(
        [&] { return teasel.isEnabled(QStringLiteral("fraAdjust")) == std::optional<bool>(true); },
        Timeout);
    QCOMPARE(teasel.isEnabled(QStringLiteral("fraAdjust")), std::optional<bool>(true));
    QCOMPARE(teasel.isEnabled(QStringLiteral("fraCursor")), std::optional<bool>(false));

    // A typed offset reaches the instrument.
    QVERIFY(teasel.enter(QStringLiteral("txtHor"), QStringLiteral("1000")));
    QCOMPARE(standIn.get(QStringLiteral("BcxHorOffset")), std::optional<qint64>(1000));
    QCOMPARE(teasel.value(QStringLiteral("hsbHor")), std::optional<int>(1000));

    // A second copy ends at once, without touching the instrument.
    QVERIFY(standIn.clearCalls());
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(UiDriverClient::programPath(QStringLiteral("teasel32")), {});
    QVERIFY(second.waitForFinished(Timeout));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetBcxAdj")).size(), 0);

    QVERIFY(teasel.close(QStringLiteral("frmBCX")));
    QVERIFY(teasel.process().waitForFinished(Timeout));
    QCOMPARE(teasel.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(teasel.process().exitCode(), 0);
    QCOMPARE(standIn.get(QStringLiteral("BcxAdjMode")), std::optional<qint64>(0));
}

void TestTeasel32Process::refusedAdjustmentEndsTheProgram() {
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    QVERIFY(standIn.refuse(QStringLiteral("sem_SetBcxAdj")));

    QProcess teasel;
    teasel.setProcessChannelMode(QProcess::ForwardedChannels);
    teasel.start(UiDriverClient::programPath(QStringLiteral("teasel32")), {});
    QVERIFY(teasel.waitForFinished(Timeout));
    QCOMPARE(teasel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(teasel.exitCode(), 0);
    // Only the refused call: nothing was read, and no unload ran.
    QCOMPARE(standIn.calls().size(), 1);
}

QTEST_GUILESS_MAIN(TestTeasel32Process)
#include "test_teasel32_process.moc"
