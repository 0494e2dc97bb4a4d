// Every window of every program keeps its controls apart as its design does:
// no two controls overlap but where the design overlaps them, an option's or
// check box's caption stays clear of the next indicator in its row, and a
// frame's line runs under none of the controls inside it.
#include "tests/text_fit/every_window.h"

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
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
