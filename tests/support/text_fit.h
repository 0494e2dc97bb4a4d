// Whether every text a window shows fits its control, measured with the
// metrics of the control's own font: captions, option and check box texts,
// frame titles, list entries and the texts in the boxes. A test first puts
// the widest value each box shows into it, then asks for the misfits.
//
//     test::setText(form, "CmbMag", " 300000");
//     QCOMPARE(test::textsThatDoNotFit(form), QStringList());
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace halvorn::test {

// One line per text that does not fit: the control's name, the text, and
// the width or height it needs against what it has, in pixels. Hidden
// controls are measured too: a mode may show them.
QStringList textsThatDoNotFit(const QWidget& window);

// Two sibling controls a design overlaps on purpose, by name.
struct DesignOverlap {
    QString first;
    QString second;
};

// One line per place where controls of the window run into each other: two
// sibling controls that overlap (but for the design's own overlaps), an
// option's or check box's caption that ends less than 3 px before the
// indicator of the next option or check box in its row (or the next control's
// edge), a label's text that ends less than 3 px before the box or list next
// in its row, and a frame whose
// line or caption is drawn under a control inside it. Controls hidden now are
// left out: a test shows each mode in turn.
QStringList controlsThatCollide(const QWidget& window,
                                const QList<DesignOverlap>& designOverlaps = {});

// One line per enabled option, check box, list or text box whose indicator or
// field is not drawn in its own colour, read from the pixels of the window as
// it is shown: white, or the back colour the control is given itself (one that
// differs from its container's). A grey fill is how the style draws a disabled
// control, so an enabled one drawn so reads as disabled. The window must be
// shown and painted; grids, whose cells carry their own colours, are left out.
QStringList controlsThatLookDisabled(const QWidget& window);

// The colour a control's ground is drawn in, read from its window as shown:
// the inside of an option's or check box's indicator, the field of a list or
// text box, else the control as a whole; whatever text, dot or tick lies on
// it. Invalid when the window is not shown, or its picture does not hold the
// control.
QColor drawnGround(const QWidget& control);

// The window as it is shown on its screen; null when it is not.
QImage shownPicture(const QWidget& window);

// Writes a text into a box, label or editable list of the window by name
// (fails the running test when there is none).
void setText(QWidget& window, const QString& name, const QString& text);

} // namespace halvorn::test
