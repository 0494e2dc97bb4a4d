// The status receiver over an in-memory queue: what it reads, what it leaves
// queued, and that the way a stream arrives never changes the events.
#include "link/event_code.h"
#include "link/fuzz/receiver_harness.h"
#include "link/status_message.h"
#include "link/tests/test_status_events.h"

#include <QTest>
#include <stdexcept>

using namespace halvorn::link;
using halvorn::link::fuzz::ReceiverRig;

Q_DECLARE_METATYPE(Events)

namespace {

std::string bytes(const StatusMessage& m) {
    const auto b = m.encode();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string stat(int16_t code, int32_t value) {
    return bytes(StatusMessage::stat(code, value));
}

std::string message(int16_t length, const char (&tag)[5], int16_t code, int32_t value) {
    StatusMessage m = StatusMessage::stat(code, value);
    m.Length = length;
    std::copy(tag, tag + 4, m.Tag.begin());
    return bytes(m);
}

QByteArray qbytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

class StatusReceiverTest : public QObject {
    Q_OBJECT
private slots:
    void stream_data();
    void stream();
    void streamSplitAtEveryByte_data() { stream_data(); }
    void streamSplitAtEveryByte();
    void countReportedWithTheArrival_data();
    void countReportedWithTheArrival();
    void readStatusEventNeedsSixBytes();
    void semProcFailureLeavesTheRestQueued();
};

// Each stream arrives at once; the events reach SemProc in order and the
// leftover bytes stay queued.
void StatusReceiverTest::stream_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<Events>("events");
    QTest::addColumn<int>("left");

    QTest::newRow("24 bytes: two STAT messages")
        << qbytes(stat(EV_MAGNIFICATION, 1000) + stat(EV_SCAN_SPEED, 2))
        << Events{{1000, EV_MAGNIFICATION}, {2, EV_SCAN_SPEED}} << 0;
    QTest::newRow("20 bytes: one message and 8 of the next")
        << qbytes(stat(EV_ACCV, 15000) + stat(EV_WD, 100).substr(0, 8)) << Events{{15000, EV_ACCV}}
        << 8;
    QTest::newRow("5 bytes") << qbytes(stat(EV_HT, 1).substr(0, 5)) << Events{} << 5;
    // After a foreign tag its code and value bytes start the next message:
    // code 0 reads as Length 0, value 0 as a tag that is not STAT either.
    QTest::newRow("tag stat, then a STAT message")
        << qbytes(message(12, "stat", 0, 0) + stat(EV_HT, 1)) << Events{{1, EV_HT}} << 0;
    QTest::newRow("tag XXXX, its code read as the next Length")
        << qbytes(message(12, "XXXX", 80, 1000)) << Events{} << 6;
    QTest::newRow("negative Length reads a STAT message at once")
        << qbytes(message(-32768, "STAT", EV_BCX_ADJ, 1)) << Events{{1, EV_BCX_ADJ}} << 0;
    QTest::newRow("negative Length, other tag, 6 bytes")
        << qbytes(message(-1, "NOPE", 0, 0).substr(0, 6)) << Events{} << 0;
    QTest::newRow("Length beyond the queued bytes waits")
        << qbytes(message(13, "STAT", EV_HT, 1)) << Events{} << 12;
    QTest::newRow("value FF FF FF FF is -1")
        << qbytes(stat(EV_SUPPRESS_OFFSET, -1)) << Events{{-1, EV_SUPPRESS_OFFSET}} << 0;
    QTest::newRow("code 80 value 1000") << qbytes(stat(80, 1000)) << Events{{1000, 80}} << 0;
    QTest::newRow("code is signed") << qbytes(stat(-2, 7)) << Events{{7, -2}} << 0;
    // A short Length must not make the receiver read bytes that have not arrived.
    QTest::newRow("Length 6, 8 bytes of a STAT message")
        << qbytes(message(6, "STAT", EV_HT, 1).substr(0, 8)) << Events{} << 8;
    QTest::newRow("Length 0, whole STAT message")
        << qbytes(message(0, "STAT", EV_HT, 1)) << Events{{1, EV_HT}} << 0;
}

void StatusReceiverTest::stream() {
    QFETCH(QByteArray, stream);
    QFETCH(Events, events);
    QFETCH(int, left);

    ReceiverRig rig;
    rig.arrive(stream.toStdString());
    QCOMPARE(rig.log.events, events);
    QCOMPARE(rig.queue.size(), size_t(left));
    QCOMPARE(rig.queue.overreads, 0);
}

// Split in two at every byte, and byte by byte: the same events, in the same
// order, with the same bytes left queued.
void StatusReceiverTest::streamSplitAtEveryByte() {
    QFETCH(QByteArray, stream);
    QFETCH(Events, events);
    QFETCH(int, left);
    const std::string s = stream.toStdString();

    for (size_t at = 1; at < s.size(); ++at) {
        ReceiverRig rig;
        rig.arrive(s.substr(0, at));
        rig.arrive(s.substr(at));
        QVERIFY2(rig.log.events == events, qPrintable(QString("split at %1").arg(at)));
        QCOMPARE(rig.queue.size(), size_t(left));
        QCOMPARE(rig.queue.overreads, 0);
    }

    ReceiverRig rig;
    for (char c : s)
        rig.arrive(std::string(1, c));
    QCOMPARE(rig.log.events, events);
    QCOMPARE(rig.queue.size(), size_t(left));
    QCOMPARE(rig.queue.overreads, 0);
}

// The receiver works on the count reported with the arrival, not on what is
// queued by the time it reads; a count above what is queued never makes it
// read missing bytes.
void StatusReceiverTest::countReportedWithTheArrival_data() {
    QTest::addColumn<QByteArray>("queued");
    QTest::addColumn<int>("count");
    QTest::addColumn<Events>("events");
    QTest::addColumn<int>("left");

    const std::string two = stat(EV_CL, 10) + stat(EV_OL_FINE, 20);
    QTest::newRow("count covers the first message")
        << qbytes(two) << 12 << Events{{10, EV_CL}} << 12;
    QTest::newRow("count below 6") << qbytes(two) << 5 << Events{} << 24;
    QTest::newRow("count above the queue")
        << qbytes(two.substr(0, 20)) << 24 << Events{{10, EV_CL}} << 8;
    QTest::newRow("count above, Length 6")
        << qbytes(message(6, "STAT", EV_HT, 1).substr(0, 8)) << 12 << Events{} << 8;
}

void StatusReceiverTest::countReportedWithTheArrival() {
    QFETCH(QByteArray, queued);
    QFETCH(int, count);
    QFETCH(Events, events);
    QFETCH(int, left);

    ReceiverRig rig;
    rig.queue.append(queued.toStdString());
    rig.receiver.dataArrival(count);
    QCOMPARE(rig.log.events, events);
    QCOMPARE(rig.queue.size(), size_t(left));
    QCOMPARE(rig.queue.overreads, 0);
}

void StatusReceiverTest::readStatusEventNeedsSixBytes() {
    ReceiverRig rig;
    const std::string event = stat(EV_FILAMENT, 123).substr(6);
    rig.queue.append(event.substr(0, 5));
    QVERIFY(!ReadStatusEvent(rig.queue, rig.log));
    QCOMPARE(rig.queue.size(), size_t(5));
    rig.queue.append(event.substr(5));
    QVERIFY(ReadStatusEvent(rig.queue, rig.log));
    QCOMPARE(rig.log.events, (Events{{123, EV_FILAMENT}}));
    QCOMPARE(rig.queue.size(), size_t(0));
}

// A failing SemProc ends the run after its own message; the next message stays
// queued and is read on a later arrival.
void StatusReceiverTest::semProcFailureLeavesTheRestQueued() {
    struct Failing final : SemProcTarget {
        Events events;
        void SemProc(int32_t& lval, int16_t& ival) override {
            events.emplace_back(lval, ival);
            if (events.size() == 1)
                throw std::runtime_error("window failed");
        }
    } target;
    fuzz::MemoryByteQueue queue;
    StatusReceiver receiver(queue, target);

    queue.append(stat(EV_STIG_X, 1) + stat(EV_STIG_Y, 2));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, receiver.dataArrival(24));
    QCOMPARE(queue.size(), size_t(12));

    queue.append(stat(EV_AFC, 3));
    receiver.dataArrival(24);
    QCOMPARE(target.events, (Events{{1, EV_STIG_X}, {2, EV_STIG_Y}, {3, EV_AFC}}));
}

QTEST_GUILESS_MAIN(StatusReceiverTest)
#include "test_status_receiver.moc"
