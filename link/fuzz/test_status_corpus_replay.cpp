// Runs every input of the fuzzer's corpus through the fuzzer's own check, so
// the cases it found stay fixed in every build.
#include "link/fuzz/status_fuzz_entry.h"

#include <QDir>
#include <QFile>
#include <QTest>

class StatusCorpusReplay : public QObject {
    Q_OBJECT
private slots:
    void replay_data() {
        QTest::addColumn<QString>("path");
        const QDir dir(QStringLiteral(HALVORN_STATUS_CORPUS_DIR));
        const auto files = dir.entryInfoList(QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
        for (const QFileInfo& file : files)
            QTest::newRow(qPrintable(file.fileName())) << file.filePath();
    }

    void replay() {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        const std::string failure = halvorn::link::fuzz::checkStatusReceiver(
            reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
        QVERIFY2(failure.empty(), failure.c_str());
    }
};

QTEST_GUILESS_MAIN(StatusCorpusReplay)
#include "test_status_corpus_replay.moc"
