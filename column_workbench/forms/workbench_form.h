// What every window of the workbench shares: the services it calls, the call
// procedures, its status connection of either kind, and a close procedure
// that runs once per opening, whoever closes the window.
//
// In the workbench a window's state fields live in a State object that the
// workbench keeps for the whole run, while the window itself (its controls,
// list and status connection) is made anew at each opening and destroyed at
// each close. A single-task program's window owns its state.
#pragma once

#include "column_workbench/sem_func/sem_func.h"
#include "link/status_receiver.h"
#include "link/window_services.h"

#include <QWidget>
#include <memory>

class QListWidget;

namespace halvorn::link {
class FormStatusReceiver;
class StatusConnection;
} // namespace halvorn::link

namespace halvorn::column_workbench {

// Which status receiver a window runs: its own in-form receiver (the
// workbench), or the program-wide one of a single-task program.
enum class Receiver { InForm, ProgramWide };

class WorkbenchForm : public QWidget, public link::SemProcTarget {
    Q_OBJECT
public:
    WorkbenchForm(const link::WindowServices& services, Receiver receiver);
    ~WorkbenchForm() override;

    // The start sequence.
    virtual void Form_Load() = 0;
    // The close procedure; runs once, also when the window is closed twice.
    void Form_Unload();

    // The workbench destroys a window once it has closed.
    void setDestroyOnClose(bool destroy) { destroyOnClose_ = destroy; }

    // The status connection's object: the in-form receiver or the
    // program-wide connection.
    QObject* Winsock1 = nullptr;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The window's own close steps.
    virtual void unloadSteps() {}

    // Opens the status connection (host and port of the services).
    void connectStatus();
    // A result line at the end of a window's list.
    static void addLine(QListWidget* list, const QString& line);

    link::Colctl& colctl_;
    platform::Beep& beep_;
    platform::MessageBox& messageBox_;
    sem_func::SemFunc semFunc_;

private:
    link::FormStatusReceiver* inForm_ = nullptr;
    link::StatusConnection* programWide_ = nullptr;
    bool unloaded_ = false;
    bool destroyOnClose_ = false;
};

// A value in tenths as decimal text: 475 gives "47.5", 200 gives "20".
QString tenthsText(int32_t tenths);

// Green text on black, as the windows show instrument values.
struct WorkbenchLooks {
    static constexpr uint32_t Green = 0x0000FF00;
    static constexpr uint32_t Black = 0x00000000;
    static constexpr uint32_t LightGreen = 0x00C0FFC0;
};

} // namespace halvorn::column_workbench
