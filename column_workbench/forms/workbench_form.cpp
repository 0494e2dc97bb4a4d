/*
 * Gives the workbench windows their common life cycle. The constructor makes exactly one of the
 * two status receivers, and connectStatus opens whichever exists. Closing the window leads to
 * Form_Unload, which runs the window's own unloadSteps, closes an in-form receiver and then emits
 * unloaded.
 */
#include "workbench_form.h"

#include "link/form_status_receiver.h"
#include "link/status_connection.h"
#include "platform/fixed_window.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QShowEvent>

namespace halvorn::column_workbench {

WorkbenchForm::WorkbenchForm(const link::WindowServices& services, Receiver receiver)
    : colctl_(services.colctl), beep_(services.beep), messageBox_(services.messageBox),
      semFunc_(services.colctl, services.beep) {
    platform::removeMaximizeButton(*this);
    if (receiver == Receiver::InForm) {
        inForm_ = new link::FormStatusReceiver(*this, *this, services.messageBox, services.status);
        Winsock1 = inForm_;
    } else {
        programWide_ =
            new link::StatusConnection(services.messageBox, *this, services.status, this);
        Winsock1 = programWide_;
    }
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
}

WorkbenchForm::~WorkbenchForm() = default;

void WorkbenchForm::connectStatus() {
    if (inForm_)
        inForm_->connectToService();
    else
        programWide_->connectToService();
}

void WorkbenchForm::addLine(QListWidget* list, const QString& line) {
    list->addItem(line);
    list->scrollToBottom();
}

void WorkbenchForm::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
    if (destroyOnClose_)
        deleteLater();
}

void WorkbenchForm::showEvent(QShowEvent* event) {
    // The design size is set by now.
    setFixedSize(size());
    QWidget::showEvent(event);
}

void WorkbenchForm::Form_Unload() {
    if (unloaded_)
        return;
    // Set before the steps, so that a call coming back in from unloadSteps or from a slot on
    // unloaded returns at once.
    unloaded_ = true;
    unloadSteps();
    // No event reaches a closed window, also none already queued.
    if (inForm_)
        inForm_->close();
    emit unloaded();
}

// With 'g' trailing zeros are dropped: 475 gives 47.5 and 200 gives 20.
QString tenthsText(int32_t tenths) {
    // A point only where one is needed, whatever the locale.
    return QString::number(tenths / 10.0, 'g', 15);
}

} // namespace halvorn::column_workbench
