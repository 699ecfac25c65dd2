/*
 * Tests for the installation functions, run against a ReplayFixture whose scripted connection `sc`
 * matches SQL by exact text or regex, binds values, returns result sets or fails with Oracle
 * codes, and records a transcript and the executed SQL. They check the numbering of new
 * installations, the DDL builders with their name and password checks, and how failed DDL is
 * masked. They also cover the rights calls and their logons, adding and importing end users,
 * deleting an installation and recording run status. The two helpers in the anonymous namespace
 * build installation rows and filled-in installations for these scripts.
 */
#include "core/scripts/Installations.h"

#include "ReplayFixture.h"
#include "core/shell/AppState.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// Builds a result set shaped like the installations table, with USERINDEX typed as a number and
// the six other columns as text, and one row per installation in the same column order; the last
// test returns it for the lookup that finds an installation by one of its users.
db::ResultSet installationRows(const std::vector<Installation>& list)
{
    db::ResultSet rs;
    for (const char* c :
         {"USERINDEX", "USERNAME", "INSTANCE", "USER_KALM", "PASS_KALM", "USER_DUZEZO", "PASS_DUZEZO"})
        rs.columns.push_back({QString::fromLatin1(c), QLatin1String(c) == QLatin1String("USERINDEX")
                                                          ? db::ColumnType::Number
                                                          : db::ColumnType::Text});
    for (const Installation& i : list)
        rs.rows.push_back({db::Value::integer(i.userIndex), db::Value::text(i.userName),
                           db::Value::text(i.instance), db::Value::text(i.userKalm),
                           db::Value::text(i.passKalm), db::Value::text(i.userDuzezo),
                           db::Value::text(i.passDuzezo)});
    return rs;
}

// `defaultInstallation` takes the last used index, so this passes n - 1 to get index n (raro(7)
// gives RARO7/FZAS7). The distinct passwords kpwN and dpwN let later checks tell which password
// was copied or changed.
Installation raro(int n, const QString& instance = QStringLiteral("PROD"))
{
    Installation i = defaultInstallation(n - 1, instance);
    i.passKalm = QStringLiteral("kpw%1").arg(n);
    i.passDuzezo = QStringLiteral("dpw%1").arg(n);
    return i;
}

} // namespace

TEST(InstallationDefaults, NextIndexNamesAndLargestInstance)
{
    // The argument 6 is the highest index already used, so the new installation gets 7, and every
    // default user name ends in that 7.
    const Installation seventh = defaultInstallation(6, QStringLiteral("PROD9"));
    EXPECT_EQ(seventh.userIndex, 7);
    EXPECT_EQ(seventh.userName, "RARO7");
    EXPECT_EQ(seventh.userKalm, "RARO7");
    EXPECT_EQ(seventh.userDuzezo, "FZAS7");
    EXPECT_EQ(seventh.instance, "PROD9");

    ReplayFixture f;
    f.connect();
    db::ResultSet last;
    last.columns = {{QStringLiteral("USERINDEX"), db::ColumnType::Number},
                    {QStringLiteral("INSTANCE"), db::ColumnType::Text}};
    last.rows.push_back({db::Value::integer(6), db::Value::text(QStringLiteral("PROD9"))});
    // `newInstallation` reads max(userIndex) and its instance; the row (6, PROD9) gives the same
    // seventh installation as the direct call above.
    f.sc->expectMatch(QStringLiteral("^select max\\(userIndex\\)")).returns(last);
    EXPECT_EQ(newInstallation(f.session).userKalm, "RARO7");

    // An empty table starts at 1 with no instance.
    db::ResultSet empty = last;
    // Both columns are null, as max() returns over an empty table, and numbering then starts at 1.
    empty.rows = {{db::Value(), db::Value()}};
    ReplayFixture g;
    g.connect();
    g.sc->expectMatch(QStringLiteral("^select max\\(userIndex\\)")).returns(empty);
    const Installation first = newInstallation(g.session);
    EXPECT_EQ(first.userIndex, 1);
    EXPECT_EQ(first.userDuzezo, "FZAS1");
}

