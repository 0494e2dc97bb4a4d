// The valve table program's main window against the fake library and a
// clock of the test's: the status log built from events 11, 6, 72 and 73,
// the buttons and mode text that follow event 73, the blink phases, the HV
// check's vacuum call, and the data window going with the main window.
#include "link/event_code.h"
#include "manager_tools/sorrel32/frm_lv_adj.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <memory>

using namespace halvorn;
using sorrel32::frmLvAdj;

namespace {

const QDateTime Start(QDate(2026, 3, 2), QTime(10, 0, 0));

struct Fixture : test::WindowFixture {
    std::unique_ptr<frmLvAdj> form;
    QDateTime clock = Start;

    Fixture() {
        form = std::make_unique<frmLvAdj>(services());
        form->now = [this] { return clock; };
        drive(*form);
        form->Form_Load();
    }

    // Events as "code:value" or "+seconds" to move the clock on.
    void play(const QStringList& steps) {
        for (const QString& step : steps) {
            if (step.startsWith(u'+')) {
                clock = clock.addSecs(step.mid(1).toLongLong());
                continue;
            }
            semProc(int16_t(step.section(u':', 0, 0).toInt()), step.section(u':', 1).toInt());
        }
    }

    QColor modeColor() const { return form->txtAdjMode->palette().color(QPalette::Text); }
};

} // namespace

