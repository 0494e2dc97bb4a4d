/*
 * Starts a program of one window: the form is loaded before it is shown and handed back to
 * runProgram.
 */
#include "column_workbench/forms/olwd_form.h"

int main(int argc, char* argv[]) {
    using namespace halvorn;
    return link::runProgram(argc, argv, {}, [](const link::WindowServices& services) {
        auto form = std::make_unique<column_workbench::OLWD_FORM>(
            services, column_workbench::Receiver::ProgramWide);
        form->Form_Load();
        form->show();
        return form;
    });
}
