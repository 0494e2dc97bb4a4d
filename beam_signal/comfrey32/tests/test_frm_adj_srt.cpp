// The scan rotation correction window against the fake library: start and
// unload, the rotation options, the 0.1 steps with the value each returns,
// Preset and Cancel, and the two-decimal text.
#include "beam_signal/comfrey32/frm_adj_srt.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using comfrey32::frmAdjSrt;

namespace {

// Owns the window under test together with the fake library and beep of its base. The window holds
// references to both; as a member of the derived struct it is destroyed before them.
struct Fixture : test::WindowFixture {
    std::unique_ptr<frmAdjSrt> form;

    Fixture() {
        // The horizontal correction tells the rotation last chosen.
        colctl.setHandler("sem_GetSrtAdjHor", [this](const auto&) {
            // Walks the whole call record so that the latest rotation wins; with none recorded it
            // stays 0. After a click on optDeg(2) the answer is 0.25 + 2 = 2.25.
            double rotation = 0;
            for (const auto& call : colctl.calls())
                if (call.name == "sem_SetSrtAdjMode")
                    rotation = call.args[0];
            return 0.25 + rotation;
        });
        colctl.setResult("sem_GetSrtAdjVert", -0.3);
        // Constructing the window makes no library call; the answers set above are first asked for
        // in Form_Load.
        form = std::make_unique<frmAdjSrt>(services());
        drive(*form);
    }

    // Starts the window and then empties the call and beep records, so a test sees only what its
    // own actions cause. Answers set with setResult after this do not affect the start.
    void load() {
        form->Form_Load();
        form->show();
        colctl.clearCalls();
        beep.reset();
    }
};

} // namespace

