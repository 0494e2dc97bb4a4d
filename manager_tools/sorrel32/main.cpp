/*
 * Starts the adjustment window: the callback receives the services, builds the form, loads it
 * before showing it, and hands its ownership back to the runner.
 */
#include "frm_lv_adj.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // The instrument runs one valve adjustment at a time.
    return link::runProgram(argc, argv, {QStringLiteral("sorrel32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<sorrel32::frmLvAdj>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
