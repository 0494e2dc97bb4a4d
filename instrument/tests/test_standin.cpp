// The stand-in instrument as the programs meet it: calls through the real
// libcolctl32.so (by the programs' own binding) to a running colmgr32, and
// status events read by real clients of its status service.
#include "instrument/standin.h"
#include "library_calls.h"
#include "link/colctl.h"
#include "link/dib_files.h"
#include "link/event_code.h"
#include "link/status_connection.h"
#include "link/video_frames.h"
#include "platform/profile.h"
#include "platform/window_messages.h"
#include "status_client.h"
#include "test_support.h"
#include "tests/support/recorders.h"

#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace halvorn;
using instrument::StandIn;
using test::num;
using test::StatusClient;
using test::waitUntil;
using test::withCode;
using Event = StatusClient::Event;

namespace {

// A code that no quantity reports: the test's own marker in the event stream.
constexpr int16_t Marker = 999;
constexpr int RunMs = 300;
// More than one client, so that received() can compare what they got. The tests also count on this
// exact number, for instance when dropClients() must answer it or a further client makes it
// ClientCount + 1.
constexpr int ClientCount = 3;

} // namespace

class TestStandIn : public QObject {
    Q_OBJECT

    test::ScratchWindowsDir scratch_;
    std::unique_ptr<StandIn> standIn_;
    link::ColctlLibrary lib_;
    std::vector<std::unique_ptr<StatusClient>> clients_;
    // Counts up over the whole run and is not reset. Since each marker has a new value, a marker
    // of an earlier sync() that is still in a client's list cannot be taken for the present one.
    int markerSeq_ = 0;

    // The untyped way into the library, with arguments and result as double, used where only the
    // number matters. Tests that check the width or the exact type of a result call lib_ directly.
    std::optional<double> call(const char* name, const QList<double>& args = {}) {
        return test::callByName(lib_, QString::fromLatin1(name), args);
    }

    // Old connections are closed before new ones are made. The wait is needed because a connected
    // client may not yet be known to the service, and an event sent in that gap would miss it. A
    // failing QVERIFY leaves this helper only, not the test that called it.
    void connectClients() {
        clients_.clear();
        for (int i = 0; i < ClientCount; ++i)
            clients_.push_back(std::make_unique<StatusClient>(standIn_->statusPort()));
        QVERIFY(standIn_->waitForClients(ClientCount));
    }

    // Every client has received everything sent before this point: events on
    // one connection keep their order, so the marker comes last.
    bool sync() {
        // With ClientCount 3, the wait ends when this one value has turned up in three lists.
        // Whatever the service sent before the marker is then in those lists too, so a test can
        // tell "no event was sent" from "the event has not arrived yet" without a fixed delay.
        const Event marker{Marker, ++markerSeq_};
        if (!standIn_->sendEvent(marker.code, marker.value))
            return false;
        return waitUntil([&] {
            return std::all_of(clients_.begin(), clients_.end(), [&](const auto& c) {
                // An empty optional counts as "marker not there", so a client whose events cannot
                // be had makes sync() run into its time limit and answer false.
                const auto events = c->eventsSinceMark();
                return events && std::find(events->begin(), events->end(), marker) != events->end();
            });
        });
    }

    // The sync() comes first so that events still on their way land before the mark. Without it,
    // the event of a preparing call such as setting a start value could arrive after the mark and
    // be counted as an effect of the step under test.
    void markAll() {
        QVERIFY(sync());
        for (auto& c : clients_)
            c->mark();
    }

    // What every client received since the mark, markers left out; all
    // clients must have received the same.
    std::vector<Event> received() {
        // A failure is returned as one event of code 0, so the list is not empty and a check that
        // nothing was received fails. The value tells the cause: -1 the marker did not arrive, -2
        // a client had no readable events, -3 two clients received different lists.
        if (!sync())
            return {{0, -1}};
        std::optional<std::vector<Event>> first;
        for (auto& c : clients_) {
            auto events = c->eventsSinceMark();
            if (!events)
                return {{0, -2}};
            // The sync() above has just added a marker to every list, so the markers must go
            // before the lists are compared with each other or with a test's expected events.
            std::erase_if(*events, [](const Event& e) { return e.code == Marker; });
            if (first && *first != *events)
                return {{0, -3}};
            // Reached only when there was no earlier list or this one equals it, so replacing it
            // changes nothing for the next comparison.
            first = std::move(events);
        }
        // Needs at least one client, or there would be no list to return; connectClients() sees to
        // that before a test runs.
        return *first;
    }

    // Waits on the first client alone, then lets received() bring the others level and compare
    // them. Running out of time is not reported here: the caller gets the events that did come,
    // and its own comparison fails on the missing one. The list can also hold events that came
    // after the awaited one.
    std::vector<Event> waitForEvent(int16_t code, int32_t value) {
        std::vector<Event> events;
        waitUntil([&] {
            const auto got = clients_.front()->eventsSinceMark();
            if (!got)
                return false;
            events = *got;
            return std::find(events.begin(), events.end(), Event{code, value}) != events.end();
        });
        // Read again rather than returning the list just polled, because that list is one client's
        // view and still holds markers.
        return received();
    }

private slots:
    void initTestCase() {
        // Stored adjustment data of earlier runs would change the start values.
        QFile::remove(scratch_.filePath("adjust.ini"));
        // The shortened run time is what makes it practical to wait for complete adjustment runs,
        // the valve table with its 39 steps among them.
        StandIn::Options options;
        options.runMs = RunMs;
        standIn_ = std::make_unique<StandIn>(options);
        // When this fails, QtTest runs none of the test functions, so they may take standIn_ as
        // present and started.
        QVERIFY2(standIn_->start(), qPrintable(standIn_->errorString()));
        connectClients();
    }

    void cleanupTestCase() { standIn_.reset(); }

    // QtTest calls this before each test function and before each data row. The order matters:
    // forced results are dropped first, connections are repaired next, then running work is waited
    // for, and the mark comes last so that the test starts with an empty list.
    void init() {
        // Without an argument this takes back the forced results and refusals of earlier tests,
        // which would otherwise go on answering in place of the instrument.
        QVERIFY(standIn_->unset());
        QVERIFY(standIn_->clearCalls());
        if (clients_.size() != ClientCount || !clients_.front()->isConnected() ||
            clients_.front()->closedByPeer())
            connectClients();
        // What an earlier test set going (a settling voltage, an automatic
        // function) has ended before this one looks at the events.
        QVERIFY(waitUntil([&] {
            // These are quantities that read 0 when the work behind them has ended. A run that can
            // outlast its test has to be in this list, or its closing events would fall behind the
            // mark of the next test.
            for (const char* busy :
                 {"Code36", "AGB", "AFD", "ASD", "ACB", "AGC", "VideoAdAdj", "ZsensorAdj", "LvAdj"})
                if (standIn_->get(QLatin1String(busy)) != 0)
                    return false;
            return true;
        }));
        markAll();
    }

    void setReachesQuantityWithOneEvent_data() {
        QTest::addColumn<QString>("setter");
        // A start value different from "value". The test sets it first, because setting a quantity
        // to what it already holds sends no event.
        QTest::addColumn<double>("other");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("getter");
        // 0 marks a quantity that is set and read back but has no event; for these rows the test
        // expects an empty list.
        QTest::addColumn<int>("code");

        QTest::newRow("objective lens fine")
            << "sem_SetOLFineAbs" << 1.0 << 100.0 << "sem_GetOLFine" << int(link::EV_OL_FINE);
        QTest::newRow("stigmator X")
            << "sem_SetStigXAbs" << 1.0 << 3000.0 << "sem_GetStigX" << int(link::EV_STIG_X);
        QTest::newRow("accelerating voltage")
            << "sem_SetAccvAbs" << 30000.0 << 15000.0 << "sem_GetAccv" << int(link::EV_ACCV);
        // 250000 does not fit in 16 bits: cut down, it would read back as -12144. The row fails if
        // the argument, the result or the event value is narrowed on the way.
        QTest::newRow("magnification, 32 bits")
            << "sem_SetMagAbs" << 1000.0 << 250000.0 << "sem_GetMag" << int(link::EV_MAGNIFICATION);
        // This row and the next cross the two pairs of functions, which shows that both work on
        // one quantity: what one setter stores, the other getter answers.
        QTest::newRow("condenser lens: set Ex, read plain")
            << "sem_SetCLAbsEx" << 1.0 << 4321.0 << "sem_GetCL" << int(link::EV_CL);
        QTest::newRow("condenser lens: set plain, read Ex")
            << "sem_SetCLAbs" << 1.0 << 1234.0 << "sem_GetCLEx" << int(link::EV_CL);
        QTest::newRow("high tension")
            << "sem_SetHT" << 1.0 << 0.0 << "sem_GetHT" << int(link::EV_HT);
        QTest::newRow("scan speed index") << "sem_SetScanSpeedEx" << 0.0 << 2.0
                                          << "sem_GetScanSpeedEx" << int(link::EV_SCAN_SPEED_INDEX);
        QTest::newRow("Z-sensor gain") << "sem_SetZsensorGainAbs" << 1.0 << 160.0
                                       << "sem_GetZsensorGain" << int(link::EV_ZSENSOR_GAIN);
        // A negative value has to keep its sign through the argument, the result and the event
        // value; taken as unsigned 16 bits, -1000 would come back as 64536.
        QTest::newRow("signed suppress offset")
            << "sem_SetSuppressOff" << 0.0 << -1000.0 << "sem_GetSuppressOff"
            << int(link::EV_SUPPRESS_OFFSET);
        QTest::newRow("stigmator X wobbler")
            << "sem_SetStigXWobb" << 0.0 << 1.0 << "sem_GetStigXWobb" << int(link::EV_STIG_X_WOBB);
        QTest::newRow("stigmator Y wobbler")
            << "sem_SetStigYWobb" << 0.0 << 1.0 << "sem_GetStigYWobb" << int(link::EV_STIG_Y_WOBB);
        QTest::newRow("objective-lens wobbler, not reported")
            << "sem_SetOLWobb" << 0.0 << 1.0 << "sem_GetOLWobb" << 0;
        // 200 is above 127, so a byte treated as signed anywhere on the way would come back as
        // -56.
        QTest::newRow("byte argument, not reported")
            << "sem_SetAcbAdjSeiBrt" << 1.0 << 200.0 << "sem_GetAcbAdjSeiBrt" << 0;
        QTest::newRow("signed value, not reported")
            << "sem_SetExpAdjBrtData" << 0.0 << -8.0 << "sem_GetExpAdjBrtData" << 0;
    }

