#include "tests/support/text_fit.h"

#include "platform/form_builder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>

namespace halvorn::test {

namespace {

// What a line edit keeps free on each side of its text.
constexpr int LineEditMargin = 2;

QString withoutMnemonics(QString text) {
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    return text.remove(single).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The part of a caption that takes room on screen: text is laid out with its
// trailing blanks hanging past the end, whatever its alignment (a box's text
// is measured whole).
QString drawnPart(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

int widestLine(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(drawnPart(line)));
    return widest;
}

bool isIndicatorButton(const QWidget& w) {
    return qobject_cast<const QRadioButton*>(&w) || qobject_cast<const QCheckBox*>(&w);
}

// Where a label lays out its text, in its own coordinates: inside its frame
// and margin, and a framed label indents its text by half an "x" on its
// aligned sides.
QRect textAreaOf(const QLabel& l) {
    QRect area = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    int indent = l.indent();
    if (indent < 0 && l.frameWidth() > 0)
        indent = QFontMetrics(l.font()).horizontalAdvance(u'x') / 2 - l.margin();
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(l.layoutDirection(), l.alignment());
        area.adjust(align & Qt::AlignLeft ? indent : 0, align & Qt::AlignTop ? indent : 0,
                    align & Qt::AlignRight ? -indent : 0, align & Qt::AlignBottom ? -indent : 0);
    }
    return area;
}

// A text box or a list, with or without a box to type in.
bool isBox(const QWidget& w) {
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QListWidget*>(&w);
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
        const QRect area = textAreaOf(l);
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
        QStyleOptionButton opt;
        opt.initFrom(&b);
        opt.text = b.text();
        // An option's circle or a check box's box whole within the control.
        if (isIndicatorButton(b)) {
            const bool isRadio = qobject_cast<const QRadioButton*>(&b) != nullptr;
            const QRect indicator = b.style()->subElementRect(
                isRadio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &opt, &b);
            height(b, isRadio ? QStringLiteral("(circle)") : QStringLiteral("(box)"),
                   indicator.height(), b.height());
        }
        const QString text = withoutMnemonics(b.text());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(b.font());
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
        const int textWidth = fm.horizontalAdvance(drawnPart(text));
        if (qobject_cast<const QPushButton*>(&b)) {
            // The frame and the margin the style keeps round a button's text.
            const int frame = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &b);
            const int margin = b.style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, &b);
            width(b, text, textWidth + margin + 2 * frame, b.width());
            height(b, text, fm.height() + 2 * frame, b.height());
            return;
        }
        width(b, text, textWidth, area.width());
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
        // What the item view keeps free on each side of a cell's text, and
        // the grid line at each cell's right and foot.
        const int margin = t.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &t) + 1;
        const int grid = t.showGrid() ? 1 : 0;
        static const QRegularExpression lineEnd(QStringLiteral("\r|\n"));
        for (int r = 0; r < t.rowCount(); ++r)
            for (int c = 0; c < t.columnCount(); ++c) {
                const QTableWidgetItem* item = t.item(r, c);
                if (!item || item->text().isEmpty())
                    continue;
                const QFontMetricsF fm(item->data(Qt::FontRole).isValid() ? item->font()
                                                                          : t.font());
                const QStringList lines = item->text().split(lineEnd);
                // The view elides a text whose exact width, fractions of a
                // pixel included, exceeds the room.
                int widest = 0;
                for (const QString& line : lines)
                    widest =
                        std::max(widest, int(std::ceil(fm.horizontalAdvance(drawnPart(line)))));
                width(t, item->text(), widest, t.columnWidth(c) - grid - 2 * margin);
                height(t, item->text(), int(lines.size()) * int(std::ceil(fm.height())),
                       t.rowHeight(r) - grid);
            }
    }

    void listBox(const QListWidget& l) {
        const QFontMetrics fm(l.font());
        for (int i = 0; i < l.count(); ++i)
            width(l, l.item(i)->text(), fm.horizontalAdvance(drawnPart(l.item(i)->text())),
                  l.viewport()->width());
    }
};

