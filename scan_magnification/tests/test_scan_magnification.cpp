// What the scan magnification windows share: the magnification table and range
// lists, the value functions of each quantity, scan reset and unload.
#include "scan_magnification/adjustment.h"
#include "scan_magnification/mag_table.h"
#include "scan_magnification/range_values.h"
#include "tests/support/fake_colctl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace halvorn::larkspur;
using halvorn::test::FakeColctl;

// Runs the shared larkspur functions against a FakeColctl, which answers instrument calls with
// preset results and records each one as text, such as sem_GetMagHorGain(2). Comparing those texts
// fixes which calls go out, in what order and with what arguments, while setUnbound makes a chosen
// call fail. The table and range tests need no instrument; they hold the magnification lists
// against the range bounds. Each test builds its own fake, table and widgets, so no state passes
// from one to the next. The two metatype declarations let the enums stand in test data columns.
Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Quantity)

class TestScanMagnification : public QObject {
    Q_OBJECT
private slots:
    void tableHoldsEachRangeOnce();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it: the first
    // fills a table, the second then runs once per row. Rename both together, or the test loses
    // its rows.
    void rangeLists_data();
    void rangeLists();
    void fillRangeListReplacesListAndText();
    void magWithinRange_data();
    void magWithinRange();
    void valueFunctions_data();
    void valueFunctions();
    void failedReadKeepsResult();
    void rangeDisplayStopsAtFailedRead();
    void scanResetSendsSpeedBack();
    void scanResetWithoutSpeedSendsNothing();
    void unloadLeavesAdjustment();
};

// The four range lists, joined in order, must equal the whole table, so no entry is left out of
// the ranges. The counts in rangeLists_data add up to the same total: 28 + 32 + 32 + 44 = 136.
void TestScanMagnification::tableHoldsEachRangeOnce() {
    const MagTable table;
    QCOMPARE(table.texts().size(), 136);
    QCOMPARE(table.texts().first(), QStringLiteral("18"));
    QCOMPARE(table.texts().last(), QStringLiteral("300000"));
    QStringList joined;
    for (int r = 0; r < RangeCount; ++r)
        joined += table.rangeList(r);
    QCOMPARE(joined, table.texts());
    // Ascending, no magnification twice.
    for (qsizetype i = 1; i < joined.size(); ++i)
        QVERIFY2(joined[i - 1].toInt() < joined[i].toInt(), qPrintable(joined[i]));
    // -1 and 4 lie just outside the valid indices 0 to 3; both must give an empty list rather than
    // an access past the table.
    QVERIFY(table.rangeList(-1).isEmpty());
    QVERIFY(table.rangeList(4).isEmpty());
}

// The lacks column mostly names the nearest entries of the neighbouring ranges. x1 ends at 130 and
// x10 starts at 140, so x10 must lack 130 and x1 must lack 140.
void TestScanMagnification::rangeLists_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<QStringList>("lacks");
    QTest::newRow("x1") << 0 << 28 << "18"
                        << "130" << QStringList{"27", "30", "33"} << QStringList{"14", "17", "140"};
    QTest::newRow("x10") << 1 << 32 << "140"
                         << "1300" << QStringList{"220", "450"} << QStringList{"130", "1400"};
    QTest::newRow("x100") << 2 << 32 << "1400"
                          << "13000" << QStringList{"2200", "9500"} << QStringList{"1300", "14000"};
    // 240000 lies between this range's ends and still must be absent: the list holds fixed steps,
    // so being within the bounds does not mean being in the list.
    QTest::newRow("x1000") << 3 << 44 << "14000"
                           << "300000" << QStringList{"130000", "140000", "270000"}
                           << QStringList{"13000", "240000", "330000"};
}

