// The script window's search, statistics and delete pages on the test instance.

#include "ExsTable.h"
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/scripts/ScriptMaintenancePages.h"
#include "ui/scripts/TfmScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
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

struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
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
        state.currentScriptDir = dir.path();
        state.settingsPath = dir.filePath(QStringLiteral("MONITOR.INI"));
        QFile f(state.settingsPath);
        if (f.open(QIODevice::WriteOnly))
            f.write("[PL/SQL]\r\n");
        db::ResultSet rollstat;
        rollstat.columns = {{"USN", db::ColumnType::Number}, {"STATUS"}};
        rollstat.rows.push_back({db::Value::integer(11), db::Value::text("ONLINE")});
        sc->expectMatch(QStringLiteral("^select \\* from v\\$rollstat")).returns(rollstat);
        exs.addScript("UPG_1",
                      {"create table a (x number)", "create table b (x number)", "create index b1 on b(x)",
                       "grant select on b to zdr", "drop table tmp_x"},
                      "KALM");
        exs.addScript("UPG_2", {"select 1 from dual"}, "KALM");
    }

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

} // namespace

class TestScriptMaintenancePages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchDoubleClickReachesTheFoundStatement();
    void statisticsAddUpAndShowScriptChoosesTheType();
    void deletePageAsksDeletesBoundAndRefills();
};

void TestScriptMaintenancePages::searchDoubleClickReachesTheFoundStatement()
{
    QCOMPARE(common::installLanguage(shotLanguage()), shotLanguage() == QLatin1String("SLO"));
    Site site;
    site.sc->expectMatch("^SELECT exs.\\*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE \\(:skripte='A'")
        .withBind("STAT", db::Value::text("E"))
        .withBind("NAPAKA", db::Value::text("ORA-01917"))
        .returns(foundRows());
    site.sc->expectMatch("^SELECT exs.\\*,exs.rowid FROM VEXA_UTIL.VEXA_EXS exs WHERE \\(:skripte='A'")
        .returns(db::ResultSet{foundRows().columns, {}});
    std::unique_ptr<TfmScript> w(site.open());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(w->tbSearch()->isEnabled());
    w->tbSearch()->click();
    QCOMPARE(w->page(), TfmScript::Page::Search);
    ui::ScriptSearchPage* search = w->searchPage();
    QVERIFY(search->refreshedOnce());
    QCOMPARE(search->model()->rowCount(), 0);

    search->cbType()->setCurrentIndex(3); // errors
    search->edError()->setText("ORA-01917");
    search->btFind()->click();
    QCOMPARE(search->model()->rowCount(), 1);
    QCOMPARE(search->meErr()->toPlainText(), QStringLiteral("ORA-01917: user ZDR does not exist"));
    QCOMPARE(search->meCont()->toPlainText(), QStringLiteral("grant select on b to zdr"));
    saveShot(w.get(), "script_search_" + shotLanguage() + ".png");

    search->dbgSearchDblClick();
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
    site.sc->expectMatch("script_owner=:lastnik").withBind("LASTNIK", db::Value::text("KALM")).returns(rs);
    std::unique_ptr<TfmScript> w(site.open(true));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->tbStat()->click();
    QCOMPARE(w->page(), TfmScript::Page::Statistics);
    QTableWidget* grid = w->statisticsPage()->sgStat();
    QCOMPARE(grid->rowCount(), 2);
    QStringList first, second;
    for (int c = 0; c < 7; ++c) {
        first << grid->item(0, c)->text();
        second << grid->item(1, c)->text();
    }
    QCOMPARE(first, QStringList({"UPG_2", "KALM", "03.12.2026 09:30:00", "", "1", "", ""}));
    QCOMPARE(second, QStringList({"UPG_1", "KALM", "02.12.2026 09:30:00", "4", "", "", "1"}));
    saveShot(w.get(), "script_statistics_" + shotLanguage() + ".png");

    w->statisticsPage()->cbDeleted()->setChecked(true);
    w->statisticsPage()->btRefresh()->click();
    QCOMPARE(grid->rowCount(), 1);
    grid->setCurrentCell(0, 0);
    w->statisticsPage()->btShowScript()->click();
    QCOMPARE(w->page(), TfmScript::Page::Statements);
    QCOMPARE(site.state.currentScript, QStringLiteral("UPG_1"));
    QCOMPARE(w->cbShowType()->currentIndex(), 2); // deleted
    QVERIFY2(site.sc->unmatched().isEmpty(), qPrintable(site.sc->unmatched().join('\n')));
    common::installLanguage(QStringLiteral("ANG"));
}

void TestScriptMaintenancePages::deletePageAsksDeletesBoundAndRefills()
{
    QCOMPARE(common::installLanguage(shotLanguage()), shotLanguage() == QLatin1String("SLO"));
    Site site;
    site.sc->expect("DELETE VEXA_UTIL.VEXA_EXS WHERE SCRIPT_NAME=:skripta and SCRIPT_OWNER=:lastnik")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .processes(1);
    std::unique_ptr<TfmScript> w(site.open(true));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->tbDeleteMore()->click();
    QCOMPARE(w->page(), TfmScript::Page::DeleteScripts);
    QListWidget* list = w->deletePage()->lbScripts();
    QCOMPARE(list->count(), 2);

    w->deletePage()->btDelete()->click(); // nothing chosen
    QCOMPARE(site.messages.infos.size(), 1);

    list->selectAll();
    saveShot(w.get(), "script_delete_" + shotLanguage() + ".png");
    site.messages.answers = {false};
    w->deletePage()->btDelete()->click();
    QCOMPARE(site.messages.questions.size(), 1);
    QVERIFY(site.messages.questions.first().endsWith(" : 2 ?"));
    QVERIFY(!site.sc->executedSql().join('\n').contains("DELETE"));

    list->selectAll();
    site.messages.answers = {true};
    w->deletePage()->btDelete()->click();
    QStringList deleted;
    int commits = 0;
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

QTEST_MAIN(TestScriptMaintenancePages)
#include "tst_ScriptMaintenancePages.moc"
