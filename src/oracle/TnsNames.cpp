#include "TnsNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace vexa::oracle {

namespace {

// No real tnsnames.ora comes near this; it keeps a wrong IFILE (a device, a huge log) from being slurped.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Distinct sources read for one list, so that a resolver that keeps inventing names cannot run forever.
constexpr int kMaxSources = 256;

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder drops a leading byte-order mark itself.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

bool isWordChar(QChar c)
{
    return !c.isSpace() && c != u'=' && c != u'(' && c != u')' && c != u',' && c != u'#';
}

class Reader {
public:
    // Aliases are kept unique as they are read: a file that names the same aliases over and over (or
    // includes one that does) must not cost memory per occurrence.
    Reader(const TnsIncludeResolver& resolve, QSet<QString>& aliases, QSet<QString>& seen)
        : m_resolve(resolve), m_aliases(aliases), m_seen(seen)
    {
    }

    void read(const TnsSource& source, int depth)
    {
        Scanner scanner{decodeText(source.text)};
        QStringList names;
        bool afterComma = false;
        while (true) {
            scanner.skipBlanks();
            if (scanner.atEnd())
                return;
            const QChar c = scanner.peek();
            if (c == u',') {
                scanner.advance();
                afterComma = true;
            } else if (c == u'=') {
                scanner.advance();
                if (!readValue(scanner, names, source.name, depth))
                    return;
                names.clear();
                afterComma = false;
            } else if (c == u'(') {
                // A descriptor with no name in front is junk; step over it whole.
                if (!scanner.skipGroup())
                    return;
                names.clear();
                afterComma = false;
            } else if (c == u')') {
                scanner.advance();
                names.clear();
                afterComma = false;
            } else {
                // A word that follows another without a comma starts a new entry: what came before was junk.
                if (!afterComma)
                    names.clear();
                names.append(scanner.word());
                afterComma = false;
            }
        }
    }

private:
    struct Scanner {
        QString text;
        qsizetype pos = 0;

        bool atEnd() const { return pos >= text.size(); }
        QChar peek() const { return text[pos]; }
        void advance() { ++pos; }

        void skipBlanks()
        {
            while (!atEnd()) {
                if (peek().isSpace()) {
                    ++pos;
                } else if (peek() == u'#') {
                    while (!atEnd() && peek() != u'\n')
                        ++pos;
                } else {
                    return;
                }
            }
        }

        QString word()
        {
            const qsizetype start = pos;
            while (!atEnd() && isWordChar(peek()))
                ++pos;
            return text.mid(start, pos - start);
        }

        // A value that is not a descriptor: one word, or a quoted text that may hold blanks.
        QString plainValue()
        {
            const QChar quote = peek();
            if (quote == u'"' || quote == u'\'') {
                const qsizetype close = text.indexOf(quote, pos + 1);
                const qsizetype end = close < 0 ? text.size() : close;
                QString value = text.mid(pos + 1, end - pos - 1);
                pos = close < 0 ? end : close + 1;
                return value;
            }
            return word();
        }

        // Steps from an opening parenthesis past its partner; false when the text ends first.
        bool skipGroup()
        {
            int depth = 0;
            while (!atEnd()) {
                const QChar c = peek();
                if (c == u'#') {
                    skipBlanks();
                    continue;
                }
                ++pos;
                if (c == u'(') {
                    ++depth;
                } else if (c == u')') {
                    if (--depth == 0)
                        return true;
                }
            }
            return false;
        }
    };

    // After "names =": a descriptor makes the names aliases, a plain value may be an include. False when the
    // reading has to stop.
    bool readValue(Scanner& scanner, const QStringList& names, const QString& sourceName, int depth)
    {
        scanner.skipBlanks();
        if (scanner.atEnd())
            return false;
        if (scanner.peek() == u'(') {
            if (!scanner.skipGroup())
                return false;
            for (const QString& name : names) {
                if (!name.isEmpty())
                    m_aliases.insert(name.toUpper());
            }
            return true;
        }
        if (scanner.peek() == u')')
            return true; // "A = )": nothing to take, the caller steps over the parenthesis
        const QString value = scanner.plainValue();
        if (names.size() == 1 && names.front().compare(u"IFILE", Qt::CaseInsensitive) == 0)
            include(value.trimmed(), sourceName, depth);
        return true;
    }

    void include(const QString& path, const QString& from, int depth)
    {
        if (path.isEmpty() || depth >= kMaxTnsIncludeDepth || m_seen.size() >= kMaxSources || !m_resolve)
            return;
        const std::optional<TnsSource> source = m_resolve(path, from);
        if (!source || m_seen.contains(source->name))
            return;
        m_seen.insert(source->name);
        read(*source, depth + 1);
    }

    const TnsIncludeResolver& m_resolve;
    QSet<QString>& m_aliases;
    QSet<QString>& m_seen;
};

std::optional<TnsSource> readFile(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        return std::nullopt;
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return TnsSource{canonical, file.read(kMaxFileBytes)};
}

std::optional<TnsSource> resolveFileInclude(const QString& path, const QString& includedFrom)
{
    const QFileInfo info(path);
    if (info.isAbsolute())
        return readFile(path);
    return readFile(QFileInfo(includedFrom).absoluteDir().filePath(path));
}

} // namespace

QStringList parseTnsNames(const TnsSource& source, const TnsIncludeResolver& resolveInclude)
{
    QSet<QString> unique;
    QSet<QString> seen{source.name};
    Reader(resolveInclude, unique, seen).read(source, 0);
    QStringList aliases(unique.cbegin(), unique.cend());
    aliases.sort();
    return aliases;
}

TnsNamesList readTnsNames(const QString& tnsAdmin, const QString& oracleHome)
{
    QStringList folders;
    if (!tnsAdmin.isEmpty())
        folders.append(QDir::cleanPath(tnsAdmin));
    if (!oracleHome.isEmpty())
        folders.append(QDir::cleanPath(oracleHome + QStringLiteral("/network/admin")));

    TnsNamesList list;
    for (const QString& folder : folders) {
        list.foldersTried.append(folder);
        const std::optional<TnsSource> source =
            readFile(QDir(folder).filePath(QStringLiteral("tnsnames.ora")));
        if (!source)
            continue;
        list.file = source->name;
        list.aliases = parseTnsNames(*source, resolveFileInclude);
        break;
    }
    return list;
}

TnsNamesList readTnsNamesFromEnvironment()
{
    return readTnsNames(qEnvironmentVariable("TNS_ADMIN"), qEnvironmentVariable("ORACLE_HOME"));
}

} // namespace vexa::oracle
