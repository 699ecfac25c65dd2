#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"
#include "core/worksheet/Worksheet.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::oneColumn;
using vexa::testing::ReplayFixture;

namespace {

db::ResultSet errorRows(const std::vector<CompileErrorRow>& rows)
{
    db::ResultSet rs;
    rs.columns = {
        {"OBJECT"}, {"LINE", db::ColumnType::Number}, {"POSITION", db::ColumnType::Number}, {"TEXT"}};
    for (const CompileErrorRow& r : rows)
        rs.rows.push_back({db::Value::text(r.object), db::Value::integer(r.line),
                           db::Value::integer(r.position), db::Value::text(r.text)});
    return rs;
}

const QDateTime kBefore(QDate(2026, 3, 4), QTime(10, 20, 30));

} // namespace

TEST(ListCompileErrors, ObjectsChangedSinceTheStatementStarted)
{
    ReplayFixture f;
    f.sc->expect(compileErrorSql("19").join('\n'))
        .withBind("TRENCAS", db::Value::date(kBefore))
        .returns(errorRows({{"P_NEW", 2, 11, "PLS-00103: Encountered the symbol \"END\""},
                            {"P_NEW", 4, 1, "PL/SQL: Statement ignored"},
                            {"P_OTHER", 1, 1, "not shown"}}));
    f.connect();

    const CompileErrors errs = listCompileErrors(f.session, "19", db::Value::date(kBefore));
    EXPECT_FALSE(errs.readFailed);
    EXPECT_TRUE(errs.any());
    EXPECT_EQ(errs.rows.size(), 2u);
    EXPECT_EQ(errs.lines, QStringList({"2/11", "PLS-00103: Encountered the symbol \"END\"", "4/1",
                                       "PL/SQL: Statement ignored"}));
}

TEST(ListCompileErrors, NoRowsAndMissingPrivilege)
{
    ReplayFixture f;
    f.sc->expect(compileErrorSql("7").join('\n'))
        .returns(errorRows({}))
        .then()
        .fails(942, "ORA-00942: table or view does not exist");
    f.connect();

    const CompileErrors none = listCompileErrors(f.session, "7", db::Value::date(kBefore));
    EXPECT_FALSE(none.readFailed);
    EXPECT_FALSE(none.any());

    const CompileErrors refused = listCompileErrors(f.session, "7", db::Value::date(kBefore));
    EXPECT_TRUE(refused.readFailed);
    EXPECT_FALSE(refused.any());
    EXPECT_EQ(refused.error, "ORA-00942: table or view does not exist");
    EXPECT_EQ(missingDictionaryText(), "SELECT ANY DICTIONARY privileg is missing");
}

TEST(SessionStatistics, OwnSidAndCounters)
{
    ReplayFixture f;
    f.sc->expect("select sys_context('USERENV','SID') sid from dual")
        .returns(oneColumn("SID", {db::Value::text("147")}))
        .then()
        .fails(942, "ORA-00942: table or view does not exist")
        .then()
        .returns(oneColumn("SID", {}));
    db::ResultSet io;
    io.columns = {{"SID", db::ColumnType::Number},
                  {"BLOCK_GETS", db::ColumnType::Number},
                  {"CONSISTENT_GETS", db::ColumnType::Number},
                  {"PHYSICAL_READS", db::ColumnType::Number},
                  {"BLOCK_CHANGES", db::ColumnType::Number},
                  {"CONSISTENT_CHANGES", db::ColumnType::Number}};
    io.rows.push_back({db::Value::integer(147), db::Value::integer(10), db::Value::integer(200),
                       db::Value::integer(3), db::Value::integer(4), db::Value::integer(5)});
    f.sc->expect("select * from v$sess_io where sid=:sid")
        .withBind("SID", db::Value::integer(147))
        .returns(io)
        .then()
        .fails(1031, "ORA-01031: insufficient privileges");
    f.sc->expect("select * from v$sess_io where sid=:sid")
        .withBind("SID", db::Value::integer(-1))
        .returns(db::ResultSet{io.columns, {}});
    f.connect();

    const int sid = readSessionSid(f.session);
    EXPECT_EQ(sid, 147);
    EXPECT_EQ(readSessionSid(f.session), -1) << "a failed read";
    EXPECT_EQ(readSessionSid(f.session), -1) << "no row";

    const auto before = readSessionIo(f.session, sid);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->blockGets, 10);
    EXPECT_EQ(before->consistentGets, 200);
    EXPECT_EQ(before->physicalReads, 3);
    EXPECT_EQ(before->blockChanges, 4);
    EXPECT_EQ(before->consistentChanges, 5);

    EXPECT_FALSE(readSessionIo(f.session, sid).has_value()) << "a failed read";
    EXPECT_FALSE(readSessionIo(f.session, -1).has_value()) << "no such session";

    const SessionIo d = ioDifference(*before, SessionIo{15, 260, 3, 9, 6});
    EXPECT_EQ(d.blockGets, 5);
    EXPECT_EQ(d.consistentGets, 60);
    EXPECT_EQ(d.physicalReads, 0);
    EXPECT_EQ(d.blockChanges, 5);
    EXPECT_EQ(d.consistentChanges, 1);
}

