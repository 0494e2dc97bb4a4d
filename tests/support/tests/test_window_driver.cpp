// The window drivers on a sample window: what each one does and reads on
// each kind of control, and that a name the window lacks fails the test at
// once with the control's and the window's names, without a crash, while the
// test body goes on. The failing cases run in a child copy of this program,
// whose report is read back.
#include "link/status_receiver.h"
#include "platform/controls.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace halvorn;

namespace {

// One control of each kind the drivers work; it records what reaches it.
class SampleWindow : public QWidget, public link::SemProcTarget {
public:
    // The object names set here are the ones the tests hand to the driver. The signals write to
    // log in the order they arrive, so one list comparison checks both what happened and when.
    SampleWindow() {
        setObjectName(QStringLiteral("frmSample"));
        setWindowTitle(QStringLiteral("Sample"));
        box->setObjectName(QStringLiteral("txtBox"));
        connect(box, &QLineEdit::returnPressed, this, [this] { log << "Enter " + box->text(); });
        echo->setObjectName(QStringLiteral("lblEcho"));
        go->setObjectName(QStringLiteral("cmdGo"));
        connect(go, &QPushButton::clicked, this, [this] { log << QStringLiteral("Go"); });
        list->setObjectName(QStringLiteral("cmbList"));
        list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // activated comes from a user's choice, also of the entry already current, and not from
        // setCurrentIndex(). A logged line thus shows that the driver acted as a user would.
        connect(list, &QComboBox::activated, this,
                [this](int index) { log << "activated " + list->itemText(index); });
        frame->setObjectName(QStringLiteral("fraFrame"));
        option->setObjectName(QStringLiteral("optB"));
        bar->setObjectName(QStringLiteral("hsbBar"));
        bar->setRange(0, 100);
        spin->setObjectName(QStringLiteral("updSpin"));
        connect(spin, &platform::UpDown::changed, this,
                [this] { log << "spin " + QString::number(spin->value()); });
        item->setObjectName(QStringLiteral("mnuItem"));
        // Without this a click on the action would leave isChecked() false.
        item->setCheckable(true);
        addAction(item);
    }

    // Logs lval first and ival second, and leaves both references unchanged.
    void SemProc(int32_t& lval, int16_t& ival) override {
        log << QStringLiteral("SemProc %1 %2").arg(lval).arg(ival);
    }

    QStringList log;
    QLineEdit* box = new QLineEdit(this);
    QLabel* echo = new QLabel(QStringLiteral("echo"), this);
    QPushButton* go = new QPushButton(QStringLiteral("Go"), this);
    QComboBox* list = new QComboBox(this);
    QGroupBox* frame = new QGroupBox(QStringLiteral("Frame"), this);
    // A child of the frame, not of the window directly: the driver has to look below the first
    // level to find it, and disabling the frame disables it too.
    QRadioButton* option = new QRadioButton(QStringLiteral("B"), frame);
    QScrollBar* bar = new QScrollBar(Qt::Horizontal, this);
    platform::UpDown* spin = new platform::UpDown(this);
    QAction* item = new QAction(QStringLiteral("Item"), this);
};

// Marks that a test body went on after its failure.
void wentOn(const char* where) {
    // Goes into the test report, where the parent process looks for this text.
    qInfo("went on after %s", where);
}

} // namespace

// Run in the child: every case fails, once, and goes on.
class FailingCases : public QObject {
    Q_OBJECT
private slots:
    // Several missing names in a row still count as one failed function. The comparison must hold,
    // since a mismatch would return before wentOn(); so a missing control has to read as an empty
    // text. control() likewise has to hand back an object that setText() can be called on.
    void missingControl() {
        SampleWindow window;
        test::WindowDriver f(window);
        f.click(QStringLiteral("cmdStop"));
        f.enter(QStringLiteral("txtNone"), QStringLiteral("1"));
        QCOMPARE(f.text(QStringLiteral("lblNone")), QString());
        f.control<QLineEdit>(QStringLiteral("txtMissing")).setText(QStringLiteral("x"));
        wentOn("missingControl");
    }
    // The name exists, but on a label, which cannot be typed into.
    void wrongKind() {
        SampleWindow window;
        test::WindowDriver f(window);
        f.enter(QStringLiteral("lblEcho"), QStringLiteral("1"));
        wentOn("wrongKind");
    }
    // The empty log shows that an unknown entry does not select or report some other one.
    void missingEntry() {
        SampleWindow window;
        test::WindowDriver f(window);
        f.pick(QStringLiteral("cmbList"), QStringLiteral("z"));
        QCOMPARE(window.log, QStringList{});
        wentOn("missingEntry");
    }
    // The driver is built without a window, so there is no SampleWindow and nothing for the call
    // to reach.
    void noWindow() {
        test::WindowDriver f;
        f.semProc(1, 2);
        wentOn("noWindow");
    }
};

