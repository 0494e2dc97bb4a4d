// The real betony32 program against the stand-in manager: its start sets the
// Z sensor gain to 153 and asks for the Z reports, the 20 mm run reaches the
// instrument and its Z report reaches the window, and closing the window stops
// the reports and ends the program.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

class TestBetony32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestBetony32Process::runsAgainstStandIn() {
    constexpr int Timeout = UiDriverClient::Timeout;
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    QVERIFY(standIn.set(QStringLiteral("ZsensorOffset"), 132));

    UiDriverClient betony(QStringLiteral("betony32"));
    QVERIFY2(betony.start(), qPrintable(betony.errorString()));
    QCOMPARE(betony.isVisible(QStringLiteral("Z_FORM")), std::optional<bool>(true));
    QCOMPARE(betony.text(QStringLiteral("Text2")), std::optional<QString>("153"));
    QCOMPARE(betony.text(QStringLiteral("Text5")), std::optional<QString>("132"));
    QCOMPARE(standIn.get(QStringLiteral("ZsensorGain")), std::optional<qint64>(153));
    QVERIFY(standIn.waitForClients(1, Timeout));

    QVERIFY(betony.trigger(QStringLiteral("Command1")));
    const auto starts = standIn.calls(QStringLiteral("sem_StartZsensorAdj"));
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().args, QList<double>{20});
    // The run ends with the offset at 128 and the Z sensor reading 20 mm.
    (void)QTest::qWaitFor(
        [&] {
            return betony.text(QStringLiteral("Text1")) == QStringLiteral("20") &&
                   betony.text(QStringLiteral("Text3")) == QStringLiteral("128");
        },
        Timeout);
    QCOMPARE(betony.text(QStringLiteral("Text1")), std::optional<QString>("20"));
    QCOMPARE(betony.text(QStringLiteral("Text3")), std::optional<QString>("128"));

    QVERIFY(standIn.clearCalls());
    QVERIFY(betony.close(QStringLiteral("Z_FORM")));
    QVERIFY(betony.process().waitForFinished(Timeout));
    QCOMPARE(betony.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(betony.process().exitCode(), 0);
    QCOMPARE(standIn.calls(QStringLiteral("sem_StopZsensorAD")).size(), 1);
}

QTEST_GUILESS_MAIN(TestBetony32Process)
#include "test_betony32_process.moc"
