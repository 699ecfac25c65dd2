#pragma once

#include "BatchHost.h"

#include <QString>

namespace vexa::shell {
struct AppState;
}

namespace vexa::batch {

// VERSION file owner [types]: compares the owner's PL/SQL objects with the version file `file` + ".VER"
// (found without regard to case), through the host's "check versions". On a match the file is renamed to
// the copy named like it with the extension "COP" (in the case of its own extension), replacing an older
// copy in one rename; otherwise both files stay as they are. state.VersionOK is cleared first and set on a
// match. An empty owner or a missing file fails before the database is asked.
HostOutcome runVersionCommand(BatchHost& host, shell::AppState& state, const QString& file,
                              const QString& owner, const QString& types);

// The copy's name: `path` with "COP" in place of its extension, each letter in the case of the one it
// replaces ("osn.ver" gives "osn.cop", "OSN.VER" "OSN.COP").
QString versionCopyPath(const QString& path);

// Renames `from` to `to`, replacing `to` in the same step (never deleting it first). On failure the
// message is the system's reason and `from` is still there.
HostOutcome renameReplacing(const QString& from, const QString& to);

} // namespace vexa::batch
