/*
 * Builds the service menu window and opens or closes one panel per Tools item. A slot in tools_
 * pairs each action with a guarded pointer to its panel, and the slot's index also selects the
 * entry in panelTypes(), so both tables and the constructor's list must keep one order. A click
 * goes through the constructor's lambda to mnuTools_Click, where the check mark decides between
 * closing and opening. Closing the window runs Form_Unload once, which closes flagged panels and
 * quits the application.
 */
#include "service_panels/frm_main.h"

#include "platform/form_builder.h"
#include "platform/placement.h"
#include "platform/window_places.h"
#include "service_panels/panels.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace halvorn::service_panels {

namespace {

struct ToolItem {
    const char* name;
    const char* caption;
};

// In menu order, which is also the order in which the unload closes them:
// item i opens panelTypes()[i].
const ToolItem ToolItems[] = {
    {"mnuT_OL", "OL"},          {"mnuT_CL", "CL/Spot size"},   {"mnuT_Stigma", "STIGMATOR"},
    {"mnuT_AFC", "AFC"},        {"mnuT_Gun", "GUN Alignment"}, {"mnuT_LC", "L.C/Filament"},
    {"mnuT_Tone", "CONT/BRIT"}, {"mnuT_Z", "Z-Sensor"},        {"mnuT_FShift", "FINE Shift"},
};

QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction* addTool(QMenu* menu, int index) {
    QAction* item = addItem(menu, ToolItems[index].name, ToolItems[index].caption);
    item->setCheckable(true);
    return item;
}

} // namespace

// Members initialise in the header's declaration order, so each menu must be declared before its
// items, and openFlags_ before services_, which is built from it.
frmMain::frmMain(const link::WindowServices& services)
    : mnuFile(addMenu(menuBar(), "mnuFile", "&File")),
      mnuF_Exit(addItem(mnuFile, "mnuF_Exit", "E&xit")),
      mnuTools(addMenu(menuBar(), "mnuTools", "&Tools")), mnuT_OL(addTool(mnuTools, 0)),
      mnuT_CL(addTool(mnuTools, 1)), mnuT_Stigma(addTool(mnuTools, 2)),
      mnuT_AFC(addTool(mnuTools, 3)), mnuT_Gun(addTool(mnuTools, 4)), mnuT_LC(addTool(mnuTools, 5)),
      mnuT_Tone(addTool(mnuTools, 6)), mnuT_Z(addTool(mnuTools, 7)),
      mnuT_FShift(addTool(mnuTools, 8)), services_{services, openFlags_} {
    platform::setUpForm(*this, "frmMain", QStringLiteral("bracken Status Menu"));
    const std::array<QAction*, ToolCount> items{
        mnuT_OL, mnuT_CL, mnuT_Stigma, mnuT_AFC, mnuT_Gun, mnuT_LC, mnuT_Tone, mnuT_Z, mnuT_FShift};
    for (int i = 0; i < ToolCount; ++i) {
        tools_[i].item = items[i];
        connect(items[i], &QAction::triggered, this, [this, item = items[i]](bool checked) {
            // The click has toggled the mark already; the handler decides by
            // the mark as it was.
            item->setChecked(!checked);
            // An unchecked item arrives here checked, is set back to unchecked, and so opens its
            // panel. setChecked emits toggled, not triggered, so the handler does not call itself.
            mnuTools_Click(item);
        });
    }
    connect(mnuF_Exit, &QAction::triggered, this, &frmMain::mnuF_Exit_Click);
}

// Runs before openFlags_ and services_ are destroyed. A panel that is already gone reads as null,
// and deleting null does nothing.
frmMain::~frmMain() {
    for (Tool& tool : tools_)
        delete tool.panel.data();
}

void frmMain::Form_Load() {
    platform::makeTopmost(*this);
    // The design's client area below this system's menu bar.
    constexpr const platform::WindowPlace& design = platform::places::ServiceMenu;
    resize(platform::twipsToPixels(design.width, logicalDpiX()),
           menuBar()->sizeHint().height() + platform::twipsToPixels(design.height, logicalDpiY()));
    // Must be stored before loaded_ is set, because resizeEvent passes it on as the limit from
    // then on.
    designSize_ = size();
    platform::placeInCorner(*this, platform::Corner::TopRight);
    loaded_ = true;
}

void frmMain::mnuTools_Click(QAction* item) {
    Tool* tool = toolOf(item);
    if (!tool)
        return;
    if (item->isChecked()) {
        // The pointer is null if the panel was destroyed meanwhile; the click then just clears the
        // mark.
        if (tool->panel)
            tool->panel->close();
        item->setChecked(false);
        return;
    }
    // Each opening is a fresh window that connects and reads its values anew.
    ServicePanel* panel = panelTypes()[std::size_t(tool - tools_.data())].create(services_, item);
    // The slot's offset in tools_ chose the type: mnuT_AFC sits in tools_[3], so it gets
    // panelTypes()[3].
    tool->panel = panel;
    panel->Form_Load();
    panel->show();
    item->setChecked(true);
}

void frmMain::mnuF_Exit_Click() {
    close();
}

ServicePanel* frmMain::panel(const QAction* item) const {
    const Tool* tool = toolOf(item);
    return tool ? tool->panel.data() : nullptr;
}

void frmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload() {
    if (unloaded_)
        return;
    // Set before the panels close, so a further close event, even one arriving during this loop,
    // returns at once.
    unloaded_ = true;
    // A panel is closed only if its type's open flag is set and its pointer is still live.
    for (int i = 0; i < ToolCount; ++i)
        if (openFlags_.*panelTypes()[std::size_t(i)].design.openFlag && tools_[i].panel)
            tools_[i].panel->close();
    QCoreApplication::quit();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (loaded_)
        limitToDesignSize(*this, designSize_);
}

frmMain::Tool* frmMain::toolOf(const QAction* item) {
    for (Tool& tool : tools_)
        if (tool.item == item)
            return &tool;
    return nullptr;
}

// The cast only shares the search: the other overload modifies nothing, and the result is const
// again.
const frmMain::Tool* frmMain::toolOf(const QAction* item) const {
    return const_cast<frmMain*>(this)->toolOf(item);
}

} // namespace halvorn::service_panels
