// The query-by-example panel on its own, as any window that shows a query's rows uses it: criteria kept
// per query, the row laid out as the grid it stands for, the keys of the row, and the query it builds.

#include "ui/worksheet/QueryByExamplePanel.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using vexa::ui::QueryByExamplePanel;
namespace db = vexa::db;

namespace {

const QString kSql = QStringLiteral("select ime, starost, slika from osebe");

QList<db::ColumnInfo> columns(const QStringList& names)
{
    QList<db::ColumnInfo> out;
    for (const QString& n : names) {
        db::ColumnInfo c;
        c.name = n;
        c.type = n == QLatin1String("STAROST") ? db::ColumnType::Number
                 : n == QLatin1String("SLIKA") ? db::ColumnType::LongBinary
                                               : db::ColumnType::Text;
        out << c;
    }
    return out;
}

const QStringList kColumns{QStringLiteral("IME"), QStringLiteral("STAROST"), QStringLiteral("SLIKA")};

void type(QueryByExamplePanel& panel, const QStringList& criteria)
{
    for (int c = 0; c < criteria.size(); ++c)
        panel.model()->item(0, c)->setText(criteria[c]);
    panel.takeCriteria();
}

void fill(QueryByExamplePanel& panel)
{
    panel.fillRow([](int) { return false; }, [](int) { return -1; });
}

} // namespace

class TestQueryByExamplePanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The row has one cell per column, named as the column; a column that cannot be searched takes no
    // criterion; columns hidden in the grid are hidden here and as wide as there; the first searchable
    // cell is current.
    void rowFollowsTheResultAndItsGrid()
    {
        QueryByExamplePanel panel;
        panel.setBase(QStringLiteral("select slika, ime, starost from osebe"),
                      columns({QStringLiteral("SLIKA"), QStringLiteral("IME"), QStringLiteral("STAROST")}));
        panel.resize(600, 200);
        panel.show();
        panel.fillRow([](int c) { return c == 2; }, [](int c) { return c == 1 ? 177 : -1; });

        QStandardItemModel* m = panel.model();
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("IME"));
        QVERIFY(!m->item(0, 0)->isEditable());
        QVERIFY(m->item(0, 1)->isEditable());
        QVERIFY(panel.view()->isColumnHidden(2));
        QVERIFY(!panel.view()->isColumnHidden(1));
        QCOMPARE(panel.view()->columnWidth(1), 177);
        QCOMPARE(panel.view()->currentIndex().column(), 1);
        QCOMPARE(panel.view()->objectName(), QStringLiteral("dbgQbe"));
    }

    // Criteria belong to their query and columns: kept when the same result comes back (also after a
    // statement that was no query), dropped for another query or other columns.
    void criteriaArePerQuery_data()
    {
        QTest::addColumn<QString>("nextSql");
        QTest::addColumn<QStringList>("nextColumns");
        QTest::addColumn<bool>("clearedBetween");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same query again") << kSql << kColumns << false << true;
        QTest::newRow("back after a statement that was no query") << kSql << kColumns << true << true;
        QTest::newRow("another query")
            << QStringLiteral("select ime, starost, slika from osebe2") << kColumns << false << false;
        QTest::newRow("other columns") << kSql << QStringList{"IME", "STAROST"} << false << false;
    }

    void criteriaArePerQuery()
    {
        QFETCH(QString, nextSql);
        QFETCH(QStringList, nextColumns);
        QFETCH(bool, clearedBetween);
        QFETCH(bool, kept);
        QueryByExamplePanel panel;
        panel.setBase(kSql, columns(kColumns));
        fill(panel);
        type(panel, {QStringLiteral("B%"), QStringLiteral(">= 40")});
        QCOMPARE(panel.criteria(), (QStringList{"B%", ">= 40", ""}));

        if (clearedBetween) {
            panel.clearBase();
            QVERIFY(!panel.hasBase());
        }
        panel.setBase(nextSql, columns(nextColumns));
        QVERIFY(panel.hasBase());
        fill(panel);
        QCOMPARE(panel.model()->item(0, 0)->text(), kept ? QStringLiteral("B%") : QString());
        QCOMPARE(panel.criteria().isEmpty(), !kept);
    }

    // Enter on the row asks for the run once the key has been handled; Escape asks to go back.
    void keysOfTheRow()
    {
        QueryByExamplePanel panel;
        panel.setBase(kSql, columns(kColumns));
        panel.show();
        fill(panel);
        QSignalSpy execute(&panel, &QueryByExamplePanel::executeRequested);
        QSignalSpy leave(&panel, &QueryByExamplePanel::leaveRequested);

        QTest::keyClick(panel.view(), Qt::Key_Return);
        QCOMPARE(execute.count(), 0);
        QTRY_COMPARE(execute.count(), 1);
        QTest::keyClick(panel.view(), Qt::Key_Escape);
        QCOMPARE(leave.count(), 1);
        // Keys with Ctrl belong to the window that shows the panel.
        QTest::keyClick(panel.view(), Qt::Key_Return, Qt::ControlModifier);
        QTest::qWait(20);
        QCOMPARE(execute.count(), 1);
    }

    // The query built from the criteria kept, and a refused criterion named by its column, whose cell then
    // takes the focus.
    void buildsTheRestrictedQuery()
    {
        QueryByExamplePanel panel;
        panel.setBase(kSql, columns(kColumns));
        panel.show();
        fill(panel);
        type(panel, {QStringLiteral("B%"), QStringLiteral(">= 40")});
        const vexa::worksheet::QbeQuery q = panel.buildQuery(QStringLiteral("dd.MM.yyyy"));
        QVERIFY2(q.ok, qPrintable(q.error));
        QCOMPARE(q.conditions, (QStringList{"IME like 'B%'", "STAROST >= 40"}));
        QVERIFY(q.sql.contains(kSql));
        QCOMPARE(q.binds.size(), size_t(2));

        type(panel, {QString(), QStringLiteral(">= forty")});
        const vexa::worksheet::QbeQuery refused = panel.buildQuery(QStringLiteral("dd.MM.yyyy"));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.column, 1);
        panel.focusCriterion(refused.column);
        QCOMPARE(panel.view()->currentIndex().column(), 1);
    }
};

QTEST_MAIN(TestQueryByExamplePanel)
#include "tst_QueryByExamplePanel.moc"
