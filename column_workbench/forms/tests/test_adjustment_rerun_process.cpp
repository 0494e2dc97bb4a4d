// The Z sensor and video A/D windows in the real programs against the
// stand-in manager: a program started after an earlier run, in the same
// manager session, runs the adjustment again. Nothing moves, and the result
// line still shows the values the instrument settled on, not the window's
// start values.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

class TestAdjustmentRerunProcess : public QObject {
    Q_OBJECT
private slots:
    void secondRunWritesTheSettledValues_data();
    void secondRunWritesTheSettledValues();
};

void TestAdjustmentRerunProcess::secondRunWritesTheSettledValues_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("open"); // the workbench's button, or none
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("line");
    const QString ad = QStringLiteral("AD=127  Gain=128  Offset=128  OK");
    const QString z48 = QStringLiteral("Z Sen=48  Gain=153  Offset=128  OK");
    QTest::newRow("nettle32") << "nettle32"
                              << ""
                              << "AD_FORM"
                              << "Command1" << ad;
    QTest::newRow("betony32") << "betony32"
                              << ""
                              << "Z_FORM"
                              << "Command2" << z48;
    QTest::newRow("wrenfold1 A/D") << "wrenfold1"
                                   << "cmdAutoAD"
                                   << "MAIN_FORM"
                                   << "Command1" << ad;
    QTest::newRow("wrenfold1 Z") << "wrenfold1"
                                 << "cmdZ"
                                 << "MAIN_FORM"
                                 << "Command2" << z48;
}

void TestAdjustmentRerunProcess::secondRunWritesTheSettledValues() {
    QFETCH(QString, program);
    QFETCH(QString, open);
    QFETCH(QString, main);
    QFETCH(QString, start);
    QFETCH(QString, line);
    constexpr int Timeout = UiDriverClient::Timeout;
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort;
    StandIn standIn(options);
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    // The program's first result line, from its start to its end.
    const auto run = [&]() -> std::optional<QString> {
        UiDriverClient client(program);
        if (!client.start() || (!open.isEmpty() && !client.trigger(open)) ||
            !standIn.waitForClients(1, Timeout) || !client.trigger(start))
            return std::nullopt;
        const auto lines = [&] { return client.count(QStringLiteral("List1")); };
        if (!QTest::qWaitFor([&] { return lines() == 1; }, Timeout))
            return std::nullopt;
        const auto first = client.line(QStringLiteral("List1"), 0);
        if (!client.close(main) || !client.process().waitForFinished(Timeout) ||
            !QTest::qWaitFor([&] { return standIn.clientCount() == 0; }, Timeout))
            return std::nullopt;
        return first;
    };
    QCOMPARE(run(), std::optional<QString>(line));
    QCOMPARE(run(), std::optional<QString>(line));
}

QTEST_GUILESS_MAIN(TestAdjustmentRerunProcess)
#include "test_adjustment_rerun_process.moc"
