// The objective-lens working-distance window against the fake library: its
// opening, the preset and confirm steps by Z band with their lines, the
// spin buttons, Lens Reset, the status events and the values kept across
// closing and opening again.
#include "column_workbench/forms/olwd_form.h"
#include "column_workbench/forms/tests/list_lines.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::OLWD_FORM;
using column_workbench::Receiver;

namespace {

// The state lives outside the form, which works on it by reference: tests change it after
// construction and see the form's updates in it. It must be declared before the form, since
// members are destroyed in reverse order and the form has to go first.
struct Fixture : test::WindowFixture {
    OLWD_FORM::State state;
    std::unique_ptr<OLWD_FORM> form;

    Fixture() {
        colctl.setResult("sem_GetAccv", 20000);
        colctl.setResult("sem_GetWD", 475);
        colctl.setResult("sem_GetOLCrs", 2457);
        colctl.setResult("sem_GetOLFine", 4095);
        form = std::make_unique<OLWD_FORM>(services(), Receiver::InForm, state);
        drive(*form);
    }

    // Opening asks for Z sensor reports and reads the lens; those calls are dropped here so that
    // later lists hold only a test's own.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }
};

} // namespace

// Events reach the form in two ways: semProc calls the handler at once, while sendStatus goes
// through the connection and needs a wait.
class TestOlwdForm : public QObject {
    Q_OBJECT
private slots:
    void start() {
        Fixture f;
        // Z has no getter among the opening calls, so the kept 48 must be what the box shows. The
        // kept distance of 1 is stale on purpose: the reading of 475 has to replace it, in the box
        // and in the state.
        f.state = {.z = 48, .wd = 1};
        f.form->Form_Load();
        // Reports are requested before anything is read. The distance is read twice, and the exact
        // list holds both reads.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_ReqZsensorAD()", "sem_GetAccv()", "sem_GetWD()", "sem_GetWD()",
                              "sem_GetOLCrs()", "sem_GetOLFine()"}));
        const QStringList shown{f.text("Text1"), f.text("Text2"), f.text("Text3"), f.text("Text4"),
                                f.text("Text5")};
        QCOMPARE(shown, (QStringList{"20kV", "48", "47.5", "2457", "4095"}));
        QCOMPARE(f.state.wd, 475);
        QCOMPARE(f.text("OLWD_FORM"), QStringLiteral("OL _WD "));
    }

    void preset_data() {
        QTest::addColumn<int>("z");
        QTest::addColumn<double>("result");
        QTest::addColumn<bool>("calls");
        QTest::addColumn<QString>("line");
        // The Z band for the preset includes both ends, 46 and 50; 45 and 51 are refused before
        // the instrument is called.
        QTest::newRow("46") << 46 << 1.0 << true << "Z=46     WD=47.5     SET OK";
        QTest::newRow("50") << 50 << 1.0 << true << "Z=50     WD=47.5     SET OK";
        // Success is judged by the low byte alone: 257 is 256 + 1, so its low byte is 1 and it
        // passes. A plain 2 or 0 gives the preset error.
        QTest::newRow("low byte 1") << 48 << 257.0 << true << "Z=48     WD=47.5     SET OK";
        QTest::newRow("2") << 48 << 2.0 << true << "Preset Error";
        QTest::newRow("0") << 48 << 0.0 << true << "Preset Error";
        // The -1 is only a marker that tells the test to unbind the function. The attempt is still
        // recorded as a call.
        QTest::newRow("unbound") << 48 << -1.0 << true << "Preset Error";
        QTest::newRow("45") << 45 << 1.0 << false << "Z error";
        QTest::newRow("51") << 51 << 1.0 << false << "Z error";
    }
    void preset() {
        QFETCH(int, z);
        QFETCH(double, result);
        QFETCH(bool, calls);
        QFETCH(QString, line);
        Fixture f;
        f.load();
        // Z comes to the form only as an event, so it is reported before the click.
        f.semProc(link::EV_ZSENSOR, z);
        f.colctl.setResult("sem_PresetOLWDOffset", result);
        f.colctl.setUnbound("sem_PresetOLWDOffset", result < 0);
        f.click("Command5");
        QCOMPARE(test::listLines(f), QStringList{line});
        QCOMPARE(f.colctl.callTexts(),
                 calls ? QStringList{"sem_PresetOLWDOffset()"} : QStringList{});
    }

    void confirm_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("z");
        QTest::addColumn<int>("freshWd");
        QTest::addColumn<QString>("line");
        // Command1 accepts a distance up to 220, that is 22 mm, and 221 fails. The lower side
        // passes at 180, with Z at 18.
        QTest::newRow("Z20 at 220") << "Command1" << 20 << 220 << "Z=20     WD=20     OK";
        QTest::newRow("Z20 at 221") << "Command1" << 20 << 221 << "Z=20     WD=20     NG";
        QTest::newRow("Z20 at 180") << "Command1" << 18 << 180 << "Z=18     WD=20     OK";
        QTest::newRow("Z20, Z 23") << "Command1" << 23 << 200 << "Z error";
        // Command2 has a lower band: Z 6 and 10 are accepted, while 5 and 22 are refused whatever
        // the distance is. A distance of 60 passes and 101 fails.
        QTest::newRow("Z8 at 60") << "Command2" << 6 << 60 << "Z=6     WD=20     OK";
        QTest::newRow("Z8 at 101") << "Command2" << 10 << 101 << "Z=10     WD=20     NG";
        QTest::newRow("Z8, Z 22") << "Command2" << 22 << 80 << "Z error";
        QTest::newRow("Z8, Z 5") << "Command2" << 5 << 80 << "Z error";
    }
    // The event leaves 20 in the window while the getter answers with the row's fresh value. With
    // 60 fresh, the line therefore says WD=20 and still ends in OK.
    void confirm() {
        QFETCH(QString, button);
        QFETCH(int, z);
        QFETCH(int, freshWd);
        QFETCH(QString, line);
        Fixture f;
        f.load();
        f.semProc(link::EV_ZSENSOR, z);
        // The line carries the window's value; the verdict reads anew.
        f.semProc(link::EV_WD, 200);
        f.colctl.setResult("sem_GetWD", freshWd);
        f.click(button);
        QCOMPARE(test::listLines(f), QStringList{line});
    }

    // No Z report since the program started: every step refuses.
    void noZReport() {
        // The state keeps its default values here. That default Z must lie outside all three
        // bands, so that even the preset makes no call.
        Fixture f;
        f.load();
        for (const char* button : {"Command5", "Command1", "Command2"})
            f.click(button);
        QCOMPARE(test::listLines(f), (QStringList{"Z error", "Z error", "Z error"}));
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    void lensControls_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("call");
        QTest::newRow("coarse up") << "updCrs" << true << "sem_SetOLCrsRel(1)";
        QTest::newRow("coarse down") << "updCrs" << false << "sem_SetOLCrsRel(-1)";
        // One click moves the fine value by 4 but the coarse value by 1.
        QTest::newRow("fine up") << "updFine" << true << "sem_SetOLFineRel(4)";
        QTest::newRow("fine down") << "updFine" << false << "sem_SetOLFineRel(-4)";
        // The direction is unused in this row, because the test picks the click by the control's
        // name.
        QTest::newRow("Lens Reset") << "Command4" << true << "sem_OLCLReset()";
    }
    void lensControls() {
        QFETCH(QString, control);
        QFETCH(bool, up);
        QFETCH(QString, call);
        Fixture f;
        f.load();
        if (control == "Command4")
            f.click(control);
        else
            up ? f.stepUp(control) : f.stepDown(control);
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.beep.count(), 0);
        // Boxes wait for the instrument's reports.
        QCOMPARE(f.text("Text4"), QStringLiteral("2457"));
        // Cuts the function name out of the expected call, so sem_SetOLCrsRel(1) gives
        // sem_SetOLCrsRel, and makes it answer 0. The form takes that as a refusal, and the second
        // try must give the only beep.
        f.colctl.setResult(call.left(call.indexOf(u'(')), 0);
        if (control == "Command4")
            f.click(control);
        else
            up ? f.stepUp(control) : f.stepDown(control);
        QCOMPARE(f.beep.count(), 1);
    }

    // Z is sent last and waited for, so the other boxes should be filled by then. Z and distance
    // must also land in the shared state, from which a window opened later takes its Z.
    void events() {
        Fixture f;
        f.load();
        f.sendStatus(link::EV_ACCV, 5000);
        f.sendStatus(link::EV_OL_COARSE, 100);
        f.sendStatus(link::EV_OL_FINE, 200);
        f.sendStatus(link::EV_WD, 475);
        f.sendStatus(link::EV_ZSENSOR, 47);
        (void)QTest::qWaitFor([&] { return f.text("Text2") == "47"; }, test::WaitTimeout);
        const QStringList shown{f.text("Text1"), f.text("Text2"), f.text("Text3"), f.text("Text4"),
                                f.text("Text5")};
        QCOMPARE(shown, (QStringList{"5kV", "47", "47.5", "100", "200"}));
        QCOMPARE(f.state.z, 47);
        QCOMPARE(f.state.wd, 475);
    }

    // Ends the reports that opening requested with sem_ReqZsensorAD. No lens value is sent at
    // close.
    void closeStopsReports() {
        Fixture f;
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StopZsensorAD()"});
    }
};

QTEST_MAIN(TestOlwdForm)
#include "test_olwd_form.moc"
