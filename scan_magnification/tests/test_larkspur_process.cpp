// The real larkspur program against the stand-in manager: start, an entry
// reaching the instrument, status events reaching the window, close, and a
// second start while one runs.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QProcess>
#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

std::optional<qint64> adjustmentMode(StandIn& standIn) {
    return standIn.get(QStringLiteral("LarkspurAdj"));
}

} // namespace

class TestLarkspurProcess : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestLarkspurProcess::runsAgainstStandIn() {
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort; // the program's fixed status port
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient larkspur(QStringLiteral("larkspur"));
    QVERIFY2(larkspur.start(), qPrintable(larkspur.errorString()));

    // The start enters the adjustment mode, connects to the status service
    // and selects Mode1.
    (void)QTest::qWaitFor([&] { return adjustmentMode(standIn) == std::optional<qint64>(1); },
                          Timeout);
    QCOMPARE(adjustmentMode(standIn), std::optional<qint64>(1));
    QVERIFY(standIn.waitForClients(1, Timeout));
    (void)QTest::qWaitFor([&] { return larkspur.isChecked(QStringLiteral("Optmode1")) == true; },
                          Timeout);
    QCOMPARE(larkspur.isChecked(QStringLiteral("Optmode1")), true);

    // The scan speed reported by the instrument reaches the window, which
    // enables the Mode1 panels at Photo2 within the x10 range.
    QVERIFY(standIn.set(QStringLiteral("Mag"), 1000));
    QVERIFY(standIn.set(QStringLiteral("ScanSpeedEx"), 4));
    (void)QTest::qWaitFor([&] { return larkspur.isEnabled(QStringLiteral("FraMagAdj")) == true; },
                          Timeout);
    QCOMPARE(larkspur.isEnabled(QStringLiteral("FraMagAdj")), true);
    QCOMPARE(larkspur.text(QStringLiteral("CmbMag")), QStringLiteral(" 1000"));

    // An entry changes the instrument's value; the program reads it back.
    QVERIFY(standIn.clearCalls());
    QVERIFY(larkspur.enter(QStringLiteral("TxtMagHORgain"), QStringLiteral("200")));
    const auto sets = standIn.calls(QStringLiteral("sem_SetMagHorGainAbs"));
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.first().args, QList<double>{200});
    QCOMPARE(sets.first().result, 1.0);
    const auto reads = standIn.calls(QStringLiteral("sem_GetMagHorGain"));
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.first().args, QList<double>{1});
    QCOMPARE(reads.first().result, 200.0);

    // A magnification event reaches the window.
    QVERIFY(standIn.set(QStringLiteral("Mag"), 5000));
    (void)QTest::qWaitFor(
        [&] { return larkspur.text(QStringLiteral("CmbMag")) == QStringLiteral(" 5000"); },
        Timeout);
    QCOMPARE(larkspur.text(QStringLiteral("CmbMag")), QStringLiteral(" 5000"));
    QCOMPARE(larkspur.isEnabled(QStringLiteral("FraMagAdj")), false);

    // A second start ends at once, without touching the instrument.
    QVERIFY(standIn.clearCalls());
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(UiDriverClient::programPath(QStringLiteral("larkspur")), {});
    QVERIFY(second.waitForFinished(Timeout));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(standIn.calls().size(), 0);
    QCOMPARE(adjustmentMode(standIn), std::optional<qint64>(1));

    // Closing the window leaves the adjustment mode and ends the program.
    QVERIFY(larkspur.close(QStringLiteral("Form2")));
    QVERIFY(larkspur.process().waitForFinished(Timeout));
    QCOMPARE(larkspur.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(larkspur.process().exitCode(), 0);
    QCOMPARE(adjustmentMode(standIn), std::optional<qint64>(0));
    QCOMPARE(standIn.calls(QStringLiteral("sem_SetLarkspurAdj")).size(), 1);
}

QTEST_GUILESS_MAIN(TestLarkspurProcess)
#include "test_larkspur_process.moc"
