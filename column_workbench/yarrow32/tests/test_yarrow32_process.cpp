// The real yarrow32 program against the stand-in manager: a typed bias
// coarse reaches the instrument and its event the window; All runs the whole
// sequence on the simulated gun, one automatic gun bias per voltage, each
// finish a stored result line, and the voltage goes back to 30 kV; closing the
// window ends the program.
#include "column_workbench/yarrow32/bias_form.h"
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::column_workbench::BIAS_FORM;
using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

class TestYarrow32Process : public QObject {
    Q_OBJECT
private slots:
    void runsTheWholeSequence();
};

void TestYarrow32Process::runsTheWholeSequence() {
    constexpr int Timeout = UiDriverClient::Timeout;
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    // Short runs: the window's one-second tick sets the pace.
    options.runMs = 200;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient yarrow(QStringLiteral("yarrow32"));
    QVERIFY2(yarrow.start(), qPrintable(yarrow.errorString()));
    QCOMPARE(yarrow.isVisible(QStringLiteral("BIAS_FORM")), std::optional<bool>(true));
    QCOMPARE(yarrow.text(QStringLiteral("Text1")), std::optional<QString>("30kV"));
    QVERIFY(standIn.waitForClients(1, Timeout));

    QVERIFY(yarrow.enter(QStringLiteral("Text18"), QStringLiteral("100")));
    QVERIFY(yarrow.trigger(QStringLiteral("Command16")));
    QCOMPARE(standIn.get(QStringLiteral("GunBiasCrs")), std::optional<qint64>(100));
    (void)QTest::qWaitFor([&] { return yarrow.text(QStringLiteral("Text3")) == "100"; }, Timeout);
    QCOMPARE(yarrow.text(QStringLiteral("Text3")), std::optional<QString>("100"));

    QVERIFY(standIn.clearCalls());
    QVERIFY(yarrow.trigger(QStringLiteral("Command1")));
    const auto lines = [&] { return yarrow.count(QStringLiteral("List1")); };
    (void)QTest::qWaitFor([&] { return lines() == BIAS_FORM::Rows; }, 3 * Timeout);
    QCOMPARE(lines(), std::optional<int>(BIAS_FORM::Rows));
    // The sequence then sets 30 kV once and rests.
    (void)QTest::qWaitFor(
        [&] { return standIn.calls(QStringLiteral("sem_SetAccvAbs")).size() == 1; }, Timeout);
    const auto starts = standIn.calls(QStringLiteral("sem_StartAGB"));
    QCOMPARE(starts.size(), BIAS_FORM::Rows);
    for (int row = 0; row < BIAS_FORM::Rows; ++row) {
        const auto& v = BIAS_FORM::Voltages[row];
        QCOMPARE(starts[row].args, (QList<double>{double(v.volts), QString(v.target).toDouble()}));
        QCOMPARE(starts[row].result, 1.0);
    }
    QCOMPARE(standIn.calls(QStringLiteral("sem_StoreGunBiasData")).size(), BIAS_FORM::Rows);
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetAccvAbs")).first().args, QList<double>{30000});
    QCOMPARE(standIn.get(QStringLiteral("Accv")), std::optional<qint64>(30000));
    (void)QTest::qWaitFor([&] { return yarrow.text(QStringLiteral("Text1")) == "30kV"; }, Timeout);
    QCOMPARE(yarrow.text(QStringLiteral("Text1")), std::optional<QString>("30kV"));
    // The last run aimed at 40 uA at 1 kV.
    (void)QTest::qWaitFor([&] { return yarrow.text(QStringLiteral("Text2")) == "40"; }, Timeout);
    QCOMPARE(yarrow.text(QStringLiteral("Text2")), std::optional<QString>("40"));

    QVERIFY(yarrow.close(QStringLiteral("BIAS_FORM")));
    QVERIFY(yarrow.process().waitForFinished(Timeout));
    QCOMPARE(yarrow.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(yarrow.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestYarrow32Process)
#include "test_yarrow32_process.moc"
