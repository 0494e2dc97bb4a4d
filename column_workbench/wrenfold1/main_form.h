// The workbench window: the model name of the connected instrument and eight
// buttons, each opening one adjustment or check window after closing the one
// that was open, so that at most one is open beside this window.
#pragma once

#include "column_workbench/forms/accv_form.h"
#include "column_workbench/forms/ad_form.h"
#include "column_workbench/forms/al_form.h"
#include "column_workbench/forms/cl_form.h"
#include "column_workbench/forms/ol_axis.h"
#include "column_workbench/forms/ol_form.h"
#include "column_workbench/forms/olwd_form.h"
#include "column_workbench/forms/z_form.h"
#include "link/window_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace halvorn::wrenfold1 {

class MAIN_FORM : public QWidget {
    Q_OBJECT
public:
    explicit MAIN_FORM(const link::WindowServices& services, QWidget* parent = nullptr);
    ~MAIN_FORM() override;

    void Form_Load();

    void cmdCL_Click();
    void cmdOL_Click();
    void cmdGunA_Click();
    void cmdAccv_Click();
    void cmdZ_Click();
    void cmdAutoAD_Click();
    void cmdOLWD_Click();
    void cmdOLAxis_Click();

    // The model name for a model index; empty for an index without one.
    static QString ModelName(int16_t index);

    // The workbench window open beside this one, or null.
    column_workbench::WorkbenchForm* openWindow() const;

    QLineEdit* txtSemType;
    QGroupBox* Frame2;
    QPushButton* cmdCL;
    QPushButton* cmdOL;
    QPushButton* cmdGunA;
    QPushButton* cmdAccv;
    QPushButton* cmdZ;
    QPushButton* cmdAutoAD;
    QPushButton* cmdOLWD;
    QPushButton* cmdOLAxis;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum Window { CL, OL, GunA, Accv, Z, AutoAD, OLWD, OLAxis, WindowCount };
    using Maker = std::function<column_workbench::WorkbenchForm*()>;

    void buildControls();
    // Closes the open window unless it is `window`'s, then opens `window`'s
    // or brings it to the front.
    void open(Window window);
    void closeOpenWindow();

    link::WindowServices services_;
    // The state of each window, kept for the whole run.
    column_workbench::Z_FORM::State zState_;
    column_workbench::AD_FORM::State adState_;
    column_workbench::OLWD_FORM::State olwdState_;
    std::array<Maker, WindowCount> makers_;
    QPointer<column_workbench::WorkbenchForm> open_;
    Window openKind_ = WindowCount;
};

} // namespace halvorn::wrenfold1
