// The library and the manager coming and going: no manager, a stuck one, a
// restart, a slow start, a second manager for the same Windows directory,
// and a library client that sends nonsense.
#include "instrument/protocol/call_wire.h"
#include "instrument/protocol/local_address.h"
#include "instrument/standin.h"
#include "library_calls.h"
#include "link/colctl.h"
#include "platform/windows_dir.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>
#include <cstring>
#include <limits>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

using namespace halvorn;
using instrument::StandIn;
using test::num;

namespace {

namespace wire = instrument::wire;

std::string callSocketPath() {
    return (platform::runtimeDirectory() / wire::CallSocketName).string();
}

QString controlSocketPath() {
    return QString::fromStdString(
        (platform::runtimeDirectory() / wire::ControlSocketName).string());
}

// A socket at the library's address that accepts no calls: a hung manager.
class SilentListener {
public:
    SilentListener() {
        ::unlink(callSocketPath().c_str());
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto addr = instrument::localAddress(callSocketPath());
        ok = addr && ::bind(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) == 0 &&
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
    const auto addr = instrument::localAddress(callSocketPath());
    if (!addr)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof(*addr)) != 0) {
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

// Sends bytes on a library connection and reads one reply frame.
std::optional<wire::Reply> roundTrip(int fd, const std::string& bytes) {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
        return std::nullopt;
    timeval tv{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    char header[4];
    if (::recv(fd, header, 4, MSG_WAITALL) != 4)
        return std::nullopt;
    const uint32_t length = *wire::payloadLength(std::string_view(header, 4));
    if (length > wire::MaxPayload)
        return std::nullopt;
    std::string payload(length, '\0');
    if (::recv(fd, payload.data(), length, MSG_WAITALL) != ssize_t(length))
        return std::nullopt;
    return wire::decodeReply(payload);
}

} // namespace

class TestStandInLifecycle : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir scratch_;
    link::ColctlLibrary lib_;

private slots:
    void everyCallAnswersZeroWithoutManager() {
        for (int i = 0; i < link::ColctlFunctionCount; ++i) {
            const QString name = test::functionNameText(static_cast<link::ColctlFunction>(i));
            const auto result = test::callByName(lib_, name, {1, 1, 1, 1});
            QVERIFY2(result.has_value(), qPrintable(name)); // bound: the library is there
            QVERIFY2(*result == 0, qPrintable(name));
        }
        PresetCursorRecord records[link::PresetCursorCount];
        std::memset(records, 0x11, sizeof(records));
        QCOMPARE(lib_.sem_GetLarkspurAdjPresetCurInfo(records), std::optional<int16_t>(0));
        QCOMPARE(test::cursorFields(records[3]).magnification, 0x11111111); // untouched
    }

    void stuckManagerGivesZero() {
        SilentListener listener;
        QVERIFY(listener.ok);
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(0));
        QCOMPARE(lib_.sem_SetHT(1), std::optional<int16_t>(0));
    }

