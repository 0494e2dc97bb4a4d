// The low-vacuum valve table program's main window: starts and stops the
// instrument's automatic valve adjustment, sends the valve table, and logs
// the pressures and step times the instrument reports while it runs. No
// border, no title bar, not in the task bar; its menu opens the data window.
#pragma once

#include "link/status_connection.h"
#include "link/window_services.h"
#include "manager_tools/sorrel32/form1.h"

#include <QDateTime>
#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace halvorn::sorrel32 {

// The time from `from` to `to` as "hh:mm:ss", to the nearest second, the
// hours within the day (25 h 3 min shows "01:03:00"). No start yet, or a
// clock set back past it, shows "00:00:00".
QString elapsedText(const std::optional<QDateTime>& from, const QDateTime& to);

class frmLvAdj : public QMainWindow, public link::SemProcTarget {
    Q_OBJECT
public:
    static inline const QString Stopped = QStringLiteral("停止");
    static inline const QString Adjusting = QStringLiteral("調整中");

    explicit frmLvAdj(const link::WindowServices& services, QWidget* parent = nullptr);
    ~frmLvAdj() override;

    // The start routine, but for the single-instance test, which the program
    // makes before the window exists.
    void Form_Load();

    void cmdStart_Click();
    void cmdStop_Click();
    void cmdTable_Click();
    void Data_Click();
    void Timer1_Timer();
    void SemProc(int32_t& lval, int16_t& ival) override;

    // The data window, once it has been asked for.
    Form1* dataWindow() const { return data_.get(); }

    std::optional<QDateTime> lastPressureTime;
    int lineOpen = 0;
    int blinkPhase = 0;
    // The clock; tests set their own.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QPlainTextEdit* txtStatus;
    QLineEdit* txtAdjMode;
    QPushButton* cmdStart;
    QPushButton* cmdStop;
    QCheckBox* chkHv;
    QPushButton* cmdTable;
    QAction* Data;
    QTimer Timer1;
    link::StatusConnection Winsock1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void append(const QString& piece);
    void setAdjModeColor(uint32_t designColor);

    link::Colctl& colctl_;
    const platform::Profile& profile_;
    std::unique_ptr<Form1> data_;
};

} // namespace halvorn::sorrel32
