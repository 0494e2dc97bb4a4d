#include "tests/support/text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace halvorn::test {

namespace {

// What a line edit keeps free on each side of its text.
constexpr int LineEditMargin = 2;

QString withoutMnemonics(QString text) {
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    return text.remove(single).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

int widestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

struct Checker {
    QStringList misfits;

    void width(const QWidget& w, const QString& text, int needed, int available) {
        if (needed > available)
            misfits << QStringLiteral("%1 \"%2\": needs %3 px across, has %4")
                           .arg(w.objectName(), text)
                           .arg(needed)
                           .arg(available);
    }
    void height(const QWidget& w, const QString& text, int needed, int available) {
        if (needed > available)
            misfits << QStringLiteral("%1 \"%2\": needs %3 px down, has %4")
                           .arg(w.objectName(), text)
                           .arg(needed)
                           .arg(available);
    }

    void label(const QLabel& l) {
        if (l.text().isEmpty() || l.textFormat() == Qt::RichText)
            return;
        const QFontMetrics fm(l.font());
        const QRect area =
            l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
        if (l.wordWrap()) {
            const QRect used =
                fm.boundingRect(QRect(0, 0, area.width(), 100000), int(Qt::TextWordWrap), l.text());
            height(l, l.text(), used.height(), area.height());
            return;
        }
        width(l, l.text(), widestLine(fm, l.text()), area.width());
        height(l, l.text(), int(l.text().count(u'\n') + 1) * fm.height(), area.height());
    }

    void button(const QAbstractButton& b) {
        const QString text = withoutMnemonics(b.text());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(b.font());
        QStyleOptionButton opt;
        opt.initFrom(&b);
        opt.text = b.text();
        QRect area;
        if (qobject_cast<const QRadioButton*>(&b))
            area = b.style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, &b);
        else if (qobject_cast<const QCheckBox*>(&b))
            area = b.style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, &b);
        else if (qobject_cast<const QPushButton*>(&b))
            area = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
        else
            area = b.rect().adjusted(3, 3, -3, -3);
        // A check box whose text wraps within its width.
        if (b.property("wordWrap").toBool()) {
            const QRect used =
                fm.boundingRect(QRect(0, 0, area.width(), 100000), int(Qt::TextWordWrap), text);
            width(b, text, used.width(), area.width());
            height(b, text, used.height(), b.height());
            return;
        }
        if (const auto* tool = qobject_cast<const QToolButton*>(&b);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        width(b, text, fm.horizontalAdvance(text), area.width());
        height(b, text, fm.height(), std::min(area.height(), b.height()));
    }

    void frame(const QGroupBox& g) {
        if (g.title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(&g);
        opt.text = g.title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.textAlignment = g.alignment();
        const QRect title =
            g.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &g);
        width(g, g.title(), title.right() + 1, g.width());
    }

    void lineEdit(const QLineEdit& e) {
        if (e.text().isEmpty())
            return;
        QStyleOptionFrame opt;
        opt.initFrom(&e);
        opt.lineWidth =
            e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
        const QRect contents = e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e);
        const QMargins margins = e.textMargins();
        width(e, e.text(), QFontMetrics(e.font()).horizontalAdvance(e.text()),
              contents.width() - margins.left() - margins.right() - 2 * LineEditMargin);
    }

    void comboBox(const QComboBox& c) {
        QStyleOptionComboBox opt;
        opt.initFrom(&c);
        opt.editable = c.isEditable();
        opt.frame = c.hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field =
            c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c);
        const QFontMetrics fm(c.font());
        QStringList texts;
        for (int i = 0; i < c.count(); ++i)
            texts << c.itemText(i);
        if (!c.currentText().isEmpty() && !texts.contains(c.currentText()))
            texts << c.currentText();
        for (const QString& text : texts)
            width(c, text, fm.horizontalAdvance(text), field.width() - 2 * LineEditMargin);
    }

    // A grid's cells: each line of a cell's text (lines end at a carriage
    // return or a line feed) within its column, the lines within its row.
    void table(const QTableWidget& t) {
        const QFontMetrics fm(t.font());
        // What the item view keeps free on each side of a cell's text.
        const int margin = t.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &t) + 1;
        static const QRegularExpression lineEnd(QStringLiteral("\r|\n"));
        for (int r = 0; r < t.rowCount(); ++r)
            for (int c = 0; c < t.columnCount(); ++c) {
                const QTableWidgetItem* item = t.item(r, c);
                if (!item || item->text().isEmpty())
                    continue;
                const QStringList lines = item->text().split(lineEnd);
                int widest = 0;
                for (const QString& line : lines)
                    widest = std::max(widest, fm.horizontalAdvance(line));
                width(t, item->text(), widest, t.columnWidth(c) - 2 * margin);
                height(t, item->text(), int(lines.size()) * fm.height(), t.rowHeight(r));
            }
    }

    void listBox(const QListWidget& l) {
        const QFontMetrics fm(l.font());
        for (int i = 0; i < l.count(); ++i)
            width(l, l.item(i)->text(), fm.horizontalAdvance(l.item(i)->text()),
                  l.viewport()->width());
    }
};

} // namespace

QStringList textsThatDoNotFit(const QWidget& window) {
    Checker check;
    QList<const QWidget*> widgets{&window};
    for (const QWidget* w : window.findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        // The line edit inside an editable list is measured as the list.
        if (qobject_cast<const QComboBox*>(w->parentWidget()))
            continue;
        if (auto* l = qobject_cast<const QLabel*>(w))
            check.label(*l);
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            check.button(*b);
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            check.frame(*g);
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            check.lineEdit(*e);
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            check.comboBox(*c);
        else if (auto* lb = qobject_cast<const QListWidget*>(w))
            check.listBox(*lb);
        else if (auto* t = qobject_cast<const QTableWidget*>(w))
            check.table(*t);
    }
    return check.misfits;
}

void setText(QWidget& window, const QString& name, const QString& text) {
    QWidget* w = window.findChild<QWidget*>(name);
    if (!w) {
        QFAIL(qPrintable(QStringLiteral("%1 has no control %2").arg(window.objectName(), name)));
    }
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(text);
    else
        QFAIL(qPrintable(QStringLiteral("%1 shows no text of its own").arg(name)));
}

} // namespace halvorn::test
