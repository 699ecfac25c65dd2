/*
 * Tests the table refresh window against one replay scenario that is shared by two sessions:
 * "main", and a separate "refresh" session handed to the window. Env scripts the answers for
 * owners, links, tables, per-owner columns and the primary key. window() waits for startupDone,
 * and chooseTables fills the four boxes and waits for columnsLoaded, so each test starts from
 * loaded lists. The tests then drive a run, Stop, create, preview and the automatic script mode,
 * and use the transcript, filtered by session name, to check which calls reached which session.
 */
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/structure/RefreshGenerator.h"
#include "core/structure/RefreshRun.h"
#include "ui/common/SessionWorker.h"
#include "ui/structure/TfmRefresh.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa;
using vexa::ui::TfmRefresh;

namespace {

// The exact pipe-reading SQL that the window polls. Each matching call takes the next scripted
// OUTNIZ value in the order set by then().
const QString kReader = structure::readPipeSql(1);

// Builds a COLUMN_NAME/DATA_TYPE result, used both for table columns and for the primary key.
db::ResultSet pairs(const QList<std::pair<QString, QString>>& rows)
{
    db::ResultSet rs;
    rs.columns = {{"COLUMN_NAME", db::ColumnType::Text}, {"DATA_TYPE", db::ColumnType::Text}};
    for (const auto& [a, b] : rows)
        rs.rows.push_back({db::Value::text(a), db::Value::text(b)});
    return rs;
}

// Builds a one-column result under the given column name, one row per value.
db::ResultSet names(const QString& column, const QStringList& values)
{
    db::ResultSet rs;
    rs.columns = {{column, db::ColumnType::Text}};
    for (const QString& v : values)
        rs.rows.push_back({db::Value::text(v)});
    return rs;
}

struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    // The refresh session has its own backend, named "refresh", over the same scenario. Its
    // transcript entries carry that name, so callsOn can tell them apart from main's. The window
    // receives it as a shared_ptr.
    std::shared_ptr<db::Session> refresh = std::make_shared<db::Session>(
        std::make_unique<db::ReplayBackend>(sc, QStringLiteral("refresh")), QStringLiteral("refresh"));
    shell::AppState state;
    test::RecordingMessenger messages;

    Env()
    {
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
        sc->expect(structure::refreshOwnersSql(QString())).returns(names("USERNAME", {"KALM", "REF"}));
        sc->expect(structure::refreshLinksSql()).returns(names("DB_LINK", {"CENTRAL.SITE.COM"}));
        sc->expect(structure::refreshTablesSql(QString())).returns(names("TABLE_NAME", {"T1", "T2"}));
        // The column query is expected once for each owner, told apart by the upor bind. Both
        // owners get the same three columns.
        for (const char* owner : {"REF", "KALM"})
            sc->expect(structure::refreshColumnsSql(QString()))
                .withBind("upor", db::Value::text(owner))
                .returns(pairs({{"ID", "NUMBER"}, {"NAME", "VARCHAR2"}, {"DATUMIPL", "DATE"}}));
        sc->expect(structure::refreshPrimaryKeySql(QString())).returns(pairs({{"ID", "NUMBER"}}));
    }
    // As the main window does before it ends the main session: the window's calls may still be inside it.
    ~Env() { ui::SessionWorker::waitForJobsOn(session, 5000); }
    // Returns "call sql" for one session in order. For example, a logon appears as "connect
    // KALM@PROD" and a commit with empty SQL appears as "commit ".
    QStringList callsOn(const QString& name) const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.session == name)
                out << e.call + QLatin1Char(' ') + e.sql;
        }
        return out;
    }
    // A window that has logged its session on and listed the owners.
    std::unique_ptr<TfmRefresh> window()
    {
        auto w = std::make_unique<TfmRefresh>(session, state, nullptr, &messages, refresh);
        // The unique_ptr owns the window, so deleting on close is turned off to avoid a second
        // delete.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QSignalSpy started(w.get(), &TfmRefresh::startupDone);
        w->show();
        // qFatal stops the whole run, because every later step assumes that the window has
        // started.
        if (!started.wait(5000))
            qFatal("the refresh window did not start");
        return w;
    }
    void chooseTables(TfmRefresh& w)
    {
        QSignalSpy loaded(&w, &TfmRefresh::columnsLoaded);
        w.cbUserSource()->setEditText("REF");
        w.cbTableSource()->setEditText("T1");
        w.cbUserDest()->setEditText("KALM");
        w.cbTableDest()->setEditText("T1");
        w.loadColumns();
        QVERIFY(loaded.wait(5000));
    }
};

