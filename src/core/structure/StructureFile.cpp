/*
 * Reads a structure or differences file whole and turns its bytes into text with
 * common::decodeText, and writes a list of lines as UTF-8 with CR LF after each through QSaveFile.
 * Both return a result whose message names the file, in the platform's separators, and the reason
 * whenever ok stays false.
 */
#include "StructureFile.h"

#include "core/common/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

} // namespace

TextFileRead readStructureFile(const QString& path)
{
    TextFileRead r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message = tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return r;
    }
    const QByteArray bytes = f.readAll();
    // readAll can end early on a read error although open succeeded, so the error is checked
    // afterwards and a partly read file is never reported as ok.
    if (f.error() != QFileDevice::NoError) {
        r.message = tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return r;
    }
    r.text = common::decodeText(bytes);
    r.ok = true;
    return r;
}

FileWrite writeLinesCrLf(const QString& path, const QStringList& lines)
{
    FileWrite w;
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and only commit() puts it in place of the target, so a
    // failed open, a short write or a failed commit leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        w.message = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return w;
    }
    w.ok = true;
    return w;
}

} // namespace vexa::structure
