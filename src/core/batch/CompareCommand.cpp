/*
 * Runs the COMPARE command in three stages. compareJob turns the line's three parameters into
 * found file paths and a report header before any heavy work starts. runCompareChain then
 * generates the current table structure, writes it to a file, reads both files back and compares
 * them. compareOutcome turns the finished run into the runner's one-line result. The chain uses
 * job.source, job.current, job.differences and job.header without checking job.ok, so a caller
 * runs it only for a job that came back ok. Each stage returns at its first failure with that
 * step's message.
 */
#include "CompareCommand.h"

#include "BatchRunner.h"
#include "InspectionCommands.h"
#include "core/common/Platform.h"
#include "core/db/OraError.h"
#include "core/structure/DifferencesFile.h"
#include "core/structure/StructureFile.h"

#include <QCoreApplication>
#include <QDir>

namespace vexa::batch {

namespace {

// Uses the same translation context as the batch helper in ConnectOption.cpp, so these messages
// translate in one group.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

} // namespace

CompareJob compareJob(db::Session& session, const QString& p1, const QString& p2, const QString& p3,
                      const QString& reportFolderSetting)
{
    CompareJob job;
    // Both file parameters are required; checking them first names the missing one before any file
    // lookup or session call is made.
    if (p1.trimmed().isEmpty()) {
        job.message = tr("COMPARE needs the reference structure file");
        return job;
    }
    if (p2.trimmed().isEmpty()) {
        job.message = tr("COMPARE needs the file for the current structure");
        return job;
    }
    // The reference must already exist. The lookup ignores case, so "REF.TXT" also finds ref.txt,
    // and an empty result means no file of any case.
    job.source = common::findFileIgnoringCase(p1.trimmed());
    if (job.source.isEmpty()) {
        job.message =
            tr("The reference structure file %1 was not found").arg(QDir::toNativeSeparators(p1.trimmed()));
        return job;
    }
    // An existing file of another case is the one to replace, not a second one beside it.
    const QString existing = common::findFileIgnoringCase(p2.trimmed());
    job.current = existing.isEmpty() ? inFolderFoundIgnoringCase(p2.trimmed()) : existing;
    // With no existing file, only the folder is looked up ignoring case; an empty result means
    // there is nowhere to write the current structure.
    if (job.current.isEmpty()) {
        job.message = tr("The folder of %1 does not exist").arg(QDir::toNativeSeparators(p2.trimmed()));
        return job;
    }
    // The organisation number and the header both come from the session, so a database error here
    // becomes the job's message instead of leaving the command.
    try {
        const QString folder = reportFolder(reportFolderSetting);
        // Without P3 the default name is appended directly to the report folder, and
        // buildReportFileName then shapes it into a "DF" report name for the organisation.
        const QString named = p3.trimmed().isEmpty() ? folder + QStringLiteral("razlike.txt") : p3.trimmed();
        const QString report =
            buildReportFileName(named, QStringLiteral("DF"), organisationNumber(session), folder);
        job.differences = inFolderFoundIgnoringCase(report);
        if (job.differences.isEmpty()) {
            job.message = tr("The folder of %1 does not exist").arg(QDir::toNativeSeparators(report));
            return job;
        }
        job.header = userVhodniParametri(session);
    } catch (const db::OraError& e) {
        job.message = e.message();
        return job;
    }
    // ok is set only here, after every file and the header were resolved.
    job.ok = true;
    return job;
}

CompareRun runCompareChain(db::Session& session, const CompareJob& job, const CompareProgress& progress,
                           const std::atomic<bool>& stop)
{
    CompareRun run;
    // Both progress callbacks are optional, and each is called only when set.
    auto step = [&progress](CompareStep s) {
        if (progress.step)
            progress.step(s);
    };
    structure::GenerationProgress gp;
    // Two of the window's steps stand for the generator's phases: Creating shows as Generating,
    // and every other phase shows as Preparing.
    gp.phase = [&step](structure::GenerationPhase p) {
        step(p == structure::GenerationPhase::Creating ? CompareStep::Generating : CompareStep::Preparing);
    };
    gp.lines = progress.lines;
    const structure::GenerationResult generated = structure::generateStructure(
        session, {QStringLiteral("KALM"), QStringLiteral("%"), QStringLiteral("TABLE")}, gp, stop);
    if (!generated.ok) {
        // A stop requested through `stop` ends the run as a failure with stopped set, so the
        // caller can tell it apart from an error.
        run.stopped = generated.stopped;
        run.message = tr("The structure was not generated: %1").arg(generated.message);
        return run;
    }
    run.generated = generated.lines;
    const structure::FileWrite written = structure::writeLinesCrLf(job.current, generated.lines);
    if (!written.ok) {
        run.message = written.message;
        return run;
    }
    step(CompareStep::Comparing);
    // Both sides are read back through the same reader, so the fresh structure is compared in the
    // same form as the stored reference.
    const structure::TextFileRead reference = structure::readStructureFile(job.source);
    if (!reference.ok) {
        run.message = reference.message;
        return run;
    }
    const structure::TextFileRead current = structure::readStructureFile(job.current);
    if (!current.ok) {
        run.message = current.message;
        return run;
    }
    run.comparison = structure::compareStructures(reference.text, current.text);
    if (!run.comparison.ok()) {
        run.message = run.comparison.message();
        return run;
    }
    // The differences file is written only when at least one object differs. differencesWritten
    // tells the caller whether a file was written.
    if (run.comparison.stNapak() > 0) {
        step(CompareStep::Saving);
        const structure::FileWrite saved =
            structure::writeDifferencesFile(job.differences, job.header, run.comparison);
        if (!saved.ok) {
            run.message = saved.message;
            return run;
        }
        run.differencesWritten = true;
    }
    run.ok = true;
    return run;
}

HostOutcome compareOutcome(const CompareRun& run, const CompareJob& job)
{
    if (!run.ok)
        return HostOutcome::failure(run.message);
    const int n = run.comparison.stNapak();
    if (n == 0)
        return HostOutcome::success(tr("no differences, %1 sections compared").arg(run.comparison.sections));
    QString text =
        tr("%1 objects differ, written to %2").arg(n).arg(QDir::toNativeSeparators(job.differences));
    if (run.comparison.tooMany)
        text += QStringLiteral("; ") + structure::nizToMuch();
    return HostOutcome::success(text);
}

} // namespace vexa::batch
