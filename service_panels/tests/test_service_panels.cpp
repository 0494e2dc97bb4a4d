// The nine service panels with the fake library: what each load reads, where
// each status code goes, and how value boxes, spin buttons, sliders and the
// high-tension button talk to the instrument.
#include "link/form_status_receiver.h"
#include "platform/controls.h"
#include "platform/placement.h"
#include "service_panels/panels.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

using namespace halvorn;
using namespace halvorn::service_panels;
using test::WaitTimeout;

namespace {

// The window fixture with the open flags the panels share; it drives the
// panel it made last.
struct Fixture : test::WindowFixture {
    // The panels write into these flags through the services, and the tests read the changes back
    // here. The fixture therefore has to outlive its panels, which holds where the panel pointer
    // is declared after it.
    OpenFlags flags;

    PanelServices panelServices() { return {services(), flags}; }

    // A panel by its window name, not yet loaded.
    ServicePanel* create(const QString& name, QAction* toolsItem = nullptr) {
        // The new panel becomes the one that text, enter, click and semProc of the fixture act on.
        // A test that needs two panels at a time gives the other one a WindowDriver of its own.
        ServicePanel* panel = createPanel(name.toStdString(), panelServices(), toolsItem);
        drive(*panel);
        return panel;
    }

    // Loaded and shown, as the menu window opens it.
    ServicePanel* open(const QString& name) {
        // The caller owns the result. Tests that leave the panel open hold it in a PanelPtr; tests
        // that close it hold a QPointer instead, since a closed panel deletes itself and a second
        // delete would follow from the PanelPtr.
        ServicePanel* panel = create(name);
        if (panel) {
            panel->Form_Load();
            panel->show();
        }
        return panel;
    }
};

// Destroys a panel that was never closed; a closed one destroys itself.
using PanelPtr = std::unique_ptr<ServicePanel>;

// "name=value" settings of the fake library's results.
void setResults(test::FakeColctl& colctl, const QStringList& results) {
    for (const QString& r : results) {
        // Each entry needs its '=': "sem_GetWD=85" gives the name sem_GetWD and the number 85,
        // while an entry without one would have no second part to read. A value that is not a
        // number becomes 0.
        const QStringList parts = r.split(u'=');
        colctl.setResult(parts[0], parts[1].toDouble());
    }
}

// Makes the named functions act as missing from the library. A call to one is still recorded,
// which is why unreadable getters appear in the expected call lists.
void setUnbound(test::FakeColctl& colctl, const QStringList& names) {
    for (const QString& name : names)
        colctl.setUnbound(name);
}

// The value-showing controls of a panel: every named box and label.
QList<QWidget*> valueControls(const QWidget& panel) {
    QList<QWidget*> out;
    // Searching direct children only keeps out widgets that other controls hold inside themselves.
    // Unnamed ones are left out because the snapshots are keyed by name.
    for (QWidget* w : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w)))
            out << w;
    return out;
}

// Writes the same marker into each box and label, so that a control that is written afterwards
// stands out from those left alone.
void fillAll(const QWidget& panel, const QString& text) {
    for (QWidget* w : valueControls(panel)) {
        if (auto* box = qobject_cast<QLineEdit*>(w))
            box->setText(text);
        else
            static_cast<QLabel*>(w)->setText(text);
    }
}

