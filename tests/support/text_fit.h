// Whether every text a window shows fits its control, measured with the
// metrics of the control's own font: captions, option and check box texts,
// frame titles, list entries and the texts in the boxes. A test first puts
// the widest value each box shows into it, then asks for the misfits.
//
//     test::setText(form, "CmbMag", " 300000");
//     QCOMPARE(test::textsThatDoNotFit(form), QStringList());
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace halvorn::test {

// One line per text that does not fit: the control's name, the text, and
// the width or height it needs against what it has, in pixels. Hidden
// controls are measured too: a mode may show them.
QStringList textsThatDoNotFit(const QWidget& window);

// Writes a text into a box, label or editable list of the window by name
// (fails the running test when there is none).
void setText(QWidget& window, const QString& name, const QString& text);

} // namespace halvorn::test