TEST(RunStatement, DescribeWithBindsRowsProcessedAndErrorLocation)
{
    ReplayFixture f;
    const Classification desc = classifyStatement("desc kalm.partner");
    f.sc->expect(desc.sql)
        .withBind("LASTNIK", db::Value::text("KALM"))
        .withBind("TABELA", db::Value::text("PARTNER"))
        .returns(oneColumn("COLUMN_NAME", {db::Value::text("ID")}));
    f.sc->expect("update t set a=1\r\n").processes(3);
    // The server reports the error by offset in the prepared text: "tabla" is on its second line.
    const PreparedStatement prepared = prepareStatementText({"-- list", "select *", "  from  tabla"});
    f.sc->expect(prepared.text).fails(942, "ORA-00942: table or view does not exist\n", 18);
    f.sc->expect("select sysdate cas from dual")
        .returns(db::ResultSet{{{"CAS", db::ColumnType::Date}}, {{db::Value::date(kBefore)}}});
    f.connect();

    db::Query q(f.session);
    q.setSql(desc.sql);
    bindClassification(q, desc);
    const RunOutcome opened = openQuery(q);
    EXPECT_FALSE(opened.napakaT) << opened.errorMSG.toStdString();
    EXPECT_EQ(q.field("COLUMN_NAME").toString(), "ID");

    db::Statement st(f.session);
    st.setSql(prepareStatement({"update t set a=1"}));
    const RunOutcome updated = executeStatement(st);
    EXPECT_FALSE(updated.napakaT);
    EXPECT_EQ(updated.iRowsProcessed, 3);

    db::Query bad(f.session);
    bad.setSql(prepared.text);
    const RunOutcome failed = openQuery(bad);
    ASSERT_TRUE(failed.napakaT);
    EXPECT_EQ(std::make_pair(failed.errorL, failed.errorP), std::make_pair(2, 9));
    const auto [line, position] = editorErrorLocation(prepared, failed.errorL, failed.errorP);
    EXPECT_EQ(errorDisplayLines({"-- list", "select *", "  from  tabla"}, line, position, failed.errorMSG),
              QStringList({"-- list", "select *", "  from  tabla", "        *****", "",
                           "ORA-00942: table or view does not exist", ""}));

    EXPECT_EQ(readServerTime(f.session).toDateTime(), kBefore);
}

TEST(RunStatement, BreakEndsAsCancelledFailure)
{
    ReplayFixture f;
    f.sc->expect("begin dbms_lock.sleep(60); end;").blocks();
    f.connect();

    db::Statement st(f.session);
    st.setSql(QStringLiteral("begin dbms_lock.sleep(60); end;"));
    RunOutcome outcome;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        outcome = executeStatement(st);
        done = true;
    });
    // A break that comes before the call runs does nothing, so it is repeated until the call ends.
    while (!done) {
        f.session.breakExecution();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    EXPECT_TRUE(outcome.napakaT);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_TRUE(outcome.errorMSG.contains("ORA-01013"));
}
