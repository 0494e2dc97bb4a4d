// What a window receives: one bundle of everything it talks to outside
// itself. Production code passes the real services (SystemServices), tests
// the fakes and recorders (tests/support/window_fixture.h); a window never
// knows which it has.
//
//     Form2::Form2(const link::WindowServices& services)
//         : colctl_(services.colctl), beep_(services.beep), ...
#pragma once

#include "link/colctl.h"
#include "link/status_connection.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/process_start.h"
#include "platform/profile.h"
#include "platform/window_messages.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace halvorn::link {

struct WindowServices {
    Colctl& colctl;
    platform::Beep& beep;
    platform::MessageBox& messageBox;
    platform::WindowMessages& windowMessages;
    // Settings files, in the Windows directory.
    platform::Profile& profile;
    platform::StartProgram startProgram;
    // Starts a program file held open: the file checked is the file run.
    platform::StartProgramFile startProgramFile;
    // Where the window's status connection connects.
    StatusEndpoint status = {};
};

// The real services, owned by a program's main.
class SystemServices {
public:
    SystemServices();
    ~SystemServices();
    SystemServices(const SystemServices&) = delete;
    SystemServices& operator=(const SystemServices&) = delete;

    const WindowServices& services() const { return services_; }

private:
    ColctlLibrary colctl_;
    platform::SystemBeep beep_;
    platform::SystemMessageBox messageBox_;
    platform::SystemWindowMessages windowMessages_;
    platform::Profile profile_;
    WindowServices services_;
};

// How a program starts, beside its first window.
struct ProgramStart {
    // The programs that allow one copy only name their lock here; empty lets
    // any number run.
    QString singleInstance;
};

// Builds, loads and shows the program's first window; null when the program
// has nothing left to show (a setup program whose dialog has ended, a
// launcher that cannot start) and ends at once.
using FirstWindow = std::function<std::unique_ptr<QWidget>(const WindowServices&)>;

// A program's main, whole: the single-instance test (a second copy ends at
// once, before it touches the instrument and without a message), the
// application object, the real services and the first window; then the
// event loop until the last window closes. Returns the exit code.
//
//     int main(int argc, char* argv[]) {
//         return link::runProgram(argc, argv, {QStringLiteral("larkspur")},
//                                 [](const link::WindowServices& s) {
//                                     auto form = std::make_unique<Form2>(s);
//                                     form->Form_Load();
//                                     form->show();
//                                     return form;
//                                 });
//     }
int runProgram(int argc, char* argv[], const ProgramStart& start, const FirstWindow& firstWindow);

} // namespace halvorn::link
