// The library and the manager coming and going: no manager, a stuck one, a
// restart, a slow start, a second manager for the same Windows directory,
// and a library client that sends nonsense.
#include "instrument/protocol/call_wire.h"
#include "instrument/standin.h"
#include "library_calls.h"
#include "link/colctl.h"
#include "platform/windows_dir.h"
#include "test_support.h"

#include <QProcess>
#include <QtTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace halvorn;
using instrument::StandIn;
using test::num;

namespace {

std::string callSocketPath() {
    return (platform::runtimeDirectory() / instrument::wire::CallSocketName).string();
}

// A socket at the library's address that accepts no calls: a hung manager.
class SilentListener {
public:
    SilentListener() {
        ::unlink(callSocketPath().c_str());
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = callSocketPath();
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
             ::listen(fd, 1) == 0;
    }
    ~SilentListener() {
        ::close(fd);
        ::unlink(callSocketPath().c_str());
    }
    int fd = -1;
    bool ok = false;
};

int connectToCallSocket() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = callSocketPath();
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the manager closed the connection (end of stream) in time.
bool closedByManager(int fd) {
    timeval tv{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char c;
    return ::recv(fd, &c, 1, 0) == 0;
}

} // namespace

class TestStandInLifecycle : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> scratch = test::ensureScratchWindowsDirectory();
    link::ColctlLibrary lib;

private slots:
    void everyCallAnswersZeroWithoutManager() {
        for (int i = 0; i < link::ColctlFunctionCount; ++i) {
            const auto f = static_cast<link::ColctlFunction>(i);
            const QString name = QString::fromLatin1(link::functionName(f).data(),
                                                     qsizetype(link::functionName(f).size()));
            const auto result = test::callByName(lib, name, {1, 1, 1, 1});
            QVERIFY2(result.has_value(), qPrintable(name)); // bound: the library is there
            QVERIFY2(*result == 0, qPrintable(name));
        }
        PresetCursorRecord records[link::PresetCursorCount];
        std::memset(records, 0x11, sizeof(records));
        QCOMPARE(lib.sem_GetLarkspurAdjPresetCurInfo(records), std::optional<int16_t>(0));
        QCOMPARE(records[3].Magnification, 0x11111111); // untouched
    }

    void stuckManagerGivesZero() {
        SilentListener listener;
        QVERIFY(listener.ok);
        QCOMPARE(lib.sem_GetAccv(), std::optional<int16_t>(0));
        QCOMPARE(lib.sem_SetHT(1), std::optional<int16_t>(0));
    }

    void restartedManagerIsReachedAgain() {
        {
            StandIn standIn;
            QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
            QCOMPARE(lib.sem_SetAccvAbs(20000), std::optional<int16_t>(1));
            QCOMPARE(lib.sem_GetAccv(), std::optional<int16_t>(20000));
        }
        QCOMPARE(lib.sem_GetAccv(), std::optional<int16_t>(0));
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib.sem_GetAccv(), std::optional<int16_t>(30000)); // a fresh instrument
    }

    void checkInitAnswers2OnceReady() {
        StandIn::Options options;
        options.initMs = 6000;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib.sem_CheckInit(), std::optional<int16_t>(1));
        QTRY_COMPARE_WITH_TIMEOUT(lib.sem_CheckInit(), std::optional<int16_t>(2), 60000);
    }

    void modelTypeIsSetAtStart() {
        StandIn::Options options;
        options.semType = 5;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib.sem_GetSemType(), std::optional<int16_t>(5));
    }

    void secondManagerForSameDirectoryRefuses() {
        StandIn first;
        QVERIFY2(first.start(), qPrintable(first.errorString()));

        QProcess second;
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(StandIn::program(), {"--port", "0"});
        QVERIFY(second.waitForFinished(test::WaitMs));
        QVERIFY(second.exitCode() != 0);
        QVERIFY2(second.readAll().contains("already running"), "no reason given");

        // The first one keeps its sockets.
        QCOMPARE(first.command("ping"), QStringLiteral("ok"));
        QCOMPARE(lib.sem_GetAccv(), std::optional<int16_t>(30000));
    }

    void badOptionEndsAtOnce_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("port too big") << QStringList{"--port", "70000"};
        QTest::newRow("model type not a number") << QStringList{"--sem-type", "x"};
        QTest::newRow("negative run time") << QStringList{"--run-ms", "-5"};
    }

    void badOptionEndsAtOnce() {
        QFETCH(QStringList, args);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(StandIn::program(), args);
        QVERIFY(process.waitForFinished(test::WaitMs));
        QVERIFY(process.exitCode() != 0);
    }

    void malformedLibraryFrameIsDropped_data() {
        QTest::addColumn<QByteArray>("frame");
        const auto frame = [](const QByteArray& payload) {
            const auto n = static_cast<uint32_t>(payload.size());
            return QByteArray(reinterpret_cast<const char*>(&n), 4) + payload;
        };
        QTest::newRow("length beyond the limit") << QByteArray("\xff\xff\xff\x7f", 4);
        QTest::newRow("empty name") << frame(QByteArray("\x00\x00", 2));
        QTest::newRow("argument cut short") << frame(QByteArray("\x0bsem_GetAccv\x01i\x01", 15));
        QTest::newRow("unknown argument type")
            << frame(QByteArray("\x0bsem_GetAccv\x01z01234567", 22));
        QTest::newRow("bytes after the arguments") << frame(QByteArray("\x0bsem_GetAccv\x00x", 14));
    }

    void malformedLibraryFrameIsDropped() {
        QFETCH(QByteArray, frame);
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        const int fd = connectToCallSocket();
        QVERIFY(fd >= 0);
        QCOMPARE(::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL), frame.size());
        QVERIFY(closedByManager(fd));
        ::close(fd);
        QCOMPARE(lib.sem_GetAccv(), std::optional<int16_t>(30000));
    }

    void unknownFunctionAnswersZero() {
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        const int fd = connectToCallSocket();
        QVERIFY(fd >= 0);
        const std::string request = instrument::wire::encodeRequest({"sem_NoSuchFunction", {}});
        QCOMPARE(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
        char header[4];
        QCOMPARE(::recv(fd, header, 4, MSG_WAITALL), ssize_t(4));
        const uint32_t length = *instrument::wire::payloadLength(std::string_view(header, 4));
        std::string payload(length, '\0');
        QCOMPARE(::recv(fd, payload.data(), length, MSG_WAITALL), ssize_t(length));
        const auto reply = instrument::wire::decodeReply(payload);
        QVERIFY(reply.has_value());
        QCOMPARE(int(reply->status), int(instrument::wire::Status::UnknownFunction));
        ::close(fd);
    }
};

QTEST_GUILESS_MAIN(TestStandInLifecycle)
#include "test_standin_lifecycle.moc"
