#include "form1.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // One command window: a second would only race the first on the bus.
    return link::runProgram(argc, argv, {QStringLiteral("sainfoin32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<sainfoin32::Form1>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
