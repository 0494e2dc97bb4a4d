/*
 * Builds the workbench window and routes the eight button handlers through one function, open,
 * which picks an entry of makers_ by window kind. open_ and openKind_ record the current window;
 * they are reset by closeOpenWindow, or by the unloaded signal when the window closes itself. The
 * state members stay here and are handed to new windows. Form_Load has to follow construction,
 * since the constructor does not read the model name.
 */
#include "main_form.h"

#include "link/colctl.h"
#include "platform/fixed_window.h"
#include "platform/form_builder.h"
#include "platform/placement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace halvorn::wrenfold1 {

using column_workbench::Receiver;
using column_workbench::WorkbenchForm;

MAIN_FORM::MAIN_FORM(const link::WindowServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    platform::setUpForm(*this, "MAIN_FORM", QStringLiteral("WRENFOLD1 ADJUST"), 2550, 4230);
    platform::removeMaximizeButton(*this);
    // Freezes the size the window has at this point, so setUpForm has to run first.
    setFixedSize(size());
    buildControls();
    // Indexed by the Window enum, so each kind needs an entry before its button is clicked:
    // calling an empty std::function throws. The lambdas use the member services_, not the
    // constructor's parameter, because they run long after the constructor returns.
    makers_[Z] = [this] {
        return new column_workbench::Z_FORM(services_, Receiver::InForm, zState_);
    };
    makers_[CL] = [this] { return new column_workbench::CL_FORM(services_, Receiver::InForm); };
    makers_[OL] = [this] { return new column_workbench::OL_FORM(services_, Receiver::InForm); };
    makers_[OLWD] = [this] {
        return new column_workbench::OLWD_FORM(services_, Receiver::InForm, olwdState_);
    };
    makers_[OLAxis] = [this] { return new column_workbench::OL_AXIS(services_, Receiver::InForm); };
    makers_[GunA] = [this] { return new column_workbench::AL_FORM(services_, Receiver::InForm); };
    makers_[Accv] = [this] { return new column_workbench::ACCV_FORM(services_, Receiver::InForm); };
    makers_[AutoAD] = [this] {
        return new column_workbench::AD_FORM(services_, Receiver::InForm, adState_);
    };
    // The button pointers are copied here, so buildControls must have filled them already.
    const std::array<std::pair<QPushButton*, void (MAIN_FORM::*)()>, WindowCount> handlers{{
        {cmdCL, &MAIN_FORM::cmdCL_Click},
        {cmdOL, &MAIN_FORM::cmdOL_Click},
        {cmdGunA, &MAIN_FORM::cmdGunA_Click},
        {cmdAccv, &MAIN_FORM::cmdAccv_Click},
        {cmdZ, &MAIN_FORM::cmdZ_Click},
        {cmdAutoAD, &MAIN_FORM::cmdAutoAD_Click},
        {cmdOLWD, &MAIN_FORM::cmdOLWD_Click},
        {cmdOLAxis, &MAIN_FORM::cmdOLAxis_Click},
    }};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
}

// The opened window has no parent, so Qt would not delete it along with this one. The body runs
// while the state members still exist. open_ is null if the window is already gone, and deleting
// null does nothing.
MAIN_FORM::~MAIN_FORM() {
    // A window still open when the program ends goes with it.
    delete open_.data();
}

void MAIN_FORM::buildControls() {
    platform::FormBuilder form(*this);
    txtSemType =
        form.textBox("txtSemType", {60, 60, 2415, 330},
                     {.foreColor = 0x0000FF00, .backColor = 0, .fontPoints = 9, .bold = true});
    Frame2 = form.frame("Frame2", QStringLiteral("Select Bottan"), {60, 480, 2415, 3690});
    platform::FormBuilder buttons = form.inside(*Frame2);
    // Rows are 420 apart: row 0 starts at 300, and row 7 starts at 3240 and ends at 3600, inside
    // the frame's height of 3690.
    const auto place = [](int row) {
        return platform::DesignRect{240, 300 + row * 420, 1935, 360};
    };
    cmdCL = buttons.button("cmdCL", QStringLiteral("CL"), place(0));
    cmdOL = buttons.button("cmdOL", QStringLiteral("OL"), place(1));
    cmdGunA = buttons.button("cmdGunA", QStringLiteral("Gun Aln"), place(2));
    cmdAccv = buttons.button("cmdAccv", QStringLiteral("Accv"), place(3));
    cmdZ = buttons.button("cmdZ", QStringLiteral("Z"), place(4));
    cmdAutoAD = buttons.button("cmdAutoAD", QStringLiteral("AUTO A/D"), place(5));
    cmdOLWD = buttons.button("cmdOLWD", QStringLiteral("OL WD"), place(6));
    cmdOLAxis = buttons.button("cmdOLAxis", QStringLiteral("OL Axis"), place(7));
}

QString MAIN_FORM::ModelName(int16_t index) {
    switch (index) {
    case 0:
        return QStringLiteral("KLV-Cedar/LV");
    case 1:
        return QStringLiteral("KLV-Larch/LV");
    case 2:
        return QStringLiteral("KLV-Rowan/LV");
    case 4:
        return QStringLiteral("KLV-Hazel/LV");
    case 5:
        return QStringLiteral("KLV-Birch/LV");
    case 6:
        return QStringLiteral("KLV-Aspen/LV");
    default:
        return QString();
    }
}

void MAIN_FORM::Form_Load() {
    platform::makeTopmost(*this);
    // A failed read keeps the index's initial 0.
    txtSemType->setText(ModelName(services_.colctl.sem_GetSemType().value_or(0)));
}

WorkbenchForm* MAIN_FORM::openWindow() const {
    return open_.data();
}

void MAIN_FORM::closeOpenWindow() {
    // Both fields are cleared before closing, so an unloaded signal sent meanwhile finds no match
    // in open_.
    WorkbenchForm* window = open_.data();
    open_ = nullptr;
    openKind_ = WindowCount;
    if (!window)
        return;
    // The close procedure runs now, before anything else opens.
    window->Form_Unload();
    window->close();
}

void MAIN_FORM::open(Window kind) {
    // open_ is tested as well because it becomes null by itself when its window is destroyed,
    // while openKind_ keeps its old value.
    if (open_ && openKind_ == kind) {
        platform::bringToFront(*open_);
        return;
    }
    closeOpenWindow();
    WorkbenchForm* window = makers_[kind]();
    window->setDestroyOnClose(true);
    open_ = window;
    openKind_ = kind;
    // Closed by its own close box: MAIN_FORM is alone again.
    connect(window, &WorkbenchForm::unloaded, this, [this, window] {
        // A window that is no longer the current one must not clear the entry of its successor.
        if (open_ == window) {
            open_ = nullptr;
            openKind_ = WindowCount;
        }
    });
    window->Form_Load();
    window->show();
}

void MAIN_FORM::cmdCL_Click() {
    open(CL);
}
void MAIN_FORM::cmdOL_Click() {
    open(OL);
}
void MAIN_FORM::cmdGunA_Click() {
    open(GunA);
}
void MAIN_FORM::cmdAccv_Click() {
    open(Accv);
}
void MAIN_FORM::cmdZ_Click() {
    open(Z);
}
void MAIN_FORM::cmdAutoAD_Click() {
    open(AutoAD);
}
void MAIN_FORM::cmdOLWD_Click() {
    open(OLWD);
}
void MAIN_FORM::cmdOLAxis_Click() {
    open(OLAxis);
}

void MAIN_FORM::closeEvent(QCloseEvent* event) {
    closeOpenWindow();
    event->accept();
}

} // namespace halvorn::wrenfold1
