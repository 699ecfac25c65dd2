/*
 * Tests the helpers behind project entries kept in a table. DirectoryAliases turns "#" names into
 * directories and back, with the #DRIVE row as the base of other aliases, and the path helpers
 * split and locate entry files. rowAsSaved applies the save rules, and readEntries and insertEntry
 * talk to the server through a ReplayFixture session that answers expected statements.
 * compileProject, ProjectSearch and buildProjectScript walk a list of entries, reading their files
 * from a temporary folder, and saveProjectScript writes the built lines.
 */
#include "core/scripts/Projects.h"

#include "CompileReplay.h"
#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/common/TextCodec.h"
#include "core/db/Statement.h"
#include "core/scripts/ProjectScript.h"
#include "core/scripts/ScriptLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// The entry query as one text with its lines joined by newlines; readEntries and the per-type
// reads of buildProjectScript are expected to send exactly this.
const QString kEntriesSql = quVEXA_PLSql().join(QLatin1Char('\n'));

// The columns in the order entryRows fills each row; only POSITION and ROWID get a type other than
// the default.
QList<db::ColumnInfo> projectColumns()
{
    return {{"PROJECT"},     {"TYPE"},     {"NAME"},         {"POSITION", db::ColumnType::Number},
            {"DESCRIPTION"}, {"FILE_DIR"}, {"COMMENT_LONG"}, {"ROWID", db::ColumnType::RowId}};
}

struct Row {
    const char* rowId;
    const char* project;
    const char* type;
    const char* name;
    int position;
    const char* dir;
};

// Every row gets "desc" as its description, a null long comment, and its rowId in the last column,
// which projectColumns names ROWID.
db::ResultSet entryRows(const std::vector<Row>& rows)
{
    db::ResultSet rs;
    rs.columns = projectColumns();
    for (const Row& r : rows)
        rs.rows.push_back({db::Value::text(r.project), db::Value::text(r.type), db::Value::text(r.name),
                           db::Value::integer(r.position), db::Value::text("desc"), db::Value::text(r.dir),
                           db::Value(), db::Value::text(r.rowId)});
    return rs;
}

// All rows go in first and resolveDrive runs once at the end, so an alias written through #DRIVE
// gets the drive even when the drive row comes later, as "#src" does before "#Drive" in the first
// alias test.
DirectoryAliases aliasesOf(const std::vector<std::pair<QString, QString>>& rows)
{
    DirectoryAliases a;
    for (const auto& [name, dir] : rows)
        a.addRow(name, dir);
    a.resolveDrive();
    return a;
}

// Without a given rowId the name serves as one, so entries with different names still have
// different ids.
ProjectEntry entry(const QString& name, const QString& dir, int position = 1, const QString& rowId = {})
{
    ProjectEntry e;
    e.rowId = rowId.isEmpty() ? name : rowId;
    e.project = QStringLiteral("PRJ");
    e.type = QStringLiteral("PROCEDURE");
    e.name = name;
    e.position = position;
    e.fileDir = dir;
    return e;
}

// A folder of source files. Stored directories are upper case with "\"; the files here are lower case.
struct SourceDir {
    QTemporaryDir tmp;
    // The temporary path upper-cased, like a stored directory; the lookups below still expect the
    // file under its real path, so they must match names without regard to case.
    QString dir() const { return tmp.path().toUpper(); }
    void write(const QString& name, const QByteArray& content) const
    {
        QFile f(tmp.filePath(name));
        // ASSERT_TRUE in a void helper leaves only the helper on failure; the calling test goes
        // on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
};

} // namespace

