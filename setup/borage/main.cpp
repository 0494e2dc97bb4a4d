#include "setup/borage/frm_borage.h"

#include <QDir>

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {}, [](const link::WindowServices& services) {
        // The list is read from the folder the launcher was started in.
        auto form = std::make_unique<setup::frmBorage>(services, QDir::currentPath());
        if (!form->Form_Load())
            return std::unique_ptr<setup::frmBorage>();
        form->show();
        return form;
    });
}
