/*
 * Tests the script loader, which cuts a script's lines into slash-ended statements, applies
 * `#IF`/`#IFNOT` conditions, `#DECLARE` placeholders and, for several installations, schema
 * renaming, and passes each statement to a store callback. `cutScript` and `cutScriptText` do the
 * cutting alone through callbacks. `loadScript` stores each statement through a session as an
 * insert into `vexa_util.vexa_exs`, with a commit per row and a rollback on failure. The session
 * tests script a `ReplayFixture` with expected SQL and answers, then read its transcript of calls
 * and binds. Smaller helpers resolve PL/SQL file names, count stored rows, detect the owner and
 * date columns, evaluate conditions and give the translated messages.
 */
#include "core/scripts/ScriptLoader.h"

#include "ReplayFixture.h"
#include "TextsApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// `operator<<` lets gtest print a mismatching statement as "counter: [text]".
struct Stored {
    int counter;
    QString text;
    friend bool operator==(const Stored&, const Stored&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Stored& s)
    {
        return os << s.counter << ": [" << s.text.toStdString() << "]";
    }
};

// One load through the pure cutter: conditions answered from a table (unknown ones are false, as an
// error would be), every statement stored.
struct LoadRun {
    // `stored` and `lines` are filled together by the store callback, so index i of each belongs
    // to the same statement.
    LoadResult result;
    std::vector<Stored> stored;
    // `asked` is every condition in the order the loader put it, after placeholder replacement.
    QStringList asked;
    QStringList plsqlFiles;
    std::vector<QStringList> lines;
};

// The condition callback answers true only for a condition in `answers` mapped to true. The store
// callback never fails, so the load runs to the end unless the cutter itself stops it.
LoadRun cut(const QStringList& lines, const std::map<QString, bool>& answers = {},
            const LoaderOptions& options = {})
{
    LoadRun run;
    LoaderCallbacks cb;
    cb.condition = [&](const QString& condition) {
        run.asked << condition;
        const auto it = answers.find(condition);
        return it != answers.end() && it->second;
    };
    cb.store = [&](const CutStatement& s) {
        run.stored.push_back({s.counter, s.text});
        run.lines.push_back(s.lines);
        // An empty string tells the loader that storing worked; a non-empty one stops the load
        // with that text, as `StoreFailureStopsWithItsMessageAndCounter` shows.
        return QString();
    };
    cb.plsqlFile = [&](const QString& name) { run.plsqlFiles << name; };
    run.result = cutScript(lines, options, cb);
    return run;
}

struct CutCase {
    const char* name;
    QStringList lines;
    std::map<QString, bool> answers;
    std::vector<Stored> expected;
    // `asked` lists the conditions expected to reach the callback, in order, including those whose
    // answer does not change what is stored.
    QStringList asked;
};

const QString kCond = QStringLiteral("select count(*) rezultat from dual");