// name -> text of every value control
QMap<QString, QString> texts(const test::WindowDriver& window) {
    // Two snapshots are equal just when the same controls hold the same texts, so comparing them
    // finds an unwanted write to another control as well as a missing one.
    QMap<QString, QString> out;
    for (QWidget* w : valueControls(window.window()))
        out[w->objectName()] = window.text(w->objectName());
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and once per row where a slot of the same name with
// _data exists. Each run builds its own Fixture, so results, flags and calls do not carry over.
class ServicePanelsTest : public QObject {
    Q_OBJECT

private slots:
    // ---- load ---------------------------------------------------------------

    void loadReadsInitialValues_data() {
        // results and unbound prepare the fake library, calls is the exact sequence the load must
        // make, and shown lists the controls to check as "name=text". An entry that ends in '='
        // asks for an empty control.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("shown");

        // sem_GetWD answers in tenths of a millimetre: 85 is 8.5 and shows as 9mm, and 120 in the
        // next row shows as 12mm.
        QTest::newRow("OL") << "frmOL"
                            << QStringList{"sem_GetWD=85", "sem_GetOLCrs=1200", "sem_GetOLFine=-3"}
                            << QStringList{}
                            << QStringList{"sem_GetWD()", "sem_GetOLCrs()", "sem_GetOLFine()"}
                            << QStringList{"lblWD=9mm", "txtOL(0)=1200", "txtOL(1)=-3"};
        // A failed read leaves its control empty, not showing the previous
        // read's value of another quantity.
        QTest::newRow("OL coarse unreadable")
            << "frmOL" << QStringList{"sem_GetWD=120", "sem_GetOLFine=7"}
            << QStringList{"sem_GetOLCrs"}
            << QStringList{"sem_GetWD()", "sem_GetOLCrs()", "sem_GetOLFine()"}
            << QStringList{"lblWD=12mm", "txtOL(0)=", "txtOL(1)=7"};
        // sem_GetCLEx is called but has no entry in shown, because its value goes to the slider
        // and not to a text; sliderLoadSendsNothing checks it.
        QTest::newRow("CL") << "frmCL"
                            << QStringList{"sem_GetSpotSize=5", "sem_GetCL=300", "sem_GetCLEx=4321"}
                            << QStringList{}
                            << QStringList{"sem_GetSpotSize()", "sem_GetCL()", "sem_GetCLEx()"}
                            << QStringList{"lblSpot=5", "txtCL2=300"};
        QTest::newRow("Gun") << "frmGun"
                             << QStringList{"sem_GetGunAlinTiltX=1", "sem_GetGunAlinTiltY=2",
                                            "sem_GetGunAlinShiftX=3", "sem_GetGunAlinShiftY=4"}
                             << QStringList{}
                             << QStringList{"sem_GetGunAlinTiltX()", "sem_GetGunAlinTiltY()",
                                            "sem_GetGunAlinShiftX()", "sem_GetGunAlinShiftY()"}
                             << QStringList{"txtAlignment(0)=1", "txtAlignment(1)=2",
                                            "txtAlignment(2)=3", "txtAlignment(3)=4"};
        // The load current is read only when sem_GetHT answers non-zero; here the call list has
        // all three reads.
        QTest::newRow("LC high tension on")
            << "frmLC" << QStringList{"sem_GetHT=1", "sem_GetLoadCurrent=105", "sem_GetFila=200"}
            << QStringList{} << QStringList{"sem_GetHT()", "sem_GetLoadCurrent()", "sem_GetFila()"}
            << QStringList{"lblLC=105uA", "txtFila=200"};
        // The fake has 105 ready, yet the call is not made and the label stays empty: without high
        // tension no load current is asked for.
        QTest::newRow("LC high tension off")
            << "frmLC" << QStringList{"sem_GetHT=0", "sem_GetLoadCurrent=105", "sem_GetFila=17"}
            << QStringList{} << QStringList{"sem_GetHT()", "sem_GetFila()"}
            << QStringList{"lblLC=", "txtFila=17"};
        // An unreadable state is taken like "off" by the load. The filament is read in either
        // case.
        QTest::newRow("LC high tension unreadable")
            << "frmLC" << QStringList{"sem_GetLoadCurrent=105", "sem_GetFila=17"}
            << QStringList{"sem_GetHT"} << QStringList{"sem_GetHT()", "sem_GetFila()"}
            << QStringList{"lblLC=", "txtFila=17"};
        // The failed read costs its own label its text and nothing more; the filament read after
        // it still takes place.
        QTest::newRow("LC load current unreadable")
            << "frmLC" << QStringList{"sem_GetHT=1", "sem_GetFila=17"}
            << QStringList{"sem_GetLoadCurrent"}
            << QStringList{"sem_GetHT()", "sem_GetLoadCurrent()", "sem_GetFila()"}
            << QStringList{"lblLC=", "txtFila=17"};
        QTest::newRow("LC filament unreadable")
            << "frmLC" << QStringList{"sem_GetHT=1", "sem_GetLoadCurrent=105"}
            << QStringList{"sem_GetFila"}
            << QStringList{"sem_GetHT()", "sem_GetLoadCurrent()", "sem_GetFila()"}
            << QStringList{"lblLC=105uA", "txtFila="};
        QTest::newRow("Stigma") << "frmStigma" << QStringList{"sem_GetStigX=-40", "sem_GetStigY=41"}
                                << QStringList{} << QStringList{"sem_GetStigX()", "sem_GetStigY()"}
                                << QStringList{"txtStig(0)=-40", "txtStig(1)=41"};
        QTest::newRow("FShift") << "frmFShift"
                                << QStringList{"sem_GetFineShiftX=5", "sem_GetFineShiftY=6"}
                                << QStringList{}
                                << QStringList{"sem_GetFineShiftX()", "sem_GetFineShiftY()"}
                                << QStringList{"txtShift(0)=5", "txtShift(1)=6"};
        QTest::newRow("Tone") << "frmTone" << QStringList{"sem_GetCont=128", "sem_GetBrt=64"}
                              << QStringList{} << QStringList{"sem_GetCont()", "sem_GetBrt()"}
                              << QStringList{"txtTone(0)=128", "txtTone(1)=64"};
        QTest::newRow("AFC") << "frmAFC" << QStringList{"sem_GetAfc=2048"} << QStringList{}
                             << QStringList{"sem_GetAfc()"} << QStringList{"txtAFC=2048"};
        // No value can be read here. The load asks for reports, and the label stays empty until a
        // status event with code 185 brings the first number.
        QTest::newRow("ZSensor") << "frmZSensor" << QStringList{} << QStringList{}
                                 << QStringList{"sem_ReqZsensorAD()"} << QStringList{"lblZ="};
        // An answer of 0 from the request changes nothing visible: no beep, and the panel counts
        // as open all the same.
        QTest::newRow("ZSensor request refused")
            << "frmZSensor" << QStringList{"sem_ReqZsensorAD=0"} << QStringList{}
            << QStringList{"sem_ReqZsensorAD()"} << QStringList{"lblZ="};
    }

    void loadReadsInitialValues() {
        QFETCH(QString, panel);
        QFETCH(QStringList, results);
        QFETCH(QStringList, unbound);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, shown);

        Fixture f;
        setResults(f.colctl, results);
        setUnbound(f.colctl, unbound);
        PanelPtr p(f.create(panel));
        // Building a panel does not mark it as open; Form_Load does, as the same flag read at the
        // end shows.
        QVERIFY(!(f.flags.*p->panelDesign().openFlag));
        p->Form_Load();

        // The load reads and sends nothing, although it sets slider positions.
        QCOMPARE(f.colctl.callTexts(), calls);
        for (const QString& s : shown) {
            // Splits at the first '=': "lblWD=9mm" gives the control lblWD and the text 9mm,
            // "txtOL(0)=" the control and an empty text.
            const QString name = s.section(u'=', 0, 0);
            QCOMPARE(f.text(name), s.section(u'=', 1));
        }
        // Holds for the rows with failed reads too: a load reports them by an empty control, not
        // by a beep.
        QCOMPARE(f.beep.count(), 0);
        QVERIFY(f.flags.*p->panelDesign().openFlag);
        QCOMPARE(p->windowTitle(), QString::fromLatin1(p->panelDesign().caption));
    }

    void loadPlacesThePanel() {
        Fixture f;
        PanelPtr ol(f.open(QStringLiteral("frmOL")));
        PanelPtr afc(f.open(QStringLiteral("frmAFC")));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (ServicePanel* p : {ol.get(), afc.get()}) {
            QVERIFY(p->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            const QRect frame = p->frameGeometry();
            QCOMPARE(frame.right(), screen.right());
            QCOMPARE(frame.bottom(), screen.bottom());
        }
        // The table's sizes are outer sizes: the client area is that less the
        // frame, so no empty strip is left below or beside the controls.
        const qreal dpiX = ol->screen()->logicalDotsPerInchX();
        const qreal dpiY = ol->screen()->logicalDotsPerInchY();
        const auto client = [&](int width, int height) {
            return QSize(platform::twipsToPixels(width - platform::FrameTwipsAcross, dpiX),
                         platform::twipsToPixels(height - platform::FrameTwipsDown, dpiY));
        };
        // At 96 dpi 15 twips make a pixel: 2175 by 1890 twips are 145 by 126 pixels outside, and
        // the AFC panel's 1560 by 945 are 104 by 63, before the frame is taken off.
        QCOMPARE(ol->size(), client(2175, 1890));
        QCOMPARE(afc->size(), client(1560, 945));
    }

    // Only in the normal state, and only a window larger than its design.
    void resizeKeepsTheDesignSizeAsLimit() {
        Fixture f;
        PanelPtr p(f.open(QStringLiteral("frmGun")));
        const QSize design = p->size();
        p->resize(design + QSize(40, 30));
        QCOMPARE(p->size(), design);
        // Each direction is limited on its own: the width is 40 too large and goes back to the
        // design, while the height, 10 below it, is kept.
        p->resize(design.width() + 40, design.height() - 10);
        QCOMPARE(p->size(), QSize(design.width(), design.height() - 10));
        p->resize(design - QSize(20, 20));
        QCOMPARE(p->size(), design - QSize(20, 20));
    }

    void panelWithoutServiceStillLoads() {
        Fixture f;
        f.server.stopListening();
        quint16 closedPort = 0;
        {
            // Listens just long enough to be given a port and gives it up at the end of the block,
            // so the number belongs to a port where nothing answers.
            test::StatusServer gone;
            QVERIFY(gone.listen());
            closedPort = gone.port();
        }
        f.colctl.setResult(QStringLiteral("sem_GetAfc"), 99);
        // The port is changed in this object before the panel is built, and the panel is made
        // directly instead of through create, which would use the fixture's own services. That is
        // why drive is called by hand.
        PanelServices s = f.panelServices();
        s.window.status.port = closedPort;
        PanelPtr p(new frmAFC(s));
        f.drive(*p);
        p->Form_Load();
        QCOMPARE(f.text("txtAFC"), QStringLiteral("99"));
        // The socket's own report, once; the panel goes on.
        (void)QTest::qWaitFor([&] { return f.boxes.count() >= 1; }, WaitTimeout);
        QCOMPARE(f.boxes.count(), 1);
        QVERIFY(!p->isUnloaded());
        // Hands the panel an event directly, without a connection, to show that it still handles
        // status codes after the failure.
        f.semProc(112, 5);
        QCOMPARE(f.text("txtAFC"), QStringLiteral("5"));
    }

    // ---- status events ------------------------------------------------------

    void statusEventsGoToTheirControls_data() {
        // Each row sends one event to one panel and names the one control whose text it decides.
        // Rows called "foreign" send a code that the panel does not handle and expect no control
        // to change.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("control"); // empty: no control changes
        QTest::addColumn<QString>("text");

        QTest::newRow("OL coarse") << "frmOL" << 50 << 1234 << "txtOL(0)"
                                   << "1234";
        // The event's value is 32 bits wide and shown whole.
        QTest::newRow("OL coarse beyond 16 bits") << "frmOL" << 50 << 70000 << "txtOL(0)"
                                                  << "70000";
        QTest::newRow("OL fine") << "frmOL" << 51 << -7 << "txtOL(1)"
                                 << "-7";
        // Tenths are rounded to whole millimetres with the half going away from zero: 85 gives 9,
        // 84 gives 8, and -85 further down gives -9 and not -8.
        QTest::newRow("OL WD 85") << "frmOL" << 56 << 85 << "lblWD"
                                  << "9mm";
        QTest::newRow("OL WD 84") << "frmOL" << 56 << 84 << "lblWD"
                                  << "8mm";
        QTest::newRow("OL WD 120") << "frmOL" << 56 << 120 << "lblWD"
                                   << "12mm";
        QTest::newRow("OL WD 0") << "frmOL" << 56 << 0 << "lblWD"
                                 << "0mm";
        QTest::newRow("OL WD -85") << "frmOL" << 56 << -85 << "lblWD"
                                   << "-9mm";
        QTest::newRow("OL foreign CL") << "frmOL" << 49 << 5 << ""
                                       << "";
        QTest::newRow("CL spot size") << "frmCL" << 48 << 12 << "lblSpot"
                                      << "12";
        QTest::newRow("CL value") << "frmCL" << 49 << 2047 << "txtCL2"
                                  << "2047";
        QTest::newRow("CL foreign OL") << "frmCL" << 50 << 5 << ""
                                       << "";
        QTest::newRow("Gun tilt X") << "frmGun" << 32 << 1 << "txtAlignment(0)"
                                    << "1";
        QTest::newRow("Gun tilt Y") << "frmGun" << 33 << 2 << "txtAlignment(1)"
                                    << "2";
        QTest::newRow("Gun shift X") << "frmGun" << 34 << 3 << "txtAlignment(2)"
                                     << "3";
        QTest::newRow("Gun shift Y") << "frmGun" << 35 << -4 << "txtAlignment(3)"
                                     << "-4";
        // Codes 32 to 35 are this panel's four; 36 is the first one past them, so a range test
        // that is one too wide fails here.
        QTest::newRow("Gun foreign 36") << "frmGun" << 36 << 0 << ""
                                        << "";
        QTest::newRow("LC HT off empties") << "frmLC" << 16 << 0 << "lblLC"
                                           << "";
        // The "x" is the marker written beforehand: switching on leaves the label alone, and the
        // number arrives with its own event, code 21.
        QTest::newRow("LC HT on leaves") << "frmLC" << 16 << 1 << "lblLC"
                                         << "x";
        QTest::newRow("LC filament") << "frmLC" << 18 << 180 << "txtFila"
                                     << "180";
        QTest::newRow("LC load current") << "frmLC" << 21 << 105 << "lblLC"
                                         << "105uA";
        // 17 lies between 16 and 18, which this panel does handle, so it must tell the codes apart
        // one by one.
        QTest::newRow("LC foreign accv") << "frmLC" << 17 << 15000 << ""
                                         << "";
        QTest::newRow("Stigma X") << "frmStigma" << 64 << -100 << "txtStig(0)"
                                  << "-100";
        QTest::newRow("Stigma Y") << "frmStigma" << 65 << 100 << "txtStig(1)"
                                  << "100";
        QTest::newRow("Stigma foreign shift Y") << "frmStigma" << 97 << 3 << ""
                                                << "";
        QTest::newRow("FShift X") << "frmFShift" << 96 << 10 << "txtShift(0)"
                                  << "10";
        QTest::newRow("FShift Y") << "frmFShift" << 97 << 11 << "txtShift(1)"
                                  << "11";
        QTest::newRow("FShift foreign stig Y") << "frmFShift" << 65 << 3 << ""
                                               << "";
        QTest::newRow("Tone contrast") << "frmTone" << 128 << 200 << "txtTone(0)"
                                       << "200";
        QTest::newRow("Tone brightness") << "frmTone" << 129 << 100 << "txtTone(1)"
                                         << "100";
        QTest::newRow("Tone foreign signal") << "frmTone" << 130 << 1 << ""
                                             << "";
        QTest::newRow("AFC") << "frmAFC" << 112 << 3000 << "txtAFC"
                             << "3000";
        QTest::newRow("AFC foreign Z") << "frmAFC" << 185 << 8 << ""
                                       << "";
        QTest::newRow("ZSensor") << "frmZSensor" << 185 << 8 << "lblZ"
                                 << "8";
        QTest::newRow("ZSensor negative") << "frmZSensor" << 185 << -2 << "lblZ"
                                          << "-2";
        QTest::newRow("ZSensor foreign AFC") << "frmZSensor" << 112 << 8 << ""
                                             << "";
    }

    void statusEventsGoToTheirControls() {
        QFETCH(QString, panel);
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, control);
        QFETCH(QString, text);

        Fixture f;
        PanelPtr p(f.create(panel));
        p->Form_Load();
        fillAll(*p, QStringLiteral("x"));
        // Starts from the texts after the marker was written, and then changes at most one entry,
        // so the comparison below also demands that the other controls still show "x".
        QMap<QString, QString> expected = texts(f);
        if (!control.isEmpty()) {
            // Without this check a wrong control name in a row would add a new entry to the map,
            // and the mismatch would look as if the panel had caused it.
            QVERIFY(expected.contains(control));
            expected[control] = text;
        }
        f.colctl.clearCalls();

        // The code is narrowed to 16 bits, which the codes in the rows fit; the value keeps its 32
        // bits, as the row with 70000 needs.
        f.semProc(int16_t(code), value);

        QCOMPARE(texts(f), expected);
        // An event is shown and not sent back. If showing it called a setter, the instrument would
        // be set again by its own report.
        QCOMPARE(f.colctl.callTexts(), QStringList{});
        QCOMPARE(f.beep.count(), 0);
    }

    // The panels follow the instrument over connections of their own.
    void eachPanelFollowsItsOwnConnection() {
        Fixture f;
        test::StatusServer other;
        QVERIFY(other.listen());
        PanelPtr a(f.open(QStringLiteral("frmOL")));
        PanelServices s = f.panelServices();
        s.window.status.port = other.port();
        // Built directly and not through create, so the fixture goes on driving the first panel
        // while second drives this one.
        PanelPtr b(new frmOL(s));
        const test::WindowDriver second(*b);
        b->Form_Load();
        // An event sent before the panel has connected would reach nobody.
        QVERIFY(other.waitForClients(1, WaitTimeout));

        f.sendStatus(50, 111);
        other.sendStat(50, 222);
        (void)QTest::qWaitFor(
            [&] { return f.text("txtOL(0)") == u"111" && second.text("txtOL(0)") == u"222"; },
            WaitTimeout);
        QCOMPARE(f.text("txtOL(0)"), QStringLiteral("111"));
        QCOMPARE(second.text("txtOL(0)"), QStringLiteral("222"));
        // The panel only listens: it has written nothing to its status server.
        QVERIFY(f.server.received().isEmpty());
    }

    // ---- value boxes --------------------------------------------------------

    void valueBoxSendsOnEnter_data() {
        // calls is the complete list after Enter: the setter alone when it succeeds, setter and
        // getter when it is refused, the getter alone when the number was not sent. shown is what
        // the box holds at the end.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("shown");

        // A half is rounded to the even neighbour, hence 12 here and 14 for 13.5 in the next row.
        // The box keeps the typed text after a success; it is not rewritten with the rounded
        // number.
        QTest::newRow("12.5 sends 12") << "frmOL"
                                       << "txtOL(0)"
                                       << "12.5" << QStringList{} << QStringList{}
                                       << QStringList{"sem_SetOLCrsAbs(12)"} << 0 << "12.5";
        QTest::newRow("13.5 sends 14") << "frmGun"
                                       << "txtAlignment(2)"
                                       << "13.5" << QStringList{} << QStringList{}
                                       << QStringList{"sem_SetGunAlinShiftXAbs(14)"} << 0 << "13.5";
        // The number at the start of the text counts and the rest is ignored. With no number at
        // the start, as in the next two rows, 0 is sent.
        QTest::newRow("7 mm sends 7") << "frmLC"
                                      << "txtFila"
                                      << "7 mm" << QStringList{} << QStringList{}
                                      << QStringList{"sem_SetFilaAbs(7)"} << 0 << "7 mm";
        QTest::newRow("empty sends 0")
            << "frmStigma"
            << "txtStig(1)"
            << "" << QStringList{} << QStringList{} << QStringList{"sem_SetStigYAbs(0)"} << 0 << "";
        QTest::newRow("letters send 0") << "frmTone"
                                        << "txtTone(1)"
                                        << "abc" << QStringList{} << QStringList{}
                                        << QStringList{"sem_SetBrtAbs(0)"} << 0 << "abc";
        // 32767 is the largest signed 16-bit number. The panel passes it on and leaves any
        // narrower limit to the instrument.
        QTest::newRow("no range test")
            << "frmFShift"
            << "txtShift(1)"
            << "32767" << QStringList{} << QStringList{}
            << QStringList{"sem_SetFineShiftYAbs(32767)"} << 0 << "32767";
        // 40000 does not fit in 16 bits, so no setter is called. The panel beeps, reads the
        // current value and puts 321 in place of the typed text, the same restore as after a
        // refusal.
        QTest::newRow("40000 not sent") << "frmAFC"
                                        << "txtAFC"
                                        << "40000" << QStringList{"sem_GetAfc=321"} << QStringList{}
                                        << QStringList{"sem_GetAfc()"} << 1 << "321";
        // One below -32768, the smallest signed 16-bit number.
        QTest::newRow("-32769 not sent")
            << "frmFShift"
            << "txtShift(0)"
            << "-32769" << QStringList{"sem_GetFineShiftX=-5"} << QStringList{}
            << QStringList{"sem_GetFineShiftX()"} << 1 << "-5";
        // Rounded first: 32767.5 goes to the even 32768, which does not fit.
        QTest::newRow("32767.5 not sent")
            << "frmOL"
            << "txtOL(1)"
            << "32767.5" << QStringList{"sem_GetOLFine=8"} << QStringList{}
            << QStringList{"sem_GetOLFine()"} << 1 << "8";
        // A setter answer of 0 means refused. The getter is then asked, and its 555 replaces the
        // 300 that the instrument did not take.
        QTest::newRow("refused restores CL")
            << "frmCL"
            << "txtCL2"
            << "300" << QStringList{"sem_SetCLAbs=0", "sem_GetCL=555"} << QStringList{}
            << QStringList{"sem_SetCLAbs(300)", "sem_GetCL()"} << 1 << "555";
        QTest::newRow("refused restores stigmator Y")
            << "frmStigma"
            << "txtStig(1)"
            << "10" << QStringList{"sem_SetStigYAbs=0", "sem_GetStigY=-12"} << QStringList{}
            << QStringList{"sem_SetStigYAbs(10)", "sem_GetStigY()"} << 1 << "-12";
        QTest::newRow("refused restores brightness")
            << "frmTone"
            << "txtTone(1)"
            << "90" << QStringList{"sem_SetBrtAbs=0", "sem_GetBrt=80"} << QStringList{}
            << QStringList{"sem_SetBrtAbs(90)", "sem_GetBrt()"} << 1 << "80";
        QTest::newRow("refused restores gun shift X")
            << "frmGun"
            << "txtAlignment(2)"
            << "9" << QStringList{"sem_SetGunAlinShiftXAbs=0", "sem_GetGunAlinShiftX=4"}
            << QStringList{} << QStringList{"sem_SetGunAlinShiftXAbs(9)", "sem_GetGunAlinShiftX()"}
            << 1 << "4";
        // A missing setter is handled like a refusing one: the attempt is recorded, then come the
        // beep and the restore.
        QTest::newRow("setter missing beeps and restores")
            << "frmOL"
            << "txtOL(1)"
            << "5" << QStringList{"sem_GetOLFine=6"} << QStringList{"sem_SetOLFineAbs"}
            << QStringList{"sem_SetOLFineAbs(5)", "sem_GetOLFine()"} << 1 << "6";
        // Neither the refused value nor a made-up 0: the value is not known.
        QTest::newRow("refused and unreadable empties")
            << "frmOL"
            << "txtOL(0)"
            << "5" << QStringList{"sem_SetOLCrsAbs=0"} << QStringList{"sem_GetOLCrs"}
            << QStringList{"sem_SetOLCrsAbs(5)", "sem_GetOLCrs()"} << 1 << "";
        // Every other box with its own setter and getter.
        QTest::newRow("refused restores gun tilt X")
            << "frmGun"
            << "txtAlignment(0)"
            << "1" << QStringList{"sem_SetGunAlinTiltXAbs=0", "sem_GetGunAlinTiltX=21"}
            << QStringList{} << QStringList{"sem_SetGunAlinTiltXAbs(1)", "sem_GetGunAlinTiltX()"}
            << 1 << "21";
        QTest::newRow("refused restores gun tilt Y")
            << "frmGun"
            << "txtAlignment(1)"
            << "2" << QStringList{"sem_SetGunAlinTiltYAbs=0", "sem_GetGunAlinTiltY=22"}
            << QStringList{} << QStringList{"sem_SetGunAlinTiltYAbs(2)", "sem_GetGunAlinTiltY()"}
            << 1 << "22";
        QTest::newRow("refused restores gun shift Y")
            << "frmGun"
            << "txtAlignment(3)"
            << "3" << QStringList{"sem_SetGunAlinShiftYAbs=0", "sem_GetGunAlinShiftY=23"}
            << QStringList{} << QStringList{"sem_SetGunAlinShiftYAbs(3)", "sem_GetGunAlinShiftY()"}
            << 1 << "23";
        QTest::newRow("refused restores filament")
            << "frmLC"
            << "txtFila"
            << "4" << QStringList{"sem_SetFilaAbs=0", "sem_GetFila=24"} << QStringList{}
            << QStringList{"sem_SetFilaAbs(4)", "sem_GetFila()"} << 1 << "24";
        QTest::newRow("refused restores stigmator X")
            << "frmStigma"
            << "txtStig(0)"
            << "5" << QStringList{"sem_SetStigXAbs=0", "sem_GetStigX=25"} << QStringList{}
            << QStringList{"sem_SetStigXAbs(5)", "sem_GetStigX()"} << 1 << "25";
        QTest::newRow("refused restores fine shift X")
            << "frmFShift"
            << "txtShift(0)"
            << "6" << QStringList{"sem_SetFineShiftXAbs=0", "sem_GetFineShiftX=26"} << QStringList{}
            << QStringList{"sem_SetFineShiftXAbs(6)", "sem_GetFineShiftX()"} << 1 << "26";
        QTest::newRow("refused restores fine shift Y")
            << "frmFShift"
            << "txtShift(1)"
            << "7" << QStringList{"sem_SetFineShiftYAbs=0", "sem_GetFineShiftY=27"} << QStringList{}
            << QStringList{"sem_SetFineShiftYAbs(7)", "sem_GetFineShiftY()"} << 1 << "27";
        QTest::newRow("refused restores contrast")
            << "frmTone"
            << "txtTone(0)"
            << "8" << QStringList{"sem_SetContAbs=0", "sem_GetCont=28"} << QStringList{}
            << QStringList{"sem_SetContAbs(8)", "sem_GetCont()"} << 1 << "28";
        QTest::newRow("refused restores AFC")
            << "frmAFC"
            << "txtAFC"
            << "9" << QStringList{"sem_SetAfcAbs=0", "sem_GetAfc=29"} << QStringList{}
            << QStringList{"sem_SetAfcAbs(9)", "sem_GetAfc()"} << 1 << "29";
    }

    void valueBoxSendsOnEnter() {
        QFETCH(QString, panel);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, results);
        QFETCH(QStringList, unbound);
        QFETCH(QStringList, calls);
        QFETCH(int, beeps);
        QFETCH(QString, shown);

        Fixture f;
        PanelPtr p(f.open(panel));
        // Set after opening, so that the load has run with the fake's defaults; from here on the
        // answers apply to the work on the box alone. clearCalls then drops the reads made by the
        // load.
        setResults(f.colctl, results);
        setUnbound(f.colctl, unbound);
        f.colctl.clearCalls();

        // Other keys only edit the box.
        f.enter(box, QString());
        f.type(box, QStringLiteral("12"));
        QCOMPARE(f.colctl.callTexts(), QStringList{});

        f.enter(box, typed);
        f.pressEnter(box);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.beep.count(), beeps);
        QCOMPARE(f.text(box), shown);
    }

    // Pending events run between the setter and the test of its result: a
    // status event that has arrived is shown, and a restore after a refusal
    // writes over it.
    void valueBoxLetsPendingEventsRun_data() {
        // 77 is the number in the event, 55 the one the getter returns for a restore. Neither
        // equals the typed 80, so the final text tells which write came last.
        QTest::addColumn<int>("setterResult");
        QTest::addColumn<QString>("shown");
        QTest::newRow("done: the event's value") << 1 << "77";
        QTest::newRow("refused: the restore") << 0 << "55";
    }

    void valueBoxLetsPendingEventsRun() {
        QFETCH(int, setterResult);
        QFETCH(QString, shown);

        Fixture f;
        PanelPtr p(f.open(QStringLiteral("frmOL")));
        f.colctl.setResult(QStringLiteral("sem_GetOLCrs"), 55);
        QPointer<ServicePanel> panel = p.get();
        // The setter queues the event while the panel's handler is still waiting for its answer.
        // Being queued, it is delivered when the handler lets pending events run, that is, after
        // the setter and before the result is tested.
        f.colctl.setHandler(QStringLiteral("sem_SetOLCrsAbs"), [&](const auto&) {
            QMetaObject::invokeMethod(
                qApp,
                [panel, &f] {
                    if (panel)
                        f.semProc(50, 77);
                },
                Qt::QueuedConnection);
            return std::optional<double>(setterResult);
        });
        f.enter("txtOL(0)", QStringLiteral("80"));
        f.pressEnter("txtOL(0)");
        QCOMPARE(f.text("txtOL(0)"), shown);
    }

    // ---- spin buttons -------------------------------------------------------

    void spinButtonSteps_data() {
        // up chooses between a step of 1 and of -1, and call is the one call expected. The new
        // value is not read back, so there is no column for a shown text.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("beeps");

        QTest::newRow("OL coarse up")
            << "frmOL"
            << "updCrs" << true << QStringList{} << QStringList{} << "sem_SetOLCrsRel(1)" << 0;
        QTest::newRow("OL fine down")
            << "frmOL"
            << "updFine" << false << QStringList{} << QStringList{} << "sem_SetOLFineRel(-1)" << 0;
        QTest::newRow("gun shift Y up") << "frmGun"
                                        << "updShiftY" << true << QStringList{} << QStringList{}
                                        << "sem_SetGunAlinShiftYRel(1)" << 0;
        // The stigmator steps go to the Crs functions, sem_SetStigXCrsRel and sem_SetStigYCrsRel,
        // whose names differ from those of the boxes, sem_SetStigXAbs and sem_SetStigYAbs.
        QTest::newRow("stigmator X coarse up")
            << "frmStigma"
            << "updStigX" << true << QStringList{} << QStringList{} << "sem_SetStigXCrsRel(1)" << 0;
        QTest::newRow("fine shift X down")
            << "frmFShift"
            << "updX" << false << QStringList{} << QStringList{} << "sem_SetFineShiftXRel(-1)" << 0;
        QTest::newRow("brightness down")
            << "frmTone"
            << "updBrt" << false << QStringList{} << QStringList{} << "sem_SetBrtRel(-1)" << 0;
        QTest::newRow("AFC refused") << "frmAFC"
                                     << "updAFC" << true << QStringList{"sem_SetAfcRel=0"}
                                     << QStringList{} << "sem_SetAfcRel(1)" << 1;
        QTest::newRow("contrast missing")
            << "frmTone"
            << "updCont" << false << QStringList{} << QStringList{"sem_SetContRel"}
            << "sem_SetContRel(-1)" << 1;
        // Every other spin button with its own step function.
        QTest::newRow("gun tilt X up") << "frmGun"
                                       << "updTiltX" << true << QStringList{} << QStringList{}
                                       << "sem_SetGunAlinTiltXRel(1)" << 0;
        QTest::newRow("gun tilt Y down") << "frmGun"
                                         << "updTiltY" << false << QStringList{} << QStringList{}
                                         << "sem_SetGunAlinTiltYRel(-1)" << 0;
        QTest::newRow("gun shift X refused")
            << "frmGun"
            << "updShiftX" << false << QStringList{"sem_SetGunAlinShiftXRel=0"} << QStringList{}
            << "sem_SetGunAlinShiftXRel(-1)" << 1;
        QTest::newRow("stigmator Y coarse down") << "frmStigma"
                                                 << "updStigY" << false << QStringList{}
                                                 << QStringList{} << "sem_SetStigYCrsRel(-1)" << 0;
        QTest::newRow("fine shift Y up")
            << "frmFShift"
            << "updY" << true << QStringList{} << QStringList{} << "sem_SetFineShiftYRel(1)" << 0;
    }

    void spinButtonSteps() {
        QFETCH(QString, panel);
        QFETCH(QString, spin);
        QFETCH(bool, up);
        QFETCH(QStringList, results);
        QFETCH(QStringList, unbound);
        QFETCH(QString, call);
        QFETCH(int, beeps);

        Fixture f;
        PanelPtr p(f.open(panel));
        fillAll(*p, QStringLiteral("x"));
        const auto before = texts(f);
        setResults(f.colctl, results);
        setUnbound(f.colctl, unbound);
        f.colctl.clearCalls();

        if (up)
            f.stepUp(spin);
        else
            f.stepDown(spin);

        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.beep.count(), beeps);
        // Nothing shown: the new value arrives as a status event.
        QCOMPARE(texts(f), before);
        // The control's own number ends at 0 after a step down, yet -1 was sent: what is sent is
        // the direction of the step and not the control's value. A refusal does not take the step
        // of the control back.
        QCOMPARE(f.value(spin), up ? 1 : 0);
    }

    // ---- sliders ------------------------------------------------------------

    void sliderLoadSendsNothing_data() {
        // position is where the slider must stand after the load. For a value outside its range,
        // or one that cannot be read, that is 0, the place it had before.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("position");

        QTest::newRow("CL") << "frmCL"
                            << "hsbSpot"
                            << "sem_GetCLEx" << 4321 << true << 4321;
        // 9999 is still accepted, while 12000 in the next row is ignored and not cut down to the
        // largest position.
        QTest::newRow("CL top") << "frmCL"
                                << "hsbSpot"
                                << "sem_GetCLEx" << 9999 << true << 9999;
        // Out of its range the slider is left as it is.
        QTest::newRow("CL out of range") << "frmCL"
                                         << "hsbSpot"
                                         << "sem_GetCLEx" << 12000 << true << 0;
        QTest::newRow("CL negative") << "frmCL"
                                     << "hsbSpot"
                                     << "sem_GetCLEx" << -1 << true << 0;
        QTest::newRow("CL unreadable") << "frmCL"
                                       << "hsbSpot"
                                       << "sem_GetCLEx" << 0 << false << 0;
        QTest::newRow("LC") << "frmLC"
                            << "hsbFila"
                            << "sem_GetFila" << 200 << true << 200;
        QTest::newRow("LC out of range") << "frmLC"
                                         << "hsbFila"
                                         << "sem_GetFila" << 300 << true << 0;
        QTest::newRow("LC unreadable") << "frmLC"
                                       << "hsbFila"
                                       << "sem_GetFila" << 0 << false << 0;
    }

    void sliderLoadSendsNothing() {
        QFETCH(QString, panel);
        QFETCH(QString, slider);
        QFETCH(QString, getter);
        QFETCH(int, value);
        QFETCH(bool, readable);
        QFETCH(int, position);

        Fixture f;
        f.colctl.setResult(getter, value);
        // The second argument switches the setting, so a readable row keeps its function bound.
        // Both settings come before open because the load is what is under test.
        f.colctl.setUnbound(getter, !readable);
        PanelPtr p(f.open(panel));
        QCOMPARE(f.value(slider), position);
        QVERIFY(!p->Updating);
        // Moving the slider to its start position must not send that position to the instrument,
        // so the recorded calls may be getters only.
        for (const QString& call : f.colctl.callTexts())
            QVERIFY2(call.startsWith(u"sem_Get"), qPrintable(call));
        QCOMPARE(f.beep.count(), 0);
    }

    void sliderSendsOnChangeAndScroll_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("start");
        // large is the slider's page step, 100 for hsbSpot and 16 for hsbFila. start lies far
        // enough from both ends that no step is cut off.
        QTest::addColumn<int>("large");

        QTest::newRow("CL") << "frmCL"
                            << "hsbSpot"
                            << "sem_SetCLAbsEx" << 4000 << 100;
        QTest::newRow("LC") << "frmLC"
                            << "hsbFila"
                            << "sem_SetFilaAbs" << 100 << 16;
    }

    void sliderSendsOnChangeAndScroll() {
        QFETCH(QString, panel);
        QFETCH(QString, slider);
        QFETCH(QString, setter);
        QFETCH(int, start);
        QFETCH(int, large);

        Fixture f;
        // The load puts the slider at start, so the getter that feeds this slider has to answer
        // before the panel opens.
        f.colctl.setResult(slider == u"hsbSpot" ? "sem_GetCLEx" : "sem_GetFila", start);
        PanelPtr p(f.open(panel));
        auto& bar = f.control<QScrollBar>(slider);
        f.colctl.clearCalls();
        const auto call = [&](int v) { return QStringLiteral("%1(%2)").arg(setter).arg(v); };

        f.slide(slider, QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(f.colctl.callTexts(), QStringList{call(start + 1)});
        // From 4000 the single step gives 4001 and the page step back 3901; for the LC panel it is
        // 100, 101 and 85. Calls add up here because the list is not cleared in between.
        f.slide(slider, QAbstractSlider::SliderPageStepSub);
        QCOMPARE(f.colctl.callTexts(), (QStringList{call(start + 1), call(start + 1 - large)}));

        // A drag: each scroll step, then the final change.
        f.colctl.clearCalls();
        // While the slider is held, each new position is sent as it comes; letting go sends the
        // last one again as the change. From 4000 that makes 4030, 4040 and 4040 once more.
        bar.setSliderDown(true);
        bar.setSliderPosition(start + 30);
        bar.setSliderPosition(start + 40);
        bar.setSliderDown(false);
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{call(start + 30), call(start + 40), call(start + 40)}));
        QCOMPARE(f.beep.count(), 0);

        // Refused: a beep, and the slider stays where it was put.
        f.colctl.setResult(setter, 0);
        f.colctl.clearCalls();
        f.slide(slider, QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(f.colctl.callTexts(), QStringList{call(start + 39)});
        QCOMPARE(f.beep.count(), 1);
        // Unlike a value box, the slider is not set back to the instrument's value, and no getter
        // is called.
        QCOMPARE(f.value(slider), start + 39);
    }

    // The box and its slider are written apart: neither a typed value nor a
    // status event moves the slider.
    void boxAndEventLeaveTheSlider_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("code");
        QTest::newRow("CL") << "frmCL"
                            << "txtCL2"
                            << "hsbSpot" << 49;
        QTest::newRow("LC") << "frmLC"
                            << "txtFila"
                            << "hsbFila" << 18;
    }

    void boxAndEventLeaveTheSlider() {
        QFETCH(QString, panel);
        QFETCH(QString, box);
        QFETCH(QString, slider);
        QFETCH(int, code);

        Fixture f;
        f.colctl.setResult(QStringLiteral("sem_GetCLEx"), 50);
        f.colctl.setResult(QStringLiteral("sem_GetFila"), 50);
        PanelPtr p(f.open(panel));
        QCOMPARE(f.value(slider), 50);
        f.enter(box, QStringLiteral("60"));
        f.pressEnter(box);
        // 50, 60 and 70 tell the three sources apart: the loaded position, the typed value and the
        // event. The box ends at 70 and the slider must still be at 50.
        f.semProc(int16_t(code), 70);
        QCOMPARE(f.text(box), QStringLiteral("70"));
        QCOMPARE(f.value(slider), 50);
    }

    // ---- high tension -------------------------------------------------------

    void highTensionButton_data() {
        // readable says whether sem_GetHT can be called at all. Each click asks for the state
        // first and then sends the opposite, so the answer 1 leads to sem_SetHT(0).
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("beeps");

        QTest::newRow("on switches off") << QStringList{"sem_GetHT=1"} << true
                                         << QStringList{"sem_GetHT()", "sem_SetHT(0)"} << 0;
        // The state has to be compared with 0. A comparison with 1 would take this -1 for "off"
        // and send sem_SetHT(1).
        QTest::newRow("any non-zero is on") << QStringList{"sem_GetHT=-1"} << true
                                            << QStringList{"sem_GetHT()", "sem_SetHT(0)"} << 0;
        QTest::newRow("off switches on") << QStringList{"sem_GetHT=0"} << true
                                         << QStringList{"sem_GetHT()", "sem_SetHT(1)"} << 0;
        // The refusal gives no beep here, unlike a value box or spin button.
        QTest::newRow("refusal passes silently")
            << QStringList{"sem_GetHT=0", "sem_SetHT=0"} << true
            << QStringList{"sem_GetHT()", "sem_SetHT(1)"} << 0;
        // High tension is never switched blind.
        QTest::newRow("state unreadable")
            << QStringList{} << false << QStringList{"sem_GetHT()"} << 1;
    }

    void highTensionButton() {
        QFETCH(QStringList, results);
        QFETCH(bool, readable);
        QFETCH(QStringList, calls);
        QFETCH(int, beeps);

        Fixture f;
        PanelPtr p(f.open(QStringLiteral("frmLC")));
        setResults(f.colctl, results);
        f.colctl.setUnbound(QStringLiteral("sem_GetHT"), !readable);
        f.colctl.clearCalls();
        const QString before = f.text("lblLC");

        f.click("cmdHT");

        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.beep.count(), beeps);
        // The click itself does not touch the label; it changes through the events with codes 16
        // and 21.
        QCOMPARE(f.text("lblLC"), before);
    }

    void highTensionButtonAsksEachTime() {
        Fixture f;
        PanelPtr p(f.open(QStringLiteral("frmLC")));
        // Queued after opening, because the load also calls sem_GetHT and would use up the first
        // answer. The first click gets 1 and sends 0, the second gets 0 and sends 1.
        f.colctl.queueResults(QStringLiteral("sem_GetHT"), {1, 0});
        f.colctl.clearCalls();
        f.click("cmdHT");
        f.click("cmdHT");
        QCOMPARE(f.colctl.callTexts("sem_SetHT"), (QStringList{"sem_SetHT(0)", "sem_SetHT(1)"}));
    }

    // ---- unload -------------------------------------------------------------

    void unloadClearsFlagAndItemAndEndsTheConnection_data() {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QStringList>("unloadCalls");
        QTest::newRow("OL") << "frmOL" << QStringList{};
        QTest::newRow("ZSensor stops the reports")
            << "frmZSensor" << QStringList{"sem_StopZsensorAD()"};
    }

    void unloadClearsFlagAndItemAndEndsTheConnection() {
        QFETCH(QString, panel);
        QFETCH(QStringList, unloadCalls);

        Fixture f;
        QAction item;
        item.setCheckable(true);
        // A QPointer and not a PanelPtr: the panel deletes itself after the close, and the pointer
        // turns null when that has happened.
        QPointer<ServicePanel> p = f.create(panel, &item);
        p->Form_Load();
        p->show();
        // No menu is involved here, so the test checks the item itself; otherwise the check below
        // that it was unchecked would prove nothing.
        item.setChecked(true);
        // Waits until the connection stands, since the count of 0 at the end would otherwise be
        // met by a panel that never connected.
        QVERIFY(f.server.waitForClients(1, WaitTimeout));
        f.colctl.clearCalls();

        QVERIFY(p->close());
        // p can still be read after the close because the deletion is deferred until
        // runDeferredDeletes.
        QVERIFY(!(f.flags.*p->panelDesign().openFlag));
        QVERIFY(!item.isChecked());
        QCOMPARE(f.colctl.callTexts(), unloadCalls);
        p->close(); // a second close unloads nothing again
        QCOMPARE(f.colctl.callTexts(), unloadCalls);

        f.runDeferredDeletes();
        QVERIFY(!p);
        (void)QTest::qWaitFor([&] { return f.server.clientCount() == 0; }, WaitTimeout);
        QCOMPARE(f.server.clientCount(), 0);
    }

    // ---- closing while a handler waits --------------------------------------

    // The handler waits for pending events; the panel is closed meanwhile,
    // even with deferred deletions run inside the wait. The handler writes
    // nothing into the unloaded panel, which goes once the handler has ended.
    void closedWhileHandlerWaits_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("setter");
        QTest::newRow("value box") << "txtOL(0)"
                                   << "sem_SetOLCrsAbs";
        QTest::newRow("spin button") << "updCrs"
                                     << "sem_SetOLCrsRel";
    }

    void closedWhileHandlerWaits() {
        QFETCH(QString, control);
        QFETCH(QString, setter);

        Fixture f;
        QPointer<ServicePanel> p = f.open(QStringLiteral("frmOL"));
        f.colctl.clearCalls();
        f.colctl.setHandler(setter, [&](const auto&) {
            // Runs inside the setter, so the close is queued and not made here; it comes when the
            // panel's handler lets pending events run.
            QMetaObject::invokeMethod(
                qApp,
                [p] {
                    if (p)
                        p->close();
                    // Deferred deletions are run in the middle of the handler. The panel must
                    // outlast this call, since the handler still has to return into it.
                    test::WindowDriver::runDeferredDeletes();
                },
                Qt::QueuedConnection);
            // 0 is a refusal, which sends the handler down its longest way after the wait: a beep
            // and, for the value box, a restore that must now be left out.
            return std::optional<double>(0);
        });

        if (qobject_cast<QLineEdit*>(&f.control(control))) {
            f.enter(control, QStringLiteral("5"));
            f.pressEnter(control);
        } else {
            f.stepUp(control);
        }

        // Refused all the same: the beep, but no restore into a closed panel.
        QCOMPARE(f.colctl.callTexts().size(), 1);
        QCOMPARE(f.beep.count(), 1);
        // The flag shows that the close really happened during the wait, since no other line of
        // this test closes the panel.
        QVERIFY(!f.flags.OpenOL);
        f.runDeferredDeletes();
        QVERIFY(!p);
    }
};

QTEST_MAIN(ServicePanelsTest)
#include "test_service_panels.moc"
