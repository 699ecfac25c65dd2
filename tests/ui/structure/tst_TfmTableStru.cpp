/*
 * Tests the table-structure window TfmTableStru and the references window TfmRef against a
 * replayed database. Env scripts the statements of opening: owners, links, view search, table
 * search, the column list and the whole-row data query, with Instance choosing two variants. open
 * constructs the window and waits for its first stepDone, and choose searches and picks the single
 * table so the data tab is loaded. Each test then scripts further statements and drives buttons or
 * the window's slot methods. It checks widgets, recorded messages, sent SQL and the settings and
 * script files kept in a temporary directory.
 */
#include "FakeDictionary.h"
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/IniFile.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/structure/ForeignKeyScript.h"
#include "core/structure/ReferenceTree.h"
#include "core/structure/TableDictionary.h"
#include "ui/structure/TfmRef.h"
#include "ui/structure/TfmTableStru.h"
#include "ui/worksheet/EditableResultModel.h"
#include "ui/worksheet/QueryByExamplePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>

using namespace vexa;
using vexa::ui::TfmTableStru;

namespace {

// Builds a result with the given column names. A null QString becomes a null Value, unlike an
// empty text, so cells can be scripted as SQL NULL.
db::ResultSet rows(const QStringList& columns, const std::vector<QStringList>& values)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c});
    for (const QStringList& r : values) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(v.isNull() ? db::Value() : db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

// Field order of the column-list query; every row of Env's columns list follows it. For example,
// ID is NUMBER, length 22, precision 10, scale 0, not nullable, position 1, comment "key".
const QStringList kColumnFields = {"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH",  "DATA_PRECISION", "DATA_SCALE",
                                   "NULLABLE",    "COLUMN_ID", "DATA_DEFAULT", "COMMENTS"};

// What the instance of a test differs in from the usual one.
struct Instance {
    bool viewSearch = true;   // the business system's view-search function exists
    bool largeObject = false; // PAR has a CLOB column that the whole-row query cannot read
};

// Shared fixture for one window. sc is shared with the backend, so later expectations still apply.
// dir is removed with the Env, taking the settings file and any scripts written there.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    QTemporaryDir dir;
    bool pending = false;

    explicit Env(const Instance& instance = {})
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.currOwner = QStringLiteral("kalm");
        state.settingsPath = dir.filePath(QStringLiteral("MONITOR.INI"));
        // The directory with a trailing slash; the back script of
        // prepareForwardBackCycleWithItsFile is written here as KALM_PAR.SQL.
        state.currCommentsFile = dir.path() + QLatin1Char('/');
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
        sc->expect(structure::ownersSql()).returns(rows({"USERNAME"}, {{"KALM"}, {"SCOTT"}}));
        sc->expect(structure::linksSql()).returns(rows({"DB_LINK", "USERNAME"}, {{"REMOTE.SITE", "RUSER"}}));
        // Without the view-search function the statement fails with ORA-00904, and the Views tab
        // then has to use the fallback list.
        if (instance.viewSearch)
            sc->expect(structure::viewSearchSql(false))
                .returns(rows({"OWNER", "VIEW_NAME", "TEXT"}, {{"KALM", "V_PAR", "select id from par"}}));
        else
            sc->expect(structure::viewSearchSql(false))
                .fails(904, "ORA-00904: \"KALM\".\"PCKVEXAMEMO\".\"INSTRALLVIEWS\": invalid identifier");
        sc->expect(structure::tableSearchSql(QString()))
            .returns(rows({"OWNER", "TABLE_NAME", "TABLESPACE_NAME"}, {{"KALM", "PAR", "USERS"}}));
        std::vector<QStringList> columns = {
            {"ID", "NUMBER", "22", "10", "0", "N", "1", QString(), "key"},
            {"NAME", "VARCHAR2", "40", QString(), QString(), "Y", "2", QString(), QString()}};
        // A CLOB column is added, the whole-row query is refused, and only the query naming ID and
        // NAME returns the rows.
        if (instance.largeObject) {
            columns.push_back({"DOC", "CLOB", "4000", QString(), QString(), "Y", "3", QString(), QString()});
            sc->expect("SELECT XX.*,ROWID FROM KALM.PAR XX")
                .fails(24801, "ORA-24801: illegal parameter value in OCI lob function");
            sc->expect("SELECT XX.ID ,XX.NAME ,ROWID FROM KALM.PAR XX")
                .returns(rows({"ID", "NAME", "ROWID"}, {{"1", "one", "AAAR1"}, {"2", "two", "AAAR2"}}));
        } else {
            sc->expect("SELECT XX.*,ROWID FROM KALM.PAR XX")
                .returns(rows({"ID", "NAME", "ROWID"}, {{"1", "one", "AAAR1"}, {"2", "two", "AAAR2"}}));
        }
        sc->expect(structure::tabColSql(QString(), "Column_id")).returns(rows(kColumnFields, columns));
    }
    // Returns a heap window that the caller owns. The spy is created after the constructor, so
    // opening must finish after the constructor returns. A timeout only warns, so the test's own
    // checks report what went wrong.
    TfmTableStru* open()
    {
        TfmTableStru::Hooks h;
        h.pendingWork = [this] { return pending; };
        auto* w = new TfmTableStru(session, state, std::move(h), nullptr, &messages);
        QSignalSpy step(w, &TfmTableStru::stepDone);
        if (!step.wait(5000))
            qWarning("opening did not finish");
        return w;
    }
    // Searches and chooses the one table: the data tab opens on it.
    void choose(TfmTableStru* w)
    {
        QSignalSpy step(w, &TfmTableStru::stepDone);
        w->btStruClick();
        QTRY_COMPARE(step.count(), 1);
        w->chooseTable(0);
        QTRY_VERIFY(w->dataModel()->rowCount() == 2);
        QTRY_VERIFY(!w->busy());
    }
    // All sent statements are joined, so a fragment is found anywhere; tests use it to prove a
    // statement was not sent.
    bool sent(const QString& part) const { return sc->executedSql().join('\n').contains(part); }
    void checkAllMatched() const
    {
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));
    }
};

} // namespace