// The cases pin these rules. A statement's lines are joined with CR LF. Lines starting with "--"
// in the first column are dropped, while indented ones are kept. Text after the last slash is not
// stored. A statement of five characters or fewer after trimming gets neither a row nor a number:
// "null;" is dropped and "commit" is stored.
std::vector<CutCase> cutCases()
{
    // A bare `#IF` governs the next statement and `#IFn` the next n, where a declaration uses up
    // one of the n. `#IF0` asks but stores all. Skipped statements take no number. Placeholders
    // are replaced in declaration order, also inside conditions. A value containing its own
    // placeholder is replaced only once. Replacement ignores case but only happens in a statement
    // that contains "VAR_" in upper case.
    return {
        {"slash_star_line_ends_a_statement",
         {"select 1 from dual", "/* a comment */", "select 2 from dual", "  /"},
         {},
         {{1, "select 1 from dual"}, {2, "select 2 from dual"}},
         {}},
        {"indented_comment_stays_first_column_comment_dropped",
         {"select 1", " -- kept", "-- dropped", "--", "from dual", "/"},
         {},
         {{1, "select 1\r\n -- kept\r\nfrom dual"}},
         {}},
        {"last_statement_without_slash_is_not_stored",
         {"create table a (x int)", "/", "create table b (x int)", ""},
         {},
         {{1, "create table a (x int)"}},
         {}},
        {"two_slash_lines_give_an_empty_statement_without_number",
         {"create table a (x int)", "/", "\t/", "create table b (x int)", "/"},
         {},
         {{1, "create table a (x int)"}, {2, "create table b (x int)"}},
         {}},
        {"five_characters_not_stored_six_stored",
         {"null;", "/", "", "  commit  ", "", "/", "  null;\t", "/", "x", "/"},
         {},
         {{1, "commit"}},
         {}},
        {"if_without_count_governs_its_own_statement",
         {"#IF " + kCond, "#ENDIF", "create table a (x int)", "/", "create table b (x int)", "/"},
         {{kCond, false}},
         {{1, "create table b (x int)"}},
         {kCond}},
        {"if_count_3_false_skips_three_numbers_stay_without_gaps",
         {"#IF3 " + kCond + " #ENDIF", "create table a (x int)", "/", "create table b (x int)", "/",
          "create table c (x int)", "/", "create table d (x int)", "/"},
         {{kCond, false}},
         {{1, "create table d (x int)"}},
         {kCond}},
        {"if_count_3_true_stores_all",
         {"#IF3 " + kCond, "#ENDIF", "create table a (x int)", "/", "create table b (x int)", "/",
          "create table c (x int)", "/", "create table d (x int)", "/"},
         {{kCond, true}},
         {{1, "create table a (x int)"},
          {2, "create table b (x int)"},
          {3, "create table c (x int)"},
          {4, "create table d (x int)"}},
         {kCond}},
        {"if_count_0_stores_whatever_the_condition",
         {"#IF0 " + kCond, "#ENDIF", "create table a (x int)", "/", "create table b (x int)", "/"},
         {{kCond, false}},
         {{1, "create table a (x int)"}, {2, "create table b (x int)"}},
         {kCond}},
        {"ifnot_with_failing_condition_stores",
         {"#IFNOT " + kCond, "#endif", "create table a (x int)", "/"},
         {},
         {{1, "create table a (x int)"}},
         {kCond}},
        {"ifnot_with_true_condition_skips",
         {"#ifnot2", "select 1 from dual", "#ENDIF", "create table a (x int)", "/", "create table b (x int)",
          "/", "create table c (x int)", "/"},
         {{"select 1 from dual", true}},
         {{1, "create table c (x int)"}},
         {"select 1 from dual"}},
        {"declaration_counts_towards_the_pending_count",
         {"#IF2 " + kCond + " #ENDIF", "create table a (x int)", "/", "#DECLARE VAR_X 1", "/",
          "create table b (x int)", "/"},
         {{kCond, false}},
         {{1, "create table b (x int)"}},
         {kCond}},
        {"quoted_declaration_with_blank_declares_the_whole_text",
         {"#DECLARE VAR_TS \"USERS DATA\" trailing", "/", "alter table t move tablespace :VAR_TS:", "/"},
         {},
         {{1, "alter table t move tablespace USERS DATA"}},
         {}},
        {"lower_case_placeholder_needs_upper_case_var_somewhere",
         {"#declare var_x abc", "/", "select ':var_x:' from dual", "/",
          "select ':var_x:', ':VAR_Y' from dual", "/", "select ':Var_X:' || ':VAR_X:' from dual", "/"},
         {},
         {{1, "select ':var_x:' from dual"},
          {2, "select 'abc', ':VAR_Y' from dual"},
          {3, "select 'abc' || 'abc' from dual"}},
         {}},
        {"value_holding_its_own_placeholder_is_replaced_once",
         {"#DECLARE VAR_X a:VAR_X:b", "/", "select ':VAR_X:', ':VAR_X:' from dual", "/"},
         {},
         {{1, "select 'a:VAR_X:b', 'a:VAR_X:b' from dual"}},
         {}},
        {"placeholders_apply_in_declaration_order_and_inside_conditions",
         {"#DECLARE VAR_A :VAR_B:.t", "/", "#DECLARE VAR_B KALM", "/",
          "#IF select count(*) rezultat from :VAR_A: #ENDIF", "drop table :VAR_A:", "/"},
         {{"select count(*) rezultat from KALM.t", true}},
         {{1, "drop table KALM.t"}},
         {"select count(*) rezultat from KALM.t"}},
        {"plsql_file_statement_is_stored_as_written",
         {"#PL/SQL#  pck_a.sql  ", "/"},
         {},
         {{1, "#PL/SQL#  pck_a.sql"}},
         {}},
    };
}

} // namespace

