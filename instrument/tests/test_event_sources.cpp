// Every status event code that a program of the suite acts on, tied to what of
// the stand-in sends it: the quantity whose value the code reports, and the
// library call (or the instrument's own change) that makes it go out. A code
// that nothing of the stand-in sends, or a quantity bound to another code,
// fails here rather than as a window that silently never updates.
#include "instrument/colmgr32/instrument_model.h"
#include "instrument/colmgr32/quantities.h"
#include "link/event_code.h"

#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <set>
#include <vector>

using namespace halvorn;
using namespace halvorn::instrument;
using F = link::ColctlFunction;

namespace {

// One row of the table that both tests read. The field order is the order in which SOURCE takes
// its arguments. A row needs a quantity or a call: without a call, standInSendsIt() changes the
// quantity itself and reads it unchecked. A code may appear in one row only.
struct EventSource {
    link::EventCode code;
    // The code's own spelling, filled in by SOURCE; it names the data row and is the message when
    // a check on the row fails.
    const char* name;
    // The windows that act on the code.
    const char* handledBy;
    // The quantity whose value the code reports; empty for a code that a
    // behaviour sends without a quantity of its own.
    std::optional<Q> quantity;
    // The call that makes the stand-in send it; empty: the instrument changes
    // the quantity on its own (as the test command "set" does).
    std::optional<F> call;
    // Passed as integers, in order, and used only together with a call. They must be values the
    // call accepts, as a result of 0 fails the test.
    std::vector<int64_t> args;
};

// Writes the code once as a value and once as text: SOURCE(EV_HT, ...) starts with link::EV_HT,
// "EV_HT". The rest is variadic because the preprocessor does not group by braces: {30000, 60}
// reaches it as two arguments, and __VA_ARGS__ puts them back with their comma.
#define SOURCE(code, ...)                                                                          \
    EventSource {                                                                                  \
        link::code, #code, __VA_ARGS__                                                             \
    }

// clang-format off
const EventSource sources[] = {
    SOURCE(EV_CODE_6,           "valve table (frmLvAdj)",                      std::nullopt,       F::sem_SetValveAdjMode, {1}),
    SOURCE(EV_PRESSURE,         "valve table (frmLvAdj)",                      Q::Pressure,        F::sem_SetValveAdjMode, {1}),
    SOURCE(EV_HT,               "gun panel; image adjustment",                 Q::HT,              F::sem_SetHT, {0}),
    SOURCE(EV_ACCV,             "workbench checks; presets; gun bias",         Q::Accv,            F::sem_SetAccvAbs, {10000}),
    SOURCE(EV_FILAMENT,         "gun panel",                                   Q::Fila,            F::sem_SetFilaAbs, {100}),
    SOURCE(EV_GUN_BIAS_COARSE,  "gun bias adjustment",                         Q::GunBiasCrs,      F::sem_SetGunBiasCrsRel, {1}),
    SOURCE(EV_GUN_BIAS_FINE,    "gun bias adjustment",                         Q::GunBiasFine,     F::sem_SetGunBiasFineRel, {1}),
    SOURCE(EV_LOAD_CURRENT,     "gun panel; gun bias adjustment",              Q::LoadCurrent,     F::sem_SetGunBiasCrsAbs, {200}),
    SOURCE(EV_GUN_TILT_X,       "gun panel; gun alignment check",              Q::GunAlinTiltX,    F::sem_SetGunAlinTiltXAbs, {100}),
    SOURCE(EV_GUN_TILT_Y,       "gun panel; gun alignment check",              Q::GunAlinTiltY,    F::sem_SetGunAlinTiltYRel, {1}),
    SOURCE(EV_GUN_SHIFT_X,      "gun panel; gun alignment check",              Q::GunAlinShiftX,   F::sem_SetGunAlinShiftXAbs, {100}),
    SOURCE(EV_GUN_SHIFT_Y,      "gun panel; gun alignment check",              Q::GunAlinShiftY,   F::sem_SetGunAlinShiftYRel, {-1}),
    SOURCE(EV_CODE_36,          "objective lens axis check; gun bias",         Q::Code36,          F::sem_SetAccvAbs, {10000}),
    SOURCE(EV_SPOT_SIZE,        "lens panel; CL check; BEIW adjustment",       Q::SpotSize,        F::sem_SetCLAbsEx, {5000}),
    SOURCE(EV_CL,               "lens panel",                                  Q::CL,              F::sem_SetCLAbs, {5000}),
    SOURCE(EV_OL_COARSE,        "lens panel; working-distance window",         Q::OLCrs,           F::sem_SetOLCrsRel, {1}),
    SOURCE(EV_OL_FINE,          "lens panel; working-distance window",         Q::OLFine,          F::sem_SetOLFineAbs, {100}),
    SOURCE(EV_WD,               "lens panel; workbench; presets",              Q::WD,              F::sem_SetOLCrsAbs, {3000}),
    SOURCE(EV_STIG_X,           "stigmator panel; presets",                    Q::StigX,           F::sem_SetStigXAbs, {100}),
    SOURCE(EV_STIG_Y,           "stigmator panel; presets",                    Q::StigY,           F::sem_SetStigYCrsRel, {1}),
    SOURCE(EV_LV_ADJ_NG,        "valve table (frmLvAdj)",                      Q::LvAdjNg,         std::nullopt, {}),
    SOURCE(EV_LV_ADJ,           "valve table (frmLvAdj)",                      Q::LvAdj,           F::sem_SetValveAdjMode, {1}),
    SOURCE(EV_MAGNIFICATION,    "scan magnification; step procedure",          Q::Mag,             F::sem_SetMagAbs, {5000}),
    SOURCE(EV_SCAN_SPEED,       "exposure marker adjustment",                  Q::ScanSpeed,       F::sem_SetScanSpeed, {2}),
    SOURCE(EV_VIEW_MODE,        "exposure marker adjustment",                  Q::ViewMode,        std::nullopt, {}),
    SOURCE(EV_SCAN_SPEED_INDEX, "scan magnification; step procedure",          Q::ScanSpeedEx,     F::sem_SetScanSpeedEx, {3}),
    SOURCE(EV_FINE_SHIFT_X,     "fine-shift panel",                            Q::FineShiftX,      F::sem_SetFineShiftXRel, {1}),
    SOURCE(EV_FINE_SHIFT_Y,     "fine-shift panel",                            Q::FineShiftY,      F::sem_SetFineShiftYAbs, {100}),
    SOURCE(EV_AFC_ALIN_X,       "AFC alignment presets",                       Q::AfcAlinX,        F::sem_SetAfcAlinXRel, {1}),
    SOURCE(EV_AFC_ALIN_Y,       "AFC alignment presets",                       Q::AfcAlinY,        F::sem_SetAfcAlinYAbs, {100}),
    SOURCE(EV_AFC,              "AFC panel",                                   Q::Afc,             F::sem_SetAfcRel, {1}),
    SOURCE(EV_AFD,              "stigmator wobbler; gun bias adjustment",      Q::AFD,             F::sem_StartAFD, {}),
    SOURCE(EV_ASD,              "stigmator wobbler",                           Q::ASD,             F::sem_StartASD, {}),
    SOURCE(EV_ACB,              "stigmator wobbler",                           Q::ACB,             F::sem_StartACB, {}),
    SOURCE(EV_AGC,              "gun bias adjustment",                         Q::AGC,             F::sem_StartAGC, {}),
    SOURCE(EV_CONTRAST,         "contrast and brightness panel",               Q::Cont,            F::sem_SetContRel, {1}),
    SOURCE(EV_BRIGHTNESS,       "contrast and brightness panel",               Q::Brt,             F::sem_SetBrtAbs, {100}),
    SOURCE(EV_SIGNAL,           "BEIW adjustment",                             Q::Ims,             F::sem_SetIms, {2}),
    SOURCE(EV_SHADOW_LEVEL,     "BEIW adjustment",                             Q::ShadowLevel,     F::sem_SetShadowLevel, {3}),
    SOURCE(EV_SUPPRESS_OFFSET,  "BEIW adjustment",                             Q::SuppressOff,     F::sem_SetSuppressOff, {-100}),
    SOURCE(EV_BEI_RANGE,        "BEIW adjustment",                             Q::BeiRange,        F::sem_SetBeiRange, {1}),
    SOURCE(EV_FILTER,           "BEIW adjustment",                             Q::Filter,          F::sem_SetFilter, {2}),
    SOURCE(EV_ZSENSOR_OFFSET,   "Z sensor adjustment",                         Q::ZsensorOffset,   F::sem_SetZsensorOffsetRel, {1}),
    SOURCE(EV_ZSENSOR_GAIN,     "Z sensor adjustment",                         Q::ZsensorGain,     F::sem_SetZsensorGainAbs, {160}),
    SOURCE(EV_VIDEO_AD_OFFSET,  "video A/D adjustment",                        Q::AutoVideoOffset, F::sem_SetAutoVideoOffsetRel, {1}),
    SOURCE(EV_VIDEO_AD_GAIN,    "video A/D adjustment",                        Q::AutoVideoGain,   F::sem_SetAutoVideoGainRel, {-1}),
    SOURCE(EV_ZSENSOR,          "Z-sensor panel; Z sensor adjustment; presets", Q::Zsensor,        F::sem_ReqZsensorAD, {}),
    SOURCE(EV_VIDEO_AD,         "video A/D adjustment",                        Q::VideoAD,         F::sem_ReqVideoAD, {}),
    SOURCE(EV_AGB,              "gun bias adjustment",                         Q::AGB,             F::sem_StartAGB, {30000, 60}),
    SOURCE(EV_VIDEO_AD_ADJ,     "video A/D adjustment",                        Q::VideoAdAdj,      F::sem_StartAutoADAdj, {}),
    SOURCE(EV_ZSENSOR_ADJ,      "Z sensor adjustment",                         Q::ZsensorAdj,      F::sem_StartZsensorAdj, {20}),
    SOURCE(EV_STIG_X_WOBB,      "stigmator wobbler",                           Q::StigXWobb,       F::sem_SetStigXWobb, {1}),
    SOURCE(EV_STIG_Y_WOBB,      "stigmator wobbler",                           Q::StigYWobb,       F::sem_SetStigYWobb, {1}),
    SOURCE(EV_BCX_ADJ,          "BCX adjustment",                              Q::BcxAdj,          F::sem_SetBcxAdjBeamMode, {}),
};
// clang-format on

#undef SOURCE

// Codes the instrument sends that no window acts on.
const std::set<link::EventCode> unhandled{link::EV_VACUUM_STATE, link::EV_VACUUM_ERROR};

// One event as the instrument's callback received it, kept in order of arrival so that the last
// entry with a code is the newest.
struct Sent {
    int16_t code;
    int32_t value;
};

} // namespace

