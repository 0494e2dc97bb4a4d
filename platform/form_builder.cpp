#include "platform/form_builder.h"

#include "platform/controls.h"
#include "platform/placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace halvorn::platform {

namespace {

// A frame's design colour is that of its caption only; the controls inside
// keep their own (see FormBuilder::setUp).
const char CaptionOnlyProperty[] = "halvornCaptionOnlyColour";

// A dialog's group box runs its line where the middle of a caption would be,
// also when it has none; a form's frame without caption runs it at the top.
const char LineAtCaptionMiddleProperty[] = "halvornLineAtCaptionMiddle";

// Windows' own measure of a font's average character width.
int averageCharWidth(const QFontMetrics& metrics) {
    static const QString Letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(Letters) / 26 + 1) / 2;
}

bool hasIndicator(const QWidget& widget) {
    return qobject_cast<const QRadioButton*>(&widget) || qobject_cast<const QCheckBox*>(&widget);
}

void setForeColour(QWidget& widget, const QColor& colour) {
    QPalette p = widget.palette();
    // A disabled control keeps the style's grey.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
            p.setColor(group, role, colour);
        // An option's dot and a check box's tick are drawn in the text
        // colour, but the fore colour is their caption's alone: they keep
        // the system's, also inside a frame of another colour.
        p.setColor(group, QPalette::Text,
                   hasIndicator(widget)
                       ? QApplication::palette(&widget).color(group, QPalette::Text)
                       : colour);
    }
    widget.setPalette(p);
}

void setBackColour(QWidget& target, const QColor& colour) {
    // A main window's colour is that of its client area: its menu bar keeps
    // the system's.
    auto* main = qobject_cast<QMainWindow*>(&target);
    QWidget& widget = main && main->centralWidget() ? *main->centralWidget() : target;
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, colour);
    // A control fills its box, list field, indicator or face with its own
    // colour. A container's colour is its background only: the controls
    // inside would otherwise fill their fields and indicators with it, which
    // is how the style draws a disabled control.
    if (!holdsControls(widget))
        for (const auto role : {QPalette::Base, QPalette::Button})
            p.setColor(role, colour);
    widget.setPalette(p);
    widget.setAutoFillBackground(true);
}

QColor colourOf(uint32_t value, const QWidget& widget) {
    // An unknown system colour is a fault of the design table; black shows it.
    return designColor(value, widget.palette()).value_or(QColor(Qt::black));
}

// Controls as the designs' system draws them. A frame: an etched line
// through the middle of the caption, the caption a little in from the left
// edge on the frame's own background; controls placed at a design's small
// tops (8 to 16 px) then clear the line, which a style's own group box draws
// lower. An option or check box: its caption 2 pixels beside its indicator,
// so that options placed at a design's pitch leave room for their captions
// before the next one.
class DesignStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing)
            return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect& r = box->rect;
        const int captionHeight = box->text.isEmpty() ? 0 : box->fontMetrics.height();
        switch (sub) {
        case SC_GroupBoxFrame:
            return r.adjusted(0, lineTop(*box, widget), 0, 0);
        case SC_GroupBoxLabel:
            if (box->text.isEmpty())
                return {};
            return {r.left() + CaptionIndent, r.top(),
                    box->fontMetrics.size(Qt::TextShowMnemonic, box->text).width() + 2 * CaptionGap,
                    captionHeight};
        case SC_GroupBoxContents:
            return r.adjusted(LineWidth, std::max(captionHeight, lineTop(*box, widget) + LineWidth),
                              -LineWidth, -LineWidth);
        default:
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
        const QRect caption = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
        painter->save();
        // The line breaks off for the caption.
        painter->setClipRegion(QRegion(box->rect).subtracted(caption));
        // Etched: a shadow line with a light line below and right of it.
        painter->setPen(box->palette.color(QPalette::Dark));
        painter->drawRect(frame.adjusted(0, 0, -LineWidth, -LineWidth));
        painter->setPen(box->palette.color(QPalette::Light));
        painter->drawRect(frame.adjusted(1, 1, -1, -1));
        painter->restore();
        if (!caption.isEmpty()) {
            int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
            if (!styleHint(SH_UnderlineShortcut, option, widget))
                flags |= Qt::TextHideMnemonic;
            drawItemText(painter, caption.adjusted(CaptionGap, 0, -CaptionGap, 0), flags,
                         box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
        }
    }

private:
    static constexpr int LineWidth = 2;     // the etched line, shadow and light
    static constexpr int CaptionIndent = 6; // from the frame's left edge to the break
    static constexpr int CaptionGap = 2;    // between the line's ends and the caption

    // The line runs through the middle of the caption's letters.
    static int lineTop(const QStyleOptionGroupBox& box, const QWidget* widget) {
        const bool atTop = box.text.isEmpty() &&
                           !(widget && widget->property(LineAtCaptionMiddleProperty).toBool());
        return atTop ? 0 : box.fontMetrics.height() / 2 - 1;
    }
};

