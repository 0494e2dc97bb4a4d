// Small helpers shared by the stand-in's process tests.
#pragma once

#include "link/colctl_types.h"
#include "status_client.h"
#include "tests/support/scratch_windir.h"

#include <QDeadlineTimer>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace halvorn::test {

// Generous: the CI machine may be slow and loaded.
constexpr int WaitMs = 20000;

template <class F> bool waitUntil(F condition, int timeoutMs = WaitMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// A number to compare, or a value no call answers when the call failed.
inline double num(const std::optional<double>& v) {
    return v ? *v : std::numeric_limits<double>::lowest();
}

inline std::vector<StatusClient::Event> withCode(const std::vector<StatusClient::Event>& events,
                                                 int16_t code) {
    std::vector<StatusClient::Event> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [code](const auto& e) { return e.code == code; });
    return out;
}

// The fields of a packed cursor record, copied out: a reference to a field of
// a packed record (as QCOMPARE and std::optional take one) may be misaligned.
struct CursorFields {
    int32_t magnification;
    double size;
};

inline CursorFields cursorFields(const PresetCursorRecord& record) {
    const auto* bytes = reinterpret_cast<const char*>(&record);
    CursorFields f{};
    std::memcpy(&f.magnification, bytes + offsetof(PresetCursorRecord, Magnification),
                sizeof f.magnification);
    std::memcpy(&f.size, bytes + offsetof(PresetCursorRecord, Size), sizeof f.size);
    return f;
}

} // namespace halvorn::test
