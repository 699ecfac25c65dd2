#include "core/batch/SingleStatement.h"

#include "core/db/BackendProvider.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"

#include <QTextStream>
#include <gtest/gtest.h>

using namespace vexa;
using vexa::batch::StatementKind;

namespace {

struct KindCase {
    const char* sql;
    StatementKind kind;
};

TEST(SingleStatementClassify, FirstKeywordDecides)
{
    const KindCase cases[] = {
        {"select 1 from dual", StatementKind::Query},
        {"  \n\tSeLeCt 1 from dual", StatementKind::Query},
        {"select*from dual", StatementKind::Query},
        {"WITH t AS (select 1 a from dual) select a from t", StatementKind::Query},
        {"-- the count\nselect count(*) from t", StatementKind::Query},
        {"/* note */ ( (select 1 from dual) union select 2 from dual)", StatementKind::Query},
        {"/* select */ update t set a = 1", StatementKind::Other},
        {"-- select\ndelete from t", StatementKind::Other},
        {"selectivity_report", StatementKind::Other},
        {"withdraw(1)", StatementKind::Other},
        {"begin select 1 into x from dual; end;", StatementKind::Other},
        {"\"SELECT\"", StatementKind::Other},
        {"", StatementKind::Empty},
        {"  -- only a comment", StatementKind::Empty},
        {" /* a */ -- b\n ( ", StatementKind::Empty},
        {"/* never closed select 1 from dual", StatementKind::Empty},
    };
    for (const KindCase& c : cases)
        EXPECT_EQ(batch::classifyStatement(QString::fromUtf8(c.sql)), c.kind) << c.sql;
}

TEST(SingleStatementFormat, FieldsStayOnOneLine)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
    const std::pair<db::Value, QString> cases[] = {
        {db::Value(), QString()},
        {db::Value::text(QStringLiteral("plain")), QStringLiteral("plain")},
        {db::Value::text(QStringLiteral("a\tb")), QStringLiteral("a\\tb")},
        {db::Value::text(QStringLiteral("one\r\ntwo")), QStringLiteral("one\\r\\ntwo")},
        {db::Value::text(QStringLiteral("c:\\tmp\\new")), QStringLiteral("c:\\\\tmp\\\\new")},
        {db::Value::text(QStringLiteral("Šumnik čž")), QStringLiteral("Šumnik čž")},
        {db::Value::integer(-42), QStringLiteral("-42")},
        {db::Value::decimal(QStringLiteral("-12345678901234567890.5")),
         QStringLiteral("-12345678901234567890.5")},
        {db::Value::date(when), QStringLiteral("2024-03-05 07:08:09")},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(batch::formatField(value), text) << text.toStdString();
}

TEST(SingleStatementConnectString, SplitsUserPasswordDatabase)
{
    struct Case {
        const char* text;
        const char* user;
        const char* password;
        const char* database;
        db::ConnectMode mode;
    };
    const Case cases[] = {
        {"scott/tiger@PROD", "scott", "tiger", "PROD", db::ConnectMode::Normal},
        {" scott/tiger ", "scott", "tiger", "", db::ConnectMode::Normal},
        {"scott@PROD", "scott", "", "PROD", db::ConnectMode::Normal},
        {"scott/p@ss@host:1521/orcl", "scott", "p@ss", "host:1521/orcl", db::ConnectMode::Normal},
        {"scott/\"p/w@x\"@PROD", "scott", "p/w@x", "PROD", db::ConnectMode::Normal},
        {"sys/secret@PROD AS SYSDBA", "sys", "secret", "PROD", db::ConnectMode::SysDba},
        {"/ as sysdba", "", "", "", db::ConnectMode::SysDba},
    };
    for (const Case& c : cases) {
        db::ConnectParams p;
        QString error;
        ASSERT_TRUE(batch::parseConnectString(QString::fromUtf8(c.text), &p, &error)) << c.text;
        EXPECT_EQ(p.user, QString::fromUtf8(c.user)) << c.text;
        EXPECT_EQ(p.password, QString::fromUtf8(c.password)) << c.text;
        EXPECT_EQ(p.database, QString::fromUtf8(c.database)) << c.text;
        EXPECT_EQ(p.mode, c.mode) << c.text;
    }
}

TEST(SingleStatementConnectString, RefusesWithoutEchoingThePassword)
{
    for (const char* text : {"", "@PROD", "scott/\"hunter2@PROD", "scott/\"hunter2\"x@PROD"}) {
        db::ConnectParams p;
        QString error;
        EXPECT_FALSE(batch::parseConnectString(QString::fromUtf8(text), &p, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
        EXPECT_FALSE(error.contains(QStringLiteral("hunter2"))) << error.toStdString();
    }
}

// One run of the one-shot runner against a scenario, with what it printed.
struct Outcome {
    int rc = -1;
    QString out;
    QString err;
};

class SingleStatementRun : public ::testing::Test {
protected:
    Outcome run(const QString& sql, const QString& user = QStringLiteral("KALM"))
    {
        db::Session session(std::make_unique<db::ReplayBackend>(m_scenario));
        session.setLogon(user, QStringLiteral("secret"), QStringLiteral("PROD"));
        Outcome r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.rc = batch::runSingleStatement(session, sql, out, err);
        return r;
    }

    QStringList calls() const
    {
        QStringList names;
        for (const db::TranscriptEntry& e : m_scenario->transcript())
            names << e.call;
        return names;
    }

    std::shared_ptr<db::Scenario> m_scenario = std::make_shared<db::Scenario>();
};

db::ResultSet people()
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("ID"), db::ColumnType::Number},
                  {QStringLiteral("NAME"), db::ColumnType::Text},
                  {QStringLiteral("CREATED"), db::ColumnType::Date}};
    rs.rows.push_back({db::Value::integer(1), db::Value::text(QStringLiteral("KALM")), db::Value()});
    rs.rows.push_back(
        {db::Value::integer(2), db::Value(), db::Value::date(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))});
    return rs;
}

