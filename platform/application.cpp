/*
 * Passes each event through Qt's own dispatch inside a try block, so an exception stops here
 * instead of unwinding into the event loop.
 */
#include "application.h"

#include <QLoggingCategory>
#include <exception>

namespace halvorn::platform {

Q_LOGGING_CATEGORY(lcApplication, "halvorn.application")

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCWarning(lcApplication) << "handler of" << receiver << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcApplication) << "handler of" << receiver << "failed";
    }
    // Reached only after a catch; the sender sees the event as unhandled.
    return false;
}

} // namespace halvorn::platform
