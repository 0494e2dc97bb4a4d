// What the setup dialog tests share: a message box that looks at the world
// when it is shown, and ways to run a setup dialog without blocking.
#pragma once

#include "setup/setup_dialog.h"
#include "tests/support/recorders.h"
#include "tests/support/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace halvorn::test {

// The services of a setup window whose profile, boxes and program start a
// test holds itself; the rest are fakes that live as long as the test program.
inline link::WindowServices setupServices(platform::Profile& profile, platform::MessageBox& boxes,
                                          platform::StartProgram start = {}) {
    static WindowFixture fakes;
    link::WindowServices services = fakes.services();
    return {services.colctl,          services.beep, boxes, services.windowMessages, profile,
            start ? start : services.startProgram, services.status};
}

// How a test ends a dialog.
enum class Ending { Ok, Cancel, CloseBox, Escape, None };

inline void end(setup::SetupDialog& dialog, Ending ending) {
    switch (ending) {
    case Ending::Ok:
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        break;
    case Ending::Cancel:
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        break;
    case Ending::CloseBox:
        dialog.close();
        break;
    case Ending::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case Ending::None:
        break;
    }
}

inline void click(setup::SetupDialog& dialog, const QString& name) {
    auto* button = dialog.findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// A runner for the start routine that opens the dialog without blocking,
// lets `steps` look at it and drive it, then ends it as told (an open dialog
// left by a failing step is cancelled).
inline setup::SetupApp::DialogRunner driveDialog(std::function<void(setup::SetupDialog&)> steps,
                                                 Ending ending) {
    return [steps = std::move(steps), ending](setup::SetupDialog& dialog) {
        dialog.Open();
        if (steps)
            steps(dialog);
        if (!QTest::currentTestFailed())
            end(dialog, ending);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.Result();
    };
}

// Runs `action` on the modal window once the code under test has opened one
// (inside its event loop); a window still open after `action` is rejected, so
// a failing test never hangs on it.
inline void whenModal(std::function<void(QWidget&)> action) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start(10);
}

} // namespace halvorn::test
