/*
 * Carries out the VERSION batch command and the file handling that follows it. runVersionCommand()
 * checks its arguments, finds the .VER file and has the host check the versions. On a match it
 * moves the file to its COP copy, named by versionCopyPath(), through renameReplacing(). That
 * rename replaces the target in one call: MoveFileExW on Windows, std::rename elsewhere.
 */
#include "VersionCommand.h"

#include "core/common/Platform.h"
#include "core/shell/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

} // namespace

QString versionCopyPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Without an extension, "." is added: "osn" gives "osn.COP" in upper case, and so does a path
    // whose file name part is empty.
    const QString stem = info.fileName().isEmpty() || suffix.isEmpty()
                             ? path + QLatin1Char('.')
                             : path.left(path.size() - suffix.size());
    QString cop = QStringLiteral("COP");
    // Only the first three letters of the extension count: "Ver" gives "Cop", and "v" gives "cOP".
    for (int i = 0; i < 3; ++i) {
        if (i < suffix.size() && suffix.at(i).isLower())
            cop[i] = cop.at(i).toLower();
    }
    return stem + cop;
}

HostOutcome renameReplacing(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_REPLACE_EXISTING) != 0)
        return HostOutcome::success();
    // On Windows the reason is the numeric system error code, as text.
    return HostOutcome::failure(QString::number(GetLastError()));
#else
    // rename(2) replaces the target in one step: there is never a moment without a copy.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return HostOutcome::success();
    return HostOutcome::failure(QString::fromLocal8Bit(std::strerror(errno)));
#endif
}

HostOutcome runVersionCommand(BatchHost& host, shell::AppState& state, const QString& file,
                              const QString& owner, const QString& types)
{
    // Cleared first, so every early return leaves it false.
    state.VersionOK = false;
    if (owner.trimmed().isEmpty())
        return HostOutcome::failure(tr("VERSION needs the owner"));
    if (file.trimmed().isEmpty())
        return HostOutcome::failure(tr("VERSION needs the version file"));
    const QString named = file + QStringLiteral(".VER");
    const QString found = common::findFileIgnoringCase(named);
    if (found.isEmpty())
        return HostOutcome::failure(
            tr("The version file %1 was not found").arg(QDir::toNativeSeparators(named)));
    // The owner is trimmed and upper-cased, while types go to the host as given.
    const HostOutcome checked = host.checkVersions(found, owner.trimmed().toUpper(), types);
    if (!checked.ok)
        return checked;
    // The flag is set before the rename, so it stays true even when the rename then fails.
    state.VersionOK = true;
    const QString copy = versionCopyPath(found);
    const HostOutcome renamed = renameReplacing(found, copy);
    if (!renamed.ok) {
        return HostOutcome::failure(
            tr("The versions match, but %1 could not be renamed to %2: %3")
                .arg(QDir::toNativeSeparators(found), QDir::toNativeSeparators(copy), renamed.message));
    }
    // The message of a full success is the host's check summary.
    return HostOutcome::success(checked.message);
}

} // namespace vexa::batch
