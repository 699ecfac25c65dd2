#include "CommentsFile.h"

#include "Platform.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vexa::common {

QString commentsFilePath(const QString& commentDir)
{
    return QDir(commentDir).filePath(QStringLiteral("sqlComm.txt"));
}

QString readComments(const QString& path, TextEncoding* used)
{
    if (used)
        *used = TextEncoding::Utf8;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return decodeText(f.readAll(), used);
}

bool writeComments(const QString& path, const QString& text, TextEncoding encoding, QString* error)
{
    QSaveFile f(path);
    if (!openOwnerOnly(f, QIODevice::WriteOnly) || f.write(encodeText(text, encoding)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace vexa::common
