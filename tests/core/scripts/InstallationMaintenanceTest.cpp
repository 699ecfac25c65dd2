/*
 * Tests installation maintenance helpers. scanImportLog pulls CREATE TRIGGER statements out of an
 * import log, and repairFromLog reruns them for an installation. Separate helpers find each
 * installation user's import log, build a bound WHERE clause that counts and deletes rows of
 * vexa_util.vexa_exs, and rebuild DDL from dictionary views. rebuildInvalidObjects and
 * copyScriptTable work through a second session, which must end disconnected, and the shared
 * AppState must end unchanged. ReplayFixture scripts every expected statement with its binds, user
 * and result.
 */
#include "core/scripts/InstallationMaintenance.h"

#include "ReplayFixture.h"
#include "core/shell/AppState.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// A line longer than 76 characters; the wrapping cases depend on the line after it being treated
// as a continuation.
const QString kLong = QStringLiteral(
    "  x := 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"); // > 76

// Converts C strings into a QStringList for the log tables.
QStringList lines(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* l : list)
        out << QString::fromUtf8(l);
    return out;
}

} // namespace

TEST(ImportLogScanner, TableOfCases)
{
    // Guards the premise of the wrapping cases.
    ASSERT_GT(kLong.size(), 76);
    // Kept log lines are joined with CRLF, and quotes are removed from the trigger text. The line
    // after a long line is appended from its second character with leading blanks dropped, except
    // that END; is never appended this way. A trigger ends at the END; of its first BEGIN; one cut
    // off by the next CREATE TRIGGER or by the end of the log is unfinished. Lower-case "create
    // trigger" does not start a trigger.
    const struct {
        const char* what;
        QStringList log;
        std::vector<std::pair<bool, QString>> triggers; // finished, statement
    } cases[] = {
        {"plain trigger, quotes dropped",
         lines({"IMP-00017: following statement failed",
                "\"CREATE TRIGGER \"KALM\".\"T1\" before insert on X", "BEGIN", "  null;", "END;", "after"}),
         {{true, "CREATE TRIGGER KALM.T1 before insert on X\r\nBEGIN\r\n  null;\r\nEND;"}}},
        {"wrapped line joined from its second character, leading blanks dropped",
         QStringList{"CREATE TRIGGER T2", "BEGIN", kLong, " b';", "END;"},
         {{true, "CREATE TRIGGER T2\r\nBEGIN\r\n" + kLong + "b';\r\nEND;"}}},
        {"a continuation is not cut at 100 characters",
         QStringList{"CREATE TRIGGER T2", "BEGIN", kLong, " " + QString(150, 'c'), "END;"},
         {{true, "CREATE TRIGGER T2\r\nBEGIN\r\n" + kLong + QString(150, 'c') + "\r\nEND;"}}},
        {"END; after a long line is never a continuation",
         QStringList{"CREATE TRIGGER T3", "BEGIN", kLong, "END;"},
         {{true, "CREATE TRIGGER T3\r\nBEGIN\r\n" + kLong + "\r\nEND;"}}},
        {"nested block ends at the END; of the first BEGIN",
         lines({"CREATE TRIGGER T4", "BEGIN", "  begin", "    null;", "  end;", "  x;", "END;", "junk"}),
         {{true, "CREATE TRIGGER T4\r\nBEGIN\r\n  begin\r\n    null;\r\n  end;\r\n  x;\r\nEND;"}}},
        {"trigger without BEGIN ends unfinished at the next trigger",
         lines({"CREATE TRIGGER T5 call p", "more", "CREATE TRIGGER T6", "BEGIN", "END;"}),
         {{false, "CREATE TRIGGER T5 call p\r\nmore"}, {true, "CREATE TRIGGER T6\r\nBEGIN\r\nEND;"}}},
        {"open trigger at the end of the log is unfinished",
         lines({"CREATE TRIGGER T7", "BEGIN", "  null;"}),
         {{false, "CREATE TRIGGER T7\r\nBEGIN\r\n  null;"}}},
        {"only the exact case starts a trigger", lines({"create trigger t8", "BEGIN", "END;"}), {}},
        {"empty log", {}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<LogTrigger> got = scanImportLog(c.log);
        ASSERT_EQ(got.size(), c.triggers.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].finished, c.triggers[i].first) << c.what;
            EXPECT_EQ(got[i].statement, c.triggers[i].second) << c.what;
            // firstLine is the statement text up to its first CRLF.
            EXPECT_EQ(got[i].firstLine, c.triggers[i].second.section(QStringLiteral("\r\n"), 0, 0)) << c.what;
        }
    }
}

