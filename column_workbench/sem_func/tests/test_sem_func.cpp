// The call procedures against the fake library (one call, a beep on 0 or on a
// call that cannot be made, never for the scan speed), the wobbler toggle,
// and the judge-text test and kilovolt text as tables.
#include "column_workbench/sem_func/sem_func.h"
#include "tests/support/fake_colctl.h"
#include "tests/support/recorders.h"

#include <QLocale>
#include <QTest>
#include <functional>
#include <map>

using namespace halvorn;
using sem_func::SemFunc;

namespace {

using Procedure = std::function<void(SemFunc&)>;

// The data rows hold only a name, which oneCall looks up here with at(), so a row without an entry
// ends in std::out_of_range. The arguments are fixed here and repeated in the row's expected call,
// so both must change together: SetOLCrsAbs passes 2457 and its row expects sem_SetOLCrsAbs(2457).
const std::map<QString, Procedure>& procedures() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    static const std::map<QString, Procedure> table{
        {"OLCLReset", [](SemFunc& s) { s.OLCLReset(); }},
        {"SetOLFineRel", [](SemFunc& s) { s.SetOLFineRel(-4); }},
        {"SetOLCrsRel", [](SemFunc& s) { s.SetOLCrsRel(1); }},
        {"SetOLCrsAbs", [](SemFunc& s) { s.SetOLCrsAbs(2457); }},
        {"SetOLFineAbs", [](SemFunc& s) { s.SetOLFineAbs(4095); }},
        {"SetAccvAbs", [](SemFunc& s) { s.SetAccvAbs(30000); }},
        {"SetHTOn", [](SemFunc& s) { s.SetHTOn(); }},
        {"SetMagAbs", [](SemFunc& s) { s.SetMagAbs(100000); }},
        {"SetCLAbsEx", [](SemFunc& s) { s.SetCLAbsEx(9999); }},
        {"SetScanSpeed", [](SemFunc& s) { s.SetScanSpeed(1); }},
        {"SetZsensorGainAbs", [](SemFunc& s) { s.SetZsensorGainAbs(153); }},
        {"SetGunBiasCrsAbs", [](SemFunc& s) { s.SetGunBiasCrsAbs(255); }},
        {"SetGunBiasFineAbs", [](SemFunc& s) { s.SetGunBiasFineAbs(0); }},
        {"SetGunBiasCrsRel", [](SemFunc& s) { s.SetGunBiasCrsRel(-1); }},
        {"SetGunBiasFineRel", [](SemFunc& s) { s.SetGunBiasFineRel(1); }},
    };
    return table;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for its namesake, which then runs once per row. The fakes are local to each run, so no queued
// answer or beep count carries over from one row to the next.
class TestSemFunc : public QObject {
    Q_OBJECT
private slots:
    // The call column holds the full text the fake should record, arguments included, and oneCall
    // also cuts the library function's name out of it. A new procedure needs a row here and an
    // entry in procedures().
    void oneCall_data() {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("beepsOnZero");
        QTest::newRow("OLCLReset") << "OLCLReset"
                                   << "sem_OLCLReset()" << true;
        QTest::newRow("SetOLFineRel") << "SetOLFineRel"
                                      << "sem_SetOLFineRel(-4)" << true;
        QTest::newRow("SetOLCrsRel") << "SetOLCrsRel"
                                     << "sem_SetOLCrsRel(1)" << true;
        QTest::newRow("SetOLCrsAbs") << "SetOLCrsAbs"
                                     << "sem_SetOLCrsAbs(2457)" << true;
        QTest::newRow("SetOLFineAbs") << "SetOLFineAbs"
                                      << "sem_SetOLFineAbs(4095)" << true;
        QTest::newRow("SetAccvAbs") << "SetAccvAbs"
                                    << "sem_SetAccvAbs(30000)" << true;
        // The library name is not always "sem_" plus the procedure's name: this one has to arrive
        // as sem_SetHT with a 1 that the caller never passes.
        QTest::newRow("SetHTOn") << "SetHTOn"
                                 << "sem_SetHT(1)" << true;
        // 100000 does not fit in 16 bits. Narrowed to a signed 16-bit value it would arrive as
        // -31072 and the call text would differ.
        QTest::newRow("SetMagAbs 32-bit") << "SetMagAbs"
                                          << "sem_SetMagAbs(100000)" << true;
        QTest::newRow("SetCLAbsEx") << "SetCLAbsEx"
                                    << "sem_SetCLAbsEx(9999)" << true;
        // The only row with false: no beep is expected on a refusal, on an unbound function or
        // with the library missing.
        QTest::newRow("SetScanSpeed never beeps") << "SetScanSpeed"
                                                  << "sem_SetScanSpeed(1)" << false;
        QTest::newRow("SetZsensorGainAbs") << "SetZsensorGainAbs"
                                           << "sem_SetZsensorGainAbs(153)" << true;
        QTest::newRow("SetGunBiasCrsAbs") << "SetGunBiasCrsAbs"
                                          << "sem_SetGunBiasCrsAbs(255)" << true;
        QTest::newRow("SetGunBiasFineAbs") << "SetGunBiasFineAbs"
                                           << "sem_SetGunBiasFineAbs(0)" << true;
        QTest::newRow("SetGunBiasCrsRel") << "SetGunBiasCrsRel"
                                          << "sem_SetGunBiasCrsRel(-1)" << true;
        QTest::newRow("SetGunBiasFineRel") << "SetGunBiasFineRel"
                                           << "sem_SetGunBiasFineRel(1)" << true;
    }