// Processes events while polling until done returns true or ms milliseconds pass.
bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace

class TestTfmRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startupLogsOnAndLoadsColumns();
    void columnsDragOntoTheKeyAndTheSequenceField();
    void preconditionsAreShown();
    void runShowsPipeProgressAndCommits();
    void stopBreaksTheBlock();
    void createShowsTheBlockWithTheTickedPipe();
    void previewCountsWithQueriesOnly();
    void automaticScriptRunReportsItsEnd();
};

void TestTfmRefresh::startupLogsOnAndLoadsColumns()
{
    Env env;
    auto w = env.window();
    // The window's own session logs on with the main session's logon.
    QVERIFY(env.callsOn("refresh").contains("connect KALM@PROD"));
    QVERIFY(waitFor([&] { return w->cbDBLDest()->count() == 2; }));
    // Two entries for one link row: the link appears at index 1, cut at its first dot.
    QCOMPARE(w->cbDBLDest()->itemText(1), QStringLiteral("CENTRAL"));
    QVERIFY(waitFor([&] { return w->cbUserSource()->count() == 2 && w->cbUserDest()->count() == 2; }));
    env.chooseTables(*w);
    QCOMPARE(w->sgSelCol()->rowCount(), 3);
    QCOMPARE(w->sgSelCol()->item(2, 1)->text(), QStringLiteral("DATUMIPL"));
    QCOMPARE(w->lbDestColType()->item(1)->text(), QStringLiteral("VARCHAR2"));
    QCOMPARE(w->lbUnique()->count(), 1);
    QCOMPARE(w->lbUnique()->item(0)->text(), QStringLiteral("ID NUMBER"));
    // A click on the mark flips it; the marked columns are the ones tested.
    QTest::mouseClick(w->sgSelCol()->viewport(), Qt::LeftButton, {},
                      w->sgSelCol()->visualItemRect(w->sgSelCol()->item(1, 0)).center());
    // No column was marked before the click, so one flip on row 1 leaves only NAME marked.
    QCOMPARE(w->params().markedColumns, QStringList{"NAME"});
    // Tab 4 stays hidden outside the automatic script mode, where the script test shows it.
    QCOMPARE(w->pages()->isTabVisible(4), false);
    QCOMPARE(w->pages()->tabText(5), QStringLiteral("RFS structure"));
    QVERIFY(w->sgRfsStructure()->item(0, 1)->text().contains("refreshed table"));
    // Changing the language after construction leaves the texts English.
    env.state.currLanguage = QStringLiteral("SLO"); // the window has no language switch
    QCOMPARE(w->btStart()->text(), QStringLiteral("&Start refreshing"));
    test::saveShot(w.get(), QStringLiteral("refresh_tables.png"));
}

void TestTfmRefresh::columnsDragOntoTheKeyAndTheSequenceField()
{
    Env env;
    auto w = env.window();
    QVERIFY(waitFor([&] { return w->cbUserSource()->count() == 2 && w->cbUserDest()->count() == 2; }));
    env.chooseTables(*w);
    QAbstractItemModel* model = w->sgSelCol()->model();
    // Imitates a drag by sending an enter event and then a drop event. It returns false as soon as
    // the target refuses the enter event.
    const auto drop = [](QWidget* target, QMimeData* data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    };
    // The name's cell carries the column out of the grid; the mark cell carries nothing.
    std::unique_ptr<QMimeData> name(model->mimeData({model->index(2, 1)}));
    QVERIFY(name);
    QVERIFY(!model->mimeData({model->index(2, 0)}));
    // A drop on the key list appends "name type", while a drop on the sequence field sets the name
    // only. uniqueKey follows the list order.
    QVERIFY(drop(w->lbUnique()->viewport(), name.get()));
    QCOMPARE(w->lbUnique()->count(), 2);
    QCOMPARE(w->lbUnique()->item(1)->text(), QStringLiteral("DATUMIPL DATE"));
    QVERIFY(drop(w->edSeqField(), name.get()));
    QCOMPARE(w->edSeqField()->text(), QStringLiteral("DATUMIPL"));
    QCOMPARE(w->params().uniqueKey, QStringList({"ID NUMBER", "DATUMIPL DATE"}));
    // Plain text is no column: the key list refuses it.
    QMimeData text;
    text.setText(QStringLiteral("DROP TABLE T1"));
    QVERIFY(!drop(w->lbUnique()->viewport(), &text));
    QCOMPARE(w->lbUnique()->count(), 2);
}