// What the caption of an option, check box or label keeps free before the
// next control in its row (an option's or check box's indicator), so that it
// reads as its own.
constexpr int CaptionGapBeforeNext = 3;

QString nameOf(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                    : w.objectName();
}

// The option's or check box's own parts, in its parent's coordinates.
QRect buttonPart(const QAbstractButton& b, QStyle::SubElement radio, QStyle::SubElement check) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    const bool isRadio = qobject_cast<const QRadioButton*>(&b) != nullptr;
    return b.style()->subElementRect(isRadio ? radio : check, &opt, &b).translated(b.pos());
}

// What a frame paints itself (its line and caption), without background or
// the controls inside, in its own coordinates.
QImage inkOf(const QGroupBox& frame) {
    QImage ink(frame.size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    auto& painted = const_cast<QGroupBox&>(frame);
    const bool filled = painted.autoFillBackground();
    painted.setAutoFillBackground(false);
    painted.render(&ink, QPoint(), QRegion(), QWidget::RenderFlags());
    painted.setAutoFillBackground(filled);
    return ink;
}

// A pixel of a frame's ink that would show through a control: a line or a
// letter, not the faint shading some styles give a frame's inside.
bool inked(const QImage& ink, QPoint at) {
    return ink.rect().contains(at) && qAlpha(ink.pixel(at)) >= 32;
}

struct Collisions {
    const QList<DesignOverlap>& designOverlaps;
    QStringList faults;
    QHash<const QGroupBox*, QImage> inks;

    bool designed(const QWidget& a, const QWidget& b) const {
        return std::any_of(designOverlaps.begin(), designOverlaps.end(), [&](const auto& o) {
            return (o.first == a.objectName() && o.second == b.objectName()) ||
                   (o.first == b.objectName() && o.second == a.objectName());
        });
    }

    const QImage& ink(const QGroupBox& frame) {
        auto found = inks.find(&frame);
        if (found == inks.end())
            found = inks.insert(&frame, inkOf(frame));
        return *found;
    }

    void container(const QWidget& c) {
        QList<const QWidget*> controls;
        for (const QWidget* w : c.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && w->isVisibleTo(&c))
                controls << w;
        // A layout places its widgets (a main window's menu and client area).
        if (!c.layout())
            for (qsizetype i = 0; i < controls.size(); ++i) {
                for (qsizetype j = i + 1; j < controls.size(); ++j)
                    overlap(*controls[i], *controls[j]);
                if (isIndicatorButton(*controls[i]))
                    captionBeforeNext(static_cast<const QAbstractButton&>(*controls[i]), controls);
                else if (const auto* label = qobject_cast<const QLabel*>(controls[i]))
                    captionBeforeNext(*label, controls);
            }
        if (const auto* frame = qobject_cast<const QGroupBox*>(&c))
            for (const QWidget* w : controls)
                if (!designed(*frame, *w))
                    inkUnder(*frame, w->geometry(), QPoint(), *w);
        for (const QWidget* w : controls)
            if (platform::holdsControls(*w))
                container(*w);
    }

    // A frame is seen only where it draws: it may share its room with a
    // control or another frame as long as none of its ink lies under them.
    void overlap(const QWidget& a, const QWidget& b) {
        const QRect common = a.geometry() & b.geometry();
        if (common.isEmpty() || designed(a, b))
            return;
        const auto* frameA = qobject_cast<const QGroupBox*>(&a);
        const auto* frameB = qobject_cast<const QGroupBox*>(&b);
        if (frameA && frameB)
            return inkOverInk(*frameA, *frameB, common);
        if (frameA)
            return inkUnder(*frameA, common, a.pos(), b);
        if (frameB)
            return inkUnder(*frameB, common, b.pos(), a);
        faults << QStringLiteral("%1 and %2 overlap by %3x%4 px in %5")
                      .arg(nameOf(a), nameOf(b))
                      .arg(common.width())
                      .arg(common.height())
                      .arg(nameOf(*a.parentWidget()));
    }

    // `area` is in the coordinates where the frame stands at `origin`.
    void inkUnder(const QGroupBox& frame, const QRect& area, QPoint origin, const QWidget& w) {
        const QImage& drawn = ink(frame);
        int pixels = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                pixels += inked(drawn, QPoint(x, y) - origin);
        if (pixels > 0)
            faults << QStringLiteral("%1's line or caption runs under %2 (%3 px)")
                          .arg(nameOf(frame), nameOf(w))
                          .arg(pixels);
    }

    void inkOverInk(const QGroupBox& a, const QGroupBox& b, const QRect& common) {
        const QImage& inkA = ink(a);
        const QImage& inkB = ink(b);
        int pixels = 0;
        for (int y = common.top(); y <= common.bottom(); ++y)
            for (int x = common.left(); x <= common.right(); ++x)
                pixels +=
                    inked(inkA, QPoint(x, y) - a.pos()) && inked(inkB, QPoint(x, y) - b.pos());
        if (pixels > 0)
            faults << QStringLiteral("%1 and %2 draw over each other (%3 px)")
                          .arg(nameOf(a), nameOf(b))
                          .arg(pixels);
    }

    // The next control to the right in the row of this one's caption must
    // start clear of the caption (another option or check box: its indicator).
    void captionBeforeNext(const QAbstractButton& b, const QList<const QWidget*>& siblings) {
        const QString text = withoutMnemonics(b.text());
        if (text.isEmpty())
            return;
        const QRect contents =
            buttonPart(b, QStyle::SE_RadioButtonContents, QStyle::SE_CheckBoxContents);
        const QFontMetrics fm(b.font());
        // A caption that wraps ends at its widest line.
        const int captionWidth = b.property("wordWrap").toBool()
                                     ? fm.boundingRect(QRect(0, 0, contents.width(), 100000),
                                                       int(Qt::TextWordWrap), text)
                                           .width()
                                     : fm.horizontalAdvance(drawnPart(text));
        clearOfNext(b, text, contents.left() + captionWidth, contents.center().y(), siblings);
    }

    // A label's text, where its alignment puts it along its one line, before
    // the box it names.
    void captionBeforeNext(const QLabel& l, const QList<const QWidget*>& siblings) {
        const QString text = withoutMnemonics(l.text());
        if (text.isEmpty() || text.contains(u'\n') || l.wordWrap() ||
            l.textFormat() == Qt::RichText)
            return;
        const QRect area = textAreaOf(l).translated(l.pos());
        const int width = QFontMetrics(l.font()).horizontalAdvance(drawnPart(text));
        const Qt::Alignment align = QStyle::visualAlignment(l.layoutDirection(), l.alignment());
        const int end = align & Qt::AlignRight     ? area.right() + 1
                        : align & Qt::AlignHCenter ? area.left() + (area.width() + width) / 2
                                                   : area.left() + width;
        clearOfNext(l, text, end, area.center().y(), siblings);
    }

    // `captionEnd` and `row` in the parent's coordinates. A label is checked
    // against a box only: the one it names.
    void clearOfNext(const QWidget& w, const QString& text, int captionEnd, int row,
                     const QList<const QWidget*>& siblings) {
        const QWidget* next = nullptr;
        for (const QWidget* s : siblings)
            if (s != &w && s->x() > w.x() && s->geometry().top() <= row &&
                row <= s->geometry().bottom() && (!next || s->x() < next->x()))
                next = s;
        if (!next || (qobject_cast<const QLabel*>(&w) && !isBox(*next)))
            return;
        // Another option or check box begins at its indicator, any other
        // control at its edge.
        const int indicator =
            isIndicatorButton(*next)
                ? buttonPart(static_cast<const QAbstractButton&>(*next),
                             QStyle::SE_RadioButtonIndicator, QStyle::SE_CheckBoxIndicator)
                      .left()
                : next->x();
        if (captionEnd + CaptionGapBeforeNext > indicator)
            faults << QStringLiteral("%1 \"%2\" ends %3 px before %4, needs %5")
                          .arg(nameOf(w), text)
                          .arg(indicator - captionEnd)
                          .arg(nameOf(*next))
                          .arg(CaptionGapBeforeNext);
    }
};

// Where a control shows its ground, in its own coordinates: the inside of an
// indicator's outline, a list's edit field or rows, a box's text area; and the
// palette role the style fills it with.
struct Field {
    QRect area;
    QPalette::ColorRole role;
    const char* part;
};

std::optional<Field> fieldOf(const QWidget& w) {
    if (isIndicatorButton(w)) {
        const auto& b = static_cast<const QAbstractButton&>(w);
        const QRect indicator =
            buttonPart(b, QStyle::SE_RadioButtonIndicator, QStyle::SE_CheckBoxIndicator)
                .translated(-b.pos());
        return Field{indicator.adjusted(2, 2, -2, -2), QPalette::Base, "indicator"};
    }
    if (const auto* c = qobject_cast<const QComboBox*>(&w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        // A list without typing is drawn as a button.
        return Field{field.adjusted(1, 1, -1, -1),
                     c->isEditable() ? QPalette::Base : QPalette::Button, "field"};
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(&w)) {
        // The box inside an editable list is the list's field.
        if (qobject_cast<const QComboBox*>(w.parentWidget()))
            return std::nullopt;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        return Field{e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e),
                     QPalette::Base, "field"};
    }
    if (const auto* l = qobject_cast<const QListWidget*>(&w))
        return Field{l->viewport()->geometry(), QPalette::Base, "field"};
    return std::nullopt;
}

// The colour that fills most of an area of a picture: a field's ground,
// whatever text, dot or tick lies on it.
QRgb groundOf(const QImage& picture, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect within = area & picture.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return ground;
}

// Invalid when the picture does not hold the whole area: a part not drawn
// has no colour (it would otherwise read as black).
QColor groundIn(const QImage& picture, const QWidget& control, const QRect& area) {
    const QRect inWindow = area.translated(control.mapTo(control.window(), QPoint()));
    if (inWindow.isEmpty() || !picture.rect().contains(inWindow))
        return {};
    return QColor(groundOf(picture, inWindow));
}

} // namespace

