// The real sedge against the real stand-in manager, which sedge starts itself
// from colctl.ini: the wait until it is ready, the hand-over to the image
// window, an image taken from the instrument and handed back, H T reaching
// the instrument and its event reaching the window, and a clean close; the
// manager itself or a site's wrapper script that starts it.
#include "instrument/standin.h"
#include "platform/profile.h"
#include "tests/support/program_file.h"
#include "tests/support/ui_driver_client.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using halvorn::instrument::StandIn;
using halvorn::test::UiDriverClient;
using halvorn::test::writeProgram;

namespace {

constexpr int Timeout = UiDriverClient::Timeout;

} // namespace

class TestSedgeProcess : public QObject {
    Q_OBJECT
private slots:
    void startsManagerAndExchangesImages_data();
    void startsManagerAndExchangesImages();
};

void TestSedgeProcess::startsManagerAndExchangesImages_data() {
    QTest::addColumn<bool>("wrapper");
    QTest::newRow("the manager") << false;
    // Path's colmgr32 is a script that finds the manager from its own
    // place, through the folder of its $0.
    QTest::newRow("a site's wrapper") << true;
}

void TestSedgeProcess::startsManagerAndExchangesImages() {
    QFETCH(bool, wrapper);
    halvorn::platform::Profile profile;
    // The folder of the stand-in manager, with the separator the rule adds.
    QString folder = QFileInfo(StandIn::program()).absolutePath();
    QTemporaryDir site;
    if (wrapper) {
        QVERIFY(QFile::link(folder, site.filePath(QStringLiteral("bin"))));
        QVERIFY(writeProgram(site.filePath(QStringLiteral("colmgr32")),
                             "#!/bin/sh\nexec \"$(dirname \"$0\")/bin/colmgr32\" \"$@\"\n"));
        folder = site.path();
    }
    QVERIFY(profile.writeString("colctl.ini", "System", "Path", folder + '/'));

    UiDriverClient sedge(QStringLiteral("sedge"));
    QVERIFY2(sedge.start(), qPrintable(sedge.errorString()));
    StandIn standIn; // the manager that sedge started, taken over
    QVERIFY2(standIn.attach(Timeout), qPrintable(standIn.errorString()));

    // Ready after its start-up time: the image window takes over.
    (void)QTest::qWaitFor([&] { return sedge.text("lblHT").has_value(); }, Timeout);
    QCOMPARE(sedge.text(QStringLiteral("lblHT")), std::optional<QString>("ON"));
    QVERIFY(standIn.calls("sem_CheckInit").size() >= 1);
    QCOMPARE(standIn.calls("sem_SetGuiHandle").size(), 1);
    QVERIFY(standIn.waitForClients(1, Timeout));

    QVERIFY(standIn.clearCalls());
    QVERIFY(sedge.trigger(QStringLiteral("cmdGetImage")));
    const auto got = standIn.calls("sem_GetDIBHandle");
    QCOMPARE(got.size(), 1);
    QVERIFY(got[0].result > 0);
    QVERIFY(sedge.trigger(QStringLiteral("cmdSetImage")));
    const auto set = standIn.calls("sem_SetDIBHandle");
    QCOMPARE(set.size(), 1);
    QCOMPARE(set[0].result, 1.0); // the instrument took the 640 x 480 image

    QVERIFY(sedge.trigger(QStringLiteral("cmdHT")));
    QCOMPARE(standIn.get(QStringLiteral("HT")), std::optional<qint64>(0));
    (void)QTest::qWaitFor([&] { return sedge.text("lblHT") == QStringLiteral("OFF"); }, Timeout);
    QCOMPARE(sedge.text(QStringLiteral("lblHT")), std::optional<QString>("OFF"));

    QVERIFY(sedge.close(QStringLiteral("frmImage")));
    QVERIFY(sedge.process().waitForFinished(Timeout));
    QCOMPARE(sedge.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sedge.process().exitCode(), 0);
    // The manager keeps running after sedge; the test ends it.
    QVERIFY(standIn.ok(QStringLiteral("ping")));
}

QTEST_GUILESS_MAIN(TestSedgeProcess)
#include "test_sedge_process.moc"
