/*
 * Wires the real services into one bundle and runs a program's start-up, with the order of
 * declarations deciding what outlives what.
 */
#include "link/window_services.h"

#include "platform/application.h"
#include "platform/form_builder.h"
#include "platform/single_instance.h"

#include <QWidget>
#include <optional>

namespace halvorn::link {

// The bundle refers to the members declared before it, so services_ stays last; status is omitted
// and keeps its default.
SystemServices::SystemServices()
    : services_{colctl_,
                beep_,
                messageBox_,
                windowMessages_,
                profile_,
                &platform::startProgram,
                &platform::startProgramFile} {}

SystemServices::~SystemServices() = default;

int runProgram(int argc, char* argv[], const ProgramStart& start, const FirstWindow& firstWindow) {
    // Declared first, so it is destroyed last, after the window and services.
    std::optional<platform::SingleInstance> instance;
    if (!start.singleInstance.isEmpty()) {
        instance.emplace(start.singleInstance);
        if (instance->anotherInstanceRunning())
            return 0;
    }
    platform::Application app(argc, argv);
    // Message boxes and menus too, not only the forms.
    platform::Application::setFont(platform::suiteFont());
    SystemServices system;
    // Destroyed before system and app, which it still needs while closing down.
    const std::unique_ptr<QWidget> window = firstWindow(system.services());
    if (!window)
        return 0;
    return platform::Application::exec();
}

} // namespace halvorn::link