QImage shownPicture(const QWidget& window) {
    return window.screen()->grabWindow(window.winId()).toImage();
}

QColor drawnGround(const QWidget& control) {
    const QImage picture = shownPicture(*control.window());
    if (picture.isNull())
        return {};
    const std::optional<Field> field = fieldOf(control);
    return groundIn(picture, control, field ? field->area : control.rect());
}

QStringList controlsThatLookDisabled(const QWidget& window) {
    const QImage picture = shownPicture(*window.window());
    if (picture.isNull())
        return {QStringLiteral("%1 is not shown").arg(nameOf(*window.window()))};
    QStringList faults;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        const std::optional<Field> field = fieldOf(*w);
        if (!field || field->area.isEmpty())
            continue;
        // A colour the control has of its own, not its container's, is its
        // design's; any other field is white.
        const QColor own = w->palette().color(field->role);
        const QColor expected =
            own != w->parentWidget()->palette().color(field->role) ? own : QColor(Qt::white);
        const QColor drawn = groundIn(picture, *w, field->area);
        if (!drawn.isValid())
            faults << QStringLiteral("%1 is not in the picture").arg(nameOf(*w));
        else if (drawn.rgb() != expected.rgb())
            faults << QStringLiteral("%1's %2 is drawn %3, not %4")
                          .arg(nameOf(*w), QString::fromLatin1(field->part), drawn.name(),
                               expected.name());
    }
    return faults;
}

QStringList controlsThatCollide(const QWidget& window, const QList<DesignOverlap>& designOverlaps) {
    Collisions check{designOverlaps, {}, {}};
    check.container(window);
    return check.faults;
}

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
