// Loaded into a program under test with LD_PRELOAD: presses the default
// button of every modal window the program opens (OK of a setup dialog, OK
// of a message box), so the unchanged program runs through as if an engineer
// confirmed everything.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Queued, so that this timer's handler has returned before the click opens
// the next modal window (a timer does not fire again inside its own handler).
void clickLater(QPushButton* button) {
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
}

void confirmModalWindows() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [answered = QPointer<QWidget>()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == answered)
            return; // each window is answered once
        answered = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (QPushButton* button = box->defaultButton())
                clickLater(button);
            return;
        }
        if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("IDOK")))
            clickLater(ok);
    });
    timer->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(confirmModalWindows)