TEST(ImportLogScanner, RepairRunsFinishedTriggersRewrittenAndReportsTheRest)
{
    ReplayFixture f;
    f.connect();
    // The patterns expect the KALM owner rewritten to RARO3, so the rewrite is part of what is
    // checked.
    f.sc->expectMatch(QStringLiteral("^CREATE TRIGGER RARO3\\.T1")).processes(0);
    f.sc->expectMatch(QStringLiteral("^CREATE TRIGGER RARO3\\.T2")).fails(4098, QStringLiteral("ORA-04098"));
    const std::vector<LogTrigger> triggers =
        scanImportLog(lines({"CREATE TRIGGER KALM.T1", "BEGIN", "END;", "CREATE TRIGGER KALM.T2", "BEGIN",
                             "END;", "CREATE TRIGGER KALM.T3 call x"}));
    // Finished triggers are run. A failed or unfinished trigger comes back as "NOK:  " plus its
    // first line as logged, still naming KALM.
    const QStringList nok =
        repairFromLog(f.session, triggers, QStringLiteral("RARO3"), QStringLiteral("FZAS3"));
    EXPECT_EQ(nok, QStringList({"NOK:  CREATE TRIGGER KALM.T2", "NOK:  CREATE TRIGGER KALM.T3 call x"}));
}