void TestScanMagnification::rangeLists() {
    QFETCH(int, range);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, lacks);
    const QStringList list = MagTable().rangeList(range);
    QCOMPARE(list.size(), count);
    QCOMPARE(list.first(), first);
    QCOMPARE(list.last(), last);
    for (const QString& m : contains)
        QVERIFY2(list.contains(m), qPrintable(m));
    for (const QString& m : lacks)
        QVERIFY2(!list.contains(m), qPrintable(m));
    // The list's ends are the range's bounds.
    QCOMPARE(list.first().toInt(), rangeBounds(range)->lo);
    // The bounds are dereferenced unchecked, so a row added to the data needs a range from 0 to 3.
    QCOMPARE(list.last().toInt(), rangeBounds(range)->hi);
    // In x1, 30 must follow 27 directly. The contains loop has already shown that both are
    // present, so neither indexOf can be -1 here.
    if (range == 0)
        QCOMPARE(list.indexOf("30"), list.indexOf("27") + 1);
}

// The box starts with foreign entries and text, so leftovers of either would show after the fill.
// The new list must come without a selection and with an empty edit field.
void TestScanMagnification::fillRangeListReplacesListAndText() {
    const MagTable table;
    QComboBox box;
    box.setEditable(true);
    box.addItems({"a", "b"});
    box.setEditText("CmbMag");
    // QComboBox emits activated for a user's choice, not for changes made by code. The zero count
    // below shows that a refill is not taken for a pick.
    QSignalSpy picks(&box, &QComboBox::activated);

    fillRangeList(box, table, RangeX1000);
    QCOMPARE(box.count(), 44);
    QCOMPARE(box.itemText(0), QStringLiteral("14000"));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(box.currentText(), QString());
    QCOMPARE(picks.count(), 0);

    // No range: the box stays as it is.
    box.setEditText(" 500");
    // 4 is one past the last range: the 44 entries and the typed text must both survive.
    fillRangeList(box, table, 4);
    QCOMPARE(box.count(), 44);
    QCOMPARE(box.currentText(), QStringLiteral(" 500"));
}

// Both ends belong to their range, and the comparison is made without rounding: 17.9 does not pass
// as 18, and 130.5 is already above x1.
void TestScanMagnification::magWithinRange_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<double>("mag");
    QTest::addColumn<bool>("within");
    QTest::newRow("x1 low end") << 0 << 18.0 << true;
    QTest::newRow("x1 below") << 0 << 17.9 << false;
    QTest::newRow("x1 high end") << 0 << 130.0 << true;
    QTest::newRow("x1 above") << 0 << 130.5 << false;
    QTest::newRow("x10 1300") << 1 << 1300.0 << true;
    QTest::newRow("x10 1400") << 1 << 1400.0 << false;
    QTest::newRow("x100 13000") << 2 << 13000.0 << true;
    // 13000 is the top of x100, tested true in the row before, and lies below the x1000 start of
    // 14000.
    QTest::newRow("x1000 13000") << 3 << 13000.0 << false;
    QTest::newRow("x1000 14000") << 3 << 14000.0 << true;
    QTest::newRow("x1000 300000") << 3 << 300000.0 << true;
    QTest::newRow("x1000 300001") << 3 << 300001.0 << false;
    QTest::newRow("no range") << 4 << 500.0 << false;
    QTest::newRow("negative range") << -1 << 50.0 << false;
}

void TestScanMagnification::magWithinRange() {
    QFETCH(int, range);
    QFETCH(double, mag);
    QFETCH(bool, within);
    // The full qualification is needed: inside the class the plain name finds this test slot,
    // which hides the namespace function.
    QCOMPARE(halvorn::larkspur::magWithinRange(mag, range), within);
}

