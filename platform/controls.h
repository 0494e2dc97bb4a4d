// Controls that Qt lacks, and the one way a window selects a control's entry
// in code when that selection must run the control's handler.
//
// Who runs a handler, and when:
// - UpDown: every click on an arrow (mouse, auto-repeat or arrow key) emits
//   changed() once. The window connects changed() to its handler.
// - OptionGroup and ComboSelection call the handler given to them; the window
//   connects no Qt signal of these controls itself. The engineer's action runs
//   it (an option click that makes the option selected; every pick in a list),
//   and so does select() in code, by the SelectRun given to the group.
//   Writes that bypass these helpers (QAbstractButton::setChecked,
//   QComboBox::setCurrentIndex) run nothing.
// - Scroll bars keep Qt's own rule: valueChanged() follows every change of
//   value, by the engineer or by code; writeScrollValue() only guards the write.
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractSlider;
class QComboBox;
class QGroupBox;
class QTableWidgetItem;
class QToolButton;

namespace halvorn::platform {

// A spin button without a box: an up and a down arrow, one above the other.
// After a click on the up arrow value() is 1, after a click on the down arrow
// 0, and every click emits changed(), also when the value stays the same (the
// handlers never reset it). The Up and Down keys click the arrows while the
// control has the focus; holding an arrow repeats the click.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    int value() const { return value_; }
    // The value before the first click. Emits nothing.
    void setValue(int value) { value_ = value; }

    QAbstractButton* upButton() const;
    QAbstractButton* downButton() const;

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int value);

    QToolButton* up_;
    QToolButton* down_;
    int value_ = 0;
};

// When a selection made in code runs the control's handler.
enum class SelectRun {
    // Only when the selection changes; selecting the entry the control already
    // has runs nothing.
    OnChange,
    // On every selection in code, the one already made included.
    Always,
};

// Option buttons of which at most one is selected; at the start none is. Each
// button has its click handler. The group, not Qt's auto-exclusivity, keeps
// the buttons exclusive, so that code can also unselect them all. The
// engineer's click runs the handler when it makes the option selected; a click
// on the selected option keeps it selected and runs nothing. select() runs the
// handler as the group's SelectRun says. The handler runs after the selection
// has changed, synchronously, inside the code that selected.
//
// The keyboard works as on option buttons of one group: the group is one Tab
// stop, entered at its selected button, or at the first one when none is
// selected (or the selected one is disabled); Tab leaves the group. The arrow
// keys move the choice to the previous (Up, Left) or next (Down, Right) enabled
// button, round the group, as a click on that button would.
class OptionGroup : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit OptionGroup(SelectRun run, QObject* parent = nullptr);

    // Adds a button with its click handler (may be empty); returns its index.
    int add(QRadioButton* button, Handler handler);

    // Selects the button in code, unselects the others, and runs its handler as
    // the group's SelectRun says. A disabled or hidden button is selected all
    // the same.
    void select(QRadioButton* button);
    void select(int index);

    // Unselects the button if it is selected; no handler runs.
    void unselect(QRadioButton* button);
    // Unselects every button; no handler runs.
    void clear();

    QRadioButton* selected() const;
    // Index of the selected button, -1 when none is.
    int selectedIndex() const;
    QRadioButton* button(int index) const;
    int count() const { return int(options_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Option {
        QPointer<QRadioButton> button;
        Handler handler;
        // Whether the window lets the button take the focus by Tab at all.
        bool tabStop;
    };

    int indexOf(const QRadioButton* button) const;
    // An enabled button that the engineer can see, i.e. can choose.
    bool choosable(int index) const;
    // The next choosable button from `from`, `step` 1 or -1, round the group;
    // -1 when there is none other.
    int nextChoosable(int from, int step) const;
    // Gives the Tab stop to the button where the group is entered.
    void updateTabStop();
    // Makes the option the selected one; true when it was not selected before.
    bool check(int index);
    void run(int index);

    SelectRun run_;
    std::vector<Option> options_;
};

// The selected entry of a combo box's list and its click handler. Every pick
// of an entry by the engineer (from the list, or with the arrow keys) runs the
// handler, the entry already shown included; select() in code runs it as the
// SelectRun says. Text typed into an editable box is no pick: Enter does not
// add it to the list, and neither Enter nor leaving the box runs the handler,
// also when the text is that of an entry. Make the box editable first.
class ComboSelection : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    ComboSelection(QComboBox* combo, SelectRun run, Handler handler, QObject* parent = nullptr);

    // Selects the entry in code and runs the handler as the SelectRun says.
    // An index that is not an entry of the list is not written: the list keeps
    // its selection, no handler runs, and the result is false.
    bool select(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box while it is one: null once it is gone, and also while it is
    // being destroyed, when its widget part still has events (the focus
    // leaves it) but its box part is gone already.
    QComboBox* combo() const;

    // Kept as a plain object: a QPointer<QComboBox> would cast the object down
    // to a box also while it is no longer one.
    QPointer<QObject> combo_;
    SelectRun run_;
    Handler handler_;
    // While the box's editor finishes an edit: QComboBox then reports an entry
    // that matches the typed text as activated.
    bool finishingEdit_ = false;
};

// Writes a value into a scroll bar only when it lies within the bar's range;
// QAbstractSlider::setValue would clamp it and show a value the instrument
// does not have. False, and nothing written, when it lies outside. The bar's
// valueChanged() follows a write that changes the value.
bool writeScrollValue(QAbstractSlider& bar, long long value);

// A cell of a grid that only shows values: it cannot be edited or selected.
// A heading cell (a grid's fixed row or column) is shaded in the system's
// button face, whatever colour the window around the grid has.
enum class GridCell { Value, Heading };
QTableWidgetItem* gridCell(const QString& text, GridCell kind = GridCell::Value);

// A focused command button takes Return and Enter as it takes Space: the key
// clicks it, in any window, as on the designs' system (Qt's buttons take it
// only in dialogs). A held key clicks once.
void clickOnReturn(QAbstractButton& button);

// A frame whose caption alone is bold: the controls inside keep the regular
// weight of the frame's font. Run once the frame's controls are placed.
void makeCaptionBold(QGroupBox& frame);

} // namespace halvorn::platform
