// What every window test builds its window with: the fake library, the beep
// and message-box recorders, a window-message recorder, the profile of the
// test's Windows directory, a program-start recorder and a status service
// that the window connects to and that sends only what the test says.
//
//     test::WindowFixture f;
//     Form2 form(f.services());
#pragma once

#include "link/window_services.h"
#include "tests/support/fake_colctl.h"
#include "tests/support/recorders.h"
#include "tests/support/status_server.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace halvorn::test {

// Records the window messages a window sends and answers them from a result
// set in advance (empty: the send fails, as to a window that is not there).
class WindowMessagesRecorder final : public platform::WindowMessages {
public:
    struct Message {
        platform::WindowHandle target;
        uint32_t msg;
        int32_t wParam;
        int32_t lParam;
        bool operator==(const Message&) const = default;
    };

    std::optional<int32_t> send(platform::WindowHandle target, uint32_t msg, int32_t wParam,
                                int32_t lParam) override {
        messages.push_back({target, msg, wParam, lParam});
        return result;
    }

    std::vector<Message> messages;
    std::optional<int32_t> result = 1;
};

// Records the programs a window starts; each start answers `result`.
class ProgramStartRecorder {
public:
    struct Start {
        QString program;
        QStringList arguments;
        platform::WindowState state;
    };

    platform::StartProgram function() {
        return [this](const QString& program, const QStringList& arguments,
                      platform::WindowState state) {
            starts.push_back({program, arguments, state});
            return result;
        };
    }

    std::vector<Start> starts;
    platform::StartResult result{1, {}};
};

struct WindowFixture {
    FakeColctl colctl;
    BeepRecorder beep;
    MessageBoxRecorder boxes;
    WindowMessagesRecorder windowMessages;
    platform::Profile profile;
    ProgramStartRecorder programStart;
    StatusServer server;

    WindowFixture() { server.listen(); }

    // The services for a window; its status connection goes to `server`.
    link::WindowServices services() {
        return {colctl,
                beep,
                boxes,
                windowMessages,
                profile,
                programStart.function(),
                {QStringLiteral("127.0.0.1"), server.port()}};
    }
};

} // namespace halvorn::test
