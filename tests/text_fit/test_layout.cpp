// Every window of every program keeps its controls apart as its design does:
// no two controls overlap but where the design overlaps them, an option's or
// check box's caption stays clear of the next indicator in its row, and a
// frame's line runs under none of the controls inside it.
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
#include "tests/support/scratch_windir.h"
#include "tests/support/text_fit.h"
#include "tests/support/window_fixture.h"

#include <QFile>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace halvorn;

namespace {

// Shows a window to the check, once for each mode that shows other controls.
using Look = std::function<void(QWidget&)>;
// Builds a program's window with the fixture and shows it to the check.
using Window = std::function<void(test::WindowFixture&, test::ScratchWindowsDir&, const Look&)>;

template <typename Form> Window form() {
    return [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
        Form window(f.services());
        look(window);
    };
}

template <typename Form> Window workbenchForm() {
    return [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
        Form window(f.services(), column_workbench::Receiver::InForm);
        look(window);
    };
}

Window servicePanel(const char* name) {
    return [name](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
        service_panels::OpenFlags flags;
        std::unique_ptr<service_panels::ServicePanel> panel(
            service_panels::createPanel(name, {f.services(), flags}));
        look(*panel);
    };
}

template <typename App> Window setupDialog() {
    return [](test::WindowFixture& f, test::ScratchWindowsDir& windir, const Look& look) {
        QVERIFY(windir.reset());
        for (const char* file : {"colmgr.ini", "colctl.ini", "adjust.ini"})
            QVERIFY(windir.write(QString::fromLatin1(file), "[OKB]\r\nOKB=ON\r\n"));
        App(f.services(), [&](setup::SetupDialog& dialog) {
            dialog.Open();
            look(dialog);
            dialog.reject();
            return setup::IDCANCEL;
        }).InitInstance();
    };
}

Window presetWindow(bool stigma) {
    return [stigma](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
        std::unique_ptr<stigmator_presets::PresetWindow> window;
        if (stigma)
            window = std::make_unique<stigmator_presets::frmStig>(f.services());
        else
            window = std::make_unique<stigmator_presets::frmAfc>(f.services());
        look(*window);
    };
}

Window presetData(bool stigma) {
    return [stigma](test::WindowFixture&, test::ScratchWindowsDir& windir, const Look& look) {
        QVERIFY(windir.reset());
        const platform::Profile settings;
        stigmator_presets::frmData data(stigma ? stigmator_presets::stigmaProfile()
                                               : stigmator_presets::afcProfile(),
                                        settings);
        data.Form_Load();
        look(data);
    };
}

// A fault line that names one of the controls.
bool namesAny(const QString& fault, const QStringList& controls) {
    for (QString word : fault.split(u' ')) {
        if (word.endsWith(QStringLiteral("'s")))
            word.chop(2);
        if (controls.contains(word))
            return true;
    }
    return false;
}

using Overlaps = QList<test::DesignOverlap>;

// A window of the table: the pairs its design lays over each other, and the
// controls whose faults are known to lie in the window's own numbers, with
// what is wrong.
void row(const char* name, const Window& window, const Overlaps& designOverlaps = {},
         const QStringList& knownFaults = {}, const char* why = "") {
    QTest::newRow(name) << window << designOverlaps << knownFaults << QString::fromLatin1(why);
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    void controlsKeepApart_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<Overlaps>("designOverlaps");
        QTest::addColumn<QStringList>("knownFaults");
        QTest::addColumn<QString>("why");

        row(
            "larkspur",
            [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
                larkspur::Form2 window(f.services());
                window.Form_Load();
                look(window);
                // Mode 1 shows the adjustment frames where the range table was.
                window.Optmode1_Click();
                look(window);
                window.Optmode2_Click();
                look(window);
            },
            // The Adjust button stands on the edges of the frames beside it.
            {{"Magmode", "Frmmag"}, {"Magmode", "Frmscan"}}, {"Optx1000"},
            "Optx1000 is widened to the left over the end of \"x100\"");
        row("larkspur4_32",
            [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
                larkspur4::Form2 window(f.services());
                // The step frames lie over each other; one shows at a time.
                for (QGroupBox* step : window.frame1) {
                    for (QGroupBox* other : window.frame1)
                        other->setVisible(other == step);
                    look(window);
                }
            },
            {// Step 7's calculator: units under the numbers, the box on its arrows.
             {"Label7", "lblStep7_2"},
             {"lblStep7_2", "Label8"},
             {"Label8", "Label10"},
             {"Label10", "txtSize"},
             {"txtSize", "Label11"},
             {"Step7CalcUpDown", "Label11"},
             // Step 10's per-range rows share an edge.
             {"Step10_hgain1", "Step10_hgain10"},
             {"Step10_hgain10", "Step10_hgain100"},
             {"Step10_hgain100", "Step10_hgain1000"},
             {"Step10_hoff1", "Step10_hoff10"},
             {"Step10_hoff10", "Step10_hoff100"},
             {"Step10_hoff100", "Step10_hoff1000"},
             // The last SCAN button ends on the frame's inner line.
             {"frame1(9)", "CmdScan1(2)"}});
        row(
            "larkspur4_32 data",
            [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
                larkspur4::Form1 window(f.profile);
                window.Form_Load();
                look(window);
            },
            {}, {"Label7"}, "\"SCAN1\" stands over \"SCAN GEN\"");
        row("bracken32", form<service_panels::frmMain>());
        for (const auto& type : service_panels::panelTypes())
            row(qPrintable(QStringLiteral("bracken32 ") + QString::fromLatin1(type.design.name)),
                servicePanel(type.design.name));
        row("harrow", setupDialog<setup::CPortSetupApp>(), {},
            {"IDC_STAGE_COM1", "IDC_STAGE_COM2", "IDC_STAGE_COM3", "IDC_KEYBOARD_COM1",
             "IDC_KEYBOARD_COM2", "IDC_KEYBOARD_COM3"},
            "the \"COM n\" captions run up to the next option's circle");
        row("option", setupDialog<setup::COptionSetupApp>(), {}, {"IDC_SIGNAL_SWITCHING_UNIT"},
            "the check box on the detectors frame's top line lets the line show through");
        row("linden", setupDialog<setup::CFreqSetupApp>());
        row("borage", [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
            QTemporaryDir folder;
            QFile list(folder.filePath(QStringLiteral("borage.ini")));
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("[System]\r\nCount=3\r\n[List]\r\nName1=larkspur\r\n"
                       "Name2=bracken32\r\nName3=option\r\n");
            list.close();
            setup::frmBorage window(f.services(), folder.path());
            QVERIFY(window.Form_Load());
            look(window);
        });
        // The headings stand on the edge of the first row, "Accv " on its reading.
        const Overlaps presetHeadings{{"Label2", "lblAccv"},
                                      {"lblStigX", "optAccv(0)"},
                                      {"lblStigX", "lblX(0)"},
                                      {"lblStigY", "lblY(0)"},
                                      {"lblStigY", "chkStore(0)"}};
        row("thistle32", presetWindow(true), presetHeadings);
        row("thistle32 data", presetData(true));
        row("fescue32", presetWindow(false), presetHeadings);
        row("fescue32 data", presetData(false));
        row("madder32", form<madder32::frmBeiwAdj>(),
            // Arrows on their box's edge; value readings over their scroll bars.
            {{"txtShadow", "updShadow"}, {"txtSprText", "hsbSpr"}, {"lblspot", "hsbspot"}},
            {"Option6", "Option7", "Option8", "Optch1", "Optch2", "Optch3"},
            "the SIGNAL and FILTER captions run up to the next option's circle");
        row("teasel32", form<teasel32::frmBCX>());
        row("vetch32", form<vetch32::Form1>());
        row("burdock32", form<burdock32::Form1>(), {},
            {"updContSei", "updContTopo", "updContComp", "updBrtSei", "updBrtTopo", "updBrtComp"},
            "the headings stand at 180 twips, over the arrows");
        row("chicory32", form<chicory32::FrmExpMrk>());
        row("comfrey32", form<comfrey32::frmAdjSrt>());
        row("sorrel32", form<sorrel32::frmLvAdj>());
        row("sorrel32 data",
            [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
                sorrel32::Form1 window(f.profile);
                window.Form_Load();
                look(window);
            });
        row("mallow32", form<mallow32::Form1>());
        row("sainfoin32", form<sainfoin32::Form1>());
        row("sedge start", form<sedge::frmStart>());
        row("sedge image",
            [](test::WindowFixture& f, test::ScratchWindowsDir&, const Look& look) {
                sedge::SuiteOverlay overlay;
                sedge::frmImage image(f.services(), &overlay);
                look(image);
                image.mnuS_Video_Click();
                look(*image.videoDialog());
            },
            // The pictures stand on the edges of the frames above and below
            // them; the HT reading on its button's edge, the captions on
            // their scroll bars' tops.
            {{"Frame1", "picVideo"},
             {"Frame2", "picImage"},
             {"cmdHT", "lblHT"},
             {"Label1", "hsbBrt"},
             {"Label2", "hsbCnt"}});
        row("wrenfold1", form<wrenfold1::MAIN_FORM>());
        // Z20 ends on the Auto frame's inner line.
        row("Z_FORM", workbenchForm<column_workbench::Z_FORM>(), {{"Frame3", "Command3"}});
        row("AD_FORM", workbenchForm<column_workbench::AD_FORM>());
        row("AL_FORM", workbenchForm<column_workbench::AL_FORM>());
        row("CL_FORM", workbenchForm<column_workbench::CL_FORM>());
        row("ACCV_FORM", workbenchForm<column_workbench::ACCV_FORM>());
        row("OL_FORM", workbenchForm<column_workbench::OL_FORM>());
        row("OLWD_FORM", workbenchForm<column_workbench::OLWD_FORM>(),
            // The WD row ends on the Monitor frame's inner line; the button
            // headings stand on their buttons' tops.
            {{"Frame1", "Label3"},
             {"Frame1", "Text3"},
             {"Label9", "Command5"},
             {"Label10", "Command1"},
             {"Label11", "Command2"}});
        row("OL_AXIS", workbenchForm<column_workbench::OL_AXIS>());
        row("hyssop", form<column_workbench::Swob_FORM>());
        row("yarrow32", form<column_workbench::BIAS_FORM>());
    }
    void controlsKeepApart() {
        QFETCH(Window, window);
        QFETCH(Overlaps, designOverlaps);
        QFETCH(QStringList, knownFaults);
        QFETCH(QString, why);
        test::WindowFixture f;
        QStringList faults;
        window(f, windir_,
               [&](QWidget& w) { faults << test::controlsThatCollide(w, designOverlaps); });
        faults.removeDuplicates();
        QStringList known;
        for (const QString& fault : faults)
            if (namesAny(fault, knownFaults))
                known << fault;
            else
                qWarning().noquote() << fault;
        QVERIFY2(known.size() == faults.size(), "controls run into each other (above)");
        if (!knownFaults.isEmpty()) {
            QEXPECT_FAIL("", qPrintable(why), Continue);
            QVERIFY2(known.isEmpty(), qPrintable(known.join(u'\n')));
        }
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
