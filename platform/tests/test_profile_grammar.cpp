// ProfileReader finds a section or key by a search of its own, for speed on
// large files; a write finds them line by line. Both must read one grammar:
// on random files, every read answers what the writer's view of the file
// holds, so that a change to one reading cannot drift from the other.
#include "platform/profile.h"
#include "platform/profile_grammar.h"

#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

using halvorn::platform::Profile;
using halvorn::platform::ProfileReader;
using halvorn::platform::writtenLine;

namespace {

// What a read answers when the key is missing; no random file holds '<'.
const QString Absent = QStringLiteral("<absent>");

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

// What a write would replace, as the reads give it: surrounding blanks and
// one pair of matching quotes removed.
QString readValue(QByteArray value) {
    qsizetype end = value.size();
    while (end > 0 && isBlank(value[end - 1]))
        --end;
    value.truncate(end);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return QString::fromLatin1(value);
}

// Bytes as a C string literal would spell them, to show a file in a message.
QByteArray spelled(const QByteArray& bytes) {
    QByteArray out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\' || c == '"')
            out += QByteArray("\\") + c;
        else if (u < 0x20 || u >= 0x7f)
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return '"' + out + '"';
}

// Few names, so that sections and keys repeat, in either case (Latin-1
// letters too); with blanks, brackets, quotes, '=' and the comment mark in
// them, and names that a key line cannot have (";k", "k=2").
const std::array<QByteArray, 12> SectionNames = {"A",   "b",    "Sec",  "s e",  "x]y", "[z",
                                                 "q\"", "\xc4", "\xe4", "\xdf", "a;b", "\xd7"};
const std::array<QByteArray, 14> KeyNames = {"k",    "K2",  "key",   "a b",    "[q",
                                             "q]",   ";k",  "k=2",   "x\x1ay", "\xd6",
                                             "\xf6", "'k'", "v\xff", "\xf7"};
const std::array<const char*, 5> Blanks = {" ", "\t", "\v", "\f", "\x1a"};

// A random settings file and the names that it holds.
class RandomFile {
public:
    RandomFile(std::uint32_t seed, const std::vector<QByteArray>& lineEnds) : rng_(seed) {
        const unsigned lines = below(20);
        for (unsigned i = 0; i < lines; ++i) {
            line(i);
            bytes += lineEnds[below(unsigned(lineEnds.size()))];
        }
        if (lines > 0 && below(3) == 0)
            bytes.chop(bytes.endsWith("\r\n") ? 2 : 1); // no line end at the end
    }

    // A section and a key to look up: mostly names from the file, in another
    // case and with blanks around them, some names it does not hold.
    std::pair<QString, QString> lookup() {
        QByteArray section = below(4) > 0 && !sections_.empty()
                                 ? sections_[below(unsigned(sections_.size()))]
                                 : SectionNames[below(unsigned(SectionNames.size()))];
        QByteArray key = below(4) > 0 && !keys_.empty()
                             ? keys_[below(unsigned(keys_.size()))]
                             : KeyNames[below(unsigned(KeyNames.size()))];
        // Half of them the key of a key line and the header above it, if any.
        if (!keyLines_.empty() && below(2) == 0) {
            const auto& line = keyLines_[below(unsigned(keyLines_.size()))];
            section = line.first.isEmpty() ? section : line.first;
            key = line.second;
        }
        return {QString::fromLatin1(asked(section)), QString::fromLatin1(asked(key))};
    }

    QByteArray bytes;

private:
    unsigned below(unsigned n) { return unsigned(rng_() % n); }

    QByteArray blanks() {
        QByteArray b;
        for (unsigned n = below(4) == 0 ? below(3) : 0; n > 0; --n)
            b += Blanks[below(unsigned(Blanks.size()))];
        return b;
    }

    QByteArray sectionName() {
        QByteArray name = SectionNames[below(unsigned(SectionNames.size()))];
        sections_.push_back(name);
        return otherCase(name);
    }

    QByteArray keyName() {
        QByteArray name = KeyNames[below(unsigned(KeyNames.size()))];
        keys_.push_back(name);
        return otherCase(name);
    }

    // Some letters in the other case.
    QByteArray otherCase(QByteArray name) {
        for (char& c : name) {
            const auto u = static_cast<unsigned char>(c);
            const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                                (u >= 0xc0 && u != 0xd7 && u != 0xf7 && u != 0xdf && u != 0xff);
            if (letter && below(3) == 0)
                c = static_cast<char>(u ^ 0x20);
        }
        return name;
    }

    QByteArray asked(const QByteArray& name) { return blanks() + otherCase(name) + blanks(); }

    // A value that tells the lines apart, in the forms that a read takes
    // quotes off and those it keeps.
    QByteArray value(unsigned i) {
        const QByteArray tag = 'v' + QByteArray::number(i);
        switch (below(14)) {
        case 0:
            return '"' + tag + '"';
        case 1:
            return '\'' + tag + '\'';
        case 2:
            return "\" " + tag + " \"";
        case 3:
            return '"' + tag + '\'';
        case 4:
            return '"' + tag;
        case 5:
            return "\"\"";
        case 6:
            return "\"";
        case 7:
            return "";
        case 8:
            return tag + "]";
        case 9:
            return '[' + tag + ']';
        case 10:
            return tag + "=x";
        case 11:
            return tag + " ; no comment";
        default:
            return tag;
        }
    }

