// The real comfrey32 program against the stand-in manager: its start enters
// the SRT adjustment mode at rotation 0, a rotation choice reaches the
// instrument, Cancel restores the stored corrections, and closing leaves the
// mode.
#include "instrument/standin.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestComfrey32Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestComfrey32Process::runsAgainstStandIn() {
    StandIn standIn;
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient comfrey(QStringLiteral("comfrey32"));
    QVERIFY2(comfrey.start(), qPrintable(comfrey.errorString()));
    QCOMPARE(standIn.get(QStringLiteral("SrtAdj")), std::optional<qint64>(1));
    QCOMPARE(comfrey.isChecked(QStringLiteral("optDeg(0)")), std::optional<bool>(true));
    // "0" proves that the read came back, since the label is empty until then.
    QCOMPARE(comfrey.text(QStringLiteral("lblHor")), std::optional<QString>("0"));

    QVERIFY(comfrey.trigger(QStringLiteral("optDeg(3)")));
    QCOMPARE(standIn.get(QStringLiteral("SrtAdjMode")), std::optional<qint64>(3));

    QVERIFY(comfrey.trigger(QStringLiteral("cmdCancel")));
    QCOMPARE(standIn.calls(QStringLiteral("sem_CancelSrtAdjData")).size(), 1);
    QCOMPARE(comfrey.text(QStringLiteral("lblVert")), std::optional<QString>("0"));

    // Empties the record, so that the Preset count at the end covers the closing alone.
    QVERIFY(standIn.clearCalls());
    QVERIFY(comfrey.close(QStringLiteral("frmAdjSrt")));
    QVERIFY(comfrey.process().waitForFinished(Timeout));
    QCOMPARE(comfrey.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(comfrey.process().exitCode(), 0);
    QCOMPARE(standIn.get(QStringLiteral("SrtAdj")), std::optional<qint64>(0));
    QCOMPARE(standIn.calls(QStringLiteral("sem_PresetSrtAdjData")).size(), 0);
}

// No GUI application is needed here, as the window lives in the comfrey32 process.
QTEST_GUILESS_MAIN(TestComfrey32Process)
#include "test_comfrey32_process.moc"
