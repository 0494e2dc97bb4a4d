// The real larkspur4_32 program against the stand-in manager: start, a
// status event reaching the window, all eleven steps walked with NEXT, a value
// stored into adjust.ini, the data window opened, close.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/ui_driver_client.h"

#include <QProcess>
#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestLarkspur4Process : public QObject {
    Q_OBJECT

    halvorn::test::ScratchWindowsDir windir_;

private slots:
    void walksTheStepsAgainstStandIn();
};

void TestLarkspur4Process::walksTheStepsAgainstStandIn() {
    QVERIFY(windir_.reset());
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort; // the program's fixed status port
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient program(QStringLiteral("larkspur4_32"));
    QVERIFY2(program.start(), qPrintable(program.errorString()));
    const auto mode = [&] { return standIn.get(QStringLiteral("LarkspurAdjMode")); };
    (void)QTest::qWaitFor([&] { return mode() == std::optional<qint64>(10); }, Timeout);
    QCOMPARE(mode(), std::optional<qint64>(10));
    QCOMPARE(standIn.get(QStringLiteral("LarkspurAdj")), std::optional<qint64>(1));
    QVERIFY(standIn.waitForClients(1, Timeout));

    // Photo2 at 1000 is step 1's setting: the events open its controls.
    QVERIFY(standIn.set(QStringLiteral("ScanSpeedEx"), 4));
    QVERIFY(standIn.set(QStringLiteral("Mag"), 1000));
    (void)QTest::qWaitFor([&] { return program.isEnabled("CmdStore(0)") == true; }, Timeout);
    QCOMPARE(program.isEnabled("CmdStore(0)"), std::optional<bool>(true));
    QCOMPARE(program.text("CmbMag"), std::optional<QString>(" 1000"));

    // A value typed into step 1 reaches the instrument; STORE keeps it in adjust.ini.
    QVERIFY(program.enter("Step1_hoff", "77"));
    QVERIFY(program.trigger("CmdStore(0)"));
    (void)QTest::qWaitFor([&] { return windir_.read("adjust.ini").contains("HOROFFSET10=77"); },
                          Timeout);
    QVERIFY(windir_.read("adjust.ini").contains("HOROFFSET10=77"));

    // NEXT through steps 2 to 10; SRT opens step 11.
    for (qint64 step = 2; step <= 10; ++step) {
        QVERIFY(program.trigger("CmdNext"));
        (void)QTest::qWaitFor([&] { return mode() == std::optional<qint64>(step + 9); }, Timeout);
        QCOMPARE(mode(), std::optional<qint64>(step + 9));
    }
    QCOMPARE(program.isEnabled("CmdNext"), std::optional<bool>(false));
    QVERIFY(program.trigger("ChkSrt"));
    QCOMPARE(program.isEnabled("CmdNext"), std::optional<bool>(true));
    QVERIFY(program.trigger("CmdNext"));
    (void)QTest::qWaitFor([&] { return mode() == std::optional<qint64>(20); }, Timeout);
    QCOMPARE(mode(), std::optional<qint64>(20));
    QCOMPARE(standIn.get(QStringLiteral("MagRange")), std::optional<qint64>(0));

    // The data window shows the file.
    QVERIFY(program.trigger("DATA"));
    (void)QTest::qWaitFor([&] { return program.isVisible("Form1") == true; }, Timeout);
    QCOMPARE(program.isVisible("Form1"), std::optional<bool>(true));

    QVERIFY(program.close(QStringLiteral("Form2")));
    QVERIFY(program.process().waitForFinished(Timeout));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QCOMPARE(standIn.get(QStringLiteral("LarkspurAdj")), std::optional<qint64>(0));
}

QTEST_GUILESS_MAIN(TestLarkspur4Process)
#include "test_larkspur4_process.moc"