TEST(ProjectAliases, DriveRowAndAliasesResolveBothWays)
{
    // Names and directories are given in mixed case. The drive row "#Drive" is not counted among
    // the four aliases, and "#ROOT" refers to #DRIVE itself, so it resolves to the drive alone.
    const DirectoryAliases a = aliasesOf({{"#src", "#drive\\src\\pkg"},
                                          {"#Drive", "c:"},
                                          {"#LIB", "d:\\lib"},
                                          {"#LIB2", "D:\\LIB"},
                                          {"#ROOT", "#DRIVE"}});
    EXPECT_EQ(a.drive(), "C:");
    EXPECT_EQ(a.count(), 4);
    // Each case converts the input with pretvoriDirektorij and maps the result back with
    // directoryToAlias. An unknown alias comes back upper-cased as it is, a directory without an
    // alias stays a directory, and "d:\lib" finds "#LIB" even though "#LIB2" names the same
    // directory.
    const struct {
        const char* in;
        const char* toDir;
        const char* toAlias;
    } cases[] = {
        {"#src", "C:\\SRC\\PKG", "#SRC"}, // an alias names itself; its directory names the alias
        {"#root", "C:", "#ROOT"},
        {"#lib2", "D:\\LIB", "#LIB"},
        {"#nothere", "#NOTHERE", "#NOTHERE"},
        {"c:\\src\\pkg", "C:\\SRC\\PKG", "#SRC"},
        {"d:\\lib", "D:\\LIB", "#LIB"}, // two aliases of one directory: the first read wins
        {"e:\\other", "E:\\OTHER", "E:\\OTHER"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.pretvoriDirektorij(c.in), c.toDir) << c.in;
        EXPECT_EQ(a.directoryToAlias(a.pretvoriDirektorij(c.in)), c.toAlias) << c.in;
    }
}

TEST(ProjectAliases, ReadFromTheDirectoryRowsOfTheTable)
{
    ReplayFixture f;
    f.connect();
    db::ResultSet rs;
    rs.columns = projectColumns();
    auto row = [](const char* name, const char* dir) {
        return db::Row{db::Value::text("DIRECTORY"),
                       db::Value::text("ALL"),
                       db::Value::text(name),
                       db::Value::integer(-1000),
                       db::Value(),
                       db::Value::text(dir),
                       db::Value(),
                       db::Value::text("AAA")};
    };
    // The drive row is read in lower case and still gives the drive "X:", a UNC path keeps its
    // leading "\\", and only the two other rows count as aliases.
    rs.rows = {row("#SRC", "#DRIVE\\SRC"), row("#drive", "x:"), row("#BIN", "\\\\server\\bin")};
    // This query is matched with its lines joined by spaces, unlike the entry query.
    f.sc->expect(quDirSql().join(' ')).returns(rs);
    const DirectoryAliases a = DirectoryAliases::read(f.session);
    EXPECT_EQ(a.pretvoriDirektorij("#SRC"), "X:\\SRC");
    EXPECT_EQ(a.pretvoriDirektorij("#bin"), "\\\\SERVER\\BIN");
    EXPECT_EQ(a.count(), 2);
}

TEST(ProjectPaths, DesnaPozicijaSplitAndEntryFile)
{
    const struct {
        const char* text;
        int pos;
    } positions[] = {{"C:\\A\\B.SQL", 5}, {"plain", -1}, {"", -1}, {"\\", 1}, {"a/b", 2}, {"a\\b/c.sql", 4}};
    // desnaPozicija gives one past the index of the last "\" or "/", or -1 when there is none: in
    // "C:\A\B.SQL" the last "\" has index 4, so the result is 5.
    for (const auto& c : positions)
        EXPECT_EQ(desnaPozicija(c.text), c.pos) << c.text;

    const struct {
        const char* path;
        const char* dir;
        const char* name;
    } splits[] = {{"C:\\SRC\\pck_a.sql", "C:\\SRC", "pck_a"},
                  {"/home/u/src/P1.SQL", "/home/u/src", "P1"},
                  {"NOSLASH.sql", "", "NOSLASH"},
                  {"C:\\SRC\\readme.txt", "C:\\SRC", "readme.txt"},
                  {"C:\\x.sql\\y", "C:\\x.sql", "y"}};
    // splitAddedFile splits at the last separator and drops the extension only when it is ".sql"
    // in any case. So "readme.txt" keeps its extension, and in "C:\x.sql\y" the ".sql" stays in
    // the directory. Without a separator the directory is empty.
    for (const auto& c : splits) {
        const AddedFile f = splitAddedFile(c.path);
        EXPECT_EQ(f.directory, c.dir) << c.path;
        EXPECT_EQ(f.name, c.name) << c.path;
    }

    // #SRC ends in "\", yet the file text has a single separator. The name is upper-cased and
    // given ".SQL", and an entry with no directory gives the bare file name.
    const DirectoryAliases a = aliasesOf({{"#DRIVE", "c:"}, {"#SRC", "#DRIVE\\SRC\\"}});
    EXPECT_EQ(entryFileText(entry("P1", "#src"), a), "C:\\SRC\\P1.SQL");
    EXPECT_EQ(entryFileText(entry("P1", "d:\\x"), a), "D:\\X\\P1.SQL");
    EXPECT_EQ(entryFileText(entry("P1", ""), a), "P1.SQL");

    // The lower-case directory is matched to #SRC despite its case; the new entry gets position 1
    // and the description "desc".
    const ProjectEntry added = entryForAddedFile("c:\\src\\pck_b.sql", "PRJ", "PACKAGE", a);
    EXPECT_EQ(added.fileDir, "#SRC"); // the directory as its alias, the trailing "\" of the alias aside
    EXPECT_EQ(added.name, "pck_b");
    EXPECT_EQ(added.position, 1);
    EXPECT_EQ(added.description, "desc");
    EXPECT_EQ(added.type, "PACKAGE");
}

