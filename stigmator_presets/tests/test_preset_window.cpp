// The preset window of both programs against the fake library: what it sends
// to the instrument and to the manager's window, what it writes into the
// preset file, what it shows, and when Store is enabled.
#include "link/event_code.h"
#include "link/manager_messages.h"
#include "stigmator_presets/frm_data.h"
#include "stigmator_presets/interpolation.h"
#include "stigmator_presets/preset_window.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace halvorn;
using namespace halvorn::stigmator_presets;

namespace {

// Anything but thistle32 counts as fescue32, here and in makeWindow, so the two must keep the same
// rule or a test would compare one program's window with the other's file.
const PresetProfile& profileOf(const QString& program) {
    return program == u"thistle32" ? stigmaProfile() : afcProfile();
}

// Returns the common base, so one test body can drive either program's window; the caller owns it.
std::unique_ptr<PresetWindow> makeWindow(const QString& program,
                                         const link::WindowServices& services) {
    if (program == u"thistle32")
        return std::make_unique<frmStig>(services);
    return std::make_unique<frmAfc>(services);
}

// The preset window of a program against a fake instrument standing at
// `accv` volts with X and Y at `x`, `y`.
struct Fixture : test::WindowFixture {
    QString program;
    // As a member of the derived struct the window is destroyed before the fixture base, so the
    // services it keeps references to outlive it.
    std::unique_ptr<PresetWindow> form;

    explicit Fixture(const QString& programName, int accv = 30000, int x = 1900, int y = 2100)
        : program(programName) {
        // The two programs read X and Y through different library functions. The answers are set
        // in the constructor because Form_Load asks for them.
        const bool stig = program == u"thistle32";
        colctl.setResult("sem_GetAccv", accv);
        colctl.setResult(stig ? "sem_GetStigX" : "sem_GetAfcAlinX", x);
        colctl.setResult(stig ? "sem_GetStigY" : "sem_GetAfcAlinY", y);
        form = makeWindow(program, services());
        drive(*form);
    }

    // Started and shown; the calls of the start forgotten.
    void load() {
        // The calls are cleared last, so a later comparison of callTexts sees only what the test
        // itself caused. A test of the start calls Form_Load directly instead.
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }

    // The instrument at a table voltage and a measured working distance.
    void standAt(int volts, int wdMm) {
        // EV_ZSENSOR carries whole millimetres, unlike EV_WD, which carries tenths. Both reports
        // are needed before Store can be enabled.
        semProc(link::EV_ACCV, volts);
        semProc(link::EV_ZSENSOR, wdMm);
    }

    // The index is the voltage line; the values shown there belong to the selected working
    // distance's row.
    QString x(int line) { return text(QStringLiteral("lblX(%1)").arg(line)); }
    QString y(int line) { return text(QStringLiteral("lblY(%1)").arg(line)); }
};

// The preset file's entries in file order: "section key=value".
QStringList entries(const QByteArray& file) {
    // File order is kept on purpose: the expected lists also show that a changed key stays in its
    // place and a new key goes to the end of its section.
    QStringList out;
    QString section;
    for (const QByteArray& raw : file.split('\n')) {
        // Trimming removes the carriage return that splitting at the line feed leaves behind, and
        // makes blank lines empty so that they are skipped.
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith(u'['))
            section = line.mid(1, line.size() - 2);
        else if (!line.isEmpty())
            out << section + u' ' + line;
    }
    return out;
}

// Lines are joined with CR LF and the last one is closed too, so a key appended by Store starts on
// a line of its own.
QByteArray ini(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

} // namespace

// Qt Test runs the private slots in the order declared, calling a test once per row of the _data
// slot of the same name. Slots without such a partner run once.
class TestPresetWindow : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    // Runs before each row, so entries left by an earlier Store cannot show up as values read at
    // the next start.
    void init() { QVERIFY(windir_.reset()); }

    void layout_data();
    void layout();
    void startUp_data();
    void startUp();
    void iniToCells_data();
    void iniToCells();

    void statusTexts_data();
    void statusTexts();
    void voltageEvents_data();
    void voltageEvents();
    void storeEnabling_data();
    void storeEnabling();
    void statusConnection();
    void eventsAfterCloseAreDropped();

    void typedEntry_data();
    void typedEntry();
    void spinButtons_data();
    void spinButtons();

    void interpolation_data();
    void interpolation();
    void store_data();
    void store();
    void storeShowsCellsAndFlags();
    void storeReportsUnwrittenFile_data();
    void storeReportsUnwrittenFile();
    void modeMenu();

    void olWobbler_data();
    void olWobbler();
    void afcWobbler_data();
    void afcWobbler();
    void resets_data();
    void resets();

    void dataMenuShowsOneWindow();
};

// ---------------------------------------------------------------------------
// Layout and start

void TestPresetWindow::layout_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("caption");
    // The text is cut at the first equals sign only, and the blanks in the captions count.
    QTest::addColumn<QStringList>("buttons"); // name=caption
    QTest::addColumn<QStringList>("wdOptions");
    QTest::addColumn<QStringList>("accvOptions");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("thistle32") << "thistle32"
                               << "Stigmator Preset 2"
                               << QStringList{"cmdOLWobb=   OL WOBB", "cmdOLReset=   OL reset",
                                              "cmdStigReset= STIGMA     reset"}
                               << QStringList{"6", "8", "15", "20", "30", "38", "48"}
                               << QStringList{"30kV", "25kV", "20kV",  "15kV",
                                              "10kV", "5kV",  "1.0kV", "0.5kV"}
                               << QStringList{"stigma X", "stigma Y"};
    QTest::newRow("fescue32") << "fescue32"
                              << "Afc Alin Preset 3"
                              << QStringList{"cmdAfcWobb=   AFC WOBB", "cmdOlWobb=   OL WOBB",
                                             "cmdOlReset=   OL RESET"}
                              << QStringList{"6", "20", "48"} << QStringList{"30kV", "5kV", "1kV"}
                              << QStringList{"Afc X", "Afc Y"};
}

void TestPresetWindow::layout() {
    QFETCH(QString, program);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, wdOptions);
    QFETCH(QStringList, accvOptions);
    QFETCH(QStringList, headings);
    Fixture f(program);
    // The window is looked up by its own object name, so the test need not know which of the two
    // classes it has.
    QCOMPARE(f.text(f.form->objectName()), caption);
    for (const QString& b : buttons)
        QCOMPARE(f.text(b.section(u'=', 0, 0)), b.section(u'=', 1));
    for (int i = 0; i < wdOptions.size(); ++i)
        QCOMPARE(f.text(QStringLiteral("optWd(%1)").arg(i)), wdOptions[i]);
    // One index past the last must not exist, which together with the loop above fixes the exact
    // number of options.
    QVERIFY(!f.has(QStringLiteral("optWd(%1)").arg(wdOptions.size())));
    for (int k = 0; k < accvOptions.size(); ++k)
        QCOMPARE(f.text(QStringLiteral("optAccv(%1)").arg(k)), accvOptions[k]);
    QVERIFY(!f.has(QStringLiteral("optAccv(%1)").arg(accvOptions.size())));
    QCOMPARE(f.text("lblStigX"), headings[0]);
    QCOMPARE(f.text("lblStigY"), headings[1]);
    QCOMPARE(f.text("cmdStore"), QStringLiteral("Store"));
    QCOMPARE(f.text("mnuToolData"), QStringLiteral("Data"));
    // Only thistle32 has the Mode menu and the stigmator reset.
    QCOMPARE(f.has("mnuModeMode1"), program == u"thistle32");
    QCOMPARE(f.has("cmdStigReset"), program == u"thistle32");
    // Five characters leave room for 4095, for a sign or a fraction such as 12.5, and for leading
    // blanks as in "  300".
    QCOMPARE(f.control<QLineEdit>("txtX").maxLength(), 5);
}

