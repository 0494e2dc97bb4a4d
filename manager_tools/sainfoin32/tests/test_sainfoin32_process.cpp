// The real sainfoin32 program against the stand-in manager: each command
// length reaches the instrument's RS-485 link with the words typed, hidden
// boxes included once shown again, and the window closes cleanly.
#include "instrument/standin.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestSainfoin32Process : public QObject {
    Q_OBJECT
private slots:
    void sendsEachLength();
};

// Types all eight bytes once, while Option3 shows every box, then executes each length in turn
// without retyping. The later calls are right only if hiding a box keeps its value.
void TestSainfoin32Process::sendsEachLength() {
    StandIn standIn;
    QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));

    UiDriverClient tool(QStringLiteral("sainfoin32"));
    QVERIFY2(tool.start(), qPrintable(tool.errorString()));
    // Text3 is hidden because the program starts with the 2-byte length.
    QCOMPARE(tool.isVisible(QStringLiteral("Text3")), std::optional<bool>(false));

    QVERIFY(tool.trigger(QStringLiteral("Option3")));
    const QStringList bytes{"12", "34", "FF", "FF", "80", "00", "7F", "FF"};
    for (int i = 0; i < bytes.size(); ++i)
        QVERIFY(tool.enter(QStringLiteral("Text%1").arg(i + 1), bytes[i]));

    QVERIFY(tool.trigger(QStringLiteral("Option1")));
    QVERIFY(tool.trigger(QStringLiteral("Command1")));
    QVERIFY(tool.trigger(QStringLiteral("Option2")));
    QVERIFY(tool.trigger(QStringLiteral("Command1")));
    QVERIFY(tool.trigger(QStringLiteral("Option3")));
    QVERIFY(tool.trigger(QStringLiteral("Command1")));

    // Calls are looked up by function name, and each must be there once: a command sent twice, or
    // through the function of another length, fails.
    const auto ints = standIn.calls(QStringLiteral("RS485Int"));
    QCOMPARE(ints.size(), 1);
    QCOMPARE(ints[0].args, QList<double>{4660});
    const auto longs = standIn.calls(QStringLiteral("RS485Long"));
    QCOMPARE(longs.size(), 1);
    QCOMPARE(longs[0].args, (QList<double>{4660, -1}));
    const auto dlongs = standIn.calls(QStringLiteral("RS485Dlong"));
    QCOMPARE(dlongs.size(), 1);
    // The arguments are the signed words of the four pairs; 80 00, for example, arrives as -32768.
    QCOMPARE(dlongs[0].args, (QList<double>{4660, -1, -32768, 32767}));
    QCOMPARE(dlongs[0].result, 1.0);

    QVERIFY(tool.close(QStringLiteral("Form1")));
    // Closing its window must end the program by itself within Timeout, with exit code 0.
    QVERIFY(tool.process().waitForFinished(Timeout));
    QCOMPARE(tool.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.process().exitCode(), 0);
}

// No GUI application is needed here, as the window belongs to the separate sainfoin32 process.
QTEST_GUILESS_MAIN(TestSainfoin32Process)
#include "test_sainfoin32_process.moc"
