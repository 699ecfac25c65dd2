/*
 * Checks that the Table Ref. button in the PL/SQL editor's tools panel opens the references window
 * on the chosen owner and table. The replay scenario answers the users, tables and columns
 * queries. The panel is opened and left to go idle, and then a table is picked. The test then
 * reads the owner and table fields of the TfmRef child window the button shows.
 */
#include "EditPLEnv.h"
#include "ui/plsql/EditPLTools.h"
#include "ui/structure/TfmRef.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace vexa;
using vexa::test::Env;

namespace {

// Builds a one-column result set with one text row per value, in the order given; an empty list
// gives the column with no rows.
db::ResultSet column(const QString& name, const QStringList& values)
{
    db::ResultSet rs;
    rs.columns.push_back({name});
    for (const QString& v : values)
        rs.rows.push_back({db::Value::text(v)});
    return rs;
}

} // namespace

class TestEditPLTableRef : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Table Ref." opens the references window on the owner and table chosen in the tools panel.
    void tableRefOpensTheReferencesOfTheChosenTable()
    {
        Env env;
        env.sc->expect("SELECT USERNAME FROM ALL_USERS order by USERNAME")
            .returns(column("USERNAME", {"KALM", "SYS"}));
        env.sc->expect("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER=:UPOR ORDER BY TABLE_NAME")
            .returns(column("TABLE_NAME", {"ORDERS", "PARTNERS"}));
        // Any column query gets no rows, because picking a table loads its columns before the
        // button is checked.
        env.sc->expectMatch("(?s).*ALL_TAB_COLUMNS.*").returns(column("COLUMN_NAME", {}));
        env.w->tbTools()->trigger();
        QTRY_VERIFY(!env.w->tools()->isBusy());
        auto* tables = env.w->findChild<QListWidget*>("lbTables");
        QTRY_COMPARE(tables->count(), 2);
        // Row 1 is PARTNERS, the second of the two tables, so the window's table field cannot pass
        // by showing the first row.
        tables->setCurrentRow(1);
        QTRY_VERIFY(!env.w->tools()->isBusy());
        auto* ref = env.w->findChild<QPushButton*>("btTableRef");
        QVERIFY(ref->isEnabled());
        ref->click();
        auto* window = env.w->findChild<ui::TfmRef*>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->edUser()->text(), QStringLiteral("KALM"));
        QCOMPARE(window->edTabela()->text(), QStringLiteral("PARTNERS"));
        window->close();
    }
};

QTEST_MAIN(TestEditPLTableRef)
#include "tst_EditPLTableRef.moc"
