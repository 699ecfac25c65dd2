/*
 * Turns the three parameters of a CHECK_TABLES line into an owner, a filter and a cascade flag,
 * runs the validation either through the host or inline on a session, and folds the validation
 * result into one outcome for the runner. The inline path first refuses a session with an open
 * transaction. It then validates with a stop flag nothing sets and gives the per-table lines to
 * the caller before it builds the outcome.
 */
#include "CheckTablesCommand.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/structure/TableValidator.h"

#include <QCoreApplication>

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

QString given(const QString& p)
{
    // A blank value, one of spaces only, and NULL in any case all give an empty string, which the
    // callers read as not given.
    const QString t = p.trimmed();
    return t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : t;
}

} // namespace

CheckTablesParameters checkTablesParameters(const QString& p1, const QString& p2, const QString& p3,
                                            const QString& currOwner)
{
    CheckTablesParameters c;
    // Example: p1 "null" with currOwner " SCOTT " gives owner "SCOTT"; the current owner is only
    // trimmed here.
    c.owner = given(p1).isEmpty() ? currOwner.trimmed() : given(p1);
    c.filter = given(p2);
    // Any other third word, a misspelling included, leaves cascade off without complaint.
    c.cascade = p3.trimmed().compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0;
    return c;
}

HostOutcome runCheckTablesCommand(BatchHost& host, const QString& p1, const QString& p2, const QString& p3,
                                  const QString& currOwner)
{
    const CheckTablesParameters c = checkTablesParameters(p1, p2, p3, currOwner);
    if (c.owner.isEmpty())
        return HostOutcome::failure(structure::ownerEmptyText());
    return host.checkTables(c.owner, c.filter, c.cascade);
}

HostOutcome checkTablesOutcome(const structure::ValidationResult& r)
{
    if (!r.ran)
        return HostOutcome::failure(r.message);
    if (r.clean())
        return HostOutcome::success(tr("tables validated: %1").arg(r.validated));
    QStringList parts;
    if (!r.failures.empty()) {
        // Example: three failed tables, two invalid rows and no cancel give "<title>: T1:
        // <message>; further tables failed: 2; rows in INVALID_ROWS: 2".
        parts << r.failures.front().table + QStringLiteral(": ") + r.failures.front().message;
        if (r.failures.size() > 1)
            parts << tr("further tables failed: %1").arg(r.failures.size() - 1);
    }
    if (!r.invalidRows.rows.empty())
        parts << tr("rows in INVALID_ROWS: %1").arg(r.invalidRows.rows.size());
    if (r.cancelled)
        parts << tr("the validation was cancelled");
    return HostOutcome::failure(structure::validationFailedTitle() + QStringLiteral(": ") +
                                parts.join(QStringLiteral("; ")));
}

QString openWorkRefusal(const QStringList& openWork)
{
    return tr("CHECK_TABLES would commit the open work of %1; commit or roll it back first")
        .arg(openWork.join(QStringLiteral(", ")));
}

HostOutcome checkTablesUnattended(db::Session& session, const QString& owner, const QString& filter,
                                  bool cascade, QStringList* lines)
{
    try {
        // Checked before any validation starts, so open work is refused rather than committed; a
        // server error on this check becomes the outcome itself.
        if (session.inTransaction())
            return HostOutcome::failure(openWorkRefusal({tr("the main session")}));
    } catch (const db::OraError& e) {
        return HostOutcome::failure(e.message());
    }
    // Nothing here sets this flag, so the inline validation is not stopped from this side.
    const std::atomic<bool> stop{false};
    const structure::ValidationResult r =
        structure::checkOwnerTables(session, owner, filter, cascade, {}, stop);
    // The lines are filled whatever the outcome, before it is built.
    if (lines)
        *lines = structure::validationLines(r);
    return checkTablesOutcome(r);
}

} // namespace vexa::batch