    void restartedManagerIsReachedAgain() {
        {
            StandIn standIn;
            QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
            QCOMPARE(lib_.sem_SetAccvAbs(20000), std::optional<int16_t>(1));
            QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(20000));
        }
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(0));
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000)); // a fresh instrument
    }

    void checkInitAnswers2OnceReady() {
        StandIn::Options options;
        options.initMs = 6000;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_CheckInit(), std::optional<int16_t>(1));
        QTRY_COMPARE_WITH_TIMEOUT(lib_.sem_CheckInit(), std::optional<int16_t>(2), 60000);
    }

    void modelTypeIsSetAtStart() {
        StandIn::Options options;
        options.semType = 5;
        StandIn standIn(options);
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QCOMPARE(lib_.sem_GetSemType(), std::optional<int16_t>(5));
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
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000));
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
        QTest::newRow("length of zero") << frame({});
        QTest::newRow("binary junk, huge length")
            << QByteArray::fromHex("deadbeef0badf00d5a5a00ff13377331c0ffee");
        QTest::newRow("binary junk, small length")
            << QByteArray::fromHex("05000000fffefdfcfb00112233");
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
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000));
    }

    void requestThatDoesNotFitIsAnsweredWithError_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        using wire::Value;
        const auto request = [](const char* name, std::vector<Value> args) {
            const std::string frame = wire::encodeRequest({name, std::move(args)});
            return QByteArray(frame.data(), qsizetype(frame.size()));
        };
        const int unknown = int(wire::Status::UnknownFunction);
        const int bad = int(wire::Status::BadArguments);
        QTest::newRow("unknown function") << request("sem_NoSuchFunction", {}) << unknown;
        QTest::newRow("no argument") << request("sem_SetOLCrsAbs", {}) << bad;
        QTest::newRow("one argument too many")
            << request("sem_SetOLCrsAbs", {Value::integer(100), Value::integer(1)}) << bad;
        QTest::newRow("beyond 16 bits")
            << request("sem_SetOLCrsAbs", {Value::integer(65536 + 100)}) << bad;
        QTest::newRow("step of 64 bits")
            << request("sem_SetOLCrsRel", {Value::integer(std::numeric_limits<int64_t>::min())})
            << bad;
        QTest::newRow("byte parameter given 256")
            << request("sem_SetAcbAdjSeiBrt", {Value::integer(256)}) << bad;
        QTest::newRow("floating point for an integer")
            << request("sem_SetOLCrsAbs", {Value::real(100.0)}) << bad;
        QTest::newRow("buffer for an integer")
            << request("sem_SetOLCrsAbs", {Value::buffer(12)}) << bad;
        QTest::newRow("integer for a double")
            << request("sem_SetLarkspurAdjXcurAbs", {Value::integer(5)}) << bad;
        QTest::newRow("double for a single")
            << request("sem_SetSrtAdjHorRel", {Value::real(0.5)}) << bad;
        QTest::newRow("single beyond its range")
            << request("sem_SetSrtAdjHorRel", {Value{wire::Type::Float, 0, 1e300}}) << bad;
    }

    void requestThatDoesNotFitIsAnsweredWithError() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        const int fd = connectToCallSocket();
        QVERIFY(fd >= 0);
        const auto reply = roundTrip(fd, std::string(request.constData(), size_t(request.size())));
        QVERIFY(reply.has_value());
        QCOMPARE(int(reply->status), status);
        // Nothing reached the instrument.
        QVERIFY(standIn.calls().isEmpty());
        QCOMPARE(standIn.get("OLCrs"), std::optional<qint64>(2048));
        QCOMPARE(standIn.get("AcbAdjSeiBrt"), std::optional<qint64>(128));
        // The connection stays and serves the next call.
        const auto next = roundTrip(fd, wire::encodeRequest({"sem_GetOLCrs", {}}));
        QVERIFY(next.has_value());
        QCOMPARE(int(next->status), int(wire::Status::Answered));
        QCOMPARE(next->result.i, int64_t{2048});
        ::close(fd);
    }

    void stalledClientsDoNotHoldUpTheManager() {
        StandIn standIn;
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        // A library client that never sends, and one that stops half-way
        // through a frame.
        const int idle = connectToCallSocket();
        const int half = connectToCallSocket();
        QVERIFY(idle >= 0 && half >= 0);
        const std::string frame = wire::encodeRequest({"sem_GetAccv", {}});
        QCOMPARE(::send(half, frame.data(), 6, MSG_NOSIGNAL), ssize_t(6));
        // A control client that stops half-way through a line.
        QLocalSocket control;
        control.connectToServer(controlSocketPath());
        QVERIFY(control.waitForConnected(test::WaitMs));
        control.write("pin");
        QVERIFY(control.waitForBytesWritten(test::WaitMs));

        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000));
        QCOMPARE(standIn.command("ping"), QStringLiteral("ok"));

        // Binary junk on the control socket gets an error line.
        QLocalSocket junk;
        junk.connectToServer(controlSocketPath());
        QVERIFY(junk.waitForConnected(test::WaitMs));
        junk.write(QByteArray("\xff\xfe\x00\x01\x80junk\n", 10));
        QVERIFY(test::waitUntil([&] { return junk.canReadLine(); }));
        QVERIFY(junk.readLine().startsWith("error "));

        // The rest of the frame, however late, is answered.
        const auto reply = roundTrip(half, frame.substr(6));
        QVERIFY(reply.has_value());
        QCOMPARE(reply->result.i, int64_t{30000});
        QCOMPARE(standIn.command("ping"), QStringLiteral("ok"));
        ::close(idle);
        ::close(half);
    }

    // The library files export the functions of the table, by their names,
    // and nothing else.
    void libraryExportsExactlyTheTable_data() {
        QTest::addColumn<int>("file");
        QTest::newRow("libcolctl32.so") << int(link::ColctlFile::Colctl32);
        QTest::newRow("libcolctl.so") << int(link::ColctlFile::Colctl);
    }

    void libraryExportsExactlyTheTable() {
        QFETCH(int, file);
        std::set<QString> expected;
        for (int i = 0; i < link::ColctlFunctionCount; ++i) {
            const auto f = static_cast<link::ColctlFunction>(i);
            if (int(link::functionFile(f)) == file)
                expected.insert(test::functionNameText(f));
        }
        const QString library = QFileInfo(StandIn::program())
                                    .dir()
                                    .filePath(QString::fromLatin1(link::libraryFileName(
                                        static_cast<link::ColctlFile>(file))));
        QVERIFY2(QFileInfo::exists(library), qPrintable(library));

        QProcess nm;
        nm.start(QStringLiteral("nm"), {"-D", "--defined-only", library});
        if (!nm.waitForStarted(test::WaitMs))
            QSKIP("nm (binutils) is not installed");
        QVERIFY(nm.waitForFinished(test::WaitMs));
        QCOMPARE(nm.exitCode(), 0);
        std::set<QString> exported;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() != 3)
                continue;
            QVERIFY2(fields[1] == "T", line.constData()); // code, not data
            exported.insert(QString::fromLatin1(fields[2]));
        }
        QCOMPARE(exported, expected);
    }
};

QTEST_GUILESS_MAIN(TestStandInLifecycle)
#include "test_standin_lifecycle.moc"