class TestTfmTableStru : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }
    void textsInBothLanguagesAndScreenshots_data();
    void textsInBothLanguagesAndScreenshots();
    void aLinkHidesFiveTabsAndSetsTheOwner();
    void selectionSavesAndReloads();
    void aPostedEditUpdatesByRowidWithBinds();
    void aRefusedFilterShowsTheStatementAndKeepsTheRows();
    void prepareForwardBackCycleWithItsFile();
    void dropAsksFirstAndAskAboutPendingWork();
    void referencesWindowShowsBothTrees();
    void anIndexDropRunsOffTheUiThreadThenReloads();
    void aRefusedTriggerSwitchKeepsItsStatus();
    void queryByExampleRestrictsTheRowsWithBinds();
    void aRowIsReadAgainByItsRowid();
    void theCellMemoGrowsWhenEnteredAndHidesOnDoubleClick();
    void aTitleClickExtendsAnOpenFilter();
    void theColumnSearchShowsTheDefaultBelowItsGrid();
    void viewsAreSearchedByTextOrListedByOwner();
    void aLargeObjectTableIsShownWithoutItsLargeObjects();
};

void TestTfmTableStru::textsInBothLanguagesAndScreenshots_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>(
        "texts"); // caption start, tab 1, tab 3, tab 5, drop option, columns header 1
    QTest::newRow("english") << "ANG" << QStringList{"Table structure", "Columns",     "D A T A",
                                                     "Enable/Disable",  "Drop option", "Show"};
    QTest::newRow("slovenian") << "SLO" << QStringList{"TABELE-strukture,podatki...",
                                                       "Struktura",
                                                       "P O D A T K I",
                                                       "Ukini/Dovoli",
                                                       "Tip brisanja",
                                                       "Prik."};
}

void TestTfmTableStru::textsInBothLanguagesAndScreenshots()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
    Env env;
    std::unique_ptr<TfmTableStru> w(env.open());
    QVERIFY(w->windowTitle().startsWith(texts[0]));
    // The title ends with the connected user and server from AppState.
    QVERIFY(w->windowTitle().endsWith("(KALM@PROD)"));
    QCOMPARE(w->pages()->tabText(TfmTableStru::Columns), texts[1]);
    QCOMPARE(w->pages()->tabText(TfmTableStru::Data), texts[2]);
    QCOMPARE(w->pages()->tabText(TfmTableStru::EnableDisable), texts[3]);
    QCOMPARE(w->findChild<QCheckBox*>("cbDropOption")->text(), texts[4]);
    QCOMPARE(w->findChild<QTableWidget*>("sgColumns")->horizontalHeaderItem(0)->text(), texts[5]);
    QCOMPARE(w->findChild<QComboBox*>("cbUser")->currentText(), QStringLiteral("KALM"));
    QCOMPARE(w->findChild<QComboBox*>("cbUser")->itemText(1), QStringLiteral("DUZEZO"));
    env.choose(w.get());
    test::saveShot(w.get(), QStringLiteral("TfmTableStru_data_%1.png").arg(language));
    w->pages()->setCurrentIndex(TfmTableStru::Columns);
    QCOMPARE(w->findChild<QTableWidget*>("sgColumns")->rowCount(), 2);
    // Row 0 is ID; its column 3 shows the precision 10, not the length 22.
    QCOMPARE(w->findChild<QTableWidget*>("sgColumns")->item(0, 3)->text(), QStringLiteral("10"));
    test::saveShot(w.get(), QStringLiteral("TfmTableStru_columns_%1.png").arg(language));
    env.checkAllMatched();
}

