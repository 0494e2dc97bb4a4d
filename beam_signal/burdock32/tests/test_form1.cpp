// The ACB correction values window against the fake library: the six values
// read at start, typed values corrected into 0..255 before each key reaches
// the box, sent on Enter, and the spin steps that stop at the ends.
#include "beam_signal/burdock32/form1.h"
#include "tests/support/window_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace halvorn;
using burdock32::Form1;

namespace {

// Holds one window on the fake library. The constructor leaves Form_Load to the test, so a test
// can watch the first reads or change their results beforehand.
struct Fixture : test::WindowFixture {
    std::unique_ptr<Form1> form;

    Fixture() {
        const QStringList getters{"SeiCont", "SeiBrt",    "TopoCont",
                                  "TopoBrt", "CompoCont", "CompoBrt"};
        // The getters answer 10 to 15, all different, so a value that landed in the wrong box
        // would show.
        for (int i = 0; i < getters.size(); ++i)
            colctl.setResult("sem_GetAcbAdj" + getters[i], 10 + i);
        form = std::make_unique<Form1>(services());
        drive(*form);
    }

    // Brings the window to its running state, then forgets the six reads and any beep, so that a
    // test compares only what its own actions cause.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
        beep.reset();
    }
};

} // namespace

class TestAcbCorrect : public QObject {
    Q_OBJECT
private slots:
    void readsTheSixValuesInOrder() {
        Fixture f;
        // Calls Form_Load directly, since load() would clear the very calls compared next.
        f.form->Form_Load();
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"sem_GetAcbAdjSeiCont()", "sem_GetAcbAdjSeiBrt()",
                              "sem_GetAcbAdjTopoCont()", "sem_GetAcbAdjTopoBrt()",
                              "sem_GetAcbAdjCompoCont()", "sem_GetAcbAdjCompoBrt()"}));
        const QStringList boxes{"TxtContSei", "TxtBrtSei",   "TxtContTopo",
                                "TxtBrtTopo", "TxtContComp", "TxtBrtComp"};
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(f.text(boxes[i]), QString::number(10 + i));
    }

    // In these rows "result" is the setter's answer, where 1 is done and 0 refused, and "shown" is
    // the box text after Enter.
    void typedValues_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("value") << "TxtContTopo"
                               << "128" << 1 << QStringList{"sem_SetAcbAdjTopoCont(128)"} << "128"
                               << 0;
        // No key finds the text above 255 until Enter, which sees "300", replaces it with 255 and
        // sends that.
        QTest::newRow("300 shows 255 at Enter")
            << "TxtContSei"
            << "300" << 1 << QStringList{"sem_SetAcbAdjSeiCont(255)"} << "255" << 0;
        QTest::newRow("-5 shows 0")
            << "TxtBrtComp"
            << "-5" << 1 << QStringList{"sem_SetAcbAdjCompoBrt(0)"} << "0" << 0;
        // This row and the next pin down the rounding of halves to the even number. The text stays
        // as typed, because only a number outside the range is replaced.
        QTest::newRow("12.5 sends 12")
            << "TxtBrtSei"
            << "12.5" << 1 << QStringList{"sem_SetAcbAdjSeiBrt(12)"} << "12.5" << 0;
        QTest::newRow("13.5 sends 14")
            << "TxtBrtSei"
            << "13.5" << 1 << QStringList{"sem_SetAcbAdjSeiBrt(14)"} << "13.5" << 0;
        // Text without a leading number counts as 0, which is within the range, so the letters
        // stay in the box while 0 is sent.
        QTest::newRow("letters send 0")
            << "TxtBrtTopo"
            << "ab" << 1 << QStringList{"sem_SetAcbAdjTopoBrt(0)"} << "ab" << 0;
        // The value goes out once, then the refusal beeps and clears the box.
        QTest::newRow("refused empties")
            << "TxtContComp"
            << "7" << 0 << QStringList{"sem_SetAcbAdjCompoCont(7)"} << "" << 1;
        // The correction runs before each key reaches the box: the key after
        // "300" lands behind "255".
        QTest::newRow("key after an overflow")
            << "TxtContSei"
            << "3009" << 1 << QStringList{"sem_SetAcbAdjSeiCont(255)"} << "255" << 0;
    }
    void typedValues() {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        // Cuts the expected call at its bracket, so "sem_SetAcbAdjTopoCont(128)" gives the name of
        // the setter whose answer is set.
        f.colctl.setResult(calls.first().section('(', 0, 0), result);
        // Empties the box first, or the keys would join the number read at start.
        f.enter(box, QString());
        f.type(box, keys);
        f.pressEnter(box);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.text(box), shown);
        QCOMPARE(f.beep.count(), beeps);
    }

    // Looks at the moment before Enter: the 9 finds "300", which becomes "255", and is then added
    // to it. Nothing is sent, as only Enter or a spin click sends.
    void keyAfterOverflowLandsBehindTheEnd() {
        Fixture f;
        f.load();
        f.enter("TxtContSei", QString());
        f.type("TxtContSei", "3009");
        QCOMPARE(f.text("TxtContSei"), QStringLiteral("2559"));
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }

    void steps_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("after");
        QTest::newRow("up") << "10" << true << 1 << "sem_SetAcbAdjTopoBrt(11)"
                            << "11";
        QTest::newRow("down") << "10" << false << 1 << "sem_SetAcbAdjTopoBrt(9)"
                              << "9";
        // A step at either end is not swallowed: the unchanged value is sent again.
        QTest::newRow("up at 255 sends 255") << "255" << true << 1 << "sem_SetAcbAdjTopoBrt(255)"
                                             << "255";
        QTest::newRow("down at 0 sends 0") << "0" << false << 1 << "sem_SetAcbAdjTopoBrt(0)"
                                           << "0";
        QTest::newRow("empty counts as 0") << "" << true << 1 << "sem_SetAcbAdjTopoBrt(1)"
                                           << "1";
        // The box holds 11 for a moment, then the refusal empties it.
        QTest::newRow("refused empties") << "10" << true << 0 << "sem_SetAcbAdjTopoBrt(11)"
                                         << "";
    }
    void steps() {
        QFETCH(QString, shown);
        QFETCH(bool, up);
        QFETCH(int, result);
        QFETCH(QString, call);
        QFETCH(QString, after);
        Fixture f;
        f.load();
        f.enter("TxtBrtTopo", shown);
        // Drops whatever preparing the box may have recorded, so the step's call stands alone.
        f.colctl.clearCalls();
        f.colctl.setResult("sem_SetAcbAdjTopoBrt", result);
        if (up)
            f.stepUp("updBrtTopo");
        else
            f.stepDown("updBrtTopo");
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.text("TxtBrtTopo"), after);
        QCOMPARE(f.beep.count(), result ? 0 : 1);
    }

    void closingSendsNothing() {
        Fixture f;
        f.load();
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{});
    }
};

// The window is a widget living in this process, so the test needs the full application object
// that QTEST_MAIN creates.
QTEST_MAIN(TestAcbCorrect)
#include "test_form1.moc"
