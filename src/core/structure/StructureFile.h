#pragma once

#include <QString>
#include <QStringList>

namespace vexa::structure {

// Structure files (".sfg") and the differences files (".dfr") written from them are text: read in any of
// the encodings and line breaks the sites use, written as UTF-8 with CR LF in one step, so that a reader
// never sees half a file and a failed write leaves the old one.

struct TextFileRead {
    bool ok = false;
    QString message; // names the file and the reason when not ok
    QString text;
};

struct FileWrite {
    bool ok = false;
    QString message; // names the file and the reason when not ok
};

TextFileRead readStructureFile(const QString& path);

// Every line followed by CR LF.
FileWrite writeLinesCrLf(const QString& path, const QStringList& lines);

} // namespace vexa::structure
