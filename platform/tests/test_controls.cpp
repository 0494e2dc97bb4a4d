/*
 * Drives the arrow control, the option group, the combo box selection and the scroll value write
 * through real mouse and key events as well as direct calls. Most tests are tables: a row lists
 * actions as short strings such as "code 1" or "key up", the test body plays them in order, and
 * what the handlers logged is compared with the row. The logs show both that a handler ran and
 * what state it saw at that moment. A final check of value, selection or focus catches changes
 * that no handler reported. Windows are shown and waited for before events are sent, since focus
 * and popups depend on it.
 */
#include "platform/controls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <map>
#include <memory>

using namespace halvorn::platform;

// Lets SelectRun be a column type: the test tables carry their values as QVariant. The macro has
// to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(halvorn::platform::SelectRun)

namespace {

// Three option buttons A, B, C in a shown window, between the text boxes
// "first" and "last". Each handler records its option and the selection it
// sees, and checks that at most one is selected.
struct Options {
    explicit Options(SelectRun run) : group(run) {
        auto* layout = new QVBoxLayout(&window);
        // Creation order is the default Tab order in Qt, so "first", A, B, C, "last" is the path
        // the Tab rows of optionKeys rely on.
        auto* first = new QLineEdit(&window);
        first->setObjectName("first");
        layout->addWidget(first);
        for (const QString name : {"A", "B", "C"}) {
            auto* button = new QRadioButton(name, &window);
            button->setObjectName(name);
            layout->addWidget(button);
            // The name is copied because the loop variable is gone by the time the handler runs.
            // The group and the log are reached through this.
            group.add(button, [this, name] {
                int selected = 0;
                for (int i = 0; i < group.count(); ++i)
                    selected += group.button(i)->isChecked();
                // "B@1" reads: the handler of B ran and the group already had index 1 as its
                // selection. An entry "B@0" would mean the handler ran too early.
                log << QString("%1@%2").arg(name).arg(group.selectedIndex());
                // Zero is an error here as well as two. The extra entry, such as "2 selected", is
                // in no row's expected log, so the comparison fails and shows the count.
                if (selected != 1)
                    log << QString("%1 selected").arg(selected);
            });
        }
        auto* last = new QLineEdit(&window);
        last->setObjectName("last");
        layout->addWidget(last);
        window.show();
    }