class TestSrtAdjust : public QObject {
    Q_OBJECT
private slots:
    void start_data() {
        QTest::addColumn<int>("adj");
        QTest::addColumn<int>("beeps");
        QTest::newRow("done") << 1 << 0;
        // A refused mode costs one beep, yet the same four calls are expected as in the accepted
        // case.
        QTest::newRow("refused: one beep, the window goes on") << 0 << 1;
    }
    void start() {
        QFETCH(int, adj);
        QFETCH(int, beeps);
        Fixture f;
        f.colctl.setResult("sem_SetSrtAdj", adj);
        f.form->Form_Load();
        // The order matters: the mode is entered before the rotation is sent, and the corrections
        // are read after the rotation they belong to.
        QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_SetSrtAdj(1)", "sem_SetSrtAdjMode(0)",
                                                    "sem_GetSrtAdjHor()", "sem_GetSrtAdjVert()"}));
        QCOMPARE(f.beep.count(), beeps);
        QVERIFY(f.isChecked("optDeg(0)"));
        QCOMPARE(f.text("lblHor"), QStringLiteral("0.25"));
        QCOMPARE(f.text("lblVert"), QStringLiteral("-0.3"));
    }

    void rotation_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("hor");
        QTest::addColumn<int>("beeps");
        QTest::newRow("done") << 1 << "2.25" << 0;
        // The fake records a refused call too, so an unwanted read would give 2.25; the expected
        // 0.25 shows that no read took place.
        QTest::newRow("refused keeps the labels") << 0 << "0.25" << 1;
    }
    void rotation() {
        QFETCH(int, result);
        QFETCH(QString, hor);
        QFETCH(int, beeps);
        Fixture f;
        f.load();
        // Set after load(), so the start succeeds and the labels already hold 0.25 and -0.3 when
        // the refusal comes.
        f.colctl.setResult("sem_SetSrtAdjMode", result);
        f.click("optDeg(2)");
        // Only the first call is compared, because an accepted rotation is followed by two reads
        // and a refused one is not.
        QCOMPARE(f.colctl.callTexts().first(), QStringLiteral("sem_SetSrtAdjMode(2)"));
        // The option stays chosen even when the instrument refuses the rotation.
        QVERIFY(f.isChecked("optDeg(2)"));
        QCOMPARE(f.text("lblHor"), hor);
        QCOMPARE(f.beep.count(), beeps);
    }

    void steps_data() {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("label");
        QTest::newRow("H up") << "updHor" << true << "sem_SetSrtAdjHorRel(0.1)"
                              << "lblHor";
        QTest::newRow("H down") << "updHor" << false << "sem_SetSrtAdjHorRel(-0.1)"
                                << "lblHor";
        QTest::newRow("V up") << "updVert" << true << "sem_SetSrtAdjVertRel(0.1)"
                              << "lblVert";
    }
    void steps() {
        QFETCH(QString, spin);
        QFETCH(bool, up);
        QFETCH(QString, call);
        QFETCH(QString, label);
        Fixture f;
        f.load();
        // The step goes as the single nearest to 0.1; the label shows what
        // the call returned, whatever it is, rounded.
        f.colctl.setHandler(call.section('(', 0, 0),
                            [](const auto& c) { return c.args[0] > 0 ? 12.345 : -99.999; });
        if (up)
            f.stepUp(spin);
        else
            f.stepDown(spin);
        // Exactly one call: the label is filled from the step's own result, without a read
        // afterwards.
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        // The argument is 0.1f widened to double, about 0.1000000015, so comparing with the double
        // 0.1 would fail.
        QCOMPARE(f.colctl.calls().front().args[0], double(up ? 0.1f : -0.1f));
        // As a single, 12.345 lies just above the half, so 1234.50003 rounds to 1235 and shows
        // "12.35"; -99.999 gives -10000 hundredths, shown as "-100" without decimals.
        QCOMPARE(f.text(label), up ? QStringLiteral("12.35") : QStringLiteral("-100"));
        QCOMPARE(f.beep.count(), 0);
    }

    // Clicks in quick succession each finish before the next: the label ends
    // on the latest value.
    void quickClicksEndOnTheLatestValue() {
        Fixture f;
        f.load();
        // One queued result per click, so the label can end on 0.3 only if the third answer is the
        // last one shown.
        f.colctl.queueResults("sem_SetSrtAdjHorRel", {0.1, 0.2, 0.3});
        for (int i = 0; i < 3; ++i)
            f.stepUp("updHor");
        QCOMPARE(f.text("lblHor"), QStringLiteral("0.3"));
    }

    void failedStepLeavesTheLabel() {
        Fixture f;
        f.load();
        // Makes the call itself fail, which differs from a result of 0: the handler gets no value,
        // keeps the old text and does not beep.
        f.colctl.setUnbound("sem_SetSrtAdjVertRel");
        f.stepUp("updVert");
        QCOMPARE(f.text("lblVert"), QStringLiteral("-0.3"));
        QCOMPARE(f.beep.count(), 0);
    }

    void presetAndCancel_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("Preset") << "cmdPreset" << 1 << QStringList{"sem_PresetSrtAdjData()"};
        QTest::newRow("Preset refused")
            << "cmdPreset" << 0 << QStringList{"sem_PresetSrtAdjData()"};
        // An accepted Cancel is followed by reading both corrections again; the refused row below
        // expects the Cancel call alone.
        QTest::newRow("Cancel") << "cmdCancel" << 1
                                << QStringList{"sem_CancelSrtAdjData()", "sem_GetSrtAdjHor()",
                                               "sem_GetSrtAdjVert()"};
        QTest::newRow("Cancel refused")
            << "cmdCancel" << 0 << QStringList{"sem_CancelSrtAdjData()"};
    }
    void presetAndCancel() {
        QFETCH(QString, button);
        QFETCH(int, result);
        QFETCH(QStringList, calls);
        Fixture f;
        f.load();
        // Cuts the expected text at the bracket, "sem_PresetSrtAdjData()" to
        // "sem_PresetSrtAdjData", to get the name whose result is set.
        f.colctl.setResult(calls.first().section('(', 0, 0), result);
        f.click(button);
        QCOMPARE(f.colctl.callTexts(), calls);
        QCOMPARE(f.beep.count(), result ? 0 : 1);
    }

    void closeLeavesTheModeOnly() {
        Fixture f;
        f.load();
        // Leaves a step neither stored nor cancelled, to show that closing sends no Preset or
        // Cancel for it.
        f.stepUp("updHor");
        f.colctl.clearCalls();
        // A refusal to leave the mode should beep once, with no further call.
        f.colctl.setResult("sem_SetSrtAdj", 0);
        f.form->close();
        QCOMPARE(f.colctl.callTexts(), QStringList{"sem_SetSrtAdj(0)"});
        QCOMPARE(f.beep.count(), 1);
    }

    void correctionText_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1.0f << "1";
        QTest::newRow("-0.3") << -0.3f << "-0.3";
        QTest::newRow("0.125 to even") << 0.125f << "0.12";
        // 37.5 hundredths lie halfway between 37 and 38 and go to the even 38, whereas 12.5 in the
        // row above goes down to 12.
        QTest::newRow("0.375 to even") << 0.375f << "0.38";
        // The sum in singles is slightly above 0.3; rounding to 30 hundredths removes the excess.
        QTest::newRow("0.1 + 0.1 + 0.1") << (0.1f + 0.1f + 0.1f) << "0.3";
        // -0.1 hundredths round to negative zero, which must not appear as "-0".
        QTest::newRow("tiny negative is 0") << -0.001f << "0";
        // The nearest single is 12345.677734375, or 1234567.77 hundredths, which rounds to
        // 1234568.
        QTest::newRow("large") << 12345.678f << "12345.68";
    }
    void correctionText() {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(comfrey32::correctionText(value), text);
    }
};

QTEST_MAIN(TestSrtAdjust)
#include "test_frm_adj_srt.moc"