void TestTfmTableStru::aLinkHidesFiveTabsAndSetsTheOwner()
{
    Env env;
    std::unique_ptr<TfmTableStru> w(env.open());
    auto* links = w->findChild<QComboBox*>("cbDBLink");
    // The two entries are the blank "no link" entry and REMOTE.SITE.
    QCOMPARE(links->count(), 2);
    links->setCurrentIndex(1);
    for (const auto t : {TfmTableStru::Constraints, TfmTableStru::Dependencies, TfmTableStru::EnableDisable,
                         TfmTableStru::References, TfmTableStru::Views})
        QVERIFY(!w->pages()->isTabVisible(t));
    QVERIFY(w->pages()->isTabVisible(TfmTableStru::Triggers));
    QCOMPARE(w->findChild<QComboBox*>("cbUser")->currentText(), QStringLiteral("RUSER"));

    // Over the link the rows come without a row id and cannot be edited.
    env.sc->expect(structure::tableSearchSql("REMOTE.SITE"))
        .returns(rows({"OWNER", "TABLE_NAME", "TABLESPACE_NAME"}, {{"RUSER", "EMP", "USERS"}}));
    env.sc->expect(structure::tabColSql("REMOTE.SITE", "Column_id")).returns(rows(kColumnFields, {}));
    // Over a link the query has no ROWID, so the model cannot be edited.
    env.sc->expect("SELECT * FROM RUSER.EMP@REMOTE.SITE").returns(rows({"EMPNO"}, {{"7"}}));
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->btStruClick();
    QTRY_COMPARE(step.count(), 1);
    w->chooseTable(0);
    QTRY_COMPARE(w->dataModel()->rowCount(), 1);
    QVERIFY(!w->dataModel()->isEditable());

    // Going back to the blank entry shows the hidden tabs again and clears the owner.
    links->setCurrentIndex(0);
    QVERIFY(w->pages()->isTabVisible(TfmTableStru::References));
    QCOMPARE(w->findChild<QComboBox*>("cbUser")->currentText(), QString());
    env.checkAllMatched();
}

void TestTfmTableStru::selectionSavesAndReloads()
{
    Env env;
    {
        // An unrelated section is written first, to prove that saving the selection keeps the rest
        // of the file.
        common::IniFile ini(env.state.settingsPath);
        ini.writeString("OTHER", "KEY", "kept");
        QVERIFY(ini.save());
    }
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    w->findChild<QTableWidget*>("grTables")->setCurrentCell(0, 0);
    w->selectionInsert();
    QCOMPARE(w->selection().size(), std::size_t(1));
    // The entry text gives the table first, then the owner.
    QCOMPARE(w->selection()[0].text, QStringLiteral("PAR.KALM"));
    auto* tree = w->findChild<QTreeWidget*>("tvSelected");
    tree->setCurrentItem(tree->topLevelItem(0));
    // Marking a column on the Columns tab becomes the entry's column list; the filter becomes its child 1.
    w->pages()->setCurrentIndex(TfmTableStru::Columns);
    auto* cols = w->findChild<QTableWidget*>("sgColumns");
    QTRY_COMPARE(cols->rowCount(), 2);
    // A click in column 0 of row 1 marks NAME with "+".
    QTest::mouseClick(cols->viewport(), Qt::LeftButton, {}, cols->visualItemRect(cols->item(1, 0)).center());
    QCOMPARE(cols->item(1, 0)->text(), QStringLiteral("+"));
    QCOMPARE(w->selection()[0].columns, QStringLiteral("NAME"));
    // The space bar flips the mark too; other keys do not.
    cols->setCurrentCell(0, 0);
    // Space on ID marks it too; the list keeps column order, ID before NAME.
    QTest::keyClick(cols, Qt::Key_Space);
    QCOMPARE(w->selection()[0].columns, QStringLiteral("ID,NAME"));
    // The A key changes nothing, and the space after it unmarks ID again.
    QTest::keyClick(cols, Qt::Key_A);
    QTest::keyClick(cols, Qt::Key_Space);
    QCOMPARE(cols->item(0, 0)->text(), QStringLiteral(" "));
    QCOMPARE(w->selection()[0].columns, QStringLiteral("NAME"));
    // The filter is upper-cased outside the quoted literal, and only the marked column NAME is
    // read, with ROWID.
    env.sc->expect("SELECT XX.NAME ,ROWID FROM KALM.PAR XX\nWHERE NAME = 'one'")
        .returns(rows({"NAME", "ROWID"}, {{"one", "AAAR1"}}));
    w->findChild<QLineEdit*>("edFilter")->setText("where name = 'one'");
    w->btWhereClick();
    QTRY_COMPARE(w->dataModel()->rowCount(), 1);
    QCOMPARE(w->selection()[0].filter, QStringLiteral("WHERE NAME = 'one'"));
    w->selectionSave();

    common::IniFile ini(env.state.settingsPath);
    QVERIFY(ini.load());
    QCOMPARE(ini.readString("OTHER", "KEY"), QStringLiteral("kept"));
    QCOMPARE(ini.readString("SELECTED", "S_COL1"), QStringLiteral("NAME"));
    // The first window is destroyed before reopening, so the second one can load the selection
    // only from the file.
    w.reset();
    std::unique_ptr<TfmTableStru> again(env.open());
    QCOMPARE(again->selection().size(), std::size_t(1));
    QCOMPARE(again->selection()[0].filter, QStringLiteral("WHERE NAME = 'one'"));
    QVERIFY(env.messages.errors.isEmpty());
    env.checkAllMatched();
}

