#pragma once

#include <QString>

namespace vexa::shell {
struct AppState;
}

namespace vexa::scripts {

// The last-version record: the name of the script last stored per server and user, kept in MONITOR.INI,
// section "PL/SQL", key "VER_LAST", as entries "#SERVER/USER/version#" written one after another.

// The list after recording `version` for server and user (pure; the list itself keeps its case outside the
// replaced entry).
QString withLastVersion(const QString& currLastVer, const QString& server, const QString& user,
                        const QString& version);

// The version recorded for server and user, or empty.
QString lastVersionOf(const QString& currLastVer, const QString& server, const QString& user);

// Records the version in state.currLastVer for the connected server and user and writes the key to the
// settings file (state.settingsPath). Returns false with `error` set when the file could not be written.
bool ShraniLastVer(shell::AppState& state, const QString& version, QString* error = nullptr);

// The version recorded for the connected server and user.
QString GetLastVer(const shell::AppState& state);

} // namespace vexa::scripts