// Every case must load without error and with `failedCounter` 0, storing exactly the expected
// statements and asking exactly the listed conditions.
TEST(CutScript, EdgeCasesOfTheFileFormatAndDirectives)
{
    for (const CutCase& c : cutCases()) {
        SCOPED_TRACE(c.name);
        const LoadRun run = cut(c.lines, c.answers);
        EXPECT_TRUE(run.result.ok) << run.result.message.toStdString();
        EXPECT_EQ(run.result.stored, int(c.expected.size()));
        EXPECT_EQ(run.result.failedCounter, 0);
        EXPECT_EQ(run.stored, c.expected);
        EXPECT_EQ(run.asked, c.asked);
    }
}

TEST(CutScript, StatementCarriesItsBufferedLinesAndThePlsqlFileName)
{
    const LoadRun run = cut({"#IF " + kCond, "#ENDIF", "create table a (", "-- gone", "  x int)", "/",
                             "#PL/SQL#proc\\pck_b.sql", "/"},
                            {{kCond, true}});
    ASSERT_EQ(run.lines.size(), 2u);
    // The buffered lines keep the `#IF`/`#ENDIF` lines but not the dropped first-column comment.
    EXPECT_EQ(run.lines[0], QStringList({"#IF " + kCond, "#ENDIF", "create table a (", "  x int)"}));
    EXPECT_EQ(run.plsqlFiles, QStringList{"proc\\pck_b.sql"});
    // `plsqlFileName` keeps at most 100 characters of the name after the prefix, so 120 characters
    // become 100.
    EXPECT_EQ(plsqlFileName("#PL/SQL#" + QString(120, 'x')), QString(100, 'x'));
}

TEST(CutScript, LongStatementsAreNotCut)
{
    // Placeholder replacement and the condition's cut must keep every character of a long statement.
    const QString body = "begin null; end; -- " + QString(30000, 'y') + " end";
    const LoadRun run =
        cut({"#DECLARE VAR_X v", "/", "select ':VAR_X:' from dual -- " + QString(25000, 'z') + "!", "/",
             "#IF " + kCond + " #ENDIF", body, "/"},
            {{kCond, true}});
    ASSERT_EQ(run.stored.size(), 2u);
    EXPECT_EQ(run.stored[0].text, "select 'v' from dual -- " + QString(25000, 'z') + "!");
    EXPECT_EQ(run.stored[1].text, body);
}

// Twenty declarations are allowed and the twenty-first fails the load. Statements stored before it
// stay stored, but nothing after it is stored. The message quotes the offending line and the
// limit.
TEST(CutScript, TheTwentyFirstDeclarationStopsTheLoad)
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("#DECLARE VAR_%1 v%1").arg(i) << "/";
    lines << "select ':VAR_20:' from dual"
          << "/"
          << "#DECLARE VAR_21 v21"
          << "/"
          << "create table late (x int)"
          << "/";
    const LoadRun run = cut(lines);
    EXPECT_FALSE(run.result.ok);
    EXPECT_EQ(run.result.stored, 1);
    EXPECT_EQ(run.result.failedCounter, 0);
    EXPECT_EQ(run.stored, (std::vector<Stored>{{1, "select 'v20' from dual"}}));
    EXPECT_TRUE(run.result.message.contains("#DECLARE VAR_21 v21")) << run.result.message.toStdString();
    EXPECT_TRUE(run.result.message.contains("20"));
}

// A `#IF` whose `#ENDIF` does not come before the slash fails the load without running the
// condition. The message names `#ENDIF` and quotes the statement, and the statement before it is
// still stored.
TEST(CutScript, ConditionWithoutEndifStopsTheLoad)
{
    const LoadRun run = cut({"create table a (x int)", "/", "#IF " + kCond, "create table b (x int)", "/",
                             "create table c (x int)", "/"},
                            {{kCond, true}});
    EXPECT_FALSE(run.result.ok);
    EXPECT_EQ(run.stored, (std::vector<Stored>{{1, "create table a (x int)"}}));
    EXPECT_TRUE(run.asked.isEmpty()) << "a malformed condition is not run";
    EXPECT_TRUE(run.result.message.contains("#ENDIF"));
    EXPECT_TRUE(run.result.message.contains("create table b (x int)"));
}