TEST(ProjectPaths, EntryFileIsFoundWithoutRegardToCaseThroughTheDriveAlias)
{
    SourceDir src;
    ASSERT_TRUE(QDir(src.tmp.path()).mkdir("pkg"));
    src.write("pkg/pck_a.sql", "x");
    // #PKG reaches the folder through #DRIVE. A directory written with "/" finds the same file,
    // and a missing file or an empty name gives an empty path.
    const DirectoryAliases a = aliasesOf({{"#DRIVE", src.dir()}, {"#PKG", "#DRIVE\\PKG"}});
    EXPECT_EQ(locateEntryFile(entry("PCK_A", "#PKG"), a), src.tmp.filePath("pkg/pck_a.sql"));
    EXPECT_EQ(locateEntryFile(entry("PCK_A", src.dir() + "/PKG"), a), src.tmp.filePath("pkg/pck_a.sql"));
    EXPECT_EQ(locateEntryFile(entry("PCK_B", "#PKG"), a), "");
    EXPECT_EQ(locateEntryFile(entry("", "#PKG"), a), "");
}

TEST(ProjectRows, SaveRulesOfARow)
{
    const DirectoryAliases a = aliasesOf({{"#SRC", "C:\\SRC"}});
    const struct {
        const char* project;
        const char* name;
        int position;
        const char* dir;
        const char* savedName;
        int savedPosition;
        const char* savedDir;
    } cases[] = {
        {"DIRECTORY", "TMP", 5, "c:\\tmp", "#TMP", -1000, "C:\\TMP"},
        {"directory", "#TMP", -1000, "#drive\\x", "#TMP", -1000, "#DRIVE\\X"},
        {"PRJ", "P1", 7, "c:\\src", "P1", 7, "#SRC"},
        {"PRJ", "P1", 7, "e:\\other", "P1", 7, "E:\\OTHER"},
        {"PRJ", "P1", 150, "#src", "P1", 150, "#SRC"},
    };
    // DIRECTORY rows in any case get "#" before a name that lacks it, position -1000, and an
    // upper-cased directory that is not turned into an alias. Other rows keep their name and
    // position, and their directory becomes its alias when one matches; otherwise it is
    // upper-cased.
    for (const auto& c : cases) {
        ProjectEntry e = entry(c.name, c.dir, c.position);
        e.project = c.project;
        const ProjectEntry s = rowAsSaved(e, a);
        EXPECT_EQ(s.name, c.savedName) << c.project << " " << c.name;
        EXPECT_EQ(s.position, c.savedPosition) << c.project << " " << c.name;
        EXPECT_EQ(s.fileDir, c.savedDir) << c.project << " " << c.name;
    }
}

