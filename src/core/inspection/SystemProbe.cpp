/*
 * Answers the system check's questions from the local machine: drives and their space, the Oracle
 * home, the newest backup file and the archive size. driveLetters() is fixed at compile time, and
 * driveOf and diskSpace both follow it, so a drive given by driveOf can be passed straight to
 * diskSpace. The two folders are set once at construction, usually through fromSettings, and are
 * only read afterwards.
 */
#include "SystemProbe.h"

#include "core/common/TextCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStorageInfo>

namespace vexa::inspection {

LocalSystemProbe::LocalSystemProbe(QStringList backupFolders, QString archiveFolder)
    : m_backupFolders(std::move(backupFolders)), m_archiveFolder(std::move(archiveFolder))
{
}

bool LocalSystemProbe::driveLetters() const
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

QString LocalSystemProbe::oracleHome()
{
#ifdef Q_OS_WIN
    const QSettings reg(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ORACLE\\HOME0"),
                        QSettings::NativeFormat);
    return reg.value(QStringLiteral("ORACLE_HOME")).toString();
#else
    return qEnvironmentVariable("ORACLE_HOME");
#endif
}

QString LocalSystemProbe::driveOf(const QString& path)
{
    // With letters, "c:\data\x.dbf" gives "C". Elsewhere, a folder that exists here gives the root
    // of the file system holding it.
    if (driveLetters())
        return path.left(1).toUpper();
    const QFileInfo fi(path);
    if (fi.dir().exists())
        return QStorageInfo(fi.absolutePath()).rootPath();
    // A server path that does not exist here: its first component stands for its disk.
    const qsizetype next = path.indexOf(QLatin1Char('/'), 1);
    // "/u01/oradata/x.dbf" finds the next slash at index 4 and gives "/u01"; a path with no
    // further slash is returned whole.
    return next < 0 ? path : path.left(next);
}

std::optional<DiskSpace> LocalSystemProbe::diskSpace(const QString& drive)
{
    // A letter from driveOf becomes a root ("C" -> "C:/"); a mount point is used as it is.
    const QString root = driveLetters() ? drive + QStringLiteral(":/") : drive;
    if (!QDir(root).exists())
        return std::nullopt;
    const QStorageInfo info(root);
    if (!info.isValid() || !info.isReady())
        return std::nullopt;
    return DiskSpace{info.bytesTotal(), info.bytesAvailable()};
}

std::optional<FoundFile> LocalSystemProbe::newestFile(const QString& name, const std::atomic<bool>& stop)
{
    std::optional<FoundFile> best;
    for (const QString& folder : m_backupFolders) {
        QDirIterator it(folder, QStringList{name},
                        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // The flag is read before every entry, not only between folders, and a stop returns
            // the newest file found so far.
            if (stop.load())
                return best;
            it.next();
            const QFileInfo fi = it.fileInfo();
            // The name filter matches as a pattern, so only an exact name, compared without case,
            // counts.
            if (fi.fileName().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Only a strictly newer time replaces the best, so of equal times the first one found
            // stays.
            if (!best || fi.lastModified() > best->modified)
                best = FoundFile{fi.absoluteFilePath(), fi.lastModified()};
        }
    }
    return best;
}

std::optional<QStringList> LocalSystemProbe::readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString text = common::decodeText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece, which is dropped; an empty file thus gives an
    // empty list, not nothing.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

qint64 LocalSystemProbe::archiveBytes()
{
    qint64 total = 0;
    // Only files directly in the folder count, not subfolders; a missing folder sums to 0.
    const QFileInfoList entries =
        QDir(m_archiveFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& fi : entries)
        total += fi.size();
    return total;
}

LocalSystemProbe LocalSystemProbe::fromSettings(const QString& backupFolders, const QString& archiveFolder)
{
    QStringList folders;
    // "a, ,b" gives the folders "a" and "b"; a setting of only blanks falls back to the defaults.
    for (const QString& f : backupFolders.split(QLatin1Char(','))) {
        if (!f.trimmed().isEmpty())
            folders << f.trimmed();
    }
    return LocalSystemProbe(folders.isEmpty() ? defaultBackupFolders() : folders,
                            archiveFolder.trimmed().isEmpty() ? defaultArchiveFolder()
                                                              : archiveFolder.trimmed());
}

QStringList LocalSystemProbe::defaultBackupFolders()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("c:\\"), QStringLiteral("d:\\")};
#else
    return {QDir::homePath()};
#endif
}

QString LocalSystemProbe::defaultArchiveFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\prenos");
#else
    return QDir::homePath() + QStringLiteral("/prenos");
#endif
}

} // namespace vexa::inspection
