// The script window's search, statistics and delete pages on the test instance.

#include "ExsTable.h"
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/SessionWorker.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/scripts/ScriptMaintenancePages.h"
#include "ui/scripts/TfmScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vexa;
using vexa::test::saveShot;
using vexa::test::shotLanguage;
using vexa::ui::TfmScript;

namespace {

// Drives the script window's search, statistics and delete pages and its statement commands
// against a replayed session, and checks both what the window shows and the SQL it sends. Site
// builds a fresh fixture for each test: a ReplayBackend scenario, a VEXA_EXS table holding scripts
// UPG_1 and UPG_2, application state pointing at a temporary directory with a settings file, and a
// messenger that records infos, questions and errors. Each test registers its expectations on the
// scenario, calls open(), acts on the window, and then waits with settled(), because the window
// reads and writes the repository on workers. changesSent() flattens the transcript into short
// lines, so the order of updates, deletes and commits can be compared in a single QCOMPARE.
struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    // The session answers only from the scenario sc, so every statement the window runs must match
    // an expectation on sc or an entry from the attached table.
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    test::ExsTable exs;
    shell::AppState state;
    QTemporaryDir dir;
    test::RecordingMessenger messages;

    Site()
    {
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        // The script directory and MONITOR.INI both sit in the temporary directory, which is
        // removed together with the Site; the settings file holds only an empty PL/SQL section.
        state.currentScriptDir = dir.path();
        state.settingsPath = dir.filePath(QStringLiteral("MONITOR.INI"));
        QFile f(state.settingsPath);
        if (f.open(QIODevice::WriteOnly))
            f.write("[PL/SQL]\r\n");
        // Any statement that starts with select * from v$rollstat gets a single row with USN 11
        // and status ONLINE.
        db::ResultSet rollstat;
        rollstat.columns = {{"USN", db::ColumnType::Number}, {"STATUS"}};
        rollstat.rows.push_back({db::Value::integer(11), db::Value::text("ONLINE")});
        sc->expectMatch(QStringLiteral("^select \\* from v\\$rollstat")).returns(rollstat);
        // UPG_1's five statements get counters 1 to 5 in the order given, so the grant is counter
        // 4 and list row 3; UPG_2 has a single statement.
        exs.addScript("UPG_1",
                      {"create table a (x number)", "create table b (x number)", "create index b1 on b(x)",
                       "grant select on b to zdr", "drop table tmp_x"},
                      "KALM");
        exs.addScript("UPG_2", {"select 1 from dual"}, "KALM");
    }

    // The table is attached here, after the test has set its own expectations; ownerMode reaches
    // the window through Options, and the caller owns the returned window.
    TfmScript* open(bool ownerMode = false)
    {
        exs.attach(*sc);
        TfmScript::Options options;
        options.ownerMode = ownerMode;
        auto* w = new TfmScript(session, state, shell::sharedTexts(state.currLanguage), {}, options);
        w->resize(900, 560);
        w->show();
        return w;
    }
};

// A single search hit: statement 4 of UPG_1 with status E, its text and its error, plus a RowId
// column. The search test compares the window's content and error panes with these two texts.
db::ResultSet foundRows()
{
    db::ResultSet rs;
    rs.columns = {{"SCRIPT_NAME"}, {"SCRIPT_COUNTER", db::ColumnType::Number},
                  {"SCRIPT_STAT"}, {"SCRIPT_CONT", db::ColumnType::Long},
                  {"SCRIPT_ERR"},  {"ROWID", db::ColumnType::RowId}};
    rs.rows.push_back({db::Value::text("UPG_1"), db::Value::integer(4), db::Value::text("E"),
                       db::Value::text("grant select on b to zdr"),
                       db::Value::text("ORA-01917: user ZDR does not exist"), db::Value::text("AAAx4")});
    return rs;
}

