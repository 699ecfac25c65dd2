#pragma once

#include <QString>

namespace vexa::oracle {

// Registers the Oracle client backend with the backend provider: sessions then log on through the client
// library, loaded at the first logon.
void registerOracleClient();

// The folder of the Oracle client chosen in the settings; it is searched before VEXA_ORACLE_CLIENT, the
// program's folder, the system's library search and ORACLE_HOME. Takes effect at the next logon when the
// client could not be loaded so far.
void setOracleClientDirectory(const QString& folder);
QString oracleClientDirectory();

// Loads the client as the first logon would. Its file on success; empty with the loader's message (what was
// looked for, and where) in `error` otherwise.
QString loadOracleClient(QString* error);

} // namespace vexa::oracle
