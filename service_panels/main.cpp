#include "link/colctl.h"
#include "platform/application.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "service_panels/frm_main.h"

int main(int argc, char* argv[]) {
    halvorn::platform::SingleInstance instance(QStringLiteral("bracken32"));
    if (instance.anotherInstanceRunning())
        return 0;

    halvorn::platform::Application app(argc, argv);
    halvorn::link::ColctlLibrary colctl;
    halvorn::platform::SystemBeep beep;
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::service_panels::frmMain window(colctl, beep, messageBox);
    window.Form_Load();
    window.show();
    return app.exec();
}
