// Starting real programs, and taking command lines apart without a shell.
#include "helper_process.h"
#include "platform/process_start.h"
#include "tests/support/program_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

using namespace halvorn::platform;
using namespace halvorn::test;

namespace {

// What the helper's "write" mode recorded, once it has.
QJsonObject waitForWritten(const QString& path) {
    // Bytes that do not parse give a null document, whose object() is empty, so a bad record shows
    // up as an empty object or missing keys in the callers' checks, not as an error here.
    return QJsonDocument::fromJson(waitForWrittenFile(path)).object();
}

// The expected text is looked up at run time from the errno value, so the comparisons do not
// depend on the wording or language of the C library's messages.
QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot named with _data fills
// the table for the test of the same name, which then runs once per row. What a test leaves in
// scratch_ is still there for the next row and the next test.
class TestProcessStart : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object. Several tests wait for a file to appear by name, so a new
    // test needs file names of its own here, or it could take an earlier test's result for its
    // own.
    QTemporaryDir scratch_;

private slots:
    // Runs before the other slots; when it fails, QtTest runs none of them, so they can use
    // scratch_ without checking it.
    void initTestCase() { QVERIFY(scratch_.isValid()); }

    void splitCommandLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");

        QTest::newRow("bare name") << "harrow"
                                   << "harrow" << QStringList{};
        QTest::newRow("blanks and tabs") << "  prog \t a   b  "
                                         << "prog" << QStringList{"a", "b"};
        QTest::newRow("quoted path with blanks")
            << R"("/opt/my tools/prog" "first arg" x)"
            << "/opt/my tools/prog" << QStringList{"first arg", "x"};
        // The quotes open and close within one word and the blank between them does not split it:
        // a, then "b c", then d join to the single argument ab cd.
        QTest::newRow("quotes inside a word") << R"(prog a"b c"d)"
                                              << "prog" << QStringList{"ab cd"};
        // Three quotes in a row stand for one quote that is kept, so the argument ends up with one
        // literal quote at either end.
        QTest::newRow("triple quote is a literal quote") << R"(prog """quoted""")"
                                                         << "prog" << QStringList{R"("quoted")"};
        // Words are split at blanks and at nothing else: a;b, a|b and a>b stay whole. Single
        // quotes and the backslash are ordinary characters here, so 'single' keeps its quotes and
        // back\slash its backslash.
        QTest::newRow("nothing expanded")
            << R"(prog $HOME ~ *.ini `id` $(id) a;b a|b a>b 'single' back\slash)"
            << "prog" << QStringList{"$HOME", "~",   "*.ini", "`id`",     "$(id)",
                                     "a;b",   "a|b", "a>b",   "'single'", R"(back\slash)"};
        QTest::newRow("empty") << ""
                               << "" << QStringList{};
        QTest::newRow("blank") << "   "
                               << "" << QStringList{};
    }

    void splitCommandLine() {
        QFETCH(QString, line);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // The qualified name is needed: inside the class, splitCommandLine alone would find this
        // slot, which takes no argument and hides the function under test.
        const CommandLine command = halvorn::platform::splitCommandLine(line);
        QCOMPARE(command.program, program);
        QCOMPARE(command.arguments, arguments);
    }

    void argumentsArriveVerbatimAndDetached() {
        const QString written = scratch_.filePath(QStringLiteral("verbatim.json"));
        // Nothing in the test creates this file. It would appear if some shell interpreted one of
        // the arguments that carry a touch command.
        const QString marker = scratch_.filePath(QStringLiteral("shell-ran"));
        // The first four arguments would each run touch in a shell by a different syntax:
        // substitution, a separator, backquotes and a pipe. The others would be changed by
        // expansion, quote removal, word splitting or a wrong text encoding.
        const QStringList arguments{QStringLiteral("$(touch %1)").arg(marker),
                                    QStringLiteral("; touch %1").arg(marker),
                                    QStringLiteral("`touch %1`").arg(marker),
                                    QStringLiteral("| touch %1").arg(marker),
                                    QStringLiteral("$HOME *"),
                                    QStringLiteral("\"quoted\" 'single'"),
                                    QStringLiteral("line\nbreak"),
                                    QString(),
                                    QStringLiteral("  blanks  "),
                                    QStringLiteral("äöü €")};

        // The first two arguments tell the helper its mode and where to record. They are not part
        // of the recorded "args", which is why the comparison below is with the list alone.
        const StartResult started = startProgram(
            processHelperPath(), QStringList{QStringLiteral("write"), written} + arguments,
            WindowState::MinimizedNoFocus);
        QVERIFY2(started, qPrintable(started.errorText));
        QVERIFY(started.processId > 0);
        QVERIFY(started.errorText.isEmpty());

        // Waiting comes first on purpose. The marker's absence means something once the helper has
        // run and recorded its arguments, not while the start may still be under way.
        const QJsonObject record = waitForWritten(written);
        QCOMPARE(record.value(QLatin1String("args")).toVariant().toStringList(), arguments);
        QVERIFY(!QFile::exists(marker));
        // Detached: not a child of ours that we would have to reap.
        QVERIFY(record.value(QLatin1String("ppid")).toInteger() !=
                QCoreApplication::applicationPid());
    }

    void bareNameIsFoundBesideTheRunningProgramFirst() {
        // The lookup beside the running program can be shown when this test sits in the same
        // folder as the helper. With the variable unset the comparison is with an empty string,
        // and the test is skipped.
        if (QCoreApplication::applicationDirPath() != qEnvironmentVariable("HALVORN_BIN_DIR"))
            QSKIP("the test does not run from the programs' folder");
        const QString written = scratch_.filePath(QStringLiteral("beside.json"));
        const StartResult started = startProgram(QStringLiteral("halvorn_process_helper"),
                                                 {QStringLiteral("write"), written});
        QVERIFY2(started, qPrintable(started.errorText));
        QVERIFY(!waitForWritten(written).isEmpty());
    }

    void bareNameIsFoundOnPath_data() {
        QTest::addColumn<bool>("script");
        QTest::newRow("program") << false;
        // Its $0 is the path found, as a shell gives it.
        QTest::newRow("script") << true;
    }

    void bareNameIsFoundOnPath() {
        QFETCH(bool, script);
        QTemporaryDir pathDir;
        const QString program = pathDir.filePath(QStringLiteral("on-path-helper"));
        const QString written = pathDir.filePath(QStringLiteral("path.json"));
        if (script) {
            // In the script $1 is "write" and $2 the file to make. It prints into "$2.part" and
            // renames that, so the name the test waits for never appears half written.
            QVERIFY(writeProgram(program,
                                 "#!/bin/sh\nprintf '{\"zero\": \"%s\"}' \"$0\" > \"$2.part\" && "
                                 "mv \"$2.part\" \"$2\"\n"));
        } else {
            // The link gives the helper a name that exists in the temporary folder, so a
            // successful start shows that PATH was searched and not the folder beside the test.
            QVERIFY(QFile::link(processHelperPath(), program));
        }
        // PATH belongs to the whole process. It is changed for the one call and put back before
        // the first check, because a failing QVERIFY returns at once and would leave the change to
        // later tests.
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(pathDir.path()) + ':' + oldPath);
        const StartResult started =
            startProgram(QStringLiteral("on-path-helper"), {QStringLiteral("write"), written});
        qputenv("PATH", oldPath);
        QVERIFY2(started, qPrintable(started.errorText));
        const QJsonObject record = waitForWritten(written);
        QVERIFY(!record.isEmpty());
        if (script)
            QCOMPARE(record.value(QLatin1String("zero")).toString(), program);
    }

    void currentFolderIsNeverSearched() {
        QTemporaryDir cwd;
        QVERIFY(QFile::link(processHelperPath(), cwd.filePath(QStringLiteral("cwd-helper"))));
        const QString oldCwd = QDir::currentPath();
        const QByteArray oldPath = qgetenv("PATH");
        QDir::setCurrent(cwd.path());
        // Two ways to name the current folder in PATH are put in front: "." and an empty entry.
        // ".::/usr/bin", for example, splits into ".", "" and "/usr/bin". Neither may lead to
        // cwd-helper.
        qputenv("PATH", QByteArray(".::") + oldPath);
        const StartResult started = startProgram(QStringLiteral("cwd-helper"), {});
        // PATH and the current folder are restored before the checks. The folder matters too,
        // since cwd is deleted when the test ends and the process must not be left standing in it.
        qputenv("PATH", oldPath);
        QDir::setCurrent(oldCwd);
        QVERIFY(!started);
        QVERIFY(!started.errorText.isEmpty());
    }

    // The file held open runs, whatever has become of its path. A script
    // gets its path as $0 while the path names the file held, and is read
    // through the open file (/dev/fd/N) once it does not.
    void startsTheFileHeldOpen_data() {
        // "linked" and "link" both start with a link at the path. With "linked" it stays as it
        // was, with "link" it is pointed at the other program after the open; an empty change
        // leaves the path alone.
        QTest::addColumn<QString>("program"); // "helper" or "script", in the scratch folder
        QTest::addColumn<QString>("change");  // to its path after the open
        QTest::newRow("helper") << "helper"
                                << "";
        QTest::newRow("another program renamed into its place") << "helper"
                                                                << "renamed";
        QTest::newRow("link pointed at another program") << "helper"
                                                         << "link";
        QTest::newRow("removed") << "helper"
                                 << "removed";
        QTest::newRow("script") << "script"
                                << "";
        QTest::newRow("script, another renamed into its place") << "script"
                                                                << "renamed";
        QTest::newRow("script behind a link") << "script"
                                              << "linked";
        QTest::newRow("script, link pointed at another program") << "script"
                                                                 << "link";
        QTest::newRow("script removed") << "script"
                                        << "removed";
    }

    // The order is the point of the test: build the program, open it, change what its path names,
    // then start it from the open file. A start that went back to the path would run "other",
    // which leaves the file named by wrong.
    void startsTheFileHeldOpen() {
        QFETCH(QString, program);
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("program"));
        const QString written = dir.filePath(QStringLiteral("written"));
        const QString wrong = dir.filePath(QStringLiteral("wrong-program-ran"));
        const auto script = [](const QString& file, const QByteArray& body) {
            return writeProgram(file, "#!/bin/sh\n" + body);
        };
        // What would show that another file ran.
        QVERIFY(script(dir.filePath(QStringLiteral("other")),
                       "touch '" + QFile::encodeName(wrong) + "'\n"));
        // For the two link cases the program is a separate file and path a link to it. Otherwise
        // real and path are the same name, and later changes hit the program's own directory
        // entry.
        const bool linked = change == "link" || change == "linked";
        const QString real = linked ? dir.filePath(QStringLiteral("real")) : path;
        // The helper is copied, so renaming over it or removing it touches the copy alone. The
        // script records $0 on its first line and then one line for each argument.
        if (program == "helper")
            QVERIFY(QFile::copy(processHelperPath(), real));
        else
            QVERIFY(script(real, "printf '%s\\n' \"$0\" \"$@\" > \"$2.part\" && mv \"$2.part\" "
                                 "\"$2\"\n"));
        if (linked)
            QVERIFY(QFile::link(real, path));

        // The file must be open before the path changes; from here on, file stands for the program
        // whatever path names.
        const ProgramFile file(QFile::encodeName(path).toStdString());
        QVERIFY(file.isOpen());
        const QByteArray target = QFile::encodeName(path);
        // rename() puts the other program in place in one step, while the link case has to remove
        // the old link first, because QFile::link() does not replace an existing file.
        if (change == "renamed")
            QVERIFY(::rename(QFile::encodeName(dir.filePath(QStringLiteral("other"))).constData(),
                             target.constData()) == 0);
        else if (change == "link")
            QVERIFY(QFile::remove(path) &&
                    QFile::link(dir.filePath(QStringLiteral("other")), path));
        else if (change == "removed")
            QVERIFY(QFile::remove(path));

        const StartResult started =
            startProgramFile(file, {QStringLiteral("write"), written, QStringLiteral("a b")});
        QVERIFY2(started, qPrintable(started.errorText));
        // The program runs on its own, so its output file is the sign that it ran. Looking for the
        // wrong program's file earlier would prove little.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(written); }, 30000));
        QVERIFY(!QFile::exists(wrong));
        if (program == "helper") {
            QCOMPARE(
                waitForWritten(written).value(QLatin1String("args")).toVariant().toStringList(),
                QStringList{QStringLiteral("a b")});
        } else {
            QFile out(written);
            QVERIFY(out.open(QIODevice::ReadOnly));
            // Splitting "path\nwrite\n...\na b\n" leaves an empty last element. Once the first
            // line is taken off, joining the rest with line feeds therefore gives the final one
            // back, and the comparison can be exact.
            QList<QByteArray> lines = out.readAll().split('\n');
            const QByteArray zero = lines.takeFirst();
            // $0 is the path while that still leads to the file held, directly or through an
            // unchanged link. In the renamed, link and removed cases it names the open descriptor.
            if (change.isEmpty() || change == "linked")
                QCOMPARE(zero, target);
            else
                QVERIFY2(zero.startsWith("/dev/fd/"), zero.constData());
            QCOMPARE(lines.join('\n'), "write\n" + QFile::encodeName(written) + "\na b\n");
        }
    }

    // A script's first line read as the system reads it: the interpreter (a
    // script itself here, which records what it is given), and one optional
    // argument, the rest of the line; a line longer than the system reads
    // cut in its argument.
    void scriptLine_data() {
        QTest::addColumn<QByteArray>("line");   // after "#!"; <dir> the folder
        QTest::addColumn<QStringList>("given"); // to the interpreter, <script> the path
        QTest::newRow("no argument")
            << QByteArray("<dir>/recorder\n") << QStringList{"<script>", "x y"};
        // The blanks around the argument are dropped and the two inside are kept: "  one  arg \t"
        // arrives as the single argument "one  arg", ahead of the script's path.
        QTest::newRow("one argument, blanks kept inside")
            << QByteArray("<dir>/recorder  one  arg \t\n")
            << QStringList{"one  arg", "<script>", "x y"};
        QTest::newRow("blanks before the interpreter")
            << QByteArray(" \t<dir>/recorder -v\n") << QStringList{"-v", "<script>", "x y"};
        QTest::newRow("longer than read") << "<dir>/recorder " + QByteArray(300, 'a') + "\n"
                                          << QStringList{"<cut>", "<script>", "x y"};
    }

    void scriptLine() {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, given);
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QString written = dir.filePath(QStringLiteral("given"));
        QVERIFY(writeProgram(dir.filePath(QStringLiteral("recorder")),
                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(written) +
                                 ".part' && mv '" + QFile::encodeName(written) + ".part' '" +
                                 QFile::encodeName(written) + "'\n"));
        const QString script = dir.filePath(QStringLiteral("script"));
        line.replace("<dir>", folder);
        // The body would end with status 3 if a shell ran it, but the recorder is the interpreter
        // and does not read the script, so its content plays no part.
        QVERIFY(writeProgram(script, "#!" + line + "exit 3\n"));
        // The system reads 256 bytes of a script, "#!" and 253 more.
        const QByteArray head = ("#!" + line).left(255);
        given.replaceInStrings(QStringLiteral("<script>"), script);
        // The cut argument is what follows the first blank of the 255 bytes kept. With a folder
        // path of 20 bytes, "#!", the folder, "/recorder" and the blank take 2 + 20 + 9 + 1 = 32,
        // leaving 223 of the 300 letters.
        given.replaceInStrings(QStringLiteral("<cut>"),
                               QString::fromLocal8Bit(head.mid(head.indexOf(' ') + 1)));

        const StartResult started = startProgram(script, {QStringLiteral("x y")});
        QVERIFY2(started, qPrintable(started.errorText));
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(written); }, 30000));
        QFile out(written);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(out.readAll()).split(u'\n', Qt::SkipEmptyParts), given);
    }

    void fileThatCannotStart_data() {
        QTest::addColumn<QString>("entry"); // in the scratch folder
        QTest::addColumn<int>("links");     // Links
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "no/such/program" << int(Links::Follow) << ENOENT;
        // Opening a link while refusing to follow links fails with ELOOP, although the helper it
        // leads to could be started.
        QTest::newRow("a link, refused") << "helper-link" << int(Links::Refuse) << ELOOP;
        QTest::newRow("folder") << "" << int(Links::Follow) << EACCES;
    }

    void fileThatCannotStart() {
        QFETCH(QString, entry);
        QFETCH(int, links);
        QFETCH(int, error);
        const QString link = scratch_.filePath(QStringLiteral("helper-link"));
        // The test runs once per row in the same scratch folder, so the link may be there from an
        // earlier row, and making it a second time would fail.
        QVERIFY(QFile::exists(link) || QFile::link(processHelperPath(), link));
        // The result of the open is not checked here. Whether opening or starting fails, the
        // reason has to come out in the errorText of startProgramFile.
        const ProgramFile file(QFile::encodeName(scratch_.filePath(entry)).toStdString(),
                               Links(links));
        const StartResult started = startProgramFile(file);
        QVERIFY(!started);
        QCOMPARE(started.errorText, errnoText(error));
    }

    void failureGivesTheSystemText_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("error");

        // A file made this way gets no execute permission. Its first line is a proper one, so the
        // missing permission is what the EACCES row tests.
        QFile plain(scratch_.filePath(QStringLiteral("not-executable")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("#!/bin/sh\n");
        plain.close();

        QTest::newRow("missing path")
            << scratch_.filePath(QStringLiteral("no/such/program")) << ENOENT;
        QTest::newRow("missing bare name") << "halvorn-no-such-program" << ENOENT;
        QTest::newRow("empty") << "" << ENOENT;
        QTest::newRow("not executable") << plain.fileName() << EACCES;
        QTest::newRow("folder") << scratch_.path() << EACCES;

        // Scripts the system does not start, each refused with its own text.
        const auto script = [&](const char* name, const QByteArray& text) {
            const QString file = scratch_.filePath(QString::fromLatin1(name));
            // QVERIFY cannot be used in a lambda that returns a value, since it leaves by a plain
            // return; qFatal ends the run instead of adding a row for a script that does not
            // exist.
            if (!writeProgram(file, text))
                qFatal("cannot write %s", name);
            return file;
        };
        // A shell would run such a file itself after ENOEXEC. Here the error is reported and
        // nothing runs.
        QTest::newRow("script without #!")
            << script("no-interpreter-line", "echo started\n") << ENOEXEC;
        // The script exists and may be executed; ENOENT is about the interpreter its first line
        // names.
        QTest::newRow("#! naming a missing interpreter")
            << script("missing-interpreter",
                      "#!" + QFile::encodeName(scratch_.filePath("no/such/shell")) + "\n")
            << ENOENT;
        QTest::newRow("#! naming a relative interpreter")
            << script("relative-interpreter", "#!halvorn-no-such-shell -x\n") << ENOENT;
        // An interpreter name that does not end within the bytes read makes the start fail, unlike
        // a long argument, which is cut and passed on.
        QTest::newRow("#! naming an interpreter longer than read")
            << script("long-interpreter", "#!/" + QByteArray(300, 'b') + "\n") << ENOEXEC;
    }

    void failureGivesTheSystemText() {
        QFETCH(QString, program);
        QFETCH(int, error);
        const StartResult started = startProgram(program, {QStringLiteral("x")});
        QVERIFY(!started);
        QCOMPARE(started.processId, 0);
        QCOMPARE(started.errorText, errnoText(error));
    }
};

// Makes a main() with a QCoreApplication and no display, which is enough for applicationDirPath()
// and applicationPid() in the tests.
QTEST_GUILESS_MAIN(TestProcessStart)
#include "test_process_start.moc"
