// Starts a real program with the UI driver (ui_driver/ui_driver.cpp) loaded
// into it and works its windows by control name, for process tests:
//
//   halvorn::test::UiDriverClient larkspur(QStringLiteral("larkspur"));
//   QVERIFY2(larkspur.start(), qPrintable(larkspur.errorString()));
//   QCOMPARE(larkspur.text(QStringLiteral("CmbMag")), QStringLiteral(" 1000"));
//   QVERIFY(larkspur.enter(QStringLiteral("TxtMagHORgain"), QStringLiteral("200")));
//   QVERIFY(larkspur.close(QStringLiteral("Form2")));
//   QVERIFY(larkspur.process().waitForFinished(UiDriverClient::Timeout));
//
// The driver's socket lives in a private folder of the client's own. The
// readers give nothing (and warn, with the driver's answer) when the control
// does not exist or does not have the reading.
#pragma once

#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace halvorn::test {

class UiDriverClient {
public:
    // Generous: a loaded CI machine starts a Qt program slowly.
    static constexpr int Timeout = 30000;

    // A program named without a folder is taken from $HALVORN_BIN_DIR.
    explicit UiDriverClient(const QString& program, const QStringList& arguments = {});
    // Kills the program if it still runs.
    ~UiDriverClient();
    UiDriverClient(const UiDriverClient&) = delete;
    UiDriverClient& operator=(const UiDriverClient&) = delete;

    // $HALVORN_BIN_DIR/<name>, else <name> beside the running test.
    static QString programPath(const QString& name);

    // Starts the program and waits until its driver answers; false (see
    // errorString) when it does not start, ends first, or never answers.
    // Adjust process() (working folder, variables) before this.
    bool start(int timeoutMs = Timeout);
    QString errorString() const { return error_; }
    QProcess& process() { return process_; }
    QString socketName() const { return socketName_; }

    // One command line (see the driver); its answer line, empty when there
    // is none in time.
    QString command(const QString& line, int timeoutMs = Timeout);

    std::optional<QString> text(const QString& name);
    std::optional<int> value(const QString& name);
    // The number of a list's lines.
    std::optional<int> count(const QString& name);
    // A list's line n, counted from 0.
    std::optional<QString> line(const QString& name, int n);
    std::optional<bool> isChecked(const QString& name);
    std::optional<bool> isEnabled(const QString& name);
    std::optional<bool> isVisible(const QString& name);

    // Whether the driver did it. An entered text is one line.
    bool enter(const QString& name, const QString& text);
    bool trigger(const QString& name);
    bool close(const QString& name);
    // From now on the program's modal windows are answered with their
    // default buttons (see the driver's "confirm").
    bool confirmModalWindows();

private:
    // The reading after "ok", or nothing.
    std::optional<QString> ask(const QString& line);
    std::optional<bool> askBit(const QString& line);
    std::optional<int> askInt(const QString& line);

    QString program_;
    QStringList arguments_;
    QTemporaryDir socketDir_;
    QString socketName_;
    QProcess process_;
    QLocalSocket driver_;
    QString error_;
};

} // namespace halvorn::test

// So that a failed QCOMPARE of a reading shows both sides.
namespace QTest {
template <> inline char* toString(const std::optional<QString>& value) {
    return value ? toString(*value) : qstrdup("(nothing)");
}
template <> inline char* toString(const std::optional<int>& value) {
    return value ? toString(*value) : qstrdup("(nothing)");
}
template <> inline char* toString(const std::optional<bool>& value) {
    return value ? toString(*value) : qstrdup("(nothing)");
}
} // namespace QTest
