// The RS-485 command tool against the fake library: the hexadecimal byte
// boxes, the words built from them, the length options that hide boxes
// without losing their values, and the commands no 16-bit word can carry.
#include "manager_tools/sainfoin32/form1.h"
#include "tests/support/window_fixture.h"

#include <QTest>
#include <memory>

using namespace halvorn;
using sainfoin32::Form1;

namespace {

// A loaded Form1 on top of the recording fakes of WindowFixture. The window is handed to drive()
// before Form_Load, so each test begins in the state that loading leaves behind.
struct Fixture : test::WindowFixture {
    std::unique_ptr<Form1> form;

    Fixture() {
        form = std::make_unique<Form1>(services());
        drive(*form);
        form->Form_Load();
    }

    // Fills the boxes from Text1 upwards; a list shorter than eight leaves the rest as they were.
    // The callers click Option3 first, so that no box is hidden while it is filled.
    void enterBytes(const QStringList& bytes) {
        for (int i = 0; i < bytes.size(); ++i)
            enter(QStringLiteral("Text%1").arg(i + 1), bytes[i]);
    }
};

} // namespace

class TestRs485Window : public QObject {
    Q_OBJECT
private slots:
    // Where taken is false the text has no value, and the 0 under expected is a filler that the
    // test does not compare.
    void byteValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty") << "" << 0 << true;
        QTest::newRow("two digits") << "12" << 0x12 << true;
        QTest::newRow("lower case") << "ff" << 255 << true;
        QTest::newRow("ZZ") << "ZZ" << 0 << false;
        QTest::newRow("digit then G") << "1G" << 0 << false;
        QTest::newRow("G then digit") << "G1" << 0 << false;
        QTest::newRow("minus") << "-1" << 0 << false;
        QTest::newRow("basic prefix") << "&H12" << 0 << false;
        // Blanks are skipped without counting as digits, so this ends like the empty box, with no
        // digits and 0.
        QTest::newRow("blanks only") << "  " << 0 << true;
        QTest::newRow("blanks ignored") << " 1 2" << 0x12 << true;
        // Four digits are the longest text read as 16 bits, so the top bit is a sign here: 0xFFFF
        // is -1 and 0x8000 is -32768.
        QTest::newRow("four digits signed") << "FFFF" << -1 << true;
        QTest::newRow("8000") << "8000" << -32768 << true;
        // The fifth digit, though a zero, moves the text to the 32-bit reading, and 0xFFFF stays
        // positive.
        QTest::newRow("leading zeros count") << "0FFFF" << 65535 << true;
        QTest::newRow("eight digits") << "FFFFFFFF" << -1 << true;
        QTest::newRow("seven digits") << "1234567" << 0x1234567 << true;
        QTest::newRow("nine digits") << "123456789" << 0 << false;
        // The limit is on digits and not on size: the value would be 0, yet the ninth digit
        // refuses it.
        QTest::newRow("nine zeros") << "000000000" << 0 << false;
    }
    void byteValue() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(bool, taken);
        const auto value = sainfoin32::byteValue(text);
        QCOMPARE(value.has_value(), taken);
        if (taken)
            QCOMPARE(*value, expected);
    }

    // The rows sit on both sides of each limit of the 16-bit range, before and after the single
    // subtraction of 65536.
    void commandWord_data() {
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("taken");
        QTest::newRow("0x1234") << 0x12 << 0x34 << 4660 << true;
        QTest::newRow("0xFFFF") << 0xFF << 0xFF << -1 << true;
        QTest::newRow("0x8000") << 0x80 << 0x00 << -32768 << true;
        QTest::newRow("0x7FFF") << 0x7F << 0xFF << 32767 << true;
        QTest::newRow("zero") << 0 << 0 << 0 << true;
        // A low byte of more than two digits adds into the high byte.
        QTest::newRow("wide low byte") << 0x12 << 0x100 << 0x1300 << true;
        // 383 * 256 + 255 = 98303, and less 65536 that is 32767, the largest word that fits.
        QTest::newRow("highest corrected") << 0x17F << 0xFF << 32767 << true;
        // 384 * 256 = 98304, one more than the row above; less 65536 it is 32768 and no longer
        // fits.
        QTest::newRow("above 98303") << 0x180 << 0x00 << 0 << false;
        // A box holding "FFFF" arrives as -1, and -1 * 256 = -256 fits without any correction.
        QTest::newRow("FFFF high") << -1 << 0 << -256 << true;
        QTest::newRow("8000 high") << -32768 << 0 << 0 << false;
        QTest::newRow("FFFF low") << 0 << -1 << -1 << true;
        // -200 * 256 = -51200. Nothing is added to a word that is too low, so it is refused.
        QTest::newRow("below -32768") << -200 << 0 << 0 << false;
        // The product passes 32 bits, so this row holds only while the sum is made in 64 bits.
        QTest::newRow("32-bit byte") << 0x7FFFFFFF << 0x7FFFFFFF << 0 << false;
    }
    void commandWord() {
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(int, expected);
        QFETCH(bool, taken);
        const auto word = sainfoin32::commandWord(high, low);
        QCOMPARE(word.has_value(), taken);
        if (taken)
            QCOMPARE(int(*word), expected);
    }

    void startsWithTwoBytes() {
        Fixture f;
        QCOMPARE(f.form->commandLength, int16_t(0));
        QVERIFY(f.isChecked("Option1"));
        QVERIFY(!f.isChecked("Option2"));
        QVERIFY(!f.isChecked("Option3"));
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(f.text(QStringLiteral("Text%1").arg(i)), QString());
        for (int i = 3; i <= 8; ++i)
            QVERIFY(f.isHidden(QStringLiteral("Text%1").arg(i)));
        QVERIFY(!f.isHidden("Text1"));
        QVERIFY(!f.isHidden("Text2"));
        // Building and loading the window must not call the library; the first call comes from the
        // click below.
        QVERIFY(f.colctl.callTexts().isEmpty());
        // Empty boxes send zeros.
        f.click("Command1");
        QCOMPARE(f.colctl.callTexts(), QStringList{"RS485Int(0)"});
    }

    void sendsEachLength_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("bytes");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("call");
        // The pairs cover both signs: 0x1234 = 4660, 0xFFFF = -1, 0x8000 = -32768 and 0x7fff =
        // 32767. The last one also mixes in lower-case digits.
        const QStringList all{"12", "34", "FF", "FF", "80", "00", "7f", "ff"};
        QTest::newRow("2 byte") << "Option1" << QStringList{"12", "34"}
                                << QStringList{"Text3", "Text4", "Text5", "Text6", "Text7", "Text8"}
                                << "RS485Int(4660)";
        QTest::newRow("4 byte") << "Option2" << all
                                << QStringList{"Text5", "Text6", "Text7", "Text8"}
                                << "RS485Long(4660, -1)";
        QTest::newRow("8 byte") << "Option3" << all << QStringList{}
                                << "RS485Dlong(4660, -1, -32768, 32767)";
    }
    void sendsEachLength() {
        QFETCH(QString, option);
        QFETCH(QStringList, bytes);
        QFETCH(QStringList, hidden);
        QFETCH(QString, call);
        Fixture f;
        f.click("Option3"); // every box can be typed into
        f.enterBytes(bytes);
        // The length is chosen after typing, so in the 4-byte row Text5 to Text8 are hidden while
        // they hold values, and the call must leave them out.
        f.click(option);
        for (int i = 1; i <= 8; ++i) {
            const QString box = QStringLiteral("Text%1").arg(i);
            QCOMPARE(f.isHidden(box), hidden.contains(box));
        }
        f.click("Command1");
        QCOMPARE(f.colctl.callTexts(), QStringList{call});
        QCOMPARE(f.beep.count(), 0);
    }

    // Hidden boxes keep what they hold and are sent again once shown.
    void hiddenBoxesKeepTheirBytes() {
        Fixture f;
        f.click("Option3");
        f.enterBytes({"01", "02", "03", "04", "05", "06", "07", "08"});
        f.click("Option1");
        f.click("Command1");
        f.click("Option3");
        for (int i = 1; i <= 8; ++i) {
            QVERIFY(!f.isHidden(QStringLiteral("Text%1").arg(i)));
            QCOMPARE(f.text(QStringLiteral("Text%1").arg(i)), QStringLiteral("0%1").arg(i));
        }
        f.click("Command1");
        // The first byte of each pair counts 256: 0x0102 = 258, 0x0304 = 772, 0x0506 = 1286 and
        // 0x0708 = 1800. The second call needs no retyping.
        QCOMPARE(f.colctl.callTexts(),
                 (QStringList{"RS485Int(258)", "RS485Dlong(258, 772, 1286, 1800)"}));
        QCOMPARE(f.form->commandLength, int16_t(2));
    }

    // A word that no 16-bit argument carries, or a box of more than eight
    // digits or of anything but hexadecimal digits, beeps and sends nothing; a refused box that is
    // not sent does not stand in the way.
    void refusesWhatNoWordCarries_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("bytes");
        QTest::addColumn<QString>("call");
        // Four digits are read as signed, so the high byte is -32768 and the word falls far below
        // 16 bits.
        QTest::newRow("high 8000") << "Option1" << QStringList{"8000", "00"} << QString();
        QTest::newRow("above 98303") << "Option1" << QStringList{"180", "00"} << QString();
        QTest::newRow("nine digits") << "Option1" << QStringList{"12", "123456789"} << QString();
        QTest::newRow("ZZ") << "Option1" << QStringList{"ZZ", "00"} << QString();
        QTest::newRow("digits then a letter") << "Option1" << QStringList{"12", "3G"} << QString();
        QTest::newRow("letter in a later word")
            << "Option2" << QStringList{"12", "34", "G5", "00"} << QString();
        QTest::newRow("letter in a box not sent")
            << "Option1" << QStringList{"12", "34", "ZZ", "ZZ"} << "RS485Int(4660)";
        // The first three words are good and only the fourth fails, which shows that nothing goes
        // out before every word has been built.
        QTest::newRow("bad last word")
            << "Option3" << QStringList{"12", "34", "56", "78", "9A", "BC", "8000", "00"}
            << QString();
        // Nine digits in Text7 spoil the fourth word, but this length stops after the second,
        // 0x5678 = 22136.
        QTest::newRow("bad word not sent")
            << "Option2" << QStringList{"12", "34", "56", "78", "FFFF", "00", "123456789", "0"}
            << "RS485Long(4660, 22136)";
    }
    void refusesWhatNoWordCarries() {
        QFETCH(QString, option);
        QFETCH(QStringList, bytes);
        QFETCH(QString, call);
        Fixture f;
        f.click("Option3");
        f.enterBytes(bytes);
        f.click(option);
        f.click("Command1");
        // An empty call stands for a refusal: no library call and one beep. Otherwise there is
        // exactly one call and no beep.
        QCOMPARE(f.colctl.callTexts(), call.isEmpty() ? QStringList{} : QStringList{call});
        QCOMPARE(f.beep.count(), call.isEmpty() ? 1 : 0);
        // Put right, the same command goes.
        f.enter("Text1", QStringLiteral("12"));
        // With the first two boxes overwritten and Option1 chosen, bad values left in later boxes
        // no longer matter. last() is needed because the accepted rows have already recorded a
        // call.
        f.enter("Text2", QStringLiteral("34"));
        f.click("Option1");
        f.click("Command1");
        QCOMPARE(f.colctl.callTexts().last(), QStringLiteral("RS485Int(4660)"));
    }

    // The box keeps up with every change, not only with Enter.
    void followsEveryChange() {
        Fixture f;
        f.type("Text1", QStringLiteral("1"));
        QCOMPARE(f.form->commandByte[0], std::optional<int32_t>(1));
        // type() adds to what the box holds, so "1" becomes "12", while enter() below replaces the
        // text.
        f.type("Text1", QStringLiteral("2"));
        QCOMPARE(f.form->commandByte[0], std::optional<int32_t>(0x12));
        // An emptied box goes back to 0, a value that can be sent, and not to an empty optional.
        f.enter("Text1", QString());
        QCOMPARE(f.form->commandByte[0], std::optional<int32_t>(0));
    }
};

QTEST_MAIN(TestRs485Window)
#include "test_form1.moc"
