#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

struct RefreshCounters {
    qint64 counter = 0, updated = 0, inserted = 0, deleted = 0;
};

// One message read from the 'REFRESH' pipe.
struct PipeMessage {
    bool last = false; // the block's closing message
    std::optional<qint64> counter, updated, inserted, deleted;
    QStringList errorLines; // "ERROR ON INSERTING:   ..." / "ERROR ON DELETING:   ..."
};

// The reader delivers the block's "#" messages without their "#"; one that still carries it is read the
// same way. The first character "/" marks the last message; from the third character on come items of a
// tag, a value and "?": S counter, U updated, I inserted, D deleted, "+" a failed insert, "-" a failed
// delete. Other tags are skipped.
PipeMessage parsePipeMessage(const QString& message);
void applyPipeMessage(const PipeMessage& m, RefreshCounters& counters);

// What a run reports while it goes; called on the thread that runs it.
class RefreshSink {
public:
    virtual ~RefreshSink() = default;
    virtual void progress(const RefreshCounters& counters) { (void)counters; }
    virtual void errorLine(const QString& line) { (void)line; }
};

struct RefreshRunResult {
    bool ok = false;
    QString message;      // the block's failure (the server's message), or the pipe reader's
    bool stopped = false; // Stop broke the block
    bool sawEnd = false;  // the closing message arrived
    RefreshCounters counters;
    QStringList errorLines; // row errors the block reported
};

struct RefreshRunOptions {
    int pipeWaitSeconds = 1;
    // A reader that answers at once (no message waiting on a test instance) is not asked again sooner.
    int minPollMillis = 50;
};

// The reader statement on the main session.
QString readPipeSql(int waitSeconds);

// Runs `block` on `refreshSession` on a thread of its own while this thread reads the pipe on
// `mainSession`, until the closing message, or until the block has ended and one more read is empty (a
// procedure's creation, or a block whose end message was lost), or as soon as the block has failed. The
// outcome is the block's. `stop` breaks the block (the server undoes its changes); a failing pipe reader
// breaks it too, since its row errors could not be seen. Neither session is committed here.
RefreshRunResult runRefreshBlock(db::Session& refreshSession, db::Session& mainSession, const QString& block,
                                 RefreshSink* sink, const std::atomic_bool* stop,
                                 const RefreshRunOptions& options = {});

} // namespace vexa::structure
