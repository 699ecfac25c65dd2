#pragma once

#include "core/jobs/JobControl.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// The reduced job strip of the four small panels: a DBMS_JOB job recognised by its call, Start after a Yes/No
// question, forced stop by its owner; no name and reason, no job log.
enum class SmallPanel { Cube, Analysis, TableLengths, Monitor };

QString smallJobRowSql(SmallPanel panel);
// Reads the first job row of the panel. Throws OraError.
JobRow readSmallJobRow(db::Session& session, SmallPanel panel);

// A Yes/No question; true for Yes.
using Ask = std::function<bool(const QString& question)>;

struct SmallStart {
    QString company;     // cube: the company the job fills the cube for
    QString firstRun;    // cube: "DD.MM.YYYY HH:MI"
    int startHour = 0;   // table lengths: the hour of the first run today
    QDateTime serverNow; // monitor: the server's time, from which the first run follows
};

// The cube job's start block: company and date bound; the company doubled inside the job's call so that it
// stays one literal whatever it holds. Out binds :nJob and :rez.
QString cubeStartBlock();

// The steps of Start and forced stop for a window that asks between them on its own thread: the checks (the
// start's privilege check reads the server), the panel's question (empty: none is asked), the action.
JobActionResult checkSmallStart(db::Session& session, SmallPanel panel, const QString& connectedUser,
                                const SmallStart& input);
JobActionResult carryOutSmallStart(db::Session& session, SmallPanel panel, const SmallStart& input);
JobActionResult checkSmallForcedStop(SmallPanel panel, const QString& connectedUser, const JobRow& row);
JobActionResult carryOutSmallForcedStop(db::Session& session, SmallPanel panel, const JobRow& row);
QString smallQuestion(SmallPanel panel, bool start);

JobActionResult startSmallJob(db::Session& session, SmallPanel panel, const QString& connectedUser,
                              const SmallStart& input, const Ask& ask);
// The job is broken and removed, and the removal committed (DBMS_JOB acts only on commit).
JobActionResult forceStopSmallJob(db::Session& session, SmallPanel panel, const QString& connectedUser,
                                  const JobRow& row, const Ask& ask);

// Whether the panels may open: "Analyze table" needs the procedure VEXA_UTIL.VEXA_ANALYZE; the table-length
// panel exactly three VEXA_DT_ tables of VEXA_UTIL, the monitor more than one IMON_ table. Throw OraError.
bool analyzeProcedureExists(db::Session& session);
// The message that keeps the panel closed, empty when it may open.
QString smallPanelRefusal(db::Session& session, SmallPanel panel);

} // namespace vexa::jobs