// With `moreInstall`, KALM and DUZEZO become the given user names everywhere, in quotes and inside
// conditions too. The conditions are rewritten before they are asked, so the condition answered is
// the one with KALM_02. The test also expects the grantee ZDR to come out as GALM_02.
TEST(CutScript, MoreInstallationRewritesSchemaNamesBeforeEverythingElse)
{
    LoaderOptions options;
    options.moreInstall = true;
    options.userAsKalm = "KALM_02";
    options.userAsDuzezo = "DUZEZO_02";
    const LoadRun run = cut({"select * from KALM.osebe, DUZEZO.racuni", "where owner in ('KALM','DUZEZO')",
                             "/", "grant select on KALM.osebe TO ZDR", "/", "#IF select 1 from KALM.t #ENDIF",
                             "drop table DUZEZO.t", "/"},
                            {{"select 1 from KALM_02.t", true}}, options);
    EXPECT_EQ(run.stored, (std::vector<Stored>{
                              {1, "select * from KALM_02.osebe, DUZEZO_02.racuni\r\n"
                                  "where owner in ('KALM_02','DUZEZO_02')"},
                              {2, "grant select on KALM_02.osebe TO GALM_02"},
                              {3, "drop table DUZEZO_02.t"},
                          }));
    EXPECT_EQ(cut({"select * from KALM.osebe", "/"}).stored[0].text, "select * from KALM.osebe")
        << "one installation keeps the names";
}

// The store callback fails on counter 2, so the load stops there: one statement stored,
// `failedCounter` 2, the callback's text as the message, and no call for statement 3.
TEST(CutScript, StoreFailureStopsWithItsMessageAndCounter)
{
    std::vector<int> counters;
    LoaderCallbacks cb;
    cb.store = [&](const CutStatement& s) {
        counters.push_back(s.counter);
        return s.counter == 2 ? QStringLiteral("no room") : QString();
    };
    const LoadResult r = cutScript(
        {"create table a (x int)", "/", "create table b (x int)", "/", "create table c (x int)", "/"}, {},
        cb);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.failedCounter, 2);
    EXPECT_EQ(r.message, "no room");
    EXPECT_EQ(counters, (std::vector<int>{1, 2}));
}

// The reference result comes from the lines cut one by one, and must give four statements: the
// declaration is not a statement and the tail has no slash. Joining the lines with CR LF, LF or
// CR, with or without a final line end, must give the same statements and buffered lines.
TEST(CutScriptText, SameStatementsAsTheLinesWhateverTheLineEnds)
{
    const QStringList lines = {"#DECLARE VAR_X \"a b\"",
                               "/",
                               "select ':VAR_X:'",
                               "-- dropped",
                               " -- kept",
                               "from dual",
                               "",
                               "/",
                               "#IF2 " + kCond,
                               "#ENDIF",
                               "create table a (x int)",
                               "/",
                               "create table b (x int)",
                               "/",
                               "commit",
                               "/",
                               "tail without slash"};
    const LoadRun expected = cut(lines, {{kCond, true}});
    ASSERT_EQ(expected.stored.size(), 4u);
    for (const QString& eol : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        for (const QString& end : {QString(), eol}) {
            std::vector<Stored> stored;
            std::vector<QStringList> bufferedLines;
            LoaderCallbacks cb;
            cb.condition = [&](const QString& c) { return c == kCond; };
            cb.store = [&](const CutStatement& s) {
                stored.push_back({s.counter, s.text});
                bufferedLines.push_back(s.lines);
                return QString();
            };
            const LoadResult r = cutScriptText(lines.join(eol) + end, {}, cb);
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(stored, expected.stored)
                << "line end " << int(eol.size()) << " " << int(eol.at(0).unicode());
            EXPECT_EQ(bufferedLines, expected.lines);
        }
    }
}

// ---- Storing through the session -------------------------------------------------------------------------

