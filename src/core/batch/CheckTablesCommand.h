#pragma once

#include "BatchHost.h"

#include <QString>
#include <QStringList>

namespace vexa::db {
class Session;
}
namespace vexa::structure {
struct ValidationResult;
}

namespace vexa::batch {

// CHECK_TABLES user filter CASCADE: validates the structure of the owner's tables whose names begin with
// the filter. P1 and P2 count only when neither empty nor "NULL": the owner is then the current owner and
// the filter empty (every table). P3 "CASCADE" validates the indexes too.
struct CheckTablesParameters {
    QString owner;
    QString filter;
    bool cascade = false;
};
CheckTablesParameters checkTablesParameters(const QString& p1, const QString& p2, const QString& p3,
                                            const QString& currOwner);

// The command, through the host's checkTables. An empty owner fails with "Owner is empty!" before anything
// runs.
HostOutcome runCheckTablesCommand(BatchHost& host, const QString& p1, const QString& p2, const QString& p3,
                                  const QString& currOwner);

// What a finished validation reports to the runner: ok only for a clean run (no failed table, no row in
// INVALID_ROWS, not cancelled); the message then says how many tables were validated, otherwise it names
// the first failed table with the server's message and counts the rest.
HostOutcome checkTablesOutcome(const structure::ValidationResult& result);

// Emptying INVALID_ROWS is DDL and commits what the session holds; an unattended run asks nobody and
// refuses instead, naming what is open (`openWork`, e.g. "the main session").
QString openWorkRefusal(const QStringList& openWork);

// The validation without a display, inline on `session`: one line per failed table and per invalid row
// goes to `lines`.
HostOutcome checkTablesUnattended(db::Session& session, const QString& owner, const QString& filter,
                                  bool cascade, QStringList* lines);

} // namespace vexa::batch
