/*
 * Tests the statement repository against a scripted table that answers the loader's and the
 * runner's SQL as the stored script table would. A fixture fills that table with three scripts of
 * two owners and sets statuses on one of them. The tests list script names, open a script's
 * statements under status, error, content and owner filters, map the current row into a
 * StoredStatement, and read a long statement text back. The last test pins how the table answers
 * the loader's insert and count statements, with and without the optional owner and date columns.
 */
#include "core/scripts/ScriptRepository.h"

#include "ExsTable.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::test::ExsRow;
using vexa::test::ExsTable;
using vexa::testing::ReplayFixture;

namespace {

// The table is attached to the scenario before connecting and filled afterwards. UPG_100's
// statements end up 1 X, 2 E with an error text and 3 still N.
struct Repo : ReplayFixture {
    ExsTable exs;
    Repo()
    {
        exs.attach(*sc);
        connect();
        exs.addScript("UPG_100",
                      {"create table a (x number)", "create index a_i on a(x)", "drop table tmp_a"}, "KALM");
        exs.addScript("UPG_101", {"create table b (x number)"}, "KALM");
        exs.addScript("UPG_099", {"create table c (x number)"}, "KALM_2");
        exs.setStatus("UPG_100", 1, "X");
        exs.setStatus("UPG_100", 2, "E", "ORA-01408: Such Column List Already Indexed");
    }
    // Returns UPG_100's statements as counter and status, such as "2E". An empty owner turns owner
    // mode off, and "A" for a filter means no filter.
    QStringList listed(const QString& status, const QString& error = "A", const QString& content = "A",
                       const QString& owner = QString())
    {
        RunFilters filters;
        filters.scriptName = "UPG_100";
        filters.errorFilter = error;
        filters.contentFilter = content;
        filters.ownerMode = !owner.isEmpty();
        filters.owner = owner;
        db::Query query(session);
        openStatements(query, filters, status);
        QStringList out;
        for (; !query.eof(); query.next()) {
            const StoredStatement s = currentStatement(query);
            out << QStringLiteral("%1%2").arg(s.counter).arg(s.status);
        }
        return out;
    }
};

} // namespace

TEST(ListScripts, NewestNameFirstAndTheOwnerIsBound)
{
    Repo f;
    // Without owner mode every script is listed, names descending.
    EXPECT_EQ(listScripts(f.session, false, QString()), (QStringList{"UPG_101", "UPG_100", "UPG_099"}));
    EXPECT_EQ(listScripts(f.session, true, "kalm_2"), QStringList{"UPG_099"});
    // The owner is typed as "kalm_2" and bound upper-cased, and the loop below checks it never
    // appears in the executed SQL text.
    EXPECT_EQ(f.bindValue("script_owner=:upor", "UPOR"), "KALM_2");
    for (const QString& sql : f.sc->executedSql())
        EXPECT_FALSE(sql.contains("KALM_2", Qt::CaseInsensitive)) << "the owner goes in as a value";
}