void TestTfmRefresh::preconditionsAreShown()
{
    Env env;
    auto w = env.window();
    w->cbUserSource()->setEditText("REF");
    w->cbTableSource()->setEditText("T1");
    w->cbUserDest()->setEditText("REF");
    w->cbTableDest()->setEditText("t1");
    // Without loadColumns the key list is empty. Source and destination differ only in the case of
    // "t1", which is still reported as the same table. Both problems arrive in one message, joined
    // by a newline, and no run starts.
    w->btStartClick();
    QCOMPARE(env.messages.errors, QStringList{"Primary key on destination table is missing\nSame tables!"});
    QVERIFY(!w->running());
}

void TestTfmRefresh::runShowsPipeProgressAndCommits()
{
    Env env;
    // The lock block leaves a transaction open. The reader's three replies, in order, end up as
    // the error text and the final counts 250 and 248 checked below.
    env.sc->expectMatch("^DECLARE .* LOCK TABLE KALM\\.T1 IN EXCLUSIVE MODE NOWAIT;").setsTransaction(true);
    env.sc->expect(kReader)
        .setsOut("OUTNIZ", db::Value::text(" ?S101?U100?I1?"))
        .then()
        .setsOut("OUTNIZ", db::Value::text(" ?+7\r\n    ORA-00001: unique constraint?"))
        .then()
        .setsOut("OUTNIZ", db::Value::text("/?S250?U248?I1?D0?"));
    auto w = env.window();
    env.chooseTables(*w);
    QSignalSpy ended(w.get(), &TfmRefresh::runEnded);
    w->btStartClick();
    // The start button turns into Stop while the block runs.
    QCOMPARE(w->btStart()->text(), QStringLiteral("Stop"));
    QVERIFY(ended.wait(5000));
    QCOMPARE(w->lbState()->text(), QStringLiteral("ENDED"));
    QCOMPARE(w->lbCounter()->text(), QStringLiteral("250"));
    QCOMPARE(w->lbUpdated()->text(), QStringLiteral("248"));
    QCOMPARE(w->btStart()->text(), QStringLiteral("&Start refreshing"));
    QVERIFY(w->meSQLBlock()->toPlainText().contains("sendtoPipe('REFRESH'"));
    QCOMPARE(w->meErrors()->toPlainText(),
             QStringLiteral("ERROR ON INSERTING:   7\n    ORA-00001: unique constraint"));
    // A finished run shows page 2, and a created block shows page 3.
    QCOMPARE(w->pages()->currentIndex(), 2);
    // The block ran on the window's session; its transaction waits for the user.
    QCOMPARE(env.callsOn("refresh").filter("LOCK TABLE KALM.T1").size(), 1);
    QVERIFY(w->btCommit()->isEnabled());
    QVERIFY(w->btRollback()->isEnabled());
    QSignalSpy committed(w.get(), &TfmRefresh::transactionEnded);
    w->btCommitClick();
    QVERIFY(committed.wait(5000));
    QVERIFY(env.callsOn("refresh").contains("commit "));
    QVERIFY(!w->btCommit()->isEnabled());
    QVERIFY(w->lbCounter()->text().isEmpty());
}

void TestTfmRefresh::stopBreaksTheBlock()
{
    Env env;
    // The DECLARE block never returns, and every poll of the reader gets a null value.
    env.sc->expectMatch("^DECLARE .*").blocks();
    env.sc->expect(kReader).setsOut("OUTNIZ", db::Value());
    auto w = env.window();
    env.chooseTables(*w);
    QSignalSpy ended(w.get(), &TfmRefresh::runEnded);
    w->btStartClick();
    QVERIFY(waitFor([&] { return w->lbState()->text() == QLatin1String("RUNNING"); }));
    // The extra wait lets the block enter its blocked call before the second click, which acts as
    // Stop.
    QTest::qWait(100);
    QCOMPARE(w->btStart()->text(), QStringLiteral("Stop"));
    w->btStartClick();
    QVERIFY(ended.wait(5000));
    QCOMPARE(w->lbState()->text(), QStringLiteral("ERROR"));
    const QStringList errors = w->meErrors()->toPlainText().split('\n');
    QCOMPARE(errors.value(0), QStringLiteral("ERROR ON REFRESHING TABLE T1"));
    // The error view has a heading, a 37-dash rule and the backend's ORA-01013 text. No commit is
    // offered.
    QCOMPARE(errors.value(1), QString(37, '-'));
    QVERIFY(errors.value(2).contains("ORA-01013"));
    QCOMPARE(w->pages()->currentIndex(), 2);
    QVERIFY(!w->btCommit()->isEnabled());
}

