// The UI driver inside a sample program, through the client: what each
// command reads or does on each kind of control, the answers for missing or
// unfit controls, a socket only its user can reach, and modal windows
// answered with their default buttons.
#include "tests/support/ui_driver_client.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <memory>
#include <unistd.h>

using halvorn::test::UiDriverClient;

class TestUiDriver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void socketIsTheUsersOnly();
    void worksTheWindow();
    void confirmsModalWindows();
    void clientGoneDuringModalWindow_data();
    void clientGoneDuringModalWindow();

private:
    std::unique_ptr<UiDriverClient> sample_;
};

namespace {

const QString Sample = QStringLiteral("ui_driver_sample");

} // namespace

void TestUiDriver::initTestCase() {
    sample_ = std::make_unique<UiDriverClient>(Sample);
    QVERIFY2(sample_->start(), qPrintable(sample_->errorString()));
}

void TestUiDriver::answers_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    const auto row = [](const char* line, const char* answer) {
        QTest::newRow(line) << QString::fromUtf8(line) << QString::fromUtf8(answer);
    };
    row("text txtBox", "ok first");
    row("text cmbList", "ok b");
    row("text cmdGo", "ok Go");
    row("text mnuCheck", "ok Check");
    row("text fraBox", "ok Frame");
    row("text lblLines", "ok back\\\\slash\\nand line");
    row("value hsbBar", "ok 7");
    row("checked mnuCheck", "ok 1");
    row("checked optA", "ok 1");
    row("checked optB", "ok 0");
    row("enabled cmdGo", "ok 1");
    row("enabled cmdOff", "ok 0");
    row("enabled mnuCheck", "ok 1");
    row("visible frmSample", "ok 1");
    row("visible lblHidden", "ok 0");
    row("text noSuchControl", "none");
    row("trigger noSuchControl", "none");
    row("value txtBox", "error not readable");
    row("enter lblEcho x", "error not a box");
    row("trigger lblEcho", "error not clickable");
    row("close mnuCheck", "error not a window");
    row("press txtBox", "error unknown command");
}

void TestUiDriver::answers() {
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QCOMPARE(sample_->command(line), answer);
}

void TestUiDriver::socketIsTheUsersOnly() {
    const QFileInfo socket(sample_->socketName());
    QVERIFY(socket.exists());
    QCOMPARE(socket.ownerId(), uint(getuid()));
    QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                     QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
}

void TestUiDriver::worksTheWindow() {
    UiDriverClient sample(Sample);
    QVERIFY2(sample.start(), qPrintable(sample.errorString()));

    // Readings come back as they are in the window.
    QCOMPARE(sample.text(QStringLiteral("lblLines")), QStringLiteral("back\\slash\nand line"));
    QCOMPARE(sample.value(QStringLiteral("hsbBar")), 7);
    QCOMPARE(sample.isVisible(QStringLiteral("lblHidden")), false);
    QTest::ignoreMessage(QtWarningMsg, R"(UI driver: "text noSuchControl" answered "none")");
    QCOMPARE(sample.text(QStringLiteral("noSuchControl")), std::nullopt);
    QTest::ignoreMessage(QtWarningMsg,
                         R"(UI driver: "value txtBox" answered "error not readable")");
    QCOMPARE(sample.value(QStringLiteral("txtBox")), std::nullopt);

    // A typed text keeps its blanks and is entered.
    QVERIFY(sample.enter(QStringLiteral("txtBox"), QStringLiteral(" two  words ")));
    QCOMPARE(sample.text(QStringLiteral("lblEcho")), QStringLiteral(" two  words "));

    QVERIFY(sample.trigger(QStringLiteral("cmdGo")));
    QVERIFY(sample.trigger(QStringLiteral("cmdGo")));
    QCOMPARE(sample.text(QStringLiteral("lblCount")), QStringLiteral("2"));
    QVERIFY(sample.trigger(QStringLiteral("mnuCheck")));
    QCOMPARE(sample.isChecked(QStringLiteral("mnuCheck")), false);

    // Closing the only window ends the program.
    QVERIFY(sample.close(QStringLiteral("frmSample")));
    QVERIFY(sample.process().waitForFinished(UiDriverClient::Timeout));
    QCOMPARE(sample.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sample.process().exitCode(), 0);
}