void TestTfmTableStru::aPostedEditUpdatesByRowidWithBinds()
{
    Env env;
    std::vector<db::BindValue> binds;
    // Any savepoint statement is accepted and changes no rows.
    env.sc->expectMatch("^savepoint .*").processes(0);
    // The handler keeps the binds so the test can check that the new value and the rowid were
    // bound, not written into the SQL.
    env.sc->expect("update KALM.PAR set NAME=:v1 where rowid=:rid").handle([&](const db::ReplayCall& call) {
        binds = call.binds;
        db::ReplayResponse r;
        r.rowsProcessed = 1;
        return r;
    });
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    QVERIFY(w->dataModel()->isEditable());
    // Row 1, column 1 is NAME of the row whose rowid is AAAR2.
    QVERIFY(w->dataModel()->setCellValue(1, 1, db::Value::text("changed")));
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->postEdits();
    QTRY_COMPARE(step.count(), 1);
    QVERIFY2(env.messages.errors.isEmpty(), qPrintable(env.messages.errors.join('\n')));
    QCOMPARE(int(binds.size()), 2);
    QStringList values;
    for (const db::BindValue& b : binds)
        values << b.name.toUpper() + "=" + b.value.toString();
    // Sorted, because the order of the binds is not checked.
    values.sort();
    QCOMPARE(values, QStringList({"RID=AAAR2", "V1=changed"}));
    QVERIFY(!w->dataModel()->hasChanges());
    env.checkAllMatched();
}

void TestTfmTableStru::aRefusedFilterShowsTheStatementAndKeepsTheRows()
{
    Env env;
    env.sc->expect("SELECT XX.*,ROWID FROM KALM.PAR XX\nWHERE NAME = 'x' AND NOPE=1")
        .fails(904, "ORA-00904: \"NOPE\": invalid identifier", 56);
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->findChild<QLineEdit*>("edFilter")->setText("where name = 'x' and nope=1");
    w->btWhereClick();
    QTRY_COMPARE(step.count(), 1);
    QCOMPARE(w->findChild<QLineEdit*>("edFilter")->text(), QStringLiteral("WHERE NAME = 'x' AND NOPE=1"));
    QCOMPARE(env.messages.errors.size(), 1);
    QVERIFY(
        env.messages.errors[0].startsWith("SQL :\r\nSELECT XX.*,ROWID FROM KALM.PAR XX\nWHERE NAME = 'x'"));
    QVERIFY(env.messages.errors[0].contains("ORA-00904"));
    QVERIFY(env.messages.errors[0].endsWith("Line : 2  Pos:22"));
    // The refused filter leaves the two rows already shown.
    QCOMPARE(w->dataModel()->rowCount(), 2);
    env.checkAllMatched();
}

void TestTfmTableStru::prepareForwardBackCycleWithItsFile()
{
    Env env;
    // PAR's key PAR_PK is on ID, and DUZEZO.CH refers to it through CH_FK with delete cascade.
    // Prepare drops and re-adds that reference.
    env.sc->expect(structure::referencedColumnsSql())
        .returns(rows({"CONSTRAINT_NAME", "COLUMN_NAME", "POSITION"}, {{"PAR_PK", "ID", "1"}}));
    const QStringList fkFields = {
        "OWNER",      "TABLE_NAME", "CONSTRAINT_NAME", "R_OWNER",   "R_CONSTRAINT_NAME", "DELETE_RULE",
        "DEFERRABLE", "DEFERRED",   "STATUS",          "VALIDATED", "COLUMN_NAME",       "POSITION"};
    env.sc->expect(structure::allForeignKeysSql())
        .returns(rows(fkFields, {{"DUZEZO", "CH", "CH_FK", "KALM", "PAR_PK", "CASCADE", "NOT DEFERRABLE",
                                  "IMMEDIATE", "ENABLED", "VALIDATED", "PAR_ID", "1"}}));
    env.sc->expect("alter table DUZEZO.CH drop constraint \"CH_FK\"").processes(0);
    env.sc
        ->expect("alter table DUZEZO.CH add constraint \"CH_FK\" foreign key(PAR_ID) references KALM.PAR(ID) "
                 "on delete cascade")
        .processes(0);
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    w->pages()->setCurrentIndex(TfmTableStru::EnableDisable);
    w->findChild<QCheckBox*>("cbDropOption")->setChecked(true);
    auto* forward = w->findChild<QPushButton*>("btForward");
    auto* back = w->findChild<QPushButton*>("btBack");
    auto* prepare = w->findChild<QPushButton*>("btPrepare");
    // With the drop option checked, Forward becomes Drop References; it stays disabled until
    // Prepare has run.
    QCOMPARE(forward->text(), QStringLiteral("Drop References"));
    QVERIFY(!forward->isEnabled());
    w->btPrepareClick();
    QTRY_VERIFY(forward->isEnabled());
    // The back script is named after owner and table and holds the statement that adds the
    // reference again.
    QCOMPARE(w->lastBackFile(), env.dir.filePath("KALM_PAR.SQL"));
    QFile file(w->lastBackFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("references KALM.PAR(ID) on delete cascade"));
    QVERIFY(env.messages.infos.last().startsWith("Script is saved into "));

    // Forward drops the reference: only Back stays enabled, until Back has added it again.
    w->btForwardClick();
    QTRY_VERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled() && !prepare->isEnabled());
    QVERIFY(env.messages.infos.last().endsWith("SUCCESFULL"));
    w->btBackClick();
    QTRY_VERIFY(prepare->isEnabled());
    QVERIFY(!back->isEnabled());
    // The keys read again match those Prepare read: nothing to report.
    QVERIFY2(env.messages.errors.isEmpty(), qPrintable(env.messages.errors.join('\n')));

    // A second Prepare never overwrites the first back script.
    w->btPrepareClick();
    QTRY_VERIFY(forward->isEnabled());
    // The second script gets another name, and the first one is still on disk.
    QVERIFY(w->lastBackFile() != env.dir.filePath("KALM_PAR.SQL"));
    QVERIFY(QFile::exists(env.dir.filePath("KALM_PAR.SQL")));
    env.checkAllMatched();
}