// The targets differ in their reads: the magnification circuit is asked with the range alone, the
// scan generator with the range and a second index. Sets and steps carry just the value for both,
// with no range.
void TestScanMagnification::valueFunctions_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<QString>("get");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("step");
    const auto mag = Target::MagCircuit;
    const auto scan = Target::ScanGenerator;
    QTest::newRow("mag hor gain") << mag << Quantity::HorGain << "sem_GetMagHorGain(2)"
                                  << "sem_SetMagHorGainAbs(77)"
                                  << "sem_SetMagHorGainRel(-1)";
    QTest::newRow("mag hor offset") << mag << Quantity::HorOffset << "sem_GetMagHorOffset(2)"
                                    << "sem_SetMagHorOffsetAbs(77)"
                                    << "sem_SetMagHorOffsetRel(-1)";
    QTest::newRow("mag vert gain") << mag << Quantity::VertGain << "sem_GetMagVertGain(2)"
                                   << "sem_SetMagVertGainAbs(77)"
                                   << "sem_SetMagVertGainRel(-1)";
    QTest::newRow("mag vert offset") << mag << Quantity::VertOffset << "sem_GetMagVertOffset(2)"
                                     << "sem_SetMagVertOffsetAbs(77)"
                                     << "sem_SetMagVertOffsetRel(-1)";
    QTest::newRow("scan hor gain") << scan << Quantity::HorGain << "sem_GetScanHorGain(2, 5)"
                                   << "sem_SetScanHorGainAbs(77)"
                                   << "sem_SetScanHorGainRel(-1)";
    QTest::newRow("scan hor offset") << scan << Quantity::HorOffset << "sem_GetScanHorOffset(2, 5)"
                                     << "sem_SetScanHorOffsetAbs(77)"
                                     << "sem_SetScanHorOffsetRel(-1)";
    QTest::newRow("scan vert gain") << scan << Quantity::VertGain << "sem_GetScanVertGain(2, 5)"
                                    << "sem_SetScanVertGainAbs(77)"
                                    << "sem_SetScanVertGainRel(-1)";
    QTest::newRow("scan vert offset")
        << scan << Quantity::VertOffset << "sem_GetScanVertOffset(2, 5)"
        << "sem_SetScanVertOffsetAbs(77)"
        << "sem_SetScanVertOffsetRel(-1)";
}

void TestScanMagnification::valueFunctions() {
    QFETCH(Target, target);
    QFETCH(Quantity, quantity);
    QFETCH(QString, get);
    QFETCH(QString, set);
    QFETCH(QString, step);
    FakeColctl colctl;
    // The text before the bracket is the name of the call, so sem_GetScanHorGain(2, 5) presets 42
    // for sem_GetScanHorGain. A read through a different call would miss the 42 and also show in
    // the recorded list.
    colctl.setResult(get.left(get.indexOf('(')), 42);
    int16_t result = -1;
    QVERIFY(readValue(colctl, target, quantity, 2, 5, result));
    QCOMPARE(result, int16_t{42});
    // No result is preset for the set and step calls; the 1 is the fake's default answer, passed
    // through as the return value.
    QCOMPARE(setValue(colctl, target, quantity, 77), std::optional<int16_t>(1));
    QCOMPARE(stepValue(colctl, target, quantity, -1), std::optional<int16_t>(1));
    QCOMPARE(colctl.callTexts(), (QStringList{get, set, step}));
}

// A failed read is reported by the return value alone. The caller's result keeps its old 321, so
// it must not be taken for a fresh reading.
void TestScanMagnification::failedReadKeepsResult() {
    FakeColctl colctl;
    colctl.setUnbound("sem_GetScanVertGain");
    int16_t result = 321;
    QVERIFY(!readValue(colctl, Target::ScanGenerator, Quantity::VertGain, 0, 0, result));
    QCOMPARE(result, int16_t{321});
}