// One design style for the program, gone with the application.
QStyle* designStyle() {
    static QPointer<DesignStyle> style;
    if (!style) {
        style = new DesignStyle;
        style->setParent(qApp);
    }
    return style;
}

// An option's circle or a check box's box is drawn whole: a control that its
// design makes lower than the style's indicator grows to it about its middle.
void holdIndicator(QAbstractButton& button, QStyle::SubElement indicator) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const int missing =
        button.style()->subElementRect(indicator, &option, &button).height() - button.height();
    if (missing > 0)
        button.setGeometry(button.geometry().adjusted(0, -(missing / 2), 0, missing - missing / 2));
}

} // namespace

QFont suiteFont() {
    QFont font(QString::fromLatin1(SuiteFontFamily), SuiteFontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    baseX_ = std::max(1, averageCharWidth(metrics));
    baseY_ = std::max(1, metrics.height());
}

int DialogUnits::x(int units) const {
    return (units * baseX_ + 2) / 4;
}

int DialogUnits::y(int units) const {
    return (units * baseY_ + 4) / 8;
}

QRect DialogUnits::rect(int left, int top, int width, int height) const {
    // Both corners are mapped, so that controls the template places edge to
    // edge stay edge to edge whatever the rounding.
    return QRect(QPoint(x(left), y(top)), QPoint(x(left + width) - 1, y(top + height) - 1));
}

QSize DialogUnits::size(int width, int height) const {
    return {x(width), y(height)};
}

void setUpForm(QWidget& window, const char* name, const QString& caption) {
    window.setObjectName(QString::fromLatin1(name));
    window.setWindowTitle(caption);
    window.setFont(suiteFont());
}

void setUpForm(QWidget& window, const char* name, const QString& caption, int width, int height) {
    setUpForm(window, name, caption);
    setTwipsSize(window, width, height);
}

bool holdsControls(const QWidget& widget) {
    return widget.isWindow() || qobject_cast<const QGroupBox*>(&widget) ||
           widget.metaObject() == &QWidget::staticMetaObject ||
           widget.metaObject() == &QFrame::staticMetaObject;
}

void applyLook(QWidget& widget, const Look& look) {
    if (look.foreColor)
        setForeColour(widget, colourOf(*look.foreColor, widget));
    if (look.backColor)
        setBackColour(widget, colourOf(*look.backColor, widget));
    if (look.fontPoints > 0 || look.bold) {
        QFont font = widget.font();
        if (look.fontPoints > 0)
            font.setPointSize(look.fontPoints);
        font.setBold(look.bold);
        widget.setFont(font);
    }
    if (look.border) {
        if (auto* frame = qobject_cast<QFrame*>(&widget))
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    if (look.alignment) {
        if (auto* label = qobject_cast<QLabel*>(&widget))
            label->setAlignment(look.alignment);
    }
}

NoSuchControl::NoSuchControl(const QString& window, const QString& name)
    : std::logic_error(QStringLiteral("window %1 has no control %2")
                           .arg(window.isEmpty() ? QStringLiteral("(unnamed)") : window, name)
                           .toStdString()) {}

FormBuilder::FormBuilder(QWidget& parent) : parent_(&parent) {}

FormBuilder::FormBuilder(QWidget& parent, const DialogUnits& units)
    : parent_(&parent), units_(units) {}

FormBuilder FormBuilder::inside(QWidget& container) const {
    FormBuilder builder(*this);
    builder.parent_ = &container;
    return builder;
}

QRect FormBuilder::pixels(DesignRect r) const {
    if (units_)
        return units_->rect(r.left, r.top, r.width, r.height);
    const QScreen* screen = parent_->screen();
    const qreal dpiX = screen ? screen->logicalDotsPerInchX() : 96;
    const qreal dpiY = screen ? screen->logicalDotsPerInchY() : 96;
    return twipsToPixels(r.left, r.top, r.width, r.height, dpiX, dpiY);
}

void FormBuilder::setUp(QWidget& widget, const char* name, DesignRect rect,
                        const Look& look) const {
    if (widget.parentWidget() != parent_)
        widget.setParent(parent_);
    if (name && *name)
        widget.setObjectName(QString::fromLatin1(name));
    widget.setGeometry(pixels(rect));
    if (auto* command = qobject_cast<QPushButton*>(&widget))
        clickOnReturn(*command);
    else if (auto* option = qobject_cast<QRadioButton*>(&widget))
        holdIndicator(*option, QStyle::SE_RadioButtonIndicator);
    else if (auto* box = qobject_cast<QCheckBox*>(&widget))
        holdIndicator(*box, QStyle::SE_CheckBoxIndicator);
    // Inside a frame whose caption has a colour of its own, the control shows
    // the window's text colour, as it would outside the frame.
    if (!look.foreColor && parent_->property(CaptionOnlyProperty).toBool())
        setForeColour(widget, parent_->window()->palette().color(QPalette::WindowText));
    applyLook(widget, look);
}

QLabel* FormBuilder::label(const char* name, const QString& caption, DesignRect rect,
                           const Look& look) {
    return add(new QLabel(caption, parent_), name, rect, look);
}

QLineEdit* FormBuilder::textBox(const char* name, DesignRect rect, const Look& look) {
    return add(new QLineEdit(parent_), name, rect, look);
}

QPushButton* FormBuilder::button(const char* name, const QString& caption, DesignRect rect,
                                 const Look& look) {
    return add(new QPushButton(caption, parent_), name, rect, look);
}

QRadioButton* FormBuilder::option(const char* name, const QString& caption, DesignRect rect,
                                  const Look& look) {
    auto* option = new QRadioButton(caption, parent_);
    option->setStyle(designStyle());
    return add(option, name, rect, look);
}

QCheckBox* FormBuilder::checkBox(const char* name, const QString& caption, DesignRect rect,
                                 const Look& look) {
    auto* box = new QCheckBox(caption, parent_);
    box->setStyle(designStyle());
    return add(box, name, rect, look);
}

QGroupBox* FormBuilder::frame(const char* name, const QString& caption, DesignRect rect,
                              const Look& look) {
    auto* box = add(new QGroupBox(caption, parent_), name, rect, look);
    box->setStyle(designStyle());
    if (units_)
        box->setProperty(LineAtCaptionMiddleProperty, true);
    if (look.foreColor)
        box->setProperty(CaptionOnlyProperty, true);
    return box;
}

QComboBox* FormBuilder::comboBox(const char* name, DesignRect rect, bool editable,
                                 const Look& look) {
    auto* combo = new QComboBox(parent_);
    if (editable) {
        combo->setEditable(true);
        // Typed text is never completed from the list: only a pick counts.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    return add(combo, name, rect, look);
}

QListWidget* FormBuilder::listBox(const char* name, DesignRect rect, const Look& look) {
    return add(new QListWidget(parent_), name, rect, look);
}

UpDown* FormBuilder::upDown(const char* name, DesignRect rect) {
    return add(new UpDown(parent_), name, rect);
}

QScrollBar* FormBuilder::scrollBar(const char* name, DesignRect rect, Qt::Orientation orientation,
                                   const Look& look) {
    return add(new QScrollBar(orientation, parent_), name, rect, look);
}

} // namespace halvorn::platform
