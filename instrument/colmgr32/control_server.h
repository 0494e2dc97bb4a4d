// Test commands on the manager's control socket (per user, mode 0600), one
// command a line, one answer a line: "ok[ <result>]" or "error <reason>".
//
//   ping                              ok
//   pid                               ok <process id>
//   port                              ok <status service port>
//   handle                            ok <manager window handle>
//   result <function> <value> [<n>]   the function answers value (for the next n calls)
//   refuse <function> [<n>]           the function answers 0 and does nothing
//   unset [<function>]                back to normal (every function without a name)
//   set <quantity> <value>            as if the instrument changed it, events included
//   get <quantity>                    ok <value>
//   event <code> <value>              one STAT message to every status client
//   raw <hex>                         these bytes to every status client
//   flood <code> <count> <per second> events of that code at that rate, each
//                                     value the sending time: the low 31 bits of
//                                     CLOCK_MONOTONIC in microseconds (benchmark;
//                                     count at most 10^9)
//   clients                           ok <status clients connected>
//   drop                              ok <status clients dropped>
//   calls                             ok <JSON array of {"f":name,"a":[args],"r":result}>
//   clear-calls                       ok
//   quit                              ok, then the manager ends
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace halvorn::instrument {

class CallDispatcher;
class Instrument;
class Listener;
class ManagerWindow;
class Peer;
class StatusServer;

class ControlServer : public QObject {
    Q_OBJECT
public:
    ControlServer(CallDispatcher& dispatcher, Instrument& instrument, StatusServer& status,
                  ManagerWindow& window, std::function<void()> quit, QObject* parent = nullptr);

    // Replaces a socket file left at path (the caller holds the instance lock).
    bool listen(const std::filesystem::path& path, QString* error);

    // The answer line, without its line end.
    QString execute(const QString& line);

private:
    void addClient(int fd);
    void received(Peer* peer, QByteArray& buffer, std::string_view data);
    void floodTick();

    CallDispatcher& dispatcher_;
    Instrument& instrument_;
    StatusServer& status_;
    ManagerWindow& window_;
    std::function<void()> quit_;
    Listener* listener_;

    struct Flood {
        int16_t code = 0;
        qint64 count = 0;
        qint64 perSecond = 0;
        qint64 sent = 0;
        QElapsedTimer clock;
    } flood_;
    QTimer floodTimer_;
};

} // namespace halvorn::instrument
