// The real thistle32 and fescue32 against the stand-in manager: start, a
// typed value reaching the instrument, status events reaching the window, the
// objective-lens wobbler switched through the manager's window, a Store
// through both library files, and the close.
#include "instrument/standin.h"
#include "link/status_message.h"
#include "tests/support/scratch_windir.h"
#include "tests/support/ui_driver_client.h"

#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;
constexpr int EvZsensor = 185;

StandIn::Options fixedPort() {
    StandIn::Options options;
    options.port = halvorn::link::StatusServicePort; // the programs' fixed status port
    return options;
}

// The one call of the function the stand-in received, as "args = result".
QString onlyCall(StandIn& standIn, const QString& function) {
    const auto calls = standIn.calls(function);
    if (calls.size() != 1)
        return QStringLiteral("%1 calls").arg(calls.size());
    QStringList args;
    for (const double a : calls.first().args)
        args << QString::number(a);
    return args.join(u',') + QStringLiteral(" = ") + QString::number(calls.first().result);
}

} // namespace

class TestPresetsProcess : public QObject {
    Q_OBJECT

    halvorn::test::ScratchWindowsDir windir_;

    // Started against a running stand-in, connected, at the stand-in's 30 kV.
    void startProgram(StandIn& standIn, UiDriverClient& program) {
        QVERIFY2(standIn.start(), qPrintable(standIn.errorString()));
        QVERIFY2(program.start(), qPrintable(program.errorString()));
        QVERIFY(standIn.waitForClients(1, Timeout));
        (void)QTest::qWaitFor(
            [&] { return program.isChecked(QStringLiteral("optAccv(0)")) == true; }, Timeout);
        QCOMPARE(program.isChecked(QStringLiteral("optAccv(0)")), true);
        QCOMPARE(program.isEnabled(QStringLiteral("cmdStore")), false);
    }

    // A typed X reaches the instrument; the instrument's Y reaches the window.
    void adjust(StandIn& standIn, UiDriverClient& program, const QString& x, const QString& y) {
        QVERIFY(program.enter(QStringLiteral("txtX"), QStringLiteral("1234")));
        QCOMPARE(standIn.get(x), std::optional<qint64>(1234));
        QVERIFY(standIn.set(y, 1500));
        (void)QTest::qWaitFor(
            [&] { return program.text(QStringLiteral("txtY")) == QStringLiteral("1500"); },
            Timeout);
        QCOMPARE(program.text(QStringLiteral("txtY")), QStringLiteral("1500"));
    }

    // The OL WOBB button switches the stand-in's wobbler through the manager's
    // window, on and off again.
    void olWobbler(StandIn& standIn, UiDriverClient& program, const QString& button) {
        QCOMPARE(standIn.get(QStringLiteral("OLWobb")), std::optional<qint64>(0));
        QVERIFY(program.trigger(button));
        QCOMPARE(standIn.get(QStringLiteral("OLWobb")), std::optional<qint64>(1));
        QVERIFY(program.trigger(button));
        QCOMPARE(standIn.get(QStringLiteral("OLWobb")), std::optional<qint64>(0));
        QCOMPARE(standIn.calls(QStringLiteral("sem_SetOLWobb")).size(), 0);
    }

    void closeProgram(UiDriverClient& program, const QString& window) {
        QVERIFY(program.close(window));
        QVERIFY(program.process().waitForFinished(Timeout));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
    }

private slots:
    void init() { QVERIFY(windir_.reset()); }

