// The frames between the library and the manager: values arrive exactly as
// sent, and a damaged frame is recognised as such.
#include "instrument/protocol/call_wire.h"

#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

using namespace halvorn::instrument;

namespace {

// Drops the four bytes of length in front, since the decoders take the payload alone.
std::string payloadOf(const std::string& frame) {
    return frame.substr(4);
}

// Compares the bytes because == calls -0.0 and 0.0 equal, and would miss a lost sign.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

} // namespace

class TestCallWire : public QObject {
    Q_OBJECT

private slots:
    void requestRoundTrip() {
        const float single = 0.1f;
        // Each value breaks under a different loss: the largest int64 does not survive a trip
        // through a double, -0.0 loses its sign in an integer, and the smallest denormal becomes 0
        // in a float.
        const wire::Request request{"sem_SetLarkspurAdjXcurAbs",
                                    {wire::Value::integer(-32768),
                                     wire::Value::integer(std::numeric_limits<int64_t>::max()),
                                     wire::Value::real(1234.5678901234567), wire::Value::real(-0.0),
                                     wire::Value::real(std::numeric_limits<double>::denorm_min()),
                                     wire::Value::single(single), wire::Value::buffer(48)},
                                    wire::monotonicNow() + 1500000000};
        const std::string frame = wire::encodeRequest(request);
        QCOMPARE(*wire::payloadLength(frame), uint32_t(frame.size() - 4));
        const auto decoded = wire::decodeRequest(payloadOf(frame));
        QVERIFY(decoded);
        QCOMPARE(decoded->name, request.name);
        QCOMPARE(decoded->args.size(), request.args.size());
        for (size_t i = 0; i < request.args.size(); ++i) {
            QCOMPARE(decoded->args[i].type, request.args[i].type);
            QCOMPARE(decoded->args[i].i, request.args[i].i);
            QVERIFY(sameBits(decoded->args[i].d, request.args[i].d));
        }
        // A single travels widened in d; narrowing it again must give the very same float.
        QCOMPARE(static_cast<float>(decoded->args[5].d), single);
        QCOMPARE(decoded->deadline, request.deadline);
    }

    void replyRoundTrip() {
        wire::Reply reply;
        // The next double after 1.0 differs from it in the last bit only, so any rounding shows.
        reply.result = wire::Value::real(std::nextafter(1.0, 2.0));
        // The length is given because the text starts with a zero byte, at which a plain C string
        // would end.
        reply.extra = std::string("\x00\x01\x02", 3);
        const auto decoded = wire::decodeReply(payloadOf(wire::encodeReply(reply)));
        QVERIFY(decoded);
        QCOMPARE(int(decoded->status), int(wire::Status::Answered));
        QVERIFY(sameBits(decoded->result.d, reply.result.d));
        QCOMPARE(decoded->extra, reply.extra);
    }

    void damagedPayloadIsRejected_data() {
        QTest::addColumn<QByteArray>("payload");
        const std::string good =
            payloadOf(wire::encodeRequest({"sem_GetMagHorGain", {wire::Value::integer(2)}}));
        const QByteArray g(good.data(), qsizetype(good.size()));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no name") << QByteArray("\x00\x00", 2);
        QTest::newRow("name cut short") << g.left(5);
        // The deadline takes the last 8 bytes, so cutting 9 also takes the final byte of the
        // argument.
        QTest::newRow("argument cut short") << g.left(g.size() - 9);
        QTest::newRow("deadline cut short") << g.left(g.size() - 1);
        QTest::newRow("one byte too many") << g + 'x';
        QByteArray badType = g;
        // Counted from the end: 8 bytes of deadline, 8 of the argument's value, then its type
        // byte, 17 in all.
        badType[int(g.size()) - 17] = 'q';
        QTest::newRow("unknown type") << badType;
        QByteArray negativeDeadline = g;
        // The last byte is the deadline's highest, so 0x80 sets the sign bit and makes it
        // negative.
        negativeDeadline[int(g.size()) - 1] = '\x80';
        QTest::newRow("deadline before the clock's start") << negativeDeadline;
    }

    void damagedPayloadIsRejected() {
        QFETCH(QByteArray, payload);
        QVERIFY(
            !wire::decodeRequest(std::string_view(payload.constData(), size_t(payload.size()))));
    }

    void damagedReplyIsRejected() {
        const std::string good = payloadOf(wire::encodeReply({}));
        QVERIFY(wire::decodeReply(good));
        QVERIFY(!wire::decodeReply(good.substr(0, good.size() - 1)));
        QVERIFY(!wire::decodeReply(good + "x"));
        std::string status = good;
        // The status is the payload's first byte. The last two known statuses must still decode,
        // so that the rejection below is due to the value alone.
        status[0] = char(wire::Status::BadArguments);
        QCOMPARE(int(wire::decodeReply(status)->status), int(wire::Status::BadArguments));
        status[0] = char(wire::Status::Expired);
        QCOMPARE(int(wire::decodeReply(status)->status), int(wire::Status::Expired));
        // This relies on Expired being the last status; one added after it has to take its place
        // here.
        status[0] = char(int(wire::Status::Expired) + 1);
        QVERIFY(!wire::decodeReply(status));
    }

    void oversizeRequestCannotBeFramed() {
        // 256 is one more than a single byte can count, for the name's length here and for the
        // number of arguments below. An empty frame is how encodeRequest reports it.
        QVERIFY(wire::encodeRequest({std::string(256, 'a'), {}}).empty());
        QVERIFY(wire::encodeRequest({"f", std::vector<wire::Value>(256)}).empty());
    }
};

QTEST_GUILESS_MAIN(TestCallWire)
#include "test_call_wire.moc"
