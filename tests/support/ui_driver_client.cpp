/*
 * Runs a program as a child process and speaks to the driver inside it over a local socket, one
 * line out and one line back. The constructor only prepares paths and environment; start() must
 * succeed before a command can be answered. Readers and actions go through ask(), which sends with
 * command(), strips the "ok" and undoes the escapes, and askBit() and askInt() convert what is
 * left. A refused, missing or late answer becomes nullopt, or false for the actions.
 */
#include "ui_driver_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>

namespace halvorn::test {

namespace {

// Undoes the driver's one-line form of a text.
QString unescape(const QString& text) {
    // One pass from left to right, so that an escaped backslash uses up its partner: the driver's
    // \\n is a backslash and the letter n, not a line break. Separate replacements would mix the
    // two up. A lone backslash at the end is kept.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

} // namespace

// socketName_ is built from socketDir_, so the folder must stay declared before it in the class.
UiDriverClient::UiDriverClient(const QString& program, const QStringList& arguments)
    : program_(program.contains(u'/') ? program : programPath(program)), arguments_(arguments),
      socketName_(socketDir_.filePath(QStringLiteral("ui-driver"))) {
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // After whatever is preloaded already (a sanitizer runtime must stay first).
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    const QString driver = QStringLiteral(HALVORN_UI_DRIVER_MODULE);
    // The variable is a list separated by colons: "a.so" already there gives "a.so:" and the
    // driver's path.
    env.insert(QStringLiteral("LD_PRELOAD"), preload.isEmpty() ? driver : preload + u':' + driver);
    env.insert(QStringLiteral("HALVORN_UI_DRIVER"), socketName_);
    process_.setProcessEnvironment(env);
}

// The program is killed and waited for here, before the members go: the socket's folder is removed
// with socketDir_.
UiDriverClient::~UiDriverClient() {
    driver_.abort();
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(Timeout);
    }
}

QString UiDriverClient::programPath(const QString& name) {
    const QString bin = qEnvironmentVariable("HALVORN_BIN_DIR");
    return QDir(bin.isEmpty() ? QCoreApplication::applicationDirPath() : bin).filePath(name);
}

bool UiDriverClient::start(int timeoutMs) {
    error_.clear();
    if (!socketDir_.isValid()) {
        error_ = QStringLiteral("no folder for the driver's socket: ") + socketDir_.errorString();
        return false;
    }
    process_.start(program_, arguments_);
    if (!process_.waitForStarted(timeoutMs)) {
        error_ = program_ + QStringLiteral(" did not start: ") + process_.errorString();
        return false;
    }
    // Counted from the moment the process runs, so the wait for its start is not taken from this
    // time.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Checked on each round, so that a program that ends early is reported at once with its
        // exit code and not as a timeout.
        if (process_.state() == QProcess::NotRunning) {
            error_ = program_ + QStringLiteral(" ended with exit code %1").arg(process_.exitCode());
            return false;
        }
        // Drops what a failed attempt left, so that each connection starts from an unconnected
        // socket.
        driver_.abort();
        driver_.connectToServer(socketName_);
        if (driver_.waitForConnected(500))
            return true;
        // Until the program's event loop runs, there is no socket yet.
        process_.waitForFinished(50);
    }
    error_ = program_ + QStringLiteral("'s UI driver did not answer within %1 ms").arg(timeoutMs);
    return false;
}

QString UiDriverClient::command(const QString& line, int timeoutMs) {
    // An answer that came too late for an earlier command is not this one's.
    driver_.readAll();
    driver_.write(line.toUtf8() + '\n');
    driver_.flush();
    const QDeadlineTimer deadline(timeoutMs);
    while (!driver_.canReadLine()) {
        // Worked out anew on each pass: an answer that arrives in pieces cannot stretch the whole
        // wait.
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !driver_.waitForReadyRead(static_cast<int>(left)))
            return {};
    }
    QString answer = QString::fromUtf8(driver_.readLine());
    answer.chop(1); // the line end; a text's own blanks stay
    return answer;
}

std::optional<QString> UiDriverClient::ask(const QString& line) {
    const QString answer = command(line);
    // A bare "ok" gives an empty string that is still a value; the actions report success by
    // has_value().
    if (answer == u"ok")
        return QString();
    if (answer.startsWith(u"ok "))
        return unescape(answer.mid(3));
    qWarning("UI driver: \"%s\" answered \"%s\"", qPrintable(line),
             answer.isEmpty() ? "(nothing)" : qPrintable(answer));
    return std::nullopt;
}

std::optional<bool> UiDriverClient::askBit(const QString& line) {
    const std::optional<QString> answer = ask(line);
    // An empty optional equals no string, so a failed ask() falls through to nullopt.
    if (answer == QStringLiteral("1"))
        return true;
    if (answer == QStringLiteral("0"))
        return false;
    return std::nullopt;
}

std::optional<QString> UiDriverClient::text(const QString& name) {
    return ask(QStringLiteral("text ") + name);
}

std::optional<int> UiDriverClient::askInt(const QString& line) {
    const std::optional<QString> answer = ask(line);
    // Stays false both without an answer and with one that is no whole number, so 0 is returned
    // only when it was read.
    bool good = false;
    const int n = answer ? answer->toInt(&good) : 0;
    return good ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> UiDriverClient::value(const QString& name) {
    return askInt(QStringLiteral("value ") + name);
}

std::optional<int> UiDriverClient::count(const QString& name) {
    return askInt(QStringLiteral("count ") + name);
}

std::optional<QString> UiDriverClient::line(const QString& name, int n) {
    return ask(QStringLiteral("line %1 %2").arg(name).arg(n));
}

std::optional<bool> UiDriverClient::isChecked(const QString& name) {
    return askBit(QStringLiteral("checked ") + name);
}

std::optional<bool> UiDriverClient::isEnabled(const QString& name) {
    return askBit(QStringLiteral("enabled ") + name);
}

std::optional<bool> UiDriverClient::isVisible(const QString& name) {
    return askBit(QStringLiteral("visible ") + name);
}

bool UiDriverClient::enter(const QString& name, const QString& text) {
    // Both places are filled in one step, so a "%1" inside the name is not replaced by the text.
    // The driver splits at blanks: the name must have none, while the text may.
    return ask(QStringLiteral("enter %1 %2").arg(name, text)).has_value();
}

bool UiDriverClient::trigger(const QString& name) {
    return ask(QStringLiteral("trigger ") + name).has_value();
}

bool UiDriverClient::close(const QString& name) {
    return ask(QStringLiteral("close ") + name).has_value();
}

bool UiDriverClient::confirmModalWindows() {
    return ask(QStringLiteral("confirm")).has_value();
}

} // namespace halvorn::test