// Run in the parent process. The first three tests each build a SampleWindow of their own, so no
// log or control state carries over; the last one starts the child.
class TestWindowDriver : public QObject {
    Q_OBJECT
private slots:
    void drivesByName();
    void readsWhatIsShown();
    void semProcAndModalWindows();
    void missingNamesFailClearly();
};

void TestWindowDriver::drivesByName() {
    SampleWindow window;
    test::WindowDriver f(window);
    f.enter(QStringLiteral("txtBox"), QStringLiteral("12"));
    f.pressEnter(QStringLiteral("txtBox"));
    // enter() replaced the text with "12", while type() adds to what is there, so the next Enter
    // reports "123".
    f.type(QStringLiteral("txtBox"), QStringLiteral("3"));
    f.pressEnter(QStringLiteral("txtBox"));
    f.pick(QStringLiteral("cmbList"), 2);
    f.pick(QStringLiteral("cmbList"), QStringLiteral("b"));
    // Picking the entry shown already still reports it, as a click on it does.
    f.pick(QStringLiteral("cmbList"), QStringLiteral("b"));
    f.click(QStringLiteral("cmdGo"));
    // The value goes from 0 to 1 and back, and each step is logged.
    f.stepUp(QStringLiteral("updSpin"));
    f.stepDown(QStringLiteral("updSpin"));
    QCOMPARE(window.log, (QStringList{"Enter 12", "Enter 123", "activated c", "activated b",
                                      "activated b", "Go", "spin 1", "spin 0"}));

    f.setChecked(QStringLiteral("optB"), true);
    QVERIFY(window.option->isChecked());
    // Clicking a checkable action toggles it, here from off to on.
    f.click(QStringLiteral("mnuItem"));
    QVERIFY(window.item->isChecked());
    // Already checked, so this must change nothing; a driver that simply clicked would switch it
    // off.
    f.setChecked(QStringLiteral("mnuItem"), true);
    QVERIFY(window.item->isChecked());
    f.setChecked(QStringLiteral("mnuItem"), false);
    QVERIFY(!window.item->isChecked());
    // The bar starts at 0 in a range of 0 to 100, so one page step lands exactly on pageStep().
    f.slide(QStringLiteral("hsbBar"), QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(window.bar->value(), window.bar->pageStep());

    // A disabled control takes no click.
    window.go->setEnabled(false);
    // Drops the earlier "Go", so that the comparison below sees only the click on the disabled
    // button.
    window.log.clear();
    f.click(QStringLiteral("cmdGo"));
    QCOMPARE(window.log, QStringList{});
}

// Sets the controls directly and reads them back by name, so a fault in the driver's own input
// methods cannot hide one in its reading.
void TestWindowDriver::readsWhatIsShown() {
    SampleWindow window;
    test::WindowDriver f(window);
    window.box->setText(QStringLiteral("typed"));
    window.list->setCurrentIndex(1);
    window.bar->setValue(7);
    QCOMPARE(f.text(QStringLiteral("txtBox")), QStringLiteral("typed"));
    QCOMPARE(f.text(QStringLiteral("lblEcho")), QStringLiteral("echo"));
    QCOMPARE(f.text(QStringLiteral("cmdGo")), QStringLiteral("Go"));
    QCOMPARE(f.text(QStringLiteral("cmbList")), QStringLiteral("b"));
    QCOMPARE(f.text(QStringLiteral("fraFrame")), QStringLiteral("Frame"));
    QCOMPARE(f.text(QStringLiteral("mnuItem")), QStringLiteral("Item"));
    // The window itself is found by its own name, and its text is its title.
    QCOMPARE(f.text(QStringLiteral("frmSample")), QStringLiteral("Sample"));
    QCOMPARE(f.value(QStringLiteral("hsbBar")), 7);
    QCOMPARE(f.value(QStringLiteral("updSpin")), 0);
    QCOMPARE(f.isChecked(QStringLiteral("optB")), false);
    // Only the frame is disabled; the option inside it follows, while cmdGo, outside the frame,
    // stays enabled.
    window.frame->setEnabled(false);
    QCOMPARE(f.isEnabled(QStringLiteral("optB")), false);
    QCOMPARE(f.isEnabled(QStringLiteral("cmdGo")), true);
    // Not shown yet: nothing is visible, nothing hidden by the window.
    QCOMPARE(f.isVisible(QStringLiteral("cmdGo")), false);
    QCOMPARE(f.isHidden(QStringLiteral("cmdGo")), false);
    // An explicit hide() outlasts the window's show(), which brings up only the children not
    // hidden this way.
    window.echo->hide();
    window.show();
    QCOMPARE(f.isVisible(QStringLiteral("frmSample")), true);
    QCOMPARE(f.isVisible(QStringLiteral("cmdGo")), true);
    QCOMPARE(f.isHidden(QStringLiteral("lblEcho")), true);
    QVERIFY(f.has(QStringLiteral("cmdGo")));
    // has() must answer false for a missing name without failing the test, unlike the methods that
    // need the control.
    QVERIFY(!f.has(QStringLiteral("cmdStop")));
}

void TestWindowDriver::semProcAndModalWindows() {
    test::WindowFixture f;
    SampleWindow window;
    f.drive(window);
    f.semProc(17, -5);
    // The driver's first argument arrives as ival and its second as lval, so semProc(17, -5) is
    // logged as "-5 17".
    QCOMPARE(window.log, QStringList{"SemProc -5 17"});

    // The fixture drives the modal window the code opens next, then is back
    // with the test to rebind.
    QDialog dialog(&window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("IDOK"));
    // The only control in this dialog that is wired to accept it.
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QString seen;
    // Must be set before exec(), which does not return until the dialog closes; the callback runs
    // inside it and ends it. It captures seen by reference, so seen has to live until then.
    f.whenModal([&](QWidget& modal) {
        seen = modal.metaObject()->className();
        f.end(test::Ending::Ok);
    });
    // Accepted shows that the dialog ended through accept(), and seen that the callback was given
    // this dialog.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(seen, QStringLiteral("QDialog"));
}

// Failures expected here would fail this program too, so they happen in a child process and only
// its exit code and report are checked.
void TestWindowDriver::missingNamesFailClearly() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes main() in the child run FailingCases instead of this class, which also keeps the child
    // from starting children of its own.
    env.insert(QStringLiteral("HALVORN_FAILING_CASES"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(test::WaitTimeout));
    const QString report = QString::fromUtf8(child.readAllStandardOutput());
    // A failed test function per case, and no crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // qExec() returns the number of failed test functions, and main() passes it on as the exit
    // code: four cases, each failed once. A new case in FailingCases changes this number.
    QCOMPARE(child.exitCode(), 4);
    // The messages prove that each failure names the control and the window; the "went on" lines
    // prove that the body ran to its end. For missingControl only the first missing name is looked
    // for.
    for (
        const char* expected : {
            R"(FailingCases::missingControl() window frmSample (QWidget) has no control "cmdStop")",
            R"(FailingCases::wrongKind() control "lblEcho" of window frmSample (QWidget) is a QLabel, not a QLineEdit)",
            R"(FailingCases::missingEntry() list "cmbList" of window frmSample (QWidget) has no entry "z")",
            R"(FailingCases::noWindow() no window to drive)",
            "went on after missingControl",
            "went on after wrongKind",
            "went on after missingEntry",
            "went on after noWindow",
        })
        QVERIFY2(report.contains(QString::fromUtf8(expected)), expected);
    // At the test's own line, not inside the driver.
    QVERIFY2(report.contains(QStringLiteral("test_window_driver.cpp(")), qPrintable(report));
}

// Written out because the program holds two test classes and has to choose one at run time. The
// widgets need the QApplication, so it is made before either class.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Only the presence of the variable counts, not its value.
    if (qEnvironmentVariableIsSet("HALVORN_FAILING_CASES")) {
        FailingCases cases;
        return QTest::qExec(&cases, argc, argv);
    }
    TestWindowDriver test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_driver.moc"