TEST(InstallationMaintenance, LogNamesFollowTheInstallationsUsers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* kalm;
        const char* duzezo;
        const char* kalmLog;
        const char* duzezoLog;
    } cases[] = {{"RARO3", "FZAS3", "RARO3.log", "fZAS3.log"}, {"I01", "F01", "I01.log", "f01.log"}};
    for (const auto& c : cases) {
        Installation inst;
        inst.userKalm = QString::fromLatin1(c.kalm);
        inst.userDuzezo = QString::fromLatin1(c.duzezo);
        EXPECT_EQ(kalmImportLog(dir.path(), inst), dir.filePath(QString::fromLatin1(c.kalmLog)));
        EXPECT_EQ(duzezoImportLog(dir.path() + "/", inst), dir.filePath(QString::fromLatin1(c.duzezoLog)));
    }
    // An existing file is found whatever its case.
    QFile f(dir.filePath("raro3.LOG"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Installation inst;
    inst.userKalm = QStringLiteral("RARO3");
    // When a file that matches in another case exists, its real name is returned instead of the
    // built one.
    EXPECT_EQ(kalmImportLog(dir.path(), inst), dir.filePath("raro3.LOG"));
}

TEST(InstallationMaintenance, DeleteConditionTableOfCases)
{
    // "%" or blank means no condition, so " % " and "%%" add nothing. The first field bounds
    // script_name from above, the second becomes a LIKE prefix, and the third is a date read as
    // day.month.year. Present conditions are joined with "and" in that order.
    const struct {
        const char* first;
        const char* second;
        const char* third;
        const char* where;
    } cases[] = {
        {"%", "%", "%", ""},
        {"", "%%", " % ", ""}, // "%%" once matched every script
        {"UPG_200", "%", "%", " where script_name <= :doImena"},
        {"%", "UPG_1", "%", " where script_name like :imeKot"},
        {"%", "%", "01.12.2026", " where script_date <= :datum"},
        {"UPG_2", "U", "1.2.2026",
         " where script_name <= :doImena and script_name like :imeKot and script_date <= :datum"},
    };
    for (const auto& c : cases) {
        const DeleteCondition d = deleteCondition(c.first, c.second, c.third);
        EXPECT_TRUE(d.ok) << c.first << c.second << c.third;
        EXPECT_EQ(d.where, QString::fromLatin1(c.where)) << c.first << c.second << c.third;
    }
    // The values are bound, never spliced in.
    const DeleteCondition d =
        deleteCondition(QStringLiteral("X' or '1'='1"), QStringLiteral("U"), QStringLiteral("1.2.2026"));
    // The clause holds only placeholders; upTo keeps the raw value, and like gets a trailing %.
    EXPECT_FALSE(d.where.contains('\''));
    EXPECT_EQ(d.upTo, "X' or '1'='1");
    EXPECT_EQ(d.like, "U%");
    EXPECT_EQ(d.date, QDate(2026, 2, 1));
    // A date that cannot be parsed makes ok false.
    EXPECT_FALSE(deleteCondition("%", "%", "yesterday").ok);
}

TEST(InstallationMaintenance, RebuiltDdlTableOfCases)
{
    // A CREATE OR REPLACE prefix is added and each line's newline becomes CRLF, so an empty list
    // yields only the prefix.
    EXPECT_EQ(rebuiltSourceDdl({"PROCEDURE P IS\n", "BEGIN NULL; END;\n"}),
              "CREATE OR REPLACE PROCEDURE P IS\r\nBEGIN NULL; END;\r\n");
    EXPECT_EQ(rebuiltSourceDdl({}), "CREATE OR REPLACE ");
    // The description is followed by one CRLF whether or not it ended in a newline. A non-empty
    // WHEN clause adds a "WHEN (...)" line, and an empty one adds nothing.
    EXPECT_EQ(rebuiltTriggerDdl("T1 BEFORE INSERT ON X FOR EACH ROW\n", "new.a > 0", "BEGIN NULL; END;"),
              "CREATE OR REPLACE TRIGGER T1 BEFORE INSERT ON X FOR EACH ROW\r\nWHEN (new.a > 0)\r\nBEGIN "
              "NULL; END;");
    EXPECT_EQ(rebuiltTriggerDdl("T1 AFTER DELETE ON X", "", "BEGIN NULL; END;"),
              "CREATE OR REPLACE TRIGGER T1 AFTER DELETE ON X\r\nBEGIN NULL; END;");
    EXPECT_EQ(rebuiltViewDdl("V1", "select 1 a from dual"),
              "CREATE OR REPLACE VIEW V1 AS select 1 a from dual");

    ReplayFixture f;
    f.connect();
    db::ResultSet none;
    none.columns = {{QStringLiteral("DESCRIPTION"), db::ColumnType::Text}};
    // Empty results stand for an object that no longer exists; rebuiltDdl then returns an empty
    // string for both the trigger and the view.
    f.sc->expectMatch(QStringLiteral("^select \\* from all_triggers")).returns(none);
    f.sc->expectMatch(QStringLiteral("^select \\* from all_views")).returns(none);
    EXPECT_EQ(rebuiltDdl(f.session, "RARO3", "GONE", "TRIGGER"), QString());
    EXPECT_EQ(rebuiltDdl(f.session, "RARO3", "GONE", "VIEW"), QString());

    // A known heading maps to its column, and anything else, including injected text, falls back
    // to UserIndex.
    EXPECT_EQ(orderColumn("ZADNJA SKRIPTA"), "LastScriptDate");
    EXPECT_EQ(orderColumn("userName; drop table x"), "UserIndex");
    // With the first and third flags set the result is "XN", and with no flag set it is empty.
    EXPECT_EQ(statusLetters(true, false, true), "XN");
    EXPECT_EQ(statusLetters(false, false, false), "");
}

namespace {

// An installation with RARO3 as its kalm user and both user and password pairs filled.
Installation raro3()
{
    Installation i;
    i.userIndex = 3;
    i.userName = QStringLiteral("RARO3");
    i.instance = QStringLiteral("PROD");
    i.userKalm = QStringLiteral("RARO3");
    i.passKalm = QStringLiteral("k3");
    i.userDuzezo = QStringLiteral("FZAS3");
    i.passDuzezo = QStringLiteral("d3");
    return i;
}

// Builds a result set where every column is Text and every value is a text value.
db::ResultSet rows(const QStringList& columns, const QList<QStringList>& values)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c, db::ColumnType::Text});
    for (const QStringList& v : values) {
        db::Row r;
        for (const QString& x : v)
            r.push_back(db::Value::text(x));
        rs.rows.push_back(r);
    }
    return rs;
}

} // namespace

