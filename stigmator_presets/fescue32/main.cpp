/*
 * Starts the fescue32 program: runProgram gets a factory that builds the window from the services,
 * loads it with Form_Load before showing it, and returns it.
 */
#include "stigmator_presets/preset_window.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {QStringLiteral("fescue32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<stigmator_presets::frmAfc>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