void TestPresetWindow::startUp_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("accv");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("selectedAccv");
    QTest::addColumn<QStringList>("enabled"); // options enabled after the start
    // Rows 1, 4 and 5 (8, 30 and 38 mm) are missing here: Mode1 fills them by interpolation, so
    // the engineer cannot select them.
    QStringList thistleEnabled{"optWd(0)", "optWd(2)", "optWd(3)", "optWd(6)"};
    for (int k = 0; k < 8; ++k)
        thistleEnabled << QStringLiteral("optAccv(%1)").arg(k);
    // Selecting the option for the reported voltage runs its click, which sends 30000 back before
    // X and Y are read.
    QTest::newRow("thistle32 at 30 kV")
        << "thistle32" << 30000
        << QStringList{"sem_GetManagerHandle()", "sem_GetAccv()", "sem_SetAccvAbs(30000)",
                       "sem_GetStigX()", "sem_GetStigY()"}
        << 0 << thistleEnabled;
    // 12 kV has no option, so nothing is selected and nothing is sent back.
    QTest::newRow("thistle32 at 12 kV") << "thistle32" << 12000
                                        << QStringList{"sem_GetManagerHandle()", "sem_GetAccv()",
                                                       "sem_GetStigX()", "sem_GetStigY()"}
                                        << -1 << thistleEnabled;
    // The instrument's voltage selects a disabled option all the same.
    QTest::newRow("fescue32 at 1 kV")
        << "fescue32" << 1000
        << QStringList{"sem_GetManagerHandle()", "sem_GetAccv()", "sem_SetAccvAbs(1000)",
                       "sem_GetAfcAlinX()", "sem_GetAfcAlinY()"}
        << 2 << QStringList{"optWd(0)", "optWd(1)", "optAccv(0)"};
}

void TestPresetWindow::startUp() {
    QFETCH(QString, program);
    QFETCH(int, accv);
    QFETCH(QStringList, calls);
    QFETCH(int, selectedAccv);
    QFETCH(QStringList, enabled);
    Fixture f(program, accv, 1900, 2100);
    // Form_Load is called directly, since the fixture's load would clear the very calls compared
    // below.
    f.form->Form_Load();
    // The whole list is compared, so an additional call or another order fails as well.
    QCOMPARE(f.colctl.callTexts(), calls);
    QCOMPARE(f.form->accvOptions().selectedIndex(), selectedAccv);
    // The 6 mm row is selected by the window itself at load.
    QCOMPARE(f.form->wdOptions().selectedIndex(), 0);
    QCOMPARE(f.text("txtX"), QStringLiteral("1900"));
    QCOMPARE(f.text("txtY"), QStringLiteral("2100"));
    // Disabled until an event or the engineer decides, even at a table voltage.
    QCOMPARE(f.isEnabled("cmdStore"), false);
    QStringList enabledOptions;
    for (QRadioButton* option : f.form->findChildren<QRadioButton*>())
        if (option->isEnabled())
            enabledOptions << option->objectName();
    // Which options are enabled matters here, not the order in which the window created them, so
    // both lists are sorted.
    enabledOptions.sort();
    enabled.sort();
    QCOMPARE(enabledOptions, enabled);
    if (program == u"thistle32")
        QCOMPARE(f.isChecked("mnuModeMode1"), true);
}

void TestPresetWindow::iniToCells_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("xs"); // the 6 mm row's X per voltage line
    QTest::addColumn<QStringList>("ys");
    // Eight entries, one for each thistle32 voltage. The fescue32 row below writes out its three.
    const QStringList all2048(8, QStringLiteral("2048"));
    QTest::newRow("no file") << "thistle32" << QByteArray() << all2048 << all2048;
    // The file has a value, but for the 8 mm row. The window shows the 6 mm row after the start,
    // so the line stays at 2048.
    QTest::newRow("keys missing") << "thistle32" << ini({"[30kV]", "WD8-X=100"}) << all2048
                                  << all2048;
    // -5 comes through unclamped: the limits 0 to 4095 apply to typed numbers, not to what the
    // file holds.
    QTest::newRow("values") << "thistle32"
                            << ini({"[30kV]", "WD6-X=1900", "WD6-Y=-5", "[0.5kV]", "WD6-X=7"})
                            << QStringList{"1900", "2048", "2048", "2048",
                                           "2048", "2048", "2048", "7"}
                            << QStringList{"-5",   "2048", "2048", "2048",
                                           "2048", "2048", "2048", "2048"};
    // A value beyond 16 bits reads as the default, not as the cell read before it.
    QTest::newRow("beyond 16 bits")
        << "thistle32" << ini({"[30kV]", "WD6-X=1900", "[25kV]", "WD6-X=70000", "WD6-Y=-40000"})
        << QStringList{"1900", "2048", "2048", "2048", "2048", "2048", "2048", "2048"} << all2048;
    // Text that is present but no number reads as 0, while a missing key reads as 2048. Blanks
    // around a number do no harm.
    QTest::newRow("not a number") << "thistle32" << ini({"[20kV]", "WD6-X=abc", "WD6-Y= 12 "})
                                  << QStringList{"2048", "2048", "0",    "2048",
                                                 "2048", "2048", "2048", "2048"}
                                  << QStringList{"2048", "2048", "12",   "2048",
                                                 "2048", "2048", "2048", "2048"};
    // The 1000 V line reads the section "1.0kV", whatever its caption says.
    QTest::newRow("1kV section not read")
        << "fescue32" << ini({"[1kV]", "WD6-X=1", "[1.0kV]", "WD6-Y=2"})
        << QStringList{"2048", "2048", "2048"} << QStringList{"2048", "2048", "2"};
}

void TestPresetWindow::iniToCells() {
    QFETCH(QString, program);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    // Written before the window loads, because the start copies the file into the table and the
    // lines show the table.
    if (!file.isNull())
        QVERIFY(windir_.write(QString::fromLatin1(profileOf(program).file), file));
    Fixture f(program);
    f.load();
    // The length of the expected list sets the number of lines checked: eight for thistle32, three
    // for fescue32.
    for (int k = 0; k < xs.size(); ++k) {
        QCOMPARE(f.x(k), xs[k]);
        QCOMPARE(f.y(k), ys[k]);
        // Stored flags start cleared whatever the file holds.
        QCOMPARE(f.isChecked(QStringLiteral("chkStore(%1)").arg(k)), false);
    }
}

// ---------------------------------------------------------------------------
// Status events