TEST(ProjectRows, EntriesAreReadWithTheirBindsAndAddedRowsGoInByBindsAndCommit)
{
    ReplayFixture f;
    f.connect();
    f.sc->expect(kEntriesSql).returns(entryRows({{"R1", "PRJ", "PACKAGE", "PCK_A", 1, "#SRC"}}));
    // The filter "PCK" is bound as "%PCK%", with project and type bound as PROJECT and TIP, so the
    // query text stays fixed.
    const std::vector<ProjectEntry> got = readEntries(f.session, "PRJ", "PACKAGE", "PCK");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rowId, "R1");
    EXPECT_EQ(got[0].name, "PCK_A");
    EXPECT_EQ(got[0].fileDir, "#SRC");
    EXPECT_EQ(f.bindValue("VEXA_PL", "PROJECT"), "PRJ");
    EXPECT_EQ(f.bindValue("VEXA_PL", "TIP"), "PACKAGE");
    EXPECT_EQ(f.bindValue("VEXA_PL", "NAME"), "%PCK%");

    EXPECT_TRUE(projectEditTarget(projectColumns()).ok);
    // A quote in a name stays a value: nothing typed reaches the statement's text.
    ProjectEntry e = entry("it's", "#SRC", 1);
    // The first insert processes one row and the second is refused with a unique-key error; after
    // that failure the session must have no open transaction.
    f.sc->expectMatch("^insert into VEXA_UTIL\\.VEXA_PL .*")
        .processes(1)
        .then()
        .fails(1, "ORA-00001: unique");
    const worksheet::ApplyResult first = insertEntry(f.session, projectColumns(), e);
    EXPECT_TRUE(first.ok) << first.error.toStdString();
    bool nameBound = false;
    // The quoted name has to arrive as a bind value of the insert.
    for (const db::BindValue& b : f.bindsOf("insert"))
        nameBound = nameBound || b.value.toString() == "it's";
    EXPECT_TRUE(nameBound);
    for (const QString& sql : f.sc->executedSql())
        EXPECT_FALSE(sql.contains("it's")) << sql.toStdString();

    const worksheet::ApplyResult second = insertEntry(f.session, projectColumns(), e);
    EXPECT_FALSE(second.ok);
    EXPECT_FALSE(f.session.inTransaction());
}

namespace {

// Shared setup for the compile tests: a connected replay session, a source folder reached through
// #SRC, and the compile-time query answered with the server time. stop is never set, so each run
// goes to its end.
struct ProjectCompile {
    ReplayFixture f;
    SourceDir src;
    DirectoryAliases aliases;
    plsql::CompileOptions options;
    std::atomic<bool> stop{false};

    ProjectCompile()
    {
        f.connect();
        options.connUser = QStringLiteral("KALM");
        aliases = aliasesOf({{"#SRC", src.dir()}});
        f.sc->expect(vexa::testing::kCompileTimeSql).returns(vexa::testing::serverTime());
    }
};

} // namespace