// The changes sent to VEXA_EXS, each as its SQL start and its binds ("NAME=value", in bind order), with
// "commit" for every commit: what was changed and that each change was committed where it was made.
QStringList changesSent(const db::Scenario& sc)
{
    QStringList out;
    // Only commit and execute entries are kept, so reads never appear; updates match in any case,
    // while deletes match only when they start with upper-case DELETE.
    for (const db::TranscriptEntry& e : sc.transcript()) {
        if (e.call == QLatin1String("commit")) {
            out << QStringLiteral("commit");
        } else if (e.call == QLatin1String("execute") &&
                   (e.sql.startsWith("update", Qt::CaseInsensitive) || e.sql.startsWith("DELETE"))) {
            QStringList binds;
            for (const db::BindValue& b : e.binds)
                binds << b.name.toUpper() + '=' + b.value.toString().left(20);
            // The statement is cut before its where clause. For example, the delete by script name
            // with SKRIPTA=UPG_1 and LASTNIK=KALM becomes "DELETE VEXA_UTIL.VEXA_EXS |
            // SKRIPTA=UPG_1,LASTNIK=KALM". When there is no " where ", indexOf returns -1 and
            // left(-1) keeps the whole statement.
            const QString statement = e.sql.simplified();
            out << statement.left(statement.indexOf(" where ", 0, Qt::CaseInsensitive)) + " | " +
                       binds.join(',');
        }
    }
    return out;
}

// The window reads and changes the repository on its workers: waits until every call has handed back.
bool settled(TfmScript* w)
{
    // qWaitFor keeps processing events while it polls, so hand-backs queued to the GUI thread
    // still run. It returns false after 5000 ms, and every caller wraps it in QVERIFY.
    return QTest::qWaitFor(
        [w] {
            return !w->maintenanceCalls()->busy() && !w->searchPage()->calls()->busy() &&
                   !w->statisticsPage()->calls()->busy() && !w->deletePage()->calls()->busy();
        },
        5000);
}

} // namespace

// Every slot builds its own Site, so no scenario, table, state or recorded message carries over
// from one test to the next.
class TestScriptMaintenancePages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchDoubleClickReachesTheFoundStatement();
    void statisticsAddUpAndShowScriptChoosesTheType();
    void deletePageAsksDeletesBoundAndRefills();
    void deleteKeyAsksAndNoSendsNothing();
    void statementCommandsAreBoundAndCommitted();
    void scriptListFilterRefillsTheList();
    void blockedCallLeavesTheWindowPaintingAndClosingDropsIt();
};

void TestScriptMaintenancePages::searchDoubleClickReachesTheFoundStatement()
{
    // The result of installLanguage is compared with whether the shot language is SLO. The test
    // installs ANG again at its end, so the next test does not inherit the language.
    QCOMPARE(common::installLanguage(shotLanguage()), shotLanguage() == QLatin1String("SLO"));
    Site site;
    // The bound expectation answers the error search with the foundRows hit. The unbound one below
    // returns the same columns with no rows, which the page's first refresh reads when it opens.
    site.sc->expectMatch("^SELECT exs.\\*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE \\(:skripte='A'")
        .withBind("STAT", db::Value::text("E"))
        .withBind("NAPAKA", db::Value::text("ORA-01917"))
        .returns(foundRows());
    site.sc->expectMatch("^SELECT exs.\\*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE \\(:skripte='A'")
        .returns(db::ResultSet{foundRows().columns, {}});
    std::unique_ptr<TfmScript> w(site.open());
    // The unique_ptr owns the window, so closing it must not also delete it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(w->tbSearch()->isEnabled());
    w->tbSearch()->click();
    QVERIFY(settled(w.get()));
    QCOMPARE(w->page(), TfmScript::Page::Search);
    ui::ScriptSearchPage* search = w->searchPage();
    QVERIFY(search->refreshedOnce());
    QCOMPARE(search->model()->rowCount(), 0);

    // Choosing errors binds STAT=E, and the error text is bound as NAPAKA; together they select
    // the first expectation, which yields one row.
    search->cbType()->setCurrentIndex(3); // errors
    search->edError()->setText("ORA-01917");
    search->btFind()->click();
    QVERIFY(settled(w.get()));
    QCOMPARE(search->model()->rowCount(), 1);
    QCOMPARE(search->meErr()->toPlainText(), QStringLiteral("ORA-01917: user ZDR does not exist"));
    QCOMPARE(search->meCont()->toPlainText(), QStringLiteral("grant select on b to zdr"));
    saveShot(w.get(), "script_search_" + shotLanguage() + ".png");

    // The double-click opens the hit's script on the statements page. The show-type box moves to
    // its last entry, and the current row is 3 because counter 4 is UPG_1's fourth statement.
    search->dbgSearchDblClick();
    QVERIFY(settled(w.get()));
    QCOMPARE(w->page(), TfmScript::Page::Statements);
    QCOMPARE(site.state.currentScript, QStringLiteral("UPG_1"));
    QCOMPARE(w->cbShowType()->currentIndex(), w->cbShowType()->count() - 1);
    QCOMPARE(w->dbgSkripte()->currentIndex().row(), 3);
    QCOMPARE(w->meLong()->toPlainText(), QStringLiteral("grant select on b to zdr"));
    QVERIFY2(site.sc->unmatched().isEmpty(), qPrintable(site.sc->unmatched().join('\n')));
    common::installLanguage(QStringLiteral("ANG"));
}

