/*
 * Runs Swob_FORM as a program of its own, handing runProgram a function that builds, loads and
 * shows it.
 */
#include "swob_form.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    // Any number of copies may run.
    return link::runProgram(argc, argv, {}, [](const link::WindowServices& services) {
        auto form = std::make_unique<column_workbench::Swob_FORM>(services);
        form->Form_Load();
        form->show();
        return form;
    });
}
