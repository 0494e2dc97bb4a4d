/*
 * Runs the port setup through a single InitInstance call and ends with exit code 0, whatever the
 * user chose.
 */
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "setup/harrow/port_setup.h"

int main(int argc, char* argv[]) {
    halvorn::platform::Application app(argc, argv);
    halvorn::platform::Profile profile;
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::setup::CPortSetupApp setup(profile, messageBox);
    setup.InitInstance();
    return 0;
}
