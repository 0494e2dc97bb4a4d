/*
 * Runs the adjustment window as a single running copy: the instance test comes before anything
 * else, so a second copy ends with code 0. The objects handed to the window are declared before it
 * and so outlive it.
 */
#include "form2.h"
#include "link/colctl.h"
#include "platform/application.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"

int main(int argc, char* argv[]) {
    // A second copy would take the instrument's adjustment mode from the first.
    halvorn::platform::SingleInstance instance(QStringLiteral("larkspur"));
    if (instance.anotherInstanceRunning())
        return 0;

    halvorn::platform::Application app(argc, argv);
    halvorn::link::ColctlLibrary colctl;
    halvorn::platform::SystemBeep beep;
    halvorn::platform::SystemMessageBox messageBox;
    halvorn::larkspur::Form2 form(colctl, beep, messageBox);
    form.Form_Load();
    form.show();
    return app.exec();
}
