#include "Platform.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace vexa::common {

void prepareProcessEnvironment()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
#endif
}

QString findFileIgnoringCase(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).isFile())
        return path;
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QStringList parts = clean.split(QLatin1Char('/'));
    // An absolute path starts at the root (or a drive); a relative one at the current folder.
    QString current = parts.first().isEmpty()       ? QStringLiteral("/")
                      : QDir::isAbsolutePath(clean) ? parts.first() + QLatin1Char('/')
                                                    : QString();
    for (qsizetype i = current.isEmpty() ? 0 : 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        const bool last = i == parts.size() - 1;
        QString match;
        if (part == QLatin1String("..") || QFileInfo::exists(dir.filePath(part))) {
            match = part;
        } else {
            const QStringList entries = dir.entryList(last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) != 0)
                    continue;
                if (!match.isEmpty())
                    return QString();
                match = entry;
            }
            if (match.isEmpty())
                return QString();
        }
        current = current.isEmpty() ? match : QDir(current).filePath(match);
    }
    return QFileInfo(current).isFile() ? current : QString();
}

} // namespace vexa::common
