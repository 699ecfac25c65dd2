#pragma once

#include "ScriptChecksum.h"
#include "ScriptLoader.h"
#include "ScriptRunner.h"

#include <QString>
#include <atomic>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::scripts {

// The SCRIPT command of the batch language, decided once for the script window's automatic mode and the
// run without a display: the name and folder rules, "already stored", a script whose earlier run did not
// finish, the file, the load, the last version and the run of all statements. The caller picks the thread
// and shows the result; the engine touches no window.

// How many rows of a script are stored, by status.
struct StoredCounts {
    int total = 0;
    int executed = 0;    // 'X'
    int notExecuted = 0; // 'N'
    int failed = 0;      // 'E'
    int deleted = 0;     // 'D'
    bool unfinished() const { return notExecuted > 0 || failed > 0; }
};

// Rows of a script by status; with an owner, only that owner's. Throws OraError.
StoredCounts storedCounts(db::Session& session, const QString& scriptName, const QString& owner = QString());

struct AutomaticRunRequest {
    QString scriptName; // as the command gave it; a ".sql" at its end is not part of the name
    QString folder;     // the script folder; empty: the settings' script folder (currentScriptDir)
    bool breakOnError = true;
    bool threadMode = false;
    // Run the 'N' rows of a script stored earlier whose run did not finish, instead of refusing it.
    bool resume = false;
    // A script file that differs from the statements stored for it fails the command before anything runs
    // (otherwise the difference is a warning).
    bool strict = false;
};

struct AutomaticRunHooks {
    RunProgress progress;
    // Asked, when resume was not requested, whether to run the 'N' rows of a script whose earlier run did
    // not finish. Unset: no.
    std::function<bool(const StoredCounts& counts)> askResume;
    const std::atomic<bool>* stop = nullptr; // read between statements
};

struct AutomaticRunResult {
    enum class Outcome {
        AlreadyApplied, // every stored row is executed: nothing to do
        Unfinished,     // stored rows are not executed or failed, and no resume: refused
        Ran,            // loaded and run
        Resumed,        // the 'N' rows of the earlier load were run
        Failed          // no name, the file is missing or holds no statement, the load or a query failed
    };
    Outcome outcome = Outcome::Failed;
    bool ok = false;         // the command succeeded (pExecuteScriptNapaka is its opposite)
    QString name;            // the script's name in the repository
    QString file;            // the script file read; empty when none was
    QString message;         // one line for the report: what happened or why it failed
    QString warning;         // a warning that does not fail the command (text after the last "/")
    bool loadFailed = false; // the load stopped (message holds the loader's own text)
    StoredCounts stored;     // rows found before anything was done
    int storedNow = 0;       // rows the load stored
    // The file compared with the rows stored before (compared only when both exist).
    ChecksumComparison checksum;
    RunResult run; // the run, for Ran and Resumed
    bool hasRun() const { return outcome == Outcome::Ran || outcome == Outcome::Resumed; }
};

// Carries out SCRIPT on the session: sets state.pExecuteScriptNapaka and, after a load, the last version.
// Nothing is run twice: a script whose rows are all executed counts as applied; one with 'N' or 'E' rows is
// refused naming the counts, unless resumed (request.resume or askResume), which runs its 'N' rows as
// Execute All does. A script file that yields no statement fails its load. Throws nothing.
AutomaticRunResult runScriptAutomatically(db::Session& session, shell::AppState& state,
                                          const AutomaticRunRequest& request, const AutomaticRunHooks& hooks);

} // namespace vexa::scripts
