// Real programs against a stand-in manager that is stopped under an action:
// an action that calls the library and sends the manager's window messages
// waits for the stopped manager once, not once for the library and again for
// its message; once the manager goes on, the action works at once again.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/ui_driver_client.h"

#include <QElapsedTimer>
#include <QTest>
#include <csignal>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;
constexpr int EvZsensor = 185;
// The longest an action may wait for a stopped manager (2 s), and room for a
// loaded machine.
constexpr qint64 MostWaitMs = 2000 + 1000;

} // namespace

class TestStoppedManagerProcess : public QObject {
    Q_OBJECT

    halvorn::test::ScratchWindowsDir windir_;

private slots:
    void init() { QVERIFY(windir_.reset()); }

    void actionWaitsOnce_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("button");
        // Store needs a measured working distance in the 6 mm window first.
        QTest::addColumn<bool>("enableStore");
        // A quantity the action switches on once the manager goes on; empty
        // for none.
        QTest::addColumn<QString>("switched");

        // The library's reading, then the manager's window.
        QTest::newRow("thistle32 OL WOBB") << "thistle32"
                                           << "cmdOLWobb" << false << QStringLiteral("OLWobb");
        QTest::newRow("fescue32 OL WOBB") << "fescue32"
                                          << "cmdOlWobb" << false << QStringLiteral("OLWobb");
        // Calls of both library files.
        QTest::newRow("thistle32 Store") << "thistle32"
                                         << "cmdStore" << true << QString();
        QTest::newRow("fescue32 Store") << "fescue32"
                                        << "cmdStore" << true << QString();
        // The manager's window alone.
        QTest::newRow("mallow32 START") << "mallow32"
                                        << "Command6" << false << QString();
    }

    void actionWaitsOnce() {
        QFETCH(QString, program);
        QFETCH(QString, button);
        QFETCH(bool, enableStore);
        QFETCH(QString, switched);

        StandIn::Options options;
        options.port = halvorn::link::StatusServicePort; // the programs' fixed status port
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        UiDriverClient client(program);
        QVERIFY2(client.start(), qPrintable(client.errorString()));
        if (enableStore) {
            QVERIFY(standIn.waitForClients(1, Timeout));
            QVERIFY(standIn.sendEvent(EvZsensor, 6));
            (void)QTest::qWaitFor([&] { return client.isEnabled(button) == true; }, Timeout);
        }
        QCOMPARE(client.isEnabled(button), std::optional<bool>(true));

        const auto manager = pid_t(standIn.process().processId());
        QCOMPARE(::kill(manager, SIGSTOP), 0);
        QElapsedTimer clock;
        clock.start();
        const bool clicked = client.trigger(button);
        const qint64 took = clock.elapsed();
        QCOMPARE(::kill(manager, SIGCONT), 0);
        QVERIFY(clicked);
        QVERIFY2(took < MostWaitMs, qPrintable(QStringLiteral("%1 ms").arg(took)));

        if (!switched.isEmpty()) {
            // Well within the library's 10 s back-off: the manager is heard
            // from again, and the action reaches it.
            QCOMPARE(standIn.get(switched), std::optional<qint64>(0));
            QElapsedTimer again;
            again.start();
            while (standIn.get(switched) != 1 && again.elapsed() < 8000) {
                QVERIFY(client.trigger(button));
                QTest::qWait(100);
            }
            QCOMPARE(standIn.get(switched), std::optional<qint64>(1));
        }
    }
};

QTEST_GUILESS_MAIN(TestStoppedManagerProcess)
#include "test_stopped_manager_process.moc"