void TestPresetWindow::statusTexts_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    // The event carries volts and the label shows kilovolts with one decimal: 30000 becomes
    // 30.0kV, 500 becomes 0.5kV.
    QTest::newRow("30 kV") << "thistle32" << int(link::EV_ACCV) << 30000 << "lblAccv"
                           << "30.0kV";
    QTest::newRow("1 kV") << "thistle32" << int(link::EV_ACCV) << 1000 << "lblAccv"
                          << "1.0kV";
    QTest::newRow("0.5 kV") << "thistle32" << int(link::EV_ACCV) << 500 << "lblAccv"
                            << "0.5kV";
    QTest::newRow("1.5 kV") << "fescue32" << int(link::EV_ACCV) << 1500 << "lblAccv"
                            << "1.5kV";
    // Zero is the exception to the one-decimal form.
    QTest::newRow("0 kV") << "thistle32" << int(link::EV_ACCV) << 0 << "lblAccv"
                          << "0kV";
    // EV_WD counts tenths of a millimetre, so 200 is shown as 20.0mm and 153 as 15.3mm.
    QTest::newRow("WD 20.0") << "thistle32" << int(link::EV_WD) << 200 << "lblWD"
                             << "20.0mm";
    QTest::newRow("WD 15.3") << "fescue32" << int(link::EV_WD) << 153 << "lblWD"
                             << "15.3mm";
    QTest::newRow("WD 8.0") << "thistle32" << int(link::EV_WD) << 80 << "lblWD"
                            << "8.0mm";
    // The Z sensor's value is already in millimetres and goes to the same label as a bare number,
    // without decimal or unit.
    QTest::newRow("Z sensor") << "thistle32" << int(link::EV_ZSENSOR) << 20 << "lblWD"
                              << "20";
    // X and Y reports go into the entry boxes, so an event replaces what the box showed before.
    QTest::newRow("stigma X") << "thistle32" << int(link::EV_STIG_X) << 1234 << "txtX"
                              << "1234";
    QTest::newRow("stigma Y") << "thistle32" << int(link::EV_STIG_Y) << 17 << "txtY"
                              << "17";
    QTest::newRow("AFC X") << "fescue32" << int(link::EV_AFC_ALIN_X) << 1234 << "txtX"
                           << "1234";
    QTest::newRow("AFC Y") << "fescue32" << int(link::EV_AFC_ALIN_Y) << 4095 << "txtY"
                           << "4095";
    // Each program ignores the other's codes.
    QTest::newRow("stigma X in fescue32") << "fescue32" << int(link::EV_STIG_X) << 1234 << "txtX"
                                          << "1900";
    QTest::newRow("AFC X in thistle32") << "thistle32" << int(link::EV_AFC_ALIN_X) << 1234 << "txtX"
                                        << "1900";
}

void TestPresetWindow::statusTexts() {
    QFETCH(QString, program);
    QFETCH(int, code);
    QFETCH(int, value);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    Fixture f(program);
    f.load();
    // Codes have 16 bits and values 32, matching SemProc's two parameters.
    f.semProc(int16_t(code), value);
    QCOMPARE(f.text(control), shown);
}

void TestPresetWindow::voltageEvents_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QList<int>>("volts"); // reported one after another
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("calls");
    // A voltage without an option clears the selection and sends nothing.
    QTest::newRow("12 kV clears") << "thistle32" << QList<int>{12000} << -1 << QStringList{};
    // The second report finds its option already selected, so no click runs and nothing more is
    // sent. Without that, each report would bring another setting of the voltage.
    QTest::newRow("echoed once") << "thistle32" << QList<int>{20000, 20000} << 2
                                 << QStringList{"sem_SetAccvAbs(20000)"};
    // 12000 clears the selection in between, so the second 500 selects the option anew and is sent
    // back again.
    QTest::newRow("table, other, table")
        << "thistle32" << QList<int>{500, 12000, 500} << 7
        << QStringList{"sem_SetAccvAbs(500)", "sem_SetAccvAbs(500)"};
    QTest::newRow("fescue32 5 kV")
        << "fescue32" << QList<int>{5000} << 1 << QStringList{"sem_SetAccvAbs(5000)"};
    // 500 V is in thistle32's table only; fescue32 treats it like any other voltage without an
    // option.
    QTest::newRow("fescue32 500 V") << "fescue32" << QList<int>{500} << -1 << QStringList{};
    // A value beyond 16 bits does not wrap onto 30000.
    QTest::newRow("beyond 16 bits")
        << "thistle32" << QList<int>{30000 + 65536} << -1 << QStringList{};
}

void TestPresetWindow::voltageEvents() {
    QFETCH(QString, program);
    QFETCH(QList<int>, volts);
    QFETCH(int, selected);
    QFETCH(QStringList, calls);
    // Starting at 12 kV leaves no option selected, so the first table voltage reported counts as a
    // change.
    Fixture f(program, 12000);
    f.load();
    for (const int v : volts)
        f.semProc(link::EV_ACCV, v);
    QCOMPARE(f.form->accvOptions().selectedIndex(), selected);
    QCOMPARE(f.colctl.callTexts(), calls);
}

void TestPresetWindow::storeEnabling_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("mode");   // thistle32: 0 Mode1, 1 Mode2
    QTest::addColumn<int>("wdRow");  // clicked
    QTest::addColumn<int>("accv");   // reported
    QTest::addColumn<int>("wdCode"); // EV_WD or EV_ZSENSOR, 0: none
    QTest::addColumn<int>("wdValue");
    // The expected state follows from three things together: the reported voltage, the selected
    // row and the distance measured last.
    QTest::addColumn<bool>("enabled");
    const int Wd = link::EV_WD;
    const int Z = link::EV_ZSENSOR;
    // The first four rows test the edges of the 6 mm window: 4 and 8 are inside, 3 and 9 outside.
    QTest::newRow("6 mm, 4") << "thistle32" << 0 << 0 << 30000 << Z << 4 << true;
    QTest::newRow("6 mm, 8") << "thistle32" << 0 << 0 << 30000 << Z << 8 << true;
    QTest::newRow("6 mm, 3") << "thistle32" << 0 << 0 << 30000 << Z << 3 << false;
    QTest::newRow("6 mm, 9") << "thistle32" << 0 << 0 << 30000 << Z << 9 << false;
    // No distance has been reported yet, and the initial 0 lies outside the 6 mm window.
    QTest::newRow("voltage alone") << "thistle32" << 0 << 0 << 30000 << 0 << 0 << false;
    QTest::newRow("12 kV") << "thistle32" << 0 << 0 << 12000 << Z << 6 << false;
    // Tenths are rounded to whole millimetres, halves to the even number: 85 is 8.5 and becomes 8,
    // the upper edge of the window.
    QTest::newRow("8.5 mm is 8") << "thistle32" << 0 << 0 << 30000 << Wd << 85 << true;
    // 95 is 9.5 and becomes 10, outside the 6 mm window. The next row shows that the same 10 is
    // inside the 8 mm window.
    QTest::newRow("9.5 mm is 10") << "thistle32" << 0 << 0 << 30000 << Wd << 95 << false;
    QTest::newRow("8 mm Mode2, 9.5") << "thistle32" << 1 << 1 << 30000 << Wd << 95 << true;
    QTest::newRow("48 mm, 52") << "thistle32" << 0 << 6 << 500 << Z << 52 << true;
    QTest::newRow("48 mm, 43") << "thistle32" << 0 << 6 << 500 << Z << 43 << false;
    // 30 mm is an interpolated row, so Store is possible there only in Mode2.
    QTest::newRow("30 mm Mode2") << "thistle32" << 1 << 4 << 1000 << Z << 30 << true;
    // fescue32's 20 mm window ends at 22; the next row, one millimetre further, is refused.
    QTest::newRow("afc 20 mm, 22") << "fescue32" << 0 << 1 << 30000 << Z << 22 << true;
    QTest::newRow("afc 20 mm, 23") << "fescue32" << 0 << 1 << 30000 << Z << 23 << false;
    // The 1 kV option cannot be clicked in fescue32, yet the voltage is in its table, so a report
    // of 1000 V is enough for Store.
    QTest::newRow("afc 1 kV, 6 mm") << "fescue32" << 0 << 0 << 1000 << Wd << 60 << true;
    // 500 V and, in the next row, 25 kV are table voltages of thistle32 alone. The distance of 6.0
    // mm would fit, so the voltage is what refuses Store.
    QTest::newRow("afc 500 V") << "fescue32" << 0 << 0 << 500 << Wd << 60 << false;
    QTest::newRow("afc 25 kV") << "fescue32" << 0 << 0 << 25000 << Wd << 60 << false;
}

