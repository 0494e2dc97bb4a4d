// The workbench window: the model name, one workbench window at a time, the
// close procedure of the open window before the next opens and before the
// program ends, and the window state that outlives closing.
#include "column_workbench/forms/tests/list_lines.h"
#include "column_workbench/wrenfold1/main_form.h"
#include "link/event_code.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using wrenfold1::MAIN_FORM;

namespace {

struct Fixture : test::WindowFixture {
    std::unique_ptr<MAIN_FORM> form;

    Fixture() {
        form = std::make_unique<MAIN_FORM>(services());
        drive(*form);
        form->Form_Load();
        form->show();
        colctl.clearCalls();
    }

    // Drives the window that the workbench has open.
    QWidget& opened() {
        QWidget* window = form->openWindow();
        if (!window)
            QTest::qFail("no workbench window open", __FILE__, __LINE__);
        return *window;
    }
};

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void modelName_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << true << "KLV-Cedar/LV";
        QTest::newRow("1") << 1 << true << "KLV-Larch/LV";
        QTest::newRow("2") << 2 << true << "KLV-Rowan/LV";
        QTest::newRow("3") << 3 << true << "";
        QTest::newRow("4") << 4 << true << "KLV-Hazel/LV";
        QTest::newRow("5") << 5 << true << "KLV-Birch/LV";
        QTest::newRow("6") << 6 << true << "KLV-Aspen/LV";
        QTest::newRow("7") << 7 << true << "";
        QTest::newRow("-1") << -1 << true << "";
        QTest::newRow("unreadable") << 5 << false << "KLV-Cedar/LV";
    }
    void modelName() {
        QFETCH(int, index);
        QFETCH(bool, readable);
        QFETCH(QString, name);
        test::WindowFixture f;
        f.colctl.setResult("sem_GetSemType", index);
        f.colctl.setLibraryMissing(!readable);
        MAIN_FORM form(f.services());
        f.drive(form);
        form.Form_Load();
        QCOMPARE(f.text("txtSemType"), name);
        QCOMPARE(f.text("MAIN_FORM"), QStringLiteral("WRENFOLD1 ADJUST"));
        QCOMPARE(f.text("Frame2"), QStringLiteral("Select Bottan"));
    }

    void buttonsOpenTheirWindows_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Z") << "cmdZ"
                           << "Z_FORM"
                           << "Z Sensor Adjust ";
        QTest::newRow("CL") << "cmdCL"
                            << "CL_FORM"
                            << "CL Current";
        QTest::newRow("OL") << "cmdOL"
                            << "OL_FORM"
                            << "OL Current";
        QTest::newRow("Gun Aln") << "cmdGunA"
                                 << "AL_FORM"
                                 << "Gun Alignment";
        QTest::newRow("Accv") << "cmdAccv"
                              << "ACCV_FORM"
                              << "Acc.v Adust";
        QTest::newRow("OL WD") << "cmdOLWD"
                               << "OLWD_FORM"
                               << "OL _WD ";
        QTest::newRow("OL Axis") << "cmdOLAxis"
                                 << "OL_AXIS"
                                 << "OL Axis";
        QTest::newRow("AUTO A/D") << "cmdAutoAD"
                                  << "AD_FORM"
                                  << "Auto A/D Adjust";
    }
    void buttonsOpenTheirWindows() {
        QFETCH(QString, button);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        Fixture f;
        f.click(button);
        QWidget& opened = f.opened();
        QCOMPARE(opened.objectName(), window);
        QCOMPARE(opened.windowTitle(), caption);
        QVERIFY(opened.isVisible());
        // Not owned by the workbench window.
        QVERIFY(opened.parentWidget() == nullptr);
    }

    // The open window's own button brings it forward, out of the task bar
    // when it was minimised; its start sequence does not run again and its
    // list stays.
    void sameButtonBringsForward() {
        Fixture f;
        f.click("cmdZ");
        QWidget* first = f.form->openWindow();
        test::WindowDriver z;
        z.drive(*first);
        z.click("Command4");
        first->showMinimized();
        QVERIFY(first->isMinimized());
        f.colctl.clearCalls();
        f.click("cmdZ");
        QCOMPARE(f.form->openWindow(), first);
        QVERIFY(!first->isMinimized());
        QVERIFY(first->isVisible());
        QCOMPARE(f.colctl.callTexts(), QStringList{});
        QCOMPARE(test::listLines(z).size(), 1);
    }

    // Another button closes the open window first: its close procedure runs
    // before the new window's start sequence.
    void anotherButtonClosesFirst() {
        Fixture f;
        f.click("cmdZ");
        QPointer<QWidget> z = f.form->openWindow();
        f.colctl.clearCalls();
        f.click("cmdAutoAD");
        const QStringList calls = f.colctl.callTexts();
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.first(), QStringLiteral("sem_StopZsensorAD()"));
        QVERIFY(calls.contains("sem_ReqVideoAD()"));
        QVERIFY(!calls.contains("sem_ReqZsensorAD()"));
        test::WindowDriver::runDeferredDeletes();
        QVERIFY(z.isNull());
        QCOMPARE(f.form->openWindow()->objectName(), QStringLiteral("AD_FORM"));
        QCOMPARE(f.form->openWindow()->isVisible(), true);
    }

    // Closed and opened again: an empty list, but the gain and offset of the
    // previous opening, reported by "Preset" before any new event.
    void stateOutlivesTheWindow() {
        Fixture f;
        f.click("cmdZ");
        test::WindowDriver z;
        z.drive(f.opened());
        z.semProc(link::EV_ZSENSOR_GAIN, 91);
        z.semProc(link::EV_ZSENSOR_OFFSET, -4);
        z.click("Command4");
        QCOMPARE(test::listLines(z).size(), 1);
        f.opened().close();
        QVERIFY(f.form->openWindow() == nullptr);
        test::WindowDriver::runDeferredDeletes();

        f.click("cmdZ");
        z.drive(f.opened());
        QCOMPARE(test::listLines(z), QStringList{});
        z.click("Command4");
        QCOMPARE(test::listLines(z), QStringList{"Preset OK    Gain=91  Offset=-4"});
    }

    // The window's own close box leaves the workbench window alone; its
    // close procedure runs once.
    void ownCloseBox() {
        Fixture f;
        f.click("cmdAutoAD");
        f.colctl.clearCalls();
        f.opened().close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StopVideoAD()"});
        QVERIFY(f.form->isVisible());
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StopVideoAD()"});
    }

    void closingTheWorkbenchClosesTheWindow() {
        Fixture f;
        f.click("cmdZ");
        QPointer<QWidget> z = f.form->openWindow();
        f.colctl.clearCalls();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_StopZsensorAD()"});
        QVERIFY(!z || !z->isVisible());
    }

    // Events reach the open window over its own connection.
    void eventReachesOpenWindow() {
        Fixture f;
        f.click("cmdAutoAD");
        test::WindowDriver ad;
        ad.drive(f.opened());
        f.sendStatus(link::EV_VIDEO_AD, 128);
        (void)QTest::qWaitFor([&] { return ad.text("Text1") == "128"; }, test::WaitTimeout);
        QCOMPARE(ad.text("Text1"), QStringLiteral("128"));
    }
};

QTEST_MAIN(TestMainForm)
#include "test_main_form.moc"
