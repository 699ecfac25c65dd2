// The worksheet's statement builders and help page: the call builder and the select builder read the
// dictionary off the UI thread and write their statements into the editor; the help page shows its texts.

#include "ScreenShots.h"
#include "WorkSheetFixture.h"
#include "core/worksheet/StatementBuilders.h"
#include "ui/worksheet/WorksheetBuilders.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace vexa;
using ui::TfmWorkSheet;

namespace {

// A null QString becomes a null Value rather than empty text, which is how the scripts mark
// missing defaults, precision and names.
db::ResultSet texts(const QStringList& names, const std::vector<QStringList>& values)
{
    std::vector<std::vector<db::Value>> rows;
    for (const QStringList& r : values) {
        std::vector<db::Value> row;
        for (const QString& v : r)
            row.push_back(v.isNull() ? db::Value() : db::Value::text(v));
        rows.push_back(row);
    }
    return test::textRows(names, rows);
}

struct Fixture : test::WorkSheetFixture {
    using WorkSheetFixture::WorkSheetFixture;

    void open()
    {
        // The builders start from the current owner, so both pages show KALM when they open.
        state.currOwner = QStringLiteral("KALM");
        sc->expectMatch(QStringLiteral("^select \\* from vexa_util\\.vexa_hist"))
            .returns(test::textRows({"HIST_ZPST", "HIST_UKAZ", "HIST_USER"}, {}));
        openWindow();
    }

    void scriptCallables()
    {
        // Objects are looked up with the owner followed by '%' as a pattern, bound as UPOR.
        sc->expect(worksheet::objectsSql().join('\n'))
            .withBind("UPOR", db::Value::text("KALM%"))
            .returns(texts({"OWNER", "OBJECT_TYPE", "OBJECT_NAME", "TIMESTAMP"},
                           {{"KALM", "PROCEDURE", "OSVEZI", "t"}, {"KALM", "FUNCTION", "CENA", "t"}}));
        sc->expect(worksheet::packagesSql().join('\n'))
            .returns(texts({"OWNER", "PACKAGE_NAME", "OBJECT_NAME", "OVERLOAD"},
                           {{"KALM", "PCKCENE", "IZRACUN", "1"}, {"KALM", "PCKCENE", "IZRACUN", "2"}}));
        // The arguments of overload 2 only; the nameless OUT row stands for the result, which the
        // expected block prints with dbms_output.put_line.
        sc->expect(worksheet::argumentsSql().join('\n'))
            .withBind("PACK", db::Value::text("PCKCENE"))
            .withBind("OVERLOAD", db::Value::text("2"))
            .returns(texts({"ARGUMENT_NAME", "DATA_TYPE", "DEFAULT_VALUE", "IN_OUT"},
                           {{QString(), "NUMBER", QString(), "OUT"},
                            {"P_NAZIV", "VARCHAR2", QString(), "IN"},
                            {"P_OD", "DATE", QString(), "IN"}}));
    }

    void scriptTables()
    {
        // Tables of KALM under the default filter "%", which the select page shows in
        // edFilterTabela.
        sc->expect(worksheet::tablesSql().join('\n'))
            .withBind("UPOR", db::Value::text("KALM"))
            .withBind("TABELA", db::Value::text("%"))
            .returns(texts({"OWNER", "TABLE_NAME", "TABLESPACE_NAME"}, {{"KALM", "ARTIKLI", "USERS"}}));
        sc->expect(worksheet::tableColumnsSql().join('\n'))
            .withBind("TABELA", db::Value::text("ARTIKLI"))
            .returns(texts({"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE",
                            "NULLABLE", "DATA_DEFAULT"},
                           {{"ID", "NUMBER", "22", "10", "0", "N", QString()},
                            {"NAZIV", "VARCHAR2", "40", QString(), QString(), "Y", QString()},
                            {"DATUM", "DATE", "7", QString(), QString(), "Y", "sysdate"}}));
    }