namespace {

// The expected insert binds name, counter and text, and writes the status 'N' and a null error as
// literals.
const QString kInsertPlain = QStringLiteral(
    "insert into vexa_util.vexa_exs (script_name,script_counter,script_stat,script_cont,script_err) values "
    "(:script_name,:script_counter,'N',:script_cont,null)");
// When the table has the owner and date columns, the insert also binds the owner and fills the
// date with `sysdate`.
const QString kInsertOwner = QStringLiteral(
    "insert into vexa_util.vexa_exs (script_name,script_counter,script_stat,script_cont,"
    "script_err,script_owner,script_date) values (:script_name,:script_counter,'N',:script_cont,"
    "null,:script_owner,sysdate)");

struct Row {
    QString name;
    qint64 counter;
    QString text;
    QString owner;
    friend bool operator==(const Row&, const Row&) = default;
};

// Only successful `execute` calls of the insert count; bind names arrive in upper case, and any
// field whose bind is missing keeps its `Row{}` empty or zero value.
std::vector<Row> insertedRows(const ReplayFixture& f)
{
    std::vector<Row> rows;
    for (const db::TranscriptEntry& e : f.sc->transcript()) {
        if (e.call != "execute" || !e.sql.contains("insert into vexa_util.vexa_exs") || !e.ok)
            continue;
        Row r{};
        for (const db::BindValue& b : e.binds) {
            if (b.name == "SCRIPT_NAME")
                r.name = b.value.toString();
            else if (b.name == "SCRIPT_COUNTER")
                r.counter = b.value.toInt();
            else if (b.name == "SCRIPT_CONT")
                r.text = b.value.toString();
            else if (b.name == "SCRIPT_OWNER")
                r.owner = b.value.toString();
        }
        rows.push_back(r);
    }
    return rows;
}

// Dropping `connect` and `fetch` leaves only the execute, open, commit and rollback order that the
// tests compare.
QStringList callsAfterConnect(const ReplayFixture& f)
{
    QStringList calls = f.calls();
    calls.removeAll("connect");
    calls.removeAll("fetch");
    return calls;
}

} // namespace

// The run is repeated without and with the owner and date columns. The owner given as "kalm_02" is
// bound as "KALM_02" only in the second run. The condition counts 0, so the drop is skipped and
// two rows are stored. A commit follows each insert and the condition's query alike.
TEST(LoadScript, EachRowIsBoundAndCommittedOnItsOwn)
{
    struct Variant {
        bool dateOwner;
        QString sql;
        QString owner;
    };
    for (const Variant& v :
         {Variant{false, kInsertPlain, QString()}, Variant{true, kInsertOwner, "KALM_02"}}) {
        SCOPED_TRACE(v.dateOwner);
        ReplayFixture f;
        f.sc->expect(v.sql).processes(1);
        f.sc->expect("select count(*) rezultat from dual where 1=0")
            .returns(vexa::testing::count("REZULTAT", 0));
        f.connect();
        EXPECT_EQ(insertStatement(v.dateOwner).simplified(), v.sql);

        StoreOptions store;
        store.scriptName = "UPG_2024_01";
        store.dateOwnerColumns = v.dateOwner;
        store.owner = "kalm_02";
        // Quotes, a colon word and an ampersand in the text must reach the repository unchanged,
        // since the text travels as a bind rather than in the SQL.
        const QString quoteAndColon = "insert into t values ('it''s :new', '&x')";
        const LoadResult r =
            loadScript(f.session,
                       {"create table t (x varchar2(20))", "/", quoteAndColon, "/",
                        "#IF select count(*) rezultat from dual where 1=0 #ENDIF", "drop table t", "/"},
                       {}, store);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.stored, 2);
        EXPECT_EQ(insertedRows(f),
                  (std::vector<Row>{{"UPG_2024_01", 1, "create table t (x varchar2(20))", v.owner},
                                    {"UPG_2024_01", 2, quoteAndColon, v.owner}}));
        EXPECT_EQ(callsAfterConnect(f),
                  QStringList({"execute", "commit", "execute", "commit", "open", "commit"}));
        // The statement text is bound as `LongText` and the counter as `Integer`, whatever the
        // text's length.
        for (const db::BindValue& b : f.bindsOf("insert into vexa_util.vexa_exs")) {
            if (b.name == "SCRIPT_CONT") {
                EXPECT_EQ(b.type, db::BindType::LongText);
            } else if (b.name == "SCRIPT_COUNTER") {
                EXPECT_EQ(b.type, db::BindType::Integer);
            }
        }
    }
}

