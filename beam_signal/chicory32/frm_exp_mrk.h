// The exposure marker adjustment window: contrast and brightness of the
// marker, each -8..8 in steps of one, adjustable only while the instrument
// reports the scan speed SCAN1; one button switches to SCAN1.
#pragma once

#include "link/status_connection.h"
#include "link/status_receiver.h"
#include "link/window_services.h"
#include "platform/controls.h"

#include <QWidget>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

namespace halvorn::chicory32 {

class FrmExpMrk : public QWidget, public link::SemProcTarget {
    Q_OBJECT
public:
    explicit FrmExpMrk(const link::WindowServices& services, QWidget* parent = nullptr);
    ~FrmExpMrk() override;

    // The start routine, but for the single-instance test.
    void Form_Load();

    void SemProc(int32_t& lval, int16_t& ival) override;

    void CmdScan1_Click();
    void updCont_Change();
    void updBrt_Change();

    QGroupBox* FrmScan;
    QPushButton* CmdScan1;
    QLabel* LblScan;
    QGroupBox* FrmCont;
    QLabel* Label3;
    QLabel* Label4;
    platform::UpDown* updCont;
    QLabel* LblCont;
    QGroupBox* FrmBrt;
    QLabel* Label2;
    QLabel* Label6;
    platform::UpDown* updBrt;
    QLabel* LblBrt;

    link::StatusConnection Winsock1;

private:
    void buildControls();
    // The scan label and the two frames for a scan speed 0..3 (SCAN1..SCAN4);
    // any other speed changes nothing.
    void showScanSpeed(int32_t speed);
    // One step of a value shown in the label, sent with the setter; the label
    // changes only when the setter answers exactly 1.
    void step(QLabel* label, platform::UpDown* spin,
              std::optional<int16_t> (link::Colctl::*set)(int16_t));

    link::Colctl& colctl_;
    platform::Beep& beep_;
};

} // namespace halvorn::chicory32
