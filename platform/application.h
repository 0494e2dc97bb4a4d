// The application object of every program with windows. A failure (an
// exception) inside any control, timer or socket handler is logged and the
// event is dropped: the engineer's program goes on, as a handler that fails
// must never end it.
#pragma once

#include <QApplication>

namespace halvorn::platform {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace halvorn::platform
