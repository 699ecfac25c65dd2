/*
 * Builds the lines of a differences file from a structure comparison and writes them with CR LF
 * line ends through writeLinesCrLf.
 */
#include "DifferencesFile.h"

#include "core/common/TextCodec.h"

namespace vexa::structure {

QStringList differencesFileLines(const QStringList& header, const StructureComparison& comparison)
{
    QStringList lines = header;
    const QString indent(6, QLatin1Char(' '));
    for (const tipError& e : comparison.bError) {
        // Each difference opens with its type, a blank, its name and two trailing blanks; its text
        // follows as one indented line per line of e.napaka.
        lines << e.tip + QLatin1Char(' ') + e.ime + QStringLiteral("  ");
        for (const QString& l : common::splitLines(e.napaka))
            lines << indent + l;
    }
    if (comparison.tooMany)
        lines << nizToMuch();
    return lines;
}

FileWrite writeDifferencesFile(const QString& path, const QStringList& header,
                               const StructureComparison& comparison)
{
    return writeLinesCrLf(path, differencesFileLines(header, comparison));
}

} // namespace vexa::structure