void TestTfmTableStru::dropAsksFirstAndAskAboutPendingWork()
{
    Env env;
    // Row 1 of the grid is the check constraint PAR_CK.
    env.sc->expect(structure::constraintSql(QString()))
        .returns(rows({"CONSTRAINT_NAME", "VALIDATED", "CONSTRAINT_TYPE", "R_CONSTRAINT_NAME",
                       "SEARCH_CONDITION", "STATUS", "COLUMN_NAME"},
                      {{"PAR_PK", "VALIDATED", "P", QString(), QString(), "ENABLED", "ID"},
                       {"PAR_CK", "VALIDATED", "C", QString(), "ID > 0", "ENABLED", "ID"}}));
    env.sc->expect("alter table KALM.PAR disable constraint PAR_CK").processes(0);
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    w->pages()->setCurrentIndex(TfmTableStru::Constraints);
    auto* grid = w->findChild<QTableWidget*>("sgConstraint");
    QTRY_COMPARE(grid->rowCount(), 2);
    grid->setCurrentCell(1, 0);

    // The recorded messenger answers the next question with No, so the drop is refused.
    env.messages.answers = {false};
    w->dropConstraint();
    QCOMPARE(env.messages.questions.size(), 1);
    QVERIFY(env.messages.questions[0].contains("PAR_CK"));
    QVERIFY(!env.sent("drop constraint"));

    // A worksheet on the main session holds a transaction: the switch would commit it, so it asks; No sends
    // nothing, Yes goes on.
    env.pending = true;
    env.messages.answers = {false};
    w->switchConstraint();
    QCOMPARE(env.messages.questions.size(), 2);
    QVERIFY(env.messages.questions[1].contains("uncommitted"));
    QVERIFY(!env.sent("disable constraint"));
    // Yes to the uncommitted-work question sends the disable, and column 3 of the row shows its
    // new status.
    env.messages.answers = {true};
    w->switchConstraint();
    QTRY_COMPARE(grid->item(1, 3)->text(), QStringLiteral("DISABLED"));
    QVERIFY(env.sent("alter table KALM.PAR disable constraint PAR_CK"));
    env.checkAllMatched();
}

void TestTfmTableStru::referencesWindowShowsBothTrees()
{
    Env env;
    test::FakeDictionary d;
    // PAR refers to GP through PAR_GP, and CH refers to PAR through CH_PAR. Show lists the keys
    // PAR refers to; dependencies list the tables that refer to PAR.
    d.primaryKey("KALM", "PAR", "PAR_PK", {"ID"});
    d.primaryKey("KALM", "GP", "GP_PK", {"G"});
    d.foreignKey("KALM", "PAR", "PAR_GP", {"G"}, "KALM", "GP_PK");
    d.foreignKey("KALM", "CH", "CH_PAR", {"P"}, "KALM", "PAR_PK");
    d.answerReferencedKeys(*env.sc);
    d.answerDependencies(*env.sc);
    ui::TfmRef w(env.session, nullptr, &env.messages);
    w.currUser = "KALM";
    w.currTable = "PAR";
    w.show();
    QCOMPARE(w.edUser()->text(), QStringLiteral("KALM"));
    QCOMPARE(w.windowTitle(), QStringLiteral("REFERENCES/DEPENDENCES"));
    QSignalSpy shown(&w, &ui::TfmRef::treeShown);
    w.btPrikaziClick();
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(w.tvRef()->topLevelItemCount(), 1);
    QCOMPARE(w.tvRef()->topLevelItem(0)->text(0), QStringLiteral("  GP_PK   GP (KALM)  G"));
    w.btDepClick();
    QTRY_COMPARE(shown.count(), 2);
    QCOMPARE(w.tvRef()->topLevelItem(0)->text(0), QStringLiteral("PAR_PK (KALM)   ID"));
    QCOMPARE(w.tvRef()->topLevelItem(0)->child(0)->text(0), QStringLiteral("CH"));
    env.checkAllMatched();
}

