#include "StructureComparer.h"

#include <QCoreApplication>
#include <QHash>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

const QString kCrLf = QStringLiteral("\r\n");

// The comparison looks at every line of two large files, most of them equal: the small tests below are
// written out here rather than called in the string library, which costs more than the test itself.
inline bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= 9 && u <= 13);
    return c.isSpace();
}

inline bool startsWithAscii(QStringView line, QLatin1StringView prefix)
{
    if (line.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (line[i].unicode() != char16_t(prefix[i].unicode()))
            return false;
    }
    return true;
}

inline bool endsWithAscii(QStringView line, QLatin1StringView suffix)
{
    return line.size() >= suffix.size() && startsWithAscii(line.last(suffix.size()), suffix);
}

inline bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), std::size_t(a.size()) * sizeof(QChar)) == 0;
}

inline QStringView trimmedView(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin);
}

bool isHeader(QStringView line)
{
    return startsWithAscii(line, QLatin1StringView("###"));
}

bool isEndMarker(QStringView line)
{
    return startsWithAscii(line, QLatin1StringView("###END##"));
}

QStringView withoutTrailingBlanks(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && isBlank(line.at(end - 1)))
        --end;
    return line.left(end);
}

// The first CR or LF in [p, end), or end. Structure files run to megabytes with short lines, and finding
// the breaks is most of the work of cutting them, so eight characters are looked at a time where the
// processor allows it.
const char16_t* nextBreak(const char16_t* p, const char16_t* end)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; end - p >= 8; p += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf)));
        if (mask != 0)
            return p + (std::countr_zero(unsigned(mask)) / 2);
    }
#endif
    for (; p < end; ++p) {
        if (*p == u'\r' || *p == u'\n')
            return p;
    }
    return end;
}

// The lines of a text whatever its line breaks (CR LF, LF, a lone CR, mixed), as views into it: a large
// file is walked without a string for each of its lines.
std::vector<QStringView> linesOf(const QString& text)
{
    const char16_t* const begin = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = begin + text.size();
    std::vector<QStringView> out;
    out.reserve(std::size_t(text.size() / 32));
    const char16_t* start = begin;
    while (start < end) {
        const char16_t* at = nextBreak(start, end);
        out.emplace_back(start, at - start);
        if (at < end && *at == u'\r' && at + 1 < end && at[1] == u'\n')
            ++at;
        start = at + 1;
    }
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
            if (!sameText(at(i), other.at(i)))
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
    while (b.begin < b.end && trimmedView(lines[std::size_t(b.begin)]).isEmpty())
        ++b.begin;
    while (b.end > b.begin && trimmedView(lines[std::size_t(b.end - 1)]).isEmpty())
        --b.end;
    if (b.begin < b.end) {
        const QStringView first = lines[std::size_t(b.begin)];
        while (b.skip < first.size() && isBlank(first.at(b.skip)))
            ++b.skip;
    }
    return b;
}

// A primary key's line is compared without the " UNIQUE" some generators add.
QStringView comparable(QStringView line)
{
    QStringView l = trimmedView(line);
    if (startsWithAscii(l, QLatin1StringView("PK_")) && endsWithAscii(l, QLatin1StringView(" UNIQUE")))
        l = trimmedView(l.chopped(7));
    return l;
}

// Whether every line of the reference table has its equal in the current one at the same place, once
// blank lines and system-generated names are passed over on both sides: how nearly every table reads when
// only the server's names for unnamed constraints changed. Then the line-by-line search below finds
// nothing, and is not needed. A current line beginning "SYS_" can never equal a reference line that is
// compared, so passing over it changes no outcome.
bool equalApartFromSystemNames(const Body& reference, const Body& current)
{
    qsizetype c = 0;
    for (qsizetype r = 0; r < reference.size(); ++r) {
        const QStringView l = comparable(reference.at(r));
        if (l.isEmpty() || startsWithAscii(l, QLatin1StringView("SYS_")))
            continue;
        QStringView other;
        while (c < current.size()) {
            other = comparable(current.at(c++));
            if (!other.isEmpty() && !startsWithAscii(other, QLatin1StringView("SYS_")))
                break;
            other = {};
        }
        if (other.isEmpty() || !sameText(other, l))
            return false;
    }
    return true;
}

QStringList compareTable(const Body& reference, const Body& current)
{
    if (equalApartFromSystemNames(reference, current))
        return {};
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
        if (startsWithAscii(l, QLatin1StringView("#CON")))
            prefix = QStringLiteral("CNS:");
        else if (startsWithAscii(l, QLatin1StringView("#IND")))
            prefix = QStringLiteral("IDX:");
        if (startsWithAscii(l, QLatin1StringView("SYS_")))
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
    struct Occurrences {
        std::vector<const Section*> sections;
        std::size_t compared = 0; // reference sections with this header met so far
    };
    QHash<QStringView, Occurrences> byHeader;
    byHeader.reserve(static_cast<qsizetype>(present.size()));
    for (const Section& s : present)
        byHeader[s.header].sections.push_back(&s);
    for (const Section& s : wanted) {
        ++result.sections;
        QString difference;
        const auto hit = byHeader.find(s.header);
        if (hit == byHeader.end()) {
            difference = nizNeObstaja();
        } else {
            const std::size_t occurrence = hit->compared++;
            const std::vector<const Section*>& found = hit->sections;
            const Body b = trimmedBody(referenceLines, s);
            const Body c = trimmedBody(currentLines, *found[std::min(occurrence, found.size() - 1)]);
            if (b == c)
                continue;
            // "###" type "#" name "#": the type decides how a difference is told.
            if (s.header == QLatin1StringView("###TABLE") ||
                startsWithAscii(s.header, QLatin1StringView("###TABLE#")))
                difference = compareTable(b, c).join(kCrLf);
            else if (startsWithAscii(s.header, QLatin1StringView("###INDEX")))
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
