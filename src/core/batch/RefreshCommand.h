#pragma once

#include "BatchHost.h"

#include <QString>

namespace vexa::db {
class Session;
}
namespace vexa::structure {
struct RefreshScriptResult;
}

namespace vexa::batch {

// REFRESH file: runs the refresh script `file` (found without regard to case) through the host's "refresh
// tables". An empty parameter or a missing file fails before anything runs.
HostOutcome runRefreshCommand(BatchHost& host, const QString& file);

// What a finished refresh script run reports to the runner: ok only when every block ran cleanly, without
// a row error, and nothing was left uncommitted; the message names the first script error.
HostOutcome refreshOutcome(const structure::RefreshScriptResult& result);

// The refresh without a display: a second session logged on like `main` (user, password, database and
// mode) runs the blocks while the pipe is read on `main`. Every block must carry COMMIT=TRUE: nobody could
// commit or roll back later, so a block without it is refused before it runs.
HostOutcome refreshTablesUnattended(db::Session& main, const QString& file);

} // namespace vexa::batch
