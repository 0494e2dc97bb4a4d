// The menu window with the fake library: its Tools items open and close the
// panels, and its unload closes the open ones before the program ends.
#include "platform/controls.h"
#include "platform/placement.h"
#include "service_panels/frm_main.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace halvorn;
using namespace halvorn::service_panels;
using test::WaitTimeout;

namespace {

// The menu window, loaded and shown, driven by the fixture.
struct MenuFixture : test::WindowFixture {
    frmMain menu{services()};

    // Names given to click and control are looked up in the menu from here on, until a test passes
    // another window to drive.
    MenuFixture() {
        drive(menu);
        menu.Form_Load();
        menu.show();
    }

    QAction* item(const QString& name) { return &control<QAction>(name); }

    // Clicks a Tools item; the panel it opened, if any.
    ServicePanel* open(const QString& name) {
        // Use this with an unchecked item: a click on a checked one closes its panel instead of
        // opening it. The panel is asked for after the click because the click is what creates it.
        click(name);
        return menu.panel(item(name));
    }
};

} // namespace

// Each test builds a fixture of its own, so open flags, recorded calls and connections do not
// carry over from one test or data row to the next.
class FrmMainTest : public QObject {
    Q_OBJECT

private slots:
    void loadPlacesTheMenu() {
        MenuFixture f;
        QCOMPARE(f.menu.windowTitle(), QStringLiteral("bracken Status Menu"));
        QVERIFY(f.menu.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Twips are 1/1440 inch, so the expected width depends on the resolution of the screen the
        // menu is on. At 96 dpi 15 twips make a pixel, and 2955 twips are 197 pixels before the
        // frame's share is taken off.
        const qreal dpi = f.menu.screen()->logicalDotsPerInchX();
        // The design's outer size less the frame: the window is its menu bar.
        QCOMPARE(f.menu.width(), platform::twipsToPixels(2955 - platform::FrameTwipsAcross, dpi));
        QCOMPARE(f.menu.height(), f.menu.menuBar()->sizeHint().height());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(f.menu.frameGeometry().right(), screen.right());
        QCOMPARE(f.menu.frameGeometry().top(), screen.top());
    }

    void menusInOrderAllUnchecked() {
        MenuFixture f;
        QCOMPARE(f.menu.mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(f.menu.mnuF_Exit->text(), QStringLiteral("E&xit"));
        QCOMPARE(f.menu.mnuTools->title(), QStringLiteral("&Tools"));
        QStringList captions;
        for (QAction* a : f.menu.mnuTools->actions()) {
            captions << a->objectName() + '=' + a->text();
            QVERIFY(a->isCheckable());
            QVERIFY(!a->isChecked());
        }
        QCOMPARE(captions,
                 (QStringList{"mnuT_OL=OL", "mnuT_CL=CL/Spot size", "mnuT_Stigma=STIGMATOR",
                              "mnuT_AFC=AFC", "mnuT_Gun=GUN Alignment", "mnuT_LC=L.C/Filament",
                              "mnuT_Tone=CONT/BRIT", "mnuT_Z=Z-Sensor", "mnuT_FShift=FINE Shift"}));
    }

    void resizeKeepsTheDesignSizeAsLimit() {
        MenuFixture f;
        const QSize design = f.menu.size();
        // Growing in both directions is cut back to the design size, while the narrower width
        // further down is left as it is: the design is an upper limit, not a fixed size.
        f.menu.resize(design + QSize(100, 50));
        QCOMPARE(f.menu.size(), design);
        f.menu.resize(design.width() - 50, design.height());
        QCOMPARE(f.menu.width(), design.width() - 50);
    }

    void toolsItemOpensAndClosesItsPanel_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("getter"); // read at every load
        QTest::newRow("OL") << "mnuT_OL"
                            << "frmOL"
                            << "sem_GetWD";
        QTest::newRow("CL") << "mnuT_CL"
                            << "frmCL"
                            << "sem_GetSpotSize";
        QTest::newRow("Stigma") << "mnuT_Stigma"
                                << "frmStigma"
                                << "sem_GetStigX";
        QTest::newRow("AFC") << "mnuT_AFC"
                             << "frmAFC"
                             << "sem_GetAfc";
        QTest::newRow("Gun") << "mnuT_Gun"
                             << "frmGun"
                             << "sem_GetGunAlinTiltX";
        QTest::newRow("LC") << "mnuT_LC"
                            << "frmLC"
                            << "sem_GetHT";
        QTest::newRow("Tone") << "mnuT_Tone"
                              << "frmTone"
                              << "sem_GetCont";
        QTest::newRow("Z") << "mnuT_Z"
                           << "frmZSensor"
                           << "sem_ReqZsensorAD";
        QTest::newRow("FShift") << "mnuT_FShift"
                                << "frmFShift"
                                << "sem_GetFineShiftX";
    }

    void toolsItemOpensAndClosesItsPanel() {
        QFETCH(QString, item);
        QFETCH(QString, panel);
        QFETCH(QString, getter);

        MenuFixture f;
        QAction* action = f.item(item);
        QPointer<ServicePanel> p = f.open(item);
        QVERIFY(p);
        QCOMPARE(p->objectName(), panel);
        QVERIFY(p->isVisible());
        QVERIFY(p->isLoaded());
        QVERIFY(action->isChecked());
        // openFlag is a pointer to a member of OpenFlags, so the same line checks the right flag
        // for whichever panel the row names.
        QVERIFY(f.menu.openFlags().*p->panelDesign().openFlag);
        // One load makes this call once, so its count tells how many loads have run: 1 here, 2
        // after the panel is opened again.
        QCOMPARE(f.colctl.callCount(getter), 1);
        QVERIFY(f.server.waitForClients(1, WaitTimeout));

        f.click(item);
        QVERIFY(!action->isChecked());
        // The panel has been closed but is still there, since its deletion is deferred; reading
        // its design through p is possible only until runDeferredDeletes below.
        QVERIFY(!(f.menu.openFlags().*p->panelDesign().openFlag));
        f.runDeferredDeletes();
        QVERIFY(!p);
        (void)QTest::qWaitFor([&] { return f.server.clientCount() == 0; }, WaitTimeout);
        QCOMPARE(f.server.clientCount(), 0);

        // Opened again: a fresh window that loads again.
        QPointer<ServicePanel> again = f.open(item);
        QVERIFY(again && again->isLoaded());
        QVERIFY(action->isChecked());
        QCOMPARE(f.colctl.callCount(getter), 2);
    }

    void closeBoxUnchecksSoTheNextClickOpens() {
        MenuFixture f;
        QPointer<ServicePanel> p = f.open(QStringLiteral("mnuT_Gun"));
        // Closes the window itself rather than through its Tools item, so the item has to be
        // unchecked by the panel's unload. If it stayed checked, the next click would uncheck it
        // and open nothing.
        QVERIFY(p->close());
        QVERIFY(!f.menu.mnuT_Gun->isChecked());
        QVERIFY(!f.menu.openFlags().OpenGun);
        f.runDeferredDeletes();
        QVERIFY(!p);

        QPointer<ServicePanel> again = f.open(QStringLiteral("mnuT_Gun"));
        QVERIFY(again && again->isVisible());
        QVERIFY(f.menu.mnuT_Gun->isChecked());
        QVERIFY(f.menu.openFlags().OpenGun);
    }

    void allNinePanelsOpenAtTheBottomRight() {
        MenuFixture f;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (QAction* a : f.menu.mnuTools->actions()) {
            ServicePanel* p = f.open(a->objectName());
            QVERIFY(a->isChecked());
            QCOMPARE(p->frameGeometry().bottomRight(), screen.bottomRight());
        }
        // One client for each panel: they do not share a connection.
        QVERIFY(f.server.waitForClients(9, WaitTimeout));
    }

    // Exit closes the open panels; the Z-sensor panel stops the reports once.
    void exitClosesTheOpenPanels() {
        MenuFixture f;
        QPointer<ServicePanel> ol = f.open(QStringLiteral("mnuT_OL"));
        QPointer<ServicePanel> z = f.open(QStringLiteral("mnuT_Z"));
        QPointer<ServicePanel> shift = f.open(QStringLiteral("mnuT_FShift"));
        QPointer<ServicePanel> closed = f.open(QStringLiteral("mnuT_CL"));
        // Closed by hand beforehand, so Exit also meets a panel that has already unloaded and must
        // not fail on it.
        closed->close();
        f.colctl.clearCalls();

        f.click("mnuF_Exit");

        QVERIFY(!f.isVisible("frmMain"));
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StopZsensorAD()"});
        for (ServicePanel* p : {ol.data(), z.data(), shift.data()})
            QVERIFY(p->isUnloaded());
        const OpenFlags& flags = f.menu.openFlags();
        QVERIFY(!flags.OpenOL && !flags.OpenZSensor && !flags.OpenFShift && !flags.OpenCL);
        for (QAction* a : f.menu.mnuTools->actions())
            QVERIFY(!a->isChecked());

        f.runDeferredDeletes();
        QVERIFY(!ol && !z && !shift && !closed);
        QCOMPARE(f.colctl.callCount(QStringLiteral("sem_StopZsensorAD")), 1);
    }

    // The unload closes the panels in the menu's order, whatever order they
    // were opened in.
    void exitClosesInMenuOrder() {
        MenuFixture f;
        const QList<QAction*> items = f.menu.mnuTools->actions();
        // Opened from the last item to the first, so the opening order is the reverse of the
        // menu's and the two cannot be mistaken for each other.
        for (auto it = items.crbegin(); it != items.crend(); ++it)
            f.open((*it)->objectName());
        QStringList unloaded;
        // Connected after the panels are open, so the checks made by opening them are not seen;
        // the list gets the unchecks in the order in which they happen.
        for (QAction* a : items)
            connect(a, &QAction::toggled, this, [&unloaded, a](bool checked) {
                if (!checked)
                    unloaded << a->objectName();
            });

        f.click("mnuF_Exit");

        QCOMPARE(unloaded, (QStringList{"mnuT_OL", "mnuT_CL", "mnuT_Stigma", "mnuT_AFC", "mnuT_Gun",
                                        "mnuT_LC", "mnuT_Tone", "mnuT_Z", "mnuT_FShift"}));
        QCOMPARE(f.colctl.callCount(QStringLiteral("sem_StopZsensorAD")), 1);
        // The lambdas write into unloaded, which is destroyed before the fixture and its menu.
        // Without the disconnect, an item unchecked during that destruction would write into a
        // list that no longer exists.
        for (QAction* a : items)
            disconnect(a, nullptr, this, nullptr);
    }

    // Ending the program destroys what is left without further steps.
    void destroyingTheMenuDestroysThePanels() {
        test::WindowFixture f;
        QPointer<ServicePanel> z;
        {
            // The menu lives in a block of its own so that it dies while the fixture is still
            // there to answer for the recorded calls.
            frmMain menu(f.services());
            f.drive(menu);
            menu.Form_Load();
            f.click("mnuT_Z");
            z = menu.panel(menu.mnuT_Z);
            QVERIFY(z);
        }
        QVERIFY(!z);
        // The stop call belongs to the unload, which does not take place here.
        QCOMPARE(f.colctl.callCount(QStringLiteral("sem_StopZsensorAD")), 0);
    }

    // The menu window closes while a panel's handler waits for pending
    // events: the panels unload, and the handler touches none of them.
    void menuClosedWhileAHandlerWaits_data() {
        QTest::addColumn<bool>("spin");
        QTest::newRow("value box") << false;
        QTest::newRow("spin button") << true;
    }

    void menuClosedWhileAHandlerWaits() {
        QFETCH(bool, spin);

        MenuFixture f;
        QPointer<ServicePanel> z = f.open(QStringLiteral("mnuT_Z"));
        QPointer<ServicePanel> tone = f.open(QStringLiteral("mnuT_Tone"));
        f.colctl.clearCalls();
        const QString setter = spin ? "sem_SetContRel" : "sem_SetContAbs";
        f.colctl.setHandler(setter, [&](const auto&) {
            // The setter is still running inside the panel's handler at this point. A queued call
            // does not run here but when the handler lets pending events through, which is the
            // moment under test.
            QMetaObject::invokeMethod(
                qApp,
                [&f] {
                    f.menu.close();
                    f.runDeferredDeletes();
                },
                Qt::QueuedConnection);
            // 0 counts as a refusal, which leaves the handler with work to do after the wait: the
            // beep.
            return std::optional<double>(0);
        });

        f.drive(*tone);
        if (spin) {
            f.stepUp("updCont");
        } else {
            f.enter("txtTone(0)", QStringLiteral("5"));
            f.pressEnter("txtTone(0)");
        }

        // The setter comes first, then the stop call from the Z-sensor panel's unload. A refused
        // value box would normally read the value back with sem_GetCont; its absence shows that
        // nothing was restored into the closed panel.
        QCOMPARE(
            f.colctl.callTexts(),
            (QStringList{spin ? "sem_SetContRel(1)" : "sem_SetContAbs(5)", "sem_StopZsensorAD()"}));
        QCOMPARE(f.beep.count(), 1);
        QVERIFY(!f.menu.openFlags().OpenTone && !f.menu.openFlags().OpenZSensor);
        f.runDeferredDeletes();
        QVERIFY(!z && !tone);
    }
};

QTEST_MAIN(FrmMainTest)
#include "test_frm_main.moc"