void TestTfmTableStru::anIndexDropRunsOffTheUiThreadThenReloads()
{
    Env env;
    // The index query answers PAR_IX first and nothing the next time, which is the reload after
    // the drop.
    env.sc->expect(structure::indexSql(QString()))
        .returns(rows({"OWNER", "INDEX_NAME"}, {{"KALM", "PAR_IX"}}))
        .then()
        .returns(rows({"OWNER", "INDEX_NAME"}, {}));
    env.sc->expect(structure::indexColumnsSql(QString())).returns(rows({"COLUMN_NAME"}, {{"NAME"}}));
    QSemaphore letGo;
    std::atomic<QThread*> ranOn{nullptr};
    // The handler records its thread and blocks until the test releases the semaphore. That keeps
    // the drop running while the test checks the window.
    env.sc->expect("drop index KALM.PAR_IX").handle([&](const db::ReplayCall&) {
        ranOn = QThread::currentThread();
        letGo.acquire();
        return db::ReplayResponse();
    });
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    w->pages()->setCurrentIndex(TfmTableStru::Indexes);
    auto* grid = w->findChild<QTableWidget*>("sgIndex");
    QTRY_VERIFY2(grid->rowCount() == 1, qPrintable(env.messages.errors.join('\n')));
    grid->setCurrentCell(0, 0);
    env.messages.answers = {true};
    w->dropIndex();
    QCOMPARE(env.messages.questions.size(), 1);
    // The statement waits on the server while this thread goes on; the grid keeps the index until it is gone.
    QTRY_VERIFY(ranOn.load() != nullptr);
    QVERIFY(ranOn.load() != QThread::currentThread());
    QVERIFY(w->busy());
    QCOMPARE(grid->rowCount(), 1);
    // Releasing lets the drop finish, and the reload then empties the grid.
    letGo.release();
    QTRY_COMPARE(grid->rowCount(), 0);
    QVERIFY(env.messages.errors.isEmpty());
    env.checkAllMatched();
}

void TestTfmTableStru::aRefusedTriggerSwitchKeepsItsStatus()
{
    Env env;
    env.sc->expect(structure::triggerSql(QString()))
        .returns(rows({"TRIGGER_NAME", "TRIGGER_TYPE", "TRIGGERING_EVENT", "REFERENCING_NAMES", "WHEN_CLAUSE",
                       "STATUS", "DESCRIPTION", "TRIGGER_BODY"},
                      {{"PAR_TR", "BEFORE EACH ROW", "INSERT", "REFERENCING NEW AS NEW OLD AS OLD", QString(),
                        "ENABLED", "PAR_TR before insert on PAR", "begin null; end;"}}));
    // Disabling PAR_TR is refused with ORA-04098.
    env.sc->expect(structure::switchTriggerSql("KALM", "PAR_TR", false))
        .fails(4098, "ORA-04098: trigger 'KALM.PAR_TR' is invalid and failed re-validation");
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    w->pages()->setCurrentIndex(TfmTableStru::Triggers);
    auto* grid = w->findChild<QTableWidget*>("grTriggers");
    QTRY_VERIFY2(grid->rowCount() == 1, qPrintable(env.messages.errors.join('\n')));
    grid->setCurrentCell(0, 0);
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->switchTrigger(false);
    QTRY_COMPARE(step.count(), 1);
    QCOMPARE(env.messages.errors.size(), 1);
    QVERIFY(env.messages.errors[0].contains("ORA-04098"));
    // After the refusal, column 1 still shows ENABLED.
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("ENABLED"));
}

void TestTfmTableStru::queryByExampleRestrictsTheRowsWithBinds()
{
    Env env;
    std::vector<db::BindValue> binds;
    QString restricted;
    // The pattern matches any statement carrying the bind :VEXA_QBE_1, with (?s) letting . cross
    // newlines.
    env.sc->expectMatch("(?s).*:VEXA_QBE_1.*").handle([&](const db::ReplayCall& call) {
        binds = call.binds;
        restricted = call.sql;
        db::ReplayResponse r;
        r.result = rows({"ID", "NAME", "ROWID"}, {{"2", "two", "AAAR2"}});
        return r;
    });
    std::unique_ptr<TfmTableStru> w(env.open());
    w->show();
    env.choose(w.get());
    auto* enter = w->findChild<QPushButton*>("btEnterQBE");
    enter->click();
    QVERIFY(w->qbePanel()->isVisible());
    QVERIFY(!w->findChild<QWidget*>("dbgData")->isVisible());
    // Row 0, column 1 of the example panel is the NAME criterion.
    w->qbePanel()->model()->setData(w->qbePanel()->model()->index(0, 1), QStringLiteral("two"));
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->findChild<QPushButton*>("btExecuteQBE")->click();
    QTRY_COMPARE(step.count(), 1);
    QVERIFY2(env.messages.errors.isEmpty(), qPrintable(env.messages.errors.join('\n')));
    QVERIFY(!w->qbePanel()->isVisible());
    QCOMPARE(w->dataModel()->rowCount(), 1);
    QCOMPARE(int(binds.size()), 1);
    QCOMPARE(binds[0].value.toString(), QStringLiteral("two"));
    // The typed value is sent only as a bind, never as text inside the SQL.
    QVERIFY(!restricted.contains("two"));
    // Rows found by example are only shown: their binds could not be repeated to read a row again.
    QVERIFY(!w->dataModel()->isEditable());
    // The criterion stays for the table's query.
    enter->click();
    QCOMPARE(w->qbePanel()->model()->index(0, 1).data().toString(), QStringLiteral("two"));
    env.checkAllMatched();
}

