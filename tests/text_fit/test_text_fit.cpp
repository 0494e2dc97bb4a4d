// Every text of every window fits its control in the suite's font: captions,
// option and check box texts, frame titles, list entries, and the widest
// value each box shows.
#include "beam_signal/burdock32/form1.h"
#include "beam_signal/chicory32/frm_exp_mrk.h"
#include "beam_signal/comfrey32/frm_adj_srt.h"
#include "beam_signal/madder32/frm_beiw_adj.h"
#include "beam_signal/teasel32/frm_bcx.h"
#include "beam_signal/vetch32/form1.h"
#include "column_workbench/hyssop/swob_form.h"
#include "column_workbench/wrenfold1/main_form.h"
#include "column_workbench/yarrow32/bias_form.h"
#include "link/manager_messages.h"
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
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace halvorn;

namespace {

using PanelFactory =
    std::function<service_panels::ServicePanel*(const service_panels::PanelServices&)>;

template <typename P> PanelFactory panel() {
    return [](const service_panels::PanelServices& s) { return new P(s); };
}

// The widest text of a value as a panel shows it: any 16-bit value.
QString widestPanelText(service_panels::design::Show show) {
    return service_panels::showText(show, -32768);
}

// Result lines as a workbench window appends them.
void addLines(QWidget& form, const QStringList& lines) {
    form.findChild<QListWidget*>(QStringLiteral("List1"))->addItems(lines);
    // A list measures its entries against its viewport, laid out when shown.
    form.show();
}

void expectFit(const QStringList& misfits) {
    QVERIFY2(misfits.isEmpty(), qPrintable(u'\n' + misfits.join(u'\n')));
}

// As expectFit, but the misfits of the controls named are known faults of
// the window's own numbers, with what is wrong: expected to fail until the
// window is put right.
void expectFit(const QStringList& misfits, const QStringList& knownControls, const char* why) {
    QStringList known;
    QStringList others;
    for (const QString& misfit : misfits)
        (knownControls.contains(misfit.section(u' ', 0, 0)) ? known : others) << misfit;
    expectFit(others);
    QEXPECT_FAIL("", why, Continue);
    QVERIFY2(known.isEmpty(), qPrintable(u'\n' + known.join(u'\n')));
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    void suiteFontIsInstalled() {
        const QFontInfo info(platform::suiteFont());
        QCOMPARE(info.family(), QString::fromLatin1(platform::SuiteFontFamily));
    }

    void larkspur() {
        test::WindowFixture f;
        larkspur::Form2 form(f.services());
        // The largest magnification of the table, a 12-bit value in every box
        // and label (scan-generator data; the magnification circuit's are bytes).
        test::setText(form, QStringLiteral("CmbMag"), platform::numberText(300000));
        for (const auto& entry : form.entries())
            entry.box->setText(platform::numberText(4095));
        for (QLabel* label : form.findChildren<QLabel*>(
                 QRegularExpression(QStringLiteral("^Lbl(hor|vert)(gain|off)\\d+$"))))
            label->setText(platform::numberText(4095));
        expectFit(test::textsThatDoNotFit(form));
    }

    void larkspur4Steps() {
        test::WindowFixture f;
        larkspur4::Form2 form(f.services());
        // Every step frame shown in turn; a 12-bit value in every box and
        // per-range label, the largest magnification, the longest speed.
        test::setText(form, QStringLiteral("CmbMag"), platform::numberText(300000));
        for (const auto& entry : form.entries())
            entry.box->setText(platform::numberText(4095));
        for (QLabel* label : form.findChildren<QLabel*>(QRegularExpression(
                 QStringLiteral("^Step(2_hgain|3_vgain|10_hgain|10_hoff)\\d+$"))))
            label->setText(platform::numberText(4095));
        form.lblStep7_1->setText(platform::numberText(4095));
        // A cursor size cut to seven characters; a result of fifteen digits.
        form.lblStep7_2->setText(QStringLiteral(" 51.234"));
        form.lblStep7_3->setText(QString::number(4095 * 99.999 / 0.3, 'g', 15));
        QStringList misfits;
        for (QGroupBox* frame : form.frame1) {
            for (QGroupBox* other : form.frame1)
                other->setVisible(other == frame);
            misfits << test::textsThatDoNotFit(form);
        }
        misfits.removeDuplicates();
        expectFit(misfits);
    }

    void larkspur4Data() {
        test::WindowFixture f;
        larkspur4::Form1 form(f.profile);
        form.Form_Load();
        // A value of 30 characters fits no cell; the values the instrument
        // writes have at most four digits.
        for (QTableWidget* grid : form.Grid1)
            for (int r = 1; r < grid->rowCount(); ++r)
                for (int c = 1; c < grid->columnCount(); ++c)
                    grid->item(r, c)->setText(QStringLiteral("4095"));
        expectFit(test::textsThatDoNotFit(form));
    }

    void servicePanels_data() {
        QTest::addColumn<QString>("panel");
        for (const auto& type : service_panels::panelTypes())
            QTest::newRow(type.design.name) << QString::fromLatin1(type.design.name);
    }
    void servicePanels() {
        QFETCH(QString, panel);
        test::WindowFixture f;
        service_panels::OpenFlags flags;
        std::unique_ptr<service_panels::ServicePanel> p(
            service_panels::createPanel(panel.toStdString(), {f.services(), flags}));
        const auto& design = p->panelDesign();
        for (const auto& c : design.controls)
            if (c.kind == service_panels::design::Kind::ValueBox)
                test::setText(*p, QString::fromLatin1(c.name),
                              widestPanelText(service_panels::design::Show::Number));
        for (const auto& route : design.routes)
            test::setText(*p, QString::fromLatin1(route.target), widestPanelText(route.show));
        // The spot size is 0..99 by its nature.
        if (design.name == std::string_view("frmCL"))
            test::setText(*p, QStringLiteral("lblSpot"), QStringLiteral("99"));
        expectFit(test::textsThatDoNotFit(*p));
    }

    void setupDialogs_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("harrow") << QStringLiteral("harrow");
        QTest::newRow("option") << QStringLiteral("option");
        QTest::newRow("linden") << QStringLiteral("linden");
    }
    void setupDialogs() {
        QFETCH(QString, program);
        test::WindowFixture f;
        QStringList misfits;
        const auto look = [&](setup::SetupDialog& dialog) {
            dialog.Open();
            misfits = test::textsThatDoNotFit(dialog);
            dialog.reject();
            return setup::IDCANCEL;
        };
        QVERIFY(windir_.reset());
        for (const char* file : {"colmgr.ini", "colctl.ini", "adjust.ini"})
            QVERIFY(windir_.write(QString::fromLatin1(file), "[OKB]\r\nOKB=ON\r\n"));
        if (program == u"harrow")
            setup::CPortSetupApp(f.services(), look).InitInstance();
        else if (program == u"option")
            setup::COptionSetupApp(f.services(), look).InitInstance();
        else
            setup::CFreqSetupApp(f.services(), look).InitInstance();
        if (program == u"option")
            expectFit(misfits,
                      {"IDC_OPERATION_KEYBOARD", "IDC_SCAN_ROTATION", "IDC_MOTOR_DRIVE_STAGE",
                       "IDC_TENSILE_STAGE", "IDC_HEATING_STAGE", "IDC_CRYO_UNIT",
                       "IDC_SIGNAL_SWITCHING_UNIT", "IDC_CENTAURUS", "IDC_ROBINSON", "IDC_YAG",
                       "IDC_CATHODOLUMINESCENCE", "IDC_INFRARED_CATHODOLUMINESCENCE"},
                      "the 8-unit check boxes are lower than their box");
        else
            expectFit(misfits);
    }

