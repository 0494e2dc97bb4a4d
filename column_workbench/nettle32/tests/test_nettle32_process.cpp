// The real nettle32 program against the stand-in manager: its start shows
// the A/D gain and offset and asks for the A/D reports, the automatic run
// reaches the instrument and its gain report reaches the window, and closing
// the window stops the reports and ends the program.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

class TestNettle32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestNettle32Process::runsAgainstStandIn() {
    constexpr int Timeout = UiDriverClient::Timeout;
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    QVERIFY(standIn.set(QStringLiteral("AutoVideoGain"), 110));

    UiDriverClient nettle(QStringLiteral("nettle32"));
    QVERIFY2(nettle.start(), qPrintable(nettle.errorString()));
    QCOMPARE(nettle.isVisible(QStringLiteral("AD_FORM")), std::optional<bool>(true));
    QCOMPARE(nettle.text(QStringLiteral("Text2")), std::optional<QString>("110"));
    QCOMPARE(nettle.text(QStringLiteral("Text4")), std::optional<QString>("110"));
    QVERIFY(standIn.waitForClients(1, Timeout));

    QVERIFY(nettle.trigger(QStringLiteral("Command1")));
    QCOMPARE(standIn.calls(QStringLiteral("sem_StartAutoADAdj")).size(), 1);
    (void)QTest::qWaitFor(
        [&] { return nettle.text(QStringLiteral("Text2")) == QStringLiteral("128"); }, Timeout);
    QCOMPARE(nettle.text(QStringLiteral("Text2")), std::optional<QString>("128"));
    QCOMPARE(nettle.text(QStringLiteral("Text4")), std::optional<QString>("128"));

    QVERIFY(standIn.clearCalls());
    QVERIFY(nettle.close(QStringLiteral("AD_FORM")));
    QVERIFY(nettle.process().waitForFinished(Timeout));
    QCOMPARE(nettle.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(nettle.process().exitCode(), 0);
    QCOMPARE(standIn.calls(QStringLiteral("sem_StopVideoAD")).size(), 1);
}

QTEST_GUILESS_MAIN(TestNettle32Process)
#include "test_nettle32_process.moc"
