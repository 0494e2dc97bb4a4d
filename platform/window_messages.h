// Window messages between programs, in place of the Windows SendMessage.
// A receiving window registers a handle in 1..32767 (callers that keep only
// 16 bits, sign-extended, still reach it); a sender sends synchronously and
// gets the receiver's 32-bit result. Transport: one per-user local socket per
// handle in the runtime folder (mode 0600).
//
// A message is carried out only in time: a request that reaches its window
// after its sender has given up (the receiving program was stopped or busy) is
// answered as expired and its handler never runs, so a send that failed has
// not happened.
//
// As with Windows, a program waiting in a send still serves the messages sent
// to its own windows, so a receiver may answer its caller with a message from
// inside its handler instead of both sides waiting out the timeout.
#pragma once

#include <QByteArray>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace halvorn::platform {

using WindowHandle = int32_t;

// A window that receives messages. The handler runs on the UI thread of the
// receiving program, one message at a time (a nested event loop in a handler
// gets no second message; only a send of its own, waiting, serves one), and
// its return value is the result the sender gets. A handler that throws is
// logged and its sender's send fails; the program goes on.
class MessageWindow : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<int32_t(uint32_t msg, int32_t wParam, int32_t lParam)>;

    explicit MessageWindow(Handler handler, QObject* parent = nullptr);
    ~MessageWindow() override;

    // 1..32767 once registered; 0 when no handle could be registered.
    WindowHandle handle() const;

private:
    friend class WindowRegistry;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Synchronous send. Empty when no window has the handle, when it does not
// answer within the timeout, or when its handler fails. A window of this very
// process is called directly.
std::optional<int32_t>
sendWindowMessage(WindowHandle target, uint32_t msg, int32_t wParam, int32_t lParam,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

// For a program that has found the program of `target` not answering by
// another way (its library calls time out): sends to `target` fail at once,
// as a send that its receiver does not answer fails after its wait, so that
// one action waits for a stopped program once, not once more for a message.
// The hold ends as soon as that program is heard from again (it answers a
// request sent here that it never carries out, or the connection ends), and
// after 10 s at the latest. Nothing is held for a handle without a window.
void holdWindowMessages(WindowHandle target);

// Sends without waiting, for a program that must keep answering others while
// a receiver takes its time (or never answers). Messages go one at a time in
// the order queued, each as sendWindowMessage would send it with `timeout`;
// its `done`, when given, runs later on this thread with what that would have
// returned. Messages still queued when the queue is destroyed are dropped.
class WindowMessageQueue : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<int32_t> result)>;

    explicit WindowMessageQueue(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000),
                                QObject* parent = nullptr);
    ~WindowMessageQueue() override;

    void post(WindowHandle target, uint32_t msg, int32_t wParam, int32_t lParam, Done done = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The service that windows receive in their constructor, so that tests can
// record what a window sends.
class WindowMessages {
public:
    virtual ~WindowMessages() = default;
    virtual std::optional<int32_t> send(WindowHandle target, uint32_t msg, int32_t wParam,
                                        int32_t lParam) = 0;
};

namespace detail {
// For tests: the handle that the next registration tries first (0: a random
// one), so that reuse of stale handles and skipping of live ones can be shown.
void setNextHandleCandidate(WindowHandle handle);

// The bytes of one request as a sender writes them to a window's socket;
// `deadline` on std::chrono::steady_clock in nanoseconds, 0 for none. For
// tests that talk to the socket themselves.
QByteArray encodeRequest(uint32_t msg, int32_t wParam, int32_t lParam, int64_t deadline = 0);
} // namespace detail

class SystemWindowMessages final : public WindowMessages {
public:
    std::optional<int32_t> send(WindowHandle target, uint32_t msg, int32_t wParam,
                                int32_t lParam) override {
        return sendWindowMessage(target, msg, wParam, lParam);
    }
};

} // namespace halvorn::platform