void TestScriptMaintenancePages::statisticsAddUpAndShowScriptChoosesTheType()
{
    QCOMPARE(common::installLanguage(shotLanguage()), shotLanguage() == QLatin1String("SLO"));
    Site site;
    // Grouped statistics rows with a count in STEVEC: UPG_1 has three groups (X on two days and D
    // once) and UPG_2 has one N group.
    db::ResultSet rs;
    rs.columns = {{"SCRIPT_OWNER"},
                  {"SCRIPT_NAME"},
                  {"SCRIPT_DATE", db::ColumnType::Date},
                  {"SCRIPT_STAT"},
                  {"STEVEC", db::ColumnType::Number}};
    const auto add = [&](const char* name, int day, const char* stat, int n) {
        rs.rows.push_back({db::Value::text("KALM"), db::Value::text(name),
                           db::Value::date(QDateTime(QDate(2026, 12, day), QTime(9, 30))),
                           db::Value::text(stat), db::Value::integer(n)});
    };
    add("UPG_1", 1, "X", 3);
    add("UPG_1", 2, "X", 1);
    add("UPG_1", 2, "D", 1);
    add("UPG_2", 3, "N", 1);
    // Matched by its group-by text, with LASTNIK bound to the connected user KALM.
    site.sc->expectMatch("group by script_owner,script_name")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .returns(rs);
    std::unique_ptr<TfmScript> w(site.open(true));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->tbStat()->click();
    QVERIFY(settled(w.get()));
    QCOMPARE(w->page(), TfmScript::Page::Statistics);
    QTableWidget* grid = w->statisticsPage()->sgStat();
    // There is one grid row per script, and UPG_2, whose only group is the latest, comes first.
    // UPG_1 shows its later time, its two X groups summed (3+1=4) in the fourth column and its D
    // group as 1 in the seventh. UPG_2's N group shows as 1 in the fifth column, and the other
    // count cells are empty.
    QCOMPARE(grid->rowCount(), 2);
    QStringList first, second;
    for (int c = 0; c < 7; ++c) {
        first << grid->item(0, c)->text();
        second << grid->item(1, c)->text();
    }
    QCOMPARE(first, QStringList({"UPG_2", "KALM", "03.12.2026 09:30:00", "", "1", "", ""}));
    QCOMPARE(second, QStringList({"UPG_1", "KALM", "02.12.2026 09:30:00", "4", "", "", "1"}));
    saveShot(w.get(), "script_statistics_" + shotLanguage() + ".png");

    // With only deleted ticked, the refresh keeps the scripts that have a D group, which leaves
    // UPG_1 alone.
    w->statisticsPage()->cbDeleted()->setChecked(true);
    w->statisticsPage()->btRefresh()->click();
    QVERIFY(settled(w.get()));
    QCOMPARE(grid->rowCount(), 1);
    grid->setCurrentCell(0, 0);
    // The script-list filter runs for the chosen name; the type the boxes chose survives it and the
    // choosing of the script, so the list shows only the rows of that status.
    site.sc->expectMatch("^SELECT script_name FROM VEXA_UTIL.VEXA_EXS exs")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .withBind("SKRIPTA", db::Value::text("UPG_1%"))
        .withBind("STAT", db::Value::text("A"))
        .returns(db::ResultSet{{{"SCRIPT_NAME"}}, {{db::Value::text("UPG_1")}}});
    // After these calls UPG_1 holds one D row (counter 2), two E rows (4 and 5) and two rows with
    // neither status (1 and 3); the list below reads these.
    site.exs.setStatus("UPG_1", 2, "D");
    site.exs.setStatus("UPG_1", 4, "E", "ORA-01917: user ZDR does not exist");
    site.exs.setStatus("UPG_1", 5, "E", "ORA-00942: table or view does not exist");
    w->statisticsPage()->btShowScript()->click();
    QCOMPARE(w->page(), TfmScript::Page::Statements);
    QVERIFY(settled(w.get()));
    QCOMPARE(site.state.currentScript, QStringLiteral("UPG_1"));
    QCOMPARE(w->cbAllScripts()->currentText(), QStringLiteral("UPG_1"));
    QCOMPARE(w->cbShowType()->currentIndex(), 2); // deleted
    // Only counter 2 is D, so the deleted type lists a single row.
    QCOMPARE(w->skripteModel()->rowCount(), 1);

    // Boxes ticked together: deleted, then not executed, then errors; the last one ticked wins.
    const struct {
        bool notExecuted, errors, deleted;
        int type, rows;
    } cases[] = {{true, false, true, 0, 2}, {false, true, true, 3, 2}, {true, true, false, 3, 2}};
    // Traced through the three cases: not executed with deleted gives type 0 and rows 1 and 3,
    // while errors with deleted, or not executed with errors, gives type 3 and rows 4 and 5.
    // tbStat brings back the statistics page each round, and the grid double-click does what Show
    // script did.
    for (const auto& c : cases) {
        w->tbStat()->click();
        w->statisticsPage()->cbNotExecuted()->setChecked(c.notExecuted);
        w->statisticsPage()->cbErrors()->setChecked(c.errors);
        w->statisticsPage()->cbDeleted()->setChecked(c.deleted);
        grid->setCurrentCell(0, 0);
        Q_EMIT grid->cellDoubleClicked(0, 0);
        QVERIFY(settled(w.get()));
        QCOMPARE(w->cbShowType()->currentIndex(), c.type);
        QCOMPARE(w->skripteModel()->rowCount(), c.rows);
    }
    QVERIFY2(site.sc->unmatched().isEmpty(), qPrintable(site.sc->unmatched().join('\n')));
    common::installLanguage(QStringLiteral("ANG"));
}

