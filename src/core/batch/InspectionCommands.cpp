/*
 * Builds and runs the SISTEM and SHOWLOG batch commands on a database session. For SISTEM,
 * sistemNames turns the command's argument and the report-folder setting into the report and
 * backup-copy names. runSistemCommand passes those names to runSistemCheck, which reads the
 * identification block before the check runs. For SHOWLOG, readShowLog reads the month of the
 * given date, and runShowLogCommand writes that log in its saved form to the output stream. An
 * OraError thrown while naming or identifying becomes a failed outcome instead of leaving the
 * command.
 */
#include "InspectionCommands.h"

#include "BatchRunner.h"
#include "core/common/Platform.h"
#include "core/db/OraError.h"
#include "core/inspection/LogFile.h"
#include "core/inspection/SystemCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace vexa::batch {

QString existingFolderIgnoringCase(const QString& folder)
{
    const QString found = common::findFolderIgnoringCase(folder);
    // An empty result (no such folder) or one that already ends in either separator is returned as
    // it stands. Any other result gets one '/' appended, so "/data/rep" becomes "/data/rep/" and a
    // file name can be appended straight after it.
    if (found.isEmpty() || found.endsWith(QLatin1Char('/')) || found.endsWith(QLatin1Char('\\')))
        return found;
    return found + QLatin1Char('/');
}

QString inFolderFoundIgnoringCase(const QString& path)
{
    const qsizetype cut = common::fileNameStart(path);
    // cut is where the file name starts. A cut of 0 means the path has no folder part, so the name
    // is taken relative to "./". Otherwise the part up to the cut is looked up without regard to
    // case; for example, "rep/a.txt" has cut 4, and "rep/" is looked up.
    const QString folder = cut > 0 ? existingFolderIgnoringCase(path.left(cut)) : QStringLiteral("./");
    return folder.isEmpty() ? QString() : folder + path.mid(cut);
}

SistemNames sistemNames(db::Session& session, const QString& p1, const QString& reportFolderSetting)
{
    SistemNames n;
    const QString folder = reportFolder(reportFolderSetting);
    // With no argument, the report is named after sistem.txt in the report folder; an argument is
    // used as given.
    const QString path = p1.isEmpty() ? folder + QStringLiteral("sistem.txt") : p1;
    const QString report =
        buildReportFileName(path, QStringLiteral("SI"), organisationNumber(session), folder);
    // Only the folder part of the built report name is looked up without regard to case; the file
    // name after the cut is kept exactly as built.
    const qsizetype cut = common::fileNameStart(report);
    const QString found = existingFolderIgnoringCase(report.left(cut));
    if (found.isEmpty()) {
        n.message =
            QCoreApplication::translate("vexa::batch::InspectionCommands", "The folder %1 does not exist")
                .arg(report.left(cut));
        return n;
    }
    n.reportName = found + report.mid(cut);
    // The copy differs from the report in its file name only, so it lands in the folder just found.
    n.copyName = found + sistemBackupName(report).mid(cut);
    n.ok = true;
    return n;
}

HostOutcome runSistemCheck(db::Session& session, inspection::SystemProbe& probe, const QString& reportName,
                           const QString& copyName, const std::atomic<bool>& stop,
                           const std::function<void(const inspection::CheckStepReport&)>& progress)
{
    QStringList identification;
    try {
        // The identification block is read first. A server error here fails the command before any
        // step of the check starts.
        identification = userVhodniParametri(session);
    } catch (const db::OraError& e) {
        return HostOutcome::failure(e.message());
    }
    const inspection::SystemCheckResult r =
        inspection::runSystemCheck(session, probe, {reportName, copyName, identification}, stop, progress);
    if (!r.ok)
        return HostOutcome::failure(r.message);
    // Findings do not fail the command: each problem path is named in a success message, the
    // copy's before the report's.
    QStringList findings;
    if (r.copyProblem)
        findings << QDir::toNativeSeparators(r.copyPath);
    if (r.reportProblem)
        findings << QDir::toNativeSeparators(r.reportPath);
    if (findings.isEmpty())
        return HostOutcome::success(
            QCoreApplication::translate("vexa::batch::InspectionCommands", "written %1 and %2")
                .arg(QDir::toNativeSeparators(r.reportPath), QDir::toNativeSeparators(r.copyPath)));
    return HostOutcome::success(
        QCoreApplication::translate("vexa::batch::InspectionCommands", "written with findings: %1")
            .arg(findings.join(QStringLiteral(", "))));
}

HostOutcome runSistemCommand(db::Session& session, inspection::SystemProbe& probe, const QString& p1,
                             const QString& reportFolderSetting, const std::atomic<bool>& stop)
{
    SistemNames names;
    try {
        // An OraError while naming (the organisation number is asked of the session) fails the
        // command, just as a missing folder does.
        names = sistemNames(session, p1, reportFolderSetting);
    } catch (const db::OraError& e) {
        return HostOutcome::failure(e.message());
    }
    if (!names.ok)
        return HostOutcome::failure(names.message);
    return runSistemCheck(session, probe, names.reportName, names.copyName, stop);
}

ShowLogRead readShowLog(db::Session& session, const QString& kind, const QDate& today,
                        const std::atomic<bool>& stop, const std::function<void(qint64)>& progress)
{
    // The month and year are taken from `today`, so the log read is the calendar month of the
    // given date.
    const QString month = today.toString(QStringLiteral("MM"));
    const QString year = today.toString(QStringLiteral("yyyy"));
    const inspection::LogReadResult r =
        inspection::readLogText(session, {year, month, kind, QString(), QStringLiteral("0")}, stop, progress);
    if (!r.ok)
        return {HostOutcome::failure(r.message), std::nullopt};
    ShowLogRead read{HostOutcome::success(), inspection::LogFile(r.text, month, year)};
    // %n picks the plural form from the entry count, for example "12 entries".
    read.outcome.message = QCoreApplication::translate("vexa::batch::InspectionCommands", "%n entries",
                                                       nullptr, read.log->size());
    return read;
}

QStringList showLogHeadings()
{
    return {QCoreApplication::translate("vexa::batch::InspectionCommands", "Date"),
            QCoreApplication::translate("vexa::batch::InspectionCommands", "User"),
            QCoreApplication::translate("vexa::batch::InspectionCommands", "Action")};
}

HostOutcome runShowLogCommand(db::Session& session, const QString& kind, const QDate& today, QTextStream& out)
{
    // SHOWLOG here offers no way to stop, so this flag stays false for the whole read.
    const std::atomic<bool> stop{false};
    const ShowLogRead read = readShowLog(session, kind, today, stop);
    // Nothing is written when the log could not be read; the failure comes back in the outcome
    // only. The flush puts the log text on the stream before the caller writes anything after it.
    if (read.log) {
        out << read.log->saveText(showLogHeadings());
        out.flush();
    }
    return read.outcome;
}

} // namespace vexa::batch
