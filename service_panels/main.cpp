/*
 * Starts the program: the callback given to runProgram makes the main window, calls its
 * Form_Load() before show(), and hands ownership back to the caller.
 */
#include "service_panels/frm_main.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {QStringLiteral("bracken32")},
                            [](const link::WindowServices& services) {
                                auto window = std::make_unique<service_panels::frmMain>(services);
                                window->Form_Load();
                                window->show();
                                return window;
                            });
}
