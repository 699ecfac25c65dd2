// IZVEDISQL in a command file run through the windows: the worksheet-script window runs the file by itself
// and writes the log; a clean run closes it and the program, a failing statement keeps both open.

#include "BatchStart.h"
#include "ui/worksheet/TfmSQLPart.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmMain;
namespace db = vexa::db;

// Each data row builds a fresh site whose command file runs upg.sql, a script of three statements
// separated by slash lines; the scenario answers each statement in turn.
class TestBatchSqlFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aCleanRunEndsTheProgramAndAFailureKeepsItOpen_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("clean") << false;
        QTest::newRow("failing second statement") << true;
    }

    void aCleanRunEndsTheProgramAndAFailureKeepsItOpen()
    {
        QFETCH(bool, failing);
        // The empty text passed here is not the command file used; run.txt, written below, carries
        // the CONNECT and IZVEDISQL lines.
        BatchStart b("");
        b.site.writeFile(QStringLiteral("upg.sql"),
                         "begin p_izpis; end;\r\n/\r\nupdate kupci set a = 1\r\n/\r\n"
                         "commit\r\n");
        // IZVEDISQL gets the script's full path in double quotes.
        b.site.writeFile(QStringLiteral("run.txt"), "CONNECT kalm tiger PROD.WORLD\r\nIZVEDISQL \"" +
                                                        b.site.path(QStringLiteral("upg.sql")).toUtf8() +
                                                        "\"\r\n");
        // The first parameter lookup, bound to aiOrganizationBPI, yields 0042; the log checked
        // below is named QU0042.txt, so it carries this value.
        db::ResultSet org;
        org.columns = {{"VALUE"}};
        org.rows.push_back({db::Value::text("0042")});
        b.sc->expect("select val1_107 value from kalm.pr107par where attr_007=:attr")
            .withBind("ATTR", db::Value::text("aiOrganizationBPI"))
            .returns(org);
        // A second lookup on the same table returns the VALUE column with no rows.
        db::ResultSet none;
        none.columns = {{"VALUE"}};
        b.sc->expect("select val1_107 value from kalm.pr107par where attr_007=:attr").returns(none);
        b.sc->expect("begin p_izpis; end;").prints({"prva vrstica"});
        // Only the update differs between rows: ORA-00904 in the failing row, two rows processed
        // in the clean one; commit is expected either way.
        if (failing)
            b.sc->expect("update kupci set a = 1").fails(904, "ORA-00904: \"A\": invalid identifier");
        else
            b.sc->expect("update kupci set a = 1").processes(2);
        b.sc->expect("commit");
        std::unique_ptr<TfmMain> w = b.start();
        const QString log = b.site.path(QStringLiteral("QU0042.txt"));
        // On a clean run the result is ok, the close timer is running to end the program, the
        // worksheet-script window has gone and the log exists.
        if (!failing) {
            QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 10000);
            QVERIFY(w->batchResult()->ok);
            QVERIFY(w->closeTimer()->isActive());
            QVERIFY(!openWindow(QStringLiteral("fmSQLPart")));
            QVERIFY(QFile::exists(log));
            return;
        }
        // On failure the log is written while the window stays up, so waiting for the file shows
        // the window has run the script.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 10000);
        QPointer<QWidget> window = openWindow(QStringLiteral("fmSQLPart"));
        QVERIFY(window);
        QTRY_VERIFY(window->findChild<QPlainTextEdit*>(QStringLiteral("MeResult"))
                        ->toPlainText()
                        .contains(QStringLiteral("ORA-00904")));
        // After 300 ms the window is still there and there is no result yet, which shows the run
        // waits on the operator.
        QTest::qWait(300);
        QVERIFY(window);
        QVERIFY(!w->batchResult().has_value()); // the run waits for the operator
        // Closing the window releases the run, which ends failed and leaves the program open, with
        // no close timer.
        window->close();
        QTRY_VERIFY(w->batchResult().has_value());
        QVERIFY(!w->batchResult()->ok);
        QVERIFY(!w->closeTimer()->isActive());
    }
};

QTEST_MAIN(TestBatchSqlFile)
#include "tst_BatchSqlFile.moc"