    // Brings the quantity to a known other value, marks, and sets the value under test, so that
    // what follows the mark is the effect of the second call alone. It checks the answer, the
    // value read back and the events.
    void setReachesQuantityWithOneEvent() {
        QFETCH(QString, setter);
        QFETCH(double, other);
        QFETCH(double, value);
        QFETCH(QString, getter);
        QFETCH(int, code);

        QCOMPARE(num(test::callByName(lib_, setter, {other})), 1.0);
        markAll();
        QCOMPARE(num(test::callByName(lib_, setter, {value})), 1.0);
        QCOMPARE(num(test::callByName(lib_, getter)), value);

        const auto events = received();
        if (code == 0) {
            QVERIFY(events.empty());
        } else {
            // Only events of the quantity's own code are compared, since one setting can have
            // consequences with codes of their own: a condenser lens change also reports the spot
            // size.
            const std::vector<Event> expected{
                {static_cast<int16_t>(code), static_cast<int32_t>(value)}};
            QCOMPARE(withCode(events, static_cast<int16_t>(code)), expected);
        }
    }

    void unchangedValueSendsNoEvent() {
        // The first call makes 1500 the present value whatever an earlier test left; the second,
        // after the mark, is the one that must succeed without an event.
        QCOMPARE(num(call("sem_SetStigYAbs", {1500})), 1.0);
        markAll();
        QCOMPARE(num(call("sem_SetStigYAbs", {1500})), 1.0);
        QVERIFY(received().empty());
    }

    void relAtLimit_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("rel");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<int>("code");
        // 0 where the step is refused, 1 where it is clipped and counts as done. In both cases the
        // quantity stays at its limit and no event is sent.
        QTest::addColumn<int>("atLimit"); // result of the step beyond

