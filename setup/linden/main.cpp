/*
 * Runs the frequency setup through a single InitInstance call; the exit code is 0 even when
 * nothing was changed.
 */
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "setup/linden/freq_setup.h"

int main(int argc, char* argv[]) {
    halvorn::platform::Application app(argc, argv);
    halvorn::platform::Profile profile;
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::setup::CFreqSetupApp setup(profile, messageBox);
    setup.InitInstance();
    return 0;
}
