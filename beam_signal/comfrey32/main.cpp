#include "frm_adj_srt.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // A second copy would take the SRT adjustment mode from the first.
    return link::runProgram(argc, argv, {QStringLiteral("comfrey32")},
                            [](const link::WindowServices& services) {
                                auto form = std::make_unique<comfrey32::frmAdjSrt>(services);
                                form->Form_Load();
                                form->show();
                                return form;
                            });
}
