// The tables of the simulated instrument: every binding names a function of
// the library table, and no function the programs read from is left without a
// behaviour of its own (it would answer 0 for ever).
#include "instrument/colmgr32/instrument_model.h"
#include "instrument/colmgr32/quantities.h"
#include "link/event_code.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <set>
#include <string>

using namespace halvorn;
using namespace halvorn::instrument;

class TestInstrumentModel : public QObject {
    Q_OBJECT

private slots:
    // Bindings name library functions by the table's own enum, so a name that
    // is not a library function does not compile; what can still be wrong is
    // the kind of access: a getter bound as a setter, or a setter as a getter.
    void bindingsFitTheirFunctions() {
        for (const auto& b : functionBindings()) {
            const std::string name(link::functionName(b.function));
            QVERIFY2(name.starts_with("sem_Get") == (b.access == Access::Get), name.c_str());
        }
    }

    void everyReportedCodeHasOneQuantity() {
        std::set<link::EventCode> codes;
        for (const auto& s : quantityTable()) {
            if (!s.event)
                continue;
            QVERIFY2(codes.insert(*s.event).second, s.key);
            QVERIFY2(s.min <= s.initial && s.initial <= s.max, s.key);
        }
    }

    void onlyPlainActionsAreGeneric() {
        QTemporaryDir dir;
        InstrumentOptions options;
        options.windowsDirectory = dir.path().toStdString();
        options.initTime = std::chrono::milliseconds(0);
        Instrument instrument(options, [](int16_t, int32_t) {});
        std::set<std::string> generic;
        for (const auto f : instrument.genericFunctions())
            generic.insert(std::string(link::functionName(f)));
        // Commands whose effect lies outside the simulation: they are done.
        const std::set<std::string> expected{"RS485Dlong",
                                             "RS485Int",
                                             "RS485Long",
                                             "sem_ClearTextData",
                                             "sem_PresetBeiData",
                                             "sem_PresetGunBias",
                                             "sem_SetLarkspurAdjPrdCurAddr",
                                             "sem_SetLarkspurAdjPresetMode",
                                             "sem_SetLvAdjTable",
                                             "sem_StoreGunBiasData"};
        QCOMPARE(generic, expected);
    }

