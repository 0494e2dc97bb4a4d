// Drives the stand-in manager from a test: starts colmgr32 as a child process
// on the test's Windows directory ($HALVORN_WINDIR), waits until it answers,
// sends it test commands (see colmgr32/control_server.h) and stops it.
//
//   halvorn::instrument::StandIn standIn;           // any free status port
//   QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
//   standIn.set("Accv", 10000);                      // events go to the status clients
//   standIn.refuse("sem_SetHT", 1);                  // the next sem_SetHT answers 0
//   auto calls = standIn.calls("sem_SetCLAbsEx");
//
// Tests of a program that connects to the fixed status port use
// Options::port = 22301 and run under the CTest resource lock "port22301".
#pragma once

#include <QList>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace halvorn::instrument {

class StandIn {
public:
    struct Options {
        int port = 0; // 0: a free port
        int semType = 0;
        int initMs = 0;  // sem_CheckInit answers 2 from the start
        int runMs = 300; // automatic functions and fine-shift prompts
        // The manager's descriptor limits (RLIMIT_NOFILE) as it starts; 0
        // keeps the test's own.
        int descriptorSoftLimit = 0;
        int descriptorHardLimit = 0;
        QStringList extraArguments;
    };

    StandIn();
    explicit StandIn(Options options);
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Starts the manager and waits until it answers; false (see errorString)
    // when it ends or does not answer in time.
    bool start(int timeoutMs = 30000);
    // Takes over a manager that a program under test started in the same
    // Windows directory: waits until one answers; stop() then asks it to end.
    bool attach(int timeoutMs = 30000);
    // Asks the manager to end, and makes sure it does.
    void stop();
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    QString errorString() const { return error_; }
    QProcess& process() { return process_; }

    int statusPort() const { return port_; }
    int managerHandle() const { return handle_; }

    // One command; its answer line ("ok ...", "error ..."), empty without one.
    QString command(const QString& line, int timeoutMs = 10000);
    // Whether the answer is "ok", and the text after it.
    bool ok(const QString& line, QString* result = nullptr);

    bool setResult(const QString& function, double value, int count = -1);
    bool refuse(const QString& function, int count = -1);
    bool unset(const QString& function = {});
    bool set(const QString& quantity, qint64 value);
    std::optional<qint64> get(const QString& quantity);
    bool sendEvent(int code, qint64 value);
    bool sendRaw(const QByteArray& bytes);
    int clientCount();
    bool waitForClients(int count, int timeoutMs = 30000);
    int dropClients();

    struct Call {
        QString function;
        QList<double> args;
        double result = 0;
    };
    QList<Call> calls(const QString& function = {});
    bool clearCalls();

    // $HALVORN_BIN_DIR/colmgr32, else colmgr32 beside the running program.
    static QString program();

private:
    bool connectControl();

    Options options_;
    QProcess process_;
    QLocalSocket control_;
    int port_ = 0;
    int handle_ = 0;
    qint64 attachedPid_ = 0; // the manager taken over by attach()
    QString error_;
};

} // namespace halvorn::instrument