TEST(InstallationDdl, BuildersQuotePasswordsAndRefuseOddNames)
{
    const DdlPlan create = createInstallationUserDdl(QStringLiteral("RARO7"), QStringLiteral("Tajno1"));
    ASSERT_TRUE(create.ok);
    // The user creation plan is three statements: CREATE USER with the quoted password, then two
    // grants; the double blank before "temporary" is part of the expected text.
    ASSERT_EQ(create.statements.size(), 3);
    EXPECT_EQ(create.statements[0], "CREATE USER RARO7 IDENTIFIED BY \"Tajno1\" default tablespace kalm_pr  "
                                    "temporary tablespace temp");
    EXPECT_EQ(create.statements[1], "GRANT CONNECT,ZDR,DBA TO RARO7");
    EXPECT_TRUE(create.statements[2].startsWith("GRANT EXECUTE ANY PROCEDURE,SELECT ANY DICTIONARY,"));
    EXPECT_TRUE(create.statements[2].endsWith("DROP ANY SEQUENCE TO RARO7"));

    const DdlPlan endUser = createEndUserDdl(QStringLiteral("I7MARKO"));
    ASSERT_TRUE(endUser.ok);
    EXPECT_EQ(
        endUser.statements,
        QStringList({"create user I7MARKO identified by \"I7MARKO\" default tablespace kalm_pr  temporary "
                     "tablespace temp",
                     "grant connect to I7MARKO"}));

    // Each row gives a user and password and whether both builders accept them: any password
    // character but a quote is allowed, an empty password is refused, and a user must be a plain
    // upper-case-insensitive name that starts with a letter and is not reserved.
    const struct {
        const char* user;
        const char* password;
        bool ok;
    } cases[] = {
        {"RARO7", "with blank", true}, // quoted, so any character but the quote
        {"RARO7", "a\"b", false},
        {"RARO7", "", false},
        {"raro 7", "x", false},
        {"RARO7;DROP", "x", false},
        {"7RARO", "x", false},
        {"SELECT", "x", false}, // reserved
        {"", "x", false},
    };
    for (const auto& c : cases) {
        const QString user = QString::fromUtf8(c.user);
        const QString pw = QString::fromUtf8(c.password);
        // Creating a user and changing a password apply the same checks, and a refused plan holds
        // no statements at all.
        for (const DdlPlan& p : {createInstallationUserDdl(user, pw), alterPasswordDdl(user, pw)}) {
            EXPECT_EQ(p.ok, c.ok) << c.user << " / " << c.password;
            EXPECT_EQ(p.statements.isEmpty(), !c.ok) << c.user;
            // A refusal never quotes the password.
            if (!c.ok && !pw.isEmpty()) {
                EXPECT_FALSE(p.message.contains(pw)) << p.message.toStdString();
            }
        }
    }
    // The end-user and drop builders refuse a name with a blank or a comment marker the same way.
    EXPECT_FALSE(createEndUserDdl(QStringLiteral("A B")).ok);
    EXPECT_FALSE(dropUserDdl(QStringLiteral("X--")).ok);
}

TEST(InstallationDdl, FailedDdlShowsNoPassword)
{
    // The quoted password and its quotes are replaced by ***, and the statement gets the NAPAKA:
    // prefix; with an empty server message nothing follows it.
    EXPECT_EQ(ddlErrorText(QStringLiteral("ALTER USER RARO7 IDENTIFIED BY \"Tajno1\""), QString()),
              "NAPAKA: ALTER USER RARO7 IDENTIFIED BY ***");
    ReplayFixture f;
    f.connect();
    // The CREATE fails with ORA-01920 and each GRANT reports zero rows, so the plan outcome must
    // carry both the masked statement and the server text.
    f.sc->expectMatch(QStringLiteral("^CREATE USER RARO7"))
        .fails(1920, QStringLiteral("ORA-01920: user name "
                                    "'RARO7' conflicts"));
    f.sc->expectMatch(QStringLiteral("^GRANT")).processes(0);
    const InstallationOutcome o = executeDdlPlan(
        f.session, createInstallationUserDdl(QStringLiteral("RARO7"), QStringLiteral("Tajno1")));
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.startsWith("NAPAKA: CREATE USER RARO7 IDENTIFIED BY ***"))
        << o.message.toStdString();
    EXPECT_TRUE(o.message.contains("ORA-01920"));
    EXPECT_FALSE(o.message.contains("Tajno1"));
    // The two grants still ran after the failure.
    EXPECT_EQ(f.sc->executedSql().size(), 3);
    // Without report an error is passed over.
    EXPECT_TRUE(executeDdl(f.session, QStringLiteral("CREATE USER RARO7 IDENTIFIED BY \"x\""), false).ok);
}

