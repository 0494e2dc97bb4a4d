#include "check_form.h"

#include "column_workbench/sem_func/sem_func.h"
#include "platform/message_box.h"

#include <QLineEdit>
#include <QListWidget>

namespace halvorn::column_workbench {

QString verdict(float value, const std::optional<Limits>& limits) {
    if (!limits)
        return QString();
    return sem_func::withinSingle(value, limits->low, limits->high) ? QStringLiteral("OK")
                                                                    : QStringLiteral("NG");
}

CheckForm::CheckForm(const link::WindowServices& services, Receiver receiver, JudgeFormat format)
    : WorkbenchForm(services, receiver), format_(std::move(format)) {}

void CheckForm::addStepLine(const QString& name, const QString& gap, const QString& window) {
    addLine(List1, name + gap + window);
}

void CheckForm::judge(const QLineEdit* box, const std::function<QString(float)>& verdictFor) {
    const QString text = box->text();
    // A text that passes the test but is no number (12x, zz) is as wrong an
    // input as a letter: the same box, and no line.
    const std::optional<float> value =
        sem_func::IsJudgeText(text) ? sem_func::JudgeNumber(text) : std::nullopt;
    if (!value) {
        messageBox_.show(format_.inputError, QString(), platform::MessageBox::OkOnly);
        return;
    }
    addLine(List1, QStringLiteral("Results") + QString(format_.gapBefore, u' ') + text +
                       format_.unit + QString(format_.gapAfter, u' ') + verdictFor(*value));
}

} // namespace halvorn::column_workbench
