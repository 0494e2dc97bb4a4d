/*
 * Runs the program with one bias window, loaded before it is shown, whose ownership passes to
 * runProgram.
 */
#include "column_workbench/yarrow32/bias_form.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {}, [](const link::WindowServices& services) {
        auto form = std::make_unique<column_workbench::BIAS_FORM>(services);
        form->Form_Load();
        form->show();
        return form;
    });
}