TEST(InstallationDdl, PasswordChangeIssuesOneAlterForTheChangedUserOnly)
{
    ReplayFixture f;
    f.connect();
    // The only rule expects the DUZEZO user's ALTER with the new password, anchored at both ends,
    // so an ALTER for the KALM user would not match it.
    f.sc->expectMatch(QStringLiteral("^ALTER USER FZAS7 IDENTIFIED BY \"novo\"$"));
    Installation inst = raro(7);
    const QString oldKalm = inst.passKalm;
    const QString oldDuzezo = inst.passDuzezo;
    inst.fullName = QStringLiteral("only the name changed");
    // With both passwords equal to the old ones, a change to another field sends no SQL and still
    // reports success.
    EXPECT_TRUE(changeInstallationPasswords(f.session, inst, oldKalm, oldDuzezo).ok);
    EXPECT_TRUE(f.sc->executedSql().isEmpty());
    inst.passDuzezo = QStringLiteral("novo");
    // Only passDuzezo differs from its old value, so exactly one ALTER is sent.
    EXPECT_TRUE(changeInstallationPasswords(f.session, inst, oldKalm, oldDuzezo).ok);
    EXPECT_EQ(f.sc->executedSql().size(), 1);
}

TEST(InstallationRights, CallsUseTheInstallationsOwnUsers)
{
    // Under the I/F convention and with the default RARO/FZAS names alike, the group follows the KALM user
    // and the DUZEZO user is never derived from it.
    struct Case {
        const char* kalm;
        const char* duzezo;
        const char* group;
    } cases[] = {{"I01", "F01", "G01"}, {"RARO7", "FZAS7", "GARO7"}};
    for (const Case& c : cases) {
        Installation inst;
        inst.userKalm = QString::fromLatin1(c.kalm);
        inst.userDuzezo = QString::fromLatin1(c.duzezo);
        // In both cases the group name is the KALM user with its first letter replaced by G: I01
        // gives G01 and RARO7 gives GARO7.
        EXPECT_EQ(groupName(inst.userKalm), c.group);
        // GRUPE gives one call on the KALM schema with mode U; USERJI gives two, GX on the KALM
        // user and then X on the DUZEZO user.
        EXPECT_EQ(rightsCalls(QStringLiteral("GRUPE"), inst),
                  (std::vector<RightsCall>{{SchemaKind::Kalm, inst.userKalm, QStringLiteral("U")}}));
        EXPECT_EQ(rightsCalls(QStringLiteral("USERJI"), inst),
                  (std::vector<RightsCall>{{SchemaKind::Kalm, inst.userKalm, QStringLiteral("GX")},
                                           {SchemaKind::Duzezo, inst.userDuzezo, QStringLiteral("X")}}));
    }
    // The block splices no name: every user is a bind, every name is quoted by the server.
    const QString block = rightsBlockSql();
    for (const char* bind : {":grupa", ":kalm", ":duzezo", ":uporabnik", ":narediGrupe"})
        EXPECT_TRUE(block.contains(QLatin1String(bind))) << bind;
    // Nine enquote_name calls are expected in the block, so names reach the SQL only through these
    // server-side quotings of binds.
    EXPECT_EQ(block.count(QStringLiteral("enquote_name")), 9);
}