void TestTfmTableStru::aRowIsReadAgainByItsRowid()
{
    Env env;
    std::vector<db::BindValue> binds;
    // Matches a read by rowid in any case, with spaces around = allowed.
    env.sc->expectMatch("(?is).*rowid *= *:rid.*").handle([&](const db::ReplayCall& call) {
        binds = call.binds;
        db::ReplayResponse r;
        r.result = rows({"ID", "NAME", "ROWID"}, {{"2", "fresh", "AAAR2"}});
        return r;
    });
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    // An unsaved edit in row 1; reading the row again replaces it with the server's value and
    // leaves no pending change.
    QVERIFY(w->dataModel()->setCellValue(1, 1, db::Value::text("typed")));
    auto* grid = w->findChild<QTableView*>("dbgData");
    grid->setCurrentIndex(w->dataModel()->index(1, 1));
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->findChild<QPushButton*>("btRefreshRow")->click();
    QTRY_COMPARE(step.count(), 1);
    QVERIFY2(env.messages.errors.isEmpty(), qPrintable(env.messages.errors.join('\n')));
    QCOMPARE(int(binds.size()), 1);
    QCOMPARE(binds[0].value.toString(), QStringLiteral("AAAR2"));
    QCOMPARE(w->dataModel()->index(1, 1).data().toString(), QStringLiteral("fresh"));
    QVERIFY(!w->dataModel()->hasChanges());
}

void TestTfmTableStru::theCellMemoGrowsWhenEnteredAndHidesOnDoubleClick()
{
    Env env;
    std::unique_ptr<TfmTableStru> w(env.open());
    w->show();
    env.choose(w.get());
    auto* grid = w->findChild<QTableView*>("dbgData");
    auto* memo = w->findChild<QPlainTextEdit*>("meCell");
    grid->setCurrentIndex(w->dataModel()->index(1, 1));
    // Without a filter open, a title shows the current cell in the memo.
    w->titleClick(1);
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("two"));
    const int height = memo->height();
    memo->setFocus();
    // Focus in the memo makes it 140 pixels taller; losing focus restores the height.
    QTRY_COMPARE(memo->height(), height + 140);
    grid->setFocus();
    QTRY_COMPARE(memo->height(), height);
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    QVERIFY(!memo->isVisible());
    // A title while the memo is shown only puts it away.
    w->titleClick(1);
    QVERIFY(memo->isVisible());
    w->titleClick(1);
    QVERIFY(!memo->isVisible());
}

void TestTfmTableStru::aTitleClickExtendsAnOpenFilter()
{
    Env env;
    std::unique_ptr<TfmTableStru> w(env.open());
    env.choose(w.get());
    auto* filter = w->findChild<QLineEdit*>("edFilter");
    auto* header = w->findChild<QTableView*>("dbgData")->horizontalHeader();
    filter->setText("ORDER BY ID");
    // The header signal is emitted directly, standing for a click on the NAME title. With ORDER BY
    // open, NAME is added after ID and the memo stays hidden.
    Q_EMIT header->sectionClicked(1);
    QVERIFY(filter->text().contains("ID") && filter->text().contains("NAME"));
    QVERIFY(filter->text().indexOf("ID") < filter->text().indexOf("NAME"));
    // isVisibleTo is used because the window is never shown here.
    QVERIFY(!w->findChild<QPlainTextEdit*>("meCell")->isVisibleTo(w.get()));
    // A column the clause already names adds nothing; then the title shows the cell instead.
    const QString before = filter->text();
    Q_EMIT header->sectionClicked(1);
    QCOMPARE(filter->text(), before);
    QVERIFY(w->findChild<QPlainTextEdit*>("meCell")->isVisibleTo(w.get()));
}

QTEST_MAIN(TestTfmTableStru)
#include "tst_TfmTableStru.moc"

void TestTfmTableStru::theColumnSearchShowsTheDefaultBelowItsGrid()
{
    Env env;
    std::unique_ptr<TfmTableStru> w(env.open());
    // The typed ST is bound as the prefix ST%. The second row carries a default with a comment and
    // newline; the first has none.
    env.sc->expect(structure::columnSearchSql(QString()))
        .withBind("kolona", db::Value::text("ST%"))
        .returns(rows({"OWNER", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION",
                       "NULLABLE", "COLUMN_ID", "DATA_DEFAULT"},
                      {{"KALM", "PAR", "STEV", "NUMBER", "10", "0", "N", "1", QString()},
                       {"KALM", "PAR", "STATUS", "VARCHAR2", "1", QString(), "Y", "2", "'N' -- open\n"}}));
    auto* search = w->findChild<QCheckBox*>("cbSearchColumns");
    auto* grid = w->findChild<QTableWidget*>("grColumnSearch");
    auto* memo = w->findChild<QPlainTextEdit*>("meColDefault");
    QVERIFY(search && grid && memo);
    QVERIFY(!memo->isVisibleTo(w.get()));
    search->setChecked(true);
    QVERIFY(memo->isVisibleTo(w.get()));
    QVERIFY(!w->findChild<QTableWidget*>("grTables")->isVisibleTo(w.get()));
    w->findChild<QLineEdit*>("edColumn")->setText("ST");
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->btStruClick();
    QTRY_COMPARE(step.count(), 1);
    QCOMPARE(grid->rowCount(), 2);
    // The search returns nine fields; the default is not one of the seven grid columns and shows
    // only in the memo below.
    QCOMPARE(grid->columnCount(), 7); // the default is no column of the grid
    grid->setCurrentCell(1, 2);
    QCOMPARE(memo->toPlainText(), QStringLiteral("'N' -- open\n"));
    grid->setCurrentCell(0, 2);
    // A null default leaves the memo empty.
    QCOMPARE(memo->toPlainText(), QString());
    search->setChecked(false);
    QVERIFY(!memo->isVisibleTo(w.get()));
    env.checkAllMatched();
}

