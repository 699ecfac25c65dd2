/*
 * Tests the repair-table window against a replayed database. Each test builds an Env whose
 * Scenario scripts every statement the window should send and what the server answers. The test
 * then constructs TfmRepairTable on that session, clicks its buttons, and waits on stepDone for
 * each asynchronous step. It checks widget states and the texts that RecordingMessenger collected.
 * damagedTable adds the script for a table with one unreadable row, and checkAllMatched proves
 * every scripted statement was used.
 */
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/structure/DbmsRepair.h"
#include "ui/structure/TfmRepairTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace vexa;
using vexa::ui::TfmRepairTable;

namespace {

// Builds a one-column text result with one row per value. An empty list gives the column with no
// rows, which the lookups below use as "not found".
db::ResultSet column(const QString& name, const QStringList& values)
{
    db::ResultSet rs;
    rs.columns = {{name, db::ColumnType::Text}};
    for (const QString& v : values)
        rs.rows.push_back({db::Value::text(v)});
    return rs;
}

// Shared fixture. sc is held both here and by the ReplayBackend inside session, so expectations
// added after the session exists still reach the backend.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    // Returned by the pending-work callback in searchAndCreateNewTable, so the test can switch
    // open work on and off between clicks.
    bool pending = false;

    // Connects as the given user, KALM unless told otherwise. It also scripts the owner lookup
    // that the window runs on opening, bound to :upor = KALM.
    explicit Env(const QString& user = QStringLiteral("KALM"))
    {
        state.connUser = user;
        state.currOwner = QStringLiteral("KALM");
        session.setLogon(user, QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
        sc->expect(QStringLiteral("select username from all_users where username = :upor"))
            .withBind(QStringLiteral("upor"), db::Value::text(QStringLiteral("KALM")))
            .returns(column(QStringLiteral("USERNAME"), {QStringLiteral("KALM")}));
    }
    // PARTNERJI exists with the key index PK_PARTNERJI and 10 rows, of which row 7 cannot be read.
    void damagedTable()
    {
        // The bound expectation answers only PARTNERJI. The unbound one after it answers any other
        // name, such as NOSUCH, with no rows, which the window reports as a missing table.
        sc->expect(QStringLiteral(
                       "select table_name from all_tables where owner = :upor and table_name = :tabela"))
            .withBind(QStringLiteral("tabela"), db::Value::text(QStringLiteral("PARTNERJI")))
            .returns(column(QStringLiteral("TABLE_NAME"), {QStringLiteral("PARTNERJI")}));
        sc->expect(QStringLiteral(
                       "select table_name from all_tables where owner = :upor and table_name = :tabela"))
            .returns(column(QStringLiteral("TABLE_NAME"), {}));
        db::ResultSet pk;
        pk.columns = {{QStringLiteral("OWNER")}, {QStringLiteral("INDEX_NAME")}};
        pk.rows = {
            {db::Value::text(QStringLiteral("KALM")), db::Value::text(QStringLiteral("PK_PARTNERJI"))}};
        // The ^ anchors the pattern at the start of the statement. The key index found here is
        // what laPK shows.
        sc->expectMatch(QStringLiteral("^select owner, index_name from all_indexes where owner = :lastnik"))
            .returns(pk);
        sc->expectMatch(QStringLiteral("^select column_name from all_ind_columns"))
            .returns(column(QStringLiteral("COLUMN_NAME"), {QStringLiteral("SIFRA")}));
        db::ResultSet ten;
        ten.columns = {{QStringLiteral("VSEH"), db::ColumnType::Number}};
        ten.rows = {{db::Value::integer(10)}};
        // The total of 10 is what laZapisi shows after Retry.
        sc->expect(QStringLiteral("select count(*) vseh from KALM.PARTNERJI")).returns(ten);
        // Counting a prefix of the table answers one row while :p is below 7 and ORA-01578 from 7
        // up. Whatever values the search tries, 6 reads and 7 fails, so row 7 is the first
        // unreadable one.
        sc->expect(QStringLiteral("select count(*) from KALM.PARTNERJI where rownum <= :p"))
            .handle([](const db::ReplayCall& c) {
                db::ReplayResponse r;
                if (c.bind(QStringLiteral("P"))->value.toInt() >= 7)
                    r.error = db::OraError(1578, QStringLiteral("ORA-01578: ORACLE data block corrupted"));
                else
                    r.result = column(QStringLiteral("COUNT(*)"), {QStringLiteral("1")});
                return r;
            });
    }
    // On failure the message lists each scripted statement that was never sent.
    void checkAllMatched() const
    {
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));
    }
};

} // namespace

class TestTfmRepairTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and reinstalls English, so a Slovenian row of texts does not
    // carry over into the next test.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    // Retry on a missing table says so and keeps the pages closed; a user other than SYS cannot use the
    // DBMS_REPAIR Find Error, FIX_CORRUPT_BLOCKS stays enabled.
    void retryOnAMissingTable()
    {
        Env env;
        env.damagedTable();
        TfmRepairTable w(
            env.session, env.state, [] { return false; }, nullptr, &env.messages);
        // The window lives on the stack, so it must not delete itself when closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // Connected as KALM rather than SYS, Find Error of the DBMS_REPAIR page starts disabled.
        QVERIFY(!w.btFIndErrorRepair()->isEnabled());
        QVERIFY(w.btFix()->isEnabled());
        QVERIFY(w.pages()->tabBar()->isHidden());
        w.edTabela()->setText(QStringLiteral("NOSUCH"));
        // The spy is created before the click, so the step finishing later is counted.
        QSignalSpy done(&w, &TfmRepairTable::stepDone);
        w.btOsvezi()->click();
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(env.messages.errors, QStringList{QStringLiteral("Table does not exists")});
        QVERIFY(w.pages()->tabBar()->isHidden());
        QVERIFY(w.laTrenutna()->text().isEmpty());
        QVERIFY(!w.btFIndErrorRepair()->isEnabled());
    }

    // Connected as sys, the window runs the administration-table script on opening. ORA-00955
    // there means the tables already exist: no error is shown and Find Error becomes enabled.
    void sysCreatesTheAdministrationTablesAndMayFind()
    {
        Env env(QStringLiteral("sys"));
        env.sc->expect(structure::adminTablesSql())
            .fails(955, QStringLiteral("ORA-00955: name is already used"));
        TfmRepairTable w(
            env.session, env.state, [] { return false; }, nullptr, &env.messages);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        QTRY_VERIFY(!w.running());
        QVERIFY(w.btFIndErrorRepair()->isEnabled());
        QVERIFY(env.messages.errors.isEmpty());
        // Exactly one statement is recorded, the administration script; checkAllMatched is not
        // called, so the unsent owner lookup does not fail the test.
        QCOMPARE(env.sc->executedSql().size(), 1);
    }

    // Retry counts, the search finds row 7, Create New Table makes the empty copy and moves rows 1 to 6.
    void searchAndCreateNewTable()
    {
        Env env;
        env.damagedTable();
        env.sc
            ->expect(
                QStringLiteral("create table KALM.PARTNERJI_OK as select * from KALM.PARTNERJI where 1=0"))
            .processes(0);
        env.sc->expect(QStringLiteral("lock table KALM.PARTNERJI in exclusive mode nowait")).processes(0);
        // Rows before the bad one are taken by rowid: n is bound to 7, so rownum < 7 gives the six
        // rowids R1 to R6.
        env.sc->expect(QStringLiteral("select rowidtochar(rowid) from KALM.PARTNERJI where rownum < :n"))
            .withBind(QStringLiteral("n"), db::Value::integer(7))
            .returns(column(QStringLiteral("RID"), {"R1", "R2", "R3", "R4", "R5", "R6"}));
        // The move block reports through its out bind MOVED; the totals shown at the end are
        // checked from the info message.
        env.sc->expectMatch(QStringLiteral("^declare v_moved"))
            .setsOut(QStringLiteral("MOVED"), db::Value::integer(1));
        env.sc->expect(QStringLiteral("commit")).processes(0);
        TfmRepairTable w(
            env.session, env.state, [&] { return env.pending; }, nullptr, &env.messages);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // The name is given in lower case, and the bound lookup matches only PARTNERJI, so the
        // window upper-cases it. Otherwise the unbound lookup would answer nothing and the pages
        // would stay hidden.
        w.setTable(QString(), QStringLiteral("partnerji"));
        QSignalSpy done(&w, &TfmRepairTable::stepDone);
        w.btOsvezi()->click();
        QTRY_COMPARE(done.count(), 1);
        QVERIFY(!w.pages()->tabBar()->isHidden());
        QCOMPARE(w.laZapisi()->text(), QStringLiteral("10"));
        QCOMPARE(w.laPK()->text(), QStringLiteral("PK_PARTNERJI"));
        // Create New Table stays disabled until a search has found the bad row.
        QVERIFY(!w.btCreateNew()->isEnabled());
        w.btFindError()->click();
        QTRY_COMPARE(done.count(), 2);
        QCOMPARE(w.edRownum()->text(), QStringLiteral("7"));
        QVERIFY(w.laNapaka()->text().endsWith(QStringLiteral(": 7")));
        QVERIFY(w.btCreateNew()->isEnabled());

        // Missing name: "No parameters"; open work: asked, No sends nothing.
        w.btCreateNew()->click();
        QCOMPARE(env.messages.errors, QStringList{QStringLiteral("No parameters")});
        w.edNewTable()->setText(QStringLiteral("partnerji_ok"));
        env.pending = true;
        w.btCreateNew()->click();
        QCOMPARE(env.messages.questions.size(), 1);
        // The question about open work was answered No, so no step started.
        QVERIFY(!w.running());
        env.pending = false;
        w.btCreateNew()->click();
        QTRY_COMPARE(done.count(), 3);
        QCOMPARE(env.messages.infos.size(), 1);
        QVERIFY2(env.messages.infos.first().contains(
                     QStringLiteral("Rows moved: 6, left in the damaged table: 0")),
                 qPrintable(env.messages.infos.first()));
        QVERIFY(env.messages.infos.first().startsWith(QStringLiteral("End of creating table")));
        env.checkAllMatched();
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("English") << "ANG" << QStringList{"Repair table", "End",         "DBMS_REPAIR method",
                                                         "COPY method",  "&Find Error", "Create New Table",
                                                         "Add  Records"};
        QTest::newRow("Slovenian") << "SLO"
                                   << QStringList{"Popravi tabelo", "Konec",       "DBMS_REPAIR metoda",
                                                  "Ročna metoda",   "Išči napake", "Kreiranje nove tabele",
                                                  "Dodaj zapise"};
    }
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, captions);
        // installLanguage is expected to report true for SLO and false for ANG.
        QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
        Env env;
        TfmRepairTable w(
            env.session, env.state, [] { return false; }, nullptr, &env.messages);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        QCOMPARE(
            (QStringList{w.windowTitle(), w.btKonec()->text(), w.pages()->tabText(0), w.pages()->tabText(1),
                         w.btFindError()->text(), w.btCreateNew()->text(), w.btAddRec()->text()}),
            captions);
        // The tab bar stays hidden until a table is loaded; it is shown here so the screenshot has
        // the COPY method page.
        w.pages()->tabBar()->show();
        w.pages()->setCurrentIndex(1);
        test::saveShot(&w, QStringLiteral("TfmRepairTable_%1.png").arg(language));
    }
};

QTEST_MAIN(TestTfmRepairTable)
#include "tst_TfmRepairTable.moc"
