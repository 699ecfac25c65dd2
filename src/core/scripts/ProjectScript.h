#pragma once

// The script generator: the source files of a project turned into one script in the repository loader's
// format (every file's lines, then a line "/"), and saved beside the other scripts.

#include "Projects.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

struct ProjectScript {
    bool ok = false;
    QString message; // why it was not built: the entry and path of a file that cannot be read, a failed read
    QStringList lines;
    int files = 0; // entries taken
};

// The entries of one type of the project, in the list's order (position, then name).
using EntriesOfType = std::function<std::vector<ProjectEntry>(const QString& type)>;

// The types a script takes: the type box's, or with the box empty PACKAGE, FUNCTION, PROCEDURE, TRIGGER and
// then the entries whose type is ALL.
QStringList projectScriptTypes(const QString& typeBox);

// Builds the script; every entry is taken once, and only those whose position is below 100 either way.
// An entry whose file cannot be found or read stops the build. `entriesOf` may throw OraError.
ProjectScript buildProjectScript(const EntriesOfType& entriesOf, const DirectoryAliases& aliases,
                                 const QString& typeBox);
// The same over the project table. Never throws.
ProjectScript buildProjectScript(db::Session& session, const QString& project, const QString& typeBox,
                                 const QString& nameFilter, const DirectoryAliases& aliases);

struct ProjectScriptSave {
    bool ok = false;
    QString message; // nizDef, a failure naming the file, or nizPrep
    QString path;
};

// Writes the script as FOLDER/NAME.SQL (the name upper-cased), replacing a file of that name in one step:
// CR LF, code page 1250 when every character fits, else UTF-8. The name must be a plain file name.
ProjectScriptSave saveProjectScript(const QString& folder, const QString& scriptName,
                                    const QStringList& lines);

// "DEFINE SCRIPT NAME!" and "SCRIPT IS PREPARED" in the current language.
QString nizDefScript();
QString nizPrepScript();

} // namespace vexa::scripts