void TestScriptMaintenancePages::deletePageAsksDeletesBoundAndRefills()
{
    QCOMPARE(common::installLanguage(shotLanguage()), shotLanguage() == QLatin1String("SLO"));
    Site site;
    // The delete by name and owner binds only LASTNIK here, so any script name matches, and each
    // call reports one row processed.
    site.sc->expect("DELETE VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=:skripta and SCRIPT_OWNER=:lastnik")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .processes(1);
    std::unique_ptr<TfmScript> w(site.open(true));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->tbDeleteMore()->click();
    QVERIFY(settled(w.get()));
    QCOMPARE(w->page(), TfmScript::Page::DeleteScripts);
    QListWidget* list = w->deletePage()->lbScripts();
    QCOMPARE(list->count(), 2);

    w->deletePage()->btDelete()->click(); // nothing chosen
    QVERIFY(settled(w.get()));
    // An empty selection produces a single info message and no question.
    QCOMPARE(site.messages.infos.size(), 1);

    list->selectAll();
    saveShot(w.get(), "script_delete_" + shotLanguage() + ".png");
    // The next question is answered No, so the first delete attempt with both scripts selected
    // must send no DELETE.
    site.messages.answers = {false};
    w->deletePage()->btDelete()->click();
    QVERIFY(settled(w.get()));
    QCOMPARE(site.messages.questions.size(), 1);
    // The question ends with the number of selected scripts, which is 2 here.
    QVERIFY(site.messages.questions.first().endsWith(" : 2 ?"));
    QVERIFY(!site.sc->executedSql().join('\n').contains("DELETE"));

    list->selectAll();
    site.messages.answers = {true};
    w->deletePage()->btDelete()->click();
    QVERIFY(settled(w.get()));
    QStringList deleted;
    int commits = 0;
    // Collects the SKRIPTA bind of every DELETE and counts every commit in the transcript. UPG_2
    // is deleted before UPG_1, and a single commit covers both.
    for (const db::TranscriptEntry& e : site.sc->transcript()) {
        commits += e.call == QLatin1String("commit");
        if (e.sql.startsWith("DELETE"))
            for (const db::BindValue& b : e.binds)
                if (b.name == "SKRIPTA")
                    deleted << b.value.toString();
    }
    QCOMPARE(deleted, QStringList({"UPG_2", "UPG_1"}));
    QCOMPARE(commits, 1);
    QCOMPARE(list->count(), 2); // refilled from the table (which keeps its rows here)
    QVERIFY2(site.sc->unmatched().isEmpty(), qPrintable(site.sc->unmatched().join('\n')));
    common::installLanguage(QStringLiteral("ANG"));
}

