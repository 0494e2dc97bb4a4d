// The single-instance lock across real processes.
#include "helper_process.h"
#include "platform/single_instance.h"

#include <QScopeGuard>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

using halvorn::platform::SingleInstance;
using namespace halvorn::test;

// Checks that a program name can be held by one SingleInstance at a time and comes free when its
// holder goes, whether by destruction, normal exit or SIGKILL. Helper processes take the lock and
// report on a line of output, which each test reads before it goes on, so the steps cannot
// overtake each other. Each test uses names of its own, so a lock left by one cannot disturb
// another.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void lockIsPerProgramNameAndReleasedWithTheObject() {
        auto first = std::make_unique<SingleInstance>(QStringLiteral("alpha"));
        QVERIFY(!first->anotherInstanceRunning());
        // The temporary dies at the end of the statement, so only the first object still holds the
        // name afterwards.
        QVERIFY(SingleInstance(QStringLiteral("alpha")).anotherInstanceRunning());
        QVERIFY(!SingleInstance(QStringLiteral("beta")).anotherInstanceRunning());
        first.reset();
        QVERIFY(!SingleInstance(QStringLiteral("alpha")).anotherInstanceRunning());
    }

    void secondProcessEndsAtOnce() {
        QProcess holder;
        startHelper(holder, {QStringLiteral("lock"), QStringLiteral("gamma")});
        QCOMPARE(readHelperLine(holder), QStringLiteral("first"));

        QProcess second;
        startHelper(second, {QStringLiteral("lock"), QStringLiteral("gamma")});
        QCOMPARE(readHelperLine(second), QStringLiteral("another"));
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 3);
        // The refused second process has exited by now; its end must not have freed the holder's
        // lock.
        QVERIFY(SingleInstance(QStringLiteral("gamma")).anotherInstanceRunning());

        holder.closeWriteChannel(); // the holder ends normally
        QVERIFY(holder.waitForFinished(30000));
        QVERIFY(!SingleInstance(QStringLiteral("gamma")).anotherInstanceRunning());
    }

    void killedHolderLeavesNoStaleLock() {
        QProcess holder;
        startHelper(holder, {QStringLiteral("lock"), QStringLiteral("delta")});
        QCOMPARE(readHelperLine(holder), QStringLiteral("first"));
        QVERIFY(SingleInstance(QStringLiteral("delta")).anotherInstanceRunning());

        holder.kill(); // SIGKILL: no chance to clean up
        QVERIFY(holder.waitForFinished(30000));
        // Each try builds a new object, and the one that succeeds lets go at once, so the helper
        // started next can be first.
        QVERIFY(QTest::qWaitFor(
            [&] { return !SingleInstance(QStringLiteral("delta")).anotherInstanceRunning(); },
            30000));

        QProcess next;
        startHelper(next, {QStringLiteral("lock"), QStringLiteral("delta")});
        QCOMPARE(readHelperLine(next), QStringLiteral("first"));
        next.closeWriteChannel();
        QVERIFY(next.waitForFinished(30000));
    }

    // A program that starts another (the video program starts the manager)
    // must not pass its lock on to it.
    void startedProgramDoesNotKeepTheLock() {
        QProcess starter;
        startHelper(starter, {QStringLiteral("lock-spawn"), QStringLiteral("epsilon"),
                              processHelperPath(), QStringLiteral("sleep"), QStringLiteral("120")});
        const QString line = readHelperLine(starter);
        QVERIFY2(line.startsWith(QLatin1String("child ")), qPrintable(line));
        const pid_t child = pid_t(line.mid(6).toLongLong());
        // An unreadable number parses as 0, and kill with pid 0 would signal this test's own
        // process group.
        QVERIFY(child > 0);
        // A failed check returns early; the guard still ends the child, which would otherwise
        // outlive the test.
        const auto endChild = qScopeGuard([child] { ::kill(child, SIGKILL); });
        QVERIFY(starter.waitForFinished(30000));

        // Signal 0 only tests that the process exists. Were the child gone, the free lock below
        // would prove nothing.
        QCOMPARE(::kill(child, 0), 0); // still running
        QVERIFY(!SingleInstance(QStringLiteral("epsilon")).anotherInstanceRunning());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
