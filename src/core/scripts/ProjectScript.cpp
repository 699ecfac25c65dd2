/*
 * Builds one loader script out of the source files of a project's entries and saves it as a .SQL
 * file. buildProjectScript walks the types from projectScriptTypes and asks the entry source for
 * each type's entries. It skips entries outside the compile range and entries it has already
 * taken, then finds and reads each file through locateEntryFile and readSourceLines. For each file
 * it appends the file's lines and then a "/" line. The session overload feeds it from readEntries
 * and turns an OraError into a failed result. saveProjectScript checks the name and the folder
 * before it writes the joined lines through QSaveFile.
 */
#include "ProjectScript.h"

#include "core/common/TextCodec.h"
#include "core/db/OraError.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QSet>

namespace vexa::scripts {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

bool plainFileName(const QString& name)
{
    // These are the characters refused in Windows file names; control characters below 0x20 and
    // the names "." and ".." are rejected as well.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

QString nizDefScript()
{
    return tr("DEFINE SCRIPT NAME!");
}

QString nizPrepScript()
{
    return tr("SCRIPT IS PREPARED");
}

QStringList projectScriptTypes(const QString& typeBox)
{
    // A non-empty box yields only its own type, trimmed and upper-cased: " package " gives
    // {"PACKAGE"}.
    const QString type = typeBox.trimmed().toUpper();
    if (!type.isEmpty())
        return {type};
    return {QStringLiteral("PACKAGE"), QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE"),
            QStringLiteral("TRIGGER"), QStringLiteral("ALL")};
}

ProjectScript buildProjectScript(const EntriesOfType& entriesOf, const DirectoryAliases& aliases,
                                 const QString& typeBox)
{
    ProjectScript script;
    QSet<QString> taken;
    for (const QString& type : projectScriptTypes(typeBox)) {
        for (const ProjectEntry& entry : entriesOf(type)) {
            // With type ALL the list holds every entry again; each goes into the script once.
            const QString key =
                entry.rowId.isEmpty() ? entry.fileDir + QLatin1Char('\n') + entry.name : entry.rowId;
            // Entries outside the position range are skipped, and so is a key seen already, which
            // happens when the ALL pass repeats an entry from an earlier type.
            if (!entry.takenByCompile() || taken.contains(key))
                continue;
            taken.insert(key);
            const QString file = locateEntryFile(entry, aliases);
            // A file that cannot be found gives an empty path, which is treated as unreadable
            // without any attempt to open it.
            const std::optional<QStringList> lines = file.isEmpty() ? std::nullopt : readSourceLines(file);
            if (!lines) {
                // The message names the stored path when the file was not found, and the on-disk
                // path when it was found but could not be read. The lines are cleared and ok stays
                // false, so a failed build returns no partial script.
                script.message = tr("Entry %1: the file %2 cannot be read")
                                     .arg(entry.name, file.isEmpty() ? entryFileText(entry, aliases) : file);
                script.lines.clear();
                return script;
            }
            script.lines += *lines;
            script.lines << QStringLiteral("/");
            ++script.files;
        }
    }
    // ok is set only after every type's entries have been appended.
    script.ok = true;
    return script;
}

ProjectScript buildProjectScript(db::Session& session, const QString& project, const QString& typeBox,
                                 const QString& nameFilter, const DirectoryAliases& aliases)
{
    try {
        return buildProjectScript(
            [&](const QString& type) { return readEntries(session, project, type, nameFilter); }, aliases,
            typeBox);
    } catch (const db::OraError& e) {
        // A fresh result is returned, so ok is false and lines is empty, with only the server's
        // message in it.
        ProjectScript failed;
        failed.message = e.message();
        return failed;
    }
}

ProjectScriptSave saveProjectScript(const QString& folder, const QString& scriptName,
                                    const QStringList& lines)
{
    ProjectScriptSave save;
    // The name is upper-cased before it is checked, and ".SQL" is always appended: "proj1" becomes
    // "PROJ1.SQL".
    const QString name = scriptName.trimmed().toUpper();
    if (!plainFileName(name)) {
        save.message = nizDefScript();
        return save;
    }
    if (folder.trimmed().isEmpty()) {
        save.message = tr("Choose the folder of the script");
        return save;
    }
    QString dir = folder.trimmed();
    // Backslashes become "/" so that QDir can join the folder and the name on any platform.
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    save.path = QDir(dir).filePath(name + QStringLiteral(".SQL"));
    // Lines are joined with CR LF and the last line also ends with CR LF; an empty list writes an
    // empty file.
    QString text = lines.join(QStringLiteral("\r\n"));
    if (!lines.isEmpty())
        text += QStringLiteral("\r\n");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing script as it was.
    QSaveFile f(save.path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(common::encodeText(text, common::TextEncoding::Windows1250)) < 0 || !f.commit()) {
        save.message = tr("The script %1 cannot be written: %2").arg(save.path, f.errorString());
        return save;
    }
    save.ok = true;
    save.message = nizPrepScript();
    return save;
}

} // namespace vexa::scripts
