// The real bracken32 against the stand-in instrument on the status port:
// a panel opens with the instrument's values, a typed value reaches the
// instrument, a change in the instrument reaches the open panel, and Exit
// stops the Z-sensor reports. The windows are worked through the UI driver
// loaded into the program.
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

class Bracken32ProcessTest : public QObject {
    Q_OBJECT

private slots:
    void panelsFollowAndDriveTheInstrument() {
        StandIn::Options options;
        options.port = halvorn::link::StatusServicePort;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QVERIFY(standIn.set(QStringLiteral("OLCrs"), 1500));
        QVERIFY(standIn.set(QStringLiteral("OLFine"), 2000));
        const std::optional<qint64> wd = standIn.get(QStringLiteral("WD"));
        QVERIFY(wd);

        UiDriverClient bracken(QStringLiteral("bracken32"));
        QVERIFY2(bracken.start(), qPrintable(bracken.errorString()));
        QCOMPARE(bracken.isVisible(QStringLiteral("frmMain")), true);

        // A second copy ends at once, without a window.
        QProcess second;
        second.start(UiDriverClient::programPath(QStringLiteral("bracken32")), {});
        QVERIFY(second.waitForFinished(Timeout));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The panel opens with the instrument's values.
        QVERIFY(bracken.trigger(QStringLiteral("mnuT_OL")));
        QCOMPARE(bracken.isChecked(QStringLiteral("mnuT_OL")), true);
        QCOMPARE(bracken.text(QStringLiteral("txtOL(0)")), QStringLiteral("1500"));
        QCOMPARE(bracken.text(QStringLiteral("txtOL(1)")), QStringLiteral("2000"));
        QCOMPARE(bracken.text(QStringLiteral("lblWD")),
                 QString::number((*wd + 5) / 10) + QStringLiteral("mm"));
        QVERIFY(standIn.waitForClients(1, Timeout));

        // A typed value reaches the instrument.
        QVERIFY(bracken.enter(QStringLiteral("txtOL(1)"), QStringLiteral("2100")));
        (void)QTest::qWaitFor(
            [&] { return standIn.get(QStringLiteral("OLFine")) == std::optional<qint64>(2100); },
            Timeout);
        QCOMPARE(standIn.get(QStringLiteral("OLFine")), std::optional<qint64>(2100));

        // A change in the instrument reaches the open panel.
        QVERIFY(standIn.set(QStringLiteral("OLCrs"), 1300));
        (void)QTest::qWaitFor(
            [&] { return bracken.text(QStringLiteral("txtOL(0)")) == QStringLiteral("1300"); },
            Timeout);
        QCOMPARE(bracken.text(QStringLiteral("txtOL(0)")), QStringLiteral("1300"));

        // Exit with the Z-sensor panel open stops its reports, once.
        QVERIFY(bracken.trigger(QStringLiteral("mnuT_Z")));
        QCOMPARE(standIn.calls(QStringLiteral("sem_ReqZsensorAD")).size(), 1);
        const std::optional<qint64> z = standIn.get(QStringLiteral("Zsensor"));
        QVERIFY(z);
        (void)QTest::qWaitFor(
            [&] { return bracken.text(QStringLiteral("lblZ")) == QString::number(*z); }, Timeout);
        QCOMPARE(bracken.text(QStringLiteral("lblZ")), QString::number(*z));
        QVERIFY(bracken.trigger(QStringLiteral("mnuF_Exit")));
        QVERIFY(bracken.process().waitForFinished(Timeout));
        QCOMPARE(bracken.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(bracken.process().exitCode(), 0);
        QCOMPARE(standIn.calls(QStringLiteral("sem_StopZsensorAD")).size(), 1);
        (void)QTest::qWaitFor([&] { return standIn.clientCount() == 0; }, Timeout);
        QCOMPARE(standIn.clientCount(), 0);
    }
};

QTEST_GUILESS_MAIN(Bracken32ProcessTest)
#include "test_bracken32_process.moc"
