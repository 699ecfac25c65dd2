/*
 * Checks whether a script file still matches the statements stored for it in the repository.
 * compareWithStored cuts the file text with cutScriptText and collects each statement through the
 * store callback. It gives up with a note when the file holds #IF or #IFNOT conditions or the cut
 * fails. Otherwise it reads the stored statements through openStatements and compares the two
 * lists position by position on their hashes. checksumWarning turns a differing comparison into a
 * message for the user.
 */
#include "ScriptChecksum.h"

#include "ScriptRepository.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace vexa::scripts {

QByteArray statementHash(const QString& text)
{
    QString normalised = text;
    // Line ends are normalised first, so "a\r\nb", "a\rb" and "a\nb" all hash alike.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QCryptographicHash::hash(normalised.toUtf8(), QCryptographicHash::Sha256);
}

ChecksumComparison compareStatements(const std::vector<QString>& file, const std::vector<QString>& stored)
{
    ChecksumComparison c;
    c.compared = true;
    c.fileStatements = int(file.size());
    c.storedStatements = int(stored.size());
    // The loop runs over the longer list, and a position present in only one list counts as
    // differing. With 5 file statements and 3 stored ones whose first 3 match, differing is 2 and
    // firstDifferent is 4.
    const size_t n = std::max(file.size(), stored.size());
    for (size_t i = 0; i < n; ++i) {
        const bool same =
            i < file.size() && i < stored.size() && statementHash(file[i]) == statementHash(stored[i]);
        if (same)
            continue;
        ++c.differing;
        // firstDifferent is 1-based, and 0 means no statement differs.
        if (c.firstDifferent == 0)
            c.firstDifferent = int(i) + 1;
    }
    return c;
}

ChecksumComparison compareWithStored(db::Session& session, const QString& scriptName, const QString& owner,
                                     const QString& fileText, const LoaderOptions& options)
{
    std::vector<QString> file;
    bool conditional = false;
    LoaderCallbacks callbacks;
    callbacks.condition = [&conditional](const QString&) {
        // Any condition makes the file conditional, and a conditional file is not compared,
        // because its statements would depend on the outcome.
        conditional = true;
        return false;
    };
    callbacks.store = [&file](const CutStatement& s) {
        file.push_back(s.text);
        return QString();
    };
    const LoadResult cut = cutScriptText(fileText, options, callbacks);
    if (conditional || !cut.ok) {
        ChecksumComparison c;
        c.note = conditional
                     ? QCoreApplication::translate("vexa::scripts", "the file holds #IF or #IFNOT conditions")
                     : cut.message;
        return c;
    }

    std::vector<QString> stored;
    db::Query q(session);
    RunFilters filters;
    filters.scriptName = scriptName;
    // Owner mode is used only when an owner is given.
    filters.ownerMode = !owner.isEmpty();
    filters.owner = owner;
    openStatements(q, filters, QStringLiteral("A"));
    for (; !q.eof(); q.next())
        stored.push_back(currentStatement(q).text);
    q.close();
    return compareStatements(file, stored);
}

QString checksumWarning(const QString& scriptName, const ChecksumComparison& c)
{
    if (!c.differs())
        return QString();
    return QCoreApplication::translate("vexa::scripts",
                                       "the file of %1 differs from the statements stored for it: %2 of %3 "
                                       "statements differ, the first is statement %4 (the file has %5 "
                                       "statements, the repository %6); the stored statements are what runs")
        .arg(scriptName)
        .arg(c.differing)
        .arg(std::max(c.fileStatements, c.storedStatements))
        .arg(c.firstDifferent)
        .arg(c.fileStatements)
        .arg(c.storedStatements);
}

} // namespace vexa::scripts
