#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/process_start.h"
#include "platform/profile.h"
#include "setup/option/option_setup.h"

int main(int argc, char* argv[]) {
    halvorn::platform::Application app(argc, argv);
    halvorn::platform::Profile profile;
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::setup::COptionSetupApp setup(profile, messageBox, &halvorn::platform::startProgram);
    setup.InitInstance();
    return 0;
}
