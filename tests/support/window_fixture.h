// What every window test builds its window with: the fake library, the beep
// and message-box recorders, a window-message recorder, the profile of the
// test's Windows directory, a program-start recorder and a status service
// that the window connects to and that sends only what the test says; and
// the drivers by control name (window_driver.h) for the window it is given.
//
//     test::WindowFixture f;
//     Form2 form(f.services());
//     f.drive(form);
//     form.Form_Load();
//     f.enter("Txtvertgain", "200");
//     f.pressEnter("Txtvertgain");
//     QCOMPARE(f.colctl.callTexts(), (QStringList{"sem_SetMagVertGainAbs(200)", ...}));
//     f.semProc(link::EV_MAGNIFICATION, 1000);         // straight into SemProc
//     f.sendStatus(link::EV_MAGNIFICATION, 1200);      // over the status connection
//     (void)QTest::qWaitFor([&] { return f.text("CmbMag") == " 1200"; }, test::WaitTimeout);
//     QCOMPARE(f.text("CmbMag"), QStringLiteral(" 1200"));
#pragma once

#include "link/window_services.h"
#include "tests/support/fake_colctl.h"
#include "tests/support/recorders.h"
#include "tests/support/status_server.h"
#include "tests/support/window_driver.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstdint>
#include <functional>
#include <optional>
#include <sys/stat.h>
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

// Records the programs a window starts, by path or as a file held open; each
// start answers `result`.
class ProgramStartRecorder {
public:
    // A file by its device and inode.
    struct FileId {
        dev_t device;
        ino_t inode;
        bool operator==(const FileId&) const = default;
    };

    struct Start {
        QString program; // the path, of a program file the one it was opened by
        QStringList arguments;
        platform::WindowState state;
        // The file that would run, taken after onStart: for a program file
        // the open file itself, for a path the file it names then; nothing
        // for a path that names none.
        std::optional<FileId> file;
    };

    platform::StartProgram function() {
        return [this](const QString& program, const QStringList& arguments,
                      platform::WindowState state) {
            return record({program, arguments, state, {}}, [&] {
                struct stat st {};
                return ::stat(QFile::encodeName(program).constData(), &st) == 0
                           ? std::optional<FileId>(FileId{st.st_dev, st.st_ino})
                           : std::nullopt;
            });
        };
    }

    platform::StartProgramFile fileFunction() {
        return [this](const platform::ProgramFile& program, const QStringList& arguments,
                      platform::WindowState state) {
            const platform::StartResult recorded =
                record({QFile::decodeName(program.path().c_str()), arguments, state, {}}, [&] {
                    const auto st = program.status();
                    return st ? std::optional<FileId>(FileId{st->st_dev, st->st_ino})
                              : std::nullopt;
                });
            return startsFiles ? platform::startProgramFile(program, arguments, state) : recorded;
        };
    }

    // The command lines started, program and arguments joined by blanks.
    QStringList commandLines() const {
        QStringList lines;
        for (const Start& start : starts)
            lines << (QStringList{start.program} + start.arguments).join(u' ');
        return lines;
    }

    std::vector<Start> starts;
    platform::StartResult result{1, {}};
    // Runs at each start, so a test sees the world as the program started,
    // or changes it between the program's look at the file and its start.
    std::function<void(const Start&)> onStart;
    // Set, a program file is really started after onStart, and answers as
    // its start does.
    bool startsFiles = false;

private:
    platform::StartResult record(Start start, const std::function<std::optional<FileId>()>& file) {
        starts.push_back(std::move(start));
        if (onStart)
            onStart(starts.back());
        starts.back().file = file();
        return result;
    }
};

struct WindowFixture : WindowDriver {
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
                programStart.fileFunction(),
                {QStringLiteral("127.0.0.1"), server.port()}};
    }

    // A status event through the status service to every connected window,
    // once at least one has connected (else the test fails). It arrives when
    // the event loop runs: wait for its effect with QTest::qWaitFor.
    void sendStatus(int16_t code, int32_t value, Where where = Where::current()) {
        if (!server.waitForClients(1, WaitTimeout)) {
            QTest::qFail("no window connected to the status service", where.file_name(),
                         int(where.line()));
            return;
        }
        server.sendStat(code, value);
    }

    // A runner for a dialog's start routine that opens the dialog without
    // blocking (Dialog::Open()), drives it with this fixture, lets `steps`
    // look at it and work it, then ends it as told; a dialog left open by a
    // failing step is rejected. Returns the dialog's Result().
    template <typename Dialog>
    std::function<int(Dialog&)> driveDialog(std::function<void(Dialog&)> steps, Ending ending) {
        return [this, steps = std::move(steps), ending](Dialog& dialog) {
            drive(dialog);
            dialog.Open();
            if (steps)
                steps(dialog);
            if (!QTest::currentTestFailed())
                end(ending);
            if (dialog.isVisible())
                dialog.reject();
            return dialog.Result();
        };
    }

    // Drives the modal window that the code under test opens next (see
    // whenModal) with this fixture.
    void whenModal(std::function<void(QWidget&)> action) {
        test::whenModal([this, action = std::move(action)](QWidget& modal) {
            drive(modal);
            action(modal);
        });
    }
};

} // namespace halvorn::test
