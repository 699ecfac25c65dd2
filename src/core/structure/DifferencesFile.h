#pragma once

#include "StructureComparer.h"
#include "StructureFile.h"

#include <QStringList>

namespace vexa::structure {

// The lines of a differences file: the report header (the organisation lines of a batch run; empty in
// interactive use), then per difference its type and name and each line of its text indented by six
// blanks, and at the end a line saying that the list was cut when it was.
QStringList differencesFileLines(const QStringList& header, const StructureComparison& comparison);

FileWrite writeDifferencesFile(const QString& path, const QStringList& header,
                               const StructureComparison& comparison);

} // namespace vexa::structure
