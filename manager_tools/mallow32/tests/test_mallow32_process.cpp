// The real mallow32 program against the stand-in manager: START asks the
// manager window for the calibration, its two prompts and the result (the
// widths it wrote to adjust.ini) come back as window messages, and a second
// calibration runs the same way before the window closes.
#include "instrument/standin.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestMallow32Process : public QObject {
    Q_OBJECT
private slots:
    void calibratesWithTheManager();
};

void TestMallow32Process::calibratesWithTheManager() {
    StandIn::Options options;
    options.runMs = 600; // long enough a prompt to see it
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient mallow(QStringLiteral("mallow32"));
    QVERIFY2(mallow.start(), qPrintable(mallow.errorString()));
    QCOMPARE(mallow.text(QStringLiteral("Text3")), std::optional<QString>(QString()));

    const QString complete = QStringLiteral("Complete\nX = 0.0215 mm\nY = 0.0185 mm\n");
    for (int round = 0; round < 2; ++round) {
        QVERIFY(mallow.trigger(QStringLiteral("Command6")));
        QCOMPARE(mallow.isEnabled(QStringLiteral("Command6")), std::optional<bool>(false));
        // The text of an earlier round stays until the first prompt: wait for START.
        (void)QTest::qWaitFor([&] { return mallow.isEnabled(QStringLiteral("Command6")) == true; },
                              Timeout);
        QCOMPARE(mallow.text(QStringLiteral("Text3")), std::optional<QString>(complete));
        QCOMPARE(mallow.isEnabled(QStringLiteral("Command6")), std::optional<bool>(true));
    }

    QVERIFY(mallow.close(QStringLiteral("Form1")));
    QVERIFY(mallow.process().waitForFinished(Timeout));
    QCOMPARE(mallow.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(mallow.process().exitCode(), 0);
    QVERIFY(standIn.isRunning());
}

QTEST_GUILESS_MAIN(TestMallow32Process)
#include "test_mallow32_process.moc"
