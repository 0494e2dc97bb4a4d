/*
 * Builds the suite's windows one at a time, fills their boxes, labels and lists with the longest
 * texts they are expected to hold, and hands each live window to a look callback. makeTable()
 * gives every case a name, a function that builds and fills the window, and, where needed, pairs
 * of controls that touch or overlap by design. The window exists only while that function runs, so
 * look has to finish its work before it returns; some cases call it several times, once for each
 * state. everyWindow() keeps the single table, addWindowRows() turns it into Qt Test rows that
 * point into it, and expectNoFaults() reports what a test found.
 */
#include "tests/text_fit/every_window.h"

#include "beam_signal/burdock32/form1.h"
#include "beam_signal/chicory32/frm_exp_mrk.h"
#include "beam_signal/comfrey32/frm_adj_srt.h"
#include "beam_signal/madder32/frm_beiw_adj.h"
#include "beam_signal/teasel32/frm_bcx.h"
#include "beam_signal/vetch32/form1.h"
#include "column_workbench/forms/accv_form.h"
#include "column_workbench/forms/ad_form.h"
#include "column_workbench/forms/al_form.h"
#include "column_workbench/forms/cl_form.h"
#include "column_workbench/forms/ol_axis.h"
#include "column_workbench/forms/ol_form.h"
#include "column_workbench/forms/olwd_form.h"
#include "column_workbench/forms/z_form.h"
#include "column_workbench/hyssop/swob_form.h"
#include "column_workbench/wrenfold1/main_form.h"
#include "column_workbench/yarrow32/bias_form.h"
#include "manager_tools/mallow32/form1.h"
#include "manager_tools/sainfoin32/form1.h"
#include "manager_tools/sedge/frm_image.h"
#include "manager_tools/sedge/frm_set_video.h"
#include "manager_tools/sedge/frm_start.h"
#include "manager_tools/sorrel32/form1.h"
#include "manager_tools/sorrel32/frm_lv_adj.h"
#include "platform/number_text.h"
#include "scan_magnification/form2.h"
#include "scan_magnification_steps/form1.h"
#include "scan_magnification_steps/form2.h"
#include "service_panels/frm_main.h"
#include "service_panels/panels.h"
#include "setup/borage/frm_borage.h"
#include "setup/harrow/port_setup.h"
#include "setup/linden/freq_setup.h"
#include "setup/option/option_setup.h"
#include "stigmator_presets/frm_data.h"
#include "stigmator_presets/preset_window.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

