#include "StructureComparer.h"

#include <QCoreApplication>
#include <QHash>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

const QString kCrLf = QStringLiteral("\r\n");

bool isHeader(QStringView line)
{
    return line.startsWith(QLatin1String("###"));
}

bool isEndMarker(QStringView line)
{
    return line.startsWith(QLatin1String("###END##"));
}

QStringView withoutTrailingBlanks(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

// The lines of a text whatever its line breaks, as views into it: a large file is walked without a
// string for each of its lines.
std::vector<QStringView> linesOf(const QString& text)
{
    std::vector<QStringView> out;
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out.emplace_back(p + start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        out.emplace_back(p + start, n - start);
    return out;
}

struct Section {
    QStringView header;  // without trailing blanks
    qsizetype begin = 0; // the body: lines [begin, end), up to the next header
    qsizetype end = 0;
};

// The sections up to the end marker; text before the first header belongs to none.
std::vector<Section> sectionsOf(const std::vector<QStringView>& lines, bool stopAtEnd)
{
    std::vector<Section> out;
    bool open = false; // lines after an end marker belong to no section
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const QStringView line = lines[std::size_t(i)];
        if (!isHeader(line)) {
            if (open)
                out.back().end = i + 1;
            continue;
        }
        if (isEndMarker(line)) {
            if (stopAtEnd)
                break;
            open = false;
            continue;
        }
        out.push_back({withoutTrailingBlanks(line), i + 1, i + 1});
        open = true;
    }
    return out;
}

// A section's body without leading blanks and line breaks and without blank lines at the end: where a body
// starts or how many empty lines close it is no difference in the structure.
struct Body {
    const std::vector<QStringView>* lines = nullptr;
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype skip = 0; // leading blanks of the first line

    qsizetype size() const { return end - begin; }
    QStringView at(qsizetype i) const
    {
        const QStringView l = (*lines)[std::size_t(begin + i)];
        return i == 0 ? l.mid(skip) : l;
    }
    bool operator==(const Body& other) const
    {
        if (size() != other.size())
            return false;
        for (qsizetype i = 0; i < size(); ++i) {
            if (at(i) != other.at(i))
                return false;
        }
        return true;
    }
    QStringList toList() const
    {
        QStringList out;
        out.reserve(size());
        for (qsizetype i = 0; i < size(); ++i)
            out << at(i).toString();
        return out;
    }
    qsizetype textLength() const
    {
        qsizetype n = 0;
        for (qsizetype i = 0; i < size(); ++i)
            n += at(i).size() + kCrLf.size();
        return n;
    }
};

Body trimmedBody(const std::vector<QStringView>& lines, const Section& s)
{
    Body b{&lines, s.begin, s.end, 0};
    while (b.begin < b.end && lines[std::size_t(b.begin)].trimmed().isEmpty())
        ++b.begin;
    while (b.end > b.begin && lines[std::size_t(b.end - 1)].trimmed().isEmpty())
        --b.end;
    if (b.begin < b.end) {
        const QStringView first = lines[std::size_t(b.begin)];
        while (b.skip < first.size() && first.at(b.skip).isSpace())
            ++b.skip;
    }
    return b;
}

// A primary key's line is compared without the " UNIQUE" some generators add.
QStringView comparable(QStringView line)
{
    QStringView l = line.trimmed();
    if (l.startsWith(QLatin1String("PK_")) && l.endsWith(QLatin1String(" UNIQUE")))
        l = l.chopped(7).trimmed();
    return l;
}

QStringList compareTable(const Body& reference, const Body& current)
{
    std::vector<QStringView> lines;
    lines.reserve(std::size_t(current.size()));
    for (qsizetype i = 0; i < current.size(); ++i) {
        const QStringView l = comparable(current.at(i));
        if (!l.isEmpty())
            lines.push_back(l);
    }
    std::vector<char> used(lines.size(), 0);
    // Both sides usually list a table in the same order: the line after the last match is tried first.
    std::size_t next = 0;
    QStringList reports;
    QString prefix;
    for (qsizetype r = 0; r < reference.size(); ++r) {
        const QStringView l = comparable(reference.at(r));
        if (l.isEmpty())
            continue;
        if (l.startsWith(QLatin1String("#CON")))
            prefix = QStringLiteral("CNS:");
        else if (l.startsWith(QLatin1String("#IND")))
            prefix = QStringLiteral("IDX:");
        if (l.startsWith(QLatin1String("SYS_")))
            continue;
        std::size_t at = lines.size();
        if (next < lines.size() && !used[next] && lines[next] == l) {
            at = next;
        } else {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (!used[i] && lines[i] == l) {
                    at = i;
                    break;
                }
            }
        }
        if (at < lines.size()) {
            used[at] = 1;
            next = at + 1;
            continue;
        }
        const qsizetype blank = l.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            reports << prefix + l.toString() + QStringLiteral("  ") + nizNeObstaja();
            continue;
        }
        const QStringView w = l.left(blank + 1);
        std::size_t found = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!used[i] && lines[i].startsWith(w)) {
                found = i;
                break;
            }
        }
        if (found == lines.size())
            reports << prefix + w.toString() + QLatin1Char(' ') + nizNeObstaja();
        else
            reports << prefix + l.toString() + QStringLiteral("  -->  ") + lines[found].toString();
    }
    return reports;
}

