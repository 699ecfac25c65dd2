#pragma once

#include <QFileDevice>
#include <QString>

namespace vexa::common {

// Process set-up that must happen before Qt or the Oracle client read the environment. Call it first in main.
//
// On Linux, with TZ unset, glibc looks at /etc/localtime again for every local-time conversion; a result of a
// million dates then spends most of its time in stat(). Naming the file once lets glibc load it once.
void prepareProcessEnvironment();

// The file a path names where names compare without regard to case, as they do on the sites' Windows file
// systems (command files upper-case every parameter, folders and script names included): the path itself
// when it exists, else the one entry per step that differs from it only in case. Empty when there is no
// such file or when a step matches several entries (which one is meant is not for the program to guess).
QString findFileIgnoringCase(const QString& path);
// The same for a folder.
QString findFolderIgnoringCase(const QString& path);

// Where the file name of `path` begins: after its last "/" or "\" (0 for a bare name).
qsizetype fileNameStart(const QString& path);

// Files that may hold secrets or data (the settings with their password store, transcripts, recordings,
// reports) are for their owner only, where the file system knows owners. Opens `file` (a QFile or a
// QSaveFile) for writing so that a new file is created owner-only and an existing one is made owner-only
// before anything is written to it. False when the file cannot be opened; a file system without owners is not
// an error.
bool openOwnerOnly(QFileDevice& file, QIODevice::OpenMode mode);

} // namespace vexa::common
