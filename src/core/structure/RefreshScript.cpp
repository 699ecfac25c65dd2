/*
 * Turns the lines of a refresh script into parameter blocks and lists the keys a script may use.
 * parseRefreshScript walks the lines once. It opens a block at the first key line after a "#" or
 * at the start, fills its RefreshParams from KEY=VALUE lines, and closes it at the next "#" line.
 * The carried UPDATE and COMMIT switches live in two locals across blocks.
 */
#include "RefreshScript.h"

namespace vexa::structure {

const std::vector<RefreshScriptKey>& refreshScriptKeys()
{
    // The help texts say which side each key sets: stored files name the refreshed table with OWNERS and
    // TABLES, and the table read from with OWNERD, TABLED and DBLD.
    static const std::vector<RefreshScriptKey> keys = {
        {"OWNERS", "Source Owner Name (the refreshed table's owner)"},
        {"TABLES", "Source Table Name (the refreshed table)"},
        {"DBLD", "Destination Database Link (the link to the table read from)"},
        {"OWNERD", "Destination Owner Name (the owner of the table read from)"},
        {"TABLED", "Destination Table Name (the table read from)"},
        {"FIELDS", "field1,field2...   Fields Checked for Update"},
        {"UPDATE", "True,False (default False)"},
        {"DELETE", "True,False (default False)"},
        {"UNIQUE", "field1 type1,... unique key structure"},
        {"SEQUENCE", "field_name,sequence_name"},
        {"COMMIT", "True,False  - Commit After Successful Execution"},
    };
    return keys;
}

namespace {

// Splits on commas, trims, and drops empty items: "A, ,B," gives A and B.
QStringList commaItems(const QString& value)
{
    QStringList out;
    for (const QString& item : value.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace

std::vector<RefreshScriptBlock> parseRefreshScript(const QStringList& lines, const RefreshParams& defaults)
{
    std::vector<RefreshScriptBlock> blocks;
    std::optional<RefreshScriptBlock> open;
    bool update = defaults.update;
    bool commit = defaults.commit;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& raw = lines.at(i);
        const int lineNo = i + 1;
        if (raw.startsWith(QLatin1Char('#'))) {
            // A "#" with no open block, such as a second one in a row, is ignored.
            if (open) {
                open->closeLine = lineNo;
                blocks.push_back(std::move(*open));
                open.reset();
            }
            continue;
        }
        // Blank lines neither open a block nor change one.
        if (raw.trimmed().isEmpty())
            continue;
        if (!open) {
            open.emplace();
            open->firstLine = lineNo;
            // Starting from defaults and clearing only the names means FIELDS, UNIQUE, DELETE and
            // SEQUENCE start again from defaults in each block.
            open->params = defaults;
            open->params.sourceOwner.clear();
            open->params.sourceTable.clear();
            open->params.destOwner.clear();
            open->params.destTable.clear();
            open->params.link.clear();
            open->params.update = update;
            open->params.commit = commit;
        }
        RefreshScriptBlock& b = *open;
        // The whole line is upper-cased, values included, so table, column and sequence names
        // arrive in capitals; only the refusal quotes the raw line.
        const QString line = raw.toUpper();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            // Only the first bad line of a block is kept as its refusal; later lines are still
            // read.
            if (b.refusal.isEmpty())
                b.refusal = QStringLiteral("line %1: \"%2\" is not KEY=VALUE").arg(lineNo).arg(raw.trimmed());
            continue;
        }
        const QString key = line.left(eq).trimmed();
        // Everything after the first '=' is the value, so "A=B=C" gives the value "B=C".
        const QString value = line.mid(eq + 1);
        RefreshParams& p = b.params;
        if (key == QLatin1String("OWNERS")) {
            // OWNERS and TABLES fill the write side; DBLD, OWNERD and TABLED fill the read side.
            p.destOwner = value.trimmed();
        } else if (key == QLatin1String("TABLES")) {
            p.destTable = value.trimmed();
        } else if (key == QLatin1String("DBLD")) {
            p.link = value.trimmed();
        } else if (key == QLatin1String("OWNERD")) {
            p.sourceOwner = value.trimmed();
        } else if (key == QLatin1String("TABLED")) {
            p.sourceTable = value.trimmed();
        } else if (key == QLatin1String("FIELDS")) {
            p.markedColumns = commaItems(value);
            b.fieldsLine = lineNo;
        } else if (key == QLatin1String("UPDATE")) {
            // Any value other than TRUE, an empty one included, turns the switch off.
            p.update = value.trimmed() == QLatin1String("TRUE");
            update = p.update;
        } else if (key == QLatin1String("DELETE")) {
            p.del = value.trimmed() == QLatin1String("TRUE");
        } else if (key == QLatin1String("UNIQUE")) {
            p.uniqueKey = commaItems(value);
            b.uniqueGiven = true;
            b.uniqueLine = lineNo;
        } else if (key == QLatin1String("SEQUENCE")) {
            // A SEQUENCE value without a comma is ignored: the sequence switch, field and name
            // keep their values from defaults.
            const qsizetype comma = value.indexOf(QLatin1Char(','));
            if (comma >= 0) {
                p.sequence = true;
                p.sequenceField = value.left(comma).trimmed();
                // The sequence name is cut to its first 50 characters.
                p.sequenceName = value.mid(comma + 1).trimmed().left(50);
                b.sequenceLine = lineNo;
            }
        } else if (key == QLatin1String("COMMIT")) {
            p.commit = value.trimmed() == QLatin1String("TRUE");
            commit = p.commit;
        } else if (b.refusal.isEmpty()) {
            b.refusal = QStringLiteral("line %1: unknown key \"%2\"").arg(lineNo).arg(key);
        }
    }
    // A block still open at the end is kept with closeLine 0, so the runner can report it.
    if (open)
        blocks.push_back(std::move(*open));
    return blocks;
}

} // namespace vexa::structure
