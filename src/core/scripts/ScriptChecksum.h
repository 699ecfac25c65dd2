#pragma once

#include "ScriptLoader.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

// Whether the script file, cut as it is now, still holds the statements stored for it in VEXA_EXS. A run of
// a stored script carries out what was stored, not the file: a file edited since then would otherwise be
// taken as applied while the database never saw the edit.

// The hash of one statement's text: CR LF and CR count as LF, so that a file that only changed its line
// ends is the same script.
QByteArray statementHash(const QString& text);

struct ChecksumComparison {
    bool compared = false; // false: the file could not be compared (note says why)
    int fileStatements = 0;
    int storedStatements = 0;
    int differing = 0;      // statement numbers whose texts differ, or that only one side has
    int firstDifferent = 0; // 0 when none differ
    QString note;           // why nothing was compared
    bool differs() const { return compared && differing > 0; }
};

// Compares two lists of statement texts by number.
ChecksumComparison compareStatements(const std::vector<QString>& file, const std::vector<QString>& stored);

// Cuts `fileText` as the loader would store it (without storing anything and without running a condition)
// and compares it with the rows stored for `scriptName` (of `owner` only when given). A file whose cut
// depends on #IF / #IFNOT conditions is not compared: their answers belong to the database at load time.
// Throws OraError when the stored rows cannot be read.
ChecksumComparison compareWithStored(db::Session& session, const QString& scriptName, const QString& owner,
                                     const QString& fileText, const LoaderOptions& options);

// The warning that names the difference, or empty when there is none.
QString checksumWarning(const QString& scriptName, const ChecksumComparison& c);

} // namespace vexa::scripts
