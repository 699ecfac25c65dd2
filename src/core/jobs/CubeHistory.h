#pragma once

#include "core/jobs/LockLog.h"

#include <QString>
#include <optional>

namespace vexa::db {
class Session;
}

namespace vexa::jobs {

// The cube server's history and its last process, read over the database link of the cube database.

struct CubeProcess {
    qint64 id = 0;
    QString status;      // "I" running, "O" done, "N" done with errors, "U" and "P" stopped
    QString partly;      // delnoIzvedeno: "P" or "U" when only part was done
    QString currentStep; // trenutnoStanjeProcesa
    bool stopRequested = false;
};

// "V IZVAJANJU", "IZVEDENO", "IZVEDENO Z NAPAKAMI", the last two after "DELNO " for a partial run; empty for
// a stopped process.
QString cubeStatusText(const CubeProcess& process);
// Whether the panel keeps refreshing on its own: only while the process runs.
bool cubeKeepsRefreshing(const CubeProcess& process);

// The process with the highest number; nothing when there is none. Throws OraError.
std::optional<CubeProcess> readLastCubeProcess(db::Session& session);

struct CubeHistoryFilter {
    QString from = QStringLiteral("%"); // "DD.MM.YYYY" or "%"
    QString to = QStringLiteral("%");
    QString minMinutes = QStringLiteral("60");
    QString activity = QStringLiteral("%");
    bool errorsOnly = false;
    qint64 lastProcessOnly = 0; // the last process's number, or 0 for all
};
// The history statement with every box bound; a box that is no date, number or "%" is refused with the
// wrong-date message naming it (`problem` set, no statement).
struct CubeHistoryStatement {
    LockStatement statement;
    QString problem;
};
CubeHistoryStatement cubeHistoryStatement(const CubeHistoryFilter& filter);

// Marks the last process as stopped partway ("N", "P"), only while it is marked running; committed. Returns
// whether a row changed. Throws OraError.
bool markLastCubeProcessStopped(db::Session& session, qint64 processId);
// Asks the cube to stop the whole run; committed. Throws OraError.
void requestCubeStop(db::Session& session, qint64 processId);
// The counter's read of the cube's pipe: the text received, or "*" when nothing came within a tenth of a
// second. Throws OraError.
QString readCubeCounter(db::Session& session);

} // namespace vexa::jobs
