// SHOWLOG and SISTEM in a command file run through the windows: SHOWLOG opens the log viewer modally on
// this month's log and the run waits for it; a log that cannot be read fails the command and keeps the
// program open. SISTEM with a folder that does not exist fails naming it, without a window.

#include "BatchStart.h"
#include "ui/inspection/TfmVexaLog.h"

#include <QPointer>
#include <QTableView>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmMain;
namespace db = vexa::db;

namespace {

void expectLog(db::Scenario& sc, const QString& answer)
{
    db::ResultSet dir;
    dir.columns = {{"VAL1_107"}};
    sc.expect("select val1_107  from kalm.pr107par  where attr_007='LogDirPath'").returns(dir);
    const QDate today = QDate::currentDate();
    sc.expect("begin\n   :retNiz:=kalm.pckOsnUtil.VEXA_showLog(:leto,:mesec,:tip,:flt,:cas);\nend;")
        .withBind("leto", db::Value::text(today.toString("yyyy")))
        .withBind("mesec", db::Value::text(today.toString("MM")))
        .withBind("tip", db::Value::text("LONG"))
        .setsOut("RETNIZ", db::Value::text(answer))
        .then()
        .setsOut("RETNIZ", db::Value::text("END"));
}

} // namespace

class TestBatchInspection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showLogOpensTheViewerAndTheRunWaitsForIt_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::newRow("read") << QStringLiteral("D 01 08:00:00/ANA/LOGIN/\n##x\n") << true;
        QTest::newRow("NOK") << QStringLiteral("NOK") << false;
    }

    void showLogOpensTheViewerAndTheRunWaitsForIt()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nSHOWLOG long\r\n");
        expectLog(*b.sc, answer);
        std::unique_ptr<TfmMain> w = b.start();
        QTRY_VERIFY(openWindow(QStringLiteral("fmVexaLog")));
        QPointer<QWidget> viewer = openWindow(QStringLiteral("fmVexaLog"));
        QVERIFY(viewer->isModal());
        auto* grid = viewer->findChild<QTableView*>(QStringLiteral("sgLog"));
        if (ok)
            QTRY_COMPARE(grid->model()->rowCount(), 1);
        else
            QTRY_VERIFY(!b.messages.entries.empty() && b.messages.entries.front().kind == "error");
        QTest::qWait(200);
        QVERIFY(viewer);
        QVERIFY(!w->batchResult().has_value()); // the run waits for the operator
        viewer->close();
        QTRY_VERIFY(w->batchResult().has_value());
        QCOMPARE(w->batchResult()->ok, ok);
        QCOMPARE(w->closeTimer()->isActive(), ok);
    }

    void sistemNamesAMissingFolderWithoutAWindow()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nSISTEM /no/such/folder/sistem.txt\r\n");
        db::ResultSet number;
        number.columns = {{"VALUE"}};
        number.rows.push_back({db::Value::text("0042")});
        b.sc->expect("select val1_107 value from kalm.pr107par where attr_007=:attr").returns(number);
        std::unique_ptr<TfmMain> w = b.start();
        QTRY_VERIFY(w->batchResult().has_value());
        QVERIFY(!w->batchResult()->ok);
        QVERIFY(!openWindow(QStringLiteral("fmSysCheck")));
        QVERIFY(w->batchResult()->commands.back().message.contains(QStringLiteral("/no/such/folder/"),
                                                                   Qt::CaseInsensitive));
    }
};

QTEST_MAIN(TestBatchInspection)
#include "tst_BatchInspection.moc"
