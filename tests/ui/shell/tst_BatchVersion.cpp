// VERSION in a command file run through the windows: the version check window compares by itself; a match
// closes it and the program, renaming the version file; a difference keeps the window and the program open.

#include "BatchStart.h"
#include "ui/version/TfmCheckVersion.h"

#include <QFile>
#include <QPointer>
#include <QTableWidget>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmMain;
namespace db = vexa::db;

namespace {

// Answers the three dictionary queries bound to owner KALM: one package PCK_X, whose source line
// reports version V01.05, and no triggers.
void expectDatabase(db::Scenario& sc)
{
    db::ResultSet objects;
    objects.columns = {{"OBJECT_TYPE"}, {"OBJECT_NAME"}, {"TIMESTAMP"}};
    objects.rows.push_back({db::Value::text("PACKAGE"), db::Value::text("PCK_X"), db::Value::text("t")});
    sc.expectMatch("from all_objects").withBind("UPOR", db::Value::text("KALM")).returns(objects);
    db::ResultSet source;
    source.columns = {{"NAME"}, {"TYPE"}, {"TEXT"}};
    source.rows.push_back(
        {db::Value::text("PCK_X"), db::Value::text("PACKAGE"), db::Value::text("VEXA_VERSION := 'V01.05';")});
    sc.expectMatch("from all_source").withBind("UPOR", db::Value::text("KALM")).returns(source);
    db::ResultSet triggers;
    // The trigger body is declared as a Long column even though no rows are returned.
    triggers.columns = {{"TRIGGER_NAME"}, {"TRIGGER_BODY", db::ColumnType::Long}};
    sc.expectMatch("from all_triggers").withBind("UPOR", db::Value::text("KALM")).returns(triggers);
}

} // namespace

class TestBatchVersion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The version file states V01.05, the same as the database source, or V01.06, which differs
    // from it.
    void aMatchEndsTheProgramAndADifferenceKeepsItOpen_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("match");
        QTest::newRow("match") << QByteArray("V01.05") << true;
        QTest::newRow("difference") << QByteArray("V01.06") << false;
    }

    void aMatchEndsTheProgramAndADifferenceKeepsItOpen()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, match);
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nVERSION osn kalm\r\n");
        const QString file = b.site.path(QStringLiteral("OSN.VER"));
        // The version line gives type, name, version and timestamp separated by '#', matching the
        // PACKAGE, PCK_X and t values of the objects row.
        b.site.writeFile(QStringLiteral("OSN.VER"), "PACKAGE#PCK_X#" + version + "#t#\r\n");
        // VERSION gets the full path of "osn" with no extension; the check reads OSN.VER beside
        // it.
        b.site.writeFile(QStringLiteral("run.txt"), "CONNECT kalm tiger PROD.WORLD\r\nVERSION \"" +
                                                        b.site.path(QStringLiteral("osn")).toUtf8() +
                                                        "\" kalm\r\n");
        expectDatabase(*b.sc);
        std::unique_ptr<TfmMain> w = b.start();
        // On a match OSN.VER is gone and OSN.COP exists, the window has closed and the close timer
        // is running to end the program.
        if (match) {
            QTRY_VERIFY(w->batchResult().has_value());
            QVERIFY(w->batchResult()->ok);
            QVERIFY(w->closeTimer()->isActive());
            QVERIFY(w->state().VersionOK);
            QVERIFY(!QFile::exists(file));
            QVERIFY(QFile::exists(b.site.path(QStringLiteral("OSN.COP"))));
            QVERIFY(!openWindow(QStringLiteral("fmCheckVersion")));
            return;
        }
        // The window can appear after start returns, so the test waits for it before taking a
        // pointer to it.
        QTRY_VERIFY(openWindow(QStringLiteral("fmCheckVersion")));
        QPointer<QWidget> window = openWindow(QStringLiteral("fmCheckVersion"));
        auto* grid = window->findChild<QTableWidget*>(QStringLiteral("sgResult"));
        // The single row is PCK_X; its column 3 shows the database's V01.05 against the file's
        // V01.06.
        QTRY_COMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("V01.05"));
        QTest::qWait(300);
        QVERIFY(window);
        QVERIFY(!w->batchResult().has_value()); // the run waits for the operator
        // Closing the window ends the run failed; the version file is kept and no OSN.COP is made.
        window->close();
        QTRY_VERIFY(w->batchResult().has_value());
        QVERIFY(!w->batchResult()->ok);
        QVERIFY(!w->closeTimer()->isActive());
        QVERIFY(QFile::exists(file));
        QVERIFY(!QFile::exists(b.site.path(QStringLiteral("OSN.COP"))));
    }
};

QTEST_MAIN(TestBatchVersion)
#include "tst_BatchVersion.moc"
