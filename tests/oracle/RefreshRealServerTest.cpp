// A generated refresh block (without the pipe) on a real server, when VEXA_TEST_ORACLE names one
// (user/password@database): two scratch tables are brought into line and dropped again.

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/structure/RefreshGenerator.h"
#include "oracle/oci/OciBackend.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

void run(db::Session& s, const QString& sql)
{
    db::Statement st(s);
    st.setSql(sql);
    st.execute();
}

void runIgnoringFailure(db::Session& s, const QString& sql)
{
    try {
        run(s, sql);
    } catch (const db::OraError&) {
    }
}

QStringList rows(db::Session& s, const QString& table)
{
    db::Query q(s);
    q.setSql("select id||':'||name r from " + table + " order by id");
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

TEST(RefreshRealServer, GeneratedBlockRefreshesScratchTables)
{
    const QString logon = qEnvironmentVariable("VEXA_TEST_ORACLE");
    const qsizetype slash = logon.indexOf('/');
    const qsizetype at = logon.lastIndexOf('@');
    if (logon.isEmpty() || slash <= 0 || at <= slash)
        GTEST_SKIP() << "VEXA_TEST_ORACLE is not set (user/password@database): no real Oracle to refresh on";
    db::Session s(std::make_unique<oracle::OciBackend>(), "refresh");
    s.setLogon(logon.left(slash), logon.mid(slash + 1, at - slash - 1), logon.mid(at + 1));
    s.connect();
    for (const char* t : {"VEXA_RFS_SRC", "VEXA_RFS_DST"}) {
        runIgnoringFailure(s, QStringLiteral("drop table %1").arg(t));
        run(s, QStringLiteral("create table %1 (id number primary key, name varchar2(30), datumipl date)")
                   .arg(t));
    }
    run(s, "insert into vexa_rfs_src select level, 'n'||level, sysdate from dual connect by level <= 250");
    run(s, "insert into vexa_rfs_dst values (1, 'old', null)");
    run(s, "insert into vexa_rfs_dst values (999, 'gone', null)");
    s.commit();

    structure::RefreshParams p;
    p.sourceOwner = p.destOwner = logon.left(slash).toUpper();
    p.sourceTable = "VEXA_RFS_SRC";
    p.destTable = "VEXA_RFS_DST";
    p.del = true;
    p.saveErrors = false;
    const structure::GeneratedRefresh g =
        structure::generateRefreshBlock(p, structure::readRefreshDictionary(s, p));
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    run(s, g.text);
    s.commit();
    QStringList expected;
    for (int i = 1; i <= 250; ++i)
        expected << QString("%1:n%1").arg(i);
    EXPECT_EQ(rows(s, "vexa_rfs_dst"), expected);
    for (const char* t : {"VEXA_RFS_SRC", "VEXA_RFS_DST"})
        runIgnoringFailure(s, QStringLiteral("drop table %1").arg(t));
}