    void line(unsigned i) {
        const QByteArray tails[] = {"", "", " ; note", "x", "]", " [b]", "=v"};
        // Most files begin with a header.
        const unsigned kind = i == 0 && below(4) > 0 ? 0 : below(20);
        if (kind < 5) { // a header, to the line's last ']'
            header_ = sectionName();
            bytes += blanks() + '[' + blanks() + header_ + blanks() + ']' +
                     tails[below(unsigned(std::size(tails)))];
            return;
        }
        if (kind > 10) { // a key line
            const QByteArray key = keyName();
            keyLines_.emplace_back(header_, key);
            bytes += blanks() + key + blanks() + '=' + blanks() + value(i) + blanks();
            return;
        }
        switch (kind) {
        case 5: // an unclosed header
            bytes += blanks() + '[' + sectionName() + (below(2) ? '=' + value(i) : QByteArray());
            break;
        case 6: // no name before the '='
            bytes += blanks() + '=' + value(i);
            break;
        case 7: // a name without '='
            bytes += blanks() + keyName() + blanks();
            break;
        case 8: // a comment
            bytes += blanks() + ';' +
                     (below(2) ? keyName() + '=' + value(i) : '[' + sectionName() + ']');
            break;
        case 9: // a blank line
            bytes += blanks();
            break;
        default: { // the grammar's marks anywhere
            const char marks[] = "[]=;\"' kK\tA";
            for (unsigned n = 1 + below(8); n > 0; --n)
                bytes += marks[below(sizeof marks - 1)];
        }
        }
    }

    std::mt19937 rng_;
    std::vector<QByteArray> sections_;
    std::vector<QByteArray> keys_;
    // The key lines, with the header above each.
    QByteArray header_;
    std::vector<std::pair<QByteArray, QByteArray>> keyLines_;
};

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where a read of the key in a file of `bytes` differs from what the
// writer's view of the file holds: the seed, the file and both answers, to
// reproduce it; empty when they agree.
QByteArray mismatch(std::uint32_t seed, const QByteArray& bytes, const ProfileReader& reader,
                    const QString& section, const QString& key) {
    const auto written = writtenLine(bytes, section, key);
    const QString expected = written ? readValue(written->value) : Absent;
    const QString read = reader.readString(section, key, Absent);
    if (read == expected)
        return {};
    return "seed " + QByteArray::number(seed) + " file " + spelled(bytes) + " section " +
           spelled(section.toLatin1()) + " key " + spelled(key.toLatin1()) + ": read " +
           spelled(read.toLatin1()) + ", the writer's line " +
           (written ? QByteArray::number(qulonglong(written->line)) : "none") + " holds " +
           spelled(expected.toLatin1());
}

} // namespace

class TestProfileGrammar : public QObject {
    Q_OBJECT
private slots:
    // Each row: random files from its seeds, with the row's line ends. One
    // reader answers all the reads of a file, as a batch of reads does. The
    // first files of a row are also written through Profile, one key each:
    // the write replaces the value of the line that the writer's view names
    // (or adds the key), and the written file reads as its view holds.
    void readerReadsAsTheWriter_data() {
        QTest::addColumn<std::uint32_t>("seed");
        QTest::addColumn<QList<QByteArray>>("lineEnds");
        QTest::newRow("line feeds") << 1000u << QList<QByteArray>{"\n"};
        QTest::newRow("carriage return line feeds") << 2000u << QList<QByteArray>{"\r\n"};
        QTest::newRow("lone carriage returns") << 3000u << QList<QByteArray>{"\r"};
        QTest::newRow("mixed") << 4000u << QList<QByteArray>{"\n", "\r\n", "\r"};
    }
    void readerReadsAsTheWriter() {
        QFETCH(std::uint32_t, seed);
        QFETCH(QList<QByteArray>, lineEnds);
        constexpr std::uint32_t Files = 300;
        constexpr std::uint32_t Written = 5;
        constexpr int Lookups = 12;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Profile profile(QFile::encodeName(dir.path()).toStdString());
        for (std::uint32_t file = seed; file < seed + Files; ++file) {
            RandomFile random(file, {lineEnds.begin(), lineEnds.end()});
            // A new file each time: a file emptied and written again is
            // flushed to the disk when closed.
            const QString name = QStringLiteral("g%1.ini").arg(file);
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::NewOnly));
            QCOMPARE(f.write(random.bytes), random.bytes.size());
            f.close();
            const auto removed = qScopeGuard([&] { f.remove(); });
            std::vector<std::pair<QString, QString>> asked;
            {
                const ProfileReader reader(profile, name);
                for (int n = 0; n < Lookups; ++n) {
                    const auto& [section, key] = asked.emplace_back(random.lookup());
                    const QByteArray fault = mismatch(file, random.bytes, reader, section, key);
                    QVERIFY2(fault.isEmpty(), fault.constData());
                }
            }
            if (file >= seed + Written)
                continue;
            // A key that a write may store: none that would read as a header,
            // a comment or another key.
            const auto target = std::find_if(asked.begin(), asked.end(), [](const auto& a) {
                const QByteArray key = a.second.toLatin1();
                qsizetype i = 0;
                while (i < key.size() && isBlank(key[i]))
                    ++i;
                return i < key.size() && key[i] != '[' && key[i] != ';' && !key.contains('=');
            });
            if (target == asked.end())
                continue;
            const auto& [section, key] = *target;
            const auto before = writtenLine(random.bytes, section, key);
            const QByteArray marker = 'w' + QByteArray::number(file);
            QVERIFY(profile.writeString(name, section, key, QString::fromLatin1(marker)));
            const QByteArray after = contents(f.fileName());
            const auto now = writtenLine(after, section, key);
            QVERIFY2(
                now && now->value == marker && (!before || now->line == before->line),
                ("seed " + QByteArray::number(file) + " written " + spelled(after)).constData());
            const ProfileReader reader(profile, name);
            for (const auto& [s, k] : asked) {
                const QByteArray fault = mismatch(file, after, reader, s, k);
                QVERIFY2(fault.isEmpty(), fault.constData());
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestProfileGrammar)
#include "test_profile_grammar.moc"
