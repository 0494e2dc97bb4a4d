#include "frm_beiw_adj.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // Any number may run: the detector window takes no lock.
    return link::runProgram(argc, argv, {}, [](const link::WindowServices& services) {
        auto form = std::make_unique<madder32::frmBeiwAdj>(services);
        form->Form_Load();
        form->show();
        return form;
    });
}
