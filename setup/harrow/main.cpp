#include "platform/message_box.h"
#include "platform/profile.h"
#include "setup/harrow/port_setup.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    halvorn::platform::Profile profile;
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::setup::CPortSetupApp setup(profile, messageBox);
    setup.InitInstance();
    return 0;
}
