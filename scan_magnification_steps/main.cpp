#include "form2.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // A second copy would take the instrument's adjustment mode from the first.
    return link::runProgram(argc, argv, {QStringLiteral("larkspur4_32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<larkspur4::Form2>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
