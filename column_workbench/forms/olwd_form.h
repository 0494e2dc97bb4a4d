// The objective-lens working-distance window: with the Z sensor at 46 to
// 50 mm the engineer stores the working-distance offset ("Z48"), then
// confirms the working distance at about 20 mm and 8 mm; the objective lens
// is stepped coarse and fine beside the monitor of voltage, Z and WD.
#pragma once

#include "column_workbench/forms/workbench_form.h"
#include "platform/controls.h"

#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace halvorn::column_workbench {

class OLWD_FORM : public WorkbenchForm {
    Q_OBJECT
public:
    // The values that outlive the window in the workbench.
    struct State {
        // The last Z sensor report of the program's run, in mm.
        int32_t z = 0;
        // In 0.1 mm: read at each opening, replaced by each report.
        int32_t wd = 0;
    };

    OLWD_FORM(const link::WindowServices& services, Receiver receiver, State& state);
    OLWD_FORM(const link::WindowServices& services, Receiver receiver);
    ~OLWD_FORM() override;

    void Form_Load() override;
    void SemProc(int32_t& lval, int16_t& ival) override;

    void Command5_Click(); // Z48, preset
    void Command1_Click(); // Z20, confirm
    void Command2_Click(); // Z8, confirm
    void Command4_Click(); // Lens Reset
    void updCrs_Change();
    void updFine_Change();

    QGroupBox* Frame1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QGroupBox* Frame4;
    QLineEdit* Text4;
    platform::UpDown* updCrs;
    QLineEdit* Text5;
    platform::UpDown* updFine;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command1;
    QPushButton* Command2;
    QListWidget* List1;

protected:
    void unloadSteps() override;

private:
    void buildControls();
    // The confirm step of a Z band, in mm, with its accepted working
    // distance in 0.1 mm.
    void confirm(int32_t zLow, int32_t zHigh, int32_t wdLow, int32_t wdHigh);
    QString resultLine(const QString& outcome) const;

    std::unique_ptr<State> ownState_;
    State& state_;
};

} // namespace halvorn::column_workbench