    // sem_LoadAfcAlinData takes over afcalin.ini as the preset program wrote
    // it; without the file, or with one too large to be one, there is nothing
    // to load.
    void loadsAfcAlignmentFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("size"); // made sparse to this size, unless -1
        QTest::addColumn<int>("result");
        const QByteArray written = "[30kV]\r\nWD6-X=1800\r\nWD6-Y=2200\r\n";
        QTest::newRow("no file") << QByteArray() << qint64(-1) << 0;
        QTest::newRow("as written") << written << qint64(-1) << 1;
        QTest::newRow("empty file") << QByteArray("") << qint64(-1) << 1;
        QTest::newRow("out of range") << QByteArray("[5kV]\r\nWD20-X=70000\r\n") << qint64(-1) << 1;
        QTest::newRow("100 GB") << written << (qint64(100) << 30) << 0;
    }
    void loadsAfcAlignmentFile() {
        QFETCH(QByteArray, file);
        QFETCH(qint64, size);
        QFETCH(int, result);
        QTemporaryDir dir;
        if (!file.isNull()) {
            QFile ini(dir.filePath(QStringLiteral("afcalin.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(file);
            if (size >= 0)
                QVERIFY(ini.resize(size));
        }
        InstrumentOptions options;
        options.windowsDirectory = dir.path().toStdString();
        options.initTime = std::chrono::milliseconds(0);
        Instrument instrument(options, [](int16_t, int32_t) {});
        QCOMPARE(instrument.call(link::ColctlFunction::sem_LoadAfcAlinData, {}).result.i,
                 int64_t(result));
    }

    // The objective-lens WD preset answers exactly 1, and the working
    // distance then reads what the Z sensor reads, also after the lens moves.
    void presetOLWDOffset() {
        using F = link::ColctlFunction;
        InstrumentOptions options;
        options.initTime = std::chrono::milliseconds(0);
        std::vector<int32_t> wdEvents;
        Instrument instrument(options, [&](int16_t code, int32_t v) {
            if (code == link::EV_WD)
                wdEvents.push_back(v);
        });
        const auto call = [&](F f, std::vector<wire::Value> args = {}) {
            return instrument.call(f, args).result.i;
        };
        QVERIFY(instrument.setValue(Q::SampleHeight, 48));
        QVERIFY(instrument.setValue(Q::ZsensorGain, 153));
        QVERIFY(instrument.setValue(Q::ZsensorOffset, 128));
        const int64_t z = instrument.value(Q::Zsensor);
        QCOMPARE(z, int64_t(48));
        QVERIFY(call(F::sem_GetWD) != z * 10);
        QCOMPARE(call(F::sem_PresetOLWDOffset), int64_t(1));
        QCOMPARE(call(F::sem_GetWD), z * 10);
        QVERIFY(!wdEvents.empty());
        QCOMPARE(int64_t(wdEvents.back()), z * 10);
        const int64_t before = call(F::sem_GetWD);
        call(F::sem_SetOLCrsRel, {wire::Value::integer(1)});
        QVERIFY(call(F::sem_GetWD) <= before);
    }

    // Two programs ask for the Z sensor reports; the first one's stop leaves
    // the other's running until it stops too.
    void zsensorReportsPerRequester() {
        using F = link::ColctlFunction;
        InstrumentOptions options;
        options.initTime = std::chrono::milliseconds(0);
        int reports = 0;
        Instrument instrument(options, [&](int16_t code, int32_t) {
            if (code == link::EV_ZSENSOR)
                ++reports;
        });
        const auto call = [&](F f) { return instrument.call(f, {}).result.i; };
        int32_t height = 10;
        const auto moved = [&] {
            reports = 0;
            // -1: the height could not be set.
            return instrument.setValue(Q::SampleHeight, ++height) ? reports : -1;
        };
        QCOMPARE(moved(), 0);
        QCOMPARE(call(F::sem_ReqZsensorAD), int64_t(1));
        QCOMPARE(call(F::sem_ReqZsensorAD), int64_t(1));
        QCOMPARE(moved(), 1);
        QCOMPARE(call(F::sem_StopZsensorAD), int64_t(1));
        QCOMPARE(moved(), 1);
        QCOMPARE(call(F::sem_StopZsensorAD), int64_t(1));
        QCOMPARE(moved(), 0);
        // A stop too many does not keep a later request from reporting.
        QCOMPARE(call(F::sem_StopZsensorAD), int64_t(1));
        QCOMPARE(call(F::sem_ReqZsensorAD), int64_t(1));
        QCOMPARE(moved(), 1);
    }

    // Event 36 follows a change of the accelerating voltage only, so that a
    // window that sends its start values on it does not start itself again.
    void code36OnlyAfterVoltage_data() {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("argument");
        QTest::addColumn<bool>("settles");
        using F = link::ColctlFunction;
        QTest::newRow("voltage") << int(F::sem_SetAccvAbs) << 10000 << true;
        QTest::newRow("same voltage") << int(F::sem_SetAccvAbs) << 30000 << false;
        QTest::newRow("magnification") << int(F::sem_SetMagAbs) << 10000 << false;
        QTest::newRow("scan speed") << int(F::sem_SetScanSpeed) << 1 << false;
        QTest::newRow("condenser lens") << int(F::sem_SetCLAbsEx) << 3000 << false;
        QTest::newRow("objective lens") << int(F::sem_SetOLCrsAbs) << 100 << false;
        QTest::newRow("bias") << int(F::sem_SetGunBiasCrsAbs) << 100 << false;
    }
    void code36OnlyAfterVoltage() {
        QFETCH(int, function);
        QFETCH(int, argument);
        QFETCH(bool, settles);
        InstrumentOptions options;
        options.initTime = std::chrono::milliseconds(0);
        options.runTime = std::chrono::milliseconds(50);
        QList<int32_t> code36;
        Instrument instrument(options, [&](int16_t code, int32_t v) {
            if (code == link::EV_CODE_36)
                code36 << v;
        });
        (void)instrument.call(link::ColctlFunction(function), {wire::Value::integer(argument)});
        (void)QTest::qWaitFor([&] { return code36.size() >= 2; }, 500);
        QCOMPARE(code36, settles ? (QList<int32_t>{1, 0}) : QList<int32_t>{});
    }
};

QTEST_GUILESS_MAIN(TestInstrumentModel)
#include "test_instrument_model.moc"