TEST(ProjectCompileAll, FailingFilesAreListedAndHandedOnAndSkippedPositionsLeftOut)
{
    ProjectCompile c;
    c.src.write("p_ok.sql", "CREATE OR REPLACE PROCEDURE p_ok AS BEGIN NULL; END;\n/\n");
    c.src.write("p_bad.sql", "CREATE OR REPLACE PROCEDURE p_bad AS BEGIN nul; END;\n/\n");
    c.src.write("p_far.sql", "CREATE OR REPLACE PROCEDURE p_far AS BEGIN NULL; END;\n");
    // p_ok compiles with no rows processed and no warning, while p_bad gets warning 24344.
    c.f.sc->expect("CREATE OR REPLACE PROCEDURE p_ok AS BEGIN NULL; END;").processes(0);
    // Created with errors: success with info, which must count as a failure.
    c.f.sc->expect("CREATE OR REPLACE PROCEDURE p_bad AS BEGIN nul; END;")
        .warns(24344, "ORA-24344: success with compilation error");
    // The error query answers nothing for p_ok and one error for p_bad, so only p_bad carries a
    // message.
    c.f.sc->expect(plsql::errorQuerySql().join('\n'))
        .returns(vexa::testing::errorRows({}))
        .then()
        .returns(
            vexa::testing::errorRows({{"P_BAD", 1, 35, "PLS-00201: identifier 'NUL' must be declared"}}));

    // Positions 100 and -100 are left out while 99 and -99 are kept, so neither P_FAR entry is
    // started. P_GONE has no file and fails with canOpen false, and the starting order follows the
    // list.
    const std::vector<ProjectEntry> entries = {entry("P_OK", "#SRC", 1), entry("P_FAR", "#SRC", 100),
                                               entry("P_BAD", "#SRC", 99), entry("P_GONE", "#SRC", -99),
                                               entry("P_FAR", "#SRC", -100)};
    QStringList started, failed;
    ProjectCompileCallbacks cb;
    cb.starting = [&](int, int, const ProjectEntry& e) { started << e.name; };
    cb.failed = [&](const ProjectCompileFailure& fl) { failed << fl.entry.name + (fl.canOpen ? "+" : "-"); };
    const ProjectCompileResult r = compileProject(c.f.session, entries, c.aliases, c.options, cb, c.stop);

    EXPECT_EQ(started, (QStringList{"P_OK", "P_BAD", "P_GONE"}));
    EXPECT_EQ(failed, (QStringList{"P_BAD+", "P_GONE-"}));
    EXPECT_EQ(r.compiled, 1);
    ASSERT_EQ(r.failures.size(), 2u);
    EXPECT_EQ(r.failures[0].file, c.src.tmp.filePath("p_bad.sql"));
    EXPECT_EQ(r.failures[0].message, "PLS-00201: identifier 'NUL' must be declared");
    // errorList puts "\r" after each failing file; a missing file appears under the path built
    // from its alias, its upper-case name and ".SQL".
    EXPECT_EQ(r.errorList(), c.src.tmp.filePath("p_bad.sql") + "\r" + c.src.dir() + "\\P_GONE.SQL\r");
    EXPECT_FALSE(r.stopped);
    // A file ending in "/" is cut into its unit, not sent with the slash.
    EXPECT_FALSE(c.f.sc->executedSql().join('\n').contains("END;\n/"));
    // Three commits are expected, as many as the entries started.
    EXPECT_EQ(c.f.calls().count("commit"), 3);
}

TEST(ProjectCompileAll, SixFailuresEndTheLoop)
{
    ProjectCompile c;
    std::vector<ProjectEntry> entries;
    for (int i = 1; i <= 8; ++i)
        entries.push_back(entry(QStringLiteral("MISSING%1").arg(i), "#SRC"));
    int failedCalls = 0;
    ProjectCompileCallbacks cb;
    cb.failed = [&](const ProjectCompileFailure&) { ++failedCalls; };
    // All eight entries lack files, and the loop stops at the sixth failure, so MISSING7 and
    // MISSING8 are never reported.
    const ProjectCompileResult r = compileProject(c.f.session, entries, c.aliases, c.options, cb, c.stop);
    EXPECT_EQ(r.failures.size(), 6u);
    EXPECT_EQ(failedCalls, 6);
    EXPECT_EQ(r.failures.back().entry.name, "MISSING6");
    EXPECT_EQ(r.compiled, 0);
}

TEST(ProjectSearchFiles, HitsComeOneAtATimeCaseBlindAndMissingFilesArePassedOver)
{
    SourceDir src;
    src.write("a.sql", "begin null; end;");
    src.write("b.sql", "-- uses pck_log\nbegin Pck_Log.w; end;");
    src.write("c.sql", "begin\r\n  pck_log.x;\r\nend;");
    // d.sql starts with a UTF-8 byte order mark and holds no match.
    src.write("d.sql", "\xef\xbb\xbfnothing");
    const DirectoryAliases a = aliasesOf({{"#SRC", src.dir()}});
    const std::vector<ProjectEntry> entries = {entry("A", "#SRC"), entry("MISSING", "#SRC"),
                                               entry("B", "#SRC"), entry("C", "#SRC"), entry("D", "#SRC")};
    ProjectSearch search(entries, a, "pck_log");
    QStringList hits;
    // next returns one hit per call until none is left. index is the position in entries, so
    // MISSING at 1 is passed over without a hit, and "Pck_Log" in b.sql matches "pck_log".
    while (const std::optional<ProjectSearch::Hit> hit = search.next())
        hits << QStringLiteral("%1:%2").arg(hit->index).arg(QFileInfo(hit->file).fileName());
    EXPECT_EQ(hits, (QStringList{"2:b.sql", "3:c.sql"}));
    EXPECT_TRUE(search.atEnd());

    // An empty search text gives no hit at all.
    ProjectSearch empty(entries, a, "");
    EXPECT_FALSE(empty.next().has_value());
}

