// The stigmator wobbler window against the fake library: every wobbler state
// and button to its calls or refusal text, the automatic functions, the status
// line per event, the observation conditions at opening in their order, and
// both wobblers off at closing.
#include "column_workbench/hyssop/swob_form.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using column_workbench::Swob_FORM;

namespace {

const QString Previous = QStringLiteral("previous line");
const QString PushX = QStringLiteral("Error! Please Push X Stop Bottan.");
const QString PushY = QStringLiteral("Error! Please Push Y Stop Bottan.");
// The Y Start button's own wordings.
const QString PushXTwoBlanks = QStringLiteral("Error!  Please Push X Stop Bottan.");
const QString PushYLeadingBlank = QStringLiteral(" Error! Please Push Y Stop Bottan.");

const QString XOn = QStringLiteral("sem_SetStigXWobb(1)");
const QString XOff = QStringLiteral("sem_SetStigXWobb(0)");
const QString YOn = QStringLiteral("sem_SetStigYWobb(1)");
const QString YOff = QStringLiteral("sem_SetStigYWobb(0)");
const QString ReadX = QStringLiteral("sem_GetStigXWobb()");
const QString ReadY = QStringLiteral("sem_GetStigYWobb()");

struct Fixture : test::WindowFixture {
    std::unique_ptr<Swob_FORM> form;

    explicit Fixture(int accv = 30000) {
        colctl.setResult("sem_GetAccv", accv);
        form = std::make_unique<Swob_FORM>(services());
        drive(*form);
    }

    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }
};

} // namespace

class TestSwobForm : public QObject {
    Q_OBJECT
private slots:
    void wobblerButtons_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("calls");
        // The status line after the press; unchanged when a call goes out.
        QTest::addColumn<QString>("text");