TEST(InstallationRights, UserjiLogsOnTwiceAndBindsEachRun)
{
    ReplayFixture f;
    auto sc = f.sc;
    // A second session on the same scripted connection, named osOracleTMP; setRights logs on
    // through it as the installation's own users.
    db::Session tmp(std::make_unique<db::ReplayBackend>(sc), QStringLiteral("osOracleTMP"));
    // The logging parameter must be set to the acting user ADMIN, bound as UPOR, before each
    // rights block.
    sc->expectMatch(QStringLiteral("pckLogParam\\.InitParam\\(:upor\\)"))
        .withBind("UPOR", db::Value::text("ADMIN"));
    sc->expectMatch(QStringLiteral("^declare g varchar2")).processes(0);
    const Installation inst = raro(7);
    const InstallationOutcome o = setRights(tmp, inst, QStringLiteral("USERJI"), QStringLiteral("ADMIN"));
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    QStringList logons, modes, users;
    // Collects the logon strings from connect entries, and the mode, user and group binds from
    // each declare block, to check one run per user.
    for (const db::TranscriptEntry& e : sc->transcript()) {
        if (e.call == "connect")
            logons << e.sql;
        if (e.sql.startsWith(QLatin1String("declare"))) {
            for (const db::BindValue& b : e.binds) {
                if (b.name.compare(QLatin1String("narediGrupe"), Qt::CaseInsensitive) == 0)
                    modes << b.value.toString();
                if (b.name.compare(QLatin1String("uporabnik"), Qt::CaseInsensitive) == 0)
                    users << b.value.toString();
                if (b.name.compare(QLatin1String("grupa"), Qt::CaseInsensitive) == 0) {
                    EXPECT_EQ(b.value.toString(), "GARO7");
                }
            }
        }
    }
    // USERJI logs on once per call as user@instance, first as the KALM user and then as the DUZEZO
    // user, and leaves the temporary session disconnected.
    EXPECT_EQ(logons, QStringList({"RARO7@PROD", "FZAS7@PROD"}));
    EXPECT_EQ(modes, QStringList({"GX", "X"}));
    EXPECT_EQ(users, QStringList({"RARO7", "FZAS7"}));
    EXPECT_FALSE(tmp.isConnected());

    // A refused logon is the failure, named with the instance and user.
    sc->expectConnect({QStringLiteral("RARO8"), QString(), db::OraError(1017, QStringLiteral("ORA-01017"))});
    sc->expectConnect({QString(), QString(), std::nullopt});
    const InstallationOutcome refused =
        setRights(tmp, raro(8), QStringLiteral("GRUPE"), QStringLiteral("ADMIN"));
    EXPECT_FALSE(refused.ok);
    // The message names instance PROD and user RARO8, with two blanks between them, and does not
    // carry the ORA text.
    EXPECT_EQ(refused.message, QString::fromUtf8("Neuspešna prijava na instanco:PROD  uporabnik:RARO8"));
}

TEST(InstallationEndUsers, DuplicateIsRefusedAndNothingSaved)
{
    ReplayFixture f;
    f.connect();
    // `addEndUser` upper-cases the name before binding it, so "i7marko" is looked up as I7MARKO;
    // the found row makes it a duplicate.
    f.sc->expect(QStringLiteral("select * from vexa_util.vexa_inst_users where userName=:upor"))
        .withBind("UPOR", db::Value::text("I7MARKO"))
        .returns(vexa::testing::oneColumn(QStringLiteral("USERNAME"), {db::Value::text("I7MARKO")}));
    const InstallationOutcome o = addEndUser(f.session, 7, QStringLiteral("i7marko"));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, QString::fromUtf8("Izbrani uporabnik že obstaja ! Index: 7  I7MARKO"));
    // Only the lookup ran, with no CREATE USER and no insert.
    EXPECT_EQ(f.sc->executedSql().size(), 1);

    // A name with a blank is refused.
    EXPECT_FALSE(addEndUser(f.session, 7, QStringLiteral("bad name")).ok);
}

