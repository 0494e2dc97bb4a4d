// The real madder32 program against the stand-in manager: its start puts the
// detector into normal operation, a mode option reaches the instrument, a
// status event reaches the window, and closing closes the adjust mode.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestMadder32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestMadder32Process::runsAgainstStandIn() {
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    QVERIFY(standIn.set(QStringLiteral("Filter"), 2));
    QVERIFY(standIn.set(QStringLiteral("Ims"), 0));

    UiDriverClient madder(QStringLiteral("madder32"));
    QVERIFY2(madder.start(), qPrintable(madder.errorString()));

    // The start: normal mode, COMPO, polarity 0, the instrument's channel.
    (void)QTest::qWaitFor(
        [&] { return standIn.calls(QStringLiteral("sem_SetPolarity")).size() == 1; }, Timeout);
    QCOMPARE(standIn.get(QStringLiteral("Ims")), std::optional<qint64>(3));
    QCOMPARE(standIn.get(QStringLiteral("BeiAdjustMode")), std::optional<qint64>(0));
    QCOMPARE(madder.isChecked(QStringLiteral("Optch3")), std::optional<bool>(true));
    QCOMPARE(madder.isEnabled(QStringLiteral("cmdPreset")), std::optional<bool>(false));
    QVERIFY(standIn.waitForClients(1, Timeout));

    // Mode3 reaches the instrument: the mode and the SHADOW signal.
    QVERIFY(madder.trigger(QStringLiteral("Option3")));
    QCOMPARE(standIn.get(QStringLiteral("BeiAdjustMode")), std::optional<qint64>(3));
    QCOMPARE(standIn.get(QStringLiteral("Ims")), std::optional<qint64>(4));

    // The instrument's shadow level reaches the window.
    QVERIFY(standIn.set(QStringLiteral("ShadowLevel"), 8));
    (void)QTest::qWaitFor(
        [&] { return madder.text(QStringLiteral("txtShadow")) == QStringLiteral("8"); }, Timeout);
    QCOMPARE(madder.text(QStringLiteral("txtShadow")), std::optional<QString>("8"));

    // Closing the window closes the adjust mode and ends the program.
    QVERIFY(standIn.clearCalls());
    QVERIFY(madder.close(QStringLiteral("frmBeiwAdj")));
    QVERIFY(madder.process().waitForFinished(Timeout));
    QCOMPARE(madder.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(madder.process().exitCode(), 0);
    QCOMPARE(standIn.calls(QStringLiteral("sem_CloseBeiAdjustMode")).size(), 1);
    QCOMPARE(standIn.get(QStringLiteral("BeiAdjustMode")), std::optional<qint64>(0));
}

QTEST_GUILESS_MAIN(TestMadder32Process)
#include "test_madder32_process.moc"