    // A refused preset is tried once more; neither beeps.
    void presetGunBias_data() {
        // One answer per expected attempt, in order.
        QTest::addColumn<QList<double>>("results");
        QTest::addColumn<bool>("unbound");
        QTest::addColumn<int>("calls");
        QTest::newRow("done") << QList<double>{1} << false << 1;
        QTest::newRow("done as 2") << QList<double>{2} << false << 1;
        // Both attempts are refused, and the count of 2 also shows that there is no third try.
        QTest::newRow("refused") << QList<double>{0, 0} << false << 2;
        QTest::newRow("refused, then done") << QList<double>{0, 1} << false << 2;
        // No answer is queued because the function is unbound; the fake still counts both
        // attempts.
        QTest::newRow("cannot be made") << QList<double>{} << true << 2;
    }
    void presetGunBias() {
        QFETCH(QList<double>, results);
        QFETCH(bool, unbound);
        QFETCH(int, calls);
        test::FakeColctl colctl;
        test::BeepRecorder beep;
        SemFunc s(colctl, beep);
        // Queued one at a time so that successive calls get successive answers: {0, 1} refuses the
        // first call and accepts the second.
        for (const double r : results)
            colctl.queueResults("sem_PresetGunBias", {r});
        colctl.setUnbound("sem_PresetGunBias", unbound);
        s.PresetGunBias();
        QCOMPARE(colctl.callCount("sem_PresetGunBias"), calls);
        QCOMPARE(beep.count(), 0);
    }

