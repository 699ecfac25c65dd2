#include "core/common/Users.h"

#include "ReplayFixture.h"
#include "core/db/OraError.h"

#include <gtest/gtest.h>

using namespace vexa;
using vexa::common::TdmUsers;
using vexa::testing::ReplayFixture;

namespace {

const QString kGetUser = QStringLiteral("select kalm.pckLogParam.getUser from dual");
const QString kTableExists = QStringLiteral("SELECT * FROM all_tables where table_name = 'ISEC_USERS'");
const QString kFindUser = QStringLiteral("select USER__ID, USERNAME, USERDEF1 \nfrom KALM.ISEC_USERS \n"
                                         "where UPPER(USERNAME)=UPPER(:USERNAME)");
const QString kInitParam = QStringLiteral("BEGIN\n   kalm.pckLogParam.initParam(:USERDEF1);\nEND;");

db::ResultSet getUser(const db::Value& v)
{
    db::ResultSet rs;
    rs.columns = {{"GETUSER"}};
    rs.rows.push_back({v});
    return rs;
}

db::ResultSet tableRows(int n)
{
    db::ResultSet rs;
    rs.columns = {{"OWNER"}, {"TABLE_NAME"}};
    for (int i = 0; i < n; ++i)
        rs.rows.push_back({db::Value::text("KALM"), db::Value::text("ISEC_USERS")});
    return rs;
}

db::ResultSet userRow(const db::Value& id, const QString& userdef1)
{
    db::ResultSet rs;
    rs.columns = {{"USER__ID", db::ColumnType::Number}, {"USERNAME"}, {"USERDEF1"}};
    if (!id.isNull() || !userdef1.isEmpty())
        rs.rows.push_back({id, db::Value::text("KALM"), db::Value::text(userdef1)});
    return rs;
}

TEST(CanSaveParam, AKnownApplicationUserIsEnough)
{
    ReplayFixture f;
    f.sc->expect(kGetUser).returns(getUser(db::Value::text("NOVAK")));
    f.connect();
    EXPECT_TRUE(TdmUsers::CanSaveParam(f.session));
    EXPECT_EQ(f.sc->executedSql(), QStringList{kGetUser});
}

TEST(CanSaveParam, TheSessionsUserIsLookedUpAndRegistered)
{
    struct Case {
        const char* name;
        int tables;
        bool found;
        bool nullId;
        bool expected;
    };
    const Case cases[] = {
        {"registered", 1, true, false, true},
        {"no ISEC_USERS table", 0, false, false, false},
        {"not a user of the system", 1, false, false, false},
        {"user without an id", 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayFixture f;
        f.sc->expect(kGetUser).returns(getUser(db::Value()));
        f.sc->expect(kTableExists).returns(tableRows(c.tables));
        if (c.tables > 0) {
            f.sc->expect(kFindUser).returns(
                c.found ? userRow(c.nullId ? db::Value() : db::Value::integer(42), "D17") : userRow({}, ""));
        }
        if (c.expected)
            f.sc->expect(kInitParam);
        f.connect(QStringLiteral("kalm"));
        EXPECT_EQ(TdmUsers::CanSaveParam(f.session), c.expected);
        if (c.tables > 0) {
            EXPECT_EQ(f.bindValue("KALM.ISEC_USERS", "USERNAME"), QStringLiteral("kalm"));
        }
        if (c.expected) {
            EXPECT_EQ(f.bindValue("initParam", "USERDEF1"), QStringLiteral("D17"));
        } else {
            EXPECT_FALSE(f.sc->executedSql().join('\n').contains("initParam"));
        }
    }
}

TEST(CanSaveParam, DatabaseErrorsReachTheCaller)
{
    ReplayFixture f;
    f.sc->expect(kGetUser).fails(6550, "ORA-06550: line 1, column 7: PLS-00201");
    f.connect();
    EXPECT_THROW(TdmUsers::CanSaveParam(f.session), db::OraError);
}

} // namespace
