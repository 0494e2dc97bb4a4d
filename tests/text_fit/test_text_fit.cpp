// Every text of every window fits its control in the suite's font: captions,
// option and check box texts, frame titles, list entries, and the widest
// value each box shows.
#include "link/manager_messages.h"
#include "manager_tools/mallow32/form1.h"
#include "manager_tools/sorrel32/frm_lv_adj.h"
#include "platform/form_builder.h"
#include "tests/text_fit/every_window.h"

#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

using namespace halvorn;

class TestTextFit : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir windir_;

private slots:
    void suiteFontIsInstalled() {
        const QFontInfo info(platform::suiteFont());
        QCOMPARE(info.family(), QString::fromLatin1(platform::SuiteFontFamily));
    }

    void textsFit_data() { test::addWindowRows(); }
    void textsFit() {
        QFETCH(const test::WindowCase*, window);
        test::WindowFixture f;
        QStringList misfits;
        window->show(f, windir_, [&](QWidget& w) { misfits << test::textsThatDoNotFit(w); });
        misfits.removeDuplicates();
        test::expectNoFaults(misfits);
    }

    // A log line of the highest pressure the gauge reports, one to a line.
    void sorrel32LogLine() {
        test::WindowFixture f;
        sorrel32::frmLvAdj form(f.services());
        const QString line = QStringLiteral(" 100000 Pa  NG 23:59:59");
        QVERIFY(QFontMetrics(form.txtStatus->font()).horizontalAdvance(line) <
                form.txtStatus->viewport()->width());
    }

    // The result's lines, each on one line of the box, with widths as the
    // manager writes them.
    void mallow32ResultLines() {
        test::WindowFixture f;
        mallow32::Form1 form(f.services());
        QVERIFY(f.profile.writeString("adjust.ini", "FINESHIFT", "XWIDTH", "0.02155"));
        QVERIFY(f.profile.writeString("adjust.ini", "FINESHIFT", "YWIDTH", "0.01855"));
        form.WinHook2_Message(link::WM_COLMGR_FINESHIFT, 2);
        const QFontMetrics fm(form.Text3->font());
        const int room =
            form.Text3->viewport()->width() - 2 * int(form.Text3->document()->documentMargin());
        for (const QString& line : form.Text3->toPlainText().split(u'\n'))
            QVERIFY2(fm.horizontalAdvance(line) <= room, qPrintable(line));
        QVERIFY(form.Text3->document()->lineCount() <= 4);
    }
};

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