// The first expectation fails only the insert whose counter is 2, and the second accepts the
// other. So statement 1 is committed, statement 2 is rolled back, and statement 3 is never
// inserted.
TEST(LoadScript, FailedInsertRollsBackReportsAndStops)
{
    ReplayFixture f;
    f.sc->expect(kInsertPlain)
        .withBind("SCRIPT_COUNTER", db::Value::integer(2))
        .fails(1401, "ORA-01401: inserted value too large for column");
    f.sc->expect(kInsertPlain).processes(1);
    f.connect();

    StoreOptions store;
    store.scriptName = "UPG_1";
    const LoadResult r = loadScript(f.session,
                                    {"create table a (x int)", "/", "create table b (", "-- gone", "  x int)",
                                     "/", "create table c (x int)", "/"},
                                    {}, store);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.failedCounter, 2);
    // The message is the translated prefix, the counter, the statement's buffered lines without
    // the dropped comment, and the database error, each on its own line and separated by CR LF.
    EXPECT_EQ(r.message, "ERROR ON ADDING SCRIPT   Number:2\r\ncreate table b (\r\n  x int)\r\n"
                         "ORA-01401: inserted value too large for column");
    EXPECT_EQ(insertedRows(f), (std::vector<Row>{{"UPG_1", 1, "create table a (x int)", {}}}));
    EXPECT_EQ(callsAfterConnect(f), QStringList({"execute", "commit", "execute", "rollback"}));
}