TEST(InstallationEndUsers, NewUserGetsAccountThenRow)
{
    ReplayFixture f;
    f.connect();
    // The name is free both in the end-user table and among the database accounts, so the account
    // is created with the name as its password, granted connect, and then recorded under index 7.
    f.sc->expect(QStringLiteral("select * from vexa_util.vexa_inst_users where userName=:upor"))
        .returns(vexa::testing::oneColumn(QStringLiteral("USERNAME"), {}));
    f.sc->expect(QStringLiteral("select * from all_users where userName=:upor"))
        .returns(vexa::testing::oneColumn(QStringLiteral("USERNAME"), {}));
    f.sc->expectMatch(QStringLiteral("^create user I7ANA identified by \"I7ANA\""));
    f.sc->expect(QStringLiteral("grant connect to I7ANA"));
    f.sc->expectMatch(QStringLiteral("^insert into vexa_util.vexa_inst_users"))
        .withBind("IDX", db::Value::integer(7))
        .withBind("UPOR", db::Value::text("I7ANA"))
        .processes(1);
    const InstallationOutcome o = addEndUser(f.session, 7, QStringLiteral("I7ana"));
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    // The insert is committed as the last call.
    EXPECT_EQ(f.calls().last(), "commit");
}

TEST(InstallationEndUsers, IsecImportRecordsOnlyUsersWhoseAccountExists)
{
    ReplayFixture f;
    f.connect();
    // The temporary session is used to log on as the installation's KALM user, under which the
    // isec_users queries below run.
    db::Session tmp(std::make_unique<db::ReplayBackend>(f.sc), QStringLiteral("osOracleTMP"));
    f.sc->expectMatch(QStringLiteral("pckLogParam\\.InitParam"));
    // The old user names are read under RARO7, bound by its name, and each is given the
    // installation prefix I7.
    f.sc->expectMatch(QStringLiteral("^select upper\\(username\\) uporabnik from isec_users"))
        .forUser(QStringLiteral("RARO7"))
        .withBind("UPOR", db::Value::text("RARO7"))
        .returns(vexa::testing::oneColumn(QStringLiteral("UPORABNIK"),
                                          {db::Value::text("ANA"), db::Value::text("BOR")}));
    // BOR's account cannot be created: it is neither recorded nor renamed.
    f.sc->expectMatch(QStringLiteral("^create user I7BOR"))
        .fails(1031, QStringLiteral("ORA-01031: insufficient "
                                    "privileges"));
    f.sc->expectMatch(QStringLiteral("^create user I7ANA identified by"));
    f.sc->expectMatch(QStringLiteral("^grant connect to I7(ANA|BOR)$"));
    // The account insert and the rename in isec_users are expected only for ANA; BOR's failed
    // CREATE must skip both.
    f.sc->expectMatch(QStringLiteral("^insert into vexa_util.vexa_inst_users"))
        .forUser(QStringLiteral("RARO7"))
        .withBind("UPOR", db::Value::text("I7ANA"))
        .processes(1);
    f.sc->expectMatch(QStringLiteral("^update isec_users"))
        .forUser(QStringLiteral("RARO7"))
        .withBind("UPORNEW", db::Value::text("I7ANA"))
        .withBind("UPOROLD", db::Value::text("ANA"))
        .processes(1);
    const IsecImport r = importIsecUsers(f.session, tmp, raro(7), QStringLiteral("ADMIN"));
    // One failure makes the whole import not ok, while ANA stays imported; the failure entry
    // starts with the old name and the masked DDL.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.imported, QStringList{"I7ANA"});
    ASSERT_EQ(r.failed.size(), 1);
    EXPECT_TRUE(r.failed.first().startsWith("BOR: NAPAKA: create user I7BOR identified by ***"))
        << r.failed.first().toStdString();
    EXPECT_TRUE(r.message.contains("BOR"));
    EXPECT_FALSE(tmp.isConnected());
    // Counts every bind anywhere in the transcript whose value is I7BOR, to show that no insert or
    // rename used it.
    int insertsOfBor = 0;
    for (const db::TranscriptEntry& e : f.sc->transcript()) {
        for (const db::BindValue& b : e.binds)
            insertsOfBor += b.value.toString() == QLatin1String("I7BOR") ? 1 : 0;
    }
    EXPECT_EQ(insertsOfBor, 0);
}

