#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

// Proving after an upgrade that every stored procedure, function, package and trigger of an owner carries
// the version the upgrade meant to install. An object's version is a marker in its source; a version file
// holds the expected versions, one object per line, "type#name#version#timestamp#".

// The marker of one source line: the six characters from the V of the first single quote that is followed by
// an upper-case V. Empty when the line has none.
QString versionMarker(const QString& line);
// The marker of a trigger: within the 50 characters of the body from VEXA_VERSION on, the same rule. Empty
// when the body has no VEXA_VERSION or no marker there.
QString triggerVersionMarker(const QString& body);

// "PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER"
QString defaultVersionTypes();
// A type list from a field or a command: empty or "ALL" (any case) is the default list.
QString versionTypesOrDefault(const QString& types);
// `type` is listed when it, followed by ",", occurs in the list followed by "," (so PACKAGE does not list
// PACKAGE BODY).
bool versionTypeListed(const QString& types, const QString& type);

// One object as the database has it; `version` empty when its source carries no marker.
struct VersionEntry {
    QString type;
    QString name;
    QString version;
    QString timestamp; // year first, so that text order is time order
};

// Reads the objects of the listed types of `owner` with their markers: the owner's objects, the source lines
// that mention VEXA_VERSION, the triggers (three queries, the owner bound). Entries are in type and name
// order. Throws OraError.
std::vector<VersionEntry> readDatabaseVersions(db::Session& session, const QString& owner,
                                               const QString& types);

// ---- Version files ----

struct VersionFileLine {
    QString type;
    QString name;
    QString version; // trimmed: empty when the object had no marker
    QString timestamp;
    int lineNumber = 0;
};

struct VersionFile {
    bool ok = false;
    QString message;
    std::vector<VersionFileLine> lines;
};

// The lines of a version file's text, any line breaks, blank lines skipped. A line with fewer than three "#"
// fails the whole file naming `fileName` and the line.
VersionFile parseVersionFile(const QString& fileName, const QString& text);
// Reads a file in UTF-8 or code page 1250 (see common::decodeText); a missing or unreadable file fails
// naming it.
VersionFile readVersionFile(const QString& path);
// The text written for `entries`: one "type#name#version#timestamp#" line each (six blanks for no version),
// CR LF after every line.
QString versionFileText(const std::vector<VersionEntry>& entries);

struct VersionFileWrite {
    bool ok = false;
    QString message;
};
// Writes the file whole or not at all; code page 1250 when every character fits, else UTF-8.
VersionFileWrite writeVersionFile(const QString& path, const std::vector<VersionEntry>& entries);

// The rows of a result for an upgrade report: `header` and then each row as one tab-separated line, CR LF
// after every line. A tab or line break inside a value becomes a blank so that every line keeps its columns.
QString tabSeparatedText(const QStringList& header, const std::vector<QStringList>& rows);
// Writes that text in UTF-8, whole or not at all.
VersionFileWrite writeTabSeparated(const QString& path, const QStringList& header,
                                   const std::vector<QStringList>& rows);

// The file the check uses when none is set: "C:\VEXA_OSN.VER" on Windows, <home>/VEXA_OSN.VER elsewhere.
QString defaultVersionFilePath();

// ---- Comparison ----

struct VersionDifference {
    enum class Kind {
        Version,       // the database has another version than the file
        Timestamp,     // the database object is older than the file's (timestamps compared)
        MissingInDb,   // the file names an object the database lacks
        MissingInFile, // the database has a versioned object no file line names
    };
    Kind kind = Kind::Version;
    QString type;
    QString name;
    QString expected; // the file's version or timestamp; for MissingInFile the "not in the file" text
    QString found;    // the database's version or timestamp; for MissingInDb "not EXIST"
};

struct VersionComparison {
    bool ok = false; // false when the check could not be made (a file fault, no line compared)
    QString message;
    std::vector<VersionDifference> differences;
    int compared = 0;      // database objects a file line named
    int withoutMarker = 0; // of those, objects without a marker (never different)
    bool matches() const { return ok && differences.empty(); }
    // "412 objects compared, 3 without a version marker"
    QString summary() const;
};

// Compares the database with the lines of a version file over the listed types. An object without a marker
// never differs. Every database object of a listed type that carries a version and that no line names is
// reported. A file with no line of a listed type fails: there is nothing to prove.
VersionComparison compareVersions(const std::vector<VersionEntry>& database,
                                  const std::vector<VersionFileLine>& file, const QString& types,
                                  bool compareTimestamps);

// "Show Version": one row per database object of a listed type: type (only on the first row of a run of
// equal types), name, an empty column, version.
std::vector<QStringList> versionRows(const std::vector<VersionEntry>& database, const QString& types);

// ---- The check as one call ----

struct VersionCheckRequest {
    QString file;
    QString owner;
    QString types; // empty or "ALL": the default list
    bool compareTimestamps = false;
};

// Reads the file, then the database, and compares. A file fault fails before the database is asked.
// Database failures are reported in the result.
VersionComparison checkVersions(db::Session& session, const VersionCheckRequest& request);

// The VERSION command's failure text, the same for every host: why the check could not be made, or how
// many objects differ with the summary. Empty when everything matched.
QString versionFailureMessage(const VersionComparison& result);

// One difference as a line for a report: "PACKAGE BODY PCK_X expected V01.05 found V01.04".
QString differenceLine(const VersionDifference& difference);

} // namespace vexa::scripts