class TestValveAdjustWindow : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    void init() { QVERIFY(windir_.reset()); }

    void startsStopped() {
        Fixture f;
        QCOMPARE(f.text("txtAdjMode"), frmLvAdj::Stopped);
        QVERIFY(f.isEnabled("cmdStart"));
        QVERIFY(!f.isEnabled("cmdStop"));
        QVERIFY(f.isEnabled("cmdTable"));
        QVERIFY(f.isChecked("chkHv"));
        QVERIFY(!f.form->Timer1.isActive());
        QVERIFY(f.colctl.callTexts().isEmpty());
        QVERIFY(f.server.waitForClients(1, test::WaitTimeout));
        // No border, no title bar, no task-bar entry.
        QVERIFY(f.form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(f.form->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    }

    // The log, piece by piece as the events arrive, with the clock moved on
    // between them.
    void log_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("lineOpen");
        QTest::newRow("one step") << QStringList{"11:100", "+65", "6:0"} << " 100 Pa 00:01:05\n"
                                  << 0;
        QTest::newRow("two steps") << QStringList{"11:10", "+3", "6:0", "11:15", "+3725", "6:0"}
                                   << " 10 Pa 00:00:03\n 15 Pa 01:02:05\n"
                                   << 0;
        QTest::newRow("two pressures in a row")
            << QStringList{"11:10", "+5", "11:15", "+7", "6:0"} << " 10 Pa \n 15 Pa 00:00:07\n"
            << 0;
        QTest::newRow("pressure left open") << QStringList{"11:10"} << " 10 Pa " << 1;
        QTest::newRow("step end before any pressure") << QStringList{"+30", "6:0"} << "00:00:00\n"
                                                      << 0;
        QTest::newRow("failure before any pressure") << QStringList{"72:1"} << " NG 00:00:00\n"
                                                     << 0;
        QTest::newRow("step end with a value")
            << QStringList{"11:10", "+4", "6:1", "6:-1"} << " 10 Pa " << 1;
        QTest::newRow("failure") << QStringList{"11:40", "+12", "72:0", "11:45", "+1", "6:0"}
                                 << " 40 Pa  NG 00:00:12\n 45 Pa 00:00:01\n"
                                 << 0;
        QTest::newRow("negative pressure") << QStringList{"11:-5", "6:0"} << "-5 Pa 00:00:00\n"
                                           << 0;
        QTest::newRow("a day and more")
            << QStringList{"11:10", "+90180", "6:0"} << " 10 Pa 01:03:00\n"
            << 0;
        QTest::newRow("clock set back")
            << QStringList{"11:10", "+-600", "6:0"} << " 10 Pa 00:00:00\n"
            << 0;
        QTest::newRow("other codes ignored") << QStringList{"12:5", "5:0", "74:1"} << "" << 0;
    }
    void log() {
        QFETCH(QStringList, steps);
        QFETCH(QString, log);
        QFETCH(int, lineOpen);
        Fixture f;
        f.play(steps);
        QCOMPARE(f.text("txtStatus"), log);
        QCOMPARE(f.form->lineOpen, lineOpen);
        QVERIFY(f.colctl.callTexts().isEmpty());
    }

    // Start clears the log but keeps an open line: the next pressure begins
    // on a new line.
    void startAfterAnOpenLine() {
        Fixture f;
        f.play({"11:10", "+2", "6:0", "11:15"});
        f.click("cmdStart");
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetValveMonMode(1)", "sem_SetValveAdjMode(1)"}));
        QCOMPARE(f.text("txtStatus"), QString());
        f.play({"11:10", "+9", "6:0"});
        QCOMPARE(f.text("txtStatus"), QStringLiteral("\n 10 Pa 00:00:09\n"));
        // The buttons wait for the instrument.
        QVERIFY(f.isEnabled("cmdStart"));
        QVERIFY(!f.isEnabled("cmdStop"));
    }

    void buttons() {
        Fixture f;
        f.click("cmdTable");
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetLvAdjTable()"});
        f.colctl.clearCalls();
        f.semProc(link::EV_LV_ADJ, 1);
        f.click("cmdStop");
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_SetValveAdjMode(0)", "sem_SetValveMonMode(0)"}));
    }

    // Event 73 by value and HV check: the mode text, the buttons, the blink
    // timer and the vacuum call.
    void adjustMode_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("hv");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("running") << 1 << true << true << QStringList{};
        QTest::newRow("running, no HV") << 1 << false << true << QStringList{};
        QTest::newRow("stopped with HV")
            << 0 << true << false << QStringList{"sem_SetVacuumMode(0)"};
        QTest::newRow("stopped without HV") << 0 << false << false << QStringList{};
        QTest::newRow("other value with HV")
            << 2 << true << false << QStringList{"sem_SetVacuumMode(0)"};
        QTest::newRow("-1 without HV") << -1 << false << false << QStringList{};
    }
    void adjustMode() {
        QFETCH(int, value);
        QFETCH(bool, hv);
        QFETCH(bool, running);
        QFETCH(QStringList, calls);
        Fixture f;
        // From the other state, so that every change shows.
        f.semProc(link::EV_LV_ADJ, running ? 0 : 1);
        f.setChecked("chkHv", hv);
        f.colctl.clearCalls();
        f.semProc(link::EV_LV_ADJ, value);
        QCOMPARE(f.text("txtAdjMode"), running ? frmLvAdj::Adjusting : frmLvAdj::Stopped);
        QCOMPARE(f.isEnabled("cmdStart"), !running);
        QCOMPARE(f.isEnabled("cmdStop"), running);
        QCOMPARE(f.isEnabled("cmdTable"), !running);
        QCOMPARE(f.form->Timer1.isActive(), running);
        QCOMPARE(f.colctl.callTexts(), calls);
        if (!running)
            QCOMPARE(f.modeColor(), QColor(Qt::black));
    }

    // Red, green, blue, round again; the phase survives a stop.
    void blinks() {
        Fixture f;
        f.semProc(link::EV_LV_ADJ, 1);
        QCOMPARE(f.form->Timer1.interval(), 1000);
        const QColor expected[] = {Qt::red, Qt::green, Qt::blue, Qt::red};
        for (const QColor& colour : expected) {
            f.form->Timer1_Timer();
            QCOMPARE(f.modeColor(), colour);
        }
        QCOMPARE(f.form->blinkPhase, 1);
        f.semProc(link::EV_LV_ADJ, 0);
        QCOMPARE(f.modeColor(), QColor(Qt::black));
        f.semProc(link::EV_LV_ADJ, 1);
        f.form->Timer1_Timer();
        QCOMPARE(f.modeColor(), QColor(Qt::green));
    }

    // Over the status connection, in arrival order.
    void eventsArriveInOrder() {
        Fixture f;
        f.sendStatus(link::EV_LV_ADJ, 1);
        f.sendStatus(link::EV_PRESSURE, 100);
        f.sendStatus(link::EV_CODE_6, 0);
        (void)QTest::qWaitFor(
            [&] { return f.form->lineOpen == 0 && !f.text("txtStatus").isEmpty(); },
            test::WaitTimeout);
        QCOMPARE(f.text("txtStatus"), QStringLiteral(" 100 Pa 00:00:00\n"));
        QCOMPARE(f.text("txtAdjMode"), frmLvAdj::Adjusting);
    }

    // The menu opens the data window; shown again after a close, it shows
    // the table as the file holds it then. Closing the main window takes it
    // along.
    void dataWindowGoesWithTheWindow() {
        Fixture f;
        QVERIFY(!f.form->dataWindow());
        QVERIFY(f.profile.writeString("adjust.ini", "LV", "80Pa_Data", "643"));
        f.form->show();
        f.form->Data->trigger();
        sorrel32::Form1* data = f.form->dataWindow();
        QVERIFY(data);
        QVERIFY(data->isVisible());
        const auto vac80 = [data] { return data->Grid1[1]->item(1, 5)->text(); };
        QCOMPARE(vac80(), QStringLiteral("643"));
        data->close(); // the data window's own close request only hides it
        QVERIFY(f.profile.writeString("adjust.ini", "LV", "80Pa_Data", "651"));
        f.form->Data->trigger();
        QCOMPARE(f.form->dataWindow(), data);
        QVERIFY(data->isVisible());
        QCOMPARE(vac80(), QStringLiteral("651"));
        QVERIFY(f.form->close());
        QVERIFY(!data->isVisible());
        QVERIFY(!f.form->isVisible());
    }

    // Each event adds its piece at the end of the log: what the log holds
    // already is neither removed nor set again, however long it is, and the
    // newest line stays in sight.
    void logGrowsAtItsEnd() {
        Fixture f;
        f.form->show();
        for (int i = 0; i < 300; ++i)
            f.play({"11:10", "+1", "6:0"});
        QTextDocument* log = f.form->txtStatus->document();
        const int before = log->characterCount();
        QSignalSpy changes(log, &QTextDocument::contentsChange);
        f.play({"11:15", "+2", "11:20", "+3", "72:0"});
        QVERIFY(!changes.isEmpty());
        for (const QList<QVariant>& change : changes) {
            QVERIFY2(change[0].toInt() >= before - 1, "the log changed before its end");
            QCOMPARE(change[1].toInt(), 0); // characters removed
        }
        const QString text = f.text("txtStatus");
        QCOMPARE(text.size(), 300 * 16 + 28);
        QVERIFY(text.startsWith(QStringLiteral(" 10 Pa 00:00:01\n 10 Pa 00:00:01\n")));
        QVERIFY(text.endsWith(QStringLiteral(" 10 Pa 00:00:01\n 15 Pa \n 20 Pa  NG 00:00:03\n")));
        const QScrollBar* bar = f.form->txtStatus->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // The instrument may report the running adjustment again: the blink goes
    // on in its own rhythm instead of starting its second over each time.
    void repeatedRunningReportKeepsTheBlink() {
        Fixture f;
        f.semProc(link::EV_LV_ADJ, 1);
        QVERIFY(QTest::qWaitFor([&] { return f.form->Timer1.remainingTime() < 900; }));
        const int left = f.form->Timer1.remainingTime();
        f.semProc(link::EV_LV_ADJ, 1);
        QVERIFY(f.form->Timer1.isActive());
        QVERIFY2(f.form->Timer1.remainingTime() <= left, "the blink timer started over");
    }
};

QTEST_MAIN(TestValveAdjustWindow)
#include "test_frm_lv_adj.moc"