TEST_F(SingleStatementRun, QueryPrintsRowsWithTabsAndEmptyNulls)
{
    m_scenario->expect(QStringLiteral("select id, name, created from people")).returns(people());
    const Outcome r = run(QStringLiteral("  select id, name, created\n  from people"));
    EXPECT_EQ(r.rc, batch::ExitOk);
    EXPECT_EQ(r.out, QStringLiteral("1\tKALM\t\n2\t\t2024-01-02 03:04:05\n"));
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(m_scenario->unmatched().isEmpty());
}

TEST_F(SingleStatementRun, QueryPrintsEveryRowPastTheFetchSize)
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("N"), db::ColumnType::Number}};
    QString expected;
    for (int i = 1; i <= 250; ++i) {
        rs.rows.push_back({db::Value::integer(i)});
        expected += QString::number(i) + u'\n';
    }
    m_scenario->expect(QStringLiteral("select n from numbers")).returns(rs);
    const Outcome r = run(QStringLiteral("select n from numbers"));
    EXPECT_EQ(r.rc, batch::ExitOk);
    EXPECT_EQ(r.out, expected);
}

TEST_F(SingleStatementRun, StatementPrintsRowsProcessedAndOpenTransactionIsRolledBack)
{
    m_scenario->expect(QStringLiteral("update people set name = 'X'")).processes(3);
    m_scenario->expect(QStringLiteral("delete from people where id = 1")).processes(1);

    Outcome r = run(QStringLiteral("update people set name = 'X'"));
    EXPECT_EQ(r.rc, batch::ExitOk);
    EXPECT_EQ(r.out, QStringLiteral("3 rows processed\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("rolled back"))) << r.err.toStdString();
    EXPECT_TRUE(calls().contains(QStringLiteral("rollback")));
    EXPECT_FALSE(calls().contains(QStringLiteral("commit")));

    r = run(QStringLiteral("delete from people where id = 1"));
    EXPECT_EQ(r.out, QStringLiteral("1 row processed\n"));
}

TEST_F(SingleStatementRun, NothingToRollBackWhenTheStatementLeavesNoTransaction)
{
    m_scenario->expect(QStringLiteral("create table t (a number)")).processes(0);
    m_scenario->expect(QStringLiteral("begin p; commit; end;")).processes(1).setsTransaction(false);
    for (const char* sql : {"create table t (a number)", "begin p; commit; end;"}) {
        const Outcome r = run(QString::fromUtf8(sql));
        EXPECT_EQ(r.rc, batch::ExitOk) << sql;
        EXPECT_EQ(r.err, QString()) << sql;
    }
    EXPECT_FALSE(calls().contains(QStringLiteral("rollback")));
}

TEST_F(SingleStatementRun, WarningIsReportedButSucceeds)
{
    m_scenario->expect(QStringLiteral("create procedure p is begin x; end;"))
        .processes(0)
        .warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
    const Outcome r = run(QStringLiteral("create procedure p is begin x; end;"));
    EXPECT_EQ(r.rc, batch::ExitOk);
    EXPECT_EQ(r.out, QStringLiteral("0 rows processed\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("ORA-24344"))) << r.err.toStdString();
}

TEST_F(SingleStatementRun, OraErrorGoesToErrorStreamWithItsPlace)
{
    m_scenario->expect(QStringLiteral("select * from missing"))
        .fails(942, QStringLiteral("ORA-00942: table or view does not exist"), 14);
    const Outcome r = run(QStringLiteral("select * from missing"));
    EXPECT_EQ(r.rc, batch::ExitFailed);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("ORA-00942: table or view does not exist\n")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 1, position 15"))) << r.err.toStdString();
}

TEST_F(SingleStatementRun, FailedDmlIsRolledBackToo)
{
    // The block's first statement opened a transaction before the second one failed.
    m_scenario->expect(QStringLiteral("begin update a set x = 1; insert into b values (1); end;"))
        .fails(1, QStringLiteral("ORA-00001: unique constraint (KALM.B_PK) violated"))
        .setsTransaction(true);
    const Outcome r = run(QStringLiteral("begin update a set x = 1; insert into b values (1); end;"));
    EXPECT_EQ(r.rc, batch::ExitFailed);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ORA-00001"))) << r.err.toStdString();
    EXPECT_TRUE(calls().contains(QStringLiteral("rollback")));
}

TEST_F(SingleStatementRun, UnscriptedStatementFails)
{
    const Outcome r = run(QStringLiteral("select sysdate from dual"));
    EXPECT_EQ(r.rc, batch::ExitFailed);
    EXPECT_TRUE(r.err.contains(QStringLiteral("no scenario rule matches:"))) << r.err.toStdString();
}

TEST_F(SingleStatementRun, RefusedLogonRunsNothing)
{
    db::ReplayConnectRule refuse;
    refuse.user = QStringLiteral("KALM");
    refuse.error = db::OraError(1017, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    m_scenario->expectConnect(refuse);
    m_scenario->expect(QStringLiteral("select 1 from dual")).returns(people());

    const Outcome r = run(QStringLiteral("select 1 from dual"));
    EXPECT_EQ(r.rc, batch::ExitFailed);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains(QStringLiteral("ORA-01017"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("secret")));
    EXPECT_TRUE(m_scenario->executedSql().isEmpty());
}

TEST_F(SingleStatementRun, EmptyTextIsAUsageErrorWithoutLogon)
{
    const Outcome r = run(QStringLiteral("  -- nothing here\n"));
    EXPECT_EQ(r.rc, batch::ExitUsage);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_TRUE(m_scenario->transcript().empty());
}

TEST(SingleStatementNoClient, LogonFailsWithTheProvidersReason)
{
    db::BackendProvider::reset();
    db::Session session;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    EXPECT_EQ(batch::runSingleStatement(session, QStringLiteral("select 1 from dual"), outStream, errStream),
              batch::ExitFailed);
    EXPECT_EQ(out, QString());
    EXPECT_TRUE(err.contains(QStringLiteral("No Oracle client support"))) << err.toStdString();
}

} // namespace
