#pragma once

#include "BatchHost.h"
#include "core/structure/StructureComparer.h"
#include "core/structure/StructureGenerator.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace vexa::db {
class Session;
}

namespace vexa::batch {

// COMPARE's files and the report header, resolved before anything is generated.
struct CompareJob {
    bool ok = false;
    QString message;     // why the command cannot run
    QString source;      // the reference structure file, found
    QString current;     // where the current structure is written
    QString differences; // the differences file (a report name of kind "DF")
    QStringList header;  // the organisation header of the differences file
};

// Resolves COMPARE's parameters: the reference file `p1` (found without regard to case), the current file
// `p2` (its folder found without regard to case) and the differences file `p3` (default "razlike.txt" in
// the report folder), turned into the report name of kind "DF" in its folder. Asks the session for the
// organisation number and header. Fails naming what is missing.
CompareJob compareJob(db::Session& session, const QString& p1, const QString& p2, const QString& p3,
                      const QString& reportFolderSetting);

// The chain's steps as a window shows them.
enum class CompareStep { Generating, Preparing, Comparing, Saving };

struct CompareProgress {
    std::function<void(CompareStep)> step;
    std::function<void(int lines)> lines; // lines generated so far
};

struct CompareRun {
    bool ok = false;
    QString message;       // why it failed, or what it found
    bool stopped = false;  // Stop ended the generation
    QStringList generated; // the current structure as generated
    structure::StructureComparison comparison;
    bool differencesWritten = false;
};

// The whole chain unattended: generate the tables of schema KALM, write them to job.current, read the
// reference and the current file back, compare, and write the differences (only when there are any).
// Fails when a step fails, when a text is empty or when the reference has no section; differences are
// the result, not a failure.
CompareRun runCompareChain(db::Session& session, const CompareJob& job, const CompareProgress& progress,
                           const std::atomic<bool>& stop);

// What the runner reports for a finished chain.
HostOutcome compareOutcome(const CompareRun& run, const CompareJob& job);

} // namespace vexa::batch