void TestPresetWindow::storeEnabling() {
    QFETCH(QString, program);
    QFETCH(int, mode);
    QFETCH(int, wdRow);
    QFETCH(int, accv);
    QFETCH(int, wdCode);
    QFETCH(int, wdValue);
    QFETCH(bool, enabled);
    Fixture f(program, 12000);
    f.load();
    if (mode == 1)
        f.click("mnuModeMode2");
    // The mode has to be set first: the 8 and 30 mm options are disabled in Mode1 and could not be
    // clicked.
    f.click(QStringLiteral("optWd(%1)").arg(wdRow));
    // Shows that the click took effect; otherwise a row with a false result could pass for the
    // wrong reason.
    QCOMPARE(int(f.form->intWdIndex), wdRow);
    f.semProc(link::EV_ACCV, accv);
    if (wdCode != 0)
        f.semProc(int16_t(wdCode), wdValue);
    QCOMPARE(f.isEnabled("cmdStore"), enabled);
}

void TestPresetWindow::statusConnection() {
    Fixture f(QStringLiteral("thistle32"));
    f.load();
    // This value travels through the window's Winsock1 connection, whereas semProc hands an event
    // over directly. It arrives only while the event loop runs, hence the wait.
    f.sendStatus(link::EV_STIG_X, 1234);
    (void)QTest::qWaitFor([&] { return f.text("txtX") == QStringLiteral("1234"); },
                          test::WaitTimeout);
    // The result of the wait is dropped because this comparison fails just the same after a
    // timeout, and then prints the text found.
    QCOMPARE(f.text("txtX"), QStringLiteral("1234"));
    QCOMPARE(f.form->intCurX, int16_t(1234));
}

void TestPresetWindow::eventsAfterCloseAreDropped() {
    // With 12 kV at the start no option is selected, so a 30 kV report that got through would show
    // both as a call and as a selection.
    Fixture f(QStringLiteral("fescue32"), 12000);
    f.load();
    // Closing does not destroy the window, which the fixture still owns, so its controls can be
    // read afterwards.
    f.form->close();
    f.semProc(link::EV_ACCV, 30000);
    f.semProc(link::EV_AFC_ALIN_X, 1);
    QCOMPARE(f.colctl.callTexts(), QStringList());
    QCOMPARE(f.form->accvOptions().selectedIndex(), -1);
    // 1900 is the value read at the start; the late X report of 1 must not replace it.
    QCOMPARE(f.text("txtX"), QStringLiteral("1900"));
}

// ---------------------------------------------------------------------------
// Entry

void TestPresetWindow::typedEntry_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("result"); // NaN: the function cannot be bound
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("beeps");
    // NaN serves as a marker in the result column, since no row needs it as a real answer.
    const double Unbound = qQNaN();
    // A number beyond 0 to 4095 is clamped, and the box is rewritten to show what was sent.
    QTest::newRow("5000 clamps") << "thistle32"
                                 << "txtX"
                                 << "5000" << 1.0 << "4095"
                                 << "sem_SetStigXAbs(4095)" << 0;
    QTest::newRow("-3 clamps") << "thistle32"
                               << "txtX"
                               << "-3" << 1.0 << "0"
                               << "sem_SetStigXAbs(0)" << 0;
    // 12.5 is within the limits, so the text stays as typed. Only the number sent is rounded, half
    // to even: 12 here and 14 for 13.5 below.
    QTest::newRow("12.5 rounds even") << "thistle32"
                                      << "txtY"
                                      << "12.5" << 1.0 << "12.5"
                                      << "sem_SetStigYAbs(12)" << 0;
    QTest::newRow("13.5 rounds even") << "thistle32"
                                      << "txtY"
                                      << "13.5" << 1.0 << "13.5"
                                      << "sem_SetStigYAbs(14)" << 0;
    // Text that does not begin with a number counts as 0, and the box is rewritten to 0, so the
    // engineer sees what went out.
    QTest::newRow("no number") << "thistle32"
                               << "txtX"
                               << "x12" << 1.0 << "0"
                               << "sem_SetStigXAbs(0)" << 0;
    // Leading blanks do not spoil the number, and since nothing had to be clamped they stay in the
    // box.
    QTest::newRow("leading blanks") << "fescue32"
                                    << "txtX"
                                    << "  300" << 1.0 << "  300"
                                    << "sem_SetAfcAlinXAbs(300)" << 0;
    // For a typed value only the result 1 is success, so 2 beeps. The spin buttons are less strict
    // and accept any non-zero result.
    QTest::newRow("result 2 beeps") << "thistle32"
                                    << "txtX"
                                    << "100" << 2.0 << "100"
                                    << "sem_SetStigXAbs(100)" << 1;
    QTest::newRow("result 0 beeps") << "fescue32"
                                    << "txtY"
                                    << "100" << 0.0 << "100"
                                    << "sem_SetAfcAlinYAbs(100)" << 1;
    // A function that cannot be bound is treated like a refusal: one beep, and the text stays. The
    // fake still lists the attempted call.
    QTest::newRow("unbound beeps") << "fescue32"
                                   << "txtY"
                                   << "100" << Unbound << "100"
                                   << "sem_SetAfcAlinYAbs(100)" << 1;
}

void TestPresetWindow::typedEntry() {
    QFETCH(QString, program);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(double, result);
    QFETCH(QString, shown);
    QFETCH(QString, call);
    QFETCH(int, beeps);
    Fixture f(program);
    f.load();
    // The part before the bracket names the library function, so the row's expected call also says
    // whose answer to set.
    const QString function = call.section(u'(', 0, 0);
    if (qIsNaN(result))
        f.colctl.setUnbound(function);
    else
        f.colctl.setResult(function, result);
    f.enter(box, typed);
    QCOMPARE(f.colctl.callTexts(), QStringList()); // only Enter sends
    f.pressEnter(box);
    QCOMPARE(f.text(box), shown);
    // Exactly one call, so clamping the text in the box must not cause a second one.
    QCOMPARE(f.colctl.callTexts(), QStringList{call});
    QCOMPARE(f.beep.count(), beeps);
    // The window's own value follows only the instrument's report.
    QCOMPARE(box == u"txtX" ? f.form->intCurX : f.form->intCurY,
             int16_t(box == u"txtX" ? 1900 : 2100));
}

