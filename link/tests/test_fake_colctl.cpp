/*
 * Exercises FakeColctl, which logs calls as text and gives the answers a test has set up. Each
 * test function builds its own fake, so neither the log nor the answers carry over. The precedence
 * test is one running sequence: earlier settings stay in place while later ones override them, so
 * its steps depend on their order.
 */
#include "tests/support/fake_colctl.h"

#include <QtTest>

using halvorn::test::FakeColctl;

class TestFakeColctl : public QObject {
    Q_OBJECT
private slots:
    void recordsCallsInTheirOwnTypes() {
        FakeColctl fake;
        fake.sem_SetCLAbs(500);
        // The expected text is 0.1, so the argument has to be formatted as a float; widened to
        // double and printed in full, it would show extra digits.
        fake.sem_SetSrtAdjHorRel(0.1f);
        fake.sem_SetStigmaPos(8, 20000);
        fake.sem_GetMag();
        fake.sem_SetLarkspurAdjXcurAbs(12.25);
        QCOMPARE(fake.callTexts(), QStringList({"sem_SetCLAbs(500)", "sem_SetSrtAdjHorRel(0.1)",
                                                "sem_SetStigmaPos(8, 20000)", "sem_GetMag()",
                                                "sem_SetLarkspurAdjXcurAbs(12.25)"}));
        QCOMPARE(fake.callCount("sem_SetCLAbs"), 1);
    }

    void answersInOrderOfPrecedence() {
        FakeColctl fake;
        QCOMPARE(fake.sem_GetCL(), std::optional<int16_t>(0));     // Get default
        QCOMPARE(fake.sem_SetCLAbs(1), std::optional<int16_t>(1)); // act default
        fake.setResult("sem_GetCL", 700);
        // Queued results go ahead of the fixed one and are used up: the calls give 1, then 2, then
        // fall back to 700.
        fake.queueResults("sem_GetCL", {1, 2});
        QCOMPARE(fake.sem_GetCL(), std::optional<int16_t>(1));
        QCOMPARE(fake.sem_GetCL(), std::optional<int16_t>(2));
        QCOMPARE(fake.sem_GetCL(), std::optional<int16_t>(700));
        // The handler replaces the act default of 1: 5000 is above 4095, so it answers 0, and that
        // double comes back as the function's own int16_t.
        fake.setHandler("sem_SetCLAbs", [](const FakeColctl::Call& c) {
            return std::optional<double>(c.args[0] > 4095 ? 0 : 1);
        });
        QCOMPARE(fake.sem_SetCLAbs(5000), std::optional<int16_t>(0));
        // The fixed 700 is still set here, so an empty result shows that unbinding outranks it.
        fake.setUnbound("sem_GetCL");
        QCOMPARE(fake.sem_GetCL(), std::nullopt);
        fake.setLibraryMissing();
        QCOMPARE(fake.sem_GetMag(), std::nullopt);
        // The five are one default answer, three scripted ones and the unbound call.
        QCOMPARE(fake.callCount("sem_GetCL"), 5); // failed calls are recorded too
    }

    void fillsPresetCursors() {
        FakeColctl fake;
        fake.presetCursors[2] = {5000, 1.5};
        PresetCursorRecord records[4]{};
        fake.sem_GetLarkspurAdjPresetCurInfo(records);
        // The records are packed: each field is copied out before QCOMPARE
        // binds a reference to it, which would be a misaligned one.
        const int32_t magnification = records[2].Magnification;
        const double size = records[2].Size;
        QCOMPARE(magnification, 5000);
        QCOMPARE(size, 1.5);
    }
};

QTEST_GUILESS_MAIN(TestFakeColctl)
#include "test_fake_colctl.moc"
