/*
 * Pins down how numbers are read from text, written as text and narrowed to a byte or to 16 bits.
 * The tables hold the rules: what ends a number, how halves round and which values no longer fit.
 * initTestCase() runs ahead of the other slots, so a comma locale, where installed, is in force
 * for all of them. Writing and reading are also checked against each other, as the texts made from
 * numbers are read back.
 */
#include "platform/number_text.h"

#include <QtTest>
#include <clocale>
#include <cmath>
#include <limits>

using namespace halvorn::platform;

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    // A desktop whose decimal separator is a comma must not change the reading
    // (where that locale is installed).
    void initTestCase() { std::setlocale(LC_ALL, "de_DE.UTF-8"); }

    // Blanks, tabs and line feeds are skipped wherever they stand, and reading ends at the first
    // character that cannot continue the number. So "\t-\n3 .5" is read as -3.5, and a text
    // without digits before that point gives 0.
    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("fraction") << "12.5" << 12.5;
        QTest::newRow("blanks inside") << " 1 2" << 12.0;
        QTest::newRow("tabs and line feeds anywhere") << "\t-\n3 .5" << -3.5;
        QTest::newRow("unit after") << "7 mm" << 7.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("exponent with blanks and sign") << "2 E - 2" << 0.02;
        // An exponent counts only with digits after it; otherwise the mantissa read so far stands,
        // here 1.
        QTest::newRow("exponent without digits") << "1e" << 1.0;
        QTest::newRow("exponent sign without digits") << "1e+x" << 1.0;
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("plus") << "+4" << 4.0;
        QTest::newRow("two signs") << "--5" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("point last") << "5." << 5.0;
        QTest::newRow("comma is no separator") << "1,5" << 1.0;
        // Unlike a line feed, a carriage return is not skipped: the result is 12, not 1234.
        QTest::newRow("carriage return ends") << "12\r34" << 12.0;
        QTest::newRow("no exponent without mantissa") << "e5" << 0.0;
        QTest::newRow("hex prefix is not read") << "0x10" << 0.0;
    }
    // The slot hides the function of the same name, so the call has to be qualified. QCOMPARE on
    // doubles allows a tiny relative error, but an expected 0 is matched by zero alone.
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(halvorn::platform::leadingNumber(text), expected);
    }

    void negativeZeroReadsZero() {
        const double v = halvorn::platform::leadingNumber(u"-0");
        QCOMPARE(v, 0.0);
        // -0.0 equals 0.0, so the comparison above cannot see the sign.
        QVERIFY(!std::signbit(v));
    }

    void hugeExponentIsInfinite() {
        // A double ends near 1.8e308, so 1e400 overflows to infinity, while 1e-400 lies below the
        // smallest positive double and becomes 0.
        QVERIFY(std::isinf(halvorn::platform::leadingNumber(u"1e400")));
        QCOMPARE(halvorn::platform::leadingNumber(u"1e-400"), 0.0);
    }

    // Rounding half to even, and the range of the type.
    void conversion_data() {
        QTest::addColumn<bool>("toByte");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        // The range applies to the rounded value. 32767.4 gives 32767 and fits, while 32767.5 ties
        // to the even 32768 and does not; -32768.5 ties to -32768 and fits. For a byte, -0.5 gives
        // 0 but -0.6 gives -1. Where `fits` is false, the expected 0 is a filler that is not
        // compared.
        QTest::newRow("half down to even") << false << 12.5 << true << 12;
        QTest::newRow("half up to even") << false << 13.5 << true << 14;
        QTest::newRow("negative half") << false << -2.5 << true << -2;
        QTest::newRow("negative half to even below") << false << -3.5 << true << -4;
        QTest::newRow("below half") << false << 2.4999999 << true << 2;
        QTest::newRow("above half") << false << -7.51 << true << -8;
        QTest::newRow("16-bit top") << false << 32767.4 << true << 32767;
        QTest::newRow("16-bit above top") << false << 32767.5 << false << 0;
        QTest::newRow("16-bit bottom half") << false << -32768.5 << true << -32768;
        QTest::newRow("16-bit below bottom") << false << -32768.6 << false << 0;
        QTest::newRow("16-bit huge") << false << 1e300 << false << 0;
        QTest::newRow("16-bit infinite") << false << -inf << false << 0;
        QTest::newRow("16-bit not a number") << false << std::nan("") << false << 0;
        QTest::newRow("byte top") << true << 255.4 << true << 255;
        QTest::newRow("byte half to even at top") << true << 254.5 << true << 254;
        QTest::newRow("byte rounds to 256") << true << 255.5 << false << 0;
        QTest::newRow("byte small negative") << true << -0.4 << true << 0;
        QTest::newRow("byte negative half") << true << -0.5 << true << 0;
        QTest::newRow("byte rounds to -1") << true << -0.6 << false << 0;
        QTest::newRow("byte one and a half") << true << 1.5 << true << 2;
    }
    void conversion() {
        QFETCH(bool, toByte);
        QFETCH(double, value);
        QFETCH(bool, fits);
        QFETCH(int, expected);
        // The two conversions return different optional types; widening both to int gives the
        // branches of ?: one type.
        const auto widen = [](auto r) { return r ? std::optional<int>(*r) : std::nullopt; };
        const std::optional<int> r = toByte ? widen(halvorn::platform::toByte(value))
                                            : widen(halvorn::platform::toInt16(value));
        // QCOMPARE leaves the slot on failure, so the value below is not read from an empty
        // optional.
        QCOMPARE(r.has_value(), fits);
        if (fits)
            QCOMPARE(*r, expected);
    }

    // Every number text reads back as the number it shows.
    void numberText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // A number that is not negative carries a blank where the minus would stand.
        QTest::newRow("positive") << 128.0 << " 128";
        QTest::newRow("negative") << -5.0 << "-5";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("negative zero") << -0.0 << " 0";
        QTest::newRow("no exponent for large") << 300000.0 << " 300000";
        QTest::newRow("fraction") << 12.5 << " 12.5";
        QTest::newRow("negative fraction") << -12.5 << "-12.5";
        QTest::newRow("below one") << 0.5 << " 0.5";
        QTest::newRow("many digits") << 51.23456 << " 51.23456";
        QTest::newRow("binary noise hidden") << 0.1 + 0.2 << " 0.3";
    }
    void numberText() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(halvorn::platform::numberText(value), expected);
        // 0.1 + 0.2 is not exactly the 0.3 its text shows; the tolerance of QCOMPARE covers that
        // difference.
        QCOMPARE(halvorn::platform::leadingNumber(expected), value);
    }
};

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