void TestPresetWindow::spinButtons_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("result");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("beeps");
    // A press sends a relative step of 1 or -1, not a new absolute value. The two programs use
    // different setters for it.
    QTest::newRow("X up") << "thistle32"
                          << "UpDown1" << true << 1.0 << "sem_SetStigXCrsRel(1)" << 0;
    QTest::newRow("Y down") << "thistle32"
                            << "UpDown2" << false << 1.0 << "sem_SetStigYCrsRel(-1)" << 0;
    // Only the result 0 counts as refused and beeps.
    QTest::newRow("X refused") << "thistle32"
                               << "UpDown1" << false << 0.0 << "sem_SetStigXCrsRel(-1)" << 1;
    QTest::newRow("AFC X up") << "fescue32"
                              << "UpDown1" << true << 1.0 << "sem_SetAfcAlinXRel(1)" << 0;
    // 7 is accepted here, although a typed entry answered with anything but 1 would beep.
    QTest::newRow("AFC Y any non-zero") << "fescue32"
                                        << "UpDown2" << true << 7.0 << "sem_SetAfcAlinYRel(1)" << 0;
}

void TestPresetWindow::spinButtons() {
    QFETCH(QString, program);
    QFETCH(QString, spin);
    QFETCH(bool, up);
    QFETCH(double, result);
    QFETCH(QString, call);
    QFETCH(int, beeps);
    Fixture f(program);
    f.load();
    // Set after load, and it stays in force for both presses, which is why the beeps are counted
    // twice below.
    f.colctl.setResult(call.section(u'(', 0, 0), result);
    // Each press reaches the handler, also the same arrow twice.
    for (int i = 0; i < 2; ++i)
        up ? f.stepUp(spin) : f.stepDown(spin);
    QCOMPARE(f.colctl.callTexts(), (QStringList{call, call}));
    QCOMPARE(f.beep.count(), 2 * beeps);
}

// ---------------------------------------------------------------------------
// Store

void TestPresetWindow::interpolation_data() {
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("expected");
    // Half of 101 is 50.5, giving 2050.5, which rounds to the even 2050. The next row meets 2051.5
    // and goes up to 2052, so always rounding halves down would fail.
    QTest::newRow("halfway, half to even") << 2000 << 2101 << 1 << 2 << 2050;
    QTest::newRow("halfway, half to even up") << 2001 << 2102 << 1 << 2 << 2052;
    // The upper end may be the smaller number; the step is then negative.
    QTest::newRow("halfway down") << 1500 << 1400 << 1 << 2 << 1450;
    // step / parts is the share of the way from low to high: 1000 + 100 / 3 is 1033.3. Two thirds,
    // in the next row, give 1066.7 and so 1067.
    QTest::newRow("one third") << 1000 << 1100 << 1 << 3 << 1033;
    QTest::newRow("two thirds") << 1000 << 1100 << 2 << 3 << 1067;
    QTest::newRow("from 2048") << 2048 << 2348 << 1 << 3 << 2148;
    QTest::newRow("from 2048, two thirds") << 2048 << 2348 << 2 << 3 << 2248;
    QTest::newRow("equal") << 777 << 777 << 2 << 3 << 777;
    // The difference of 60000 does not fit in 16 bits, so the sum has to be done in a wider type
    // although both ends and the result fit.
    QTest::newRow("wide apart") << -30000 << 30000 << 1 << 2 << 0;
    // The largest possible difference: two thirds of 65535 are 43690, and -32768 + 43690 is 10922.
    QTest::newRow("widest") << -32768 << 32767 << 2 << 3 << 10922;
}

void TestPresetWindow::interpolation() {
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, step);
    QFETCH(int, parts);
    QFETCH(int, expected);
    // Cast back to int so that a failure prints numbers comparable with the int column.
    QCOMPARE(int(interpolate(int16_t(low), int16_t(high), step, parts)), expected);
}

