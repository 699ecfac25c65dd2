/*
 * Tests the tools panel of the PL/SQL editor: opening and closing it, inserting a table's columns,
 * finding and saving templates, and the compare file page. ToolsEnv opens the panel on a replay
 * scenario with users KALM and SYS and KALM's table ORDERS. It routes the clipboard reader to a
 * global string. Each step that queries the session is followed by waitIdle, because the panel
 * reports its work through isBusy. Template saves are checked through the scenario transcript,
 * counting commits after the insert or update and checking that no transaction stays open.
 */
#include "EditPLEnv.h"
#include "core/db/Statement.h"
#include "core/plsql/EditorTools.h"
#include "core/worksheet/Macros.h"
#include "ui/plsql/EditPLTools.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace vexa;
using vexa::test::Env;
using vexa::ui::EditPLTools;

namespace {

// These full texts go to expect, which takes a whole statement, unlike expectMatch, which takes a
// pattern. The columns query binds lower-case upor and tabela, while the tables query binds UPOR.
const QString kUsersSql = QStringLiteral("SELECT USERNAME FROM ALL_USERS order by USERNAME");
const QString kTablesSql =
    QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER=:UPOR ORDER BY TABLE_NAME");
const QString kColumnsSql =
    QStringLiteral("SELECT COLUMN_NAME,DATA_TYPE,DATA_LENGTH FROM ALL_TAB_COLUMNS WHERE "
                   "OWNER=:upor AND TABLE_NAME=:tabela order by column_id");

// Builds a result set from column names and one text row per inner list, cells in order;
// rows({"USERNAME"}, {{"KALM"}, {"SYS"}}) gives one column and two rows.
db::ResultSet rows(const QStringList& columns, const std::vector<QStringList>& values)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c});
    for (const QStringList& v : values) {
        db::Row row;
        for (const QString& cell : v)
            row.push_back(db::Value::text(cell));
        rs.rows.push_back(row);
    }
    return rs;
}

// The text the installed clipboard reader returns while a ToolsEnv exists; it is cleared on
// construction, and tests set it before inserting columns or templates.
QString clipboard;

// The editor with its tools panel open on the test instance: users KALM and SYS, KALM's table ORDERS.
struct ToolsEnv : Env {
    // The expectations are queued before the panel opens, since opening it queries the users and
    // waitIdle waits for that load. The columns answer is bound to KALM and ORDERS, so it is only
    // used once a table is picked.
    explicit ToolsEnv(const QString& language = QStringLiteral("ANG")) : Env(language)
    {
        clipboard.clear();
        worksheet::setClipboardReader([] { return clipboard; });
        sc->expect(kUsersSql).returns(rows({"USERNAME"}, {{"KALM"}, {"SYS"}}));
        sc->expect(kTablesSql)
            .withBind(QStringLiteral("UPOR"), db::Value::text(QStringLiteral("KALM")))
            .returns(rows({"TABLE_NAME"}, {{"ORDERS"}}));
        sc->expect(kColumnsSql)
            .withBind(QStringLiteral("upor"), db::Value::text(QStringLiteral("KALM")))
            .withBind(QStringLiteral("tabela"), db::Value::text(QStringLiteral("ORDERS")))
            .returns(rows({"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH"},
                          {{"ID", "NUMBER", "22"}, {"NAZIV", "VARCHAR2", "40"}}));
        w->tbTools()->trigger();
        waitIdle();
    }
    // Removes the reader so that no later code reads this fixture's global string.
    ~ToolsEnv() { worksheet::setClipboardReader({}); }
    EditPLTools* tools() const { return w->tools(); }
    // Finds a child control by object name; a missing name ends the run with qFatal rather than
    // failing later on a null pointer.
    template <class T> T* find(const char* name) const
    {
        T* t = w->findChild<T*>(QString::fromLatin1(name));
        if (!t)
            qFatal("no control %s", name);
        return t;
    }
    // Waits up to 5 s for the panel to leave its busy state before any result is read.
    void waitIdle() const { QTRY_VERIFY_WITH_TIMEOUT(!tools()->isBusy(), 5000); }
    void click(const char* name) const
    {
        find<QPushButton>(name)->click();
        waitIdle();
    }
    // The commit calls since the statement `sql` ran, and whether it ran at all.
    int commitsAfter(const QString& sqlStart) const
    {
        // Starts at -1 so a statement that never ran differs from one followed by no commit. Each
        // matching execute resets the count to 0, so only commits after the last match count:
        // execute, commit, commit gives 2.
        int commits = -1;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.call == QLatin1String("execute") && e.sql.startsWith(sqlStart))
                commits = 0;
            else if (commits >= 0 && e.call == QLatin1String("commit"))
                ++commits;
        }
        return commits;
    }
};

} // namespace