tipError recordFor(const QString& header, const QString& text)
{
    // "###" type "#" name "#" rest
    const QString rest = header.mid(3);
    const qsizetype typeEnd = rest.indexOf(QLatin1Char('#'));
    tipError e;
    e.tip = typeEnd < 0 ? rest : rest.left(typeEnd);
    if (typeEnd >= 0) {
        const qsizetype nameEnd = rest.indexOf(QLatin1Char('#'), typeEnd + 1);
        e.ime = rest.mid(typeEnd + 1, nameEnd < 0 ? -1 : nameEnd - typeEnd - 1);
    }
    e.napaka = text;
    return e;
}

} // namespace

QString nizNeObstaja()
{
    return tr("DOES NOT EXISTS");
}

QString nizNiEnako()
{
    return tr("NOT EQUAL");
}

QString nizNiNapak()
{
    return tr("SHEMAS ARE EQUAL");
}

QString nizToMuch()
{
    return tr("MORE THAN 500 ERRORS");
}

QString StructureComparison::message() const
{
    switch (outcome) {
    case ComparisonOutcome::Compared:
        return {};
    case ComparisonOutcome::CurrentEmpty:
        return QCoreApplication::translate("vexa::structure::StructureComparer", "DESTINATION IS EMPTY");
    case ComparisonOutcome::ReferenceEmpty:
        return QCoreApplication::translate("vexa::structure::StructureComparer", "SOURCE IS EMPTY");
    case ComparisonOutcome::NoSections:
        return QCoreApplication::translate("vexa::structure::StructureComparer",
                                           "The reference structure holds no section: nothing was compared");
    }
    return {};
}

QString firstLineOf(const tipError& record)
{
    const qsizetype cut = record.napaka.indexOf(QLatin1Char('\n'));
    const qsizetype cr = record.napaka.indexOf(QLatin1Char('\r'));
    const qsizetype at = cr >= 0 && (cut < 0 || cr < cut) ? cr : cut;
    if (at < 0)
        return record.napaka;
    return record.napaka.left(at) + QStringLiteral(" .....");
}

StructureComparison compareStructures(const QString& reference, const QString& current)
{
    StructureComparison result;
    // Two characters are no more than a line break.
    if (current.size() <= 2) {
        result.outcome = ComparisonOutcome::CurrentEmpty;
        return result;
    }
    if (reference.size() <= 2) {
        result.outcome = ComparisonOutcome::ReferenceEmpty;
        return result;
    }
    const std::vector<QStringView> referenceLines = linesOf(reference);
    const std::vector<Section> wanted = sectionsOf(referenceLines, true);
    if (wanted.empty()) {
        result.outcome = ComparisonOutcome::NoSections;
        return result;
    }
    const std::vector<QStringView> currentLines = linesOf(current);
    const std::vector<Section> present = sectionsOf(currentLines, false);
    // A header written twice is matched occurrence by occurrence: the second reference section with it
    // against the second current one (or the last there is).
    QHash<QStringView, std::vector<const Section*>> byHeader;
    byHeader.reserve(static_cast<qsizetype>(present.size()));
    for (const Section& s : present)
        byHeader[s.header].push_back(&s);
    QHash<QStringView, std::size_t> seen;
    for (const Section& s : wanted) {
        ++result.sections;
        QString difference;
        const auto hit = byHeader.constFind(s.header);
        const std::size_t occurrence = seen[s.header]++;
        if (hit == byHeader.constEnd()) {
            difference = nizNeObstaja();
        } else {
            const Body b = trimmedBody(referenceLines, s);
            const Body c = trimmedBody(currentLines, *hit->at(std::min(occurrence, hit->size() - 1)));
            if (b == c)
                continue;
            const tipError probe = recordFor(s.header.toString(), {});
            if (probe.tip == QLatin1String("TABLE"))
                difference = compareTable(b, c).join(kCrLf);
            else if (probe.tip.startsWith(QLatin1String("INDEX")))
                difference = b.toList().join(kCrLf) + QStringLiteral("  -->  ") + c.toList().join(kCrLf);
            else
                difference = nizNiEnako() + QLatin1Char(' ') + QString::number(b.textLength()) +
                             QStringLiteral("  ") + QString::number(c.textLength());
        }
        if (difference.isEmpty())
            continue;
        if (result.stNapak() >= kMaxDifferences) {
            result.tooMany = true;
            break;
        }
        result.bError.push_back(recordFor(s.header.toString(), difference));
    }
    return result;
}

} // namespace vexa::structure
