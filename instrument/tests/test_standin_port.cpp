// The status service on its fixed port 22301 of the loopback address, as the
// programs connect to it. Runs under the CTest resource lock "port22301".
#include "instrument/standin.h"
#include "status_client.h"
#include "test_support.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace halvorn;
using instrument::StandIn;
using test::StatusClient;

class TestStandInPort : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir scratch_;
    std::unique_ptr<StandIn> standIn_;

private slots:
    void initTestCase() {
        StandIn::Options options;
        options.port = 22301;
        standIn_ = std::make_unique<StandIn>(options);
        QVERIFY2(standIn_->start(), qPrintable(standIn_->errorString()));
        QCOMPARE(standIn_->statusPort(), 22301);
    }

    void cleanupTestCase() { standIn_.reset(); }

    void programsReachTheServiceOn22301() {
        StatusClient client(22301);
        QVERIFY(client.isConnected());
        // A TCP connect can complete before the service has accepted the client, so wait before
        // changing a value it should hear about.
        QVERIFY(standIn_->waitForClients(1));
        QVERIFY(standIn_->set("StigX", 1234));
        // The event arrives asynchronously, so poll until the newest one carries code 64 and the
        // value 1234 just set.
        QVERIFY(test::waitUntil([&] {
            const auto events = client.events();
            return events && !events->empty() && events->back() == StatusClient::Event{64, 1234};
        }));
    }

    void onlyTheLoopbackAddressListens() {
        int tried = 0;
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            ++tried;
            QTcpSocket socket;
            socket.connectToHost(address, 22301);
            // Both a refusal and five seconds without an answer count as not listening.
            QVERIFY2(!socket.waitForConnected(5000), qPrintable(address.toString()));
        }
        // With no address tried, the loop has checked nothing and must not count as a pass.
        if (tried == 0)
            QSKIP("this machine has no address besides the loopback");
    }

    void secondManagerCannotTakeThePort() {
        // Another Windows directory, so only the port stands in the way.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess other;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HALVORN_WINDIR", dir.path());
        other.setProcessEnvironment(env);
        // Merged, so the port number is found below whether it went to standard output or standard
        // error.
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(StandIn::program(), {});
        QVERIFY(other.waitForFinished(test::WaitMs));
        QVERIFY(other.exitCode() != 0);
        QVERIFY(other.readAll().contains("22301"));
        // The failed second start must leave the first instance answering.
        QCOMPARE(standIn_->command("ping"), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(TestStandInPort)
#include "test_standin_port.moc"