    // The spy is created before the action, so a dictionaryRead signal emitted at once is not
    // missed; waits up to five seconds.
    template <typename Page> void waitRead(Page* page, const std::function<void()>& action)
    {
        QSignalSpy read(page, &Page::dictionaryRead);
        action();
        QVERIFY(read.wait(5000));
    }

    // Finds the top-level node with the given text, then its child at index, or that child's own
    // child when child is not negative; returns nullptr when no top node has the text.
    QTreeWidgetItem* node(const QString& root, int index, int child = -1)
    {
        QTreeWidget* tree = ws->callBuilder()->tvSQL();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = tree->topLevelItem(i);
            if (r->text(0) == root)
                return child < 0 ? r->child(index) : r->child(index)->child(child);
        }
        return nullptr;
    }
};

} // namespace

class TestWorkSheetBuilders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and puts English back, so a test in SLO leaves no language behind for
    // the next.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    void callBuilderWritesTheBlockOfTheChosenOverload()
    {
        Fixture f;
        f.scriptCallables();
        f.open();
        ui::CallBuilderPage* page = f.ws->callBuilder();
        QVERIFY(f.ws->action("mmFuncParams")->isEnabled());
        f.waitRead(page, [&] { f.ws->action("mmFuncParams")->trigger(); });
        QCOMPARE(f.page(), int(TfmWorkSheet::BuilderProc));
        QCOMPARE(page->edUser()->text(), QStringLiteral("KALM"));
        QCOMPARE(f.node("PROCEDURE", 0)->text(0), QStringLiteral("kalm.OSVEZI"));
        QCOMPARE(f.node("FUNCTION", 0)->text(0), QStringLiteral("kalm.CENA"));
        QTreeWidgetItem* package = f.node("PACKAGE", 0);
        QCOMPARE(package->text(0), QStringLiteral("kalm.PCKCENE"));
        QCOMPARE(package->childCount(), 2);
        QTreeWidgetItem* second = package->child(1);
        // The tooltip of an overload node carries its overload number.
        QVERIFY(second->toolTip(0).contains('2'));

        f.waitRead(page, [&] { page->tvSQL()->setCurrentItem(second); });
        QTableWidget* grid = page->sgParams();
        QVERIFY(!grid->isHidden());
        QCOMPARE(grid->rowCount(), 3);
        // The type column shows the argument's type in lower case.
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("varchar2"));
        // A quote inside a value is doubled in the statement, and the date is wrapped in to_date
        // with DD.MM.YYYY.
        grid->item(1, 3)->setText(QStringLiteral("Kava 'Zlata'"));
        grid->item(2, 3)->setText(QStringLiteral("01.01.2026"));

        // A comment line naming the call, then an anonymous block passing only the IN arguments by
        // name.
        const QString expected =
            "-- kalm.PCKCENE.IZRACUN\nbegin \n  dbms_output.put_line( to_char(kalm.PCKCENE.IZRACUN(\n"
            "        P_NAZIV=> 'Kava ''Zlata''',\n        P_OD=> to_date('01.01.2026','DD.MM.YYYY')  "
            ")));\nend;";
        f.ws->meWork()->setText(QStringLiteral("select 1 from dual"));
        QTest::mouseClick(page->findChild<QPushButton*>("btPrepare"), Qt::LeftButton);
        QCOMPARE(f.ws->meWork()->text(), expected);
        // Preparing prefixes the node's text with the package name.
        QCOMPARE(second->text(0), QStringLiteral("kalm.PCKCENE.IZRACUN"));
        // Prepared twice: the node's name is prefixed once and the block is the same.
        QTest::mouseClick(page->findChild<QPushButton*>("btPrepare"), Qt::LeftButton);
        QCOMPARE(f.ws->meWork()->text(), expected);
        QCOMPARE(second->text(0), QStringLiteral("kalm.PCKCENE.IZRACUN"));
        QVERIFY(f.sc->unmatched().isEmpty());
        test::saveShot(f.ws, QStringLiteral("builder_call_ANG.png"));
    }

    void selectBuilderWritesTheStatement()
    {
        Fixture f;
        f.scriptTables();
        f.open();
        ui::SelectBuilderPage* page = f.ws->selectBuilder();
        f.ws->action("mmPrepareSelect")->trigger();
        QCOMPARE(f.page(), int(TfmWorkSheet::BuilderSelect));
        QCOMPARE(page->edUserTabela()->text(), QStringLiteral("KALM"));
        QCOMPARE(page->edFilterTabela()->text(), QStringLiteral("%"));
        f.waitRead(page, [&] { page->fillTables(); });
        QCOMPARE(page->cbTabela()->count(), 1);
        f.waitRead(page, [&] { page->tableChosen(QStringLiteral("ARTIKLI")); });
        QTableWidget* grid = page->sgColumns();
        QCOMPARE(grid->rowCount(), 3);
        // Column 7 holds the column default.
        QCOMPARE(grid->item(2, 7)->text(), QStringLiteral("sysdate"));

        // Column 0 switches between shown and not.
        for (int row : {0, 1, 1, 1}) {
            const QRect cell = grid->visualRect(grid->model()->index(row, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        }
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("+"));
        QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("+"));
        // A value with '%' becomes a like with the quote doubled; a comparison on a date column
        // becomes to_date.
        grid->item(1, 8)->setText(QStringLiteral("%O'B%"));
        grid->item(2, 8)->setText(QStringLiteral(">=01.01.2026"));

        QTest::mouseClick(page->findChild<QPushButton*>("btStatement"), Qt::LeftButton);
        // The select list has the shown columns in lower case, while the where clause keeps the
        // dictionary names.
        QCOMPARE(f.ws->meWork()->text(),
                 QStringLiteral("select \nid,naziv\n from KALM.ARTIKLI\nwhere NAZIV like '%O''B%' and "
                                "DATUM>=to_date('01.01.2026','DD.MM.YYYY')"));
        // The live statement aliases the table as xxx, qualifies each column and adds rowid; with
        // the filters emptied there is no where clause.
        page->cbLive()->setChecked(true);
        grid->item(1, 8)->setText(QString());
        grid->item(2, 8)->setText(QString());
        QTest::mouseClick(page->findChild<QPushButton*>("btStatement"), Qt::LeftButton);
        QCOMPARE(f.ws->meWork()->text(),
                 QStringLiteral("select \nxxx.id,xxx.naziv,rowid\n from KALM.ARTIKLI xxx"));
        test::saveShot(f.ws, QStringLiteral("builder_select_ANG.png"));
    }

    void aDictionaryFailureLeavesTheEditorAlone()
    {
        Fixture f;
        // The table lookup fails, so the page reports the error instead of filling the list.
        f.sc->expect(worksheet::tablesSql().join('\n')).fails(942, "ORA-00942: table or view does not exist");
        f.open();
        ui::SelectBuilderPage* page = f.ws->selectBuilder();
        f.ws->meWork()->setText(QStringLiteral("select 1 from dual"));
        page->fillTables();
        QTRY_VERIFY(!f.messenger.errors.isEmpty());
        QVERIFY(f.messenger.errors.last().contains("ORA-00942"));
        // After the failure the table list stays empty.
        QCOMPARE(page->cbTabela()->count(), 0);
        // No table chosen: Statement writes nothing.
        QTest::mouseClick(page->findChild<QPushButton*>("btStatement"), Qt::LeftButton);
        QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 1 from dual"));
    }

    void helpPageShowsBothTexts()
    {
        Fixture f;
        f.open();
        QVERIFY(f.ws->action("mmHelp")->isEnabled());
        f.ws->action("mmHelp")->trigger();
        QCOMPARE(f.page(), int(TfmWorkSheet::Help));
        QPlainTextEdit* text = f.ws->helpPage()->text();
        QVERIFY(text->isReadOnly());
        // The hints text is the one shown first; each hint name is checked, and a failure names
        // the missing hint.
        for (const char* hint :
             {"FULL", "INDEX_ASC", "INDEX_COMBINE", "INDEX_DESC", "INDEX_FFS", "ORDERED", "CACHE", "NOCACHE"})
            QVERIFY2(text->toPlainText().contains(QLatin1String(hint)), hint);
        // btQueries shows the queries text in the same widget, and btHints brings the hints back.
        QTest::mouseClick(f.ws->helpPage()->findChild<QPushButton*>("btQueries"), Qt::LeftButton);
        for (const char* topic : {"START WITH", "CONNECT BY", "LEVEL", "HAVING", "CARTESIAN", "(+)"})
            QVERIFY2(text->toPlainText().contains(QLatin1String(topic)), topic);
        QTest::mouseClick(f.ws->helpPage()->findChild<QPushButton*>("btHints"), Qt::LeftButton);
        QVERIFY(text->toPlainText().contains("INDEX_FFS"));
    }

    void buildersSpeakSlovenian()
    {
        Fixture f(QStringLiteral("SLO"));
        f.scriptCallables();
        f.scriptTables();
        f.open();
        ui::CallBuilderPage* call = f.ws->callBuilder();
        ui::SelectBuilderPage* select = f.ws->selectBuilder();
        QCOMPARE(call->findChild<QLabel*>("lbUser")->text(), QStringLiteral("Upor:"));
        QCOMPARE(call->findChild<QLabel*>("lbFilter")->text(), QStringLiteral("Ime:"));
        QCOMPARE(call->findChild<QPushButton*>("btRefresh")->text(), QStringLiteral("&Osveži"));
        QCOMPARE(call->findChild<QPushButton*>("btPrepare")->text(), QStringLiteral("&Pripravi stavek"));
        QCOMPARE(select->findChild<QLabel*>("lbTabela")->text(), QStringLiteral("Tabela:"));
        QCOMPARE(select->findChild<QLabel*>("lbFilterTabela")->text(), QStringLiteral("Filter:"));
        QCOMPARE(select->findChild<QPushButton*>("btStatement")->text(), QStringLiteral("Stavek"));
        QCOMPARE(select->cbLive()->text(), QStringLiteral("\"Live\" stavek"));
        // The column header stays in English even with Slovenian texts installed.
        QCOMPARE(select->sgColumns()->horizontalHeaderItem(1)->text(), QStringLiteral("Column name"));
        QCOMPARE(f.ws->action("mmPrepareSelect")->text(), QStringLiteral("Pripravi SQL stavek"));
        QCOMPARE(f.ws->action("mmFuncParams")->text(), QStringLiteral("Funkcije/Procedure"));

        f.waitRead(call, [&] { f.ws->action("mmFuncParams")->trigger(); });
        // The second overload under the package, as in the English test, so the parameter grid is
        // filled before the picture is taken.
        f.waitRead(call, [&] { call->tvSQL()->setCurrentItem(f.node("PACKAGE", 0, 1)); });
        test::saveShot(f.ws, QStringLiteral("builder_call_SLO.png"));
        f.ws->action("mmPrepareSelect")->trigger();
        f.waitRead(select, [&] { select->fillTables(); });
        f.waitRead(select, [&] { select->tableChosen(QStringLiteral("ARTIKLI")); });
        test::saveShot(f.ws, QStringLiteral("builder_select_SLO.png"));
        f.ws->action("mmHelp")->trigger();
        test::saveShot(f.ws, QStringLiteral("builder_help_SLO.png"));
    }
};

QTEST_MAIN(TestWorkSheetBuilders)
#include "tst_WorkSheetBuilders.moc"
