// harrow: the ports of the keyboard and the stage, each group enabled only
// for an installed device; both ports written after every OK.
#include "setup/harrow/port_setup.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QTest>

using namespace halvorn;
using namespace halvorn::setup;
using test::Ending;

// Emptied before each case.
const test::ScratchWindowsDir windir;

// Each data row is one full run of the port dialog: colmgr.ini is seeded, the checked buttons and
// enabled groups are compared, one button may be clicked, and the file's bytes and the message
// boxes are compared after closing. Ports are button indexes, so 0 to 3 mean COM1 to COM4.
class TestHarrow : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init() before every data row, so no row sees the colmgr.ini left by the one
    // before; if it fails, the row is not run.
    void init() { QVERIFY(windir.reset()); }
    void dialog_data();
    void dialog();
};

namespace {

// The checked port of a group, -1 for none; fails on more than one.
int checkedPort(const std::array<QRadioButton*, 4>& buttons) {
    int checked = -1;
    for (int i = 0; i < 4; ++i) {
        if (buttons[std::size_t(i)]->isChecked()) {
            // A second checked button gives -2, which no row expects, so the comparison in
            // dialog() fails instead of reporting just one of them.
            if (checked != -1)
                return -2;
            checked = i;
        }
    }
    return checked;
}

bool groupEnabled(const std::array<QRadioButton*, 4>& buttons) {
    const bool enabled = buttons[0]->isEnabled();
    for (auto* button : buttons)
        if (button->isEnabled() != enabled)
            return !enabled; // mixed: a value no row expects
    return enabled;
}

} // namespace

void TestHarrow::dialog_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("keyboardPort");
    QTest::addColumn<bool>("keyboardEnabled");
    QTest::addColumn<int>("stagePort");
    QTest::addColumn<bool>("stageEnabled");
    QTest::addColumn<QString>("choose"); // a radio button clicked, or none
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<QByteArray>("after");

    // Neither [OKB] nor [STAGE] exists here, so the defaults apply: index 1 (COM2) for the
    // keyboard and 2 (COM3) for the stage. OK appends both sections behind the untouched [Other].
    const QByteArray noDevices = "[Other]\r\nX=1\r\n";
    QTest::newRow("no sections: defaults, both groups disabled")
        << noDevices << 1 << false << 2 << false << QString() << Ending::Ok
        << QByteArray(noDevices + "[OKB]\r\nPORT=COM2\r\n[STAGE]\r\nPORT=COM3\r\n");
    QTest::newRow("a click on a disabled group changes nothing")
        << noDevices << 1 << false << 2 << false << "IDC_KEYBOARD_COM4" << Ending::Ok
        << QByteArray(noDevices + "[OKB]\r\nPORT=COM2\r\n[STAGE]\r\nPORT=COM3\r\n");

    // The port is read even when the device does not count as installed: COM1 gives index 0 in a
    // disabled group. Only [STAGE] has to be added.
    const QByteArray lowerOn = "[OKB]\r\nOKB=on\r\nPORT=COM1\r\n";
    QTest::newRow("only the exact ON counts as installed")
        << lowerOn << 0 << false << 2 << false << QString() << Ending::Ok
        << QByteArray(lowerOn + "[STAGE]\r\nPORT=COM3\r\n");

    // The existing [STAGE] has its PORT replaced in place, while the missing [OKB] is appended
    // after it, so the result depends on which sections the file already had.
    const QByteArray stage = "[STAGE]\r\nSTAGE=ON\r\nPORT=COM4\r\n";
    QTest::newRow("installed stage on COM4, COM1 chosen")
        << stage << 1 << false << 3 << true << "IDC_STAGE_COM1" << Ending::Ok
        << QByteArray("[STAGE]\r\nSTAGE=ON\r\nPORT=COM1\r\n[OKB]\r\nPORT=COM2\r\n");
    QTest::newRow("Cancel after a change writes nothing")
        << stage << 1 << false << 3 << true << "IDC_STAGE_COM1" << Ending::Cancel << stage;
    QTest::newRow("the close box after a change writes nothing")
        << stage << 1 << false << 3 << true << "IDC_STAGE_COM1" << Ending::CloseBox << stage;

    // Neither "com1" (wrong case) nor "COM5" (no such button) is accepted, so the indexes are 1
    // and 2. The comment line and the ON flags must survive the save.
    const QByteArray odd = "; ports\r\n[OKB]\r\nOKB=ON\r\nPORT=com1\r\n[STAGE]\r\nSTAGE=ON\r\n"
                           "PORT=COM5\r\n";
    QTest::newRow("other port texts read as the defaults and are replaced")
        << odd << 1 << true << 2 << true << QString() << Ending::Ok
        << QByteArray("; ports\r\n[OKB]\r\nOKB=ON\r\nPORT=COM2\r\n[STAGE]\r\nSTAGE=ON\r\n"
                      "PORT=COM3\r\n");
    QTest::newRow("installed keyboard, COM3 chosen")
        << odd << 1 << true << 2 << true << "IDC_KEYBOARD_COM3" << Ending::Ok
        << QByteArray("; ports\r\n[OKB]\r\nOKB=ON\r\nPORT=COM3\r\n[STAGE]\r\nSTAGE=ON\r\n"
                      "PORT=COM3\r\n");
}

void TestHarrow::dialog() {
    QFETCH(QByteArray, before);
    QFETCH(int, keyboardPort);
    QFETCH(bool, keyboardEnabled);
    QFETCH(int, stagePort);
    QFETCH(bool, stageEnabled);
    QFETCH(QString, choose);
    QFETCH(Ending, ending);
    QFETCH(QByteArray, after);

    QVERIFY(windir.write(QStringLiteral("colmgr.ini"), before));
    test::WindowFixture f;
    // The comparisons inside the callback prove nothing if no dialog opens, so this flag is
    // checked after the run.
    bool opened = false;
    CPortSetupApp app(f.services(),
                      f.driveDialog<SetupDialog>(
                          [&](SetupDialog& dialog) {
                              opened = true;
                              // The button arrays belong to the derived dialog. The cast is not
                              // checked at run time, so the app under test must open a
                              // CPortSetupDlg here.
                              auto& ports = static_cast<CPortSetupDlg&>(dialog);
                              // A failing QCOMPARE returns only from this lambda; the dialog is
                              // still closed by the fixture and the failure stays recorded.
                              QCOMPARE(ports.windowTitle(), QStringLiteral("COM Port Setting"));
                              QCOMPARE(checkedPort(ports.keyboardPorts), keyboardPort);
                              QCOMPARE(groupEnabled(ports.keyboardPorts), keyboardEnabled);
                              QCOMPARE(checkedPort(ports.stagePorts), stagePort);
                              QCOMPARE(groupEnabled(ports.stagePorts), stageEnabled);
                              // The click comes last, because the comparisons above describe the
                              // state as loaded from the file.
                              if (!choose.isEmpty())
                                  f.click(choose);
                          },
                          ending));

    // InitInstance() runs the whole dialog and is expected to return false for every ending, OK
    // included.
    QCOMPARE(app.InitInstance(), false);
    QVERIFY(opened);
    QCOMPARE(windir.read(QStringLiteral("colmgr.ini")), after);
    // Exactly one message is expected after OK and none after Cancel or the close box.
    const QStringList messages = ending == Ending::Ok
                                     ? QStringList{QStringLiteral("COM Port setup was completed.")}
                                     : QStringList{};
    QCOMPARE(f.boxes.texts(), messages);
}

QTEST_MAIN(TestHarrow)
#include "test_harrow.moc"
