// The form builder: controls named and placed from their design numbers, in
// twips or dialog units, with the design's look; a missing name throws.
#include "platform/controls.h"
#include "platform/form_builder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace halvorn::platform;

class TestFormBuilder : public QObject {
    Q_OBJECT

private slots:
    // 15 twips to the pixel at 96 DPI; a frame's children are placed inside it.
    void placesInTwips() {
        QWidget window;
        setUpForm(window, "Form1", QStringLiteral("Caption"), 3000, 1500);
        QCOMPARE(window.objectName(), QStringLiteral("Form1"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Caption"));
        QCOMPARE(window.size(), QSize(200, 100));
        FormBuilder form(window);
        QGroupBox* frame = form.frame("Frame1", QStringLiteral("Frame"), {150, 300, 1500, 900});
        QLineEdit* box = form.inside(*frame).textBox("Text1", {60, 120, 600, 285});
        QCOMPARE(frame->geometry(), QRect(10, 20, 100, 60));
        QCOMPARE(box->parentWidget(), frame);
        QCOMPARE(box->geometry(), QRect(4, 8, 40, 19));
        QCOMPARE(control<QLineEdit>(window, "Text1"), box);
    }

    void placesInDialogUnits() {
        QWidget dialog;
        const DialogUnits units(suiteFont());
        FormBuilder form(dialog, units);
        QRadioButton* option = form.option("IDC_1", QStringLiteral("COM 1"), {10, 20, 35, 10});
        QCOMPARE(option->geometry(), units.rect(10, 20, 35, 10));
        QCOMPARE(option->text(), QStringLiteral("COM 1"));
    }

    // Design colours are &H00BBGGRR&; a disabled control keeps the style's grey.
    void colours() {
        QWidget window;
        FormBuilder form(window);
        QLabel* label =
            form.label("Label1", QStringLiteral("x"), {0, 0, 600, 285},
                       {.foreColor = 0x0080FF80, .backColor = 0x00000000, .border = true});
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText),
                 QColor(128, 255, 128));
        QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->frameStyle(), int(QFrame::Box | QFrame::Plain));
        QVERIFY(label->palette().color(QPalette::Disabled, QPalette::WindowText) !=
                QColor(128, 255, 128));
    }

    // A frame's colour is its caption's: the controls inside keep the window's.
    void frameColourStaysWithItsCaption() {
        QWidget window;
        FormBuilder form(window);
        QGroupBox* frame = form.frame("Frame1", QStringLiteral("Frame"), {0, 0, 1500, 900},
                                      {.foreColor = 0x00800000});
        QLabel* inside =
            form.inside(*frame).label("Label1", QStringLiteral("x"), {60, 240, 600, 240});
        QCOMPARE(frame->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(inside->palette().color(QPalette::Active, QPalette::WindowText),
                 window.palette().color(QPalette::Active, QPalette::WindowText));
    }

    void missingControlThrows() {
        QWidget window;
        window.setObjectName(QStringLiteral("frmTest"));
        FormBuilder(window).button("Command1", QStringLiteral("OK"), {0, 0, 900, 360});
        QVERIFY(control<QPushButton>(window, "Command1"));
        QVERIFY_THROWS_EXCEPTION(NoSuchControl, control<QPushButton>(window, "Command2"));
        // The right name with the wrong kind is no such control either.
        QVERIFY_THROWS_EXCEPTION(NoSuchControl, control<QLineEdit>(window, "Command1"));
    }
};

QTEST_MAIN(TestFormBuilder)
#include "test_form_builder.moc"
