/*
 * Hands link::runProgram a factory that builds the window, fills it through Form_Load and only
 * then shows it, so it appears with its values.
 */
#include "form1.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {QStringLiteral("burdock32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<burdock32::Form1>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
