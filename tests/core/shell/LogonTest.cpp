#include "core/shell/Logon.h"

#include "ReplayFixture.h"
#include "core/common/IniFile.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::shell;
using vexa::testing::ReplayFixture;

namespace {

const QString kRightsSql = QStringLiteral(
    "select ROWID,USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB,USERADMI, "
    "KALM.PCKVEXALOG.USERISVALID(USERDEF1) as UserIsValid from KALM.ISEC_USERS where "
    "UPPER(USERNAME)=UPPER(:USERNAME)");

db::ResultSet rightsRow(const db::Value& admin)
{
    db::ResultSet rs;
    rs.columns = {{"ROWID", db::ColumnType::RowId}, {"USERNAME"}, {"USERADMI", db::ColumnType::Number}};
    rs.rows.push_back({db::Value::text("AAAx"), db::Value::text("SCOTT"), admin});
    return rs;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct LogonFixture : ReplayFixture {
    QTemporaryDir dir;
    AppState state;

    LogonFixture()
    {
        state.programDir = dir.path() + "/";
        state.currKALMIRADir = dir.path();
        state.settingsPath = dir.filePath("MONITOR.INI");
        writeFile(dir.filePath("TNSNAMES.INI"), "[ALIAS]\r\nprod=prodhost:1521/orcl\r\n");
        writeFile(
            state.settingsPath,
            "[PL/SQL]\r\nCURR_USER=OLD\r\nCURR_DATE_FORMAT=DD.MM.YYYY\r\n\r\n[BAZA_PROD]\r\nOLD=x1y2\r\n");
    }

    LogonOutcome logon(const QString& user, const QString& password = "tiger", const QString& alias = "PROD",
                       bool save = false, bool main = true)
    {
        LogonEngine engine(session, state, main);
        return engine.connect({user, password, alias, false, save});
    }
};

} // namespace

TEST(Logon, EmptyPasswordOrDatabaseIsRefusedBeforeConnecting)
{
    for (const auto& [password, alias] : {std::pair<QString, QString>{"", "PROD"}, {"tiger", ""}}) {
        LogonFixture f;
        const LogonOutcome out = f.logon("SCOTT", password, alias);
        EXPECT_EQ(out.status, LogonOutcome::Status::EmptyInput);
        EXPECT_EQ(out.message, "Prazno geslo ali baza!");
        EXPECT_TRUE(f.sc->transcript().empty());
    }
}

TEST(Logon, MissingClientHasItsOwnHeadlineNotAccessDenied)
{
    LogonFixture f;
    const QString why = "The Oracle client library libclntsh.so was not found (looked in ORACLE_HOME/lib)";
    f.sc->expectConnect({"", "", db::OraError(db::errors::NoClientSupport, why)});
    const LogonOutcome out = f.logon("scott");
    EXPECT_EQ(out.status, LogonOutcome::Status::ConnectFailed);
    EXPECT_EQ(out.message, "ORACLE CLIENT NOT AVAILABLE \r\n\r\n" + why);
    EXPECT_FALSE(out.message.contains("ACCESS DENIED"));
}

TEST(Logon, AliasFileGivesTheConnectStringAndAnUnknownAliasIsUsedAsItIs)
{
    LogonFixture f;
    f.sc->expect(kRightsSql).returns(rightsRow(db::Value::integer(1)));
    EXPECT_EQ(f.logon("scott", "tiger", "PROD").connectString, "prodhost:1521/orcl");
    EXPECT_EQ(f.session.logonDatabase(), "prodhost:1521/orcl");
    EXPECT_EQ(f.logon("scott", "tiger", "TEST").connectString, "TEST");
}

TEST(Logon, ServerRefusalShowsAccessDeniedAndTheServerMessage)
{
    LogonFixture f;
    f.sc->expectConnect({"", "", db::OraError(1017, "ORA-01017: invalid username/password; logon denied")});
    const LogonOutcome out = f.logon("scott");
    EXPECT_EQ(out.status, LogonOutcome::Status::ConnectFailed);
    EXPECT_EQ(out.message, "ACCESS DENIED \r\n\r\nORA-01017: invalid username/password; logon denied");
    EXPECT_FALSE(f.session.isConnected());
    EXPECT_EQ(f.state.connUser, "");
}

TEST(Logon, ExemptSchemasSkipTheRightsCheck)
{
    for (const char* user :
         {"SYS", "system", "Kalm", "DUZEZO", "VEXA_SERVIS", "vexa_util", "VEXA_AUDIT", "BLOB", "otherprod"}) {
        SCOPED_TRACE(user);
        LogonFixture f;
        f.state.currExemptSchemas = " OTHERPROD , ,ARHIV";
        const LogonOutcome out = f.logon(user);
        EXPECT_EQ(out.status, LogonOutcome::Status::Connected);
        EXPECT_TRUE(f.sc->executedSql().isEmpty()) << "no rights query for an exempt schema";
    }
    LogonFixture f;
    EXPECT_FALSE(isExemptFromRightsCheck("SYSTEMX", f.state));
    EXPECT_FALSE(isExemptFromRightsCheck("KAL", f.state));
}

TEST(Logon, UserWithoutAdminRightIsRefusedAndDisconnected)
{
    const struct {
        const char* name;
        std::optional<db::Value> admin; // none: the user has no row
    } cases[] = {
        {"USERADMI 0", db::Value::integer(0)},
        {"USERADMI F", db::Value::text("F")},
        {"USERADMI null", db::Value()},
        {"no row", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogonFixture f;
        f.state.connUser = "PREVIOUS";
        auto& rule = f.sc->expect(kRightsSql).withBind("USERNAME", db::Value::text("scott"));
        if (c.admin) {
            rule.returns(rightsRow(*c.admin));
        } else {
            db::ResultSet empty = rightsRow(db::Value());
            empty.rows.clear();
            rule.returns(empty);
        }
        const LogonOutcome out = f.logon("scott");
        EXPECT_EQ(out.status, LogonOutcome::Status::Refused);
        EXPECT_EQ(out.message, "ACCESS DENIED \r\n\r\nUporabnik scott nima pravice za dostop.");
        EXPECT_FALSE(f.session.isConnected()) << "a refused user must not keep the session";
        EXPECT_EQ(f.calls().last(), "disconnect");
        EXPECT_EQ(f.state.connUser, "PREVIOUS");
        EXPECT_EQ(f.state.currOwner, "");
    }
}

TEST(Logon, RightsQueryNeverReadsThePasswordColumn)
{
    EXPECT_FALSE(kRightsSql.contains("USERPSWD"));
    LogonFixture f;
    f.sc->expect(kRightsSql).returns(rightsRow(db::Value::integer(1)));
    EXPECT_TRUE(f.logon("scott").connected());
    for (const QString& sql : f.sc->executedSql())
        EXPECT_FALSE(sql.contains("USERPSWD", Qt::CaseInsensitive)) << sql.toStdString();
}

TEST(Logon, FailingRightsQueryIsReportedAndDisconnects)
{
    LogonFixture f;
    f.sc->expect(kRightsSql).fails(942, "ORA-00942: table or view does not exist");
    const LogonOutcome out = f.logon("scott");
    EXPECT_EQ(out.status, LogonOutcome::Status::RightsCheckFailed);
    EXPECT_EQ(out.message, "ACCESS DENIED \r\n\r\nORA-00942: table or view does not exist");
    EXPECT_FALSE(f.session.isConnected());
}

TEST(Logon, MainSessionTakesUserPasswordAndServer)
{
    LogonFixture f;
    f.sc->expect(kRightsSql).returns(rightsRow(db::Value::text("T")));
    f.state.connPasswordUtil = "utilpw";
    const LogonOutcome out = f.logon("scott", "tiger", "PROD");
    ASSERT_TRUE(out.connected());
    EXPECT_EQ(out.captionSuffix, "  (scott@PROD)");
    EXPECT_EQ(f.state.connUser, "SCOTT");
    EXPECT_EQ(f.state.connPassword, "tiger");
    EXPECT_EQ(f.state.connPasswordUtil, "utilpw");
    EXPECT_EQ(f.state.connServer, "PROD");
    EXPECT_EQ(f.session.logonUser(), "scott");
}

TEST(Logon, VexaUtilUsesAndUpdatesTheUtilityPassword)
{
    LogonFixture f;
    f.state.connUser = "VEXA_UTIL";
    f.state.connPassword = "userpw";
    f.state.connPasswordUtil = "oldutil";
    EXPECT_EQ(logonDefaults(f.state).password, "oldutil");
    const LogonOutcome out = f.logon("vexa_util", "newutil");
    ASSERT_TRUE(out.connected());
    EXPECT_EQ(f.state.connPasswordUtil, "newutil");
    EXPECT_EQ(f.state.connPassword, "userpw");
    f.state.connUser = "SCOTT";
    EXPECT_EQ(logonDefaults(f.state).password, "userpw");
}

TEST(Logon, PrivateSessionLeavesTheMainWindowsLogonAlone)
{
    LogonFixture f;
    f.state.connUser = "KALM";
    f.state.connPassword = "k";
    f.state.currOwner = "KALM";
    f.sc->expect(kRightsSql).returns(rightsRow(db::Value::integer(1)));
    const LogonOutcome out = f.logon("scott", "tiger", "PROD", false, false);
    ASSERT_TRUE(out.connected());
    EXPECT_EQ(out.captionSuffix, "  (scott@PROD)");
    EXPECT_EQ(f.state.connUser, "KALM");
    EXPECT_EQ(f.state.connPassword, "k");
    EXPECT_EQ(f.state.currOwner, "KALM");
}

TEST(Logon, OwnerRule)
{
    const struct {
        QString currOwner, user, owner;
    } cases[] = {
        {"", "scott", "SCOTT"}, {"X", "scott", "X"},       {"X", "KALM", "KALM"},
        {"X", "kalm", "KALM"},  {"X", "DUZEZO", "DUZEZO"}, {"X", "VEXA_UTIL", "VEXA_UTIL"},
        {"X", "EZO", "X"}, // part of "DUZEZO," but not a main schema
        {"X", "UTIL", "X"},     {"X", "KALM,DUZEZO", "X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownerAfterLogon(c.currOwner, c.user), c.owner) << c.user.toStdString();
}

TEST(Logon, SaveWritesUserAndServerKeepsTheRestAndCallsThePasswordStore)
{
    LogonFixture f;
    f.state.connUser = "OLD";
    QStringList stored;
    f.sc->expect(kRightsSql).returns(rightsRow(db::Value::integer(1)));
    LogonEngine engine(f.session, f.state, true);
    engine.setPasswordStoreWriter(
        [&](const QString& alias, const QString& user, const QString& pw, const QString& previous) {
            stored << alias << user << pw << previous;
        });
    const LogonOutcome out = engine.connect({"scott", "tiger", "PROD", false, true});
    ASSERT_TRUE(out.connected());
    EXPECT_TRUE(out.saveError.isEmpty()) << out.saveError.toStdString();
    EXPECT_EQ(stored, QStringList({"PROD", "scott", "tiger", "OLD"}));

    common::IniFile ini(f.state.settingsPath);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_USER"), "scott");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_SERVER"), "PROD");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_DATE_FORMAT"), "DD.MM.YYYY");
    EXPECT_EQ(ini.readString("BAZA_PROD", "OLD"), "x1y2");
    EXPECT_FALSE(ini.text().contains("tiger")) << "the password goes to the store only";
}

TEST(Logon, WithoutSaveNothingIsWritten)
{
    LogonFixture f;
    bool called = false;
    f.sc->expect(kRightsSql).returns(rightsRow(db::Value::integer(1)));
    LogonEngine engine(f.session, f.state, true);
    engine.setPasswordStoreWriter([&](auto&&...) { called = true; });
    ASSERT_TRUE(engine.connect({"scott", "tiger", "PROD", false, false}).connected());
    EXPECT_FALSE(called);
    common::IniFile ini(f.state.settingsPath);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_USER"), "OLD");
}

TEST(Logon, SysdbaModeReachesTheSession)
{
    LogonFixture f;
    LogonEngine engine(f.session, f.state, true);
    ASSERT_TRUE(engine.connect({"sys", "pw", "PROD", true, false}).connected());
    EXPECT_EQ(f.session.connectMode(), db::ConnectMode::SysDba);
}

TEST(Logon, OpenTransactionStopsTheReconnect)
{
    LogonFixture f;
    f.sc->expect("update t set a = 1").processes(1);
    f.connect("KALM");
    db::Statement st(f.session);
    st.setSql("update t set a = 1");
    st.execute();
    const LogonOutcome out = f.logon("KALM");
    EXPECT_EQ(out.status, LogonOutcome::Status::TransactionOpen);
    EXPECT_TRUE(f.session.isConnected());
    EXPECT_TRUE(f.session.inTransaction()) << "uncommitted work must not be dropped";
}

TEST(LogonDialogDefaults, DatabaseListAndInitialSelection)
{
    const QStringList list = databaseList({"test", "PROD", "prod", "Arhiv"});
    EXPECT_EQ(list, QStringList({"ARHIV", "PROD", "TEST"}));
    EXPECT_EQ(initialDatabaseIndex(list, ""), 0);
    EXPECT_EQ(initialDatabaseIndex(list, "TEST"), 2);
    EXPECT_EQ(initialDatabaseIndex(list, "prod"), 1);
    EXPECT_EQ(initialDatabaseIndex(list, "GONE"), -1);
    EXPECT_EQ(initialDatabaseIndex({}, ""), -1);
}
