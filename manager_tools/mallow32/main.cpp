#include "form1.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // The manager runs one calibration and reports to one window.
    return link::runProgram(argc, argv, {QStringLiteral("mallow32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<mallow32::Form1>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
