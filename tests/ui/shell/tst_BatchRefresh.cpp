// REFRESH in a command file run through the windows: the refresh window runs the script on its own session
// and stays open; the run waits for the end of the script run, then goes on (a clean run closes the
// program, a failed block keeps it open).

#include "BatchStart.h"
#include "core/db/BackendProvider.h"
#include "core/structure/RefreshGenerator.h"
#include "core/structure/RefreshRun.h"

#include <QPlainTextEdit>
#include <QPointer>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmMain;
namespace db = vexa::db;
namespace structure = vexa::structure;

namespace {

db::ResultSet pairs(const QList<std::pair<QString, QString>>& rows)
{
    db::ResultSet rs;
    rs.columns = {{"COLUMN_NAME", db::ColumnType::Text}, {"DATA_TYPE", db::ColumnType::Text}};
    for (const auto& [a, b] : rows)
        rs.rows.push_back({db::Value::text(a), db::Value::text(b)});
    return rs;
}

} // namespace

class TestBatchRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { db::BackendProvider::reset(); }

    void theRunWaitsForTheScript_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("ok");
        QTest::newRow("committed") << QByteArray("OWNERS=KALM\r\nTABLES=T1\r\nOWNERD=REF\r\nTABLED=T1\r\n"
                                                 "COMMIT=TRUE\r\n#\r\n")
                                   << true;
        QTest::newRow("left for a person")
            << QByteArray("OWNERS=KALM\r\nTABLES=T1\r\nOWNERD=REF\r\nTABLED=T1\r\n#\r\n") << false;
    }

    void theRunWaitsForTheScript()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, ok);
        BatchStart b("");
        // The window's own session logs on through the program's backend: the blocks' side of the instance.
        b.site.writeFile(QStringLiteral("refresh.json"),
                         R"({"rules": [{"match": "^DECLARE .*", "responses": [{"transaction": true}]}]})");
        QString error;
        QVERIFY2(db::BackendProvider::configure({b.site.path(QStringLiteral("refresh.json")), {}, {}, false},
                                                &error),
                 qPrintable(error));
        b.site.writeFile(QStringLiteral("T.RFS"), script);
        b.site.writeFile(QStringLiteral("run.txt"), "CONNECT kalm tiger PROD.WORLD\r\nREFRESH \"" +
                                                        b.site.path(QStringLiteral("t.rfs")).toUtf8() +
                                                        "\"\r\n");
        for (const char* owner : {"REF", "KALM"})
            b.sc->expect(structure::refreshColumnsSql(QString()))
                .withBind("upor", db::Value::text(owner))
                .returns(pairs({{"ID", "NUMBER"}, {"NAME", "VARCHAR2"}}));
        b.sc->expect(structure::refreshPrimaryKeySql(QString())).returns(pairs({{"ID", "NUMBER"}}));
        b.sc->expectMatch("from all_users").returns({});
        b.sc->expectMatch("from user_db_links").returns({});
        b.sc->expect(structure::readPipeSql(1))
            .setsOut("OUTNIZ", db::Value::text("/?S2?U1?I1?D0?"))
            .then()
            .setsOut("OUTNIZ", db::Value());
        std::unique_ptr<TfmMain> w = b.start();
        QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 10000);
        QCOMPARE(w->batchResult()->ok, ok);
        QCOMPARE(w->closeTimer()->isActive(), ok);
        // The window stays open with what happened.
        QPointer<QWidget> window = openWindow(QStringLiteral("fmRefresh"));
        QVERIFY(window);
        auto* sql = window->findChild<QPlainTextEdit*>(QStringLiteral("meSQLBlock"));
        QVERIFY(sql->toPlainText().contains("LOCK TABLE KALM.T1 IN EXCLUSIVE MODE NOWAIT;"));
        window->close();
        QTRY_VERIFY(!window);
    }
};

QTEST_MAIN(TestBatchRefresh)
#include "tst_BatchRefresh.moc"
