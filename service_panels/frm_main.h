// The service program's menu window: a narrow menu bar at the top-right
// corner whose Tools items open and close the nine service panels.
#pragma once

#include "service_panels/service_panel.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

class QAction;
class QMenu;

namespace halvorn::service_panels {

class frmMain final : public QMainWindow {
    Q_OBJECT
public:
    // The menu window talks to nothing itself; it passes what it is given on
    // to the panels it opens.
    explicit frmMain(const link::WindowServices& services);
    // Panels still loaded go without their unload steps, as when the program ends.
    ~frmMain() override;

    // Topmost, design size, top-right corner.
    void Form_Load();

    // A Tools item: closes its panel when checked, opens a fresh one otherwise.
    void mnuTools_Click(QAction* item);
    void mnuF_Exit_Click();

    const OpenFlags& openFlags() const { return openFlags_; }
    // The panel that the Tools item opened last; null once it is destroyed.
    ServicePanel* panel(const QAction* item) const;

    QMenu* const mnuFile;
    QAction* const mnuF_Exit;
    QMenu* const mnuTools;
    QAction* const mnuT_OL;
    QAction* const mnuT_CL;
    QAction* const mnuT_Stigma;
    QAction* const mnuT_AFC;
    QAction* const mnuT_Gun;
    QAction* const mnuT_LC;
    QAction* const mnuT_Tone;
    QAction* const mnuT_Z;
    QAction* const mnuT_FShift;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int ToolCount = 9;

    struct Tool {
        QAction* item = nullptr;
        QPointer<ServicePanel> panel;
    };

    // Unloads the open panels in the order of the Tools menu, then ends the program.
    void Form_Unload();
    Tool* toolOf(const QAction* item);
    const Tool* toolOf(const QAction* item) const;

    OpenFlags openFlags_;
    PanelServices services_;
    std::array<Tool, ToolCount> tools_;
    QSize designSize_;
    bool loaded_ = false;
    bool unloaded_ = false;
};

} // namespace halvorn::service_panels