class TestEditPLTools : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Opening adds 480 pixels to the 620-pixel window and moves it from x 300 to 70; closing gives
    // back both the width and the earlier x. The tooltip follows the open state.
    void openingWidensTheWindowAndClosingGivesTheWidthBack()
    {
        Env env;
        env.w->move(300, 40);
        const int x = env.w->x();
        QCOMPARE(env.w->width(), 620);
        // The users query returns no rows, and the panel must be idle before it is closed again.
        env.sc->expect(kUsersSql).returns(rows({"USERNAME"}, {}));
        env.w->tbTools()->trigger();
        QVERIFY(env.w->toolsOpen());
        QCOMPARE(env.w->width(), 620 + 480);
        QCOMPARE(env.w->x(), 70);
        QCOMPARE(env.w->tbTools()->toolTip(), QStringLiteral("Close tools"));
        QTRY_VERIFY(!env.w->tools()->isBusy());
        env.w->tbTools()->trigger();
        QVERIFY(!env.w->toolsOpen());
        QCOMPARE(env.w->width(), 620);
        QCOMPARE(env.w->x(), x);
        QCOMPARE(env.w->tbTools()->toolTip(), QStringLiteral("Tools"));
    }

    // Each row gives the clipboard text, the line a double-click makes, and the text Import makes
    // from both columns.
    void columnsGoInWithTheClipboardAlias_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("doubleClick");
        QTest::addColumn<QString>("import");
        QTest::newRow("alias") << "a."
                               << "a.NAZIV,"
                               << "a.ID, a.NAZIV";
        QTest::newRow("no clipboard") << ""
                                      << "NAZIV,"
                                      << "ID, NAZIV";
        // Longer than ten characters is no alias: it is left out.
        QTest::newRow("long clipboard") << "orders_alias."
                                        << "NAZIV,"
                                        << "ID, NAZIV";
    }
    void columnsGoInWithTheClipboardAlias()
    {
        QFETCH(QString, clip);
        QFETCH(QString, doubleClick);
        QFETCH(QString, import);
        ToolsEnv env;
        QCOMPARE(env.find<QComboBox>("cbUser")->currentText(), QStringLiteral("KALM"));
        auto* tables = env.find<QListWidget>("lbTables");
        QCOMPARE(tables->count(), 1);
        tables->setCurrentRow(0);
        env.waitIdle();
        auto* columns = env.find<QTableWidget>("dgColumns");
        QCOMPARE(columns->rowCount(), 2);
        QCOMPARE(columns->item(1, 1)->text(), QStringLiteral("VARCHAR2"));

        clipboard = clip;
        // Cursor column 8 falls between the two spaces after select, so an alias gives "select
        // a.NAZIV, from orders a".
        env.w->meEdit()->setLines({"select  from orders a"});
        env.w->meEdit()->setCursorPosition(1, 8);
        // Row 1 is NAZIV. A double-click inserts the name with a trailing comma, prefixed by the
        // clipboard text only when that is a short alias.
        Q_EMIT columns->cellDoubleClicked(1, 0);
        QCOMPARE(env.w->meEdit()->lines(), QStringList{"select " + doubleClick + " from orders a"});

        env.w->meEdit()->setLines({""});
        // With both rows selected, Import writes all names joined by ", ", with no trailing comma.
        columns->selectAll();
        env.click("btImport");
        QCOMPARE(env.w->meEdit()->lines(), QStringList{import});
        QVERIFY(env.messages.errors.isEmpty());
    }

    void templateSaveBindsAndCommits_data()
    {
        QTest::addColumn<bool>("asNew");
        QTest::newRow("update") << false;
        QTest::newRow("new") << true;
    }
    void templateSaveBindsAndCommits()
    {
        QFETCH(bool, asNew);
        ToolsEnv env;
        env.tools()->pages()->setCurrentIndex(1);
        // The code box text is sent upper-cased with a trailing %, so typing lo searches for LO%.
        env.sc->expect(plsql::templateFindSql().join(' '))
            .withBind(QStringLiteral("template"), db::Value::text(QStringLiteral("LO%")))
            .returns(
                rows({"TPL_SIFRA", "TPL_DESC", "TPL_CONT"}, {{"LOOP", "cursor loop", "for r in :? loop"}}));
        // Update keeps the found code LOOP; New sends the typed new1 upper-cased as NEW1.
        const QStringList sql = asNew ? plsql::templateInsertSql() : plsql::templateUpdateSql();
        const QString code = asNew ? QStringLiteral("NEW1") : QStringLiteral("LOOP");
        env.sc->expect(sql.join(' '))
            .withBind(QStringLiteral("sifra"), db::Value::text(code))
            .withBind(QStringLiteral("desc"), db::Value::text(QStringLiteral("changed")))
            .withBind(QStringLiteral("cont"), db::Value::text(QStringLiteral("begin :? end;")))
            .processes(1);
        // After the save the panel searches again for the saved code, such as NEW1%, and shows it.
        env.sc->expect(plsql::templateFindSql().join(' '))
            .withBind(QStringLiteral("template"), db::Value::text(code + '%'))
            .returns(rows({"TPL_SIFRA", "TPL_DESC", "TPL_CONT"}, {{code, "changed", "begin :? end;"}}));

        auto* codeBox = env.find<QLineEdit>("edTplCode");
        codeBox->setText(QStringLiteral("lo"));
        env.click("btTplFind");
        QCOMPARE(env.find<QTableWidget>("dgTemplates")->rowCount(), 1);
        QCOMPARE(env.find<QLineEdit>("edTplDesc")->text(), QStringLiteral("cursor loop"));
        QCOMPARE(env.find<QPlainTextEdit>("meTplCont")->toPlainText(), QStringLiteral("for r in :? loop"));
        // Save stays disabled until New or Update starts an entry.
        QVERIFY(!env.find<QPushButton>("btTplSave")->isEnabled());

        if (asNew) {
            env.click("btTplNew");
            QVERIFY(codeBox->text().isEmpty());
            codeBox->setText(QStringLiteral("new1"));
        } else {
            env.click("btTplUpdate");
            // Update locks the code, since the row is found by it.
            QVERIFY(codeBox->isReadOnly());
        }
        env.find<QLineEdit>("edTplDesc")->setText(QStringLiteral("changed"));
        env.find<QPlainTextEdit>("meTplCont")->setPlainText(QStringLiteral("begin :? end;"));
        env.click("btTplSave");
        QVERIFY2(env.messages.errors.isEmpty(), qPrintable(env.messages.errors.join('\n')));
        // The insert or update is followed by exactly one commit, and the main session is left
        // with no transaction.
        QCOMPARE(env.commitsAfter(sql.first()), 1);
        QVERIFY(!env.session.inTransaction());
        QVERIFY(env.sc->unmatched().isEmpty());
        // Back to finding, the saved template found again.
        QVERIFY(!env.find<QPushButton>("btTplSave")->isEnabled());
        QCOMPARE(codeBox->text(), code);

        // Copy puts the text in at the cursor with the clipboard word for ":?".
        clipboard = QStringLiteral("emp");
        env.w->meEdit()->setLines({"x"});
        env.w->meEdit()->setCursorPosition(1, 2);
        env.click("btTplCopy");
        // Column 2 is the end of x. The template goes on its own line with :? replaced by the
        // clipboard word emp, and an empty line follows it.
        QCOMPARE(env.w->meEdit()->lines(), (QStringList{"x", "begin emp end;", ""}));
    }

    void templateSaveRefusedWithOtherWorkOpen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("worksheet");
        QTest::addColumn<QString>("message");
        QTest::newRow("worksheet") << "ANG" << true << "Open transaction. Saving is not available!";
        QTest::newRow("main session") << "ANG" << false << "Open transaction. Saving is not available!";
        QTest::newRow("worksheet, Slovenian")
            << "SLO" << true << "Odprta transakcija. Shranjevanje ni možno!";
    }
    void templateSaveRefusedWithOtherWorkOpen()
    {
        QFETCH(QString, language);
        QFETCH(bool, worksheet);
        QFETCH(QString, message);
        ToolsEnv env(language);
        // Either the worksheet hook reports a transaction, or an update run on the main session
        // leaves one open there.
        if (worksheet) {
            env.worksheetInTransaction = true;
        } else {
            env.sc->expect(QStringLiteral("update t set a = 1")).processes(1);
            db::Statement dml(env.session);
            dml.setSql(QStringLiteral("update t set a = 1"));
            dml.execute();
        }
        // Counts the statements sent so far, so the comparison below shows the refusal sent none.
        const int before = int(env.sc->executedSql().size());
        env.click("btTplNew");
        env.find<QLineEdit>("edTplCode")->setText(QStringLiteral("X"));
        env.click("btTplSave");
        QCOMPARE(env.messages.errors, QStringList{message});
        QCOMPARE(int(env.sc->executedSql().size()), before);
        QVERIFY(env.find<QPushButton>("btTplSave")->isEnabled()); // the entry is kept for another try
    }

    // An update that touches no row is a failure naming the upper-cased code, and it leaves no
    // transaction open.
    void updateOfAVanishedTemplateIsNoSuccess()
    {
        Env env;
        env.sc->expect(plsql::templateUpdateSql().join(' ')).processes(0);
        const plsql::TemplateSave r = plsql::saveTemplate(
            env.session, false, {QStringLiteral("gone"), QStringLiteral("d"), QStringLiteral("c")}, false);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("Template GONE does not exist."));
        QVERIFY(!env.session.inTransaction());
    }

    // CRLF ends are split off with no empty last line, and the compare view is read-only. A
    // missing file returns false, reports one error and keeps the text shown before.
    void filePageShowsAnotherFile()
    {
        Env env;
        EditPLTools* tools = env.w->tools();
        const QString path = env.file(QStringLiteral("other.sql"), "BEGIN\r\n  NULL;\r\nEND;\r\n");
        QVERIFY(tools->OpenFile(path));
        QCOMPARE(tools->meCompare()->lines(), (QStringList{"BEGIN", "  NULL;", "END;"}));
        QVERIFY(tools->meCompare()->isReadOnly());
        QVERIFY(env.w->findChild<QLabel*>("lbCompareFile")->text().endsWith("other.sql"));
        QVERIFY(!tools->OpenFile(env.dir.filePath("missing.sql")));
        QCOMPARE(env.messages.errors.size(), 1);
        QCOMPARE(tools->meCompare()->lines(), (QStringList{"BEGIN", "  NULL;", "END;"}));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ANG") << "ANG";
        QTest::newRow("SLO") << "SLO";
    }
    // Runs only when VEXA_SCREENSHOT_DIR is set, saving the tools page with ORDERS' columns loaded
    // and then the templates page, once per language.
    void screenshots()
    {
        const QString shots = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("VEXA_SCREENSHOT_DIR is not set");
        QFETCH(QString, language);
        ToolsEnv env(language);
        env.find<QListWidget>("lbTables")->setCurrentRow(0);
        env.waitIdle();
        env.w->meEdit()->setLines({"CREATE OR REPLACE PROCEDURE p IS", "BEGIN", "  NULL;", "END;"});
        QVERIFY(env.w->grab().save(shots + "/editpl_tools_" + language + ".png"));
        env.tools()->pages()->setCurrentIndex(1);
        QVERIFY(env.w->grab().save(shots + "/editpl_template_" + language + ".png"));
    }
};

QTEST_MAIN(TestEditPLTools)
#include "tst_EditPLTools.moc"
