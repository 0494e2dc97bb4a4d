// The real sorrel32 program against the stand-in manager: Start runs the
// instrument's simulated valve adjustment, whose pressures, step ends and a
// failed step are logged line by line while the mode text shows it running; at its end the
// vacuum mode is set (HV checked), the buttons come back, the valve table is
// in adjust.ini for the data window, and the window closes cleanly.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "platform/profile.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;
const QString Stopped = QStringLiteral("停止");
const QString Adjusting = QStringLiteral("調整中");

// The stand-in's steps: 10 to 130 Pa by 5, 140 to 270 Pa by 10, each ended
// in the same tick as it began; the step at `failed` Pa ends in a failure.
QString expectedLog(int failed) {
    QString log;
    const auto step = [&](int pa) {
        log += QStringLiteral(" %1 Pa ").arg(pa) +
               (pa == failed ? QStringLiteral(" NG ") : QString()) + QStringLiteral("00:00:00\n");
    };
    for (int pa = 10; pa <= 130; pa += 5)
        step(pa);
    for (int pa = 140; pa <= 270; pa += 10)
        step(pa);
    return log;
}

} // namespace

class TestSorrel32Process : public QObject {
    Q_OBJECT
private slots:
    void logsAWholeAdjustment();
};

void TestSorrel32Process::logsAWholeAdjustment() {
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort; // the program's fixed status port
    options.runMs = 3900;                            // 100 ms a step: the run can be seen
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient sorrel(QStringLiteral("sorrel32"));
    QVERIFY2(sorrel.start(), qPrintable(sorrel.errorString()));
    QVERIFY(standIn.waitForClients(1, Timeout));
    QCOMPARE(sorrel.text(QStringLiteral("txtAdjMode")), std::optional<QString>(Stopped));
    QCOMPARE(sorrel.isEnabled(QStringLiteral("cmdStop")), std::optional<bool>(false));

    QVERIFY(standIn.set(QStringLiteral("LvAdjNgStep"), 3)); // 20 Pa
    QVERIFY(sorrel.trigger(QStringLiteral("cmdStart")));
    QCOMPARE(standIn.get(QStringLiteral("ValveMonMode")), std::optional<qint64>(1));
    (void)QTest::qWaitFor([&] { return sorrel.text(QStringLiteral("txtAdjMode")) == Adjusting; },
                          Timeout);
    QCOMPARE(sorrel.text(QStringLiteral("txtAdjMode")), std::optional<QString>(Adjusting));
    QCOMPARE(sorrel.isEnabled(QStringLiteral("cmdStart")), std::optional<bool>(false));

    (void)QTest::qWaitFor([&] { return sorrel.text(QStringLiteral("txtAdjMode")) == Stopped; },
                          Timeout);
    QCOMPARE(sorrel.text(QStringLiteral("txtAdjMode")), std::optional<QString>(Stopped));
    QCOMPARE(sorrel.text(QStringLiteral("txtStatus")), std::optional<QString>(expectedLog(20)));
    QCOMPARE(sorrel.isEnabled(QStringLiteral("cmdStart")), std::optional<bool>(true));
    QCOMPARE(sorrel.isEnabled(QStringLiteral("cmdTable")), std::optional<bool>(true));
    (void)QTest::qWaitFor(
        [&] { return !standIn.calls(QStringLiteral("sem_SetVacuumMode")).isEmpty(); }, Timeout);
    const auto vacuum = standIn.calls(QStringLiteral("sem_SetVacuumMode"));
    QCOMPARE(vacuum.size(), 1);
    QCOMPARE(vacuum[0].args, QList<double>{0});

    // The instrument side filled the valve table.
    const halvorn::platform::Profile profile;
    QCOMPARE(profile.readString("adjust.ini", "LV", "100Pa_Data", "none"), QStringLiteral("803"));
    QVERIFY(sorrel.trigger(QStringLiteral("Data")));
    (void)QTest::qWaitFor([&] { return sorrel.isVisible(QStringLiteral("Grid1(0)")) == true; },
                          Timeout);
    QCOMPARE(sorrel.isVisible(QStringLiteral("Grid1(0)")), std::optional<bool>(true));

    QVERIFY(sorrel.trigger(QStringLiteral("cmdTable")));
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetLvAdjTable")).size(), 1);

    QVERIFY(sorrel.close(QStringLiteral("frmLvAdj")));
    QVERIFY(sorrel.process().waitForFinished(Timeout));
    QCOMPARE(sorrel.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sorrel.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSorrel32Process)
#include "test_sorrel32_process.moc"