void TestTfmTableStru::viewsAreSearchedByTextOrListedByOwner()
{
    // Both variants run, each with a fresh Env: with the view-search function, and without it,
    // where the owner's views are listed instead.
    for (const bool viewSearch : {true, false}) {
        Env env({viewSearch, false});
        if (!viewSearch)
            env.sc->expect(structure::viewFallbackSql(false))
                .withBind("upor", db::Value::text("KALM"))
                .returns(rows({"OWNER", "VIEW_NAME", "TEXT"}, {{"KALM", "V_ALL", "select * from par"}}));
        else
            env.sc->expect(structure::viewSearchSql(true))
                .withBind("upor", db::Value::text("KALM%"))
                .returns(
                    rows({"OWNER", "MVIEW_NAME", "QUERY"}, {{"KALM", "MV_PAR", "select count(*) from par"}}));
        std::unique_ptr<TfmTableStru> w(env.open());
        env.choose(w.get());
        QSignalSpy step(w.get(), &TfmTableStru::stepDone);
        // Opening the Views tab starts its load, which ends with one step.
        w->pages()->setCurrentIndex(TfmTableStru::Views);
        QTRY_COMPARE(step.count(), 1);
        auto* grid = w->findChild<QTableWidget*>("grViews");
        auto* memo = w->findChild<QPlainTextEdit*>("meView");
        QVERIFY(grid && memo);
        QCOMPARE(grid->rowCount(), 1);
        grid->setCurrentCell(0, 1);
        QCOMPARE(grid->item(0, 1)->text(), viewSearch ? QStringLiteral("V_PAR") : QStringLiteral("V_ALL"));
        QCOMPARE(memo->toPlainText(),
                 viewSearch ? QStringLiteral("select id from par") : QStringLiteral("select * from par"));
        if (viewSearch) {
            // The text search of the tab binds the owner as a prefix and "*" for an empty table box.
            bool bound = false;
            for (const db::TranscriptEntry& e : env.sc->transcript()) {
                if (e.sql != structure::viewSearchSql(false))
                    continue;
                for (const db::BindValue& b : e.binds)
                    bound = bound || (b.name.compare("upor", Qt::CaseInsensitive) == 0 &&
                                      b.value.toString() == QStringLiteral("KALM%"));
            }
            QVERIFY(bound);
            // The materialized-view box repeats the search with its own statement. Until that
            // result arrives the cell may not exist, hence the null check.
            w->findChild<QCheckBox*>("cbMView")->setChecked(true);
            QTRY_COMPARE(grid->item(0, 1) ? grid->item(0, 1)->text() : QString(), QStringLiteral("MV_PAR"));
            grid->setCurrentCell(0, 0);
            QCOMPARE(memo->toPlainText(), QStringLiteral("select count(*) from par"));
        }
        env.checkAllMatched();
    }
}

void TestTfmTableStru::aLargeObjectTableIsShownWithoutItsLargeObjects()
{
    // Instance with view search and the large object.
    Env env({true, true});
    std::unique_ptr<TfmTableStru> w(env.open());
    QSignalSpy step(w.get(), &TfmTableStru::stepDone);
    w->btStruClick();
    QTRY_COMPARE(step.count(), 1);
    w->chooseTable(0);
    // The whole row is refused; the other columns are marked and read without the large object.
    QTRY_COMPARE(w->dataModel()->rowCount(), 2);
    QTRY_VERIFY(!w->busy());
    // The refused whole-row query is reported once, with its ORA-24801.
    QCOMPARE(env.messages.errors.size(), 1);
    QVERIFY(env.messages.errors.first().contains("ORA-24801"));
    auto* columns = w->findChild<QTableWidget*>("sgColumns");
    QCOMPARE(columns->rowCount(), 3);
    QStringList marks;
    for (int r = 0; r < 3; ++r)
        marks << columns->item(r, 0)->text();
    // ID and NAME are marked and the CLOB is not, matching the query that names only ID and NAME.
    QCOMPARE(marks, QStringList({"+", "+", " "}));
    // That query still reads ROWID, so the rows can still be edited.
    QVERIFY(w->dataModel()->isEditable());
    env.checkAllMatched();
}