TEST(LoadScript, AuditRewriteOfPlsqlFilesInTheScriptFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A PL/SQL unit's own "end;" keeps its semicolon; a view's statement-ending one goes.
    const QString body = "create or replace view v as\nselect x from t;" + QString(25, '\n');
    // The "ž" of code page 1250 keeps the file out of UTF-8's reach: it must come back as it was.
    const QByteArray cp1250 = "-- \x9e\n" + body.toLatin1();
    {
        QFile file(dir.filePath("p.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cp1250);
    }
    ReplayFixture f;
    f.sc->expect(kInsertPlain).processes(1);
    f.connect();
    StoreOptions store;
    store.scriptName = "UPG_2";
    store.scriptDir = dir.path();
    store.auditRewrite = true;
    // `auditRewrite` rewrites each PL/SQL file named in the script, found in `scriptDir`. The
    // missing file's statement is still stored.
    const LoadResult r = loadScript(f.session, {"#PL/SQL#p.sql", "/", "#PL/SQL#missing.sql", "/"}, {}, store);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.stored, 2) << "a file that cannot be read does not stop the load";

    QFile file(dir.filePath("p.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // Only the view's ending semicolon goes; every other byte, including the code page 1250 one
    // and the blank lines, comes back unchanged.
    EXPECT_EQ(after, "-- \x9e\ncreate or replace view v as\nselect x from t" + QByteArray(25, '\n'));
    // An absolute name is kept as it is, and a relative one is joined to the given folder.
    EXPECT_EQ(resolvePlsqlFile("/abs/x.sql", dir.path()), "/abs/x.sql");
    EXPECT_EQ(resolvePlsqlFile("x.sql", "/scripts"), "/scripts/x.sql");
}

// The audit rewrite and the runner open the same file: beside the script, with either separator, whatever
// the case of the name as written.
TEST(ScriptLoader, PlsqlFileNamesResolveOneWay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Sub"));
    // Opening for writing creates the empty file, so the names below have something to resolve to.
    QFile file(dir.filePath("Sub/Body.sql"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString found = dir.filePath("Sub/Body.sql");
    // Backslashes, any letter case and "." or ".." segments all resolve to the path as it is on
    // disk.
    for (const char* written : {"Sub/Body.sql", "sub\\body.SQL", "SUB/BODY.SQL", "./sub/../Sub/body.sql"})
        EXPECT_EQ(resolvePlsqlFile(written, dir.path()), found) << written;
    // A file that is not there keeps the name as written, in the script's folder, for the message.
    EXPECT_EQ(resolvePlsqlFile("sub\\none.sql", dir.path()), dir.filePath("sub/none.sql"));
}

// Without an owner the rows are counted by script name alone, and with one the count is also
// limited by `script_owner`, each value going in as a bind.
TEST(ScriptRows, CountRowsWithAndWithoutOwner)
{
    ReplayFixture f;
    f.sc->expect("select count(*) stevilo from vexa_util.vexa_exs where script_name=:skripta")
        .withBind("SKRIPTA", db::Value::text("UPG_1"))
        .returns(vexa::testing::count("STEVILO", 7));
    f.sc->expect("select count(*) stevilo from vexa_util.vexa_exs where script_name=:skripta and "
                 "script_owner=:upor")
        .withBind("SKRIPTA", db::Value::text("UPG_1"))
        .withBind("UPOR", db::Value::text("KALM_02"))
        .returns(vexa::testing::count("STEVILO", 3));
    f.connect();
    EXPECT_EQ(countScriptRows(f.session, "UPG_1"), 7);
    EXPECT_EQ(countScriptRows(f.session, "UPG_1", "KALM_02"), 3);
}

// The columns count as present only when both are found: a count of 2 gives true and the next
// answer, 1, gives false.
TEST(ScriptRows, DateOwnerColumnsOnlyWhenBothExist)
{
    ReplayFixture f;
    f.sc->expect(
            "select count(*) stevec from all_tab_columns where owner='VEXA_UTIL' and table_name='VEXA_EXS' "
            "and column_name in ('SCRIPT_OWNER','SCRIPT_DATE')")
        .returns(vexa::testing::count("STEVEC", 2))
        .then()
        .returns(vexa::testing::count("STEVEC", 1));
    f.connect();
    EXPECT_TRUE(hasDateOwnerColumns(f.session));
    EXPECT_FALSE(hasDateOwnerColumns(f.session));
}

// A query is true when its REZULTAT value is nonzero, so 0 and an empty result are false. Any
// other statement is true when it executes, even on zero rows. A successful evaluation commits,
// while a failing one is false and neither commits nor rolls back.
TEST(EvaluateCondition, RezultatRuleErrorsAndCommit)
{
    ReplayFixture f;
    f.sc->expect("select count(*) rezultat from dual").returns(vexa::testing::count("REZULTAT", 1));
    f.sc->expect("select 0 Rezultat from dual").returns(vexa::testing::count("REZULTAT", 0));
    f.sc->expect("select null rezultat from dual where 1=0")
        .returns(vexa::testing::oneColumn("REZULTAT", {}));
    f.sc->expect("update t set x = :new where 1=0").processes(0);
    f.sc->expect("select count(*) rezultat from missing")
        .fails(942, "ORA-00942: table or view does not exist");
    f.sc->expect("begin raise_application_error(-20001, 'no'); end;").fails(20001, "ORA-20001: no");
    f.connect();

    struct Case {
        QString sql;
        bool expected;
        QStringList calls;
    };
    const Case cases[] = {
        {"select count(*) rezultat from dual", true, {"open", "commit"}},
        {"select 0 Rezultat from dual", false, {"open", "commit"}},
        {"select null rezultat from dual where 1=0", false, {"open", "commit"}},
        {"update t set x = :new where 1=0", true, {"execute", "commit"}},
        {"select count(*) rezultat from missing", false, {"open"}},
        {"begin raise_application_error(-20001, 'no'); end;", false, {"execute"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // Only the transcript entries after this point belong to the current condition.
        const size_t before = f.sc->transcript().size();
        EXPECT_EQ(evaluateCondition(f.session, c.sql), c.expected);
        QStringList calls;
        const auto transcript = f.sc->transcript();
        for (size_t i = before; i < transcript.size(); ++i) {
            if (transcript[i].call != "fetch")
                calls << transcript[i].call;
        }
        EXPECT_EQ(calls, c.calls);
    }
    // The ":new" in the update is sent as written, with no bind for it.
    EXPECT_TRUE(f.bindsOf("update t set x = :new").empty()) << "a condition is never scanned for binds";
}

TEST(ScriptLoaderTexts, SlovenianMessage)
{
    test::TextsApp texts;
    // Without the Slovenian texts the English prefix is used, the same one
    // `FailedInsertRollsBackReportsAndStops` expects.
    EXPECT_EQ(nizErrorAdd(), "ERROR ON ADDING SCRIPT   Number:");
    ASSERT_TRUE(texts.slovenian());
    EXPECT_EQ(nizErrorAdd(), QString::fromUtf8("NAPAKA PRI DODAJANJU SKRIPTE   Številka:"));
    QStringList lines;
    for (int i = 1; i <= 21; ++i)
        lines << QStringLiteral("#DECLARE V%1 x").arg(i) << "/";
    // Twenty-one declarations and an `#IF` ended by a slash give the translated messages once the
    // Slovenian texts are active.
    EXPECT_TRUE(cut(lines).result.message.startsWith(QString::fromUtf8("PREVEČ"))) << "translated";
    EXPECT_TRUE(cut({"#IF x", "/"}).result.message.startsWith("#IF BREZ #ENDIF"));
    // Switching back to English keeps the English messages that the other tests expect.
    texts.english();
}