        const QString Nothing;
        // Per state: what "X Start", "Y Start", "X Stop" and "Y Stop" do; an
        // empty entry does nothing at all, a text is the refusal shown.
        struct Row {
            int x;
            int y;
            QString outcome[4];
        };
        const Row rows[] = {
            {0, 0, {XOn, YOn, XOff, YOff}},
            {0, 1, {PushY, PushYLeadingBlank, PushY, YOff}},
            {1, 0, {PushX, PushXTwoBlanks, XOff, PushX}},
            // Both running: X Start looks at Y first, Y Start at X first.
            {1, 1, {PushY, PushXTwoBlanks, PushY, PushX}},
            // A state other than 0 or 1: the starts do nothing, the stops
            // still send the off command.
            {2, 0, {Nothing, Nothing, XOff, YOff}},
            {0, 2, {Nothing, Nothing, XOff, YOff}},
            {2, 2, {Nothing, Nothing, XOff, YOff}},
            {1, 2, {PushX, PushXTwoBlanks, XOff, PushX}},
            {2, 1, {PushY, PushYLeadingBlank, PushY, YOff}},
        };
        const char* buttons[] = {"Command1", "Command2", "Command3", "Command7"};
        const char* captions[] = {"X Start", "Y Start", "X Stop", "Y Stop"};
        // The states each button reads at the press.
        const QStringList reads[] = {{ReadX, ReadY}, {ReadX, ReadY}, {ReadY}, {ReadX}};
        for (const Row& row : rows) {
            for (int b = 0; b < 4; ++b) {
                const QString& outcome = row.outcome[b];
                const bool isCall = outcome.startsWith(QStringLiteral("sem_"));
                QTest::addRow("X %d Y %d %s", row.x, row.y, captions[b])
                    << row.x << row.y << QString::fromLatin1(buttons[b])
                    << reads[b] + (isCall ? QStringList{outcome} : QStringList{})
                    << (isCall || outcome.isEmpty() ? Previous : outcome);
            }
        }
    }
    void wobblerButtons() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, button);
        QFETCH(QStringList, calls);
        QFETCH(QString, text);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetStigXWobb", x);
        f.colctl.setResult("sem_GetStigYWobb", y);
        f.enter("Text1", Previous);
        f.click(button);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text("Text1"), text);
        QCOMPARE(f.beep.count(), 0);
    }

    // The call procedures beep when the instrument refuses or the call
    // cannot be made; a state that cannot be read counts as off.
    void refusedOrUnreadable_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("unbound");
        QTest::addColumn<int>("setResult");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("beeps");
        QTest::newRow("X on refused")
            << "Command1" << QString() << 0 << QStringList{ReadX, ReadY, XOn} << 1;
        QTest::newRow("Y off refused")
            << "Command7" << QString() << 0 << QStringList{ReadX, YOff} << 1;
        QTest::newRow("X on answers 2")
            << "Command1" << QString() << 2 << QStringList{ReadX, ReadY, XOn} << 0;
        QTest::newRow("X unreadable, X Start")
            << "Command1" << ReadX.chopped(2) << 1 << QStringList{ReadX, ReadY, XOn} << 0;
        QTest::newRow("Y unreadable, Y Start")
            << "Command2" << ReadY.chopped(2) << 1 << QStringList{ReadX, ReadY, YOn} << 0;
        QTest::newRow("Y unreadable, X Stop")
            << "Command3" << ReadY.chopped(2) << 1 << QStringList{ReadY, XOff} << 0;
        QTest::newRow("setter missing") << "Command3" << QStringLiteral("sem_SetStigXWobb") << 1
                                        << QStringList{ReadY, XOff} << 1;
    }
    void refusedOrUnreadable() {
        QFETCH(QString, button);
        QFETCH(QString, unbound);
        QFETCH(int, setResult);
        QFETCH(QStringList, calls);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        f.colctl.setResult("sem_GetStigXWobb", 0);
        f.colctl.setResult("sem_GetStigYWobb", 0);
        f.colctl.setResult("sem_SetStigXWobb", setResult);
        f.colctl.setResult("sem_SetStigYWobb", setResult);
        if (!unbound.isEmpty())
            f.colctl.setUnbound(unbound);
        f.enter("Text1", Previous);
        f.click(button);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.beep.count(), beeps);
        QCOMPARE(f.text("Text1"), Previous);
    }

    // The starts' results are not looked at: no beep, no text.
    void automaticFunctions_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("call");
        QTest::newRow("AFD") << "Command4"
                             << "AFD"
                             << "sem_StartAFD";
        QTest::newRow("ACB") << "Command5"
                             << "ACB"
                             << "sem_StartACB";
        QTest::newRow("ASD") << "Command6"
                             << "ASD"
                             << "sem_StartASD";
    }
    void automaticFunctions() {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, call);
        for (const bool bound : {true, false}) {
            Fixture f;
            f.load();
            f.colctl.setResult(call, 0);
            f.colctl.setUnbound(call, !bound);
            f.enter("Text1", Previous);
            f.click(button);
            QCOMPARE(f.text(button), caption);
            QCOMPARE(f.colctl.callTexts(), QStringList{call + QStringLiteral("()")});
            QCOMPARE(f.beep.count(), 0);
            QCOMPARE(f.text("Text1"), Previous);
        }
    }

    void statusLine_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("AFD running") << int(link::EV_AFD) << 1 << "AFD Running.";
        QTest::newRow("ASD running") << int(link::EV_ASD) << 1 << "ASD Running.";
        QTest::newRow("ACB running") << int(link::EV_ACB) << 1 << "ACB Running.";
        QTest::newRow("X wobbler on")
            << int(link::EV_STIG_X_WOBB) << 1 << "Stig X Wobbler  Running ";
        QTest::newRow("Y wobbler on")
            << int(link::EV_STIG_Y_WOBB) << 1 << "Stig Y Wobbler  Running ";
        // Any other value empties the line.
        QTest::newRow("X wobbler off") << int(link::EV_STIG_X_WOBB) << 0 << "";
        QTest::newRow("Y wobbler off") << int(link::EV_STIG_Y_WOBB) << 0 << "";
        QTest::newRow("AFD 2") << int(link::EV_AFD) << 2 << "";
        QTest::newRow("ACB -1") << int(link::EV_ACB) << -1 << "";
        QTest::newRow("ASD ends") << int(link::EV_ASD) << 0 << "";
        // Codes of other windows leave the line alone.
        QTest::newRow("AGC") << int(link::EV_AGC) << 1 << Previous;
        QTest::newRow("stigmator X") << int(link::EV_STIG_X) << 1 << Previous;
        QTest::newRow("accelerating voltage") << int(link::EV_ACCV) << 1 << Previous;
    }
    void statusLine() {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, text);
        Fixture f;
        f.load();
        // A refusal on the line, replaced by any handled event.
        f.colctl.setResult("sem_GetStigYWobb", 1);
        f.click("Command3");
        QCOMPARE(f.text("Text1"), PushY);
        f.enter("Text1", Previous);
        f.semProc(static_cast<int16_t>(code), value);
        QCOMPARE(f.text("Text1"), text);
        QVERIFY(f.colctl.callTexts().size() == 1); // only the stop's read
    }

    // The wobbler's event over the window's own connection.
    void statusOverTheConnection() {
        Fixture f;
        f.load();
        f.sendStatus(link::EV_STIG_Y_WOBB, 1);
        (void)QTest::qWaitFor([&] { return !f.text("Text1").isEmpty(); }, test::WaitTimeout);
        QCOMPARE(f.text("Text1"), QStringLiteral("Stig Y Wobbler  Running "));
    }

    void opening_data() {
        QTest::addColumn<int>("accv");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("calls");
        const QStringList conditions{"sem_SetMagAbs(10000)", "sem_SetCLAbsEx(3000)",
                                     "sem_SetScanSpeed(1)"};
        QTest::newRow("at 30 kV") << 30000 << true << QStringList{"sem_GetAccv()"} + conditions;
        QTest::newRow("at 10 kV") << 10000 << true
                                  << QStringList{"sem_GetAccv()", "sem_SetAccvAbs(30000)"} +
                                         conditions;
        // A failing read skips its step; the next steps still run.
        QTest::newRow("voltage unreadable")
            << 10000 << false << QStringList{"sem_GetAccv()"} + conditions;
    }
    void opening() {
        QFETCH(int, accv);
        QFETCH(bool, readable);
        QFETCH(QStringList, calls);
        Fixture f(accv);
        f.colctl.setUnbound("sem_GetAccv", !readable);
        f.form->Form_Load();
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.beep.count(), 0);
        QCOMPARE(f.text("Swob_FORM"), QStringLiteral("Stiga Alignmemt"));
        QCOMPARE(f.text("Text1"), QString());
    }

    // Refusals at opening beep, but for the scan speed, whose result is not
    // looked at.
    void openingRefused() {
        Fixture f(10000);
        for (const char* set :
             {"sem_SetAccvAbs", "sem_SetMagAbs", "sem_SetCLAbsEx", "sem_SetScanSpeed"})
            f.colctl.setResult(set, 0);
        f.form->Form_Load();
        QCOMPARE(f.colctl.callTexts().size(), 5);
        QCOMPARE(f.beep.count(), 3);
    }

    void closing_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("both off") << 0 << 0;
        QTest::newRow("X running") << 1 << 0;
        QTest::newRow("Y running") << 0 << 1;
        QTest::newRow("both running") << 1 << 1;
    }
    void closing() {
        QFETCH(int, x);
        QFETCH(int, y);
        Fixture f(10000);
        f.load();
        f.colctl.setResult("sem_GetStigXWobb", x);
        f.colctl.setResult("sem_GetStigYWobb", y);
        f.form->close();
        // Whatever the states: nothing read, the conditions left as they are.
        QCOMPARE(f.colctl.callTexts(), (QStringList{XOff, YOff}));
        f.form->close();
        QCOMPARE(f.colctl.callTexts().size(), 2);
    }
};

QTEST_MAIN(TestSwobForm)
#include "test_swob_form.moc"