TEST(OpenStatements, StatusErrorAndContentFilters)
{
    Repo f;
    const struct {
        const char* status;
        const char* error;
        const char* content;
        const char* owner;
        QStringList rows;
    } cases[] = {
        {"A", "A", "A", "", {"1X", "2E", "3N"}},
        {"N", "A", "A", "", {"3N"}},
        {"E", "A", "A", "", {"2E"}},
        {"A", "ALREADY INDEXED", "A", "", {"2E"}}, // compared with the upper-cased error text
        {"A", "Already Indexed", "A", "", {}},     // so a filter typed in lower case finds nothing
        {"A", "A", "TMP_", "", {"3N"}},
        {"A", "A", "A", "KALM", {"1X", "2E", "3N"}},
        {"A", "A", "A", "KALM_2", {}},
        {"A", "A", "A", "*", {"1X", "2E", "3N"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + "/" + c.error + "/" + c.content + "/" + c.owner);
        EXPECT_EQ(f.listed(c.status, c.error, c.content, c.owner), c.rows);
    }
}

TEST(OpenStatements, TheRowCarriesEverythingTheRunnerNeeds)
{
    Repo f;
    RunFilters filters;
    filters.scriptName = "UPG_100";
    db::Query query(f.session);
    openStatements(query, filters, "E");
    ASSERT_FALSE(query.eof());
    const StoredStatement s = currentStatement(query);
    EXPECT_EQ(s.scriptName, "UPG_100");
    EXPECT_EQ(s.counter, 2);
    EXPECT_EQ(s.status, "E");
    EXPECT_EQ(s.text, "create index a_i on a(x)");
    EXPECT_EQ(s.error, "ORA-01408: Such Column List Already Indexed");
    EXPECT_EQ(s.rowId, f.exs.row("UPG_100", 2).rowId);
    // The query must be opened with a fetch size of 100.
    EXPECT_EQ(query.fetchSize(), 100);
}

TEST(ReadLongText, ReadsTheWholeStatementWithOrWithoutTheOwner)
{
    Repo f;
    QString text = "begin\r\n";
    while (text.size() < 25000)
        text += "  kalm.pck_upgrade.step;\r\n";
    // Two rows share script name and counter and differ only in owner, so only the owner condition
    // can pick the right text.
    f.exs.add({"UPG_200", 1, "N", text, "", "KALM", {}, {}});
    f.exs.add({"UPG_200", 1, "N", "other owner's", "", "KALM_2", {}, {}});

    // The text runs past 25000 characters with CRLF line ends and must come back unchanged.
    EXPECT_EQ(readLongText(f.session, "UPG_200", 1, true, "kalm"), text);
    EXPECT_EQ(f.bindValue("script_owner=:lastnik", "LASTNIK"), "KALM");
    EXPECT_EQ(readLongText(f.session, "UPG_100", 3, false, QString()), "drop table tmp_a");
}

// The loader's statements as the table answers them: the window's and the loader's tests rely on this.
TEST(ExsTableContract, LoaderInsertAndCountWithAndWithoutTheOptionalColumns)
{
    // Runs once against a table with SCRIPT_OWNER and SCRIPT_DATE and once against a table without
    // them.
    for (const bool dateOwner : {true, false}) {
        SCOPED_TRACE(dateOwner ? "with owner and date" : "without");
        ReplayFixture f;
        ExsTable exs(dateOwner);
        exs.attach(*f.sc);
        f.connect();

        db::Query columns(f.session);
        columns.setSql(QStringList{"   select count(*)  stevec from all_tab_columns",
                                   "where owner='VEXA_UTIL' and table_name='VEXA_EXS' and ",
                                   "          column_name in ('SCRIPT_OWNER','SCRIPT_DATE')"});
        columns.open();
        // The dictionary count is how a caller tells the two table layouts apart: 2 when both
        // optional columns exist, 0 when neither does.
        EXPECT_EQ(columns.value(0).toInt(), dateOwner ? 2 : 0);

        db::Statement insert(f.session);
        insert.setSql(QString(" insert into vexa_util.vexa_exs (script_name,script_counter,script_stat,"
                              "script_cont,script_err") +
                      (dateOwner ? ",script_owner,script_date" : "") +
                      ") values (:script_name,:script_counter,"
                      "'N',:script_cont,null" +
                      (dateOwner ? ",:script_owner,sysdate" : "") + ")");
        insert.bind("script_name", db::Value::text("UPG_7"));
        insert.bind("script_counter", db::Value::integer(1));
        // The statement text goes through a declared long-text variable rather than a plain bind.
        insert.declareVariable("script_cont", db::BindType::LongText);
        insert.setVariable("script_cont", db::Value::text("create table x (y number)"));
        if (dateOwner)
            insert.bind("script_owner", db::Value::text("KALM"));
        insert.execute();
        f.session.commit();

        const ExsRow row = exs.row("UPG_7", 1);
        EXPECT_EQ(row.stat, "N");
        EXPECT_EQ(row.text, "create table x (y number)");
        EXPECT_TRUE(row.error.isEmpty());
        EXPECT_EQ(row.owner, dateOwner ? "KALM" : "");
        // The date is set by sysdate only in the layout that has the column.
        EXPECT_EQ(row.date.isValid(), dateOwner);

        db::Query count(f.session);
        count.setSql(QStringList{"select count(*)  stevilo ", "  from vexa_util.vexa_exs",
                                 "  where script_name=:skripta", " and  script_owner=:upor"});
        count.bind("skripta", db::Value::text("UPG_7"));
        count.bind("upor", db::Value::text("KALM"));
        if (dateOwner) {
            count.open();
            EXPECT_EQ(count.value(0).toInt(), 1);
        } else {
            // Without the owner column the owner-filtered count fails with a server error instead
            // of returning 0.
            EXPECT_THROW(count.open(), db::OraError) << "the table has no SCRIPT_OWNER";
        }
    }
}
