#include "frm_bcx.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // A second copy would take the BCX adjustment from the first.
    return link::runProgram(argc, argv, {QStringLiteral("teasel32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<teasel32::frmBCX>(services);
                                // Refused: the program ends at once.
                                if (!form->Form_Load())
                                    return std::unique_ptr<teasel32::frmBCX>();
                                form->show();
                                return form;
                            });
}
