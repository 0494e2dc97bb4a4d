// The binding runs against a small library found on LD_LIBRARY_PATH, and this
// test sits in a folder of its own, so no stand-in library is in reach.
#include "link/colctl.h"

#include <QtTest>

using namespace halvorn::link;

class TestColctlBinding : public QObject {
    Q_OBJECT
private slots:
    void nothingLoadedBeforeFirstCall() {
        ColctlLibrary lib;
        QVERIFY(!lib.isLoaded(ColctlFile::Colctl32));
        QCOMPARE(lib.sem_GetMag(), std::optional<int32_t>(300000));
        QVERIFY(lib.isLoaded(ColctlFile::Colctl32));
        QVERIFY(!lib.isLoaded(ColctlFile::Colctl));
    }

    void typesPassBothWays() {
        ColctlLibrary lib;
        QCOMPARE(lib.sem_SetCLAbs(100), std::optional<int16_t>(1));
        QCOMPARE(lib.sem_SetCLAbs(4095), std::optional<int16_t>(0));
        QCOMPARE(lib.sem_SetSrtAdjHorRel(-0.25f), std::optional<float>(1.0f));
        QCOMPARE(lib.sem_GetLarkspurAdjCurSize(2), std::optional<double>(1.125));
        QCOMPARE(lib.sem_GetAcbAdjSeiBrt(), std::optional<uint8_t>(200));
        QCOMPARE(lib.RS485Long(0x2900, 0x0003), std::optional<int16_t>(0x2903));
        // The rows that are not 16-bit integers: floating point both ways, an
        // unsigned byte above 127, and 32-bit handles both ways.
        QCOMPARE(lib.sem_SetLarkspurAdjXcurAbs(12.345), std::optional<int16_t>(1));
        QCOMPARE(lib.sem_GetSrtAdjHor(), std::optional<float>(-0.75f));
        QCOMPARE(lib.sem_SetAfcAlinPos(200, 30000), std::optional<int16_t>(1));
        QCOMPARE(lib.sem_GetManagerHandle(), std::optional<int32_t>(70000));
        QCOMPARE(lib.sem_SetDIBHandle(-70000), std::optional<int16_t>(1));
    }

    void recordArrayIsFilled() {
        ColctlLibrary lib;
        PresetCursorRecord records[PresetCursorCount]{};
        QCOMPARE(lib.sem_GetLarkspurAdjPresetCurInfo(records), std::optional<int16_t>(1));
        QCOMPARE(records[3].Magnification, 400);
        QCOMPARE(records[3].Size, 7.5);
    }

    void missingFunctionOrFileIsEmptyAndHarmless() {
        ColctlLibrary lib;
        QCOMPARE(lib.sem_GetCL(), std::nullopt);        // not in the library
        QCOMPARE(lib.sem_PresetStigma(), std::nullopt); // older file not found
        QCOMPARE(lib.sem_SetStigmaPos(8, 20000), std::nullopt);
        QVERIFY(!lib.isLoaded(ColctlFile::Colctl));
        QCOMPARE(lib.sem_GetMag(), std::optional<int32_t>(300000)); // others still work
    }

    void tableLookups() {
        QCOMPARE(ColctlFunctionCount, 232);
        QCOMPARE(functionByName("sem_SetStigmaPos"),
                 std::optional(ColctlFunction::sem_SetStigmaPos));
        QCOMPARE(functionFile(ColctlFunction::sem_SetStigmaPos), ColctlFile::Colctl);
        QCOMPARE(functionFile(ColctlFunction::sem_GetMag), ColctlFile::Colctl32);
        QCOMPARE(functionName(ColctlFunction::RS485Int), std::string_view("RS485Int"));
        QVERIFY(!functionByName("sem_NoSuchFunction"));
    }
};

QTEST_GUILESS_MAIN(TestColctlBinding)
#include "test_colctl_binding.moc"