void TestPresetWindow::store_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("accv");        // the instrument's voltage
    // Given as an index of the voltage options, not in volts: 1 is 25 kV.
    QTest::addColumn<int>("clickedAccv"); // a voltage option clicked before Store, -1: none
    QTest::addColumn<int>("wdRow");
    QTest::addColumn<int>("wdMm"); // measured
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("calls");

    // The 8 mm cell lies halfway between the stored 6 mm cell and the file's 15 mm cell: X is
    // 2050.5, rounded to 2050, and Y is 1450. To preset it, the instrument is moved to the
    // interpolated X and Y, so the engineer's 2000 and 1500 have to be sent again afterwards.
    QTest::newRow("6 mm Mode1 interpolates 8 mm")
        << "thistle32" << ini({"[30kV]", "WD15-X=2101", "WD15-Y=1400"}) << 0 << 30000 << -1 << 0
        << 6 << QStringList{"30kV WD15-X=2101", "30kV WD15-Y=1400", "30kV WD6-X=2000",
                            "30kV WD6-Y=1500",  "30kV WD8-X=2050",  "30kV WD8-Y=1450"}
        << QStringList{"sem_SetStigmaPos(6, 30000)", "sem_PresetStigma()",
                       "sem_SetAbsCommMode(0)",      "sem_SetStigmaPos(8, 30000)",
                       "sem_SetStigXAbs(2050)",      "sem_SetStigYAbs(1450)",
                       "sem_PresetStigma()",         "sem_SetStigXAbs(2000)",
                       "sem_SetStigYAbs(1500)",      "sem_SetAbsCommMode(1)"};
    // Only the stored voltage's 8 mm cell changes.
    QTest::newRow("15 mm Mode1, other voltages kept")
        << "thistle32" << ini({"[25kV]", "WD8-X=1", "WD6-X=1000", "WD6-Y=1000"}) << 0 << 25000 << -1
        << 2 << 15 << QStringList{"25kV WD8-X=1500",  "25kV WD6-X=1000",  "25kV WD6-Y=1000",
                                  "25kV WD15-X=2000", "25kV WD15-Y=1500", "25kV WD8-Y=1250"}
        << QStringList{"sem_SetStigmaPos(15, 25000)", "sem_PresetStigma()",
                       "sem_SetAbsCommMode(0)",       "sem_SetStigmaPos(8, 25000)",
                       "sem_SetStigXAbs(1500)",       "sem_SetStigYAbs(1250)",
                       "sem_PresetStigma()",          "sem_SetStigXAbs(2000)",
                       "sem_SetStigYAbs(1500)",       "sem_SetAbsCommMode(1)"};
    // 20 mm never stored: its missing keys read 2048.
    QTest::newRow("48 mm Mode1 interpolates 30 and 38 mm")
        << "thistle32" << QByteArray() << 0 << 500 << -1 << 6 << 48
        << QStringList{"0.5kV WD48-X=2000", "0.5kV WD48-Y=1500", "0.5kV WD30-X=2032",
                       "0.5kV WD30-Y=1865", "0.5kV WD38-X=2016", "0.5kV WD38-Y=1683"}
        << QStringList{
               "sem_SetStigmaPos(48, 500)", "sem_PresetStigma()",        "sem_SetAbsCommMode(0)",
               "sem_SetStigmaPos(30, 500)", "sem_SetStigXAbs(2032)",     "sem_SetStigYAbs(1865)",
               "sem_PresetStigma()",        "sem_SetStigmaPos(38, 500)", "sem_SetStigXAbs(2016)",
               "sem_SetStigYAbs(1683)",     "sem_PresetStigma()",        "sem_SetStigXAbs(2000)",
               "sem_SetStigYAbs(1500)",     "sem_SetAbsCommMode(1)"};
    // The 30 and 38 mm cells count as one and two thirds of the way from 20 to 48 mm, whatever
    // their real distances. X goes from 2000 to 3000, giving 2333 and 2667; Y is 1500 at both ends
    // and stays so. Each pair is set and preset before the next, and the engineer's values are
    // restored once at the end.
    QTest::newRow("20 mm Mode1")
        << "thistle32" << ini({"[1.0kV]", "WD48-X=3000", "WD48-Y=1500"}) << 0 << 1000 << -1 << 3
        << 20 << QStringList{"1.0kV WD48-X=3000", "1.0kV WD48-Y=1500", "1.0kV WD20-X=2000",
                             "1.0kV WD20-Y=1500", "1.0kV WD30-X=2333", "1.0kV WD30-Y=1500",
                             "1.0kV WD38-X=2667", "1.0kV WD38-Y=1500"}
        << QStringList{
               "sem_SetStigmaPos(20, 1000)", "sem_PresetStigma()",         "sem_SetAbsCommMode(0)",
               "sem_SetStigmaPos(30, 1000)", "sem_SetStigXAbs(2333)",      "sem_SetStigYAbs(1500)",
               "sem_PresetStigma()",         "sem_SetStigmaPos(38, 1000)", "sem_SetStigXAbs(2667)",
               "sem_SetStigYAbs(1500)",      "sem_PresetStigma()",         "sem_SetStigXAbs(2000)",
               "sem_SetStigYAbs(1500)",      "sem_SetAbsCommMode(1)"};
    // Without interpolation X and Y were never moved, so nothing is restored. The two
    // sem_SetAbsCommMode calls are made all the same.
    QTest::newRow("8 mm Mode2: no interpolation, no restore")
        << "thistle32" << QByteArray() << 1 << 30000 << -1 << 1 << 8
        << QStringList{"30kV WD8-X=2000", "30kV WD8-Y=1500"}
        << QStringList{"sem_SetStigmaPos(8, 30000)", "sem_PresetStigma()", "sem_SetAbsCommMode(0)",
                       "sem_SetAbsCommMode(1)"};
    // The 6 mm row is an end point of the interpolation in Mode1, but in Mode2 the 8 mm cell stays
    // out of the file and off the instrument.
    QTest::newRow("6 mm Mode2") << "thistle32" << QByteArray() << 1 << 30000 << -1 << 0 << 6
                                << QStringList{"30kV WD6-X=2000", "30kV WD6-Y=1500"}
                                << QStringList{"sem_SetStigmaPos(6, 30000)", "sem_PresetStigma()",
                                               "sem_SetAbsCommMode(0)", "sem_SetAbsCommMode(1)"};
    // The clicked voltage's cell, although the instrument has not reported it.
    QTest::newRow("after a voltage click")
        << "thistle32" << QByteArray() << 1 << 30000 << 1 << 0 << 6
        << QStringList{"25kV WD6-X=2000", "25kV WD6-Y=1500"}
        << QStringList{"sem_SetStigmaPos(6, 25000)", "sem_PresetStigma()", "sem_SetAbsCommMode(0)",
                       "sem_SetAbsCommMode(1)"};
    // A 30 kV Store copies only from the 20 mm row, so here one cell is written and no
    // sem_LoadAfcAlinData follows.
    QTest::newRow("afc 30 kV 6 mm: that cell only")
        << "fescue32" << QByteArray() << 0 << 30000 << -1 << 0 << 6
        << QStringList{"30kV WD6-X=2000", "30kV WD6-Y=1500"}
        << QStringList{"sem_SetAfcAlinPos(6, 30000)", "sem_PresetAfcAlin()"};
    // The 20 mm values at 30 kV go into the whole table except the 30 kV 6 mm cell, which keeps
    // its 11 and 12. The copies are not preset one by one: a single sem_LoadAfcAlinData follows
    // the preset of the stored cell.
    QTest::newRow("afc 30 kV 20 mm copies and loads")
        << "fescue32" << ini({"[30kV]", "WD6-X=11", "WD6-Y=12"}) << 0 << 30000 << -1 << 1 << 20
        << QStringList{"30kV WD6-X=11",     "30kV WD6-Y=12",     "30kV WD20-X=2000",
                       "30kV WD20-Y=1500",  "30kV WD48-X=2000",  "30kV WD48-Y=1500",
                       "5kV WD6-X=2000",    "5kV WD6-Y=1500",    "5kV WD20-X=2000",
                       "5kV WD20-Y=1500",   "5kV WD48-X=2000",   "5kV WD48-Y=1500",
                       "1.0kV WD6-X=2000",  "1.0kV WD6-Y=1500",  "1.0kV WD20-X=2000",
                       "1.0kV WD20-Y=1500", "1.0kV WD48-X=2000", "1.0kV WD48-Y=1500"}
        << QStringList{"sem_SetAfcAlinPos(20, 30000)", "sem_PresetAfcAlin()",
                       "sem_LoadAfcAlinData()"};
    QTest::newRow("afc 5 kV 6 mm: that cell only")
        << "fescue32" << QByteArray() << 0 << 5000 << -1 << 0 << 6
        << QStringList{"5kV WD6-X=2000", "5kV WD6-Y=1500"}
        << QStringList{"sem_SetAfcAlinPos(6, 5000)", "sem_PresetAfcAlin()"};
    // The 20 mm row alone does not start the copy; the voltage has to be 30 kV as well.
    QTest::newRow("afc 5 kV 20 mm: no copy")
        << "fescue32" << QByteArray() << 0 << 5000 << -1 << 1 << 20
        << QStringList{"5kV WD20-X=2000", "5kV WD20-Y=1500"}
        << QStringList{"sem_SetAfcAlinPos(20, 5000)", "sem_PresetAfcAlin()"};
}

void TestPresetWindow::store() {
    QFETCH(QString, program);
    QFETCH(QByteArray, file);
    QFETCH(int, mode);
    QFETCH(int, accv);
    QFETCH(int, clickedAccv);
    QFETCH(int, wdRow);
    QFETCH(int, wdMm);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, calls);
    const QString fileName = QString::fromLatin1(profileOf(program).file);
    if (!file.isNull())
        QVERIFY(windir_.write(fileName, file));
    // The instrument stands at 2000 and 1500, which are the values Store records in all the rows.
    Fixture f(program, accv, 2000, 1500);
    f.load();
    if (mode == 1)
        f.click("mnuModeMode2");
    // The row is selected after the mode, because Mode1 disables the 8 mm option that one Mode2
    // row clicks.
    f.click(QStringLiteral("optWd(%1)").arg(wdRow));
    f.standAt(accv, wdMm);
    // Clicked after the reports, since a later voltage report would move the selection back. The
    // fake reports nothing by itself, so the window keeps the clicked voltage.
    if (clickedAccv >= 0)
        f.click(QStringLiteral("optAccv(%1)").arg(clickedAccv));
    // A click on a disabled button would do nothing and leave only a puzzling difference in the
    // file, so the precondition is checked first.
    QVERIFY(f.isEnabled("cmdStore"));
    // Clicking a voltage option sends that voltage, which is not part of the Store under test.
    f.colctl.clearCalls();
    f.click("cmdStore");
    // The fetched column hides the helper, hence the leading colons. The order of the entries is
    // compared too.
    QCOMPARE(::entries(windir_.read(fileName)), entries);
    QCOMPARE(f.colctl.callTexts(), calls);
    QCOMPARE(f.beep.count(), 0);
}

