#include "setup/option/option_setup.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // The start routine runs the dialog to its end; no window stays open.
    return link::runProgram(argc, argv, {}, [](const link::WindowServices& services) {
        setup::COptionSetupApp(services).InitInstance();
        return std::unique_ptr<QWidget>();
    });
}
