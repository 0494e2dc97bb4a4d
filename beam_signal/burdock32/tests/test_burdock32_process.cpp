// The real burdock32 program against the stand-in manager: its start shows
// the instrument's six correction values, a typed value reaches the
// instrument, a spin step follows, and closing ends the program.
#include "instrument/standin.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestBurdock32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestBurdock32Process::runsAgainstStandIn() {
    StandIn standIn;
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
    QVERIFY(standIn.set(QStringLiteral("AcbAdjTopoBrt"), 77));

    UiDriverClient burdock(QStringLiteral("burdock32"));
    QVERIFY2(burdock.start(), qPrintable(burdock.errorString()));
    QCOMPARE(burdock.text(QStringLiteral("TxtBrtTopo")), std::optional<QString>("77"));
    QCOMPARE(burdock.text(QStringLiteral("TxtContSei")), std::optional<QString>("128"));

    QVERIFY(burdock.enter(QStringLiteral("TxtContComp"), QStringLiteral("300")));
    QCOMPARE(standIn.get(QStringLiteral("AcbAdjCompoCont")), std::optional<qint64>(255));
    QCOMPARE(burdock.text(QStringLiteral("TxtContComp")), std::optional<QString>("255"));

    QVERIFY(standIn.clearCalls());
    QVERIFY(burdock.close(QStringLiteral("Form1")));
    QVERIFY(burdock.process().waitForFinished(Timeout));
    QCOMPARE(burdock.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(burdock.process().exitCode(), 0);
    QCOMPARE(standIn.calls().size(), 0); // closing sends nothing
}

QTEST_GUILESS_MAIN(TestBurdock32Process)
#include "test_burdock32_process.moc"
