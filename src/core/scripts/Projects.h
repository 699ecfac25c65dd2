#pragma once

// Projects of PL/SQL source files kept in VEXA_UTIL.VEXA_PL: the entries of a project, the directory
// aliases of the reserved project "DIRECTORY", where an entry's file lies, the rules a row obeys when it is
// saved, and the loops that compile or search every file of a project.

#include "core/plsql/CompileEngine.h"
#include "core/worksheet/EditableRows.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::scripts {

inline const QString kDirectoryProject = QStringLiteral("DIRECTORY");
inline const QString kDriveAlias = QStringLiteral("#DRIVE");
constexpr int kAliasPosition = -1000;
// Entries whose position has an absolute value of this or more are left out of compiles and scripts.
constexpr int kSkippedPosition = 100;

// The project list, the entries of one project and the alias rows.
QStringList quALLProjectsSql();
QStringList quVEXA_PLSql();
QStringList quDirSql();

// The names of the projects. Throws OraError.
QStringList readProjects(db::Session& session);

// Binds the entry list: :PROJECT, :TIP ("ALL" for every type) and :name ("%" + filter + "%").
void bindProjectQuery(db::Query& query, const QString& project, const QString& type,
                      const QString& nameFilter);

struct ProjectEntry {
    QString rowId;
    QString project;
    QString type;
    QString name;
    int position = 0; // NULL reads as 0
    QString description;
    QString fileDir;
    QString commentLong;

    bool takenByCompile() const { return position > -kSkippedPosition && position < kSkippedPosition; }
};

// Every row of an open entry list, in its order. Throws OraError.
std::vector<ProjectEntry> readEntries(db::Query& query);
// Opens the entry list and reads it. Throws OraError.
std::vector<ProjectEntry> readEntries(db::Session& session, const QString& project, const QString& type,
                                      const QString& nameFilter);

// Directory aliases: "#NAME" stands for a directory; a directory that begins with "#DRIVE" begins with the
// "#DRIVE" row's text instead. Names and directories are kept upper-cased.
class DirectoryAliases {
public:
    // Adds one alias row as it is stored (a "#DRIVE" row sets the drive). Call resolveDrive() after the last.
    void addRow(const QString& name, const QString& directory);
    // Replaces a leading "#DRIVE" of every alias directory by the drive.
    void resolveDrive();
    // Reads the alias rows (quDir). Throws OraError.
    static DirectoryAliases read(db::Session& session);

    // Alias to directory: the alias's directory when the text names one, else the upper-cased text.
    QString pretvoriDirektorij(const QString& text) const;
    // Directory to alias: the first alias with exactly this directory, else the upper-cased text.
    QString directoryToAlias(const QString& directory) const;

    const QString& drive() const { return m_drive; }
    int count() const { return int(m_names.size()); }

private:
    QString m_drive;
    QStringList m_names; // in the order read
    QHash<QString, QString> m_dirByName;
    QHash<QString, QString> m_nameByDir; // the first alias of each directory
};

// 1-based position of the last path separator ("\" or "/") in `text`, -1 when there is none.
int desnaPozicija(const QString& text);

// An entry's file as stored: its directory (an alias resolved), "\", its name, ".SQL".
QString entryFileText(const ProjectEntry& entry, const DirectoryAliases& aliases);
// The file on this machine that the entry names, found without regard to case; empty when there is none.
QString locateEntryFile(const ProjectEntry& entry, const DirectoryAliases& aliases);

// A chosen file split into the directory before its last separator (empty when there is none) and the name
// after it without its ".sql".
struct AddedFile {
    QString directory;
    QString name;
};
AddedFile splitAddedFile(const QString& path);

// The row of a chosen file: project and type of the boxes, the directory as an alias where one stands for
// it, description "desc", position 1.
ProjectEntry entryForAddedFile(const QString& path, const QString& project, const QString& type,
                               const DirectoryAliases& aliases);

// The rules of a saved row. In "DIRECTORY": position -1000, directory upper-cased, the name with a leading
// "#". Elsewhere: the directory replaced by its alias (upper-cased when there is none).
ProjectEntry rowAsSaved(ProjectEntry entry, const DirectoryAliases& aliases);

// How the grid's result maps onto the table, for the row edits.
worksheet::EditTarget projectEditTarget(const QList<db::ColumnInfo>& columns);

// The result columns of the table's own columns, -1 when the result lacks one.
struct ProjectColumns {
    int project = -1, type = -1, name = -1, position = -1, description = -1, fileDir = -1, commentLong = -1;
    static ProjectColumns of(const QList<db::ColumnInfo>& columns);
};
// The values of a row as the edits write them.
std::map<int, db::Value> rowValues(const ProjectEntry& entry, const ProjectColumns& columns);

// Inserts one row into the table of a result with these columns and commits; a row the server refuses is
// rolled back and the failure returned.
worksheet::ApplyResult insertEntry(db::Session& session, const QList<db::ColumnInfo>& columns,
                                   const ProjectEntry& entry);

// Compile All: from `entries` (already cut to the current row onward) each entry taken by compiles goes
// through the PL/SQL compile engine; a file that is missing, unreadable, refused or compiled with errors
// counts as failed; the loop ends after six failures. Commits after each file.
struct ProjectCompileFailure {
    ProjectEntry entry;
    QString file;         // the file as it stands on disk, or as stored when it cannot be found
    QString message;      // why it failed
    bool canOpen = false; // the file exists, so the editor can show it
};

struct ProjectCompileResult {
    int compiled = 0;
    std::vector<ProjectCompileFailure> failures;
    bool stopped = false; // the stop flag or a lost session ended it
    static constexpr int kMaxFailures = 6;
    // The files that failed, one a line, each ended by CR as the error list shows them.
    QString errorList() const;
};

struct ProjectCompileCallbacks {
    std::function<void(int index, int count, const ProjectEntry& entry)> starting;
    std::function<void(const ProjectCompileFailure& failure)> failed; // e.g. open the file in the editor
};

ProjectCompileResult compileProject(db::Session& session, const std::vector<ProjectEntry>& entries,
                                    const DirectoryAliases& aliases, const plsql::CompileOptions& options,
                                    const ProjectCompileCallbacks& callbacks, const std::atomic<bool>& stop);

// Searching the files of a project for a text (compared upper-cased), one hit at a time, so that the
// caller can ask about each hit and come back when it likes.
class ProjectSearch {
public:
    struct Hit {
        int index = -1;
        ProjectEntry entry;
        QString file;
    };

    ProjectSearch(std::vector<ProjectEntry> entries, DirectoryAliases aliases, const QString& text);
    // The next entry whose file holds the text; nothing at the end. Files that cannot be found or read are
    // passed over.
    std::optional<Hit> next();
    bool atEnd() const { return m_next >= int(m_entries.size()); }

private:
    std::vector<ProjectEntry> m_entries;
    DirectoryAliases m_aliases;
    QString m_text;
    int m_next = 0;
};

// The lines of a text file read as the program reads outside files; nothing when it cannot be read.
std::optional<QStringList> readSourceLines(const QString& path);

} // namespace vexa::scripts