void TestScriptMaintenancePages::deleteKeyAsksAndNoSendsNothing()
{
    Site site;
    // Any delete by script name is answered with five rows processed.
    site.sc->expectMatch("^DELETE VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=").processes(5);
    std::unique_ptr<TfmScript> w(site.open(true));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QLineEdit* list = w->cbAllScripts()->lineEdit();

    // NOPE is not in the list, so Delete shows only the info message and asks nothing.
    w->cbAllScripts()->setEditText("NOPE");
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(site.messages.infos, QStringList({"NI IZBRANEGA"}));
    QVERIFY(site.messages.questions.isEmpty());

    // A key pressed while the list shows a script: asked, and No leaves the record alone.
    w->cbAllScripts()->setEditText("upg_1");
    site.messages.answers = {false};
    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(settled(w.get()));
    QCOMPARE(site.messages.questions, QStringList({"DELETE (PERMANENT)?"}));
    QCOMPARE(changesSent(*site.sc), QStringList());
    // The lower-case upg_1 still led to the question; answering No sent no change and left both
    // scripts in the box.
    QCOMPARE(w->cbAllScripts()->count(), 2);

    // The second press runs in Slovenian so the question text can be checked. ANG is restored
    // before the comparisons, so a failing QCOMPARE cannot leave SLO installed.
    QVERIFY(common::installLanguage(QStringLiteral("SLO")));
    w->cbAllScripts()->setEditText("UPG_1");
    site.messages.answers = {true};
    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(settled(w.get()));
    common::installLanguage(QStringLiteral("ANG"));
    QCOMPARE(site.messages.questions.last(), QStringLiteral("BRISANJE (DOKONČNO)?"));
    // One delete bound by name and owner, followed by its commit, and no error message.
    QCOMPARE(changesSent(*site.sc),
             QStringList({"DELETE VEXA_UTIL.VEXA_EXS | SKRIPTA=UPG_1,LASTNIK=KALM", "commit"}));
    QVERIFY(site.messages.errors.isEmpty());
}

