/*
 * Reads the rows of VEXA_UTIL.VEXA_PL and works with the files those rows name. readEntries maps
 * result columns by name through ProjectColumns, so a result that lacks a column gives empty text
 * or position 0. DirectoryAliases is filled from the DIRECTORY rows, and resolveDrive must run
 * after the last row and before any lookup. That call replaces the "#DRIVE" prefixes and builds
 * the directory-to-alias map. entryFileText builds an entry's stored path and locateEntryFile
 * finds it on disk; compileProject and ProjectSearch both reach each entry's source this way. Rows
 * are prepared for saving by rowAsSaved and rowValues and written through the worksheet row edits.
 */
#include "Projects.h"

#include "core/common/Platform.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QFile>

namespace vexa::scripts {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

QString textOf(const db::Query& q, int column)
{
    // A negative column means the result lacks it, and that reads as empty text.
    return column < 0 ? QString() : q.value(column).toString();
}

// Stored paths are Windows paths; this machine may speak "/" only.
QString onThisMachine(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

bool endsWithSeparator(const QString& text)
{
    return text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'));
}

// "C:\SRC\" and "C:\SRC" are one directory.
QString directoryKey(const QString& upperDir)
{
    QString key = upperDir;
    // Trailing separators are chopped but one character is always kept, so "C:\SRC\\" gives
    // "C:\SRC" while a lone "\" stays as it is.
    while (key.size() > 1 && endsWithSeparator(key))
        key.chop(1);
    return key;
}

} // namespace

QStringList quALLProjectsSql()
{
    return {QStringLiteral("select project from vexa_util.vexa_pl"), QStringLiteral("group by project"),
            QStringLiteral("order by project  ")};
}

QStringList quVEXA_PLSql()
{
    return {QStringLiteral("select proj.*,proj.rowid"), QStringLiteral("from VEXA_UTIL.VEXA_PL  PROJ"),
            QStringLiteral("where PROJECT=:PROJECT and (:tip ='ALL'  or TYPE=:TIP) and "),
            QStringLiteral("          (name is null   or name like :name)"),
            QStringLiteral("order by position,name")};
}

QStringList quDirSql()
{
    // Alias rows are told apart by position -1000 inside the project "DIRECTORY".
    return {QStringLiteral("select * from vexa_util.vexa_pl"),
            QStringLiteral("   where position=-1000 and project='DIRECTORY'")};
}

QStringList readProjects(db::Session& session)
{
    db::Query q(session);
    q.setSql(quALLProjectsSql());
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

void bindProjectQuery(db::Query& query, const QString& project, const QString& type,
                      const QString& nameFilter)
{
    query.setSql(quVEXA_PLSql());
    query.bind(QStringLiteral("PROJECT"), db::Value::text(project));
    query.bind(QStringLiteral("TIP"), db::Value::text(type));
    // The filter is wrapped in "%" so it matches anywhere in the name; an empty filter gives "%%",
    // which matches any non-null name. A "%" or "_" inside the filter acts as a wildcard.
    query.bind(QStringLiteral("name"), db::Value::text(QLatin1Char('%') + nameFilter + QLatin1Char('%')));
}

ProjectColumns ProjectColumns::of(const QList<db::ColumnInfo>& columns)
{
    // Names are compared without regard to case, the first match wins, and -1 means the result has
    // no such column.
    auto find = [&](const char* name) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    ProjectColumns c;
    c.project = find("PROJECT");
    c.type = find("TYPE");
    c.name = find("NAME");
    c.position = find("POSITION");
    c.description = find("DESCRIPTION");
    c.fileDir = find("FILE_DIR");
    c.commentLong = find("COMMENT_LONG");
    return c;
}

std::vector<ProjectEntry> readEntries(db::Query& q)
{
    const ProjectColumns c = ProjectColumns::of(q.columns());
    const int rowId = q.fieldIndex(QStringLiteral("ROWID"));
    std::vector<ProjectEntry> out;
    for (; !q.eof(); q.next()) {
        ProjectEntry e;
        e.rowId = textOf(q, rowId);
        e.project = textOf(q, c.project);
        e.type = textOf(q, c.type);
        e.name = textOf(q, c.name);
        // The position text goes through toInt, so NULL, non-numeric text or a missing column all
        // give 0.
        e.position = c.position < 0 ? 0 : textOf(q, c.position).toInt();
        e.description = textOf(q, c.description);
        e.fileDir = textOf(q, c.fileDir);
        e.commentLong = textOf(q, c.commentLong);
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<ProjectEntry> readEntries(db::Session& session, const QString& project, const QString& type,
                                      const QString& nameFilter)
{
    db::Query q(session);
    bindProjectQuery(q, project, type, nameFilter);
    q.open();
    return readEntries(q);
}

void DirectoryAliases::addRow(const QString& name, const QString& directory)
{
    const QString upperName = name.toUpper();
    const QString upperDir = directory.toUpper();
    // A "#DRIVE" row only sets the drive and is not added as an alias; if there are several, the
    // last one read wins.
    if (upperName == kDriveAlias) {
        m_drive = upperDir;
        return;
    }
    // Empty names and repeated names are ignored, so the first row of a name keeps its directory.
    if (upperName.isEmpty() || m_dirByName.contains(upperName))
        return;
    m_names << upperName;
    m_dirByName.insert(upperName, upperDir);
}

void DirectoryAliases::resolveDrive()
{
    // The reverse map is cleared so that each call rebuilds it from the current alias directories.
    m_nameByDir.clear();
    for (const QString& name : std::as_const(m_names)) {
        QString& dir = m_dirByName[name];
        // The substitution is done in place: with drive "D:", the directory "#DRIVE\SRC" becomes
        // "D:\SRC".
        if (dir.startsWith(kDriveAlias))
            dir = m_drive + dir.mid(kDriveAlias.size());
        const QString key = directoryKey(dir);
        // When two aliases share a directory, the one read first keeps the reverse entry.
        if (!m_nameByDir.contains(key))
            m_nameByDir.insert(key, name);
    }
}

DirectoryAliases DirectoryAliases::read(db::Session& session)
{
    db::Query q(session);
    q.setSql(quDirSql());
    q.open();
    const int name = q.fieldIndex(QStringLiteral("NAME"));
    const int dir = q.fieldIndex(QStringLiteral("FILE_DIR"));
    DirectoryAliases aliases;
    // A row with an empty or missing NAME is dropped by addRow.
    for (; !q.eof(); q.next())
        aliases.addRow(textOf(q, name), textOf(q, dir));
    // The drive is resolved only after every row has been added, because the "#DRIVE" row may come
    // after the aliases that use it.
    aliases.resolveDrive();
    return aliases;
}

QString DirectoryAliases::pretvoriDirektorij(const QString& text) const
{
    const QString upper = text.toUpper();
    // Only text beginning with "#" is looked up. Unknown aliases, and all other text, come back
    // upper-cased and otherwise unchanged.
    if (upper.startsWith(QLatin1Char('#'))) {
        const auto it = m_dirByName.constFind(upper);
        if (it != m_dirByName.constEnd())
            return it.value();
    }
    return upper;
}

QString DirectoryAliases::directoryToAlias(const QString& directory) const
{
    const QString upper = directory.toUpper();
    // The lookup uses directoryKey, so "c:\src\" finds the alias of "C:\SRC".
    const auto it = m_nameByDir.constFind(directoryKey(upper));
    return it == m_nameByDir.constEnd() ? upper : it.value();
}

int desnaPozicija(const QString& text)
{
    // The later of the two separators counts: "C:\SRC\A.SQL" has its last "\" at index 6, so the
    // result is 7.
    const qsizetype at = std::max(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? -1 : int(at) + 1;
}

QString entryFileText(const ProjectEntry& entry, const DirectoryAliases& aliases)
{
    QString dir = aliases.pretvoriDirektorij(entry.fileDir);
    // A separator is added only between a non-empty directory and the name: "#SRC" resolving to
    // "C:\SRC" gives "C:\SRC\PKG.SQL", and an empty directory gives "PKG.SQL".
    if (!dir.isEmpty() && !endsWithSeparator(dir))
        dir += QLatin1Char('\\');
    return dir + entry.name + QStringLiteral(".SQL");
}

QString locateEntryFile(const ProjectEntry& entry, const DirectoryAliases& aliases)
{
    // An entry without a name has no file; callers treat the empty result as "not found".
    if (entry.name.isEmpty())
        return {};
    return common::findFileIgnoringCase(onThisMachine(entryFileText(entry, aliases)));
}

AddedFile splitAddedFile(const QString& path)
{
    const int at = desnaPozicija(path);
    AddedFile f;
    // The position is 1-based, so left(at - 1) drops the separator: "C:\SRC\pkg.sql" gives
    // "C:\SRC" and "pkg". Without a separator the directory is empty and the whole path becomes
    // the name.
    f.directory = at < 0 ? QString() : path.left(at - 1);
    f.name = at < 0 ? path : path.mid(at);
    if (f.name.endsWith(QStringLiteral(".sql"), Qt::CaseInsensitive))
        f.name.chop(4);
    return f;
}

ProjectEntry entryForAddedFile(const QString& path, const QString& project, const QString& type,
                               const DirectoryAliases& aliases)
{
    const AddedFile f = splitAddedFile(path);
    ProjectEntry e;
    e.project = project;
    e.type = type;
    e.name = f.name;
    e.position = 1;
    e.description = QStringLiteral("desc");
    // When no alias stands for the directory, the directory is stored upper-cased.
    e.fileDir = aliases.directoryToAlias(f.directory);
    return e;
}

ProjectEntry rowAsSaved(ProjectEntry entry, const DirectoryAliases& aliases)
{
    if (entry.project.toUpper() == kDirectoryProject) {
        // Position -1000 keeps the row among those that quDirSql reads back as aliases.
        entry.position = kAliasPosition;
        entry.fileDir = entry.fileDir.toUpper();
        if (!entry.name.startsWith(QLatin1Char('#')))
            entry.name.prepend(QLatin1Char('#'));
    } else {
        // An existing alias passes through unchanged only if it matches no directory key, since
        // directoryToAlias returns the upper-cased text in that case.
        entry.fileDir = aliases.directoryToAlias(entry.fileDir);
    }
    return entry;
}

worksheet::EditTarget projectEditTarget(const QList<db::ColumnInfo>& columns)
{
    return worksheet::targetOf(quVEXA_PLSql().join(QLatin1Char('\n')), columns);
}

std::map<int, db::Value> rowValues(const ProjectEntry& e, const ProjectColumns& c)
{
    std::map<int, db::Value> v;
    auto put = [&](int column, const db::Value& value) {
        // Columns the result lacks are left out of the edit.
        if (column >= 0)
            v[column] = value;
    };
    // Empty text is written as NULL, while the position is always written, as an integer.
    auto textOrNull = [](const QString& s) { return s.isEmpty() ? db::Value() : db::Value::text(s); };
    put(c.project, textOrNull(e.project));
    put(c.type, textOrNull(e.type));
    put(c.name, textOrNull(e.name));
    put(c.position, db::Value::integer(e.position));
    put(c.description, textOrNull(e.description));
    put(c.fileDir, textOrNull(e.fileDir));
    put(c.commentLong, textOrNull(e.commentLong));
    return v;
}

worksheet::ApplyResult insertEntry(db::Session& session, const QList<db::ColumnInfo>& columns,
                                   const ProjectEntry& entry)
{
    const worksheet::EditTarget target = projectEditTarget(columns);
    // A result that cannot be mapped onto the table is refused before any edit touches the
    // session.
    if (!target.ok) {
        worksheet::ApplyResult refused;
        refused.error = target.error;
        return refused;
    }
    worksheet::RowEdits edits;
    edits.insertRow(rowValues(entry, ProjectColumns::of(columns)));
    return edits.apply(session, target);
}

QString ProjectCompileResult::errorList() const
{
    QString out;
    // Each failed file is followed by CR, so two failures give "A\rB\r".
    for (const ProjectCompileFailure& f : failures)
        out += f.file + QLatin1Char('\r');
    return out;
}

std::optional<QStringList> readSourceLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return common::splitLines(common::decodeText(f.readAll()));
}

ProjectCompileResult compileProject(db::Session& session, const std::vector<ProjectEntry>& entries,
                                    const DirectoryAliases& aliases, const plsql::CompileOptions& options,
                                    const ProjectCompileCallbacks& callbacks, const std::atomic<bool>& stop)
{
    ProjectCompileResult result;
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        // The limit is checked before each entry, so the loop ends right after the sixth failure
        // has been recorded.
        if (int(result.failures.size()) >= ProjectCompileResult::kMaxFailures)
            break;
        if (stop.load()) {
            result.stopped = true;
            break;
        }
        const ProjectEntry& entry = entries[std::size_t(i)];
        // Skipped entries still count in the index and count passed to the starting callback.
        if (!entry.takenByCompile())
            continue;
        if (callbacks.starting)
            callbacks.starting(i, count, entry);

        ProjectCompileFailure failure;
        failure.entry = entry;
        const QString file = locateEntryFile(entry, aliases);
        failure.file = file.isEmpty() ? entryFileText(entry, aliases) : file;
        std::optional<QStringList> lines;
        if (!file.isEmpty())
            lines = readSourceLines(file);
        if (file.isEmpty()) {
            failure.message = tr("The file %1 does not exist").arg(failure.file);
        } else if (!lines) {
            failure.message = tr("The file %1 cannot be read").arg(file);
        } else {
            failure.canOpen = true;
            // The stop flag goes into the compile so that a long file can be interrupted mid-way.
            const plsql::CompileResult compiled = plsql::compileText(session, *lines, options, {}, stop);
            if (compiled.ok()) {
                ++result.compiled;
            } else if (compiled.refused) {
                failure.message = compiled.message;
            } else {
                // The failure message comes from the first unit that failed: its own message if it
                // has one, otherwise its first error, otherwise "Not compiled".
                for (const plsql::UnitResult& u : compiled.units) {
                    if (u.ok())
                        continue;
                    failure.message = !u.message.isEmpty() ? u.message
                                      : !u.errors.empty()  ? u.errors.front().napaka
                                                           : tr("Not compiled");
                    break;
                }
                if (failure.message.isEmpty())
                    failure.message = tr("Not compiled");
            }
            // A stop during a compile that succeeded leaves at once, without a commit. If the
            // compile had failed, the failure is recorded and the commit below is attempted before
            // the loop ends.
            if (compiled.stopped) {
                result.stopped = true;
                if (compiled.ok())
                    break;
            }
        }
        if (!failure.message.isEmpty()) {
            result.failures.push_back(failure);
            if (callbacks.failed)
                callbacks.failed(failure);
        }
        try {
            // The commit follows every entry, including ones whose file was missing or unreadable.
            session.commit();
        } catch (const db::OraError&) {
            // The commit after a compile has nothing of its own to lose; a lost session ends the loop.
            if (!session.isConnected()) {
                result.stopped = true;
                break;
            }
        }
        if (result.stopped)
            break;
    }
    return result;
}

ProjectSearch::ProjectSearch(std::vector<ProjectEntry> entries, DirectoryAliases aliases, const QString& text)
    : m_entries(std::move(entries)), m_aliases(std::move(aliases)), m_text(text.toUpper())
{
    // An empty search text makes the search start at its end, so next() returns nothing.
    if (m_text.isEmpty())
        m_next = int(m_entries.size());
}

std::optional<ProjectSearch::Hit> ProjectSearch::next()
{
    while (m_next < int(m_entries.size())) {
        // m_next is advanced before the file is checked, so the next call resumes just after a
        // hit.
        const int index = m_next++;
        const ProjectEntry& entry = m_entries[std::size_t(index)];
        const QString file = locateEntryFile(entry, m_aliases);
        if (file.isEmpty())
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Both the text and the file's contents are upper-cased, which makes the match
        // case-insensitive.
        if (common::decodeText(f.readAll()).toUpper().contains(m_text))
            return Hit{index, entry, file};
    }
    return std::nullopt;
}

} // namespace vexa::scripts