TEST(InstallationDelete, DropsEndUsersAndDeletesRowsOfItsOwnName)
{
    ReplayFixture f;
    f.connect();
    Installation inst = raro(3);
    inst.userName = QStringLiteral("HOTEL_X"); // recorded under its name, not "RARO" + index
    // The end users are read by userIndex 3, and each one is dropped.
    f.sc->expectMatch(QStringLiteral("^select rowid,xxx\\.\\* from vexa_util\\.vexa_inst_users"))
        .withBind("USERINDEX", db::Value::integer(3))
        .returns(vexa::testing::oneColumn(QStringLiteral("USERNAME"),
                                          {db::Value::text("I3ANA"), db::Value::text("I3BOR")}));
    f.sc->expect(QStringLiteral("DROP USER I3ANA"));
    // The second drop fails with ORA-01918, yet the deletes below still run.
    f.sc->expect(QStringLiteral("DROP USER I3BOR"))
        .fails(1918, QStringLiteral("ORA-01918: user 'I3BOR' does not exist"));
    // Script rows are deleted by owner bound to the installation's userName, here HOTEL_X.
    f.sc->expectMatch(QStringLiteral("^delete vexa_util.vexa_exs where script_owner=:upor$"))
        .withBind("UPOR", db::Value::text("HOTEL_X"))
        .processes(12);
    f.sc->expectMatch(QStringLiteral("^delete vexa_util.vexa_inst_users where userIndex= :userIndex$"))
        .withBind("USERINDEX", db::Value::integer(3))
        .processes(2);
    f.sc->expectMatch(QStringLiteral("^delete vexa_util.vexa_instalations where userIndex= :userIndex$"))
        .withBind("USERINDEX", db::Value::integer(3))
        .processes(1);
    const InstallationOutcome o = deleteInstallation(f.session, inst);
    EXPECT_FALSE(o.ok); // the failed drop is listed
    EXPECT_TRUE(o.message.contains("DROP USER I3BOR"));
    // Even with a failed drop, the deletes are committed as the last call.
    EXPECT_EQ(f.calls().last(), "commit");
}

TEST(InstallationRuns, StatusIsBoundAndCommittedAndMainUserFound)
{
    ReplayFixture f;
    f.connect();
    const QDateTime when(QDate(2026, 12, 14), QTime(13, 5, 0));
    // Status, date and index are all bound, with the index under the name UPOR, here 2.
    f.sc->expectMatch(QStringLiteral("^update vexa_util.vexa_instalations set lastScriptStatus=:status"))
        .withBind("STATUS", db::Value::text("E"))
        .withBind("DATUM", db::Value::date(when))
        .withBind("UPOR", db::Value::integer(2))
        .processes(1);
    EXPECT_TRUE(shraniMUStatus(f.session, 2, QStringLiteral("E"), when).ok);
    EXPECT_EQ(f.calls().last(), "commit");

    // An installation that is gone is not called recorded.
    f.sc->expectMatch(QStringLiteral("^update vexa_util.vexa_instalations")).processes(0);
    EXPECT_FALSE(shraniMUStatus(f.session, 9, QStringLiteral("X"), when).ok);

    // The lookup of the main user is a union query, bound with the end user I3ANA, and returns
    // installation 3.
    f.sc->expectMatch(QStringLiteral("union"))
        .withBind("UPOR", db::Value::text("I3ANA"))
        .returns(installationRows({raro(3)}));
    const std::optional<Installation> found = najdiglavnegaUserja(f.session, QStringLiteral("I3ANA"));
    ASSERT_TRUE(found);
    shell::AppState state;
    // Copies the found installation's index, KALM user and DUZEZO password into the application
    // state.
    setCurrentInstallation(state, *found);
    EXPECT_EQ(state.currUserIndex, 3);
    EXPECT_EQ(state.currUserAsKalm, "RARO3");
    EXPECT_EQ(state.currPassAsDuzezo, "dpw3");
    // With false, `chooseInstallation` yields the DUZEZO user, FZAS3.
    EXPECT_EQ(chooseInstallation(state, *found, false), "FZAS3");
}
