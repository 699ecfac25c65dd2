#pragma once

#include "SystemProbe.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::inspection {

// The five steps that show a result beside their label, and the final label.
enum class CheckStep { Backup, Oracle, Disks, Constraints, Records, Final };

struct CheckStepReport {
    CheckStep step;
    bool running = false; // the step has started (its label turns red)
    QString result;       // when done: the text beside the label
    bool problem = false; // when done: red
};

struct SystemCheckOptions {
    QString reportName;         // without extension; the file name is upper-cased, "!" added on a problem
    QString copyName;           // the backup-history copy, the same way
    QStringList identification; // the organisation block the report and the copy start with
};

struct SystemCheckResult {
    bool ok = false; // finished, and both files written
    QString message;
    bool stopped = false;
    bool copyProblem = false;   // no backup history, or one that records a failed backup
    bool reportProblem = false; // a full disk of the database or a disabled foreign key
    QString reportPath;
    QString copyPath;
    QString reportText;
    QString copyText;
};

// The file `name` (folder kept as given, file name upper-cased), "!" when `problem`, and ".txt".
QString checkFileName(const QString& name, bool problem);

struct TextWrite {
    bool ok = false;
    QString message; // names the file when it could not be written
};
// Writes `text` (lines already ending in CR LF) as UTF-8 in one replacing step: a failed write leaves the
// old file, or none, and nothing half-written.
TextWrite writeTextFile(const QString& path, const QString& text);

// Megabytes of `bytes`, whole, with "," between thousands.
QString megabytes(qint64 bytes);

// Runs the nine steps. Nothing is written unless every step finished: a server error, Stop (read between
// folders and between tables) or a file that cannot be written leaves no file behind. Both files are UTF-8
// with CR LF and written atomically.
SystemCheckResult runSystemCheck(db::Session& session, SystemProbe& probe, const SystemCheckOptions& options,
                                 const std::atomic<bool>& stop,
                                 const std::function<void(const CheckStepReport&)>& progress = {});

} // namespace vexa::inspection