void TestScriptMaintenancePages::statementCommandsAreBoundAndCommitted()
{
    const bool slovenian = shotLanguage() == QLatin1String("SLO");
    QCOMPARE(common::installLanguage(shotLanguage()), slovenian);
    Site site;
    // UPG_1's statuses for counters 1 to 5 start as NDNEN.
    site.exs.setStatus("UPG_1", 2, "D");
    site.exs.setStatus("UPG_1", 4, "E", "ORA-01917: user ZDR does not exist");
    // The toggle reaches the table, so that the refreshed list shows what it did.
    site.sc->expectMatch("^update VEXA_UTIL.VEXA_EXS set script_stat=:stat where rowid=:rid")
        .handle([&site](const db::ReplayCall& call) {
            // Finds the table row with the bound RID and gives it the bound STAT, so the list that
            // is read back shows the toggled status.
            for (const test::ExsRow& r : site.exs.rows())
                if (r.rowId == call.bind("RID")->value.toString())
                    site.exs.setStatus(r.name, r.counter, call.bind("STAT")->value.toString());
            db::ReplayResponse done;
            done.rowsProcessed = 1;
            return done;
        });
    // The reset, the text update and the delete by rowid are only answered with row counts; they
    // leave the table's statuses unchanged.
    site.sc->expectMatch("^update VEXA_UTIL.VEXA_EXS set script_stat='N'").processes(5);
    site.sc->expectMatch("^update VEXA_UTIL.VEXA_EXS set script_cont=").processes(1);
    site.sc->expectMatch("^DELETE VEXA_UTIL.VEXA_EXS WHERE rowid=").processes(1);
    std::unique_ptr<TfmScript> w(site.open(true));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->cbAllScripts()->setEditText("UPG_1");
    // Return loads the typed script into the list, which gives all five of UPG_1's statements.
    QTest::keyClick(w->cbAllScripts()->lineEdit(), Qt::Key_Return);
    QVERIFY(settled(w.get()));
    QCOMPARE(w->skripteModel()->rowCount(), 5);
    // The rowids are cut to 20 characters because changesSent cuts bind values to the same length.
    const QString rid1 = site.exs.row("UPG_1", 1).rowId.left(20);
    const QString rid2 = site.exs.row("UPG_1", 2).rowId.left(20);
    const QString rid3 = site.exs.row("UPG_1", 3).rowId.left(20);
    const QString rid4 = site.exs.row("UPG_1", 4).rowId.left(20);

    // The deleted toggle: D gives N (not its earlier status), anything else D; the row stays current.
    const QModelIndex second = w->skripteModel()->index(1, 0);
    w->dbgSkripte()->setCurrentIndex(second);
    Q_EMIT w->dbgSkripte()->doubleClicked(second);
    QVERIFY(settled(w.get()));
    // Row index 1 (counter 2) goes from D to N, turning NDNEN into NNNEN.
    QCOMPARE(site.exs.statuses("UPG_1"), QStringLiteral("NNNEN"));
    QCOMPARE(w->dbgSkripte()->currentIndex().row(), 1);
    w->dbgSkripte()->setCurrentIndex(w->skripteModel()->index(0, 0));
    // spDelete on index 0 (counter 1) sets D, turning NNNEN into DNNEN.
    w->spDelete()->click();
    QVERIFY(settled(w.get()));
    QCOMPARE(site.exs.statuses("UPG_1"), QStringLiteral("DNNEN"));
    saveShot(w.get(), "script_statements_" + shotLanguage() + ".png");

    // The statement editor stores a changed text on leaving, of any length; an unchanged one sends nothing.
    w->dbgSkripte()->setCurrentIndex(w->skripteModel()->index(2, 0));
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QCoreApplication::sendEvent(w->meLong(), &in);
    // Focus in and out with no change sends nothing; the transcript scan below finds only one
    // script_cont bind.
    QCoreApplication::sendEvent(w->meLong(), &out);
    QVERIFY(settled(w.get()));
    QCoreApplication::sendEvent(w->meLong(), &in);
    // The text is over 40000 characters, and the bound value must equal it in full.
    const QString longText = "create index b1 on b(x) /*" + QString(40000, 'x') + "*/";
    w->meLong()->setPlainText(longText);
    QCoreApplication::sendEvent(w->meLong(), &out);
    QVERIFY(settled(w.get()));
    QStringList written;
    for (const db::TranscriptEntry& e : site.sc->transcript())
        for (const db::BindValue& b : e.binds)
            if (b.name.compare("script_cont", Qt::CaseInsensitive) == 0)
                written << b.value.toString();
    // So far only the long text has been written, because the unchanged focus pass sent nothing.
    QCOMPARE(written, QStringList({longText}));

    // A command whose button leaves the focus in the editor stores the edit before it moves the list.
    QCoreApplication::sendEvent(w->meLong(), &in);
    w->meLong()->setPlainText("create index b1 on b(x) tablespace idx");
    w->spDelete()->click();
    // In the expected changes below, this click sends D for rid3 and then the new text for rid3,
    // each with its own commit.
    QVERIFY(settled(w.get()));

    // Reset: asked, No sends nothing; Yes resets the connected user's rows only, at once committed.
    site.messages.answers = {false, true};
    // The first click is answered No and the second Yes: the same question appears twice, and a
    // single reset is sent.
    w->sbNeizvedeno()->click();
    w->sbNeizvedeno()->click();
    QVERIFY(settled(w.get()));
    const QString resetQuestion = slovenian ? QStringLiteral("SPREMENI STATUS NA NEIZVRŠENO?")
                                            : QStringLiteral("CHANGE STATUS TO NOT EXECUTED?");
    QCOMPARE(site.messages.questions, QStringList({resetQuestion, resetQuestion}));

    // Permanent delete with a type chosen: only the rows the list shows.
    w->cbShowType()->setCurrentIndex(3); // errors
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
    // emits it by hand to run the window's type change.
    Q_EMIT w->cbShowType()->activated(3);
    // While the list of the new type is read, it shows no rows: none of the old filter's can be deleted.
    QCOMPARE(w->skripteModel()->rowCount(), 0);
    QVERIFY(settled(w.get()));
    site.messages.answers = {true};
    // The table still holds counter 4 as E, because the reset expectation changed nothing, so only
    // rid4 is deleted.
    w->spDeleteAll()->click();
    QVERIFY(settled(w.get()));

    // Expected order: rid2 toggled to N, rid1 set to D, the long text on rid3, then D and the
    // shorter text on rid3, the reset bound by script and owner, and the delete of rid4. Every
    // change is followed by its own commit, and texts appear cut to 20 characters.
    QCOMPARE(changesSent(*site.sc),
             QStringList(
                 {"update VEXA_UTIL.VEXA_EXS set script_stat=:stat | STAT=N,RID=" + rid2, "commit",
                  "update VEXA_UTIL.VEXA_EXS set script_stat=:stat | STAT=D,RID=" + rid1, "commit",
                  "update VEXA_UTIL.VEXA_EXS set script_cont=:script_cont | SCRIPT_CONT=create index b1 on "
                  "b,RID=" +
                      rid3,
                  "commit", "update VEXA_UTIL.VEXA_EXS set script_stat=:stat | STAT=D,RID=" + rid3, "commit",
                  "update VEXA_UTIL.VEXA_EXS set script_cont=:script_cont | SCRIPT_CONT=create index b1 on "
                  "b,RID=" +
                      rid3,
                  "commit",
                  "update VEXA_UTIL.VEXA_EXS set script_stat='N',script_err='' | SKRIPTA=UPG_1,LASTNIK=KALM",
                  "commit", "DELETE VEXA_UTIL.VEXA_EXS | RID=" + rid4, "commit"}));
    QVERIFY(site.messages.errors.isEmpty());
    common::installLanguage(QStringLiteral("ANG"));
    QVERIFY2(site.sc->unmatched().isEmpty(), qPrintable(site.sc->unmatched().join('\n')));
}

