#include "StructureComparer.h"

#include "core/common/TextCodec.h"

#include <QCoreApplication>
#include <QHash>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

const QString kCrLf = QStringLiteral("\r\n");

bool isHeader(const QString& line)
{
    return line.startsWith(QLatin1String("###"));
}

bool isEndMarker(const QString& line)
{
    return line.startsWith(QLatin1String("###END##"));
}

QString withoutTrailingBlanks(const QString& line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

struct Section {
    QString header;   // without trailing blanks
    QStringList body; // as written, up to the next header
};

// The sections up to the end marker; text before the first header belongs to none.
std::vector<Section> sectionsOf(const QStringList& lines, bool stopAtEnd)
{
    std::vector<Section> out;
    for (const QString& line : lines) {
        if (isHeader(line)) {
            if (isEndMarker(line)) {
                if (stopAtEnd)
                    break;
                continue;
            }
            out.push_back({withoutTrailingBlanks(line), {}});
        } else if (!out.empty()) {
            out.back().body << line;
        }
    }
    return out;
}

// Leading blanks and line breaks go, and so do blank lines at the end: where a body starts or how many
// empty lines close it is no difference in the structure.
QStringList trimmedBody(QStringList body)
{
    while (!body.isEmpty() && body.first().trimmed().isEmpty())
        body.removeFirst();
    while (!body.isEmpty() && body.last().trimmed().isEmpty())
        body.removeLast();
    if (!body.isEmpty()) {
        qsizetype i = 0;
        while (i < body.first().size() && body.first().at(i).isSpace())
            ++i;
        body.first().remove(0, i);
    }
    return body;
}

qsizetype textLength(const QStringList& body)
{
    qsizetype n = 0;
    for (const QString& line : body)
        n += line.size() + kCrLf.size();
    return n;
}

// A primary key's line is compared without the " UNIQUE" some generators add.
QString comparable(const QString& line)
{
    QString l = line.trimmed();
    if (l.startsWith(QLatin1String("PK_")) && l.endsWith(QLatin1String(" UNIQUE")))
        l = l.left(l.size() - 7).trimmed();
    return l;
}

QStringList compareTable(const QStringList& reference, const QStringList& current)
{
    std::vector<QString> lines;
    std::vector<bool> used;
    QHash<QString, std::vector<int>> index;
    for (const QString& c : current) {
        const QString l = comparable(c);
        if (l.isEmpty())
            continue;
        index[l].push_back(static_cast<int>(lines.size()));
        lines.push_back(l);
        used.push_back(false);
    }
    QStringList reports;
    QString prefix;
    for (const QString& r : reference) {
        const QString l = comparable(r);
        if (l.isEmpty())
            continue;
        if (l.startsWith(QLatin1String("#CON")))
            prefix = QStringLiteral("CNS:");
        else if (l.startsWith(QLatin1String("#IND")))
            prefix = QStringLiteral("IDX:");
        if (l.startsWith(QLatin1String("SYS_")))
            continue;
        bool matched = false;
        const auto hit = index.constFind(l);
        if (hit != index.constEnd()) {
            for (const int i : *hit) {
                if (!used[i]) {
                    used[i] = true;
                    matched = true;
                    break;
                }
            }
        }
        if (matched)
            continue;
        const qsizetype blank = l.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            reports << prefix + l + QStringLiteral("  ") + nizNeObstaja();
            continue;
        }
        const QString w = l.left(blank + 1);
        QString found;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!used[i] && lines[i].startsWith(w)) {
                found = lines[i];
                break;
            }
        }
        if (found.isNull())
            reports << prefix + w + QLatin1Char(' ') + nizNeObstaja();
        else
            reports << prefix + l + QStringLiteral("  -->  ") + found;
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
    const std::vector<Section> wanted = sectionsOf(common::splitLines(reference), true);
    if (wanted.empty()) {
        result.outcome = ComparisonOutcome::NoSections;
        return result;
    }
    const std::vector<Section> present = sectionsOf(common::splitLines(current), false);
    // A header written twice is matched occurrence by occurrence: the second reference section with it
    // against the second current one (or the last there is).
    QHash<QString, std::vector<const Section*>> byHeader;
    byHeader.reserve(static_cast<qsizetype>(present.size()));
    for (const Section& s : present)
        byHeader[s.header].push_back(&s);
    QHash<QString, std::size_t> seen;
    for (const Section& s : wanted) {
        ++result.sections;
        QString difference;
        const auto hit = byHeader.constFind(s.header);
        const std::size_t occurrence = seen[s.header]++;
        if (hit == byHeader.constEnd()) {
            difference = nizNeObstaja();
        } else {
            const QStringList b = trimmedBody(s.body);
            const QStringList c = trimmedBody(hit->at(std::min(occurrence, hit->size() - 1))->body);
            if (b == c)
                continue;
            const tipError probe = recordFor(s.header, {});
            if (probe.tip == QLatin1String("TABLE"))
                difference = compareTable(b, c).join(kCrLf);
            else if (probe.tip.startsWith(QLatin1String("INDEX")))
                difference = b.join(kCrLf) + QStringLiteral("  -->  ") + c.join(kCrLf);
            else
                difference = nizNiEnako() + QLatin1Char(' ') + QString::number(textLength(b)) +
                             QStringLiteral("  ") + QString::number(textLength(c));
        }
        if (difference.isEmpty())
            continue;
        if (result.stNapak() >= kMaxDifferences) {
            result.tooMany = true;
            break;
        }
        result.bError.push_back(recordFor(s.header, difference));
    }
    return result;
}

} // namespace vexa::structure
