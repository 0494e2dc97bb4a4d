#include "platform/message_box.h"
#include "platform/process_start.h"
#include "platform/profile.h"
#include "setup/option/option_setup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    halvorn::platform::Profile profile;
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::setup::COptionSetupApp setup(profile, messageBox, &halvorn::platform::startProgram);
    setup.InitInstance();
    return 0;
}
