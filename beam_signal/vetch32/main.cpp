/*
 * Starts the program by handing runProgram a factory that creates, loads and returns the window.
 */
#include "form1.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // One window drives the instrument's one calibration cursor.
    return link::runProgram(argc, argv, {QStringLiteral("vetch32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<vetch32::Form1>(services);
                                // Loading comes before show(), so the window appears with its
                                // corner, texts and button states already set.
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
