// Starting the process helper from a test and reading what it says.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <algorithm>

namespace halvorn::test {

inline QString processHelperPath() {
    return qEnvironmentVariable("HALVORN_BIN_DIR") + QStringLiteral("/halvorn_process_helper");
}

// The helper's stderr goes to the test's log; stdin stays open, so a helper
// that waits for it to close ends with the test.
inline void startHelper(QProcess& process, const QStringList& arguments) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(processHelperPath(), arguments);
    QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
}

// The next line the helper writes, without its line end; empty after 30 s or
// when the helper has ended without one.
inline QString readHelperLine(QProcess& process, int timeoutMs = 30000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return process.canReadLine() ? QString::fromUtf8(process.readLine()).trimmed()
                                         : QString();
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

inline void killHelper(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(30000);
    }
}

} // namespace halvorn::test