        QTest::newRow("OL coarse at 4095") << "OLCrs" << 4095 << "sem_SetOLCrsRel" << 1
                                           << "sem_GetOLCrs" << int(link::EV_OL_COARSE) << 0;
        QTest::newRow("OL fine at 0") << "OLFine" << 0 << "sem_SetOLFineRel" << -4
                                      << "sem_GetOLFine" << int(link::EV_OL_FINE) << 0;
        QTest::newRow("gun bias fine at 255")
            << "GunBiasFine" << 255 << "sem_SetGunBiasFineRel" << 1 << "sem_GetGunBiasFine"
            << int(link::EV_GUN_BIAS_FINE) << 0;
        QTest::newRow("stigmator Y at 0") << "StigY" << 0 << "sem_SetStigYCrsRel" << -1
                                          << "sem_GetStigY" << int(link::EV_STIG_Y) << 0;
        QTest::newRow("Z-sensor offset at 255")
            << "ZsensorOffset" << 255 << "sem_SetZsensorOffsetRel" << 1 << "sem_GetZsensorOffset"
            << int(link::EV_ZSENSOR_OFFSET) << 0;
        // The beam cursor stops at the edge of the image and the step is done.
        QTest::newRow("BCX cursor clipped at the edge")
            << "BcxAdjCurHor" << 1023 << "sem_SetBcxAdjCurHor" << 1 << "sem_GetBcxAdjCurHor" << 0
            << 1;
    }

    // For "OL coarse at 4095" with a step of 1: the step up answers 0 and the getter still says
    // 4095; the step of -1 answers 1, the getter says 4094, and one event with 4094 follows. For
    // "OL fine at 0" the step of -4 is refused and the step back leads to 4.
    void relAtLimit() {
        QFETCH(QString, quantity);
        QFETCH(int, limit);
        QFETCH(QString, rel);
        QFETCH(int, step);
        QFETCH(QString, getter);
        QFETCH(int, code);
        QFETCH(int, atLimit);

        QVERIFY(standIn_->set(quantity, limit));
        markAll();
        QCOMPARE(num(test::callByName(lib_, rel, {double(step)})), double(atLimit));
        QCOMPARE(num(test::callByName(lib_, getter)), double(limit));
        QVERIFY(received().empty());

        // Back from the limit the step works, reported once.
        QCOMPARE(num(test::callByName(lib_, rel, {double(-step)})), 1.0);
        QCOMPARE(num(test::callByName(lib_, getter)), double(limit - step));
        // The cursor row has no event code, so for it the value read back is the whole check.
        if (code != 0) {
            const std::vector<Event> expected{{static_cast<int16_t>(code), limit - step}};
            QCOMPARE(withCode(received(), static_cast<int16_t>(code)), expected);
        }
    }

    // Most rows lie one beyond an end of the accepted range, such as 499 for a least voltage of
    // 500 or 300001 for the greatest magnification, so that a limit moved by one is noticed.
    void refusedValue_data() {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("getter");

        QTest::newRow("voltage below 500 V") << "sem_SetAccvAbs" << 499.0 << "sem_GetAccv";
        QTest::newRow("condenser lens above 9999") << "sem_SetCLAbsEx" << 10000.0 << "sem_GetCLEx";
        QTest::newRow("condenser lens negative") << "sem_SetCLAbs" << -1.0 << "sem_GetCL";
        QTest::newRow("high tension 2") << "sem_SetHT" << 2.0 << "sem_GetHT";
        QTest::newRow("magnification 17") << "sem_SetMagAbs" << 17.0 << "sem_GetMag";
        QTest::newRow("magnification 300001") << "sem_SetMagAbs" << 300001.0 << "sem_GetMag";
        QTest::newRow("filament 256 from the value box")
            << "sem_SetFilaAbs" << 256.0 << "sem_GetFila";
        QTest::newRow("shadow level 0") << "sem_SetShadowLevel" << 0.0 << "sem_GetShadowLevel";
        // The two scan speed functions have different ranges: the index accepts 4, as
        // scanSpeedInBothNumberings() shows, while the plain scan speed in the next row refuses
        // it.
        QTest::newRow("scan speed index 6") << "sem_SetScanSpeedEx" << 6.0 << "sem_GetScanSpeedEx";
        QTest::newRow("scan speed 4") << "sem_SetScanSpeed" << 4.0 << "sem_GetScanSpeed";
        // An empty getter means that the value is not read back; the row checks the answer 0 and
        // the absence of events.
        QTest::newRow("BCX cursor width 14") << "sem_SetBcxAdjCurHorWidth" << 14.0 << "";
    }

    void refusedValue() {
        QFETCH(QString, setter);
        QFETCH(double, value);
        QFETCH(QString, getter);

        // Read before the attempt, because the quantity's present value depends on the tests that
        // ran earlier. The refused setter has to leave exactly this value.
        const auto before = getter.isEmpty() ? std::nullopt : test::callByName(lib_, getter);
        QCOMPARE(num(test::callByName(lib_, setter, {value})), 0.0);
        if (!getter.isEmpty())
            QCOMPARE(num(test::callByName(lib_, getter)), num(before));
        QVERIFY(received().empty());
    }

    // A stronger lens gives a shorter distance. The test sets both ends of the lens range and
    // checks bounds rather than exact distances, so it holds for any curve between them that falls
    // as the lens gets stronger.
    void workingDistanceFollowsObjectiveLens() {
        QCOMPARE(num(call("sem_SetOLCrsAbs", {2048})), 1.0);
        QCOMPARE(num(call("sem_SetOLFineAbs", {2048})), 1.0);
        markAll();
        // Lens at its strongest (as the lens check windows set it): short distance.
        QCOMPARE(num(call("sem_SetOLCrsAbs", {2457})), 1.0);
        QCOMPARE(num(call("sem_SetOLFineAbs", {4095})), 1.0);
        const double shortWd = num(call("sem_GetWD"));
        QVERIFY2(shortWd > 0 && shortWd <= 80, qPrintable(QString::number(shortWd)));
        // The coarse and the fine setting may each move the distance, so there can be several
        // events. The last one has to agree with what the getter answers now.
        QCOMPARE(withCode(received(), link::EV_WD).back(),
                 (Event{link::EV_WD, static_cast<int32_t>(shortWd)}));
        // Lens off: long distance.
        QCOMPARE(num(call("sem_SetOLCrsAbs", {0})), 1.0);
        QCOMPARE(num(call("sem_SetOLFineAbs", {0})), 1.0);
        const double longWd = num(call("sem_GetWD"));
        QVERIFY2(longWd >= 480, qPrintable(QString::number(longWd)));
        QCOMPARE(withCode(received(), link::EV_WD).back(),
                 (Event{link::EV_WD, static_cast<int32_t>(longWd)}));
        // A coarse step moves the distance; each change reported once.
        markAll();
        // Starts from both lens parts at 0, the longest distance, so a step of 100 has to shorten
        // it. One call may report the distance once only, although other codes can accompany it.
        QCOMPARE(num(call("sem_SetOLCrsRel", {100})), 1.0);
        const auto wdEvents = withCode(received(), link::EV_WD);
        QCOMPARE(wdEvents.size(), size_t{1});
        QVERIFY(wdEvents.front().value < longWd);
    }

    // The spot size is the lens value divided by 100 with the rest dropped: 9999 gives 99, where
    // rounding would give 100, and 3000 gives 30.
    void spotSizeFollowsCondenserLens_data() {
        QTest::addColumn<int>("cl");
        QTest::addColumn<int>("spot");
        QTest::newRow("lens maximum") << 0 << 0;
        QTest::newRow("lens minimum") << 9999 << 99;
        QTest::newRow("2000") << 2000 << 20;
        QTest::newRow("3000") << 3000 << 30;
    }

    void spotSizeFollowsCondenserLens() {
        QFETCH(int, cl);
        QFETCH(int, spot);
        // 5000, with a spot size of 50, is in none of the rows, so each row changes both
        // quantities and both events are due.
        QCOMPARE(num(call("sem_SetCLAbsEx", {5000})), 1.0);
        markAll();
        QCOMPARE(num(call("sem_SetCLAbsEx", {double(cl)})), 1.0);
        QCOMPARE(num(call("sem_GetSpotSize")), double(spot));
        QCOMPARE(num(call("sem_GetImsSpotSize", {0})), double(spot));
        // Compared without a filter, so this also fixes the order, the cause before its
        // consequence, and that no further event is sent.
        const std::vector<Event> expected{{link::EV_CL, cl}, {link::EV_SPOT_SIZE, spot}};
        QCOMPARE(received(), expected);
    }

    // Switches the high tension off and on again. The last line matters to later tests, since the
    // quantity keeps its value.
    void loadCurrentFollowsHighTension() {
        QCOMPARE(num(call("sem_SetHT", {1})), 1.0);
        QVERIFY(num(call("sem_GetLoadCurrent")) > 0);
        markAll();
        QCOMPARE(num(call("sem_SetHT", {0})), 1.0);
        QCOMPARE(num(call("sem_GetLoadCurrent")), 0.0);
        QCOMPARE(withCode(received(), link::EV_LOAD_CURRENT),
                 (std::vector<Event>{{link::EV_LOAD_CURRENT, 0}}));
        QCOMPARE(num(call("sem_SetHT", {1})), 1.0);
    }

    // Index 4 belongs to scan speed 3 and index 1 to scan speed 1, so a change through either
    // setter has to update both quantities and report both. Starting from index 0 makes sure that
    // the first step really changes the two.
    void scanSpeedInBothNumberings() {
        QCOMPARE(num(call("sem_SetScanSpeedEx", {0})), 1.0);
        markAll();
        QCOMPARE(num(call("sem_SetScanSpeedEx", {4})), 1.0); // Photo2
        QCOMPARE(num(call("sem_GetScanSpeed")), 3.0);        // SCAN4
        auto events = received();
        // Sorted by code because the order of the two events is not part of what is checked here.
        std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.code < b.code; });
        QCOMPARE(events,
                 (std::vector<Event>{{link::EV_SCAN_SPEED, 3}, {link::EV_SCAN_SPEED_INDEX, 4}}));

        // SCAN4 already: the photo speed stays as it is.
        markAll();
        // Scan speed 3 already holds while the index is 4. Setting it again must not work out a
        // new index from the speed, which would lose the photo speed chosen before.
        QCOMPARE(num(call("sem_SetScanSpeed", {3})), 1.0);
        QCOMPARE(num(call("sem_GetScanSpeedEx")), 4.0);
        QVERIFY(received().empty());

        QCOMPARE(num(call("sem_SetScanSpeed", {1})), 1.0);
        QCOMPARE(num(call("sem_GetScanSpeedEx")), 1.0);
        events = received();
        std::sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.code < b.code; });
        QCOMPARE(events,
                 (std::vector<Event>{{link::EV_SCAN_SPEED, 1}, {link::EV_SCAN_SPEED_INDEX, 1}}));
    }

    void voltageChangeIsFollowedByEvent36() {
        QCOMPARE(num(call("sem_SetAccvAbs", {30000})), 1.0);
        // The first call may itself have been a change. Its settling has to end before the mark,
        // or its closing event 36 would appear in the list compared below.
        QVERIFY(waitUntil([&] { return standIn_->get("Code36") == 0; }));
        markAll();
        QCOMPARE(num(call("sem_SetAccvAbs", {10000})), 1.0);
        // Waits for the end of settling, value 0. The full list is then the voltage, event 36 with
        // 1 when settling starts, and event 36 with 0 when it ends.
        const auto events = waitForEvent(link::EV_CODE_36, 0);
        QCOMPARE(events,
                 (std::vector<Event>{
                     {link::EV_ACCV, 10000}, {link::EV_CODE_36, 1}, {link::EV_CODE_36, 0}}));

        // The same voltage again changes nothing.
        markAll();
        QCOMPARE(num(call("sem_SetAccvAbs", {10000})), 1.0);
        QVERIFY(received().empty());
    }

    void automaticFunction_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<double>>("args");
        // A call made before the run, for results that are reported only on request; an empty
        // string means that none is needed.
        QTest::addColumn<QString>("request");
        // Puts the quantity away from where the run will leave it, so that the run has something
        // to change and to report.
        QTest::addColumn<QStringList>("prepare"); // quantities set first, "key value"
        QTest::addColumn<int>("code");
        // The event that carries the run's result; 0 for runs where only the start and the finish
        // are checked.
        QTest::addColumn<int>("resultCode");
        QTest::addColumn<int>("resultValue");

        QTest::newRow("AGB to 60 uA")
            << "sem_StartAGB" << QList<double>{20000, 60} << "" << QStringList{"GunBiasCrs 200"}
            << int(link::EV_AGB) << int(link::EV_LOAD_CURRENT) << 60;
        // The run switches to its own voltage, which settles before it ends.
        QTest::newRow("AGB switches the voltage")
            << "sem_StartAGB" << QList<double>{5000, 60} << "" << QStringList{"Accv 30000"}
            << int(link::EV_AGB) << int(link::EV_ACCV) << 5000;
        // Watches event 36 instead of the voltage: its closing 0 has to come before the AGB's own
        // finish, so whoever waits for the finish finds a settled voltage.
        QTest::newRow("AGB's voltage settles")
            << "sem_StartAGB" << QList<double>{2500, 50} << "" << QStringList{"Accv 30000"}
            << int(link::EV_AGB) << int(link::EV_CODE_36) << 0;
        QTest::newRow("Z sensor at 48 mm")
            << "sem_StartZsensorAdj" << QList<double>{48} << "sem_ReqZsensorAD"
            << QStringList{"SampleHeight 10", "ZsensorGain 140"} << int(link::EV_ZSENSOR_ADJ)
            << int(link::EV_ZSENSOR) << 48;
        QTest::newRow("video A/D") << "sem_StartAutoADAdj" << QList<double>{} << "sem_ReqVideoAD"
                                   << QStringList{"AutoVideoGain 100"} << int(link::EV_VIDEO_AD_ADJ)
                                   << int(link::EV_VIDEO_AD) << 127;
        QTest::newRow("AGC") << "sem_StartAGC" << QList<double>{} << "" << QStringList{}
                             << int(link::EV_AGC) << 0 << 0;
        QTest::newRow("ACB") << "sem_StartACB" << QList<double>{} << "" << QStringList{"Cont 100"}
                             << int(link::EV_ACB) << int(link::EV_CONTRAST) << 2048;
        QTest::newRow("AFD") << "sem_StartAFD" << QList<double>{} << "" << QStringList{}
                             << int(link::EV_AFD) << 0 << 0;
        QTest::newRow("ASD") << "sem_StartASD" << QList<double>{} << "" << QStringList{"StigX 10"}
                             << int(link::EV_ASD) << int(link::EV_STIG_X) << 2048;
    }

    // Each run reports its code with 1 at the start and 0 at the finish. The test prepares the
    // quantities, marks, starts the run, waits for the finish and then looks for the result among
    // the events before it.
    void automaticFunction() {
        QFETCH(QString, start);
        QFETCH(QList<double>, args);
        QFETCH(QString, request);
        QFETCH(QStringList, prepare);
        QFETCH(int, code);
        QFETCH(int, resultCode);
        QFETCH(int, resultValue);

        // Set for every row because the gun bias run refuses to start without high tension, as
        // gunBiasRunStopsAndRefuses() checks.
        QCOMPARE(num(call("sem_SetHT", {1})), 1.0);
        // An entry such as "GunBiasCrs 200" is split at the space into the quantity and its
        // number. This happens before the mark, so these changes are not taken for results of the
        // run.
        for (const QString& p : prepare)
            QVERIFY2(standIn_->set(p.section(' ', 0, 0), p.section(' ', 1).toLongLong()),
                     qPrintable(p));
        if (!request.isEmpty())
            QCOMPARE(num(test::callByName(lib_, request)), 1.0);
        markAll();
        QCOMPARE(num(test::callByName(lib_, start, args)), 1.0);
        // If the run never finishes, this returns what has come so far and the comparison below
        // fails on the missing 0.
        const auto events = waitForEvent(static_cast<int16_t>(code), 0);
        QCOMPARE(
            withCode(events, static_cast<int16_t>(code)),
            (std::vector<Event>{{static_cast<int16_t>(code), 1}, {static_cast<int16_t>(code), 0}}));
        if (resultCode != 0) {
            const auto results = withCode(events, static_cast<int16_t>(resultCode));
            QVERIFY(!results.empty());
            QCOMPARE(results.back().value, resultValue);
            // Reported while running, before the finish.
            const auto finish =
                std::find(events.begin(), events.end(), Event{static_cast<int16_t>(code), 0});
            // The search ends at the finish event, so a result that comes only after it is not
            // found and the check fails.
            QVERIFY(std::find(events.begin(), finish, results.back()) != finish);
        }
        // Called for each row, whether it made the request or not, so that the reports asked for
        // do not run on into later tests. The answers are of no interest here.
        call("sem_StopZsensorAD");
        call("sem_StopVideoAD");
    }

    // An adjustment run again where the first left everything reports its
    // result all the same: a window that started after the first run writes
    // what the instrument settled on, not its own start values.
    void secondRunReportsWhatItSettledOn_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<double>>("args");
        QTest::addColumn<int>("code");
        // The quantities that the run settles, each with the code under which it reports them. An
        // empty list means that only start and finish are checked.
        QTest::addColumn<QStringList>("settled"); // "quantity code"
        // Packs each pair into one string, key first, so that the column can be a plain
        // QStringList; the test takes it apart again at the space.
        const auto settled = [](std::initializer_list<std::pair<const char*, int16_t>> list) {
            QStringList out;
            for (const auto& [key, code] : list)
                out << QStringLiteral("%1 %2").arg(QLatin1String(key)).arg(code);
            return out;
        };
        QTest::newRow("AGB") << "sem_StartAGB" << QList<double>{20000, 60} << int(link::EV_AGB)
                             << settled({{"GunBiasCrs", link::EV_GUN_BIAS_COARSE},
                                         {"GunBiasFine", link::EV_GUN_BIAS_FINE}});
        QTest::newRow("ACB") << "sem_StartACB" << QList<double>{} << int(link::EV_ACB)
                             << settled(
                                    {{"Cont", link::EV_CONTRAST}, {"Brt", link::EV_BRIGHTNESS}});
        QTest::newRow("ASD") << "sem_StartASD" << QList<double>{} << int(link::EV_ASD)
                             << settled({{"StigX", link::EV_STIG_X}, {"StigY", link::EV_STIG_Y}});
        QTest::newRow("video A/D")
            << "sem_StartAutoADAdj" << QList<double>{} << int(link::EV_VIDEO_AD_ADJ)
            << settled({{"AutoVideoGain", link::EV_VIDEO_AD_GAIN},
                        {"AutoVideoOffset", link::EV_VIDEO_AD_OFFSET}});
        QTest::newRow("Z sensor") << "sem_StartZsensorAdj" << QList<double>{48}
                                  << int(link::EV_ZSENSOR_ADJ)
                                  << settled({{"ZsensorGain", link::EV_ZSENSOR_GAIN},
                                              {"ZsensorOffset", link::EV_ZSENSOR_OFFSET}});
        // Settle on nothing: the second run starts and ends as the first.
        QTest::newRow("AFD") << "sem_StartAFD" << QList<double>{} << int(link::EV_AFD)
                             << QStringList{};
        QTest::newRow("AGC") << "sem_StartAGC" << QList<double>{} << int(link::EV_AGC)
                             << QStringList{};
    }

    // Runs the adjustment twice without touching anything in between. On the second run the
    // quantities already stand where they should, so reporting only on change would send nothing;
    // the values have to be sent regardless.
    void secondRunReportsWhatItSettledOn() {
        QFETCH(QString, start);
        QFETCH(QList<double>, args);
        QFETCH(int, code);
        QFETCH(QStringList, settled);
        const auto flag = static_cast<int16_t>(code);

        QCOMPARE(num(call("sem_SetHT", {1})), 1.0);
        QCOMPARE(num(test::callByName(lib_, start, args)), 1.0);
        (void)waitForEvent(flag, 0);
        // The voltage that an AGB switched to has settled.
        QVERIFY(waitUntil([&] { return standIn_->get(QStringLiteral("Code36")) == 0; }));
        // Marked only after the first run and the settling voltage have ended, so the events
        // looked at belong to the second run.
        markAll();
        QCOMPARE(num(test::callByName(lib_, start, args)), 1.0);
        const auto events = waitForEvent(flag, 0);
        QCOMPARE(withCode(events, flag), (std::vector<Event>{{flag, 1}, {flag, 0}}));
        const auto finish = std::find(events.begin(), events.end(), Event{flag, 0});
        for (const QString& s : settled) {
            const auto key = s.section(' ', 0, 0);
            // Takes only what was sent before the finish: a window that acts on the finish must
            // have the values by then.
            const auto reported = withCode(std::vector<Event>(events.begin(), finish),
                                           static_cast<int16_t>(s.section(' ', 1).toInt()));
            QVERIFY2(!reported.empty(), qPrintable(key));
            // The last report of a quantity has to be the value it really holds after the run, not
            // an intermediate one.
            QCOMPARE(std::optional<qint64>(reported.back().value), standIn_->get(key));
        }
    }

    // Each step of the valve adjustment reports its pressure, also the step
    // where the valve stands already (a run stopped after its first step).
    void valveAdjustmentReportsEveryStepsPressure() {
        // 10 is the pressure of the first step, so that step finds the valve in place and has no
        // change to report. It must send its pressure all the same.
        QVERIFY(standIn_->set("Pressure", 10));
        markAll();
        QCOMPARE(num(call("sem_SetValveAdjMode", {1})), 1.0);
        const auto events = waitForEvent(link::EV_LV_ADJ, 0);
        std::vector<Event> steps;
        for (const Event& e : events)
            if (e.code == link::EV_PRESSURE || e.code == link::EV_CODE_6)
                steps.push_back(e);
        // 39 steps with two events each, the pressure and the closing event 6: 39 * 2 = 78.
        QCOMPARE(steps.size(), size_t{78});
        QCOMPARE(std::vector<Event>(steps.begin(), steps.begin() + 4),
                 (std::vector<Event>{{link::EV_PRESSURE, 10},
                                     {link::EV_CODE_6, 0},
                                     {link::EV_PRESSURE, 15},
                                     {link::EV_CODE_6, 0}}));
    }

    // Covers the ways a run can be refused or cut short: a start without high tension and a second
    // start during a run answer 0, while a stop answers 1 whether or not a run is going.
    void gunBiasRunStopsAndRefuses() {
        QCOMPARE(num(call("sem_SetHT", {0})), 1.0);
        markAll();
        // Without high tension there is no load current to aim at.
        QCOMPARE(num(call("sem_StartAGB", {30000, 100})), 0.0);
        QVERIFY(received().empty());

        QCOMPARE(num(call("sem_SetHT", {1})), 1.0);
        markAll();
        QCOMPARE(num(call("sem_StartAGB", {30000, 40})), 1.0);
        QCOMPARE(num(call("sem_StartAGB", {30000, 40})), 0.0); // already running
        QCOMPARE(num(call("sem_StopAGB")), 1.0);
        const auto events = waitForEvent(link::EV_AGB, 0);
        // One start and one finish. The refused second start adds no event, and a stopped run
        // still reports its finish, so a window waiting for the 0 is not left waiting.
        QCOMPARE(withCode(events, link::EV_AGB),
                 (std::vector<Event>{{link::EV_AGB, 1}, {link::EV_AGB, 0}}));
        markAll();
        QCOMPARE(num(call("sem_StopAGB")), 1.0); // nothing running: nothing to report
        QVERIFY(withCode(received(), link::EV_AGB).empty());
    }

    // Runs the whole table and then reads from adjust.ini what the manager stored there.
    void valveAdjustmentFillsTheTable() {
        QCOMPARE(num(call("sem_SetValveAdjMode", {1})), 1.0);
        QCOMPARE(num(call("sem_SetValveAdjMode", {1})), 0.0); // running already
        const auto events = waitForEvent(link::EV_LV_ADJ, 0);
        QCOMPARE(withCode(events, link::EV_LV_ADJ),
                 (std::vector<Event>{{link::EV_LV_ADJ, 1}, {link::EV_LV_ADJ, 0}}));
        // A pressure at each of the 39 steps, each step closed by event 6 with 0.
        const auto pressures = withCode(events, link::EV_PRESSURE);
        QCOMPARE(withCode(events, link::EV_CODE_6).size(), size_t{39});
        QCOMPARE(pressures.back(), (Event{link::EV_PRESSURE, 270}));
        const platform::Profile profile;
        // The default "0" stands for "no such entry", so a different answer shows that the run
        // wrote one. The first and the last pressure, 10 and 270, stand for the table.
        QVERIFY(profile.readString("adjust.ini", "LV", "10Pa_Data", "0") != QLatin1String("0"));
        QVERIFY(profile.readString("adjust.ini", "LV", "270Pa_Pos", "0") != QLatin1String("0"));
        // Still the default: the run does not write an entry for the user's own pressure.
        QCOMPARE(profile.readString("adjust.ini", "LV", "User1_Data", "0"), QStringLiteral("0"));
    }

    // A step whose valve cannot be set ends with EV_LV_ADJ_NG; the run goes on.
    void valveAdjustmentReportsAFailedStep() {
        // Makes the third step fail, the one at pressure 20 after those at 10 and 15.
        QVERIFY(standIn_->set("LvAdjNgStep", 3));
        markAll();
        QCOMPARE(num(call("sem_SetValveAdjMode", {1})), 1.0);
        const auto events = waitForEvent(link::EV_LV_ADJ, 0);
        // Put back before the checks, because a failing check leaves the function at once and the
        // later valve runs would then fail at step 3 too.
        QVERIFY(standIn_->set("LvAdjNgStep", 0));
        std::vector<Event> ends;
        // Of the pressures only those up to 20 are kept, so the list shows the first three steps
        // in full and, after them, just the closing events of the later steps.
        for (const Event& e : events)
            if (e.code == link::EV_CODE_6 || e.code == link::EV_LV_ADJ_NG ||
                (e.code == link::EV_PRESSURE && e.value <= 20))
                ends.push_back(e);
        // The failed step has EV_LV_ADJ_NG with 1 in the place of its event 6. The seventh entry
        // is the event 6 of the fourth step, whose pressure the filter left out, and shows that
        // the run went on.
        QCOMPARE(std::vector<Event>(ends.begin(), ends.begin() + 7),
                 (std::vector<Event>{{link::EV_PRESSURE, 10},
                                     {link::EV_CODE_6, 0},
                                     {link::EV_PRESSURE, 15},
                                     {link::EV_CODE_6, 0},
                                     {link::EV_PRESSURE, 20},
                                     {link::EV_LV_ADJ_NG, 1},
                                     {link::EV_CODE_6, 0}}));
        // One less than the 39 steps, as the failed one does not send event 6. The last pressure
        // is still 270.
        QCOMPARE(withCode(events, link::EV_CODE_6).size(), size_t{38});
        QCOMPARE(withCode(events, link::EV_PRESSURE).back(), (Event{link::EV_PRESSURE, 270}));
    }

    // Changes the sample height before a request, during it and after the stop; reports may come
    // in the middle part alone.
    void zSensorReportsOnlyBetweenRequestAndStop() {
        QCOMPARE(num(call("sem_StopZsensorAD")), 1.0);
        QVERIFY(standIn_->set("SampleHeight", 30));
        QVERIFY(withCode(received(), link::EV_ZSENSOR).empty());

        markAll();
        QCOMPARE(num(call("sem_ReqZsensorAD")), 1.0);
        // The request itself sends one report of the present reading, without waiting for a
        // change.
        const auto first = withCode(received(), link::EV_ZSENSOR);
        QCOMPARE(first.size(), size_t{1});
        markAll();
        QCOMPARE(num(call("sem_SetZsensorOffsetRel", {4})), 1.0);
        const auto second = withCode(received(), link::EV_ZSENSOR);
        QCOMPARE(second.size(), size_t{1});
        // Four steps of the offset move the reading by one, so the second report is the first plus
        // 1.
        QCOMPARE(second.front().value, first.front().value + 1);

        QCOMPARE(num(call("sem_StopZsensorAD")), 1.0);
        markAll();
        QVERIFY(standIn_->set("SampleHeight", 40));
        QVERIFY(withCode(received(), link::EV_ZSENSOR).empty());
    }

    // Walks through the adjustment data: changes are made to working values, Preset stores them,
    // and Cancel goes back to what was last stored. The getters take the range and, for scan data,
    // the speed as well, so {2, 3} is the range of magnification 5000 at scan speed index 3.
    void scanMagnificationAdjustment() {
        const QString adjust = QStringLiteral("adjust.ini");
        platform::Profile profile;
        // Outside the adjustment mode the data cannot be changed.
        QCOMPARE(num(call("sem_SetLarkspurAdj", {0})), 1.0);
        QCOMPARE(num(call("sem_SetScanHorGainAbs", {100})), 0.0);
        QCOMPARE(num(call("sem_PresetLarkspurAdjData", {0})), 0.0);

        QCOMPARE(num(call("sem_SetLarkspurAdj", {1})), 1.0);
        QCOMPARE(num(call("sem_SetLarkspurAdjMode", {2})), 1.0);
        QCOMPARE(num(call("sem_SetMagAbs", {5000})), 1.0);   // range x100
        QCOMPARE(num(call("sem_SetScanSpeedEx", {3})), 1.0); // Photo1
        // Values of a neighbouring speed and a neighbouring range, and of the magnification data,
        // taken before any change, so that it can be shown later that they were left alone or
        // restored.
        const double photo2Before = num(call("sem_GetScanHorGain", {2, 4}));
        const double x10Before = num(call("sem_GetScanHorGain", {1, 3}));
        const double vertOffBefore = num(call("sem_GetMagVertOffset", {2}));
        const double horGainBefore = num(call("sem_GetMagHorGain", {2}));

        // Setters act on the current range and speed only.
        QCOMPARE(num(call("sem_SetScanHorGainAbs", {100})), 1.0);
        QCOMPARE(num(call("sem_GetScanHorGain", {2, 3})), 100.0);
        QCOMPARE(num(call("sem_GetScanHorGain", {2, 4})), photo2Before);
        QCOMPARE(num(call("sem_GetScanHorGain", {1, 3})), x10Before);
        QCOMPARE(num(call("sem_SetMagVertOffsetRel", {1})), 1.0);
        QCOMPARE(num(call("sem_GetMagVertOffset", {2})), vertOffBefore + 1);
        // 255 is the top of this gain: a step up from it and the absolute value 256 are both
        // refused, and the getter goes on answering 255.
        QCOMPARE(num(call("sem_SetMagHorGainAbs", {255})), 1.0);
        QCOMPARE(num(call("sem_SetMagHorGainRel", {1})), 0.0); // at the limit
        QCOMPARE(num(call("sem_SetMagHorGainAbs", {256})), 0.0);
        QCOMPARE(num(call("sem_GetMagHorGain", {2})), 255.0);
        QCOMPARE(num(call("sem_GetScanHorGain", {4, 0})), 0.0); // no such range

        // Preset stores the scan-generator data, in the instrument and in adjust.ini.
        QCOMPARE(num(call("sem_PresetLarkspurAdjData", {0})), 1.0);
        // The section follows from the scan speed and the key ends in the range, so index 3 and
        // range x100 lead to PHOTO1 and HORGAIN100. The MAG entry below must stay missing, because
        // Preset with 0 does not store the magnification data.
        QCOMPARE(profile.readString(adjust, "PHOTO1", "HORGAIN100", "missing"),
                 QStringLiteral("100"));
        QCOMPARE(profile.readString(adjust, "MAG", "HORGAIN100", "missing"),
                 QStringLiteral("missing"));
        // A change after the Preset. Cancel drops the 300 and brings back the 100 just stored, not
        // the value from before the test.
        QCOMPARE(num(call("sem_SetScanHorGainAbs", {300})), 1.0);
        QCOMPARE(num(call("sem_CancelLarkspurAdjData", {0})), 1.0);
        QCOMPARE(num(call("sem_GetScanHorGain", {2, 3})), 100.0);

        // Cancel of the magnification circuit goes back to what was stored.
        QCOMPARE(num(call("sem_CancelLarkspurAdjData", {1})), 1.0);
        QCOMPARE(num(call("sem_GetMagHorGain", {2})), horGainBefore);
        QCOMPARE(num(call("sem_GetMagVertOffset", {2})), vertOffBefore);

        // A step of the step procedure covers its own quantity only.
        QCOMPARE(num(call("sem_SetLarkspurAdjMode", {13})), 1.0);
        QCOMPARE(num(call("sem_SetScanHorGainAbs", {400})), 1.0);
        QCOMPARE(num(call("sem_SetScanHorOffsetAbs", {500})), 1.0);
        // Gain and offset have both been changed. Storing step 13 keeps the gain at 400, and
        // cancelling step 14 drops the offset of 500; if either step covered both quantities, one
        // of the two checks below would fail.
        QCOMPARE(num(call("sem_PresetLarkspurAdjData", {13})), 1.0); // scan horizontal gain
        QCOMPARE(num(call("sem_CancelLarkspurAdjData", {14})), 1.0); // scan horizontal offset
        QCOMPARE(num(call("sem_GetScanHorGain", {2, 3})), 400.0);
        QVERIFY(num(call("sem_GetScanHorOffset", {2, 3})) != 500.0);
        QCOMPARE(profile.readString(adjust, "PHOTO1", "HORGAIN100", "missing"),
                 QStringLiteral("400"));

        // 5 is accepted neither as a set of data to store nor as a mode, although larger numbers
        // such as 13 are.
        QCOMPARE(num(call("sem_PresetLarkspurAdjData", {5})), 0.0);
        QCOMPARE(num(call("sem_SetLarkspurAdjMode", {5})), 0.0);

        // A range change brings the magnification into the range.
        markAll();
        // 5000 lies outside range 0, so the magnification moves to 130 and reports it once.
        QCOMPARE(num(call("sem_SetMagRange", {0})), 1.0);
        QCOMPARE(num(call("sem_GetMag")), 130.0);
        QCOMPARE(withCode(received(), link::EV_MAGNIFICATION),
                 (std::vector<Event>{{link::EV_MAGNIFICATION, 130}}));
        // Leaves the adjustment mode, since it would otherwise stay on for the tests that follow.
        QCOMPARE(num(call("sem_SetLarkspurAdj", {0})), 1.0);
    }

    // Uses the typed functions of lib_, because the point is that doubles, floats and a caller's
    // buffer cross the library and the socket unchanged, which a conversion to double in between
    // could hide.
    void floatingPointAndBufferArgumentsPassExactly() {
        // Doubles, unrounded.
        const double x = 1234.5678901234567;
        QCOMPARE(lib_.sem_SetLarkspurAdjXcurAbs(x), std::optional<int16_t>(1));
        QCOMPARE(lib_.sem_SetLarkspurAdjYcurAbs(0.1), std::optional<int16_t>(1));
        // 0 asks for the X size, 1 for the Y size and 2 for the diagonal over both, computed in
        // double as here.
        QCOMPARE(lib_.sem_GetLarkspurAdjCurSize(0), std::optional<double>(x));
        QCOMPARE(lib_.sem_GetLarkspurAdjCurSize(1), std::optional<double>(0.1));
        QCOMPARE(lib_.sem_GetLarkspurAdjCurSize(2), std::optional<double>(std::hypot(x, 0.1)));
        // A size of 10000 and one that is not a number are refused, and the X size set before must
        // still be there afterwards.
        QCOMPARE(lib_.sem_SetLarkspurAdjXcurAbs(10000.0), std::optional<int16_t>(0));
        QCOMPARE(lib_.sem_SetLarkspurAdjXcurAbs(std::nan("")), std::optional<int16_t>(0));
        QCOMPARE(lib_.sem_GetLarkspurAdjCurSize(0), std::optional<double>(x));

        // Singles: each step answers the new value, as single-precision sums.
        QCOMPARE(lib_.sem_SetSrtAdj(1), std::optional<int16_t>(1));
        QCOMPARE(lib_.sem_SetSrtAdjMode(1), std::optional<int16_t>(1));
        float expected = *lib_.sem_GetSrtAdjHor();
        for (int i = 0; i < 3; ++i) {
            // Summed in float and one step at a time, as the instrument has to do it. Adding 0.3
            // at once, or adding in double, can end on a different last bit.
            expected += 0.1f;
            QCOMPARE(lib_.sem_SetSrtAdjHorRel(0.1f), std::optional<float>(expected));
        }
        QCOMPARE(lib_.sem_GetSrtAdjHor(), std::optional<float>(expected));
        QCOMPARE(lib_.sem_SetSrtAdjMode(2), std::optional<int16_t>(1));
        QCOMPARE(lib_.sem_GetSrtAdjHor(), std::optional<float>(0.0f)); // each rotation its own
        QCOMPARE(lib_.sem_SetSrtAdjMode(1), std::optional<int16_t>(1));
        // Drops the three unsaved steps of this mode, so the value read next must differ from
        // their sum.
        QCOMPARE(lib_.sem_CancelSrtAdjData(), std::optional<int16_t>(1));
        QVERIFY(*lib_.sem_GetSrtAdjHor() != expected);

        // The caller's four records are filled, and nothing beyond them.
        struct {
            // The guard has to follow the records directly: anything written past the fourth
            // record overwrites the 0x5a pattern, which is checked below.
            PresetCursorRecord records[link::PresetCursorCount];
            char guard[16];
        } buffer;
        std::memset(&buffer, 0x5a, sizeof(buffer));
        QVERIFY(lib_.sem_GetLarkspurAdjPresetCurInfo(buffer.records).has_value());
        // A set keeps one entry for equal values, so its size of 4 shows that the four records
        // hold four different magnifications and not one record copied four times.
        std::set<int32_t> magnifications;
        for (const auto& record : buffer.records) {
            const auto r = test::cursorFields(record);
            QVERIFY(r.magnification >= 18 && r.magnification <= 300000);
            QVERIFY(r.size > 0 && r.size <= 9999.99);
            magnifications.insert(r.magnification);
        }
        QCOMPARE(magnifications.size(), size_t{4});
        QVERIFY(std::all_of(std::begin(buffer.guard), std::end(buffer.guard),
                            [](char c) { return c == 0x5a; }));
        // Records are counted from 0, so 2 picks the third one. Its size becomes both the X and
        // the Y size of the cursor.
        QCOMPARE(lib_.sem_SetLarkspurAdjPresetCur(2), std::optional<int16_t>(1));
        const double presetSize = test::cursorFields(buffer.records[2]).size;
        QCOMPARE(lib_.sem_GetLarkspurAdjCurSize(0), std::optional<double>(presetSize));
        QCOMPARE(lib_.sem_GetLarkspurAdjCurSize(1), std::optional<double>(presetSize));
    }

    // 2 is the answer of an instrument that is ready. Later tests use this call to show that the
    // manager still answers while something else holds it up.
    void checkInitAnswers2WhenReady() { QCOMPARE(lib_.sem_CheckInit(), std::optional<int16_t>(2)); }

    void managerMessages_data() {
        QTest::addColumn<int>("msg");
        QTest::addColumn<int>("wParam");
        QTest::addColumn<int>("lParam");
        QTest::addColumn<int>("result");
        // The state of the wobbler after the message, or -1 for rows that must leave it as it was.
        QTest::addColumn<int>("olWobbler"); // -1: not looked at

        QTest::newRow("OL wobbler on") << 1227 << 9 << 1 << 1 << 1;
        QTest::newRow("OL wobbler off") << 1227 << 9 << 0 << 1 << 0;
        // Only 0 and 1 switch the wobbler; a refused message answers 0 and the state must not
        // change.
        QTest::newRow("OL wobbler 2 refused") << 1227 << 9 << 2 << 0 << -1;
        QTest::newRow("OL wobbler, other function") << 1227 << 8 << 1 << 0 << -1;
        QTest::newRow("start cancelled") << 1224 << 2 << 0 << 1 << -1;
        QTest::newRow("unknown message") << 1300 << 0 << 0 << 0 << -1;
    }

    // Sends a window message straight to the manager's handle and then looks at its effect through
    // the library.
    void managerMessages() {
        QFETCH(int, msg);
        QFETCH(int, wParam);
        QFETCH(int, lParam);
        QFETCH(int, result);
        QFETCH(int, olWobbler);

        const auto handle = lib_.sem_GetManagerHandle();
        QVERIFY(handle.has_value());
        QCOMPARE(*handle, standIn_->managerHandle());
        // Callers keep only 16 bits, sign-extended.
        QVERIFY(*handle >= 1 && *handle <= 32767);

        // Gives the rows that must change nothing a known start of off, so that a message wrongly
        // taken as "wobbler on" would be seen.
        if (olWobbler < 0)
            QCOMPARE(lib_.sem_SetOLWobb(0), std::optional<int16_t>(1));
        const auto before = lib_.sem_GetOLWobb();
        QCOMPARE(platform::sendWindowMessage(*handle, static_cast<uint32_t>(msg), wParam, lParam),
                 std::optional<int32_t>(result));
        QCOMPARE(lib_.sem_GetOLWobb(), olWobbler < 0 ? before : std::optional<int16_t>(olWobbler));
    }

    // The manager answers with messages to the window whose handle was passed along: 0 and 1 as
    // prompts and 2 when the calibration is complete. The window's handler runs from the event
    // loop, so the test has to wait in qWaitFor() or qWait() for the messages to arrive.
    void fineShiftCalibration() {
        QList<int> replies;
        QString xWidthAtComplete;
        platform::MessageWindow window([&](uint32_t msg, int32_t wParam, int32_t) {
            if (msg == 1236) {
                replies.append(wParam);
                // Read inside the handler, at the moment of the last message, to show that the
                // width was stored before completion was reported. The default 0.02 differs from
                // the stored 0.0215, so a missing entry would be noticed.
                if (wParam == 2)
                    xWidthAtComplete =
                        platform::Profile().readString("adjust.ini", "FINESHIFT", "XWIDTH", "0.02");
            }
            return 0;
        });
        QVERIFY(window.handle() > 0);
        const auto manager = static_cast<platform::WindowHandle>(*lib_.sem_GetManagerHandle());

        // 11 starts the calibration and 12, further down, stops it. The last argument is the
        // window that the prompts go to.
        QVERIFY(platform::sendWindowMessage(manager, 1236, 11, window.handle()).has_value());
        (void)QTest::qWaitFor([&] { return replies == (QList<int>{0, 1, 2}); }, test::WaitMs);
        QCOMPARE(replies, (QList<int>{0, 1, 2}));
        QCOMPARE(xWidthAtComplete, QStringLiteral("0.0215"));
        QCOMPARE(platform::Profile().readString("adjust.ini", "FINESHIFT", "YWIDTH", "0.02"),
                 QStringLiteral("0.0185"));

        // Stopped after the first prompt: no more prompts.
        replies.clear();
        QVERIFY(platform::sendWindowMessage(manager, 1236, 11, window.handle()).has_value());
        (void)QTest::qWaitFor([&] { return replies == (QList<int>{0}); }, test::WaitMs);
        QCOMPARE(replies, (QList<int>{0}));
        QVERIFY(platform::sendWindowMessage(manager, 1236, 12, 0).has_value());
        // Four run lengths, 1200 ms, in which a calibration that was still going would have sent
        // its next prompt. The event loop runs meanwhile, so such a prompt would reach the list.
        QTest::qWait(RunMs * 4);
        QCOMPARE(replies, (QList<int>{0}));
    }

    // The manager does not wait for its prompts to be answered: while the
    // front end takes its time over one, library calls (made here from inside
    // the front end's handler) are answered, and the prompts keep their order.
    void frontEndThatTakesItsTimeDoesNotStopTheManager() {
        QList<int> replies;
        QList<std::optional<int16_t>> callsDuringPrompt;
        platform::MessageWindow window([&](uint32_t msg, int32_t wParam, int32_t) {
            if (msg != 1236)
                return 0;
            replies.append(wParam);
            if (wParam == 0) {
                // The calls are made while the manager's message is still being handled. If the
                // manager waited for the handler to return, the two would wait for each other and
                // the calls could not be answered with 2.
                for (int i = 0; i < 3; ++i)
                    callsDuringPrompt.append(lib_.sem_CheckInit());
                QThread::msleep(RunMs * 2); // the next prompts fall due meanwhile
            }
            return 0;
        });
        QVERIFY(window.handle() > 0);
        const auto manager = static_cast<platform::WindowHandle>(*lib_.sem_GetManagerHandle());

        QVERIFY(platform::sendWindowMessage(manager, 1236, 11, window.handle()).has_value());
        (void)QTest::qWaitFor([&] { return replies.size() == 3; }, test::WaitMs);
        QCOMPARE(replies, (QList<int>{0, 1, 2}));
        // Three calls, each answered with 2. An unanswered call would leave an empty optional in
        // the list.
        QCOMPARE(callsDuringPrompt, (QList<std::optional<int16_t>>(3, int16_t(2))));
    }

    // With adjust.ini read-only, no store into it reports success: Preset
    // answers 0 and stores nothing (Cancel goes back to what was stored
    // before), the valve adjustment ends its run with a failure, and the
    // fine-shift calibration never reports complete.
    void storesIntoReadOnlyAdjustIniFail() {
        platform::Profile profile;
        // Makes sure that there is a file to protect, even when this test runs alone.
        QVERIFY(profile.writeString("adjust.ini", "TEST", "KEY", "1"));
        const QString path = scratch_.filePath("adjust.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner));
        // Gives write permission back however the function is left; otherwise a failing check here
        // would make the stores of later tests fail as well.
        const auto writable =
            qScopeGuard([&] { file.setPermissions(QFile::ReadOwner | QFile::WriteOwner); });

        QCOMPARE(num(call("sem_SetLarkspurAdj", {1})), 1.0);
        QCOMPARE(num(call("sem_SetLarkspurAdjMode", {2})), 1.0);
        QCOMPARE(num(call("sem_SetMagAbs", {5000})), 1.0);
        QCOMPARE(num(call("sem_SetScanSpeedEx", {3})), 1.0);
        const double stored = num(call("sem_GetScanHorGain", {2, 3}));
        // Has to differ from the stored value, or Cancel could not be seen to undo anything: 700
        // in general, 701 when 700 is what is stored.
        QCOMPARE(num(call("sem_SetScanHorGainAbs", {stored == 700.0 ? 701.0 : 700.0})), 1.0);
        QCOMPARE(num(call("sem_PresetLarkspurAdjData", {0})), 0.0);
        QCOMPARE(num(call("sem_CancelLarkspurAdjData", {0})), 1.0);
        QCOMPARE(num(call("sem_GetScanHorGain", {2, 3})), stored);
        QCOMPARE(num(call("sem_SetLarkspurAdj", {0})), 1.0);

        markAll();
        QCOMPARE(num(call("sem_SetValveAdjMode", {1})), 1.0);
        const auto events = waitForEvent(link::EV_LV_ADJ, 0);
        const auto end = std::find(events.begin(), events.end(), Event{link::EV_LV_ADJ, 0});
        QVERIFY(end - events.begin() >= 2);
        // The steps themselves succeed and the last one closes with event 6. The failure comes
        // after it, once for the whole run, and directly before the finish.
        QCOMPARE(*(end - 1), (Event{link::EV_LV_ADJ_NG, 1}));
        QCOMPARE(*(end - 2), (Event{link::EV_CODE_6, 0}));
        QCOMPARE(withCode(events, link::EV_LV_ADJ_NG).size(), size_t{1});

        QList<int> replies;
        platform::MessageWindow window([&](uint32_t msg, int32_t wParam, int32_t) {
            if (msg == 1236)
                replies.append(wParam);
            return 0;
        });
        const auto manager = static_cast<platform::WindowHandle>(*lib_.sem_GetManagerHandle());
        QVERIFY(platform::sendWindowMessage(manager, 1236, 11, window.handle()).has_value());
        (void)QTest::qWaitFor([&] { return replies.size() == 2; }, test::WaitMs);
        // After the prompts 0 and 1 a calibration that could store would send 2. The wait gives it
        // the time to do so, and the list must still end at 1.
        QTest::qWait(RunMs * 4);
        QCOMPARE(replies, (QList<int>{0, 1}));

        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so the three refused stores left neither a changed nor a partly
        // written file.
        QCOMPARE(file.readAll(), contents);
    }

    // Someone holding the lock of adjust.ini (any user who can read the lock
    // file can, through a read-only descriptor) costs a store a bounded wait
    // and its success, nothing more: Preset answers 0 and stores nothing, the
    // manager goes on answering library calls and test commands while the
    // lock is held, and stores again once it is free.
    void heldAdjustIniLockFailsTheStoreOnly() {
        platform::Profile profile;
        QVERIFY(profile.writeString("adjust.ini", "TEST", "KEY", "1"));
        QFile file(scratch_.filePath("adjust.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray contents = file.readAll();
        file.close();
        // The lock is a file of its own beside adjust.ini. flock() gives an exclusive lock on a
        // read-only descriptor too, and the lock belongs to this open file, so the manager's own
        // attempt conflicts with it.
        const int lock = ::open(profile.lockPath("adjust.ini").c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(lock >= 0);
        // Closing the descriptor releases the lock, so a failing check cannot leave it held for
        // later tests.
        auto release = qScopeGuard([&] { ::close(lock); });
        QCOMPARE(::flock(lock, LOCK_EX), 0);

        QCOMPARE(num(call("sem_SetLarkspurAdj", {1})), 1.0);
        QCOMPARE(num(call("sem_SetLarkspurAdjMode", {2})), 1.0);
        QCOMPARE(num(call("sem_SetMagAbs", {5000})), 1.0);
        QCOMPARE(num(call("sem_SetScanSpeedEx", {3})), 1.0);
        const double stored = num(call("sem_GetScanHorGain", {2, 3}));
        const double changed = stored == 700.0 ? 701.0 : 700.0;
        QCOMPARE(num(call("sem_SetScanHorGainAbs", {changed})), 1.0);
        // Comes back with 0 instead of hanging. The two checks after it show that the control side
        // and the library side both still answer with the lock held.
        QCOMPARE(num(call("sem_PresetLarkspurAdjData", {0})), 0.0);
        QCOMPARE(standIn_->command("ping"), QStringLiteral("ok"));
        QCOMPARE(lib_.sem_CheckInit(), std::optional<int16_t>(2));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents);
        file.close();

        // The guard is dismissed before the descriptor is closed by hand; otherwise it would close
        // the same number again at the end, when it might belong to another file.
        release.dismiss();
        ::close(lock);
        // The changed value was still in the working data, so the same Preset succeeds now without
        // setting it again.
        QCOMPARE(num(call("sem_PresetLarkspurAdjData", {0})), 1.0);
        QCOMPARE(profile.readString("adjust.ini", "PHOTO1", "HORGAIN100", "missing"),
                 QString::number(changed));
        QCOMPARE(num(call("sem_SetLarkspurAdj", {0})), 1.0);
    }

    // Needs the instrument's first image, so it must run before any test that stores another one.
    void bitmapHandles() {
        const auto current = lib_.sem_GetDIBHandle();
        QVERIFY(current.has_value() && *current != 0);
        QCOMPARE(link::loadDib(*current).size(), QSize(640, 480));

        QImage image(1280, 960, QImage::Format_RGB32);
        image.fill(qRgb(200, 30, 60));
        const int32_t mine = link::storeDib(image);
        QVERIFY(mine != 0);
        QCOMPARE(lib_.sem_SetDIBHandle(mine), std::optional<int16_t>(1));
        // The instrument took a copy: the caller frees its own handle.
        link::freeDib(mine);
        const auto after = lib_.sem_GetDIBHandle();
        // A handle other than the caller's shows that the instrument keeps an image of its own;
        // the pixel read through it proves that it outlived the caller's freeDib().
        QVERIFY(after.has_value() && *after != mine);
        const QImage got = link::loadDib(*after);
        QCOMPARE(got.size(), image.size());
        QCOMPARE(got.pixel(100, 100), image.pixel(100, 100));

        // 100 x 100 is not a size that the instrument takes, unlike 1280 x 960 above. After both
        // refused attempts the handle must be the same as before them.
        QImage odd(100, 100, QImage::Format_RGB32);
        odd.fill(Qt::white);
        const int32_t oddHandle = link::storeDib(odd);
        QCOMPARE(lib_.sem_SetDIBHandle(oddHandle), std::optional<int16_t>(0));
        link::freeDib(oddHandle);
        QCOMPARE(lib_.sem_SetDIBHandle(oddHandle), std::optional<int16_t>(0)); // freed: no image
        QCOMPARE(lib_.sem_GetDIBHandle(), after);
    }

    // The video board's stand-in: the live frame in the runtime folder, kept
    // fresh, private, and showing the image the instrument holds.
    void liveVideoFrameShowsTheInstrumentsImage() {
        const auto file = link::videoFramePath();
        // The frame is written by another process, so the first one may not be there yet.
        QVERIFY(
            waitUntil([&] { return link::readVideoFrame(file).state == link::VideoFrame::Frame; }));
        QCOMPARE(link::readVideoFrame(file).image.size(), QSize(320, 240));
        QCOMPARE(std::filesystem::status(file).permissions(), // the owner's only
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        // Two levels, so that the second pass can succeed only if the frame is written anew after
        // a change. The frame is half the image's width and height, and its first and last pixel
        // are checked to see that it is filled from corner to corner.
        for (const int level : {200, 35}) {
            QImage image(640, 480, QImage::Format_Grayscale8);
            image.fill(level);
            const int32_t mine = link::storeDib(image);
            QCOMPARE(lib_.sem_SetDIBHandle(mine), std::optional<int16_t>(1));
            link::freeDib(mine);
            QVERIFY2(waitUntil([&] {
                         const QImage frame = link::readVideoFrame(file).image;
                         return !frame.isNull() && qGray(frame.pixel(0, 0)) == level &&
                                qGray(frame.pixel(319, 239)) == level;
                     }),
                     qPrintable(QStringLiteral("no frame at %1").arg(level)));
        }
    }

    void testCommandsSetResultAndRefuse() {
        QCOMPARE(lib_.sem_SetAccvAbs(30000), std::optional<int16_t>(1));
        // The last argument limits the forced result to one call: the first read answers 12345,
        // the second the real 30000.
        QVERIFY(standIn_->setResult("sem_GetAccv", 12345, 1));
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(12345));
        QCOMPARE(lib_.sem_GetAccv(), std::optional<int16_t>(30000));

        // Results in the function's own width.
        QVERIFY(standIn_->setResult("sem_PresetOLWDOffset", 257));
        QCOMPARE(lib_.sem_PresetOLWDOffset(), std::optional<int16_t>(257));
        // 1.25 can be held exactly in a float, so the comparison does not depend on rounding.
        QVERIFY(standIn_->setResult("sem_GetSrtAdjVert", 1.25));
        QCOMPARE(lib_.sem_GetSrtAdjVert(), std::optional<float>(1.25f));

        QCOMPARE(lib_.sem_SetStigXAbs(1000), std::optional<int16_t>(1));
        markAll();
        // Without a count the refusal holds for every call until unset(). A refused setter answers
        // 0, leaves the quantity at 1000 and sends no event.
        QVERIFY(standIn_->refuse("sem_SetStigXAbs"));
        QCOMPARE(lib_.sem_SetStigXAbs(2000), std::optional<int16_t>(0));
        QCOMPARE(lib_.sem_SetStigXAbs(2001), std::optional<int16_t>(0));
        QCOMPARE(lib_.sem_GetStigX(), std::optional<int16_t>(1000));
        QVERIFY(received().empty());
        QVERIFY(standIn_->unset("sem_SetStigXAbs"));
        QCOMPARE(lib_.sem_SetStigXAbs(2000), std::optional<int16_t>(1));
        QVERIFY(!standIn_->refuse("sem_NoSuchFunction"));
    }

    // Counts on init() having cleared the list, so that exactly these three calls are in it, in
    // the order they were made and with arguments and results as numbers.
    void testCommandReportsCalls() {
        QCOMPARE(lib_.sem_SetCLAbsEx(3000), std::optional<int16_t>(1));
        QCOMPARE(lib_.sem_GetCL(), std::optional<int16_t>(3000));
        QCOMPARE(lib_.sem_SetSrtAdjHorRel(-0.5f).has_value(), true);
        const auto calls = standIn_->calls();
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[0].function, QStringLiteral("sem_SetCLAbsEx"));
        QCOMPARE(calls[0].args, (QList<double>{3000}));
        QCOMPARE(calls[0].result, 1.0);
        QCOMPARE(calls[1].function, QStringLiteral("sem_GetCL"));
        QCOMPARE(calls[1].args, QList<double>{});
        QCOMPARE(calls[1].result, 3000.0);
        QCOMPARE(calls[2].args, (QList<double>{-0.5}));
        QCOMPARE(standIn_->calls("sem_GetCL").size(), 1);
    }

    // Each line breaks one rule of the control commands: a missing or surplus word, an unknown
    // name, a number out of range, or text that is no number. The working distance is refused
    // because it follows from other quantities and cannot be set itself.
    void malformedTestCommand_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "frobnicate";
        QTest::newRow("result without value") << "result sem_GetAccv";
        QTest::newRow("result of no function") << "result sem_Nope 1";
        QTest::newRow("result not a number") << "result sem_GetAccv abc";
        QTest::newRow("result count 0") << "result sem_GetAccv 1 0";
        QTest::newRow("set without value") << "set Accv";
        QTest::newRow("set no quantity") << "set Nope 1";
        QTest::newRow("set out of range") << "set Accv 99999";
        QTest::newRow("set derived") << "set WD 100";
        QTest::newRow("raw odd") << "raw 123";
        QTest::newRow("raw not hex") << "raw 0g";
        QTest::newRow("event code too big") << "event 70000 1";
        QTest::newRow("too many words") << "ping pong";
        QTest::newRow("control characters") << QString::fromLatin1("\x01\x02\x7f\t\x1b[0m");
        QTest::newRow("flood without rate") << "flood 999 10";
        QTest::newRow("flood rate 0") << "flood 999 10 0";
        QTest::newRow("flood count too big") << "flood 999 1000000001 1000000";
        QTest::newRow("refuse count not a number") << "refuse sem_SetHT x";
        QTest::newRow("get no quantity") << "get Nope";
    }

    // The ping afterwards shows that a bad line costs only its own answer and the next command is
    // read from its proper start.
    void malformedTestCommand() {
        QFETCH(QString, line);
        QVERIFY(standIn_->command(line).startsWith(QLatin1String("error ")));
        QCOMPARE(standIn_->command("ping"), QStringLiteral("ok"));
    }

    // Far longer than a real command. It has to be answered with an error, and the rest of the
    // line must not be taken for further commands.
    void overlongTestCommandIsRefused() {
        const QString answer = standIn_->command(QString(70000, QLatin1Char('x')));
        QVERIFY(answer.startsWith(QLatin1String("error")));
        QCOMPARE(standIn_->command("ping"), QStringLiteral("ok"));
    }

    // Drops the clients from the service's side, then sends bytes that are not to be checked or
    // changed on the way. The new clients have received nothing else, so their whole stream can be
    // compared with the bytes sent.
    void dropClientsAndRawBytes() {
        QCOMPARE(standIn_->dropClients(), ClientCount);
        QVERIFY(waitUntil([&] {
            return std::all_of(clients_.begin(), clients_.end(),
                               [](const auto& c) { return c->closedByPeer(); });
        }));
        QCOMPARE(standIn_->clientCount(), 0);

        connectClients();
        const QByteArray raw = QByteArray::fromHex("00ff5354415400");
        QVERIFY(standIn_->sendRaw(raw));
        QVERIFY(waitUntil([&] {
            return std::all_of(clients_.begin(), clients_.end(),
                               [&](const auto& c) { return c->bytes() == raw; });
        }));
        // The raw bytes would stay in front of later events in these clients' streams, so the next
        // test gets fresh connections.
        connectClients();
    }

    void programsOwnReceiverReadsTheEvents() {
        struct Recorder final : link::SemProcTarget {
            std::vector<Event> events;
            // SemProc() receives the value first and the code second, while an Event is built from
            // code and value.
            void SemProc(int32_t& lval, int16_t& ival) override { events.push_back({ival, lval}); }
        } target;
        // Set before the connection is made, so that 1111 changes both the lens value and the spot
        // size. The list compared at the end also shows that a new client is not sent earlier
        // events.
        QCOMPARE(num(call("sem_SetCLAbsEx", {5000})), 1.0);
        test::MessageBoxRecorder boxes;
        {
            link::StatusConnection connection(
                boxes, target, {QStringLiteral("127.0.0.1"), quint16(standIn_->statusPort())});
            connection.connectToService();
            QVERIFY(standIn_->waitForClients(ClientCount + 1));
            QCOMPARE(num(call("sem_SetCLAbsEx", {1111})), 1.0);
            // Sent after the call, so once the marker has arrived the lens events have too. The
            // receiver is not one of clients_, and so sync() cannot be used for it.
            QVERIFY(standIn_->sendEvent(Marker, -1));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return !target.events.empty() && target.events.back() == (Event{Marker, -1});
                },
                test::WaitMs));
        }
        // Compared after the connection has gone at the end of the block, when nothing can add to
        // the list any more.
        QCOMPARE(target.events,
                 (std::vector<Event>{{link::EV_CL, 1111}, {link::EV_SPOT_SIZE, 11}, {Marker, -1}}));
        QCOMPARE(boxes.count(), 0);
        // Waits until the service has noticed the closed connection; the next test counts the
        // clients.
        QVERIFY(waitUntil([&] { return standIn_->clientCount() == ClientCount; }));
    }

    // The service only sends. Text from a client must neither be taken as a command nor cost the
    // client its connection or its events.
    void clientThatSendsIsIgnored() {
        QVERIFY(clients_.front()->send("hello, instrument\n"));
        QCOMPARE(num(call("sem_SetStigXAbs", {77})), 1.0);
        QCOMPARE(withCode(received(), link::EV_STIG_X),
                 (std::vector<Event>{{link::EV_STIG_X, 77}}));
        QCOMPARE(standIn_->clientCount(), ClientCount);
    }

    // Sends far more than the service is willing to hold back for one client. It has to drop the
    // one that does not read and go on serving the others.
    void stalledClientDoesNotHoldUpOthers() {
        // Never reads, with a small receive buffer: it falls behind at once.
        StatusClient stalled(standIn_->statusPort(), false, 4096);
        QVERIFY(standIn_->waitForClients(ClientCount + 1));

        // Each round adds 11 fixed bytes and one that changes, 12 in all, and 2500 * 12 is 30,000.
        QByteArray block;
        for (int i = 0; i < 2500; ++i) // 30,000 bytes of STAT messages
            block += QByteArray::fromHex("000c535441540398000000") + char(i % 100);
        // 400 blocks of 30,000 bytes are 12,000,000 bytes for each client.
        const int blocks = 400;
        // The readers are given time to keep up (a loaded machine may not run
        // their threads for a while); the stalled client never reads and so
        // falls more than the service's buffer behind all the same.
        const auto allHave = [&](qsizetype n) {
            return std::all_of(clients_.begin(), clients_.end(),
                               [&](const auto& c) { return c->bytes().size() >= n; });
        };
        for (int i = 0; i < blocks; ++i) {
            QVERIFY(standIn_->sendRaw(block));
            // Sending in step with the readers keeps them from falling behind themselves, in which
            // case they would be dropped as well.
            QVERIFY(waitUntil([&] { return allHave(qsizetype(i + 1) * block.size()); }));
        }

        (void)QTest::qWaitFor([&] { return standIn_->clientCount() == ClientCount; }, test::WaitMs);
        QCOMPARE(standIn_->clientCount(), ClientCount);
        markAll();
        QCOMPARE(num(call("sem_SetStigXAbs", {78})), 1.0);
        QCOMPARE(withCode(received(), link::EV_STIG_X),
                 (std::vector<Event>{{link::EV_STIG_X, 78}}));
    }

    // Four threads make 500 rounds of two calls, 4000 calls in all. The two functions answer
    // different numbers in different widths, so an answer handed to the wrong thread or function
    // shows as a wrong value. The threads only count; the comparison is left to the test's own
    // thread.
    void callsFromSeveralThreadsKeepTheirAnswers() {
        QCOMPARE(lib_.sem_SetAccvAbs(25000), std::optional<int16_t>(1));
        QCOMPARE(lib_.sem_SetMagAbs(123456), std::optional<int16_t>(1));
        void* so = dlopen("libcolctl32.so", RTLD_NOW);
        QVERIFY(so);
        const auto getAccv = reinterpret_cast<int16_t (*)()>(dlsym(so, "sem_GetAccv"));
        const auto getMag = reinterpret_cast<int32_t (*)()>(dlsym(so, "sem_GetMag"));
        QVERIFY(getAccv && getMag);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 500; ++i)
                    if (getAccv() != 25000 || getMag() != 123456)
                        ++wrong;
            });
        for (auto& t : threads)
            t.join();
        QCOMPARE(wrong.load(), 0);
    }

    // Calls the functions one after another by name and compares the names with those that reached
    // the instrument. A function that gives no answer fails at once, and one bound to another's
    // name is missing from the second set.
    void everyFunctionAnswers() {
        QVERIFY(standIn_->clearCalls());
        std::set<QString> names;
        for (int i = 0; i < link::ColctlFunctionCount; ++i) {
            const QString name = test::functionNameText(static_cast<link::ColctlFunction>(i));
            QVERIFY2(test::callByName(lib_, name).has_value(), qPrintable(name));
            names.insert(name);
        }
        std::set<QString> answered;
        for (const auto& c : standIn_->calls())
            answered.insert(c.function);
        QCOMPARE(answered, names);
        QVERIFY(lib_.isLoaded(link::ColctlFile::Colctl));
        // The round above also called the high tension setter, so it is switched on again.
        QCOMPARE(lib_.sem_SetHT(1), std::optional<int16_t>(1));
    }
};

// Makes a main() with an event loop but no display, which the waits and message windows need. The
// .moc include after it is required because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestStandIn)
#include "test_standin.moc"