    // The value column is filler in the rows that are not numbers, since typedNumber compares it
    // only when a number is expected.
    void typedNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "255" << true << 255.0;
        QTest::newRow("half") << "129.5" << true << 129.5;
        QTest::newRow("negative") << "-1" << true << -1.0;
        QTest::newRow("blanks around") << " 17 " << true << 17.0;
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        // A single ends near 3.4e38, so this passes only if the text is read and returned as a
        // double. JudgeNumber, which yields a single, has to refuse 1e39.
        QTest::newRow("beyond single precision") << "1e300" << true << 1e300;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks") << "  " << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("number then text") << "12x" << false << 0.0;
        // The whole text is refused; reading up to the comma and returning 1 would be wrong.
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("group separator") << "1,000" << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        // Qt's own text-to-double conversion accepts inf and nan, so a successful conversion alone
        // is not enough to pass these two rows.
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("not a number") << "nan" << false << 0.0;
    }
    void typedNumber() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto number = sem_func::TypedNumber(text);
        QCOMPARE(number.has_value(), isNumber);
        // An empty optional must not be dereferenced, so the value is looked at only where one is
        // expected.
        if (isNumber)
            QCOMPARE(*number, value);
    }
    // Runs one procedure under six conditions: three answers that count as done, a refusal, an
    // unbound function and a missing library. The call text is checked only in the first three;
    // the others check just the beep.
    void oneCall() {
        QFETCH(QString, procedure);
        QFETCH(QString, call);
        QFETCH(bool, beepsOnZero);
        // "sem_SetOLFineRel(-4)" gives "sem_SetOLFineRel", the name under which the fake is told
        // its answer.
        const QString function = call.left(call.indexOf(u'('));
        const Procedure& run = procedures().at(procedure);
        // Any answer but 0 is done: no beep.
        for (const double done : {1.0, 2.0, -1.0}) {
            // New objects for each answer, so the recorded calls and beeps belong to this pass
            // alone.
            test::FakeColctl colctl;
            test::BeepRecorder beep;
            SemFunc s(colctl, beep);
            colctl.setResult(function, done);
            run(s);
            // Comparing the whole list proves the function and arguments and also that nothing
            // else was called.
            QCOMPARE(colctl.callTexts(), QStringList{call});
            QCOMPARE(beep.count(), 0);
        }
        // A refusal, and a call that cannot be made, beep once.
        for (const bool unbound : {false, true}) {
            test::FakeColctl colctl;
            test::BeepRecorder beep;
            SemFunc s(colctl, beep);
            colctl.setResult(function, 0);
            colctl.setUnbound(function, unbound);
            run(s);
            QCOMPARE(beep.count(), beepsOnZero ? 1 : 0);
        }
        test::FakeColctl colctl;
        test::BeepRecorder beep;
        SemFunc s(colctl, beep);
        // Here the whole library is absent, not just one function, and the outcome must be the
        // same as for an unbound one.
        colctl.setLibraryMissing();
        run(s);
        QCOMPARE(beep.count(), beepsOnZero ? 1 : 0);
    }

    void toggleOLWobbler_data() {
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("sent");
        QTest::newRow("on switches off") << 1 << true << "sem_SetOLWobb(0)";
        QTest::newRow("off switches on") << 0 << true << "sem_SetOLWobb(1)";
        // Any value but 0 counts as on, so 2 and -1 both lead to a 0 being sent.
        QTest::newRow("2 switches off") << 2 << true << "sem_SetOLWobb(0)";
        QTest::newRow("-1 switches off") << -1 << true << "sem_SetOLWobb(0)";
        // The fake is set to report 1, which would lead to a 0 if it were read. Expecting a 1
        // shows that a failed read counts as off.
        QTest::newRow("unreadable switches on") << 1 << false << "sem_SetOLWobb(1)";
    }
    void toggleOLWobbler() {
        QFETCH(int, reported);
        QFETCH(bool, readable);
        QFETCH(QString, sent);
        test::FakeColctl colctl;
        test::BeepRecorder beep;
        SemFunc s(colctl, beep);
        colctl.setResult("sem_GetOLWobb", reported);
        colctl.setUnbound("sem_GetOLWobb", !readable);
        s.ToggleOLWobbler();
        // Filtered by name, so the read of sem_GetOLWobb that comes first does not disturb the
        // comparison.
        QCOMPARE(colctl.callTexts("sem_SetOLWobb"), QStringList{sent});
        // This holds for the unreadable row too: a failed read is silent, and only the switching
        // call can beep.
        QCOMPARE(beep.count(), 0);
        // The same object toggles again with the switch refused. The count was 0 before, so the 1
        // below belongs to this refusal.
        colctl.setResult("sem_SetOLWobb", 0);
        s.ToggleOLWobbler();
        QCOMPARE(beep.count(), 1);
    }

    // The results fit a comparison of the whole text, by character code, with the ranges a to z
    // and A to Z: 0 inside either, 1 outside both. "m5" sorts between "a" and "z" and gives 0. The
    // empty text gives 0 as well, though it sorts below both ranges.
    void isJudgeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("a") << "a" << 0;
        QTest::newRow("z") << "z" << 0;
        QTest::newRow("Z") << "Z" << 0;
        QTest::newRow("A") << "A" << 0;
        QTest::newRow("m5") << "m5" << 0;
        QTest::newRow("abc") << "abc" << 0;
        QTest::newRow("Y2") << "Y2" << 0;
        QTest::newRow("X1") << "X1" << 0;
        // Whole texts sort: these lie above the single letters.
        QTest::newRow("z5") << "z5" << 1;
        QTest::newRow("z1") << "z1" << 1;
        QTest::newRow("zebra") << "zebra" << 1;
        // Longer than "Z", so it sorts above it, yet it is still below "a": it falls in the gap
        // between the two ranges.
        QTest::newRow("Zx") << "Zx" << 1;
        // A 1 does not promise a number: JudgeNumber refuses this same text.
        QTest::newRow("12x") << "12x" << 1;
        QTest::newRow("10.5") << "10.5" << 1;
        QTest::newRow("36.32") << "36.32" << 1;
        QTest::newRow("-5") << "-5" << 1;
        QTest::newRow("blank 7") << " 7" << 1;
        QTest::newRow("!") << "!" << 1;
        QTest::newRow("blank") << " " << 1;
        // The character lies beyond "z" in code order, so it does not count as a letter here.
        QTest::newRow("umlaut") << QString::fromUtf8("\xc3\xa4") << 1;
    }
    void isJudgeText() {
        QFETCH(QString, text);
        QFETCH(int, result);
        QCOMPARE(int(sem_func::IsJudgeText(text)), result);
    }

    // The form depends on the range: 0kV below 500, one decimal from 500 to 3000, whole kilovolts
    // up to 9000, and at least two digits above that. The rows sit on both sides of each limit, as
    // with 3000 giving 3.0kV and 3001 giving 3kV.
    void accvText_data() {
        QTest::addColumn<int>("volts");
        QTest::addColumn<QString>("text");
        QTest::newRow("30000") << 30000 << "30kV";
        QTest::newRow("25000") << 25000 << "25kV";
        QTest::newRow("10000") << 10000 << "10kV";
        // Just above 9000 the text gains a leading zero, while 9000 itself gives 9kV.
        QTest::newRow("9001") << 9001 << "09kV";
        QTest::newRow("9500 half up") << 9500 << "10kV";
        QTest::newRow("9499") << 9499 << "09kV";
        QTest::newRow("32767") << 32767 << "33kV";
        // Adding 500 for the rounding in a 32-bit int would overflow at this value.
        QTest::newRow("largest") << 2147483647 << "2147484kV";
        QTest::newRow("9000") << 9000 << "9kV";
        QTest::newRow("5000") << 5000 << "5kV";
        // Rounding halves to even would give 4kV here.
        QTest::newRow("4500 half up") << 4500 << "5kV";
        QTest::newRow("3499") << 3499 << "3kV";
        QTest::newRow("3001") << 3001 << "3kV";
        QTest::newRow("3000") << 3000 << "3.0kV";
        QTest::newRow("2950 half up") << 2950 << "3.0kV";
        QTest::newRow("1500") << 1500 << "1.5kV";
        QTest::newRow("1549") << 1549 << "1.5kV";
        QTest::newRow("550 half up") << 550 << "0.6kV";
        QTest::newRow("500") << 500 << "0.5kV";
        QTest::newRow("499") << 499 << "0kV";
        QTest::newRow("0") << 0 << "0kV";
        QTest::newRow("-100") << -100 << "0kV";
        // Written as a subtraction because 2147483648 does not fit in an int.
        QTest::newRow("smallest") << int(-2147483647 - 1) << "0kV";
    }
    void accvText() {
        QFETCH(int, volts);
        QFETCH(QString, text);
        QCOMPARE(sem_func::AccvText(volts), text);
    }

    void judgeNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<float>("value");
        QTest::newRow("36.32") << "36.32" << true << 36.32f;
        QTest::newRow("blank 7") << " 7" << true << 7.0f;
        QTest::newRow("-5") << "-5" << true << -5.0f;
        // A leading zero does not switch to octal: the value is 500.
        QTest::newRow("0500") << "0500" << true << 500.0f;
        QTest::newRow("exponent") << "1e2" << true << 100.0f;
        QTest::newRow("12x") << "12x" << false << 0.0f;
        QTest::newRow("zz") << "zz" << false << 0.0f;
        QTest::newRow("!") << "!" << false << 0.0f;
        QTest::newRow("comma") << "1,5" << false << 0.0f;
        QTest::newRow("grouped") << "1,000" << false << 0.0f;
        // Fits a double but not a single, so it must be refused instead of turning into infinity.
        QTest::newRow("beyond single") << "1e39" << false << 0.0f;
        QTest::newRow("beyond double") << "1e999" << false << 0.0f;
        QTest::newRow("inf") << "inf" << false << 0.0f;
        QTest::newRow("nan") << "nan" << false << 0.0f;
    }
    void judgeNumber() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(float, value);
        const auto read = sem_func::JudgeNumber(text);
        QCOMPARE(read.has_value(), number);
        if (number)
            QCOMPARE(*read, value);
    }

    // Under a desktop that writes decimal commas the point still reads.
    void judgeNumberWhateverTheLocale() {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto read = sem_func::JudgeNumber(QStringLiteral("416.5"));
        // German reads this as 416.5, so its refusal shows that the default locale is not
        // consulted.
        const auto comma = sem_func::JudgeNumber(QStringLiteral("416,5"));
        // Restored before the checks, because a failing QVERIFY or QCOMPARE returns from the
        // function at once and would leave the German default in place for later tests.
        QLocale::setDefault(before);
        QVERIFY(read.has_value());
        QCOMPARE(*read, 416.5f);
        QVERIFY(!comma.has_value());
    }

    // Both bounds are inclusive, and they are doubles while the value is a single, so the rows at
    // a bound pass only if the bounds are rounded to single as well.
    void withinSingle_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<bool>("within");
        // 345.95f is really about 345.950012, which is above the double 345.95; compared as
        // doubles it would fall outside.
        QTest::newRow("upper bound") << 345.95f << 283.05 << 345.95 << true;
        // The opposite case: 283.05f is about 283.049988, below the double bound.
        QTest::newRow("lower bound") << 283.05f << 283.05 << 345.95 << true;
        QTest::newRow("above") << 345.96f << 283.05 << 345.95 << false;
        QTest::newRow("negative window") << -450.0f << -550.0 << -450.0 << true;
        QTest::newRow("-449") << -449.0f << -550.0 << -450.0 << false;
        QTest::newRow("0.52") << 0.52f << 0.48 << 0.52 << true;
        QTest::newRow("2.09") << 2.09f << 1.92 << 2.08 << false;
    }
    void withinSingle() {
        QFETCH(float, value);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(bool, within);
        QCOMPARE(sem_func::withinSingle(value, low, high), within);
    }
};

QTEST_GUILESS_MAIN(TestSemFunc)
#include "test_sem_func.moc"
