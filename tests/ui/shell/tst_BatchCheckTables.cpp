// CHECK_TABLES in a command file run through the windows: the validation window runs in its automatic mode;
// the run waits for the end of the validation. A clean run closes the window and the program; a failed
// table keeps the window open on it and the program open.

#include "BatchStart.h"

#include <QListWidget>
#include <QPointer>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmMain;
namespace db = vexa::db;

namespace {

// Builds a one-column text result set with one row per value. An empty list gives the column with
// no rows, as the invalid_rows answer below uses.
db::ResultSet column(const QString& name, const QStringList& values)
{
    db::ResultSet rs;
    rs.columns = {{name, db::ColumnType::Text}};
    for (const QString& v : values)
        rs.rows.push_back({db::Value::text(v)});
    return rs;
}

} // namespace

class TestBatchCheckTables : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row where the ANALYZE succeeds and the run ends ok, and one where it fails with error
    // 1498, so ok is false.
    void theRunWaitsForTheValidation_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("clean") << true;
        QTest::newRow("ORA-01498 on one table") << false;
    }

    void theRunWaitsForTheValidation()
    {
        QFETCH(bool, ok);
        // The command file logs on, then checks the tables of DUZEZO with CASCADE. The scenario
        // expects the NULL filter to arrive as the bind "%".
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nCHECK_TABLES duzezo NULL CASCADE\r\n");
        // The answers follow the validation's order: the owner check with the upper-cased owner,
        // the truncation of invalid_rows, the table list with the one table PLACE, the ANALYZE of
        // PLACE, then the read of invalid_rows.
        b.sc->expect(QStringLiteral("select username from all_users where username = :upor"))
            .withBind(QStringLiteral("upor"), db::Value::text(QStringLiteral("DUZEZO")))
            .returns(column(QStringLiteral("USERNAME"), {QStringLiteral("DUZEZO")}));
        b.sc->expect(QStringLiteral("truncate table invalid_rows")).processes(0);
        b.sc->expectMatch(
                QStringLiteral("^select table_name from all_tables where owner = :upor and table_name like"))
            .withBind(QStringLiteral("tabFilter"), db::Value::text(QStringLiteral("%")))
            .returns(column(QStringLiteral("TABLE_NAME"), {QStringLiteral("PLACE")}));
        // Only this answer differs between the rows, so the reference is kept to choose processes
        // or fails.
        auto& analyze = b.sc->expect(QStringLiteral("ANALYZE TABLE DUZEZO.PLACE VALIDATE STRUCTURE CASCADE"));
        if (ok)
            analyze.processes(0);
        else
            analyze.fails(1498, QStringLiteral("ORA-01498: block check failure - see trace file"));
        b.sc->expect(QStringLiteral("select * from invalid_rows"))
            .returns(column(QStringLiteral("HEAD_ROWID"), {}));
        std::unique_ptr<TfmMain> w = b.start();
        // The window works through the validation on its own, so the wait allows up to 10 s. Both
        // the result's ok and an active close timer follow the row.
        QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 10000);
        QCOMPARE(w->batchResult()->ok, ok);
        QCOMPARE(w->closeTimer()->isActive(), ok);
        // Taken before the branch; in the clean case the window may still be on its way out, so
        // the check polls until it is gone.
        QPointer<QWidget> window = openWindow(QStringLiteral("fmValiStru"));
        if (ok) {
            QTRY_VERIFY(!openWindow(QStringLiteral("fmValiStru")));
            return;
        }
        // After a failure the window stays on the list of failures. Its first line names PLACE,
        // and the last command report carries the ORA text.
        QVERIFY(window);
        auto* failures = window->findChild<QListWidget*>(QStringLiteral("lbFailures"));
        QVERIFY(failures->count() >= 1);
        QVERIFY(failures->item(0)->text().contains(QStringLiteral("PLACE")));
        QVERIFY(w->batchResult()->commands.back().message.contains(QStringLiteral("ORA-01498")));
        // The QPointer turns null once the window is destroyed, and QTRY waits for that after the
        // close.
        window->close();
        QTRY_VERIFY(!window);
    }
};

QTEST_MAIN(TestBatchCheckTables)
#include "tst_BatchCheckTables.moc"
