#pragma once

#include "RefreshGenerator.h"
#include "RefreshRun.h"
#include "RefreshScript.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// What a script run reports while it goes, on the thread that runs it.
class RefreshScriptSink : public RefreshSink {
public:
    // A block about to run: its parameters and its generated text.
    virtual void blockStarted(const RefreshParams& params, const QString& block)
    {
        (void)params;
        (void)block;
    }
    // The block's run has ended (ok or not); `result` as runRefreshBlock gave it.
    virtual void blockEnded(const RefreshParams& params, const RefreshRunResult& result)
    {
        (void)params;
        (void)result;
    }
};

struct RefreshScriptOptions {
    RefreshParams defaults;     // the window's switches; tables and keys are the script's
    bool requireCommit = false; // refuse a block without COMMIT=TRUE (nobody could commit it later)
    RefreshRunOptions run;
};

struct RefreshScriptResult {
    bool ok = false;
    QString message; // one line for a report: what failed, or how many blocks ran
    bool fileRead = false;
    int blocks = 0;           // closed blocks with keys
    int blocksRun = 0;        // blocks that ran to their end
    int blocksFailed = 0;     // refused, failed, or with row errors
    bool leftOpen = false;    // a block without COMMIT=TRUE left its transaction for a person
    QStringList errors;       // the "Errors" tab: row errors and failed blocks
    QStringList scriptErrors; // the "Script Errors" tab
};

// The lines the "Errors" tab shows for a failed block.
QStringList refreshFailureLines(const QString& destTable, const QString& message);

// Runs a refresh script block by block: each block's read side is looked up in the dictionary on
// `mainSession`, its block generated (pipe on) and run on `refreshSession` while the pipe is read on
// `mainSession`. A block with COMMIT=TRUE is committed after a clean run and rolled back after a failed
// one; later blocks run whatever happened to earlier ones. The run is ok when every block ran cleanly
// with no row error and nothing was left uncommitted.
RefreshScriptResult runRefreshScript(db::Session& refreshSession, db::Session& mainSession,
                                     const QStringList& lines, const RefreshScriptOptions& options,
                                     RefreshScriptSink* sink, const std::atomic_bool* stop);
// The same for a file; an unreadable file fails the run, named.
RefreshScriptResult runRefreshScriptFile(db::Session& refreshSession, db::Session& mainSession,
                                         const QString& path, const RefreshScriptOptions& options,
                                         RefreshScriptSink* sink, const std::atomic_bool* stop);

} // namespace vexa::structure
