// The automatic video A/D window against the fake library: start sequence and
// close procedure, the judged line of "Preset" and of a finished run, the spin
// buttons, and the status events over the window's own connection.
#include "column_workbench/forms/ad_form.h"
#include "column_workbench/forms/tests/list_lines.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::AD_FORM;
using column_workbench::Receiver;

namespace {

// The state is declared before the form, so the form is destroyed first and its reference to the
// state stays valid to the end.
struct Fixture : test::WindowFixture {
    AD_FORM::State state;
    std::unique_ptr<AD_FORM> form;

    Fixture() {
        colctl.setResult("sem_GetAutoVideoGain", 80);
        colctl.setResult("sem_GetAutoVideoOffset", 40);
        form = std::make_unique<AD_FORM>(services(), Receiver::InForm, state);
        drive(*form);
    }

    // The two pairs of readings and the report request of opening are cleared here, so the tests
    // below start from an empty call list.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }
};

} // namespace

class TestAdForm : public QObject {
    Q_OBJECT
private slots:
    void start() {
        Fixture f;
        // Set after the form was built, yet used by it: the form works on this object and not on a
        // copy. The values differ from the 80 and 40 of the library, so the source of each shown
        // number can be told.
        f.state = {.ad = 127, .offset = 1, .gain = 2};
        f.form->Form_Load();
        // Gain and offset are read twice, once for each pair of boxes, and the request for A/D
        // reports comes last.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_GetAutoVideoGain()", "sem_GetAutoVideoOffset()",
                              "sem_GetAutoVideoGain()", "sem_GetAutoVideoOffset()",
                              "sem_ReqVideoAD()"}));
        const QStringList shown{f.text("Text1"), f.text("Text2"), f.text("Text3"), f.text("Text4"),
                                f.text("Text5")};
        // The first box starts at 0 although the state holds 127; it waits for the first report.
        // The other four show the readings.
        QCOMPARE(shown, (QStringList{"0", "80", "40", "80", "40"}));
        // The fields keep what the events last said.
        f.click("Command2");
        // The line takes gain 2 and offset 1 from the state, not the 80 and 40 in the boxes.
        QCOMPARE(test::listLines(f), QStringList{"AD=127  Gain=2  Offset=1  OK"});
        QCOMPARE(f.text("AD_FORM"), QStringLiteral("Auto A/D Adjust"));
    }

    // Both limits are tested from each side: 126 to 129 is "OK", 125 and 130 are "NG".
    void judge_data() {
        QTest::addColumn<int>("ad");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("125") << 125 << "NG";
        QTest::newRow("126") << 126 << "OK";
        QTest::newRow("129") << 129 << "OK";
        QTest::newRow("130") << 130 << "NG";
    }
    void judge() {
        QFETCH(int, ad);
        QFETCH(QString, verdict);
        // The judge is a static function of the number alone, so no window or library is needed.
        QCOMPARE(AD_FORM::JudgeAD(ad), verdict);
    }

    // The line is built from the state, still all 0 without events, and 0 is outside 126 to 129.
    // The button calls nothing in the library, although the gain box already shows 80.
    void presetBeforeEvents() {
        Fixture f;
        f.load();
        f.click("Command2");
        QCOMPARE(test::listLines(f), QStringList{"AD=0  Gain=0  Offset=0  NG"});
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    // A finished run adds its line, also one not started from this window.
    void finishedRun_data() {
        QTest::addColumn<bool>("started");
        QTest::newRow("started here") << true;
        QTest::newRow("started elsewhere") << false;
    }
    void finishedRun() {
        QFETCH(bool, started);
        Fixture f;
        f.load();
        if (started) {
            f.click("Command1");
            QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StartAutoADAdj()"});
        }
        // The value 1 marks a run in progress and brings up the label, whether or not the button
        // was pressed here.
        f.sendStatus(link::EV_VIDEO_AD_ADJ, 1);
        (void)QTest::qWaitFor([&] { return f.text("Label5") == "Adjusting!"; }, test::WaitTimeout);
        QCOMPARE(f.text("Label5"), QStringLiteral("Adjusting!"));
        // The values are sent before the end of the run because the line is made from what the
        // events have stored by then.
        f.sendStatus(link::EV_VIDEO_AD_GAIN, 80);
        f.sendStatus(link::EV_VIDEO_AD_OFFSET, 40);
        f.sendStatus(link::EV_VIDEO_AD, 127);
        f.sendStatus(link::EV_VIDEO_AD_ADJ, 2);
        // The label is cleared by this 0. The 2 and the 0 together must give one line, not two.
        f.sendStatus(link::EV_VIDEO_AD_ADJ, 0);
        (void)QTest::qWaitFor([&] { return f.text("Label5").isEmpty(); }, test::WaitTimeout);
        // Gain 80 and offset 40 can only come from the events here, since opening leaves the
        // state's fields at 0.
        QCOMPARE(test::listLines(f), QStringList{"AD=127  Gain=80  Offset=40  OK"});
        const QStringList shown{f.text("Text1"), f.text("Text2"), f.text("Text3"), f.text("Text4"),
                                f.text("Text5")};
        QCOMPARE(shown, (QStringList{"127", "80", "40", "80", "40"}));
    }

    // Each press moves by one unit, and the sign gives the direction.
    void spinButtons_data() {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("call");
        QTest::newRow("gain up") << "updGain" << true << "sem_SetAutoVideoGainRel(1)";
        QTest::newRow("gain down") << "updGain" << false << "sem_SetAutoVideoGainRel(-1)";
        QTest::newRow("offset up") << "updOffset" << true << "sem_SetAutoVideoOffsetRel(1)";
        QTest::newRow("offset down") << "updOffset" << false << "sem_SetAutoVideoOffsetRel(-1)";
    }
    void spinButtons() {
        QFETCH(QString, spin);
        QFETCH(bool, up);
        QFETCH(QString, call);
        Fixture f;
        f.load();
        up ? f.stepUp(spin) : f.stepDown(spin);
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        // The control keeps 1 after a step up and 0 after a step down, which is how a handler can
        // tell the two apart.
        QCOMPARE(f.value(spin), up ? 1 : 0);
    }

    // The boxes have no handlers: typing reaches nothing.
    void typingSendsNothing() {
        Fixture f;
        f.load();
        f.enter("Text4", "99");
        // Enter is tried as well, so neither the change of text nor its confirmation sends a gain.
        f.pressEnter("Text4");
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    // Opening asked for the A/D reports, so closing has to end them, with this single call and no
    // other.
    void closeStopsReports() {
        Fixture f;
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StopVideoAD()"});
    }
};

QTEST_MAIN(TestAdForm)
#include "test_ad_form.moc"