void TestPresetWindow::storeShowsCellsAndFlags() {
    // Only X of the 15 mm cell is in the file, so the interpolation below takes 3000 for X and the
    // default 2048 for Y.
    QVERIFY(windir_.write(QStringLiteral("stigma.ini"), ini({"[20kV]", "WD15-X=3000"})));
    Fixture f(QStringLiteral("thistle32"), 20000, 1000, 1100);
    f.load();
    f.standAt(20000, 6);
    // A refused preset leaves the table and the file with the new value.
    f.colctl.setResult("sem_PresetStigma", 0);
    f.click("cmdStore");
    QCOMPARE(f.x(2), QStringLiteral("1000"));
    QCOMPARE(f.y(2), QStringLiteral("1100"));
    QCOMPARE(f.isChecked("chkStore(2)"), true);
    // The flag belongs to one cell: the 25 kV line beside it stays unmarked.
    QCOMPARE(f.isChecked("chkStore(1)"), false);
    // A refused preset makes no sound, unlike a refused typed value or step.
    QCOMPARE(f.beep.count(), 0);
    // Entry 0 is the 15 mm value that was there before. The next two are the stored cell, and the
    // interpolated 8 mm pair after them is left out here.
    QCOMPARE(::entries(windir_.read(QStringLiteral("stigma.ini"))).mid(1, 2),
             (QStringList{"20kV WD6-X=1000", "20kV WD6-Y=1100"}));
    // The interpolated 8 mm cell shows once its row is selected in Mode2.
    f.click("mnuModeMode2");
    // Selecting another row refills the lines from the window's table. X is halfway from 1000 to
    // 3000, which is 2000, and Y halfway from 1100 to 2048, which is 1574.
    f.click("optWd(1)");
    QCOMPARE(f.x(2), QStringLiteral("2000"));
    QCOMPARE(f.y(2), QStringLiteral("1574"));
    // An interpolated cell is marked as stored just like the one the engineer stored.
    QCOMPARE(f.isChecked("chkStore(2)"), true);
    QCOMPARE(f.x(0), QStringLiteral("2048"));
    QCOMPARE(f.isChecked("chkStore(0)"), false);
}

void TestPresetWindow::storeReportsUnwrittenFile_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("wdRow");
    QTest::addColumn<int>("wdMm");
    QTest::addColumn<QStringList>("calls");
    // With no file to read, the 15 mm cell is 2048 and 2048, which puts the 8 mm pair at 1974 and
    // 2074.
    QTest::newRow("thistle32") << "thistle32" << 0 << 6
                               << QStringList{
                                      "sem_SetStigmaPos(6, 30000)", "sem_PresetStigma()",
                                      "sem_SetAbsCommMode(0)",      "sem_SetStigmaPos(8, 30000)",
                                      "sem_SetStigXAbs(1974)",      "sem_SetStigYAbs(2074)",
                                      "sem_PresetStigma()",         "sem_SetStigXAbs(1900)",
                                      "sem_SetStigYAbs(2100)",      "sem_SetAbsCommMode(1)"};
    // 20 mm at 30 kV is the Store that copies, so many cells fail to reach the file at once.
    QTest::newRow("fescue32") << "fescue32" << 1 << 20
                              << QStringList{"sem_SetAfcAlinPos(20, 30000)", "sem_PresetAfcAlin()",
                                             "sem_LoadAfcAlinData()"};
}

// The instrument takes the presets all the same; the engineer learns that
// the file does not hold them.
void TestPresetWindow::storeReportsUnwrittenFile() {
    QFETCH(QString, program);
    QFETCH(int, wdRow);
    QFETCH(int, wdMm);
    QFETCH(QStringList, calls);
    const QString file = QString::fromLatin1(profileOf(program).file);
    // Arranged before the window starts, so no write can succeed before Store is clicked.
    QVERIFY(windir_.failWrites(file));
    Fixture f(program);
    f.load();
    f.click(QStringLiteral("optWd(%1)").arg(wdRow));
    f.standAt(30000, wdMm);
    f.colctl.clearCalls();
    f.click("cmdStore");
    // The failed file neither stops nor shortens the sequence sent to the instrument.
    QCOMPARE(f.colctl.callTexts(), calls);
    // One box for the whole Store, although more than one cell is written in both programs.
    QCOMPARE(f.boxes.boxes().size(), qsizetype(1));
    QCOMPARE(f.boxes.boxes().front().text,
             QStringLiteral("The presets could not be written to %1.").arg(file));
    // The window's table has the stored cell.
    QCOMPARE(f.x(0), QStringLiteral("1900"));
    QCOMPARE(f.isChecked("chkStore(0)"), true);
    // A Store that writes shows nothing.
    QVERIFY(windir_.reset());
    // The count stays at 1 because the recorder keeps the first box and a Store that writes adds
    // none.
    f.click("cmdStore");
    QCOMPARE(f.boxes.boxes().size(), qsizetype(1));
}

void TestPresetWindow::modeMenu() {
    Fixture f(QStringLiteral("thistle32"));
    f.load();
    // 8 mm lies inside the window of the 6 mm row as well as that of the 8 mm row, so the distance
    // does not decide the changes of Store below.
    f.standAt(30000, 8);
    f.click("mnuModeMode2");
    QCOMPARE(f.isChecked("mnuModeMode2"), true);
    QCOMPARE(f.isChecked("mnuModeMode1"), false);
    QCOMPARE(f.form->intMode, int16_t(1));
    for (const char* name : {"optWd(1)", "optWd(4)", "optWd(5)"})
        QVERIFY2(f.isEnabled(name), name);
    // Possible only now, since Mode1 keeps this option disabled.
    f.click("optWd(1)");
    QCOMPARE(f.isEnabled("cmdStore"), true);
    // Back in Mode1 the 8 mm row stays selected and Store is disabled.
    f.click("mnuModeMode1");
    QCOMPARE(f.isChecked("mnuModeMode1"), true);
    QCOMPARE(f.isChecked("mnuModeMode2"), false);
    QCOMPARE(f.form->intMode, int16_t(0));
    // Disabling an option does not deselect it, so the window can stand on a row that Mode1 does
    // not let the engineer store. Store has to be refused by the mode, not by the distance.
    QCOMPARE(f.isEnabled("optWd(1)"), false);
    QCOMPARE(f.isChecked("optWd(1)"), true);
    QCOMPARE(f.isEnabled("cmdStore"), false);
    // Events do not enable it either.
    f.standAt(30000, 8);
    QCOMPARE(f.isEnabled("cmdStore"), false);
}

// ---------------------------------------------------------------------------
// Buttons

