#pragma once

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

} // namespace vexa::common
