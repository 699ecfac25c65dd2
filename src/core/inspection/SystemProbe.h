#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

namespace vexa::inspection {

struct DiskSpace {
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;
};

struct FoundFile {
    QString path;
    QDateTime modified;
};

// What the system check reads from the machine it runs on. The real probe reads local disks and folders;
// tests give a fake one, so the drive-letter rules can be checked anywhere.
class SystemProbe {
public:
    virtual ~SystemProbe() = default;
    // True where drives are letters (C, D, E are listed and a data file's drive is its first letter);
    // otherwise a data file's drive is the mount point of its folder, and only those are listed.
    virtual bool driveLetters() const = 0;
    virtual QString oracleHome() = 0;
    // The drive a server path lies on ("C", "/u01").
    virtual QString driveOf(const QString& path) = 0;
    // Size and free space of a drive; nothing when it does not exist here.
    virtual std::optional<DiskSpace> diskSpace(const QString& drive) = 0;
    // The newest file called `name` below the backup folders; `stop` is read between folders.
    virtual std::optional<FoundFile> newestFile(const QString& name, const std::atomic<bool>& stop) = 0;
    // The lines of a local text file; nothing when it cannot be read.
    virtual std::optional<QStringList> readLines(const QString& path) = 0;
    // The total size of the entries of the archive folder.
    virtual qint64 archiveBytes() = 0;
};

// The probe of this machine. `backupFolders` are searched for the backup history (links not followed,
// unreadable folders skipped); `archiveFolder` holds the archived logs.
class LocalSystemProbe : public SystemProbe {
public:
    LocalSystemProbe(QStringList backupFolders, QString archiveFolder);
    bool driveLetters() const override;
    QString oracleHome() override;
    QString driveOf(const QString& path) override;
    std::optional<DiskSpace> diskSpace(const QString& drive) override;
    std::optional<FoundFile> newestFile(const QString& name, const std::atomic<bool>& stop) override;
    std::optional<QStringList> readLines(const QString& path) override;
    qint64 archiveBytes() override;

    // The probe of the two settings (a comma list of folders, a folder); an empty one takes its default.
    static LocalSystemProbe fromSettings(const QString& backupFolders, const QString& archiveFolder);
    // The defaults of the two settings on this platform.
    static QStringList defaultBackupFolders();
    static QString defaultArchiveFolder();

private:
    QStringList m_backupFolders;
    QString m_archiveFolder;
};

} // namespace vexa::inspection