    void presetWindows_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("thistle32") << QStringLiteral("thistle32");
        QTest::newRow("fescue32") << QStringLiteral("fescue32");
    }
    void presetWindows() {
        QFETCH(QString, program);
        test::WindowFixture f;
        std::unique_ptr<stigmator_presets::PresetWindow> form;
        if (program == u"thistle32")
            form = std::make_unique<stigmator_presets::frmStig>(f.services());
        else
            form = std::make_unique<stigmator_presets::frmAfc>(f.services());
        // The widest voltage and working distance the instrument reports, a
        // 12-bit value in the boxes and any 16-bit value of the file in the
        // table's labels.
        test::setText(*form, QStringLiteral("lblAccv"), QStringLiteral("29.999kV"));
        test::setText(*form, QStringLiteral("lblWD"), QStringLiteral("100.0mm"));
        test::setText(*form, QStringLiteral("txtX"), QStringLiteral("4095"));
        test::setText(*form, QStringLiteral("txtY"), QStringLiteral("4095"));
        for (QLabel* label :
             form->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lbl[XY]\\(\\d\\)$"))))
            label->setText(QStringLiteral("-32768"));
        expectFit(test::textsThatDoNotFit(*form));
    }

    void presetDataWindows_data() { presetWindows_data(); }
    void presetDataWindows() {
        QFETCH(QString, program);
        const auto& profile = program == u"thistle32" ? stigmator_presets::stigmaProfile()
                                                      : stigmator_presets::afcProfile();
        QVERIFY(windir_.reset());
        // Every cell at the widest 16-bit value.
        QByteArray file;
        for (const auto& v : profile.voltages) {
            file += QByteArray("[") + v.section + "]\r\n";
            for (const auto& wd : profile.wds)
                file += "WD" + QByteArray::number(wd.mm) + "-X=-32768\r\nWD" +
                        QByteArray::number(wd.mm) + "-Y=-32768\r\n";
        }
        QVERIFY(windir_.write(QString::fromLatin1(profile.file), file));
        const platform::Profile settings;
        stigmator_presets::frmData data(profile, settings);
        data.Form_Load();
        expectFit(test::textsThatDoNotFit(data));
    }

    void borage() {
        QTemporaryDir folder;
        QFile list(folder.filePath(QStringLiteral("borage.ini")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[System]\r\nCount=3\r\n[List]\r\nName1=larkspur\r\nName2=bracken32\r\n"
                   "Name3=option\r\n");
        list.close();
        test::WindowFixture f;
        setup::frmBorage form(f.services(), folder.path());
        QVERIFY(form.Form_Load());
        expectFit(test::textsThatDoNotFit(form));
    }

    // The beam and signal adjusters, each box with the widest value it shows.
    void madder32() {
        test::WindowFixture f;
        madder32::frmBeiwAdj form(f.services());
        test::setText(form, QStringLiteral("txtShadow"), QStringLiteral("10"));
        test::setText(form, QStringLiteral("txtSprText"), madder32::suppressText(-2048));
        test::setText(form, QStringLiteral("lblspot"), QStringLiteral("99"));
        expectFit(test::textsThatDoNotFit(form));
    }

    void teasel32() {
        test::WindowFixture f;
        teasel32::frmBCX form(f.services());
        for (const char* box : {"txtHor", "txtVert", "txtGain"})
            test::setText(form, QString::fromLatin1(box), QStringLiteral("4095"));
        // The cursor position is a 16-bit value.
        for (const char* label : {"lblX", "lblY"})
            test::setText(form, QString::fromLatin1(label), QStringLiteral("-32768"));
        for (const char* label : {"lblXW", "lblYW"})
            test::setText(form, QString::fromLatin1(label), QStringLiteral("240"));
        expectFit(test::textsThatDoNotFit(form));
    }

    void vetch32() {
        test::WindowFixture f;
        vetch32::Form1 form(f.services());
        // Sizes are cut to 7 characters; the preset rows show them in full.
        for (const char* name : {"LblX", "LblY", "LblR", "TxtX", "TxtY"})
            test::setText(form, QString::fromLatin1(name), QStringLiteral("9999.99"));
        for (int i = 1; i <= 4; ++i) {
            test::setText(form, QStringLiteral("Lblcur%1mag").arg(i), QStringLiteral("300000"));
            test::setText(form, QStringLiteral("Lblcur%1size").arg(i), QStringLiteral("9999.99"));
        }
        expectFit(test::textsThatDoNotFit(form));
        form.findChild<QPushButton*>(QStringLiteral("cmdClAlin"))
            ->setText(QStringLiteral("Inv Pos"));
        expectFit(test::textsThatDoNotFit(form));
    }

    void burdock32() {
        test::WindowFixture f;
        burdock32::Form1 form(f.services());
        for (const auto& value : burdock32::CorrectionValues)
            test::setText(form, QString::fromLatin1(value.box), QStringLiteral("255"));
        expectFit(test::textsThatDoNotFit(form));
    }

    void chicory32() {
        test::WindowFixture f;
        chicory32::FrmExpMrk form(f.services());
        test::setText(form, QStringLiteral("LblScan"), QStringLiteral("SCAN4"));
        test::setText(form, QStringLiteral("LblCont"), QStringLiteral("-8"));
        test::setText(form, QStringLiteral("LblBrt"), QStringLiteral("-8"));
        expectFit(test::textsThatDoNotFit(form), {"LblScan"},
                  "the framed label's indent cuts the digit of \"SCAN4\"");
    }

    void comfrey32() {
        test::WindowFixture f;
        comfrey32::frmAdjSrt form(f.services());
        // The stand-in keeps corrections within +-10; a real instrument's
        // returned value is shown whatever it is.
        test::setText(form, QStringLiteral("lblHor"), comfrey32::correctionText(-10.25f));
        test::setText(form, QStringLiteral("lblVert"), comfrey32::correctionText(-10.25f));
        expectFit(test::textsThatDoNotFit(form));
    }

    void sorrel32() {
        test::WindowFixture f;
        sorrel32::frmLvAdj form(f.services());
        for (const QString& mode : {sorrel32::frmLvAdj::Stopped, sorrel32::frmLvAdj::Adjusting}) {
            test::setText(form, QStringLiteral("txtAdjMode"), mode);
            expectFit(test::textsThatDoNotFit(form));
        }
        // A log line of the highest pressure the gauge reports, one to a line.
        const QString line = QStringLiteral(" 100000 Pa  NG 23:59:59");
        QVERIFY(QFontMetrics(form.txtStatus->font()).horizontalAdvance(line) <
                form.txtStatus->viewport()->width());
    }

    void sorrel32Data() {
        test::WindowFixture f;
        // The instrument's four-digit data and positions.
        for (const QString& step : sorrel32::stepNames()) {
            QVERIFY(f.profile.writeString("adjust.ini", "LV", step + "_Data", "4095"));
            QVERIFY(f.profile.writeString("adjust.ini", "LV", step + "_Pos", "4095"));
        }
        sorrel32::Form1 form(f.profile);
        form.Form_Load();
        expectFit(test::textsThatDoNotFit(form), {"Grid1(4)"},
                  "\"User10\" and \"User11\" need more than their column");
    }

    void mallow32() {
        test::WindowFixture f;
        mallow32::Form1 form(f.services());
        expectFit(test::textsThatDoNotFit(form));
        // The result's lines, each on one line of the box, with widths as
        // the manager writes them.
        QVERIFY(f.profile.writeString("adjust.ini", "FINESHIFT", "XWIDTH", "0.02155"));
        QVERIFY(f.profile.writeString("adjust.ini", "FINESHIFT", "YWIDTH", "0.01855"));
        form.WinHook2_Message(link::WM_COLMGR_FINESHIFT, 2);
        const QFontMetrics fm(form.Text3->font());
        const int room =
            form.Text3->viewport()->width() - 2 * int(form.Text3->document()->documentMargin());
        for (const QString& line : form.Text3->toPlainText().split(u'\n'))
            QVERIFY2(fm.horizontalAdvance(line) <= room, qPrintable(line));
        QVERIFY(form.Text3->document()->lineCount() <= 4);
    }

    void sainfoin32() {
        test::WindowFixture f;
        sainfoin32::Form1 form(f.services());
        form.lengths.select(form.Option3);
        for (int i = 1; i <= 8; ++i)
            test::setText(form, QStringLiteral("Text%1").arg(i), QStringLiteral("FF"));
        expectFit(test::textsThatDoNotFit(form));
    }

    void sedge() {
        test::WindowFixture f;
        sedge::frmStart start(f.services());
        expectFit(test::textsThatDoNotFit(start));
        sedge::SuiteOverlay overlay;
        sedge::frmImage image(f.services(), &overlay);
        test::setText(image, QStringLiteral("lblHT"), QStringLiteral("OFF"));
        expectFit(test::textsThatDoNotFit(image));
        image.mnuS_Video_Click();
        sedge::frmSetVideo& video = *image.videoDialog();
        for (const char* label : {"lblBrt", "lblCnt", "lblRed", "lblGreen", "lblBlue"})
            test::setText(video, QString::fromLatin1(label), QStringLiteral("255"));
        expectFit(test::textsThatDoNotFit(video));
    }

    void wrenfold1() {
        using namespace column_workbench;
        test::WindowFixture f;
        {
            wrenfold1::MAIN_FORM form(f.services());
            test::setText(form, QStringLiteral("txtSemType"), QStringLiteral("KLV-Birch/LV"));
            expectFit(test::textsThatDoNotFit(form));
        }
        {
            Z_FORM form(f.services(), Receiver::InForm);
            for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5"})
                test::setText(form, QString::fromLatin1(box), QStringLiteral("-255"));
            test::setText(form, QStringLiteral("Label10"), QStringLiteral("Adjusting!"));
            addLines(form,
                     {"Z Sen=100  Gain=255  Offset=255  NG", "Preset OK    Gain=255  Offset=255"});
            expectFit(test::textsThatDoNotFit(form));
        }
        {
            AD_FORM form(f.services(), Receiver::InForm);
            for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5"})
                test::setText(form, QString::fromLatin1(box), QStringLiteral("255"));
            test::setText(form, QStringLiteral("Label5"), QStringLiteral("Adjusting!"));
            addLines(form, {"AD=255  Gain=255  Offset=255  NG"});
            expectFit(test::textsThatDoNotFit(form));
        }
        {
            AL_FORM form(f.services(), Receiver::InForm);
            test::setText(form, QStringLiteral("Text5"), QStringLiteral("-345.95"));
            addLines(form, {"AL2 X  Max    (-)283.05--(-)345.95mA",
                            "AL1 Y  Min    (-)450.0-- (-)550.0mA", "Results      -345.95mA    NG"});
            expectFit(test::textsThatDoNotFit(form));
        }
        {
            CL_FORM form(f.services(), Receiver::InForm);
            test::setText(form, QStringLiteral("Text1"), QStringLiteral("30kV"));
            test::setText(form, QStringLiteral("Text2"), QStringLiteral("99"));
            test::setText(form, QStringLiteral("Text3"), QStringLiteral("104.04"));
            addLines(form, {"CL1 Min 30kv    99.96--104.04mA", "CL Max 30kv    539.00--561.00mA",
                            "Results      104.04mA    NG"});
            expectFit(test::textsThatDoNotFit(form));
        }
        {
            ACCV_FORM form(f.services(), Receiver::InForm);
            test::setText(form, QStringLiteral("Text1"), QStringLiteral("30kV"));
            addLines(form, {"Accv 30kv    29.4kv--30.6kv", "Results    30.256Kv     NG"});
            expectFit(test::textsThatDoNotFit(form));
        }
        {
            OL_FORM form(f.services(), Receiver::InForm);
            test::setText(form, QStringLiteral("Text1"), QStringLiteral("30kV"));
            test::setText(form, QStringLiteral("Text2"), QStringLiteral("100"));
            test::setText(form, QStringLiteral("Text3"), QStringLiteral("1020.15"));
            addLines(form, {"OL Max 30kv    980.14--1020.15mA", "OL Min 30kv    372.40--387.60mA",
                            "Results   1020.15mA     NG"});
            expectFit(test::textsThatDoNotFit(form));
        }
        {
            OLWD_FORM form(f.services(), Receiver::InForm);
            test::setText(form, QStringLiteral("Text1"), QStringLiteral("30kV"));
            test::setText(form, QStringLiteral("Text2"), QStringLiteral("100"));
            test::setText(form, QStringLiteral("Text3"), QStringLiteral("47.5"));
            test::setText(form, QStringLiteral("Text4"), QStringLiteral("4095"));
            test::setText(form, QStringLiteral("Text5"), QStringLiteral("4095"));
            addLines(form,
                     {"Z=100     WD=100     SET OK", "Z=48     WD=47.5     NG", "Preset Error"});
            expectFit(test::textsThatDoNotFit(form), {"Command4"},
                      "\"Lens Reset\" runs into its button's edges");
        }
        {
            OL_AXIS form(f.services(), Receiver::InForm);
            expectFit(test::textsThatDoNotFit(form), {"Command1", "Command3"},
                      "\"2900 0003\" runs into its buttons' edges");
        }
    }

    void hyssop() {
        test::WindowFixture f;
        column_workbench::Swob_FORM form(f.services());
        for (const char* line :
             {" Error! Please Push Y Stop Bottan.", "Error!  Please Push X Stop Bottan.",
              "Stig X Wobbler  Running "}) {
            test::setText(form, QStringLiteral("Text1"), QString::fromLatin1(line));
            expectFit(test::textsThatDoNotFit(form));
        }
    }

    void yarrow32() {
        test::WindowFixture f;
        column_workbench::BIAS_FORM form(f.services());
        test::setText(form, QStringLiteral("Text1"), QStringLiteral("2.5kV"));
        test::setText(form, QStringLiteral("Text2"), QStringLiteral("200"));
        for (const char* box : {"Text3", "Text4", "Text16", "Text17", "Text18", "Text19"})
            test::setText(form, QString::fromLatin1(box), QStringLiteral("255"));
        test::setText(form, QStringLiteral("Text20"), QStringLiteral("AGC Complete!"));
        for (int box = 5; box <= 15; ++box)
            test::setText(form, QStringLiteral("Text%1").arg(box), QStringLiteral("129.5"));
        test::setText(form, QStringLiteral("Label9"), QStringLiteral("Accv Error"));
        addLines(form, {"Accv=2.5kV   L.C=200uA   Bias C=255   Bias F=255   Stop"});
        expectFit(test::textsThatDoNotFit(form));
    }
};

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