    // Members are destroyed in reverse order, so the group goes before the window that owns its
    // buttons. Keep the window first.
    QWidget window;
    OptionGroup group;
    QStringList log;
};

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    // The column "values" holds the value after each action, and "changes" the number of changed()
    // signals over the whole row.
    void upDownReportsEveryClick_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("changes");
        // The value stops at 1 going up and at 0 going down, yet the signal still comes: five
        // clicks give 1, 1, 0, 0, 1 and five changes.
        QTest::newRow("arrows, also when the value stays")
            << 0 << QStringList{"up", "up", "down", "down", "up"} << QList<int>{1, 1, 0, 0, 1} << 5;
        QTest::newRow("keys click the arrows")
            << 0 << QStringList{"key up", "key up", "key down", "key down"}
            << QList<int>{1, 1, 0, 0} << 4;
        // A start value of 5 lies outside the 0 and 1 the arrows give and is kept as it is. Left
        // and Right neither alter nor report it; the first "down" takes it straight to 0, which
        // makes one change.
        QTest::newRow("design value until the first click")
            << 5 << QStringList{"key left", "key right", "down"} << QList<int>{5, 5, 0} << 1;
        // "disable" is an action too and adds its own entry to the values, so four actions give
        // four values. Only the "up" before it is counted.
        QTest::newRow("disabled: nothing")
            << 0 << QStringList{"up", "disable", "down", "key down"} << QList<int>{1, 1, 1, 1} << 1;
    }
    void upDownReportsEveryClick() {
        QFETCH(int, start);
        QFETCH(QStringList, actions);
        QFETCH(QList<int>, values);
        QFETCH(int, changes);

        QWidget window;
        auto* spin = new UpDown(&window);
        spin->setObjectName("updShadow");
        spin->setGeometry(10, 10, 16, 21);
        // Set before the signal is connected, so the starting value cannot add to the count.
        spin->setValue(start);
        QList<int> seen; // the value each changed() carries
        connect(spin, &UpDown::changed, spin, [&] { seen << spin->value(); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.findChild<UpDown*>("updShadow"), spin);

        QList<int> after;
        for (const QString& action : actions) {
            if (action == "up")
                QTest::mouseClick(spin->upButton(), Qt::LeftButton);
            else if (action == "down")
                QTest::mouseClick(spin->downButton(), Qt::LeftButton);
            else if (action == "key up")
                QTest::keyClick(spin, Qt::Key_Up);
            else if (action == "key down")
                QTest::keyClick(spin, Qt::Key_Down);
            else if (action == "key left")
                QTest::keyClick(spin, Qt::Key_Left);
            else if (action == "key right")
                QTest::keyClick(spin, Qt::Key_Right);
            else if (action == "disable")
                spin->setEnabled(false);
            // Read after actions without effect too, so the list has one entry per action and
            // lines up with the row's values.
            after << spin->value();
        }
        QCOMPARE(after, values);
        // Compared apart from the values, because a click at the end of the range reports a change
        // that the value alone would not show.
        QCOMPARE(seen.size(), changes);
    }

    void upDownRepeatsWhileHeld() {
        QWidget window;
        auto* spin = new UpDown(&window);
        spin->setGeometry(10, 10, 16, 21);
        QSignalSpy changed(spin, &UpDown::changed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A press without its release keeps the arrow held down. The repeats come in real time
        // while the wait below runs the event loop; a single click could not give three signals.
        QTest::mousePress(spin->downButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return changed.count() >= 3; }, 10000));
        QTest::mouseRelease(spin->downButton(), Qt::LeftButton);
        // However many repeats arrived, going down ends at 0 and not below.
        QCOMPARE(spin->value(), 0);
    }

    void upDownArrowsShareItsHeight() {
        UpDown spin;
        spin.resize(16, 21);
        spin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spin));
        // An odd height leaves one pixel over, and it goes to the lower arrow: 21 is split into 10
        // and 11, with the lower one starting at y = 10, so there is no gap or overlap.
        QCOMPARE(spin.upButton()->geometry(), QRect(0, 0, 16, 10));
        QCOMPARE(spin.downButton()->geometry(), QRect(0, 10, 16, 11));
        // The arrows have to follow a later resize. At a height of 60 the middle is y = 30, so the
        // points at y = 5 and y = 55 lie well inside the upper and the lower half.
        spin.resize(30, 60);
        QCOMPARE(spin.childAt(15, 5), spin.upButton());
        QCOMPARE(spin.childAt(15, 55), spin.downButton());
    }

    // An action is a verb and, but for "clear", an option index: 0 is A, 1 is B, 2 is C. A
    // selected index of -1 means no option is chosen.
    void optionGroups_data() {
        QTest::addColumn<SelectRun>("run");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("selected");
        const auto OnChange = SelectRun::OnChange;
        const auto Always = SelectRun::Always;
        QTest::newRow("none selected at start") << OnChange << QStringList{} << QStringList{} << -1;
        // The second "code 0" finds A selected already and logs nothing, so three calls give two
        // entries. Under Always, in the next row, the same calls give three.
        QTest::newRow("code: runs on a change")
            << OnChange << QStringList{"code 0", "code 0", "code 1"} << QStringList{"A@0", "B@1"}
            << 1;
        QTest::newRow("code: runs always") << Always << QStringList{"code 0", "code 0", "code 1"}
                                           << QStringList{"A@0", "A@0", "B@1"} << 1;
        QTest::newRow("click: runs when it becomes selected")
            << OnChange << QStringList{"click 0", "click 0", "click 2"} << QStringList{"A@0", "C@2"}
            << 2;
        // Always concerns selections made by code. Here three user actions on B give one entry,
        // from the click that made it selected.
        QTest::newRow("click on the selected one: nothing, also under Always")
            << Always << QStringList{"click 1", "click 1", "key 1"} << QStringList{"B@1"} << 1;
        QTest::newRow("space key selects")
            << OnChange << QStringList{"key 2", "key 0"} << QStringList{"C@2", "A@0"} << 0;
        QTest::newRow("clear: no selection, nothing runs")
            << OnChange << QStringList{"code 1", "clear"} << QStringList{"B@1"} << -1;
        // clear() also makes the group forget what it last ran: B is logged a second time although
        // no other option was chosen in between.
        QTest::newRow("after clear the same option is a change")
            << OnChange << QStringList{"code 1", "clear", "code 1"} << QStringList{"B@1", "B@1"}
            << 1;
        // Unselecting B while A is selected must leave A alone, so the index stays 0; in the next
        // row the option named is the selected one and the index becomes -1.
        QTest::newRow("unselect only the one named")
            << OnChange << QStringList{"code 0", "unselect 1"} << QStringList{"A@0"} << 0;
        QTest::newRow("unselect the selected one")
            << OnChange << QStringList{"code 0", "unselect 0"} << QStringList{"A@0"} << -1;
        QTest::newRow("disabled: code selects and runs, a click does nothing")
            << OnChange << QStringList{"disable 2", "click 2", "code 2"} << QStringList{"C@2"} << 2;
        // The log stays empty even under Always, but the group's index still follows the button's
        // state and becomes 1.
        QTest::newRow("setChecked bypasses the handler")
            << Always << QStringList{"direct 1"} << QStringList{} << 1;
    }
    void optionGroups() {
        QFETCH(SelectRun, run);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, log);
        QFETCH(int, selected);

        Options options(run);
        QVERIFY(QTest::qWaitForWindowExposed(&options.window));
        for (const QString& action : actions) {
            const QStringList words = action.split(' ');
            // "clear" has no index and leaves the pointer null; its branch does not use it. The
            // other verbs in the table come with an index from 0 to 2.
            QRadioButton* button =
                words.size() > 1 ? options.group.button(words[1].toInt()) : nullptr;
            if (words[0] == "code")
                options.group.select(words[1].toInt());
            else if (words[0] == "click") // on the round indicator
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
            else if (words[0] == "key")
                QTest::keyClick(button, Qt::Key_Space);
            else if (words[0] == "clear")
                options.group.clear();
            else if (words[0] == "unselect")
                options.group.unselect(button);
            else if (words[0] == "disable")
                button->setEnabled(false);
            else if (words[0] == "direct")
                button->setChecked(true);
        }
        QCOMPARE(options.log, log);
        QCOMPARE(options.group.selectedIndex(), selected);
        // For the rows that end with -1 this also asks that button(-1) and selected() agree on how
        // they say "no button".
        QCOMPARE(options.group.selected(), options.group.button(selected));
    }

    // The keyboard of an option group: the arrow keys move the choice round
    // the group as a click would, and the group is one Tab stop.
    void optionKeys_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("selected");
        // The object name of the widget that must have the focus at the end: an option's letter,
        // or "first" or "last" for the text boxes around the group.
        QTest::addColumn<QString>("focus");
        QTest::newRow("Down chooses the next")
            << QStringList{"code 0", "focus 0", "Down"} << QStringList{"A@0", "B@1"} << 1 << "B";
        // Up from A at index 0 wraps to C at 2, and Left then goes on to B at 1. Both keys mean
        // "previous".
        QTest::newRow("Up and Left go back round the group")
            << QStringList{"code 0", "focus 0", "Up", "Left"} << QStringList{"A@0", "C@2", "B@1"}
            << 1 << "B";
        QTest::newRow("Right goes on round the group")
            << QStringList{"code 2", "focus 2", "Right"} << QStringList{"C@2", "A@0"} << 0 << "A";
        // From A at 0, Down skips the disabled B and lands on C at 2. Its handler runs once, and
        // nothing is logged for the option passed over.
        QTest::newRow("a disabled option is passed")
            << QStringList{"code 0", "disable 1", "focus 0", "Down"} << QStringList{"A@0", "C@2"}
            << 2 << "C";
        QTest::newRow("a hidden option is passed")
            << QStringList{"code 2", "hide 1", "focus 2", "Up"} << QStringList{"C@2", "A@0"} << 0
            << "A";
        // The focused option is where the search starts, not a candidate itself: with the focus on
        // an unselected A, Down picks B.
        QTest::newRow("none selected: the next of the focused one")
            << QStringList{"focus 0", "Down"} << QStringList{"B@1"} << 1 << "B";
        // With B and C disabled there is nowhere to go. The focus must not slip out to a text box,
        // and the handler of A must not run again.
        QTest::newRow("no other choice: the key stays in the group")
            << QStringList{"disable 1", "disable 2", "code 0", "focus 0", "Down", "Up"}
            << QStringList{"A@0"} << 0 << "A";
        QTest::newRow("Tab enters at the selected one and leaves the group")
            << QStringList{"code 1", "focus first", "Tab"} << QStringList{"B@1"} << 1 << "B";
        // The first Tab enters at B and the second goes on to "last", without stopping at C.
        QTest::newRow("Tab from the group goes past it")
            << QStringList{"code 1", "focus first", "Tab", "Tab"} << QStringList{"B@1"} << 1
            << "last";
        QTest::newRow("Backtab enters at the selected one and leaves the group")
            << QStringList{"code 1", "focus last", "Backtab", "Backtab"} << QStringList{"B@1"} << 1
            << "first";
        QTest::newRow("none selected: Tab enters at the first")
            << QStringList{"focus first", "Tab"} << QStringList{} << -1 << "A";
        // Going backwards would meet C first, but the entry point is A in both directions.
        // Arriving by Tab chooses nothing, so the log is empty and the index is still -1.
        QTest::newRow("none selected: Backtab enters at the first")
            << QStringList{"focus last", "Backtab"} << QStringList{} << -1 << "A";
        // A stays the selected one although it is disabled, so the index remains 0. The focus goes
        // to B without selecting it or running its handler.
        QTest::newRow("selected one disabled: Tab enters at the first enabled")
            << QStringList{"code 0", "disable 0", "focus first", "Tab"} << QStringList{"A@0"} << 0
            << "B";
        QTest::newRow("all disabled: Tab passes the group")
            << QStringList{"disable 0", "disable 1", "disable 2", "focus first", "Tab"}
            << QStringList{} << -1 << "last";
        // Down moves the choice to B, Tab leaves for "last", and Backtab has to come back to B,
        // not to A where the row began.
        QTest::newRow("the Tab stop follows the arrow keys")
            << QStringList{"code 0", "focus 0", "Down", "Tab", "Backtab"}
            << QStringList{"A@0", "B@1"} << 1 << "B";
        QTest::newRow("the Tab stop follows a write that bypasses the group")
            << QStringList{"direct 2", "focus first", "Tab"} << QStringList{} << 2 << "C";
    }
    void optionKeys() {
        QFETCH(QStringList, actions);
        QFETCH(QStringList, log);
        QFETCH(int, selected);
        QFETCH(QString, focus);

        Options options(SelectRun::OnChange);
        // An exposed window is not enough here: QApplication::focusWidget() is null until the
        // window is active.
        options.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&options.window));
        const std::map<QString, Qt::Key> keys{{"Up", Qt::Key_Up},     {"Down", Qt::Key_Down},
                                              {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
                                              {"Tab", Qt::Key_Tab},   {"Backtab", Qt::Key_Backtab}};
        for (const QString& action : actions) {
            const QStringList words = action.split(' ');
            // An action that is a key name as a whole goes to whatever has the focus now. It is
            // looked up afresh for each key, since the key before may have moved it.
            if (keys.count(action)) {
                QWidget* focused = QApplication::focusWidget();
                QVERIFY2(focused, qPrintable(action));
                QTest::keyClick(focused, keys.at(action));
                continue;
            }
            bool isIndex = false;
            const int index = words.value(1).toInt(&isIndex);
            // "focus 0" names an option by index. "focus first" does not parse as a number, so the
            // word is taken as the object name of a child widget.
            QWidget* target = isIndex ? static_cast<QWidget*>(options.group.button(index))
                                      : options.window.findChild<QWidget*>(words.value(1));
            QVERIFY2(target, qPrintable(action));
            if (words[0] == "code")
                options.group.select(index);
            else if (words[0] == "focus")
                target->setFocus(Qt::OtherFocusReason);
            else if (words[0] == "disable")
                target->setEnabled(false);
            else if (words[0] == "hide")
                target->hide();
            else if (words[0] == "direct")
                options.group.button(index)->setChecked(true);
        }
        QCOMPARE(options.log, log);
        QCOMPARE(options.group.selectedIndex(), selected);
        // Checked first because the next line dereferences it; a lost focus then fails the test
        // instead of crashing it.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    // A handler that selects another option runs that option's handler inside
    // itself, before it goes on.
    void handlersNest() {
        QWidget window;
        OptionGroup group(SelectRun::OnChange);
        auto* a = new QRadioButton("A", &window);
        auto* b = new QRadioButton("B", &window);
        QStringList log;
        group.add(a, [&] {
            log << "A in";
            group.select(b);
            log << "A out";
        });
        group.add(b, [&] { log << "B"; });
        group.select(a);
        // select(a) logs "A in", the inner select(b) logs "B" before it returns, and only then
        // comes "A out". A group that queued the inner call would log "B" last.
        QCOMPARE(log, QStringList({"A in", "B", "A out"}));
        // The inner choice wins: when the outer select(a) finishes it must not put A back.
        QCOMPARE(group.selected(), b);
        QVERIFY(!a->isChecked());
    }

    // The combo box has six entries, 0 to 5. The log gets "run <index>" from the handler and
    // "refused" when select() returns false; "index" is the current entry at the end.
    void comboSelections_data() {
        QTest::addColumn<SelectRun>("run");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("index");
        const auto OnChange = SelectRun::OnChange;
        const auto Always = SelectRun::Always;
        // The repeated "code 4" is accepted but logs nothing, as the entry does not change. 6 is
        // one past the last entry and -1 is none, so both are refused and 4 stays until "code 1".
        QTest::newRow("code: runs on a change; no entry, no write")
            << OnChange << -1 << QStringList{"code 4", "code 4", "code 6", "code -1", "code 1"}
            << QStringList{"run 4", "refused", "refused", "run 1"} << 1;
        QTest::newRow("code: runs always") << Always << -1 << QStringList{"code 4", "code 4"}
                                           << QStringList{"run 4", "run 4"} << 4;
        // Here "empty" means that no entry is current, not that the box has no entries: the
        // refused write leaves the index at -1.
        QTest::newRow("an empty list stays empty")
            << Always << -1 << QStringList{"code 6"} << QStringList{"refused"} << -1;
        QTest::newRow("setCurrentIndex bypasses the handler")
            << Always << 0 << QStringList{"direct 3", "direct -1"} << QStringList{} << -1;
        QTest::newRow("keys pick") << OnChange << 0 << QStringList{"key down", "key down", "key up"}
                                   << QStringList{"run 1", "run 2", "run 1"} << 1;
        // Entry 2 is shown already, yet picking it from the popup runs the handler even under
        // OnChange; that setting does not hold back a user's pick.
        QTest::newRow("picking the entry shown runs too")
            << OnChange << 2 << QStringList{"popup 2", "popup 3"} << QStringList{"run 2", "run 3"}
            << 3;
    }
    void comboSelections() {
        QFETCH(SelectRun, run);
        QFETCH(int, start);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, log);
        QFETCH(int, index);

        QWidget window;
        auto* combo = new QComboBox(&window);
        combo->addItems({"Scan1", "Scan2", "Scan3", "Photo1", "Photo2", "Photo3"});
        // Has to follow addItems(), which makes the first entry current in an empty box; a start
        // of -1 takes that back. It also comes before the selection object, so the handler does
        // not see it.
        combo->setCurrentIndex(start);
        QStringList seen;
        // The handler reads the index from the box itself, so the log also proves that the new
        // entry was in place before the handler ran.
        ComboSelection selection(combo, run,
                                 [&] { seen << QString("run %1").arg(combo->currentIndex()); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (const QString& action : actions) {
            const QStringList words = action.split(' ');
            if (words[0] == "code") {
                if (!selection.select(words[1].toInt()))
                    seen << "refused";
            } else if (words[0] == "direct") {
                combo->setCurrentIndex(words[1].toInt());
            } else if (action == "key down") {
                QTest::keyClick(combo, Qt::Key_Down);
            } else if (action == "key up") {
                QTest::keyClick(combo, Qt::Key_Up);
            } else if (words[0] == "popup") {
                // A pick as the user makes it: open the list, move to the row, confirm with
                // Return. Waiting for the list to show and to close again keeps the next action
                // from reaching a popup that is still open.
                combo->showPopup();
                QAbstractItemView* view = combo->view();
                QVERIFY(QTest::qWaitFor([&] { return view->isVisible(); }));
                view->setCurrentIndex(combo->model()->index(words[1].toInt(), 0));
                QTest::keyClick(view, Qt::Key_Return);
                QVERIFY(QTest::qWaitFor([&] { return !view->isVisible(); }));
            }
        }
        QCOMPARE(seen, log);
        QCOMPARE(combo->currentIndex(), index);
    }

    // Text typed into an editable box is never a pick, also when it is the
    // text of an entry; picking an entry still is.
    void typedTextIsNoPick() {
        QWidget window;
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->addItems({"140", "150", "160"});
        auto* elsewhere = new QLineEdit(&window);
        elsewhere->move(0, 60);
        QStringList seen;
        ComboSelection selection(combo, SelectRun::OnChange,
                                 [&] { seen << QString("run %1").arg(combo->currentText()); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The line edit exists only once the box is editable, so this has to come after
        // setEditable().
        QLineEdit* editor = combo->lineEdit();

        combo->setFocus();
        // "150" is also the text of an entry, and Return would normally confirm it; "999" below is
        // no entry at all. Neither may run the handler.
        editor->setText("150");
        QTest::keyClick(combo, Qt::Key_Return);
        editor->setText("999");
        QTest::keyClick(combo, Qt::Key_Enter);
        QCOMPARE(combo->count(), 3); // nothing added to the list
        editor->setText("160");
        // Leaving the box ends the edit as Return does, so the typed "160", again an entry's text,
        // gets its chance to be taken for a pick here.
        elsewhere->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return !combo->hasFocus(); }));
        QCOMPARE(seen, QStringList());

        // Picks right after an edit, without the event loop running between.
        combo->setFocus();
        editor->setText("999");
        QTest::keyClick(combo, Qt::Key_Return);
        QTest::keyClick(combo, Qt::Key_Up); // from "160", the entry left selected
        // Up moves from "160" at index 2 to "150" at index 1. The list holds this one run, so the
        // Return on "999" just before it logged nothing.
        QCOMPARE(seen, QStringList({"run 150"}));
        combo->showPopup();
        QVERIFY(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
        combo->view()->setCurrentIndex(combo->model()->index(0, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // Compared without waiting, so the handler must have run by the time the key event
        // returns.
        QCOMPARE(seen, QStringList({"run 150", "run 140"}));
    }

    // The bar starts at 100. "written" is the expected return value, "after" the bar's value, and
    // "changes" the number of valueChanged signals.
    void scrollValues_data() {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("changes");
        QTest::newRow("inside") << -2048 << 2047 << 500LL << true << 500 << 1;
        QTest::newRow("lowest") << -2048 << 2047 << -2048LL << true << -2048 << 1;
        QTest::newRow("highest") << -2048 << 2047 << 2047LL << true << 2047 << 1;
        // Writing the value already there counts as a success, but the bar sends no signal for it.
        QTest::newRow("the value it has") << -2048 << 2047 << 100LL << true << 100 << 0;
        QTest::newRow("below") << -2048 << 2047 << -2049LL << false << 100 << 0;
        QTest::newRow("above") << 0 << 9999 << 10000LL << false << 100 << 0;
        // Cut to 32 bits, 0x100000005 would become 5, which lies within 0 to 255. The range check
        // therefore has to be made on the wide value; likewise -0x100000000 in the next row would
        // become 0.
        QTest::newRow("beyond 32 bits") << 0 << 255 << 0x100000005LL << false << 100 << 0;
        QTest::newRow("far below") << 0 << 255 << -0x100000000LL << false << 100 << 0;
    }
    void scrollValues() {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(qlonglong, value);
        QFETCH(bool, written);
        QFETCH(int, after);
        QFETCH(int, changes);
        QScrollBar bar(Qt::Horizontal);
        // The range comes first: a new bar ends at 99 and would clamp the 100 set next.
        bar.setRange(minimum, maximum);
        bar.setValue(100);
        // Created after the starting value is set, so that the setup does not count as a change.
        QSignalSpy changed(&bar, &QScrollBar::valueChanged);
        QCOMPARE(writeScrollValue(bar, value), written);
        // A value out of range is refused, not clamped: 10000 on a bar up to 9999 leaves 100,
        // where setValue() alone would give 9999.
        QCOMPARE(bar.value(), after);
        QCOMPARE(changed.count(), changes);
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