// The gain read succeeds with 10 and the offset read fails, which shows how far each refresh gets
// before it returns false.
void TestScanMagnification::rangeDisplayStopsAtFailedRead() {
    FakeColctl colctl;
    colctl.setResult("sem_GetMagHorGain", 10);
    colctl.setUnbound("sem_GetMagHorOffset");
    QLineEdit box;
    RangeLabels gain{new QLabel, new QLabel, new QLabel, new QLabel};
    RangeLabels off{new QLabel, new QLabel, new QLabel, new QLabel};
    int16_t gainSpin = 5;
    int16_t offSpin = 6;
    const QuantityDisplay table[] = {{Quantity::HorGain, &box, gain, &gainSpin},
                                     {Quantity::HorOffset, &box, off, &offSpin}};
    int16_t result = 0;

    // Range 2 fills only label 2 of each quantity. The gain label is written before the offset is
    // read, so it keeps its text when that read fails.
    QVERIFY(!showRangeValues(colctl, Target::MagCircuit, 2, 0, table, result));
    QCOMPARE(gain[2]->text(), QStringLiteral(" 10"));
    QCOMPARE(off[2]->text(), QString());
    QCOMPARE(colctl.callTexts(), (QStringList{"sem_GetMagHorGain(2)", "sem_GetMagHorOffset(2)"}));

    // The whole refresh: box first, then every range; the failure ends it after
    // the next quantity's work value was reset.
    colctl.clearCalls();
    // With range 1 selected, the gain is read once for the box and then for ranges 0 to 3, five
    // reads in all. The offset's first read, again for range 1, fails and ends the refresh.
    QVERIFY(!showAllValues(colctl, Target::MagCircuit, 1, 0, table, result));
    QCOMPARE(box.text(), QStringLiteral(" 10"));
    QCOMPARE(gainSpin, int16_t{0});
    // The 6 has become 0 although the offset was never read successfully: the reset comes before
    // the read.
    QCOMPARE(offSpin, int16_t{0});
    QCOMPARE(colctl.callTexts(), (QStringList{"sem_GetMagHorGain(1)", "sem_GetMagHorGain(0)",
                                              "sem_GetMagHorGain(1)", "sem_GetMagHorGain(2)",
                                              "sem_GetMagHorGain(3)", "sem_GetMagHorOffset(1)"}));
    for (QLabel* l : gain)
        QCOMPARE(l->text(), QStringLiteral(" 10"));
    for (QLabel* l : gain)
        delete l;
    for (QLabel* l : off)
        delete l;
}

// The speed just read, 3, is sent back unchanged. The set answers 0, and result must still hold
// the 3 and not that answer.
void TestScanMagnification::scanResetSendsSpeedBack() {
    FakeColctl colctl;
    colctl.setResult("sem_GetScanSpeedEx", 3);
    colctl.setResult("sem_SetScanSpeedEx", 0);
    int16_t result = -7;
    scanReset(colctl, result);
    QCOMPARE(colctl.callTexts(), (QStringList{"sem_GetScanSpeedEx()", "sem_SetScanSpeedEx(3)"}));
    // The read is kept; the set's refusal is not.
    QCOMPARE(result, int16_t{3});
}

// Without a speed there is nothing to send back, so the failed read must be the only call, and
// result keeps its 2.
void TestScanMagnification::scanResetWithoutSpeedSendsNothing() {
    FakeColctl colctl;
    colctl.setUnbound("sem_GetScanSpeedEx");
    int16_t result = 2;
    scanReset(colctl, result);
    QCOMPARE(colctl.callTexts(), QStringList{"sem_GetScanSpeedEx()"});
    QCOMPARE(result, int16_t{2});
}

// Unloading sends the mode 0 and stores the call's answer in result; starting from 1 makes the
// stored 0 visible.
void TestScanMagnification::unloadLeavesAdjustment() {
    FakeColctl colctl;
    colctl.setResult("sem_SetLarkspurAdj", 0);
    int16_t result = 1;
    unloadAdjustment(colctl, result);
    QCOMPARE(colctl.callTexts(), QStringList{"sem_SetLarkspurAdj(0)"});
    QCOMPARE(result, int16_t{0});
}

// The tests create widgets, which need a QApplication; this macro supplies one when the build uses
// Qt Widgets.
QTEST_MAIN(TestScanMagnification)
#include "test_scan_magnification.moc"
