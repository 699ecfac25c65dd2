// COMPARE in a command file run through the windows: the comparison window runs the chain by itself; when
// it ends it closes and the program ends, the differences written; when nothing could be compared it stays
// open saying why, and the program waits for it.

#include "BatchStart.h"
#include "ui/structure/TfmCmpStru.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmMain;
namespace db = vexa::db;

namespace {

// Answers for the comparison's reads: the parameter bound to aiOrganizationBPI answers "0042", a
// second parameter read answers "Zavod", then the structure collection for KALM tables, and one
// GETFROMTABLE reply with the database's KUPCI section.
void expectDatabase(db::Scenario& sc)
{
    db::ResultSet number;
    number.columns = {{"VALUE"}};
    number.rows.push_back({db::Value::text("0042")});
    sc.expect("select val1_107 value from kalm.pr107par where attr_007=:attr")
        .withBind("attr", db::Value::text("aiOrganizationBPI"))
        .returns(number);
    db::ResultSet other;
    other.columns = {{"VALUE"}};
    other.rows.push_back({db::Value::text("Zavod")});
    sc.expect("select val1_107 value from kalm.pr107par where attr_007=:attr").returns(other);
    sc.expect("begin VEXA_UTIL.PCKSTRUKTURE.GETALLSTRUCTURE(:upor, :ime, :tip); end;")
        .withBind("upor", db::Value::text("KALM"))
        .withBind("tip", db::Value::text("TABLE"))
        .processes(0);
    // On the database side KUPCI has ID NUMBER(10): TXT holds a section header line, then the
    // column line.
    db::ReplayResponse lines;
    lines.out = {{"TXT", db::Value::text("###TABLE#KUPCI#\nID NUMBER(10)")},
                 {"STEVILO", db::Value::integer(2)},
                 {"FIN", db::Value::integer(1)},
                 {"IMAVEC", db::Value::integer(0)},
                 {"VEC", db::Value()}};
    sc.expectMatch("VEXA_UTIL\\.PCKSTRUKTURE\\.GETFROMTABLE").respond(lines);
}

} // namespace

class TestBatchCompare : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The "differences" reference has the KUPCI header with ID NUMBER(12). The "no section"
    // reference has only the column line, so nothing can be compared.
    void theWindowRunsTheChainAndAFailureKeepsItOpen_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<bool>("ok");
        QTest::newRow("differences") << QByteArray("###TABLE#KUPCI#\r\nID NUMBER(12)\r\n") << true;
        QTest::newRow("no section") << QByteArray("ID NUMBER(12)\r\n") << false;
    }

    void theWindowRunsTheChainAndAFailureKeepsItOpen()
    {
        QFETCH(QByteArray, reference);
        QFETCH(bool, ok);
        BatchStart b("");
        b.site.writeFile(QStringLiteral("prava.sfg"), reference);
        // MONITOR.INI sets the current owner to KALM and points the report folder at the site, so
        // the differences file is written there.
        b.site.writeFile(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\nCURR_OWNER=KALM\r\nCURR_REPORT_DIR=" +
                                                            b.site.path("").toUtf8() + "\r\n");
        b.site.writeFile(QStringLiteral("run.txt"), "CONNECT kalm tiger PROD.WORLD\r\nCOMPARE \"" +
                                                        b.site.path("prava.sfg").toUtf8() + "\" \"" +
                                                        b.site.path("nova.sfg").toUtf8() + "\"\r\n");
        expectDatabase(*b.sc);
        // The expected file name carries 0042, the value the first parameter read returns.
        const QString differences = b.site.path(QStringLiteral("DF0042!.txt"));
        std::unique_ptr<TfmMain> w = b.start();
        if (ok) {
            QTRY_VERIFY(w->batchResult().has_value());
            QVERIFY(w->batchResult()->ok);
            QVERIFY(w->closeTimer()->isActive());
            QVERIFY(!openWindow(QStringLiteral("fmCmpStru")));
            QFile f(differences);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file must end with the KUPCI block: the reference type left of the arrow, the
            // database type right of it.
            QVERIFY(f.readAll().endsWith("TABLE KUPCI  \r\n      ID NUMBER(12)  -->  ID NUMBER(10)\r\n"));
            return;
        }
        // In the failure row the window opens some time after the start, so the test polls for it
        // first.
        QTRY_VERIFY(openWindow(QStringLiteral("fmCmpStru")));
        QPointer<QWidget> window = openWindow(QStringLiteral("fmCmpStru"));
        auto* status = window->findChild<QLabel*>(QStringLiteral("lbStatus"));
        QTRY_VERIFY(status->text().contains(QStringLiteral("nothing was compared")));
        // The pause gives the window time to close itself if it would. It must still exist, the
        // run must still be unfinished, and no message box may have been raised.
        QTest::qWait(300);
        QVERIFY(window);
        QVERIFY(!w->batchResult().has_value()); // the run waits for the operator
        QVERIFY(b.messages.entries.empty());    // nobody may be there to close a box
        // Only the close lets the run end. It ends failed, with no close timer and no differences
        // file.
        window->close();
        QTRY_VERIFY(w->batchResult().has_value());
        QVERIFY(!w->batchResult()->ok);
        QVERIFY(!w->closeTimer()->isActive());
        QVERIFY(!QFile::exists(differences));
    }
};

QTEST_MAIN(TestBatchCompare)
#include "tst_BatchCompare.moc"