    void thistle32() {
        StandIn standIn(fixedPort());
        UiDriverClient program(QStringLiteral("thistle32"));
        startProgram(standIn, program);
        adjust(standIn, program, QStringLiteral("StigX"), QStringLiteral("StigY"));
        olWobbler(standIn, program, QStringLiteral("cmdOLWobb"));

        // The instrument's new voltage and a measured working distance of
        // 6 mm enable Store.
        QVERIFY(standIn.set(QStringLiteral("Accv"), 20000));
        QVERIFY(standIn.sendEvent(EvZsensor, 6));
        (void)QTest::qWaitFor([&] { return program.isEnabled(QStringLiteral("cmdStore")) == true; },
                              Timeout);
        QCOMPARE(program.isEnabled(QStringLiteral("cmdStore")), true);
        QCOMPARE(program.text(QStringLiteral("lblAccv")), QStringLiteral("20.0kV"));
        QCOMPARE(program.isChecked(QStringLiteral("optAccv(2)")), true);

        // Store: the older library file's position and preset reach the
        // manager; the file holds the cell and the interpolated 8 mm.
        QVERIFY(standIn.clearCalls());
        QVERIFY(program.trigger(QStringLiteral("cmdStore")));
        // The cell's preset, then the interpolated 8 mm's.
        const auto presets = standIn.calls(QStringLiteral("sem_PresetStigma"));
        QCOMPARE(presets.size(), 2);
        QCOMPARE(presets[0].result, 1.0);
        QCOMPARE(presets[1].result, 1.0);
        const auto positions = standIn.calls(QStringLiteral("sem_SetStigmaPos"));
        QCOMPARE(positions.size(), 2);
        QCOMPARE(positions[0].args, (QList<double>{6, 20000}));
        QCOMPARE(positions[0].result, 1.0);
        QCOMPARE(positions[1].args, (QList<double>{8, 20000}));
        QCOMPARE(windir_.read(QStringLiteral("stigma.ini")),
                 QByteArray("[20kV]\r\nWD6-X=1234\r\nWD6-Y=1500\r\nWD8-X=1641\r\nWD8-Y=1774\r\n"));
        // The instrument is back at the values stored.
        QCOMPARE(standIn.get(QStringLiteral("StigX")), std::optional<qint64>(1234));
        QCOMPARE(standIn.get(QStringLiteral("StigY")), std::optional<qint64>(1500));

        closeProgram(program, QStringLiteral("frmStig"));
    }

    void fescue32() {
        StandIn standIn(fixedPort());
        UiDriverClient program(QStringLiteral("fescue32"));
        startProgram(standIn, program);
        adjust(standIn, program, QStringLiteral("AfcAlinX"), QStringLiteral("AfcAlinY"));
        olWobbler(standIn, program, QStringLiteral("cmdOlWobb"));

        // The AFC wobbler through the library.
        QVERIFY(program.trigger(QStringLiteral("cmdAfcWobb")));
        QCOMPARE(standIn.get(QStringLiteral("AfcWobb")), std::optional<qint64>(1));

        // A Store at 30 kV and 20 mm copies the alignment and makes the
        // instrument load the file.
        QVERIFY(program.trigger(QStringLiteral("optWd(1)")));
        QVERIFY(standIn.sendEvent(EvZsensor, 20));
        (void)QTest::qWaitFor([&] { return program.isEnabled(QStringLiteral("cmdStore")) == true; },
                              Timeout);
        QCOMPARE(program.isEnabled(QStringLiteral("cmdStore")), true);
        QVERIFY(standIn.clearCalls());
        QVERIFY(program.trigger(QStringLiteral("cmdStore")));
        QCOMPARE(onlyCall(standIn, QStringLiteral("sem_SetAfcAlinPos")),
                 QStringLiteral("20,30000 = 1"));
        QCOMPARE(onlyCall(standIn, QStringLiteral("sem_PresetAfcAlin")), QStringLiteral(" = 1"));
        // 1: the stand-in found and read the file the program wrote.
        QCOMPARE(onlyCall(standIn, QStringLiteral("sem_LoadAfcAlinData")), QStringLiteral(" = 1"));
        const QByteArray file = windir_.read(QStringLiteral("afcalin.ini"));
        QVERIFY2(file.startsWith("[30kV]\r\nWD20-X=1234\r\nWD20-Y=1500\r\nWD48-X=1234\r\n"),
                 file.constData());
        QCOMPARE(file.count("=1234"), 8);

        closeProgram(program, QStringLiteral("frmAfc"));
    }
};

QTEST_GUILESS_MAIN(TestPresetsProcess)
#include "test_presets_process.moc"