TEST(ProjectScriptBuild, PositionsTypesAndEachEntryOnce)
{
    SourceDir src;
    src.write("p99.sql", "create procedure p99 is begin null; end;");
    src.write("p100.sql", "x100");
    src.write("pm100.sql", "xm100");
    src.write("pck.sql", "create package pck is end;\r\n");
    src.write("fn.sql", "create function fn return number is begin return 1; end;");
    src.write("al.sql", "grant execute on pck to public");
    const DirectoryAliases a = aliasesOf({{"#SRC", src.dir()}});
    // What the list gives per type; ALL lists every entry of the project again.
    std::map<QString, std::vector<ProjectEntry>> lists;
    // P100 at 100 and PM100 at -100 are left out, so only P99 is written for procedures.
    lists["PROCEDURE"] = {entry("P99", "#SRC", 99), entry("P100", "#SRC", 100), entry("PM100", "#SRC", -100)};
    lists["PACKAGE"] = {entry("PCK", "#SRC", 1)};
    lists["FUNCTION"] = {entry("FN", "#SRC", 2)};
    // PCK and P99 appear again under ALL but are written once; only AL adds a statement.
    lists["ALL"] = {entry("PCK", "#SRC", 1), entry("AL", "#SRC", 3), entry("P99", "#SRC", 99)};
    QStringList asked;
    const EntriesOfType of = [&](const QString& type) {
        asked << type;
        return lists[type];
    };

    const struct {
        const char* typeBox;
        QStringList asked;
        QStringList lines;
    } cases[] = {
        {"PROCEDURE", {"PROCEDURE"}, {"create procedure p99 is begin null; end;", "/"}},
        {"procedure ", {"PROCEDURE"}, {"create procedure p99 is begin null; end;", "/"}},
        {"",
         {"PACKAGE", "FUNCTION", "PROCEDURE", "TRIGGER", "ALL"},
         {"create package pck is end;", "/", "create function fn return number is begin return 1; end;", "/",
          "create procedure p99 is begin null; end;", "/", "grant execute on pck to public", "/"}},
    };
    // The type box is trimmed and upper-cased, so "procedure " reads only PROCEDURE, and an empty
    // box reads every type in the order listed, ending with ALL. Each file's lines follow with the
    // trailing line break dropped, then a "/" line.
    for (const auto& c : cases) {
        asked.clear();
        const ProjectScript s = buildProjectScript(of, a, c.typeBox);
        EXPECT_TRUE(s.ok) << s.message.toStdString();
        EXPECT_EQ(asked, c.asked) << c.typeBox;
        EXPECT_EQ(s.lines, c.lines) << c.typeBox;
    }
}

TEST(ProjectScriptBuild, AFileEndingInSlashGivesAnEmptyStatementTheLoaderSkips)
{
    SourceDir src;
    src.write("p1.sql", "create procedure p1 is begin null; end;\n/\n");
    src.write("p2.sql", "create procedure p2 is begin null; end;\n/");
    const DirectoryAliases a = aliasesOf({{"#SRC", src.dir()}});
    const ProjectScript s = buildProjectScript(
        [&](const QString&) {
            return std::vector<ProjectEntry>{entry("P1", "#SRC", 1), entry("P2", "#SRC", 2)};
        },
        a, "PROCEDURE");
    ASSERT_TRUE(s.ok);
    // Each file brings its own "/" and the build adds another, so two files give four. The loader
    // skips the empty statement between two slashes and stores just the two procedures.
    EXPECT_EQ(s.lines.count("/"), 4);
    QStringList stored;
    LoaderCallbacks cb;
    cb.store = [&](const CutStatement& st) {
        stored << st.text;
        return QString();
    };
    const LoadResult load = cutScript(s.lines, LoaderOptions{}, cb);
    EXPECT_TRUE(load.ok);
    EXPECT_EQ(stored, (QStringList{"create procedure p1 is begin null; end;",
                                   "create procedure p2 is begin null; end;"}));
}

