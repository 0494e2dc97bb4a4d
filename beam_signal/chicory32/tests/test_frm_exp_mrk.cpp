// The exposure marker window against the fake library: the scan speed at
// start and from the status events, SCAN1, and the steps that stop at -8
// and 8 and change the label only on a result of exactly 1.
#include "beam_signal/chicory32/frm_exp_mrk.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QLabel>
#include <QTest>
#include <memory>

using namespace halvorn;
using chicory32::FrmExpMrk;

namespace {

// Holds one window on the fake library with speed 0, contrast 3 and brightness -2. Form_Load is
// left to the test, which can still change these answers first.
struct Fixture : test::WindowFixture {
    std::unique_ptr<FrmExpMrk> form;

    Fixture() {
        colctl.setResult("sem_GetScanSpeed", 0);
        colctl.setResult("sem_GetExpAdjContData", 3);
        colctl.setResult("sem_GetExpAdjBrtData", -2);
        form = std::make_unique<FrmExpMrk>(services());
        drive(*form);
    }

    // Runs the start, then clears the recorded reads and beeps, so that later checks see only the
    // test's own actions.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
        beep.reset();
    }
};

} // namespace

class TestExpMarker : public QObject {
    Q_OBJECT
private slots:
    // "frames" is the expected enabled state of both frames; of the speeds here that have a name,
    // only 0 enables them.
    void start_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<bool>("frames");
        QTest::newRow("SCAN1") << 0 << "SCAN1" << true;
        QTest::newRow("SCAN3") << 2 << "SCAN3" << false;
        QTest::newRow("SCAN4") << 3 << "SCAN4" << false;
        // Outside 0..3: the window keeps its design state.
        QTest::newRow("other") << 7 << "" << true;
    }
    void start() {
        QFETCH(int, speed);
        QFETCH(QString, scan);
        QFETCH(bool, frames);
        Fixture f;
        // Replaces the fixture's speed before Form_Load reads it.
        f.colctl.setResult("sem_GetScanSpeed", speed);
        f.form->Form_Load();
        // The order is fixed: speed first, then contrast, then brightness. The two values are read
        // even when the speed disables their frames.
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_GetScanSpeed()", "sem_GetExpAdjContData()",
                                                    "sem_GetExpAdjBrtData()"}));
        QCOMPARE(f.text("LblScan"), scan);
        QCOMPARE(f.isEnabled("FrmCont"), frames);
        QCOMPARE(f.isEnabled("FrmBrt"), frames);
        QCOMPARE(f.text("LblCont"), QStringLiteral("3"));
        QCOMPARE(f.text("LblBrt"), QStringLiteral("-2"));
    }

    // Each row starts from SCAN1 with the frames enabled, so a row that expects just that shows an
    // event being ignored.
    void events_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<bool>("frames");
        QTest::newRow("SCAN2") << int(link::EV_SCAN_SPEED) << 1 << "SCAN2" << false;
        QTest::newRow("SCAN3") << int(link::EV_SCAN_SPEED) << 2 << "SCAN3" << false;
        // Speed 4 is the first one past the four names, so it tests the upper limit exactly.
        QTest::newRow("other speed") << int(link::EV_SCAN_SPEED) << 4 << "SCAN1" << true;
        QTest::newRow("view") << int(link::EV_VIEW_MODE) << 1 << "VIEW" << false;
        QTest::newRow("view 0 changes nothing") << int(link::EV_VIEW_MODE) << 0 << "SCAN1" << true;
        // The value 1 would mean something for either of the handled codes, so the code alone must
        // make the window ignore it.
        QTest::newRow("other code") << int(link::EV_MAGNIFICATION) << 1 << "SCAN1" << true;
    }
    void events() {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, scan);
        QFETCH(bool, frames);
        Fixture f;
        f.load();
        f.semProc(int16_t(code), value);
        QCOMPARE(f.text("LblScan"), scan);
        QCOMPARE(f.isEnabled("FrmCont"), frames);
        QCOMPARE(f.isEnabled("FrmBrt"), frames);
        // An event changes only the display: the window neither reads the values again nor sends
        // anything.
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    // Separates the request from its effect: the button sends speed 0, but the frames stay
    // disabled until the instrument reports it.
    void scan1EnablesNothingByItself() {
        Fixture f;
        // Starts at SCAN2, so that the frames are disabled before the click.
        f.colctl.setResult("sem_GetScanSpeed", 1);
        f.load();
        f.click("CmdScan1");
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetScanSpeed(0)"});
        QVERIFY(!f.isEnabled("FrmCont"));
        // This event comes through the status connection and so arrives later, which is why the
        // test waits for it.
        f.sendStatus(link::EV_SCAN_SPEED, 0);
        (void)QTest::qWaitFor([&] { return f.isEnabled("FrmCont"); }, test::WaitTimeout);
        QVERIFY(f.isEnabled("FrmCont"));
        QCOMPARE(f.text("LblScan"), QStringLiteral("SCAN1"));
        // With the setter now answering 0, a second click is refused, and the beep count goes from
        // 0 to 1.
        f.colctl.setResult("sem_SetScanSpeed", 0);
        f.click("CmdScan1");
        QCOMPARE(f.beep.count(), 1);
    }

    // "result" is the setter's answer and "after" the label's text; the two agree with the call
    // only when the answer is exactly 1.
    void steps_data() {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("after");
        QTest::newRow("contrast 7 up") << "updCont"
                                       << "LblCont"
                                       << "7" << true << 1 << "sem_SetExpAdjContData(8)"
                                       << "8";
        // At the end of the range the value stays, but the setter is still called. The label would
        // read 8 either way, so the recorded call is the real check.
        QTest::newRow("contrast 8 up sends 8 again")
            << "updCont"
            << "LblCont"
            << "8" << true << 1 << "sem_SetExpAdjContData(8)"
            << "8";
        // Crosses from 0 to -1, which shows that the range does not stop at 0.
        QTest::newRow("contrast down") << "updCont"
                                       << "LblCont"
                                       << "0" << false << 1 << "sem_SetExpAdjContData(-1)"
                                       << "-1";
        QTest::newRow("brightness -7 down") << "updBrt"
                                            << "LblBrt"
                                            << "-7" << false << 1 << "sem_SetExpAdjBrtData(-8)"
                                            << "-8";
        QTest::newRow("brightness -8 down") << "updBrt"
                                            << "LblBrt"
                                            << "-8" << false << 1 << "sem_SetExpAdjBrtData(-8)"
                                            << "-8";
        // An answer of 2 is neither 1 nor 0: the new value 2 has been sent, yet the label keeps 1.
        QTest::newRow("result 2 is no success") << "updBrt"
                                                << "LblBrt"
                                                << "1" << true << 2 << "sem_SetExpAdjBrtData(2)"
                                                << "1";
        QTest::newRow("refused") << "updCont"
                                 << "LblCont"
                                 << "1" << true << 0 << "sem_SetExpAdjContData(2)"
                                 << "1";
    }
    void steps() {
        QFETCH(QString, spin);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(int, result);
        QFETCH(QString, call);
        QFETCH(QString, after);
        Fixture f;
        f.load();
        // Writing the label is enough to set the starting value, because step reads it from there.
        f.form->findChild<QLabel*>(label)->setText(shown);
        // Keeps the part before the bracket, so "sem_SetExpAdjContData(8)" gives the setter's
        // name.
        f.colctl.setResult(call.section('(', 0, 0), result);
        if (up)
            f.stepUp(spin);
        else
            f.stepDown(spin);
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.text(label), after);
        // Unlike the scan button, a refused step gives no beep; the unchanged label is the only
        // sign.
        QCOMPARE(f.beep.count(), 0); // a failed step is silent
    }

    void closingSendsNothing() {
        Fixture f;
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }
};

// The tests create real widgets in this process, so they need the full application object.
QTEST_MAIN(TestExpMarker)
#include "test_frm_exp_mrk.moc"
