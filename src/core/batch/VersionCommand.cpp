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
    return QCoreApplication::translate("vexa::batch::VersionCommand", text);
}

} // namespace

QString versionCopyPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = info.fileName().isEmpty() || suffix.isEmpty()
                             ? path + QLatin1Char('.')
                             : path.left(path.size() - suffix.size());
    QString cop = QStringLiteral("COP");
    for (int i = 0; i < 3; ++i) {
        if (i < suffix.size() && suffix.at(i).isLower())
            cop[i] = cop.at(i).toLower();
    }
    return stem + cop;
}

bool renameReplacing(const QString& from, const QString& to, QString* error)
{
#ifdef Q_OS_WIN
    const bool ok = MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                                reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                                MOVEFILE_REPLACE_EXISTING) != 0;
    if (!ok && error)
        *error = QString::number(GetLastError());
    return ok;
#else
    // rename(2) replaces the target in one step: there is never a moment without a copy.
    const bool ok = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return ok;
#endif
}

HostOutcome runVersionCommand(BatchHost& host, shell::AppState& state, const QString& file,
                              const QString& owner, const QString& types)
{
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
    const HostOutcome checked = host.checkVersions(found, owner.trimmed().toUpper(), types);
    if (!checked.ok)
        return checked;
    state.VersionOK = true;
    const QString copy = versionCopyPath(found);
    QString error;
    if (!renameReplacing(found, copy, &error)) {
        return HostOutcome::failure(
            tr("The versions match, but %1 could not be renamed to %2: %3")
                .arg(QDir::toNativeSeparators(found), QDir::toNativeSeparators(copy), error));
    }
    return HostOutcome::success(checked.message);
}

} // namespace vexa::batch
