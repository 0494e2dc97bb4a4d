// The kind of window the current and voltage checks share: measurement
// buttons that write their step's line into the results list and drive the
// instrument, and a Judge button that judges the value typed into the judge
// box and appends a line ending in "OK" or "NG". Each check window is this
// kind given its tables: steps, judge windows and line texts.
#pragma once

#include "column_workbench/forms/workbench_form.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace halvorn::column_workbench {

// A judge window, both bounds included, compared in single precision.
struct Limits {
    double low;
    double high;
};

// "OK" inside the limits, "NG" outside; empty without limits.
QString verdict(float value, const std::optional<Limits>& limits);

// How a window writes its judged line: "Results", a gap, the text as typed,
// the unit, a gap, the verdict; and the text of its input error box.
struct JudgeFormat {
    int gapBefore;
    QString unit;
    int gapAfter;
    QString inputError;
};

class CheckForm : public WorkbenchForm {
    Q_OBJECT
public:
    CheckForm(const link::WindowServices& services, Receiver receiver, JudgeFormat format);

    QListWidget* List1 = nullptr;

protected:
    // The list line of a measurement step: name, gap, judge window text.
    void addStepLine(const QString& name, const QString& gap, const QString& window);
    // Judges the judge box's text: a text that the judge-text test refuses,
    // or that is no number, shows the input error box and adds nothing;
    // otherwise one line with the verdict for the number.
    void judge(const QLineEdit* box, const std::function<QString(float)>& verdictFor);

private:
    JudgeFormat format_;
};

} // namespace halvorn::column_workbench
