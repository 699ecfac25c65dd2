#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// The business system's two never-ending server processes, each run as a database job.
enum class Server { Lock, Audit };

// Up to Oracle 18 a server runs as a DBMS_JOB job found by the text of its call; from 19 on as a
// DBMS_SCHEDULER job with a fixed name.
enum class Generation { Classic, Scheduler };

Generation generationFor(int oracleMajorVersion);

// The statements of one server and generation.
QString jobRowSql(Server server, Generation generation);
QString startBlock(Server server, Generation generation); // out bind :rez, 'OK' or 'NOK'
QString shutDownBlock(Server server, Generation generation);
// The classic block binds the job number as :job (an integer); the scheduler block names its job.
QString forcedStopBlock(Server server, Generation generation);
QString jobLogSql(Server server); // binds :ACTION, :PRIIMEKINIME, :RAZLOG
QString privilegeSql();           // binds :upor

// The job row as the strip shows it; `found` is false when the server has no such job (running, from 19).
struct JobRow {
    bool found = false;
    QString job;       // the job number, or the scheduler job's name
    QString user;      // LOG_USER or OWNER
    QString startDate; // NEXT_DATE or LAST_START_DATE, as the server returns it
    QString state;     // BROKEN or STATE
    QString action;    // WHAT or JOB_ACTION
    QString lastDate;  // LAST_DATE, where the statement reads it
};

// Reads the first job row. Throws OraError.
JobRow readJobRow(db::Session& session, Server server, Generation generation);

// What the person answered in the confirmation dialog.
struct Confirmation {
    bool confirmed = false;
    QString name;
    QString reason;
};
// Asked once an action has passed its checks; `needsReason` is false for Start, which asks for the name only.
using Confirm = std::function<Confirmation(bool needsReason)>;

// A text for the panel to show, in the order given.
struct JobNotice {
    enum class Kind { Information, Error };
    Kind kind = Kind::Error;
    QString text;
};

struct JobActionResult {
    bool ok = false;     // the action was carried out on the server
    QString message;     // why not, when not ok (the text also stands among the notices)
    bool asked = false;  // the confirmation dialog was shown
    bool sent = false;   // the action's statement reached the server
    bool logged = false; // its job-log row was written and committed
    std::vector<JobNotice> notices;
    // The strip re-reads the job row shortly after an action that reached the server or was refused by it.
    bool rereadJob = false;
};

// The steps of each action, for a window that asks between them on its own thread: the checks (which may read
// the server) and, once the person has confirmed, the action with its job-log row. A check's result is ok
// when the action may be asked for; the actions refuse an incomplete confirmation.
JobActionResult checkStart(db::Session& session, const QString& connectedUser);
// KALM needs EXECUTE ANY PROCEDURE to start a server job; other users are not asked about. Throws OraError.
bool mayStartJobs(db::Session& session, const QString& connectedUser);
JobActionResult carryOutStart(db::Session& session, Server server, Generation generation,
                              const Confirmation& answer);
JobActionResult carryOutShutDown(db::Session& session, Server server, Generation generation,
                                 const Confirmation& answer);
JobActionResult checkForcedStop(Generation generation, const QString& connectedUser, const JobRow& row);
JobActionResult carryOutForcedStop(db::Session& session, Server server, Generation generation,
                                   const JobRow& row, const Confirmation& answer);

// The whole actions, asking through `confirm` between the steps.
// Start: the privilege check for KALM, the confirmation (name), the start block, the job-log row "START".
JobActionResult startJob(db::Session& session, Server server, Generation generation,
                         const QString& connectedUser, const Confirm& confirm);
// Shut down: the confirmation (name and reason), the shut-down call, the job-log row "STOP".
JobActionResult shutDownJob(db::Session& session, Server server, Generation generation,
                            const Confirm& confirm);
// Forced stop of the job `row` shows: only by the job's own user; the confirmation (name and reason); the
// forced-stop block; the job-log row "STOP JOB". Nothing happens for an empty row.
JobActionResult forceStopJob(db::Session& session, Server server, Generation generation,
                             const QString& connectedUser, const JobRow& row, const Confirm& confirm);

} // namespace vexa::jobs
