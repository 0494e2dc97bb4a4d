// The real wrenfold1 program against the stand-in manager: the model name of
// a type 5 instrument, the Z sensor window opened from its button with its
// events on its own connection, the A/D window opened after the Z window's
// close procedure, and closing the workbench ending the program after the
// open window's close procedure.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

class TestWrenfold1Process : public QObject {
    Q_OBJECT
private slots:
    void runsAgainstStandIn();
};

void TestWrenfold1Process::runsAgainstStandIn() {
    constexpr int Timeout = UiDriverClient::Timeout;
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    options.semType = 5;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient wrenfold(QStringLiteral("wrenfold1"));
    QVERIFY2(wrenfold.start(), qPrintable(wrenfold.errorString()));
    QCOMPARE(wrenfold.text(QStringLiteral("txtSemType")), std::optional<QString>("KLV-Birch/LV"));
    // No window of the workbench yet, and no status connection.
    QCOMPARE(wrenfold.text(QStringLiteral("Z_FORM")), std::nullopt);

    QVERIFY(wrenfold.trigger(QStringLiteral("cmdZ")));
    QCOMPARE(wrenfold.isVisible(QStringLiteral("Z_FORM")), std::optional<bool>(true));
    QCOMPARE(standIn.calls(QStringLiteral("sem_ReqZsensorAD")).size(), 1);
    QVERIFY(standIn.waitForClients(1, Timeout));
    QVERIFY(standIn.set(QStringLiteral("ZsensorOffset"), 140));
    (void)QTest::qWaitFor(
        [&] { return wrenfold.text(QStringLiteral("Text5")) == QStringLiteral("140"); }, Timeout);
    QCOMPARE(wrenfold.text(QStringLiteral("Text5")), std::optional<QString>("140"));

    QVERIFY(standIn.clearCalls());
    QVERIFY(wrenfold.trigger(QStringLiteral("cmdAutoAD")));
    QCOMPARE(wrenfold.isVisible(QStringLiteral("AD_FORM")), std::optional<bool>(true));
    QStringList functions;
    for (const auto& call : standIn.calls())
        functions << call.function;
    QVERIFY2(functions.indexOf("sem_StopZsensorAD") == 0, qPrintable(functions.join(' ')));
    QVERIFY(functions.contains("sem_ReqVideoAD"));

    QVERIFY(standIn.clearCalls());
    QVERIFY(wrenfold.close(QStringLiteral("MAIN_FORM")));
    QVERIFY(wrenfold.process().waitForFinished(Timeout));
    QCOMPARE(wrenfold.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(wrenfold.process().exitCode(), 0);
    QCOMPARE(standIn.calls(QStringLiteral("sem_StopVideoAD")).size(), 1);
}

QTEST_GUILESS_MAIN(TestWrenfold1Process)
#include "test_wrenfold1_process.moc"