namespace halvorn::test {

namespace {

using column_workbench::Receiver;

// Texts written into a window's boxes and labels by name.
void setTexts(QWidget& window, std::initializer_list<const char*> names, const QString& text) {
    // One text serves the whole list of names, so controls whose widest texts differ need separate
    // calls.
    for (const char* name : names)
        setText(window, QString::fromLatin1(name), text);
}

// Result lines as a workbench window appends them.
void addLines(QWidget& form, const QStringList& lines) {
    // Needs a QListWidget named List1 somewhere below the form. addItems appends, so lines that
    // the form wrote while loading stay above these.
    form.findChild<QListWidget*>(QStringLiteral("List1"))->addItems(lines);
    // A list measures its entries against its viewport, laid out when shown.
    form.show();
}

// A window built from the fixture's services that needs nothing more.
template <typename Form> ShowWindow plain(std::function<void(Form&)> widest = {}) {
    // The returned function runs long after plain() has ended, so it keeps its own copy of
    // `widest`. The form is a local of that function and is destroyed before the fixture whose
    // services it uses. Form_Load is not called here; a row that needs it has its own function.
    return [widest](WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
        Form window(f.services());
        // Rows without a `widest` argument carry an empty std::function, which would throw if
        // called; their window is looked at as its constructor leaves it.
        if (widest)
            widest(window);
        look(window);
    };
}

// A workbench window, its boxes at their widest and its result lines. With
// `type5Button`: loaded on a type 5 instrument, showing its own button set,
// of which that button is one.
template <typename Form>
ShowWindow workbench(std::function<void(Form&)> widest, const char* type5Button = nullptr) {
    // Only the pointer `type5Button` is captured, not its characters, so callers must pass a
    // string that lives as long as the table, such as a literal.
    return [widest, type5Button](WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
        // Set before the form is constructed and loaded, so that either step gets 5 when it asks
        // for the instrument type.
        if (type5Button)
            f.colctl.setResult("sem_GetSemType", 5);
        Form window(f.services(), Receiver::InForm);
        // Only the type 5 rows load the form; the others look at it as constructed. Loading comes
        // before `widest`, so nothing it writes can replace the wide texts.
        if (type5Button)
            window.Form_Load();
        // Called without a check, unlike in plain(): a form with nothing to fill passes a lambda
        // with an empty body, because an empty std::function would throw here.
        widest(window);
        if (type5Button) {
            const auto* shown =
                window.template findChild<QPushButton*>(QString::fromLatin1(type5Button));
            // Makes sure the row really looks at the type 5 layout. isVisibleTo(&window) tells
            // whether the button would show once the window does, so the answer does not depend on
            // the window being on the screen yet. On failure the macro returns from the lambda and
            // look is never called.
            QVERIFY2(shown && shown->isVisibleTo(&window), type5Button);
        }
        look(window);
    };
}

// The widest text of a value as a panel shows it: any 16-bit value.
QString widestPanelText(service_panels::design::Show show) {
    // In decimal, -32768 takes six characters where 32767 takes five, so the lowest value is the
    // widest one. showText() applies the control's own way of showing a value.
    return service_panels::showText(show, -32768);
}

ShowWindow servicePanel(const char* name) {
    return [name](WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
        // Declared before the panel, so it still exists while the panel is being destroyed.
        service_panels::OpenFlags flags;
        std::unique_ptr<service_panels::ServicePanel> panel(
            service_panels::createPanel(name, {f.services(), flags}));
        const auto& design = panel->panelDesign();
        // First pass: each value box gets the number form, whether or not a route leads to it.
        for (const auto& c : design.controls)
            if (c.kind == service_panels::design::Kind::ValueBox)
                setText(*panel, QString::fromLatin1(c.name),
                        widestPanelText(service_panels::design::Show::Number));
        // Second pass, after the value boxes: a control that is the target of a route ends up with
        // the text in that route's own format. The spot size below has to come later still, or a
        // route to lblSpot would put the 16-bit text back. The panel name is compared through a
        // string_view, so its characters count and not its address.
        for (const auto& route : design.routes)
            setText(*panel, QString::fromLatin1(route.target), widestPanelText(route.show));
        // The spot size is 0..99 by its nature.
        if (design.name == std::string_view("frmCL"))
            setText(*panel, QStringLiteral("lblSpot"), QStringLiteral("99"));
        look(*panel);
    };
}

// The application object gets a runner in place of its usual way of showing the dialog.
// InitInstance() prepares the dialog and calls the runner, which opens it without blocking, looks
// at it, and answers as if the user had cancelled. The temporary application lives until the whole
// statement ends, so the dialog can still use it during look.
template <typename App> ShowWindow setupDialog() {
    return [](WindowFixture& f, const ScratchWindowsDir& windir, const Look& look) {
        // Starts from a reset directory, so that files written for an earlier row cannot influence
        // this dialog.
        QVERIFY(windir.reset());
        // The files must be in place before the application is constructed, as it may read them
        // from then on. A failed write leaves the lambda before any dialog opens.
        for (const char* file : {"colmgr.ini", "colctl.ini", "adjust.ini"})
            QVERIFY(windir.write(QString::fromLatin1(file), "[OKB]\r\nOKB=ON\r\n"));
        App(f.services(), [&](setup::SetupDialog& dialog) {
            dialog.Open();
            look(dialog);
            // Open() does not wait for an answer, so the dialog has to be closed here before the
            // runner returns.
            dialog.reject();
            return setup::IDCANCEL;
        }).InitInstance();
    };
}

// `stigma` chooses between the two window classes. Both derive from PresetWindow and are filled by
// the same control names, so one function serves both rows.
ShowWindow presetWindow(bool stigma) {
    return [stigma](WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
        std::unique_ptr<stigmator_presets::PresetWindow> window;
        if (stigma)
            window = std::make_unique<stigmator_presets::frmStig>(f.services());
        else
            window = std::make_unique<stigmator_presets::frmAfc>(f.services());
        // The widest voltage and working distance the instrument reports, a
        // 12-bit value in the boxes and any 16-bit value of the file in the
        // table's labels.
        setText(*window, QStringLiteral("lblAccv"), QStringLiteral("29.999kV"));
        setText(*window, QStringLiteral("lblWD"), QStringLiteral("100.0mm"));
        setTexts(*window, {"txtX", "txtY"}, QStringLiteral("4095"));
        // The pattern takes the labels with a one-digit index in parentheses: lblX(3) and lblY(0)
        // match, while lblX(10) and a plain lblX do not.
        for (QLabel* label : window->findChildren<QLabel*>(
                 QRegularExpression(QStringLiteral("^lbl[XY]\\(\\d\\)$"))))
            label->setText(QStringLiteral("-32768"));
        look(*window);
    };
}

// Unlike presetWindow(), this case fills the window through its data file, so the texts in the
// cells are those that Form_Load makes of the stored values. The fixture is not used; the form
// gets its own Profile.
ShowWindow presetData(bool stigma) {
    return [stigma](WindowFixture&, const ScratchWindowsDir& windir, const Look& look) {
        const auto& profile =
            stigma ? stigmator_presets::stigmaProfile() : stigmator_presets::afcProfile();
        QVERIFY(windir.reset());
        // Every cell at the widest 16-bit value.
        QByteArray file;
        // Writes one section for each voltage and in it an X and a Y entry for each working
        // distance. A wd.mm of 5, for example, gives the lines WD5-X=-32768 and WD5-Y=-32768.
        // Taking both lists from the profile keeps the file complete when an entry is added there.
        for (const auto& v : profile.voltages) {
            file += QByteArray("[") + v.section + "]\r\n";
            for (const auto& wd : profile.wds)
                file += "WD" + QByteArray::number(wd.mm) + "-X=-32768\r\nWD" +
                        QByteArray::number(wd.mm) + "-Y=-32768\r\n";
        }
        // Has to be written before Form_Load, which fills the cells.
        QVERIFY(windir.write(QString::fromLatin1(profile.file), file));
        const platform::Profile settings;
        stigmator_presets::frmData data(profile, settings);
        data.Form_Load();
        look(data);
    };
}

// A magnification window at its widest: the largest magnification of the
// table, a 12-bit value in every box and in the labels named (scan-generator
// data; the magnification circuit's are bytes).
template <typename Form> void setMagnificationsAtWidest(Form& window, const char* labels) {
    // The boxes come from the form's own entries(), the labels from the pattern the caller gives.
    // Qt accepts a match anywhere in an object name, so the pattern needs its ^ and $ to keep out
    // controls whose names merely contain it. The 4095 is the largest 12-bit value, 2^12 - 1.
    setText(window, QStringLiteral("CmbMag"), platform::numberText(300000));
    for (const auto& entry : window.entries())
        entry.box->setText(platform::numberText(4095));
    for (QLabel* label :
         window.template findChildren<QLabel*>(QRegularExpression(QString::fromLatin1(labels))))
        label->setText(platform::numberText(4095));
}

void larkspur(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    larkspur::Form2 window(f.services());
    window.Form_Load();
    // The texts are written anew before every look, so that anything a mode click puts into the
    // boxes or labels cannot make the window narrower than its widest state.
    const auto lookAtWidest = [&] {
        setMagnificationsAtWidest(window, "^Lbl(hor|vert)(gain|off)\\d+$");
        look(window);
    };
    lookAtWidest();
    // Mode 1 shows the adjustment frames where mode 2's range table was.
    window.Optmode1_Click();
    lookAtWidest();
    // Mode 2 is looked at as reached from mode 1, so a frame left showing by the change would be
    // seen.
    window.Optmode2_Click();
    lookAtWidest();
}

void larkspur4Steps(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    larkspur4::Form2 window(f.services());
    // The alternatives share the prefix Step and the closing digits: Step2_hgain1, Step3_vgain1,
    // Step10_hgain1 and Step10_hoff1 all match, but Step2_vgain1 does not.
    setMagnificationsAtWidest(window, "^Step(2_hgain|3_vgain|10_hgain|10_hoff)\\d+$");
    window.lblStep7_1->setText(platform::numberText(4095));
    // A cursor size cut to seven characters; a result of fifteen digits.
    window.lblStep7_2->setText(QStringLiteral(" 51.234"));
    window.lblStep7_3->setText(QString::number(4095 * 99.999 / 0.3, 'g', 15));
    // The step frames lie over each other; one shows at a time.
    for (QGroupBox* step : window.frame1) {
        // Sets every frame on each pass, which also hides the one shown by the pass before. The
        // texts written above stay in place, so a single filling serves all the looks.
        for (QGroupBox* other : window.frame1)
            other->setVisible(other == step);
        look(window);
    }
}

void larkspur4Data(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    larkspur4::Form1 window(f.profile);
    // Loading comes first because the loop below writes over its texts, and because
    // QTableWidget::item() is null for a cell that has been given no item. The loop starts at row
    // 1 and column 1, so row 0 and column 0 keep the texts they have.
    window.Form_Load();
    // A value of 30 characters fits no cell; the values the instrument writes
    // have at most four digits.
    for (QTableWidget* grid : window.Grid1)
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                grid->item(r, c)->setText(QStringLiteral("4095"));
    look(window);
}

void borage(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    // Declared before the window, so the folder is removed only after the window is gone.
    QTemporaryDir folder;
    QFile list(folder.filePath(QStringLiteral("borage.ini")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Count has to agree with the number of NameN entries: three here, Name1 to Name3.
    list.write("[System]\r\nCount=3\r\n[List]\r\nName1=larkspur\r\nName2=bracken32\r\n"
               "Name3=option\r\n");
    // QFile buffers what is written; closing it puts the list on disk before the form reads it.
    list.close();
    setup::frmBorage window(f.services(), folder.path());
    // A form that reports a failed load ends the case here, instead of being looked at half
    // filled.
    QVERIFY(window.Form_Load());
    look(window);
}

void vetch32(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    vetch32::Form1 window(f.services());
    // Sizes are cut to 7 characters; the preset rows show them in full.
    setTexts(window, {"LblX", "LblY", "LblR", "TxtX", "TxtY"}, QStringLiteral("9999.99"));
    // Fills the four preset rows by composed names; i = 3, for example, gives Lblcur3mag and
    // Lblcur3size.
    for (int i = 1; i <= 4; ++i) {
        setText(window, QStringLiteral("Lblcur%1mag").arg(i), QStringLiteral("300000"));
        setText(window, QStringLiteral("Lblcur%1size").arg(i), QStringLiteral("9999.99"));
    }
    look(window);
    // The same button is looked at with a second caption, while all other texts stay at their
    // widest.
    window.findChild<QPushButton*>(QStringLiteral("cmdClAlin"))->setText(QStringLiteral("Inv Pos"));
    look(window);
}

void sorrel32(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    sorrel32::frmLvAdj window(f.services());
    // Both mode texts get a look of their own, so neither has to be known as the wider one.
    for (const QString& mode : {sorrel32::frmLvAdj::Stopped, sorrel32::frmLvAdj::Adjusting}) {
        setText(window, QStringLiteral("txtAdjMode"), mode);
        look(window);
    }
}

void sorrel32Data(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    // The instrument's four-digit data and positions.
    for (const QString& step : sorrel32::stepNames()) {
        // Written to the same profile object that the form is given below, and before the form
        // exists, so that loading finds the values. Each step name yields two keys, one ending in
        // _Data and one in _Pos.
        QVERIFY(f.profile.writeString("adjust.ini", "LV", step + "_Data", "4095"));
        QVERIFY(f.profile.writeString("adjust.ini", "LV", step + "_Pos", "4095"));
    }
    sorrel32::Form1 window(f.profile);
    window.Form_Load();
    look(window);
}

void sedgeImage(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    // The image window receives a pointer to the overlay, so the overlay is declared first and
    // outlives it.
    sedge::SuiteOverlay overlay;
    sedge::frmImage image(f.services(), &overlay);
    setText(image, QStringLiteral("lblHT"), QStringLiteral("OFF"));
    look(image);
    // The video dialog is reached through the menu handler, as a user would open it; videoDialog()
    // is asked only afterwards, since its result is dereferenced at once. The image window has
    // already had its own look by then.
    image.mnuS_Video_Click();
    sedge::frmSetVideo& video = *image.videoDialog();
    setTexts(video, {"lblBrt", "lblCnt", "lblRed", "lblGreen", "lblBlue"}, QStringLiteral("255"));
    look(video);
}

void hyssop(WindowFixture& f, const ScratchWindowsDir&, const Look& look) {
    column_workbench::Swob_FORM window(f.services());
    // The width depends on the exact characters, so the spelling and the leading, doubled and
    // trailing blanks are part of the case.
    for (const char* line : {" Error! Please Push Y Stop Bottan.",
                             "Error!  Please Push X Stop Bottan.", "Stig X Wobbler  Running "}) {
        setText(window, QStringLiteral("Text1"), QString::fromLatin1(line));
        look(window);
    }
}

// A named function because two rows share it: the plain CL_FORM and the one loaded as type 5.
void widestCl(column_workbench::CL_FORM& w) {
    setText(w, QStringLiteral("Text1"), QStringLiteral("30kV"));
    setText(w, QStringLiteral("Text2"), QStringLiteral("99"));
    setText(w, QStringLiteral("Text3"), QStringLiteral("104.04"));
    // The limits lie 2 percent either side of a middle value: 102 gives 99.96 to 104.04 and 550
    // gives 539.00 to 561.00. Text3 and the result line repeat the upper limit 104.04.
    addLines(w, {"CL1 Min 30kv    99.96--104.04mA", "CL Max 30kv    539.00--561.00mA",
                 "Results      104.04mA    NG"});
}

// Shared by the plain and the type 5 row of OL_FORM.
void widestOl(column_workbench::OL_FORM& w) {
    setText(w, QStringLiteral("Text1"), QStringLiteral("30kV"));
    setText(w, QStringLiteral("Text2"), QStringLiteral("100"));
    setText(w, QStringLiteral("Text3"), QStringLiteral("1020.15"));
    // Again 2 percent either side, as 380 gives 372.40 to 387.60. The four digits before the point
    // in 1020.15 make the Max line and the result the long ones.
    addLines(w, {"OL Max 30kv    980.14--1020.15mA", "OL Min 30kv    372.40--387.60mA",
                 "Results   1020.15mA     NG"});
}

std::vector<WindowCase> makeTable() {
    using namespace column_workbench;
    // Each row holds the name that the test output shows, the function that shows the window and,
    // optionally, pairs of control names. A pair belongs here only when the two controls meet in
    // the intended layout; the comments beside the pairs give the reason. The order of the rows is
    // the order in which addWindowRows() adds them.
    std::vector<WindowCase> table{
        {"larkspur",
         larkspur,
         // The Adjust button stands on the edges of the frames beside it.
         {{"Magmode", "Frmmag"}, {"Magmode", "Frmscan"}}},
        {"larkspur4_32",
         larkspur4Steps,
         {// Step 7's calculator: units under the numbers, the box on its arrows.
          {"Label7", "lblStep7_2"},
          {"lblStep7_2", "Label8"},
          {"Label8", "Label10"},
          {"Label10", "txtSize"},
          {"txtSize", "Label11"},
          {"Step7CalcUpDown", "Label11"}}},
        {"larkspur4_32 data",
         larkspur4Data,
         // "SCAN GEN" (45 to 1275 across) reaches under the label of the
         // first column group (from 675), whose "SCAN1" stands in its middle.
         {{"Label7", "Label1"}}},
        {"bracken32", plain<service_panels::frmMain>()},
        {"harrow", setupDialog<setup::CPortSetupApp>()},
        {"option", setupDialog<setup::COptionSetupApp>()},
        {"linden", setupDialog<setup::CFreqSetupApp>()},
        {"borage", borage},
        {"madder32",
         plain<madder32::frmBeiwAdj>([](madder32::frmBeiwAdj& w) {
             setText(w, QStringLiteral("txtShadow"), QStringLiteral("10"));
             // -2048 is the lowest signed 12-bit value, and its sign makes it one character longer
             // than 2047. suppressText() turns it into the form the window itself uses.
             setText(w, QStringLiteral("txtSprText"), madder32::suppressText(-2048));
             setText(w, QStringLiteral("lblspot"), QStringLiteral("99"));
         }),
         // Arrows on their box's edge; readings on their scroll bars' tops.
         {{"txtShadow", "updShadow"}, {"txtSprText", "hsbSpr"}, {"lblspot", "hsbspot"}}},
        {"teasel32", plain<teasel32::frmBCX>([](teasel32::frmBCX& w) {
             setTexts(w, {"txtHor", "txtVert", "txtGain"}, QStringLiteral("4095"));
             // The cursor position is a 16-bit value.
             setTexts(w, {"lblX", "lblY"}, QStringLiteral("-32768"));
             setTexts(w, {"lblXW", "lblYW"}, QStringLiteral("240"));
         })},
        {"vetch32", vetch32},
        {"burdock32",
         plain<burdock32::Form1>([](burdock32::Form1& w) {
             // Goes through the window's own list of correction values, so a box added to that
             // list is filled here without a change. 255 is the largest value of a byte.
             for (const auto& value : burdock32::CorrectionValues)
                 setText(w, QString::fromLatin1(value.box), QStringLiteral("255"));
         }),
         // Each box begins 180 twips below its heading's top, less than a
         // line of text.
         {{"LblContSei", "TxtContSei"},
          {"LblContTopo", "TxtContTopo"},
          {"LblContComp", "TxtContComp"},
          {"LblBrtSei", "TxtBrtSei"},
          {"LblBrtTopo", "TxtBrtTopo"},
          {"LblBrtComp", "TxtBrtComp"}}},
        {"chicory32", plain<chicory32::FrmExpMrk>([](chicory32::FrmExpMrk& w) {
             setText(w, QStringLiteral("LblScan"), QStringLiteral("SCAN4"));
             setTexts(w, {"LblCont", "LblBrt"}, QStringLiteral("-8"));
         })},
        {"comfrey32", plain<comfrey32::frmAdjSrt>([](comfrey32::frmAdjSrt& w) {
             // The stand-in keeps corrections within +-10; a real
             // instrument's returned value is shown whatever it is.
             setTexts(w, {"lblHor", "lblVert"}, comfrey32::correctionText(-10.25f));
         })},
        {"sorrel32", sorrel32},
        {"sorrel32 data", sorrel32Data},
        {"mallow32", plain<mallow32::Form1>()},
        {"sainfoin32", plain<sainfoin32::Form1>([](sainfoin32::Form1& w) {
             // The option is chosen before the boxes are filled, so that nothing the choice does
             // to them can replace the texts.
             w.lengths.select(w.Option3);
             for (int i = 1; i <= 8; ++i)
                 setText(w, QStringLiteral("Text%1").arg(i), QStringLiteral("FF"));
         })},
        {"sedge start", plain<sedge::frmStart>()},
        {"sedge image",
         sedgeImage,
         // The pictures stand on the edges of the frames above and below
         // them; the HT reading on its button's edge, the captions on their
         // scroll bars' tops.
         {{"Frame1", "picVideo"},
          {"Frame2", "picImage"},
          {"cmdHT", "lblHT"},
          {"Label1", "hsbBrt"},
          {"Label2", "hsbCnt"}}},
        {"wrenfold1", plain<wrenfold1::MAIN_FORM>([](wrenfold1::MAIN_FORM& w) {
             setText(w, QStringLiteral("txtSemType"), QStringLiteral("KLV-Birch/LV"));
         })},
        {"Z_FORM", workbench<Z_FORM>([](Z_FORM& w) {
             // The minus sign makes -255 wider than 255, the text that the boxes of AD_FORM get.
             setTexts(w, {"Text1", "Text2", "Text3", "Text4", "Text5"}, QStringLiteral("-255"));
             setText(w, QStringLiteral("Label10"), QStringLiteral("Adjusting!"));
             addLines(w,
                      {"Z Sen=100  Gain=255  Offset=255  NG", "Preset OK    Gain=255  Offset=255"});
         })},
        {"AD_FORM", workbench<AD_FORM>([](AD_FORM& w) {
             setTexts(w, {"Text1", "Text2", "Text3", "Text4", "Text5"}, QStringLiteral("255"));
             setText(w, QStringLiteral("Label5"), QStringLiteral("Adjusting!"));
             addLines(w, {"AD=255  Gain=255  Offset=255  NG"});
         })},
        {"AL_FORM", workbench<AL_FORM>([](AL_FORM& w) {
             setText(w, QStringLiteral("Text5"), QStringLiteral("-345.95"));
             // These limits lie 10 percent either side: 314.5 gives 283.05 to 345.95 and 500 gives
             // 450.0 to 550.0. Text5 shows the upper limit with its sign, as the result line does.
             addLines(w, {"AL2 X  Max    (-)283.05--(-)345.95mA",
                          "AL1 Y  Min    (-)450.0-- (-)550.0mA", "Results      -345.95mA    NG"});
         })},
        {"CL_FORM", workbench<CL_FORM>(widestCl)},
        {"CL_FORM type 5", workbench<CL_FORM>(widestCl, "Command27")},
        {"ACCV_FORM", workbench<ACCV_FORM>([](ACCV_FORM& w) {
             setText(w, QStringLiteral("Text1"), QStringLiteral("30kV"));
             // Two percent either side of 30 gives 29.4 to 30.6; the result has one more decimal
             // than Text1 would need, which lengthens its line.
             addLines(w, {"Accv 30kv    29.4kv--30.6kv", "Results    30.256Kv     NG"});
         })},
        {"OL_FORM", workbench<OL_FORM>(widestOl)},
        {"OL_FORM type 5", workbench<OL_FORM>(widestOl, "Command12")},
        {"OLWD_FORM", workbench<OLWD_FORM>([](OLWD_FORM& w) {
             setText(w, QStringLiteral("Text1"), QStringLiteral("30kV"));
             setText(w, QStringLiteral("Text2"), QStringLiteral("100"));
             setText(w, QStringLiteral("Text3"), QStringLiteral("47.5"));
             setTexts(w, {"Text4", "Text5"}, QStringLiteral("4095"));
             addLines(w,
                      {"Z=100     WD=100     SET OK", "Z=48     WD=47.5     NG", "Preset Error"});
         })},
        {"OL_AXIS", workbench<OL_AXIS>([](OL_AXIS&) {})},
        {"hyssop", hyssop},
        {"yarrow32", plain<BIAS_FORM>([](BIAS_FORM& w) {
             setText(w, QStringLiteral("Text1"), QStringLiteral("2.5kV"));
             setText(w, QStringLiteral("Text2"), QStringLiteral("200"));
             setTexts(w, {"Text3", "Text4", "Text16", "Text17", "Text18", "Text19"},
                      QStringLiteral("255"));
             setText(w, QStringLiteral("Text20"), QStringLiteral("AGC Complete!"));
             // Covers Text5 to Text15. Together with the boxes named singly above, this fills
             // Text1 to Text20 without a gap.
             for (int box = 5; box <= 15; ++box)
                 setText(w, QStringLiteral("Text%1").arg(box), QStringLiteral("129.5"));
             setText(w, QStringLiteral("Label9"), QStringLiteral("Accv Error"));
             addLines(w, {"Accv=2.5kV   L.C=200uA   Bias C=255   Bias F=255   Stop"});
         })},
        {"thistle32", presetWindow(true)},
        {"thistle32 data", presetData(true)},
        {"fescue32", presetWindow(false)},
        {"fescue32 data", presetData(false)},
    };
    // Adds a row for each panel type, so a new panel is covered as soon as it is in panelTypes().
    // The design's name serves both as the row's name and as the key for createPanel(); only its
    // pointer is kept, so it must stay valid as long as the table.
    for (const auto& type : service_panels::panelTypes())
        table.push_back({type.design.name, servicePanel(type.design.name)});
    return table;
}

} // namespace

const std::vector<WindowCase>& everyWindow() {
    // Built on the first call and kept until the program ends. The test rows hold pointers to its
    // elements, so it must not be rebuilt or changed; that is why it is const.
    static const std::vector<WindowCase> table = makeTable();
    return table;
}

void addWindowRows() {
    // To be called from a test's data function. The test fetches the column under the name
    // "window" and with exactly the type const WindowCase*.
    QTest::addColumn<const WindowCase*>("window");
    // The loop variable has to be a reference: its address goes into the row, and the address of a
    // copy would be dead by the time the test runs.
    for (const WindowCase& c : everyWindow())
        QTest::newRow(c.name) << &c;
}

void expectNoFaults(const QStringList& faults) {
    // One line each: a long message would be cut short.
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    // The macro returns only from this function, so the calling test goes on after a failure,
    // though it is marked as failed. Calls therefore belong at the end of a test, or need a check
    // of their own after them.
    QVERIFY2(faults.isEmpty(), "faults above");
}

} // namespace halvorn::test