TEST(InstallationMaintenance, RebuildStopsAtAnErrorAndRestoresWhatItChanged)
{
    ReplayFixture f;
    f.connect();
    // A second session named osOracleTMP over the same replay script; the helper is given it and
    // must leave it disconnected.
    db::Session tmp(std::make_unique<db::ReplayBackend>(f.sc), QStringLiteral("osOracleTMP"));
    // The InitParam call is expected but has no scripted result.
    f.sc->expectMatch(QStringLiteral("pckLogParam\\.InitParam"));
    // Three invalid procedures are listed for RARO3, and the pass handles them in this order.
    f.sc->expectMatch(QStringLiteral("^select object_name,object_type,status"))
        .forUser(QStringLiteral("RARO3"))
        .returns(
            rows({"OBJECT_NAME", "OBJECT_TYPE", "STATUS", "POZ"}, {{"P1", "PROCEDURE", "INVALID", "C"},
                                                                   {"P2", "PROCEDURE", "INVALID", "C"},
                                                                   {"P3", "PROCEDURE", "INVALID", "C"}}));
    // Source is read as KALM with the object bound as OBJEKT, then run as RARO3 with KALM.
    // rewritten to RARO3.
    f.sc->expectMatch(QStringLiteral("^select text from all_source"))
        .forUser(QStringLiteral("KALM"))
        .withBind("OBJEKT", db::Value::text("P1"))
        .returns(rows({"TEXT"}, {{"PROCEDURE P1 IS BEGIN KALM.X; END;"}}));
    f.sc->expectMatch(QStringLiteral("^select text from all_source"))
        .forUser(QStringLiteral("KALM"))
        .withBind("OBJEKT", db::Value::text("P2"))
        .returns(rows({"TEXT"}, {{"PROCEDURE P2 IS BEGIN NULL; END;"}}));
    // Rewritten for the installation, on its own session.
    f.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PROCEDURE P1 IS BEGIN RARO3\\.X; END;$"))
        .forUser(QStringLiteral("RARO3"));
    // P2 fails, so the pass stops there, done counts only P1, and P3 is never sent.
    f.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PROCEDURE P2"))
        .forUser(QStringLiteral("RARO3"))
        .fails(1031, QStringLiteral("ORA-01031: insufficient privileges"));
    shell::AppState state;
    // Preset values that the pass must leave as they were, even on its error path.
    state.currUserAsKalm = QStringLiteral("KEPT");
    state.currUserAsDuzezo = QStringLiteral("KEPT2");
    const MaintenanceOutcome r = rebuildInvalidObjects(f.session, tmp, raro3(), true, state);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.done, 1);
    EXPECT_TRUE(r.message.contains("ORA-01031"));
    EXPECT_EQ(state.currUserAsKalm, "KEPT");
    EXPECT_EQ(state.currUserAsDuzezo, "KEPT2");
    // The temporary session ends disconnected even though the pass failed.
    EXPECT_FALSE(tmp.isConnected());
    for (const QString& sql : f.sc->executedSql())
        EXPECT_FALSE(sql.contains("P3")) << sql.toStdString(); // the pass ended at P2
}

