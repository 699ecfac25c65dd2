#pragma once

#include "BatchHost.h"
#include "core/inspection/LogFile.h"
#include "core/inspection/SystemCheck.h"

#include <QDate>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

class QTextStream;

namespace vexa::db {
class Session;
}
namespace vexa::inspection {
class SystemProbe;
}

namespace vexa::batch {

// The two file names of SISTEM (without extension): the report name of kind "SI" in the folder of `p1`
// (the report folder when `p1` names none) and the backup-history copy's name beside it. The folder is
// found without regard to case; a missing one fails naming it.
struct SistemNames {
    bool ok = false;
    QString message;
    QString reportName;
    QString copyName;
};
SistemNames sistemNames(db::Session& session, const QString& p1, const QString& reportFolderSetting);

// The existing folder `folder` names when its components are matched without regard to case; empty when
// there is none.
QString existingFolderIgnoringCase(const QString& folder);
// `path` with its folder found without regard to case (a bare name stays in "./"); empty when the folder does
// not exist.
QString inFolderFoundIgnoringCase(const QString& path);

// The system check on the two file names (without extension) as SISTEM carries it out: the identification
// block, the nine steps and the outcome in words. Fails when the check did not finish; findings ("!" in the
// names) are named in the message but are no failure. The window's Start calls it too.
HostOutcome runSistemCheck(db::Session& session, inspection::SystemProbe& probe, const QString& reportName,
                           const QString& copyName, const std::atomic<bool>& stop,
                           const std::function<void(const inspection::CheckStepReport&)>& progress = {});

// SISTEM: the system check inline. Fails when it did not finish (server error, Stop, a file not written);
// its findings are named in the message.
HostOutcome runSistemCommand(db::Session& session, inspection::SystemProbe& probe, const QString& p1,
                             const QString& reportFolderSetting, const std::atomic<bool>& stop);

// This month's log of `kind` as SHOWLOG reads it (no filter, duration 0). `log` is set when it was read.
struct ShowLogRead {
    HostOutcome outcome;
    std::optional<inspection::LogFile> log;
};
ShowLogRead readShowLog(db::Session& session, const QString& kind, const QDate& today,
                        const std::atomic<bool>& stop, const std::function<void(qint64)>& progress = {});

// The headings of the saved log: Date, User, Action.
QStringList showLogHeadings();

// SHOWLOG: this month's log of `kind` in its saved form on `out`. Fails when the log cannot be read.
HostOutcome runShowLogCommand(db::Session& session, const QString& kind, const QDate& today,
                              QTextStream& out);

} // namespace vexa::batch
