#pragma once

#include "BatchHost.h"

#include <QDate>
#include <QString>
#include <atomic>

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

// SISTEM: the system check inline. Fails when it did not finish (server error, Stop, a file not written);
// its findings are named in the message.
HostOutcome runSistemCommand(db::Session& session, inspection::SystemProbe& probe, const QString& p1,
                             const QString& reportFolderSetting, const std::atomic<bool>& stop);

// SHOWLOG: this month's log of `kind` in its saved form on `out`. Fails when the log cannot be read.
HostOutcome runShowLogCommand(db::Session& session, const QString& kind, const QDate& today,
                              QTextStream& out);

} // namespace vexa::batch