void TestUiDriver::confirmsModalWindows() {
    UiDriverClient sample(Sample);
    QVERIFY2(sample.start(), qPrintable(sample.errorString()));
    QVERIFY(sample.confirmModalWindows());
    // A command that opens a modal window answers once it is answered.
    QVERIFY(sample.trigger(QStringLiteral("cmdAsk")));
    QCOMPARE(sample.text(QStringLiteral("lblAnswer")), QStringLiteral("No"));
    QVERIFY(sample.trigger(QStringLiteral("cmdDialog")));
    QCOMPARE(sample.text(QStringLiteral("lblAnswer")), QStringLiteral("OK"));
    // Every later window too, not only the first.
    QVERIFY(sample.trigger(QStringLiteral("cmdAsk")));
    QCOMPARE(sample.text(QStringLiteral("lblAnswer")), QStringLiteral("No"));
    QVERIFY(sample.close(QStringLiteral("frmSample")));
    QVERIFY(sample.process().waitForFinished(UiDriverClient::Timeout));
}

// A client that goes while its command waits on a modal window: once the
// window is answered, the command's answer goes nowhere and the program keeps
// serving the next client.
void TestUiDriver::clientGoneDuringModalWindow_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("waiting"); // lblAnswer while the window is open
    QTest::addColumn<QString>("answer");  // lblAnswer once it is answered
    QTest::newRow("message box") << "cmdAsk"
                                 << "Asking"
                                 << "No";
    QTest::newRow("file dialog") << "cmdOpen"
                                 << "Opening"
                                 << "Opened";
}

void TestUiDriver::clientGoneDuringModalWindow() {
    QFETCH(QString, button);
    QFETCH(QString, waiting);
    QFETCH(QString, answer);
    const QString label = QStringLiteral("lblAnswer");
    UiDriverClient sample(Sample);
    QVERIFY2(sample.start(), qPrintable(sample.errorString()));
    {
        QLocalSocket gone;
        gone.connectToServer(sample.socketName());
        QVERIFY(gone.waitForConnected(UiDriverClient::Timeout));
        gone.write("trigger " + button.toUtf8() + '\n');
        QVERIFY(gone.waitForBytesWritten(UiDriverClient::Timeout));
        QVERIFY(QTest::qWaitFor([&] { return sample.text(label) == waiting; },
                                UiDriverClient::Timeout));
        gone.disconnectFromServer();
    }
    // Two round trips: the driver has seen the client go, inside the modal
    // window's event loop.
    QCOMPARE(sample.text(label), waiting);
    QCOMPARE(sample.text(label), waiting);
    QVERIFY(sample.confirmModalWindows());
    (void)QTest::qWaitFor(
        [&] {
            return sample.process().state() == QProcess::NotRunning || sample.text(label) == answer;
        },
        UiDriverClient::Timeout);
    QCOMPARE(sample.process().state(), QProcess::Running);
    QCOMPARE(sample.text(label), answer);
    QVERIFY(sample.trigger(QStringLiteral("cmdGo")));
    QCOMPARE(sample.text(QStringLiteral("lblCount")), QStringLiteral("1"));
    QVERIFY(sample.close(QStringLiteral("frmSample")));
    QVERIFY(sample.process().waitForFinished(UiDriverClient::Timeout));
    QCOMPARE(sample.process().exitStatus(), QProcess::NormalExit);
}

QTEST_GUILESS_MAIN(TestUiDriver)
#include "test_ui_driver.moc"
