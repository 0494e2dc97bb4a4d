// The form builder: controls named and placed from their design numbers, in
// twips or dialog units, with the design's look; a missing name throws.
#include "platform/controls.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "tests/support/text_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <optional>
#include <utility>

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

    // Controls a template places edge to edge stay edge to edge in pixels,
    // however the units round.
    void placesInDialogUnits() {
        QWidget dialog;
        const DialogUnits units(suiteFont());
        FormBuilder form(dialog, units);
        QList<QRadioButton*> row;
        for (int left : {10, 45, 80, 115})
            row << form.option("", QStringLiteral("COM"), {left, 20, 35, 10});
        QCOMPARE(row.first()->geometry().topLeft(),
                 QPoint((10 * units.baseX() + 2) / 4, (20 * units.baseY() + 4) / 8));
        for (qsizetype i = 1; i < row.size(); ++i)
            QCOMPARE(row[i]->x(), row[i - 1]->geometry().right() + 1);
        QCOMPARE(row.last()->geometry().right() + 1, (150 * units.baseX() + 2) / 4);
    }

    // A check box or option lower than its indicator grows to it about its
    // middle, so that the indicator shows whole.
    void indicatorShowsWhole_data() {
        QTest::addColumn<bool>("option");
        QTest::newRow("check box") << false;
        QTest::newRow("option") << true;
    }
    void indicatorShowsWhole() {
        QFETCH(bool, option);
        QWidget window;
        FormBuilder form(window);
        const DesignRect low{300, 600, 900, 120}; // 8 px high
        QAbstractButton* button = nullptr;
        if (option)
            button = form.option("", {}, low);
        else
            button = form.checkBox("", {}, low);
        QStyleOptionButton opt;
        opt.initFrom(button);
        const int indicator = button->style()
                                  ->subElementRect(option ? QStyle::SE_RadioButtonIndicator
                                                          : QStyle::SE_CheckBoxIndicator,
                                                   &opt, button)
                                  .height();
        QVERIFY(indicator > 8);
        QCOMPARE(button->height(), indicator);
        const QRect design = form.pixels(low);
        QVERIFY(qAbs(button->geometry().center().y() - design.center().y()) <= 1);
        QCOMPARE(button->x(), design.x());
        QCOMPARE(button->width(), design.width());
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

    // The back colour of a frame or a panel is its background only: a control
    // inside, drawn as the user sees it, keeps the white field or indicator of
    // an enabled control, or the colour its own design gives it; a label
    // without one shows the container's.
    void containerColourStaysItsOwn_data() {
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("backColor"); // -1: none of its own
        QTest::addColumn<QColor>("drawn");
        const QColor grey(192, 192, 192);
        const QColor white(Qt::white);
        QTest::newRow("option") << false << "option" << qint64(-1) << white;
        QTest::newRow("check box") << false << "check box" << qint64(-1) << white;
        QTest::newRow("editable list") << false << "list" << qint64(-1) << white;
        QTest::newRow("text box") << false << "text box" << qint64(-1) << white;
        QTest::newRow("list box") << false << "list box" << qint64(-1) << white;
        QTest::newRow("label") << false << "label" << qint64(-1) << grey;
        QTest::newRow("the frame") << false << "" << qint64(-1) << grey;
        QTest::newRow("black list") << false << "list" << qint64(0) << QColor(Qt::black);
        QTest::newRow("black text box") << false << "text box" << qint64(0) << QColor(Qt::black);
        QTest::newRow("green list box")
            << false << "list box" << qint64(0x0080FF80) << QColor(128, 255, 128);
        QTest::newRow("yellow label")
            << false << "label" << qint64(0x0000FFFF) << QColor(Qt::yellow);
        QTest::newRow("option on a panel") << true << "option" << qint64(-1) << white;
        QTest::newRow("text box on a panel") << true << "text box" << qint64(-1) << white;
        QTest::newRow("the panel") << true << "" << qint64(-1) << grey;
    }
    void containerColourStaysItsOwn() {
        QFETCH(bool, panel);
        QFETCH(QString, kind);
        QFETCH(qint64, backColor);
        QFETCH(QColor, drawn);
        QWidget window;
        setUpForm(window, "Form1", QStringLiteral("Colours"), 3000, 1500);
        FormBuilder form(window);
        const DesignRect place{0, 0, 3000, 1500};
        const Look grey{.backColor = 0x00C0C0C0};
        QWidget* container = panel ? form.add(new QWidget, "Panel1", place, grey)
                                   : form.frame("Frame1", QStringLiteral("Frame"), place, grey);
        FormBuilder in = form.inside(*container);
        Look look;
        if (backColor >= 0)
            look.backColor = uint32_t(backColor);
        const DesignRect rect{300, 450, 1500, 600};
        QWidget* control = container;
        if (kind == "option")
            control = in.option("Option1", QStringLiteral("Mode1"), rect, look);
        else if (kind == "check box")
            control = in.checkBox("Check1", QStringLiteral("CURSOR"), rect, look);
        else if (kind == "list")
            control = in.comboBox("Combo1", rect, true, look);
        else if (kind == "text box")
            control = in.textBox("Text1", rect, look);
        else if (kind == "list box")
            control = in.listBox("List1", rect, look);
        else if (kind == "label")
            control = in.label("Label1", QStringLiteral("Accv"), rect, look);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No picture must not read as black.
        const QColor ground = halvorn::test::drawnGround(*control);
        QVERIFY2(ground.isValid(), "the control is not in the window's picture");
        QCOMPARE(ground.name(), drawn.name());
    }

    // A focused command button takes Return and Enter as it takes Space, in a
    // form as in a dialog, once for a held key; in a dialog Return elsewhere
    // still clicks the default button.
    void focusedButtonTakesReturn_data() {
        QTest::addColumn<bool>("inDialog");
        QTest::addColumn<bool>("onButton"); // else on a text box beside it
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("buttonClicks");
        QTest::addColumn<int>("defaultClicks");
        QTest::newRow("Return") << false << true << int(Qt::Key_Return) << false << 1 << 0;
        QTest::newRow("keypad Enter") << false << true << int(Qt::Key_Enter) << false << 1 << 0;
        QTest::newRow("Space") << false << true << int(Qt::Key_Space) << false << 1 << 0;
        QTest::newRow("held Return") << false << true << int(Qt::Key_Return) << true << 0 << 0;
        QTest::newRow("text box") << false << false << int(Qt::Key_Return) << false << 0 << 0;
        QTest::newRow("dialog, Return") << true << true << int(Qt::Key_Return) << false << 1 << 0;
        QTest::newRow("dialog, text box")
            << true << false << int(Qt::Key_Return) << false << 0 << 1;
    }
    void focusedButtonTakesReturn() {
        QFETCH(bool, inDialog);
        QFETCH(bool, onButton);
        QFETCH(int, key);
        QFETCH(bool, held);
        QFETCH(int, buttonClicks);
        QFETCH(int, defaultClicks);
        std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
        setUpForm(*window, "Form1", QStringLiteral("Keys"), 3000, 1500);
        FormBuilder form(*window);
        QPushButton* ok = form.button("Command1", QStringLiteral("OK"), {150, 150, 900, 360});
        QPushButton* other =
            form.button("Command2", QStringLiteral("Start"), {1200, 150, 900, 360});
        QLineEdit* box = form.textBox("Text1", {150, 750, 1500, 285});
        ok->setDefault(inDialog);
        int okClicks = 0;
        int otherClicks = 0;
        connect(ok, &QPushButton::clicked, this, [&] { ++okClicks; });
        connect(other, &QPushButton::clicked, this, [&] { ++otherClicks; });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget* focused = onButton ? static_cast<QWidget*>(other) : box;
        focused->setFocus();
        const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        if (held) {
            // What the keyboard repeats after the first press.
            QKeyEvent press(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
            QApplication::sendEvent(focused, &press);
        } else {
            QTest::keyClick(focused, Qt::Key(key), modifiers);
        }
        QCOMPARE(otherClicks, buttonClicks);
        QCOMPARE(okClicks, defaultClicks);
    }

    // The fore colour of an option or check box is its caption's: as shown,
    // its dot or tick is drawn as that of one without, also inside a frame
    // whose caption has a colour of its own, while its caption takes the
    // colour.
    void foreColourIsTheCaptionsAlone_data() {
        QTest::addColumn<bool>("option");
        QTest::addColumn<qint64>("frameColor"); // -1: none
        QTest::newRow("option") << true << qint64(-1);
        QTest::newRow("check box") << false << qint64(-1);
        QTest::newRow("option in a red frame") << true << qint64(0x000000C0);
        QTest::newRow("check box in a red frame") << false << qint64(0x000000C0);
    }
    void foreColourIsTheCaptionsAlone() {
        QFETCH(bool, option);
        QFETCH(qint64, frameColor);
        QWidget window;
        setUpForm(window, "Form1", QStringLiteral("Colours"), 4500, 1500);
        FormBuilder form(window);
        // Side by side, each in a frame of its own, so that both are selected.
        const auto make = [&](int left, std::optional<uint32_t> fore) {
            Look frameLook;
            if (frameColor >= 0 && fore)
                frameLook.foreColor = uint32_t(frameColor);
            QGroupBox* frame =
                form.frame("", QStringLiteral("Frame"), {left, 0, 2100, 1500}, frameLook);
            const DesignRect rect{300, 450, 1500, 300};
            QAbstractButton* b =
                option ? static_cast<QAbstractButton*>(form.inside(*frame).option(
                             "Option1", QStringLiteral("Normal"), rect, {.foreColor = fore}))
                       : form.inside(*frame).checkBox("Check1", QStringLiteral("Normal"), rect,
                                                      {.foreColor = fore});
            // No focus frame and no pointer over it: both drawn alike.
            b->setFocusPolicy(Qt::NoFocus);
            b->setChecked(true);
            return b;
        };
        QAbstractButton* plain = make(0, std::nullopt);
        QAbstractButton* blue = make(2250, 0x00FF0000u);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage picture = halvorn::test::shownPicture(window);
        QCOMPARE(picture.size(), window.size() * window.devicePixelRatio());
        const auto part = [&](const QAbstractButton* b, QStyle::SubElement radio,
                              QStyle::SubElement check) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const QRect r = b->style()->subElementRect(option ? radio : check, &opt, b);
            return picture.copy(r.translated(b->mapTo(&window, QPoint())));
        };
        const QImage plainMark =
            part(plain, QStyle::SE_RadioButtonIndicator, QStyle::SE_CheckBoxIndicator);
        const QImage blueMark =
            part(blue, QStyle::SE_RadioButtonIndicator, QStyle::SE_CheckBoxIndicator);
        QVERIFY(!plainMark.isNull());
        QVERIFY(plainMark == blueMark);
        // The caption is drawn in the design's blue, the plain one's in none.
        const auto bluePixels = [](const QImage& image) {
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.blue() > 128 && c.red() < 64 && c.green() < 64;
                }
            return count;
        };
        QVERIFY(bluePixels(
                    part(blue, QStyle::SE_RadioButtonContents, QStyle::SE_CheckBoxContents)) > 0);
        QCOMPARE(
            bluePixels(part(plain, QStyle::SE_RadioButtonContents, QStyle::SE_CheckBoxContents)),
            0);
    }

    // A main window's back colour is its client area's: its menu bar, as
    // shown, keeps the system's colour, that of a window without one.
    void menuBarKeepsTheSystemsColour() {
        const auto shown = [](std::optional<uint32_t> back) -> std::pair<QColor, QColor> {
            QMainWindow window;
            QWidget* client =
                setUpFixedWindow(window, "frmData", QStringLiteral("Data"), 3000, 1500);
            window.menuBar()->addAction(QStringLiteral("Refresh"));
            if (back)
                applyLook(window, {.backColor = *back});
            fixToMenuAndClient(window);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return {};
            return {halvorn::test::drawnGround(*window.menuBar()),
                    halvorn::test::drawnGround(*client)};
        };
        const auto [systemBar, systemClient] = shown(std::nullopt);
        QVERIFY(systemBar.isValid());
        const auto [bar, client] = shown(0x00FFFFFF);
        QCOMPARE(client.name(), QColor(Qt::white).name());
        QVERIFY(systemBar.name() != client.name());
        QCOMPARE(bar.name(), systemBar.name());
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
    // A frame draws its line through the middle of its caption, as the
    // designs do, so that a control at a design's small top (120 twips, 8 px)
    // is clear of it; without a caption the line runs along the top of a
    // form's frame, and where the caption's middle would be in a dialog.
    void frameLineRunsThroughItsCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("inDialog");
        QTest::newRow("caption") << QStringLiteral("Adj Mode") << 0 << false << false;
        QTest::newRow("bold caption") << QStringLiteral("SIGNAL") << 0 << true << false;
        QTest::newRow("larger type") << QStringLiteral("Range") << 10 << false << false;
        QTest::newRow("no caption") << QString() << 0 << false << false;
        QTest::newRow("dialog") << QStringLiteral("Motor Drive Stage") << 0 << false << true;
        QTest::newRow("dialog, no caption") << QString() << 0 << false << true;
    }
    void frameLineRunsThroughItsCaption() {
        QFETCH(QString, caption);
        QFETCH(int, points);
        QFETCH(bool, bold);
        QFETCH(bool, inDialog);
        QWidget window;
        setUpForm(window, "Form1", QStringLiteral("Caption"), 3000, 1500);
        const Look look{.fontPoints = points, .bold = bold};
        QGroupBox* frame =
            inDialog ? FormBuilder(window, DialogUnits(window.font()))
                           .frame("Frame1", caption, {0, 0, 150, 60}, look)
                     : FormBuilder(window).frame("Frame1", caption, {0, 0, 2400, 900}, look);
        QImage ink(frame->size(), QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        frame->render(&ink, QPoint(), QRegion(), QWidget::RenderFlags());
        const auto inked = [&](int x, int y) { return qAlpha(ink.pixel(x, y)) > 0; };
        // The line's top, right of the caption.
        const int x = frame->width() - 20;
        int line = 0;
        while (line < ink.height() && !inked(x, line))
            ++line;
        const QFontMetrics fm(frame->font());
        if (caption.isEmpty() && !inDialog) {
            QCOMPARE(line, 0);
        } else {
            // Between the caption's cap height and its baseline.
            QVERIFY2(line >= fm.ascent() - fm.capHeight() && line <= fm.ascent(),
                     qPrintable(QString::number(line)));
        }
        const QRect captionArea(0, 0, 10 + fm.horizontalAdvance(caption), fm.height());
        // The line runs in from the left edge and breaks off for a caption.
        int lineEnd = 1;
        while (lineEnd < captionArea.right() && inked(lineEnd, line))
            ++lineEnd;
        QCOMPARE(lineEnd < captionArea.right(), !caption.isEmpty());
        // Below the line's two rows nothing is drawn inside but the caption.
        for (int y = line + 2; y < frame->height() - 4; ++y)
            for (int across = 4; across < frame->width() - 4; ++across)
                QVERIFY2(!inked(across, y) || captionArea.contains(across, y),
                         qPrintable(QStringLiteral("%1,%2").arg(across).arg(y)));
    }
};

QTEST_MAIN(TestFormBuilder)
#include "test_form_builder.moc"