void TestScriptMaintenancePages::scriptListFilterRefillsTheList()
{
    Site site;
    // Opened without owner mode, the filter binds LASTNIK as *; the typed UPG is bound as UPG%,
    // the errors type as STAT=E, and the error text as NAPAKA.
    site.sc->expectMatch("^SELECT script_name FROM VEXA_UTIL.VEXA_EXS exs")
        .withBind("LASTNIK", db::Value::text("*"))
        .withBind("SKRIPTA", db::Value::text("UPG%"))
        .withBind("STAT", db::Value::text("E"))
        .withBind("NAPAKA", db::Value::text("ORA-01917"))
        .returns(db::ResultSet{{{"SCRIPT_NAME"}}, {{db::Value::text("UPG_2")}}});
    std::unique_ptr<TfmScript> w(site.open());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->cbAllScripts()->setEditText("UPG");
    w->edError()->setText("ORA-01917");
    w->cbFltType()->setCurrentIndex(4); // errors
    w->spFltScript()->click();
    QVERIFY(settled(w.get()));
    // The box is refilled with the single name found, which becomes the current script and opens
    // the statements page.
    QCOMPARE(w->cbAllScripts()->count(), 1);
    QCOMPARE(w->cbAllScripts()->currentText(), QStringLiteral("UPG_2"));
    QCOMPARE(site.state.currentScript, QStringLiteral("UPG_2"));
    QCOMPARE(w->page(), TfmScript::Page::Statements);
    QCOMPARE(w->skripteModel()->rowCount(), 0); // no error row of UPG_2 in the table
    QVERIFY2(site.sc->unmatched().isEmpty(), qPrintable(site.sc->unmatched().join('\n')));
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Counts paint events and returns false, so every event still reaches the window.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

void TestScriptMaintenancePages::blockedCallLeavesTheWindowPaintingAndClosingDropsIt()
{
    Site site;
    // Both calls are set to block, so neither hands back a result unless it is broken.
    site.sc->expectMatch("group by script_owner,script_name").blocks();
    site.sc->expectMatch("^update VEXA_UTIL.VEXA_EXS set script_stat='N'").blocks();
    // A QPointer is used because close() is expected to delete the window; this test leaves
    // WA_DeleteOnClose as the window set it.
    QPointer<TfmScript> w(site.open(true));
    PaintCounter counter;
    w->installEventFilter(&counter);

    QElapsedTimer clock;
    clock.start();
    w->tbStat()->click(); // the statistics never come back
    w->cbAllScripts()->setEditText("UPG_1");
    site.messages.answers = {true};
    w->sbNeizvedeno()->click(); // nor does the reset
    // Both clicks return in under 2 seconds, so neither blocked call held up the GUI thread.
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(w->statisticsPage()->calls()->busy());
    QVERIFY(w->maintenanceCalls()->busy());
    // While the statistics call is pending, its Refresh button is disabled.
    QVERIFY(!w->statisticsPage()->btRefresh()->isEnabled());
    // The statistics call and the reset sit as two jobs on the same session.
    QTRY_COMPARE(ui::SessionWorker::jobsOn(site.session), 2);
    // Counts the executed statistics queries and VEXA_UTIL updates, that is, how many of the two
    // calls reached the server.
    const auto sent = [&site] {
        int n = 0;
        for (const QString& sql : site.sc->executedSql())
            n += sql.contains("group by script_owner,script_name") || sql.startsWith("update VEXA_UTIL");
        return n;
    };
    QTest::qWait(100); // one of them has reached the server and blocks; the other waits for the session

    // Both update() and a resize must lead to new paint events while the calls are blocked.
    const int before = counter.paints;
    w->update();
    QTRY_VERIFY(counter.paints > before);
    w->resize(950, 600);
    QTRY_VERIFY(counter.paints > before + 1);

    // Closing breaks both calls; their failures reach no window and no message.
    w->close();
    QTRY_VERIFY(w.isNull());
    // Every job on the session must end within 5 seconds of the close.
    QVERIFY(ui::SessionWorker::waitForJobsOn(site.session, 5000));
    QTest::qWait(50); // a hand-over already queued would run now
    QVERIFY(site.messages.errors.isEmpty());
    // The one at the server was broken; the other was broken too, before or after it got its turn. Either
    // way both ended and nothing was handed back.
    QVERIFY(sent() >= 1 && sent() <= 2);
    // No job is left on the session after both calls were broken.
    QCOMPARE(ui::SessionWorker::jobsOn(site.session), 0);
}

QTEST_MAIN(TestScriptMaintenancePages)
#include "tst_ScriptMaintenancePages.moc"
