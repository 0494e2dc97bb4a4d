// A window with one control of each kind the UI driver works, for its test.
// Enter in txtBox copies the box to lblEcho; cmdGo counts its clicks in
// lblCount. cmdAsk asks in a message box whose default is No (lblAnswer shows
// "Asking" meanwhile), cmdDialog opens a dialog whose default is OK, cmdOpen a
// file dialog on the program file ("Opening" meanwhile); each shows the answer
// in lblAnswer.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Returns the control with its own type, so a caller can go on setting it up in the same
// expression. The control comes in without a parent; the layouts used here already sit on a
// widget, which takes ownership as the control is added.
template <typename Control> Control* add(QLayout* layout, Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    layout->addWidget(control);
    return control;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmSample"));

    // The window owns the menu and the action. A checkable action flips its state each time it is
    // triggered, so the first trigger unchecks it.
    QAction* check =
        window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Check"));
    check->setObjectName(QStringLiteral("mnuCheck"));
    check->setCheckable(true);
    check->setChecked(true);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* box = add(layout, new QLineEdit(QStringLiteral("first")), "txtBox");
    auto* echo = add(layout, new QLabel, "lblEcho");
    // The label is the context object, so the connection ends with it.
    QObject::connect(box, &QLineEdit::returnPressed, echo,
                     [box, echo] { echo->setText(box->text()); });
    auto* count = add(layout, new QLabel(QStringLiteral("0")), "lblCount");
    auto* go = add(layout, new QPushButton(QStringLiteral("Go")), "cmdGo");
    // The label's text is the only counter: "0" reads as 0 and becomes "1". Text that is no number
    // would also read as 0.
    QObject::connect(go, &QPushButton::clicked, count,
                     [count] { count->setText(QString::number(count->text().toInt() + 1)); });
    add(layout, new QPushButton(QStringLiteral("Off")), "cmdOff")->setEnabled(false);
    auto* combo = add(layout, new QComboBox, "cmbList");
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setCurrentIndex(1);
    auto* bar = add(layout, new QScrollBar(Qt::Horizontal), "hsbBar");
    // A scroll bar clamps its value to its range, so the range is set before the value.
    bar->setRange(0, 100);
    bar->setValue(7);
    auto* frame = add(layout, new QGroupBox(QStringLiteral("Frame")), "fraBox");
    // The options become children of the frame, and radio buttons with the same parent exclude
    // each other: choosing optB clears optA.
    auto* options = new QVBoxLayout(frame);
    add(options, new QRadioButton(QStringLiteral("A")), "optA")->setChecked(true);
    add(options, new QRadioButton(QStringLiteral("B")), "optB");
    // A child hidden explicitly stays hidden when the window is shown.
    add(layout, new QLabel(QStringLiteral("hidden")), "lblHidden")->hide();
    // The escapes leave one backslash and a line feed, so the label shows two lines.
    add(layout, new QLabel(QStringLiteral("back\\slash\nand line")), "lblLines");

    auto* answer = add(layout, new QLabel, "lblAnswer");
    auto* ask = add(layout, new QPushButton(QStringLiteral("Ask")), "cmdAsk");
    QObject::connect(ask, &QPushButton::clicked, answer, [&window, answer] {
        // Set before the question, which returns only once it is answered; its own event loop
        // repaints the label meanwhile.
        answer->setText(QStringLiteral("Asking"));
        const auto button =
            QMessageBox::question(&window, QStringLiteral("Ask"), QStringLiteral("Go on?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Dismissing the box with Escape also counts as No.
        answer->setText(button == QMessageBox::Yes ? QStringLiteral("Yes") : QStringLiteral("No"));
    });
    auto* open = add(layout, new QPushButton(QStringLiteral("Dialog")), "cmdDialog");
    QObject::connect(open, &QPushButton::clicked, answer, [&window, answer] {
        // Built anew on the stack for each click; its buttons are its children and go with it.
        QDialog dialog(&window);
        auto* buttons = new QVBoxLayout(&dialog);
        auto* cancel = add(buttons, new QPushButton(QStringLiteral("Cancel")), "IDCANCEL");
        auto* ok = add(buttons, new QPushButton(QStringLiteral("OK")), "IDOK");
        ok->setDefault(true);
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        // Escape or closing the dialog rejects it, just as the Cancel button does.
        answer->setText(dialog.exec() == QDialog::Accepted ? QStringLiteral("OK")
                                                           : QStringLiteral("Cancel"));
    });

    auto* openFile = add(layout, new QPushButton(QStringLiteral("Open")), "cmdOpen");
    QObject::connect(openFile, &QPushButton::clicked, answer, [&window, answer] {
        answer->setText(QStringLiteral("Opening"));
        QFileDialog dialog(&window, QStringLiteral("Open"));
        // Qt then builds the dialog from its own widgets. This option has to come before the other
        // settings.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Selecting the running program's own file gives a file that exists, as the mode requires,
        // so the dialog can be accepted without typing.
        dialog.selectFile(QCoreApplication::applicationFilePath());
        answer->setText(dialog.exec() == QDialog::Accepted ? QStringLiteral("Opened")
                                                           : QStringLiteral("Cancel"));
    });

    // The window takes ownership of the central widget and, through it, of the controls the
    // handlers point to.
    window.setCentralWidget(central);
    window.show();
    return app.exec();
}
