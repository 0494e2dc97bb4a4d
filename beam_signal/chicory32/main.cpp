/*
 * Hands link::runProgram a factory that builds the window, runs Form_Load to connect and read the
 * values, and shows it last.
 */
#include "frm_exp_mrk.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {QStringLiteral("chicory32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<chicory32::FrmExpMrk>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