void TestPresetWindow::olWobbler_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<double>("running"); // NaN: the reading fails
    QTest::addColumn<int>("handle");     // what sem_GetManagerHandle answers
    QTest::addColumn<int>("result");     // the message's result, -1: the send fails
    QTest::addColumn<int>("target");     // -1: nothing sent
    QTest::addColumn<int>("lParam");
    QTest::addColumn<int>("beeps");
    const double Fails = qQNaN();
    // The message carries the opposite of the state just read: 0 sends 1, and anything else sends
    // 0. A non-zero result of the message means success.
    QTest::newRow("off, switched on") << "thistle32" << 0.0 << 1234 << 1 << 1234 << 1 << 0;
    QTest::newRow("on, switched off") << "fescue32" << 1.0 << 1234 << 7 << 1234 << 0 << 0;
    QTest::newRow("result 0 beeps") << "thistle32" << 0.0 << 1234 << 0 << 1234 << 1 << 1;
    // A running value of 2 counts as on, so 0 is sent. A failed send beeps like a result of 0.
    QTest::newRow("send fails") << "fescue32" << 2.0 << 1234 << -1 << 1234 << 0 << 1;
    // The window keeps only the low 16 bits of the handle, so 0x12345 is addressed as 0x2345.
    QTest::newRow("low 16 bits") << "thistle32" << 0.0 << 0x00012345 << 1 << 0x2345 << 1 << 0;
    QTest::newRow("handle 0") << "thistle32" << 0.0 << 0 << 1 << -1 << 0 << 1;
    // The handle is not 0, but its low 16 bits are, and those decide: nothing is sent and the
    // window beeps.
    QTest::newRow("handle 0 in low bits") << "fescue32" << 0.0 << 0x00030000 << 1 << -1 << 0 << 1;
    // Without a reading the opposite state is unknown, so no message goes out.
    QTest::newRow("reading fails") << "thistle32" << Fails << 1234 << 1 << -1 << 0 << 1;
}

void TestPresetWindow::olWobbler() {
    QFETCH(QString, program);
    QFETCH(double, running);
    QFETCH(int, handle);
    QFETCH(int, result);
    QFETCH(int, target);
    QFETCH(int, lParam);
    QFETCH(int, beeps);
    Fixture f(program);
    // Set before load, because the handle is fetched once at the start and not at the click.
    f.colctl.setResult("sem_GetManagerHandle", handle);
    if (qIsNaN(running))
        f.colctl.setUnbound("sem_GetOLWobb");
    else
        f.colctl.setResult("sem_GetOLWobb", running);
    // An empty optional stands for a send that failed, which is different from a send answered
    // with 0.
    f.windowMessages.result = result < 0 ? std::nullopt : std::optional<int32_t>(result);
    f.load();
    // The names differ in case between the programs, and the lookup goes by the exact object name.
    f.click(program == u"thistle32" ? "cmdOLWobb" : "cmdOlWobb");
    using Message = test::WindowMessagesRecorder::Message;
    // An empty list is expected where nothing may be sent, so a message to handle 0 would fail the
    // test too.
    const std::vector<Message> expected =
        target < 0 ? std::vector<Message>{}
                   : std::vector<Message>{{target, link::WM_COLMGR_OLWOBB, 9, lParam}};
    QVERIFY(f.windowMessages.messages == expected);
    QCOMPARE(f.beep.count(), beeps);
    // The wobbler is never switched with the library's setter here.
    QCOMPARE(f.colctl.callCount("sem_SetOLWobb"), 0);
}

void TestPresetWindow::afcWobbler_data() {
    QTest::addColumn<double>("running"); // NaN: the reading fails
    QTest::addColumn<double>("result");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("beeps");
    // This wobbler is switched through the library, not by a message: the state is read first and
    // its opposite set.
    QTest::newRow("off, switched on")
        << 0.0 << 1.0 << QStringList{"sem_GetAfcWobb()", "sem_SetAfcWobb(1)"} << 0;
    QTest::newRow("on, switched off")
        << 1.0 << 1.0 << QStringList{"sem_GetAfcWobb()", "sem_SetAfcWobb(0)"} << 0;
    QTest::newRow("refused") << 0.0 << 0.0 << QStringList{"sem_GetAfcWobb()", "sem_SetAfcWobb(1)"}
                             << 1;
    // The setter must not be called when the reading failed; the beep is the only effect.
    QTest::newRow("reading fails") << qQNaN() << 1.0 << QStringList{"sem_GetAfcWobb()"} << 1;
}

void TestPresetWindow::afcWobbler() {
    QFETCH(double, running);
    QFETCH(double, result);
    QFETCH(QStringList, calls);
    QFETCH(int, beeps);
    Fixture f(QStringLiteral("fescue32"));
    f.load();
    if (qIsNaN(running))
        f.colctl.setUnbound("sem_GetAfcWobb");
    else
        f.colctl.setResult("sem_GetAfcWobb", running);
    // Given even in the row where the reading fails, so that a setter called by mistake would
    // succeed and show in the call list.
    f.colctl.setResult("sem_SetAfcWobb", result);
    f.click("cmdAfcWobb");
    QCOMPARE(f.colctl.callTexts(), calls);
    QCOMPARE(f.beep.count(), beeps);
}

void TestPresetWindow::resets_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("call");
    QTest::addColumn<double>("result");
    QTest::addColumn<int>("beeps");
    QTest::newRow("OL reset") << "thistle32"
                              << "cmdOLReset"
                              << "sem_OLCLReset()" << 1.0 << 0;
    QTest::newRow("OL reset refused") << "thistle32"
                                      << "cmdOLReset"
                                      << "sem_OLCLReset()" << 0.0 << 1;
    // Any non-zero result counts as success, so 3 does not beep.
    QTest::newRow("OL RESET") << "fescue32"
                              << "cmdOlReset"
                              << "sem_OLCLReset()" << 3.0 << 0;
    QTest::newRow("STIGMA reset") << "thistle32"
                                  << "cmdStigReset"
                                  << "sem_ResetStigma()" << 1.0 << 0;
    QTest::newRow("STIGMA reset refused") << "thistle32"
                                          << "cmdStigReset"
                                          << "sem_ResetStigma()" << 0.0 << 1;
}

void TestPresetWindow::resets() {
    QFETCH(QString, program);
    QFETCH(QString, button);
    QFETCH(QString, call);
    QFETCH(double, result);
    QFETCH(int, beeps);
    Fixture f(program);
    f.load();
    // The answer is set after load, and the function's name is taken from the expected call.
    f.colctl.setResult(call.section(u'(', 0, 0), result);
    f.click(button);
    // One call and no more: the window does not read X and Y back after a reset.
    QCOMPARE(f.colctl.callTexts(), QStringList{call});
    QCOMPARE(f.beep.count(), beeps);
    // New values come as status events; the window shows what it had.
    QCOMPARE(f.text("txtX"), QStringLiteral("1900"));
}

void TestPresetWindow::dataMenuShowsOneWindow() {
    Fixture f(QStringLiteral("thistle32"));
    f.load();
    f.click("mnuToolData");
    // A QPointer turns null when the window is deleted, which is how the test sees that closing
    // also unloads it.
    QPointer<frmData> data = f.form->dataWindow();
    QVERIFY(data);
    QVERIFY(data->isVisible());
    f.click("mnuToolData");
    // The same address shows that a second Data brings back the loaded window and does not build
    // another.
    QCOMPARE(f.form->dataWindow(), data.data());
    // Closing it unloads it; the next Data loads a fresh one.
    data->close();
    // The deletion is only queued by close, so it has to be run before the pointer can be null.
    test::WindowDriver::runDeferredDeletes();
    QVERIFY(!data);
    QVERIFY(f.form->isVisible());
    f.click("mnuToolData");
    data = f.form->dataWindow();
    QVERIFY(data);
    // Closing the preset window closes the data window with it.
    f.form->close();
    // Again the deletion is deferred. The preset window itself survives it, being owned by the
    // fixture.
    test::WindowDriver::runDeferredDeletes();
    QVERIFY(!data);
}

// Supplies main with a QApplication and runs the slots above. The moc output has to be included
// after it because the class is declared in this source file.
QTEST_MAIN(TestPresetWindow)
#include "test_preset_window.moc"