class TestEventSources : public QObject {
    Q_OBJECT

private slots:
    // The stand-in's table reports every quantity that a window follows under
    // the code the window expects, and nothing else under a behaviour's code.
    void quantitiesReportTheirCodes() {
        std::set<link::EventCode> listed;
        for (const auto& s : sources) {
            // insert() reports false for a code that is already there. Two rows with one code and
            // different quantities could not both pass the last check below.
            QVERIFY2(listed.insert(s.code).second, s.name);
            // A quantity without an event compares unequal to every code, so one that reports
            // nothing fails here as well.
            if (s.quantity)
                QVERIFY2(info(*s.quantity).event == s.code, s.name);
        }
        for (const auto& q : quantityTable()) {
            if (!q.event)
                continue;
            // A reported quantity that no window follows must be one of the
            // few that the instrument sends for nobody.
            QVERIFY2(listed.count(*q.event) || unhandled.count(*q.event), q.key);
            // An empty quantity never equals q.id. For EV_CODE_6, whose row has none, any quantity
            // reporting under that code therefore fails, and so does a second quantity sharing the
            // code of another row.
            for (const auto& s : sources)
                if (s.code == *q.event)
                    QVERIFY2(s.quantity == q.id, q.key);
        }
    }

    void standInSendsIt_data() {
        // The column holds the row's index, as a plain int needs no metatype declaration, which
        // EventSource would.
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < std::size(sources); ++i)
            QTest::newRow(sources[i].name) << int(i);
    }

    // Makes one change on a fresh instrument, waits until the row's code has been sent, and then
    // until the latest value sent agrees with the quantity.
    void standInSendsIt() {
        QFETCH(int, row);
        const EventSource& s = sources[row];

        // The directory and, further down, the list of sent events are declared before the
        // instrument, so they are destroyed after it. The callback holds a reference to the list
        // and must not outlive it.
        QTemporaryDir dir;
        InstrumentOptions options;
        options.windowsDirectory = dir.path().toStdString();
        options.initTime = std::chrono::milliseconds(0);
        // Short, so that rows which start an automatic function finish far within the ten seconds
        // allowed below.
        options.runTime = std::chrono::milliseconds(40);
        std::vector<Sent> sent;
        // The list has no lock: this relies on the callback arriving on the same thread that reads
        // the list below.
        Instrument instrument(options, [&sent](int16_t code, int32_t value) {
            sent.push_back({code, value});
        });

        if (s.call) {
            std::vector<wire::Value> args;
            for (const int64_t a : s.args)
                args.push_back(wire::Value::integer(a));
            // A refused call answers 0. Checking it here tells a refusal apart from a call that
            // was accepted but sent nothing.
            QVERIFY2(instrument.call(*s.call, args).result.i != 0, "the call was refused");
        } else {
            const auto& q = info(*s.quantity);
            // Picks the end of the range that the quantity is not at, so that the write is a real
            // change: in a range of 0 to 1, a value of 1 becomes 0, and any other becomes 1.
            const int32_t other = instrument.value(q.id) == q.max ? q.min : q.max;
            QVERIFY(instrument.setValue(q.id, other));
        }
        // One call can send several codes: sem_SetAccvAbs stands in the rows of both EV_ACCV and
        // EV_CODE_36. Only this row's code counts. The list is built anew at each use, so the
        // waits below see events that arrive meanwhile.
        const auto withCode = [&] {
            std::vector<int32_t> values;
            for (const auto& e : sent)
                if (e.code == s.code)
                    values.push_back(e.value);
            return values;
        };
        // qWaitFor keeps the event loop running while it waits, so work driven by timers can go
        // on. On failure the message names the windows that would miss the update.
        QVERIFY2(QTest::qWaitFor([&] { return !withCode().empty(); }, 10000), s.handledBy);
        // The event carries the quantity's value once whatever it started has
        // settled.
        if (s.quantity) {
            // back() is valid because the wait above found at least one event and the list only
            // grows. Both sides are read again at each try, as a function still running may send 1
            // at first and 0 at its end; only the last value has to match.
            QVERIFY(QTest::qWaitFor(
                [&] { return withCode().back() == instrument.value(*s.quantity); }, 10000));
        }
    }
};

QTEST_GUILESS_MAIN(TestEventSources)
#include "test_event_sources.moc"