TEST(ProjectScriptBuild, AnUnreadableFileStopsTheBuildNamingEntryAndPath)
{
    SourceDir src;
    src.write("p1.sql", "x");
    const DirectoryAliases a = aliasesOf({{"#SRC", src.dir()}});
    const ProjectScript s = buildProjectScript(
        [&](const QString&) {
            return std::vector<ProjectEntry>{entry("P1", "#SRC", 1), entry("P2", "#SRC", 2)};
        },
        a, "PROCEDURE");
    // P1 reads, but the missing P2 fails the whole build: no lines are kept, and the message names
    // the entry and its built path.
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.lines.isEmpty());
    EXPECT_TRUE(s.message.contains("P2")) << s.message.toStdString();
    EXPECT_TRUE(s.message.contains(src.dir() + "\\P2.SQL")) << s.message.toStdString();
}

TEST(ProjectScriptBuild, ReadsEachTypeFromTheTableWithTheProjectAndFilter)
{
    ReplayFixture f;
    f.connect();
    SourceDir src;
    src.write("t1.sql", "create trigger t1");
    // Only the read bound with TIP "TRIGGER" returns a row; every other type returns none.
    f.sc->expect(kEntriesSql)
        .withBind("TIP", db::Value::text("TRIGGER"))
        .returns(entryRows({{"R1", "PRJ", "TRIGGER", "T1", 1, "#SRC"}}));
    f.sc->expect(kEntriesSql).returns(entryRows({}));
    const ProjectScript s = buildProjectScript(f.session, "PRJ", "", "T", aliasesOf({{"#SRC", src.dir()}}));
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.lines, (QStringList{"create trigger t1", "/"}));
    EXPECT_EQ(f.bindValue("VEXA_PL", "NAME"), "%T%");
    // Five statements, matching the five types read when the type box is empty.
    EXPECT_EQ(f.sc->executedSql().size(), 5);
}

TEST(ProjectScriptSaveFile, NamesEncodingAndReplace)
{
    vexa::test::TextsApp app;
    QTemporaryDir dir;
    const struct {
        const char* name;
        bool ok;
    } names[] = {{"", false},     {"  ", false},  {"..", false},  {"a/b", false},
                 {"a\\b", false}, {"c:x", false}, {"upg_7", true}};
    for (const auto& c : names) {
        const ProjectScriptSave s = saveProjectScript(dir.path(), c.name, {"x"});
        EXPECT_EQ(s.ok, c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(s.message, "DEFINE SCRIPT NAME!") << c.name;
        }
    }
    // The saved file takes the name upper-cased, with ".SQL".
    const QString path = dir.filePath("UPG_7.SQL");
    EXPECT_TRUE(QFileInfo::exists(path));

    auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Each line is written followed by "\r\n". Text whose every character fits one byte is written
    // a byte per character, while "ё" in the next save makes the whole file UTF-8, which
    // decodeText reads back.
    ProjectScriptSave s = saveProjectScript(dir.path(), "upg_7", {"-- čšž", "/"});
    EXPECT_EQ(s.message, "SCRIPT IS PREPARED");
    EXPECT_EQ(bytes(), QByteArray("-- \xe8\x9a\x9e\r\n/\r\n"));
    s = saveProjectScript(dir.path(), "upg_7", {"-- čё", "/"});
    EXPECT_EQ(bytes(), QString("-- čё\r\n/\r\n").toUtf8());
    EXPECT_EQ(common::decodeText(bytes()), "-- čё\r\n/\r\n");

    // A folder that does not exist makes the save fail with a message naming it.
    s = saveProjectScript(dir.filePath("missing/folder"), "x", {"a"});
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.message.contains("MISSING") || s.message.contains("missing")) << s.message.toStdString();

    // After switching to Slovenian, both messages come in that language.
    ASSERT_TRUE(app.slovenian());
    EXPECT_EQ(saveProjectScript(dir.path(), "", {}).message, "Definiraj ime skripte!");
    EXPECT_EQ(saveProjectScript(dir.path(), "y", {}).message, "Skripta je pripravljena");
}
