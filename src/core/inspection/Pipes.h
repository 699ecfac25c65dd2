#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace vexa::db {
class Session;
class Query;
} // namespace vexa::db

namespace vexa::inspection {

enum class PipeOrder { User, Pipe, Size };

struct PipeFilter {
    QString user;
    QString pipe;
    bool onlyHanging = false;
    PipeOrder order = PipeOrder::Pipe;
};

// Prepares (does not open) the pipe list on `q`: the statement with its ORDER BY line for the sort and
// the binds of the filter.
void preparePipes(db::Query& q, const PipeFilter& filter);

struct PipeRemoval {
    bool ok = false;
    QString message; // the rights text and the server's message when the removal failed
};

// Removes the pipe `name`; a failure answers the rights message followed by the server's own.
PipeRemoval removePipe(db::Session& session, const QString& name);

// The rights message of a refused removal.
QString noRightsMessage();

// The sessions logged on before `date` (DD.MM.YYYY) `hour`:`minute`. Returns the bind value
// "DD.MM.YYYY HH:MI", or an empty text when the date, hour (0-23) or minute (0-59) is not valid.
QString longLoginMoment(const QString& date, const QString& hour, const QString& minute);
// Prepares the long-login query on `q` for the moment longLoginMoment() gave.
void prepareLongLogins(db::Query& q, const QString& moment);
// "Incorrect date (DD.MM.YYYY  HH:MI)!"
QString wrongDateMessage();

} // namespace vexa::inspection
