#pragma once

#include "BatchHost.h"
#include "core/worksheet/ScriptRun.h"

#include <QString>
#include <atomic>

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::batch {

// IZVEDISQL's run, ready to start: the script file as found on disk, the log's name and the rest of the
// request. When `ok` is false nothing may run and `message` says why.
struct SqlFilePlan {
    bool ok = false;
    QString message;
    worksheet::SqlFileRequest request;
};

// The script file `p1` is found as the batch finds files (letter case ignored where the exact name is not
// there). The log is the report name of kind "QU" + ".txt": in the folder of the found file when `p1` names
// a folder, else in the report folder (CURR_REPORT_DIR). The heading is the installation's identification
// block; the separator and date format come from the settings.
SqlFilePlan planSqlFile(db::Session& session, const shell::AppState& state, const QString& p1);

// What the runner is told of a finished run: ok only when the run was.
HostOutcome sqlFileOutcome(const worksheet::SqlFileResult& result, const QString& logFile);

// IZVEDISQL inline (the program without a display): plan, run, report.
HostOutcome runSqlFileCommand(db::Session& session, const shell::AppState& state, const QString& p1,
                              const std::atomic<bool>& stop);

} // namespace vexa::batch
