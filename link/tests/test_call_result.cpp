// The library's result rules: a failed call (empty) never counts as done and
// never overwrites the previous value.
#include "link/call_result.h"

#include <QTest>
#include <cstdint>
#include <optional>

using halvorn::link::isDone;
using halvorn::link::isExactlyOne;
using halvorn::link::keepOnFailure;

// addColumn and QFETCH carry the optional by its meta-type, so it is declared before the first
// test function that uses it.
Q_DECLARE_METATYPE(std::optional<int16_t>)

class TestCallResult : public QObject {
    Q_OBJECT

private slots:
    void rules_data() {
        QTest::addColumn<std::optional<int16_t>>("result");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("exactlyOne");
        QTest::addColumn<int>("kept"); // the target, 7 before the call

        QTest::newRow("failed") << std::optional<int16_t>() << false << false << 7;
        // Zero is a result that did arrive: it is not done, yet it replaces the 7, which only the
        // empty result leaves alone.
        QTest::newRow("refused") << std::optional<int16_t>(0) << false << false << 0;
        QTest::newRow("one") << std::optional<int16_t>(1) << true << true << 1;
        QTest::newRow("two") << std::optional<int16_t>(2) << true << false << 2;
        QTest::newRow("negative") << std::optional<int16_t>(-1) << true << false << -1;
    }
    void rules() {
        QFETCH(std::optional<int16_t>, result);
        QFETCH(bool, done);
        QFETCH(bool, exactlyOne);
        QFETCH(int, kept);
        QCOMPARE(isDone(result), done);
        QCOMPARE(isExactlyOne(result), exactlyOne);
        int16_t target = 7;
        // The return value tells whether a result was there, not whether it was done: for 0 it is
        // true while isDone is false. The call also writes target, so it has to come before the
        // check below.
        QCOMPARE(keepOnFailure(target, result), result.has_value());
        QCOMPARE(int(target), kept);
    }
};

QTEST_GUILESS_MAIN(TestCallResult)
#include "test_call_result.moc"
