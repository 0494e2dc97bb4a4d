// Every window of every program keeps its controls apart as its design does:
// no two controls overlap but where the design overlaps them, an option's or
// check box's caption stays clear of the next indicator in its row, a label's
// text clear of the box it names, and a
// frame's line runs under none of the controls inside it; an enabled control
// keeps its own colours inside a coloured frame, not the grey of a disabled
// one.
#include "tests/text_fit/every_window.h"

#include <QCoreApplication>
#include <QTest>

using namespace halvorn;

class TestLayout : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    void controlsKeepApart_data() { test::addWindowRows(); }
    void controlsKeepApart() {
        QFETCH(const test::WindowCase*, window);
        test::WindowFixture f;
        QStringList faults;
        window->show(f, windir_, [&](QWidget& w) {
            faults << test::controlsThatCollide(w, window->designOverlaps);
        });
        faults.removeDuplicates();
        test::expectNoFaults(faults);
    }

    // Read from the window as shown: each indicator and field white, or the
    // control's own design colour.
    void enabledControlsLookEnabled_data() { test::addWindowRows(); }
    void enabledControlsLookEnabled() {
        QFETCH(const test::WindowCase*, window);
        test::WindowFixture f;
        QStringList faults;
        window->show(f, windir_, [&](QWidget& w) {
            w.window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window()));
            // Changes made before the look are painted.
            QCoreApplication::processEvents();
            faults << test::controlsThatLookDisabled(w);
        });
        faults.removeDuplicates();
        test::expectNoFaults(faults);
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
