// The fine-shift calibration front end against recorders: START's request to
// the manager window, the lamp, the manager's replies by wParam with the
// widths from adjust.ini [FINESHIFT], and the close message whatever the state.
#include "link/manager_messages.h"
#include "manager_tools/mallow32/form1.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/window_fixture.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <memory>

using namespace halvorn;
using mallow32::Form1;
using Message = test::WindowMessagesRecorder::Message;

namespace {

constexpr uint32_t FineShift = link::WM_COLMGR_FINESHIFT;
// A handle of more than 16 bits: only the low 16, sign-extended, are kept.
constexpr int32_t ManagerHandle = 0x1F123;
constexpr int32_t KeptHandle = int16_t(0xF123);

struct Fixture : test::WindowFixture {
    std::unique_ptr<Form1> form;

    Fixture() {
        colctl.setResult("sem_GetManagerHandle", ManagerHandle);
        form = std::make_unique<Form1>(services());
        drive(*form);
        form->Form_Load();
    }

    void writeWidths(const QString& x, const QString& y) {
        QVERIFY(profile.writeString("adjust.ini", "FINESHIFT", "XWIDTH", x));
        QVERIFY(profile.writeString("adjust.ini", "FINESHIFT", "YWIDTH", y));
    }
};

} // namespace

class TestFineShiftWindow : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    void init() { QVERIFY(windir_.reset()); }

    void startsIdle() {
        Fixture f;
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_GetManagerHandle()"});
        QCOMPARE(f.form->hWndMgr, int16_t(KeptHandle));
        QVERIFY(f.isEnabled("Command6"));
        QVERIFY(!f.form->Timer1.isActive());
        QCOMPARE(f.text("Text3"), QString());
        QCOMPARE(f.form->Shape1->fillColor(), Form1::LightGreen);
        QVERIFY(f.windowMessages.messages.empty());
    }

    void startAsksTheManager() {
        Fixture f;
        QVERIFY(f.form->hWnd() != 0);
        f.click("Command6");
        QCOMPARE(f.windowMessages.messages,
                 (std::vector<Message>{{KeptHandle, FineShift, 11, f.form->hWnd()}}));
        QVERIFY(!f.isEnabled("Command6"));
        QVERIFY(f.form->Timer1.isActive());
        QCOMPARE(f.form->Timer1.interval(), 600);
        QCOMPARE(f.beep.count(), 0);
    }

    void lampBlinks() {
        Fixture f;
        f.click("Command6");
        const uint32_t expected[] = {Form1::BrightGreen, Form1::LightGreen, Form1::BrightGreen};
        for (const uint32_t colour : expected) {
            f.form->Timer1_Timer();
            QCOMPARE(f.form->Shape1->fillColor(), colour);
        }
        QCOMPARE(f.form->lampState, int16_t(1));
        // The result stops the lamp in the colour it has.
        f.form->WinHook2_Message(FineShift, 2);
        QVERIFY(!f.form->Timer1.isActive());
        QCOMPARE(f.form->Shape1->fillColor(), Form1::BrightGreen);
    }

    // The manager's messages by number and wParam: what the box shows after,
    // and whether the calibration is over (START enabled, lamp stopped).
    void managerMessages_data() {
        QTest::addColumn<uint>("msg");
        QTest::addColumn<int>("wParam");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("over");
        QTest::newRow("min") << uint(FineShift) << 0 << "Click Min position" << false;
        QTest::newRow("max") << uint(FineShift) << 1 << "Click Max position" << false;
        QTest::newRow("complete") << uint(FineShift) << 2
                                  << "Complete\nX = 0.0215 mm\nY = 0.0185 mm\n"
                                  << true;
        QTest::newRow("wParam 3") << uint(FineShift) << 3 << "before" << false;
        QTest::newRow("wParam -1") << uint(FineShift) << -1 << "before" << false;
        QTest::newRow("wParam 11") << uint(FineShift) << 11 << "before" << false;
        QTest::newRow("another message") << uint(link::WM_COLMGR_OLWOBB) << 2 << "before" << false;
    }
    void managerMessages() {
        QFETCH(uint, msg);
        QFETCH(int, wParam);
        QFETCH(QString, text);
        QFETCH(bool, over);
        Fixture f;
        f.writeWidths("0.0215", "0.0185");
        f.click("Command6");
        f.form->Text3->setPlainText(QStringLiteral("before"));
        // Delivered as the manager sends it: to this window's handle.
        QVERIFY(platform::sendWindowMessage(f.form->hWnd(), msg, wParam, 0).has_value());
        QCOMPARE(f.text("Text3"), text);
        QCOMPARE(f.isEnabled("Command6"), over);
        QCOMPARE(f.form->Timer1.isActive(), !over);
    }

    // Widths as [FINESHIFT] holds them: missing keys give "0.02", a value
    // is shown up to its 15th character and nothing past its end.
    void result_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("text");
        QTest::newRow("no section")
            << QString() << QString() << "Complete\nX = 0.02 mm\nY = 0.02 mm\n";
        QTest::newRow("short") << "1"
                               << "0.5"
                               << "Complete\nX = 1 mm\nY = 0.5 mm\n";
        QTest::newRow("15 characters") << "0.0123456789012"
                                       << "2"
                                       << "Complete\nX = 0.0123456789012 mm\nY = 2 mm\n";
        QTest::newRow("longer cut") << "0.01234567890123456"
                                    << "0.0185"
                                    << "Complete\nX = 0.0123456789012 mm\nY = 0.0185 mm\n";
    }
    void result() {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, text);
        Fixture f;
        if (!x.isEmpty())
            f.writeWidths(x, y);
        f.click("Command6");
        f.form->WinHook2_Message(FineShift, 2);
        QCOMPARE(f.text("Text3"), text);
    }

    // The result as the engineer sees it in the shown window: the box has no
    // scroll bar, and each of the three lines stands on its own row inside it.
    // A width as the instrument writes it shows whole; one of 15 characters
    // is wider than the box in the suite's font and runs past its right edge,
    // but pushes no line out of the box.
    void resultShowsThreeLines_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("whole");
        QTest::newRow("as written") << "0.0215" << true;
        QTest::newRow("15 characters") << "0.0123456789012" << false;
    }
    void resultShowsThreeLines() {
        QFETCH(QString, width);
        QFETCH(bool, whole);
        Fixture f;
        f.writeWidths(width, width);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        f.click("Command6");
        f.form->WinHook2_Message(FineShift, 2);
        QCoreApplication::processEvents();
        const QPlainTextEdit& box = *f.form->Text3;
        QVERIFY2(!box.verticalScrollBar()->isVisible(), "a vertical scroll bar shows");
        QVERIFY2(!box.horizontalScrollBar()->isVisible(), "a horizontal scroll bar shows");
        const QRect shown = box.viewport()->rect();
        for (int line = 0; line < 3; ++line) {
            const QTextBlock block = box.document()->findBlockByNumber(line);
            QVERIFY(block.isValid());
            const QString what = QStringLiteral("line %1 \"%2\"").arg(line + 1).arg(block.text());
            QTextCursor cursor(block);
            const QRect start = box.cursorRect(cursor);
            cursor.movePosition(QTextCursor::EndOfBlock);
            const QRect end = box.cursorRect(cursor);
            QVERIFY2(shown.contains(start), qPrintable(what + QStringLiteral(" out of the box")));
            QVERIFY2(start.top() == end.top(), qPrintable(what + QStringLiteral(" wraps")));
            if (whole)
                QVERIFY2(shown.contains(end), qPrintable(what + QStringLiteral(" cut")));
        }
    }

    // A second START keeps the last result until the first prompt.
    void secondStartKeepsTheResult() {
        Fixture f;
        f.click("Command6");
        f.form->WinHook2_Message(FineShift, 2);
        const QString result = f.text("Text3");
        f.click("Command6");
        QCOMPARE(f.text("Text3"), result);
        QCOMPARE(f.windowMessages.messages.size(), size_t(2));
        f.form->WinHook2_Message(FineShift, 0);
        QCOMPARE(f.text("Text3"), QStringLiteral("Click Min position"));
    }

    // Closing tells the manager, whether START was pressed or not.
    void closeTellsTheManager_data() {
        QTest::addColumn<bool>("started");
        QTest::newRow("never started") << false;
        QTest::newRow("calibrating") << true;
    }
    void closeTellsTheManager() {
        QFETCH(bool, started);
        Fixture f;
        if (started)
            f.click("Command6");
        f.windowMessages.messages.clear();
        f.form->close();
        QCOMPARE(f.windowMessages.messages, (std::vector<Message>{{KeptHandle, FineShift, 12, 0}}));
        QVERIFY(!f.form->Timer1.isActive());
    }

    // Without a manager window to take the request nothing starts: START
    // beeps and stays enabled, the lamp stays still. Nothing goes to handle 0;
    // at close only a handle gets the close message.
    void noManagerWindow_data() {
        QTest::addColumn<int>("handle");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<int>("sent");
        QTest::newRow("no handle") << 0 << false << 0;
        QTest::newRow("window gone") << ManagerHandle << false << 2;
    }
    void noManagerWindow() {
        QFETCH(int, handle);
        QFETCH(bool, delivered);
        QFETCH(int, sent);
        test::WindowFixture f;
        f.colctl.setResult("sem_GetManagerHandle", handle);
        if (!delivered)
            f.windowMessages.result = std::nullopt;
        Form1 form(f.services());
        f.drive(form);
        form.Form_Load();
        f.click("Command6");
        QCOMPARE(f.beep.count(), 1);
        QVERIFY(!form.Timer1.isActive());
        QVERIFY(f.isEnabled("Command6"));
        QCOMPARE(form.Shape1->fillColor(), Form1::LightGreen);
        form.close();
        QCOMPARE(int(f.windowMessages.messages.size()), sent);
    }
};

QTEST_MAIN(TestFineShiftWindow)
#include "test_form1.moc"