TEST(InstallationMaintenance, ScriptTableCopyIsRefusedWithoutOwnTableOrWithRows)
{
    // The copy requires RARO3 to own a VEXA_EXS table and have no rows of its own in
    // vexa_util.vexa_exs. Otherwise it refuses with the listed message, and only the success case
    // sends the DECLARE block bound to the owner.
    const struct {
        int ownTable;
        bool rowsThere;
        bool ok;
        const char* message;
    } cases[] = {
        {0, false, false, "RARO3 owns no table VEXA_EXS"},
        {1, true, false, "Podatki že obstajajo v VEXA_UTIL.VEXA_EXS !!!"},
        {1, false, true, "Tabela VEXA_EXS prepisana"},
    };
    for (const auto& c : cases) {
        ReplayFixture f;
        db::Session tmp(std::make_unique<db::ReplayBackend>(f.sc), QStringLiteral("osOracleTMP"));
        f.sc->expectMatch(QStringLiteral("pckLogParam\\.InitParam"));
        f.sc->expectMatch(QStringLiteral("from user_tables where table_name='VEXA_EXS'"))
            .returns(vexa::testing::count(QStringLiteral("STEVILO"), c.ownTable));
        f.sc->expect(QStringLiteral("select * from vexa_util.vexa_exs where script_owner=:upor"))
            .withBind("UPOR", db::Value::text("RARO3"))
            .returns(
                rows({"SCRIPT_NAME"}, c.rowsThere ? QList<QStringList>{{"UPG_1"}} : QList<QStringList>{}));
        if (c.ok)
            f.sc->expectMatch(QStringLiteral("^DECLARE CURSOR curEXS"))
                .withBind("UPOR", db::Value::text("RARO3"));
        // In every case, copyScriptTable must return the temporary session disconnected.
        const MaintenanceOutcome r = copyScriptTable(tmp, raro3(), QStringLiteral("ADMIN"));
        EXPECT_EQ(r.ok, c.ok) << c.message;
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        EXPECT_FALSE(tmp.isConnected());
    }
}

TEST(InstallationMaintenance, DeleteCountsFirstAndBindsItsValues)
{
    ReplayFixture f;
    f.connect();
    // The count query returns the distinct script count and the row total in a single row.
    db::ResultSet counted;
    counted.columns = {{QStringLiteral("SKRIPTE"), db::ColumnType::Number},
                       {QStringLiteral("VRSTICE"), db::ColumnType::Number}};
    counted.rows.push_back({db::Value::integer(2), db::Value::integer(40)});
    f.sc
        ->expectMatch(QStringLiteral(
            "^select count\\(distinct script_name\\) skripte.* where script_name like :imeKot$"))
        .withBind("IMEKOT", db::Value::text("UPG_1%"))
        .returns(counted);
    f.sc->expectMatch(QStringLiteral("^delete vexa_util\\.vexa_exs where script_name like :imeKot$"))
        .withBind("IMEKOT", db::Value::text("UPG_1%"))
        .processes(40);
    // Only the name condition is set, so both statements carry just the LIKE clause bound to
    // "UPG_1%".
    const DeleteCondition c = deleteCondition("%", "UPG_1", "%");
    const DeleteCount n = countScriptsToDelete(f.session, c);
    EXPECT_EQ(n.scripts, 2);
    EXPECT_EQ(n.rows, 40);
    // deleteScripts returns the processed row count and then commits.
    EXPECT_EQ(deleteScripts(f.session, c), 40);
    EXPECT_EQ(f.calls().last(), "commit");
    // No condition deletes nothing and sends nothing.
    const qsizetype sent = f.sc->executedSql().size();
    // "%%" and an empty date give no condition, so deleteScripts returns 0 without sending any SQL
    // instead of deleting every row.
    EXPECT_EQ(deleteScripts(f.session, deleteCondition("%", "%%", "")), 0);
    EXPECT_EQ(f.sc->executedSql().size(), sent);
}
