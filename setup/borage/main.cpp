#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/process_start.h"
#include "setup/borage/frm_borage.h"

#include <QDir>

int main(int argc, char* argv[]) {
    halvorn::platform::Application app(argc, argv);
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::setup::frmBorage form(messageBox, &halvorn::platform::startProgram,
                                   QDir::currentPath());
    if (!form.Form_Load())
        return 0;
    form.show();
    return app.exec();
}