void TestTfmRefresh::createShowsTheBlockWithTheTickedPipe()
{
    Env env;
    auto w = env.window();
    env.chooseTables(*w);
    w->btCreateClick();
    QVERIFY(waitFor([&] { return !w->meSQLBlock()->toPlainText().isEmpty(); }));
    const QString block = w->meSQLBlock()->toPlainText();
    // Create only builds the block: a cursor over the source table and error inserts, without the
    // pipe call. It shows page 3 and sends no DECLARE to the refresh session.
    QVERIFY(block.startsWith("DECLARE\n  CURSOR cPrava is select * from REF.T1;"));
    QVERIFY(block.contains("insert into vexa_util.vexa_err"));
    QVERIFY(!block.contains("sendtoPipe"));
    QCOMPARE(w->pages()->currentIndex(), 3);
    QVERIFY(env.callsOn("refresh").filter("DECLARE").isEmpty());
}

void TestTfmRefresh::previewCountsWithQueriesOnly()
{
    Env env;
    // The two count queries answer 3 and 7, which the preview message reports.
    env.sc->expectMatch("^select count\\(\\*\\) from REF\\.T1 s where not exists")
        .returns(names("COUNT(*)", {"3"}));
    env.sc->expectMatch("^select count\\(\\*\\) from REF\\.T1 s where exists")
        .returns(names("COUNT(*)", {"7"}));
    auto w = env.window();
    env.chooseTables(*w);
    w->btPreview()->click();
    QVERIFY(waitFor([&] { return !env.messages.infos.isEmpty() || !env.messages.errors.isEmpty(); }));
    QCOMPARE(
        env.messages.infos,
        QStringList{"Preview: 3 rows would be inserted, 7 updated, no delete (\"Delete records\" is off)."});
    // Nothing but queries reached the server, and the refresh session was left alone.
    for (const db::TranscriptEntry& e : env.sc->transcript()) {
        if (e.session == QLatin1String("main") && e.call != QLatin1String("connect"))
            QVERIFY2(e.sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive), qPrintable(e.sql));
    }
    QVERIFY(env.callsOn("refresh").filter("count(*)").isEmpty());
}

void TestTfmRefresh::automaticScriptRunReportsItsEnd()
{
    Env env;
    env.sc->expectMatch("^DECLARE .*").setsTransaction(true);
    // The first poll gives the final counts, and the second returns null.
    env.sc->expect(kReader)
        .setsOut("OUTNIZ", db::Value::text("/?S2?U2?I0?D0?"))
        .then()
        .setsOut("OUTNIZ", db::Value());
    QTemporaryDir dir;
    const QString path = dir.filePath("T.RFS");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("OWNERS=KALM\r\nTABLES=T1\r\nOWNERD=REF\r\nTABLED=T1\r\nCOMMIT=TRUE\r\n#\r\nOWNERS="
            "KALM\r\nTABLES=T9\r\n");
    f.close();
    std::optional<structure::RefreshScriptResult> result;
    QPointer<TfmRefresh> w = TfmRefresh::openAutomatic(
        env.session, env.state, path, nullptr, [&](const structure::RefreshScriptResult& r) { result = r; },
        env.refresh);
    QVERIFY(waitFor([&] { return result.has_value(); }));
    // The result reports ok false, but the window stays open on tab 4. COMMIT=TRUE made the
    // refresh session commit, and closing the window deletes it.
    QVERIFY(w); // the window stays open with the results
    QVERIFY(!result->ok);
    QCOMPARE(result->blocksRun, 1);
    QCOMPARE(result->scriptErrors,
             QStringList{"line 7: the block has no closing \"#\" line and was not run"});
    QVERIFY(w->pages()->isTabVisible(4));
    QCOMPARE(w->pages()->currentIndex(), 4);
    QVERIFY(w->runSkripta.isEmpty());
    QVERIFY(env.callsOn("refresh").contains("commit "));
    test::saveShot(w, QStringLiteral("refresh_tables_script.png"));
    w->close();
    QVERIFY(waitFor([&] { return !w; }));
}

QTEST_MAIN(TestTfmRefresh)
#include "tst_TfmRefresh.moc"
