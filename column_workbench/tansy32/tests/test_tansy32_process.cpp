// The real tansy32 program against the stand-in manager: its opening shows
// the voltage, working distance and objective lens and asks for the Z
// reports, the Z report reaches the window, the preset at 48 mm reaches the
// instrument, whose working distance then follows, and closing the window
// stops the reports and ends the program.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

class TestTansy32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestTansy32Process::runsAgainstStandIn() {
    constexpr int Timeout = UiDriverClient::Timeout;
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    QVERIFY(standIn.set(QStringLiteral("ZsensorGain"), 153));
    QVERIFY(standIn.set(QStringLiteral("ZsensorOffset"), 128));
    QVERIFY(standIn.set(QStringLiteral("SampleHeight"), 48));

    UiDriverClient tansy(QStringLiteral("tansy32"));
    QVERIFY2(tansy.start(), qPrintable(tansy.errorString()));
    QCOMPARE(tansy.isVisible(QStringLiteral("OLWD_FORM")), std::optional<bool>(true));
    QCOMPARE(tansy.text(QStringLiteral("Text1")), std::optional<QString>("30kV"));
    const auto wd = standIn.get(QStringLiteral("WD"));
    QVERIFY(wd);
    QCOMPARE(tansy.text(QStringLiteral("Text3")),
             std::optional<QString>(QString::number(*wd / 10.0)));
    QVERIFY(standIn.waitForClients(1, Timeout));

    // The Z report that the request started.
    (void)QTest::qWaitFor(
        [&] { return tansy.text(QStringLiteral("Text2")) == QStringLiteral("48"); }, Timeout);
    QCOMPARE(tansy.text(QStringLiteral("Text2")), std::optional<QString>("48"));

    QVERIFY(tansy.trigger(QStringLiteral("Command5")));
    QCOMPARE(standIn.calls(QStringLiteral("sem_PresetOLWDOffset")).size(), 1);
    QCOMPARE(standIn.get(QStringLiteral("WD")), std::optional<qint64>(480));
    (void)QTest::qWaitFor(
        [&] { return tansy.text(QStringLiteral("Text3")) == QStringLiteral("48"); }, Timeout);
    QCOMPARE(tansy.text(QStringLiteral("Text3")), std::optional<QString>("48"));

    QVERIFY(standIn.clearCalls());
    QVERIFY(tansy.close(QStringLiteral("OLWD_FORM")));
    QVERIFY(tansy.process().waitForFinished(Timeout));
    QCOMPARE(tansy.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(tansy.process().exitCode(), 0);
    QCOMPARE(standIn.calls(QStringLiteral("sem_StopZsensorAD")).size(), 1);
}

QTEST_GUILESS_MAIN(TestTansy32Process)
#include "test_tansy32_process.moc"
