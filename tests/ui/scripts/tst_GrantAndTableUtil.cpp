/*
 * Tests the grant/revoke rights window and the table utilities window against a replayed database
 * scenario. Each test builds an Env whose Session replays scripted expectations, then drives a
 * window through its buttons or click methods. It then checks labels, widget state, transcript
 * binds and the messages the window recorded. Tests that install a language reinstall ANG at the
 * end, so the windows built by later tests show English texts whatever the run order. Most tests
 * finish with Env::checkAllMatched, which fails when any scripted expectation went unused.
 */
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/scripts/TableUtilities.h"
#include "core/shell/AppState.h"
#include "ui/scripts/TfmGrantAll.h"
#include "ui/scripts/TfmtableUtil.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

using namespace vexa;
using vexa::test::saveShot;
using vexa::test::shotLanguage;
using vexa::ui::TfmGrantAll;
using vexa::ui::TfmtableUtil;

namespace {

// Matches the anonymous block sent for a grant pass: (?s) lets .* cross line breaks, so any text
// starting with DECLARE and containing DBMS_SQL.PARSE anywhere after it matches.
const QString kGrantBlock = QStringLiteral("(?s)^DECLARE.*DBMS_SQL\\.PARSE.*");

// Shared fixture: sc is shared with the ReplayBackend, so the test can still add expectations and
// read the transcript after the session owns the backend.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    // Declared after sc so that sc is already constructed when the backend is made from it;
    // members are initialised in declaration order.
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    // Collects what the windows report to the user; the tests read messages.errors and never check
    // a dialog.
    test::RecordingMessenger messages;

    // Logs on and connects before any test expectation exists, so the connect is the first
    // transcript entry in every test.
    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.currOwner = QStringLiteral("kalm");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
    }
    // QVERIFY2 inside a helper returns only from the helper, but the failure is still recorded for
    // the calling test; the message lists every unused expectation, one per line.
    void checkAllMatched() const
    {
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));
    }
};

// Builds a one-column TABLE_NAME result with one text row per name, in the given order; an empty
// list yields the column but no rows.
db::ResultSet tableNames(const QStringList& names)
{
    db::ResultSet rs;
    rs.columns = {{"TABLE_NAME"}};
    for (const QString& n : names)
        rs.rows.push_back({db::Value::text(n)});
    return rs;
}

// Expects one row-count block whose UKAZ bind is the exact quoted statement, and answers STEVEC
// with n; for "KURZI" the bind is select count(*) stevec from "KALM"."KURZI".
void expectCount(Env& env, const QString& table, qint64 n)
{
    env.sc->expect(scripts::rowCountBlock())
        .withBind("UKAZ", db::Value::text("select count(*) stevec from \"KALM\".\"" + table + "\""))
        .setsOut("STEVEC", db::Value::integer(n));
}

} // namespace

class TestGrantAndTableUtil : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void grantWindowTextsAndDefaultsInBothLanguages_data();
    void grantWindowTextsAndDefaultsInBothLanguages();
    void failedObjectsGrowTheWindowAndAnOkPassShrinksIt();
    void aRefusedGranteeShowsWhyAndSendsNothing();
    void automaticModeRunsOnePassAndCloses();
    void reccountsRefuseABadMinimumAndListTablesAsTheyCome_data();
    void reccountsRefuseABadMinimumAndListTablesAsTheyCome();
    void breakCancelsTheRunningCount();
    void lastUpdatesTotalsAndSavedReport();
};

void TestGrantAndTableUtil::grantWindowTextsAndDefaultsInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>(
        "texts"); // caption, owner, type, rights, grantee, grant, revoke, start, exit
    // The English caption keeps its trailing space, because the comparison is exact.
    QTest::newRow("english") << "ANG" << QStringList{"Grant/Revoke Rights ",
                                                     "Owner:",
                                                     "Type:",
                                                     "Rights",
                                                     "Grantee:",
                                                     "Grant",
                                                     "Revoke",
                                                     "Start",
                                                     "Exit"};
    QTest::newRow("slovenian") << "SLO"
                               << QStringList{"Pravice",    "Lastnik:", "Tip:",    "Pravice:",
                                              "Uporabnik:", "Dodaj",    "Odvzemi", QString::fromUtf8("Začni"),
                                              "&Izhod"};
}

// The window is created with new and tracked by a QPointer because closing it deletes it; the
// QPointer becomes null once that happens.
void TestGrantAndTableUtil::grantWindowTextsAndDefaultsInBothLanguages()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    // installLanguage is expected to return true only when SLO is installed, and false for ANG.
    QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
    Env env;
    QPointer<TfmGrantAll> w = new TfmGrantAll(env.session, env.state);
    // Finds the QLabel whose buddy is the given editor and returns its text, or an empty string if
    // no label points at it.
    const auto labelOf = [&](QWidget* edit) {
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (l->buddy() == edit)
                return l->text();
        }
        return QString();
    };
    QCOMPARE(QStringList({w->windowTitle(), labelOf(w->edOwner()), labelOf(w->edType()),
                          labelOf(w->edRights()), labelOf(w->edGrantee()), w->rbGrant()->text(),
                          w->rbRevoke()->text(), w->btGrantee()->text(), w->btExit()->text()}),
             texts);
    // The filter label is compared outside the data table because it is the same in both
    // languages.
    QCOMPARE(labelOf(w->edFilter()), QStringLiteral("Filter:"));
    QCOMPARE(w->edFilter()->text(), QStringLiteral("%"));
    QCOMPARE(w->edType()->text(), QStringLiteral("TABLE,PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY"));
    QCOMPARE(w->edRights()->text(), QStringLiteral("ALL"));
    QCOMPARE(w->edGrantee()->text(), QStringLiteral("ZDR"));
    QCOMPARE(w->edOwner()->text(), QStringLiteral("KALM"));
    QVERIFY(w->edOwner()->isReadOnly());
    QVERIFY(w->rbGrant()->isChecked());
    QVERIFY(w->meErrors()->isHidden());
    saveShot(w, "grant_" + language + ".png");
    w->close();
    // Passes at once if the close already deleted the window; otherwise waits for the deferred
    // deletion.
    QVERIFY(w.isNull() || QTest::qWaitFor([&] { return w.isNull(); }));
    common::installLanguage(QStringLiteral("ANG"));
}

void TestGrantAndTableUtil::failedObjectsGrowTheWindowAndAnOkPassShrinksIt()
{
    const QString shotLang = shotLanguage();
    QCOMPARE(common::installLanguage(shotLang), shotLang == QLatin1String("SLO"));
    Env env;
    // One expectation answers two passes: the first returns two names separated by CRLF, and
    // then() gives the second call OK. VOBJEKTI is 9 both times.
    env.sc->expectMatch(kGrantBlock)
        .setsOut("VIZHOD", db::Value::text("KUPCI\r\nPCK_OBRACUN\r\n"))
        .setsOut("VOBJEKTI", db::Value::integer(9))
        .then()
        .setsOut("VIZHOD", db::Value::text("OK"))
        .setsOut("VOBJEKTI", db::Value::integer(9));
    TfmGrantAll w(env.session, env.state);
    // The window lives on the stack, so deletion on close is switched off to avoid a second
    // destruction at scope end.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QSignalSpy done(&w, &TfmGrantAll::passFinished);
    w.rbRevoke()->setChecked(true);
    QTest::mouseClick(w.btGrantee(), Qt::LeftButton);
    QVERIFY(done.wait(5000));
    QCOMPARE(w.lbStatus()->text(), QStringLiteral("ERRORS"));
    QVERIFY(w.meErrors()->isVisible());
    QVERIFY(w.meErrors()->toPlainText().contains("PCK_OBRACUN"));
    QCOMPARE(w.height(), TfmGrantAll::kHeightWithErrors);
    // The trailing CRLF in VIZHOD produces no empty third entry.
    QCOMPARE(w.lastResult()->failedObjects, QStringList({"KUPCI", "PCK_OBRACUN"}));
    saveShot(&w, "grant_errors_" + shotLang + ".png");

    QTest::mouseClick(w.btGrantee(), Qt::LeftButton);
    QVERIFY(done.wait(5000));
    QCOMPARE(w.lbStatus()->text(), QStringLiteral("OK"));
    QVERIFY(w.meErrors()->isHidden());
    QCOMPARE(w.height(), TfmGrantAll::kHeight);
    // The last transcript entry is the second pass; Revoke was checked before the first click and
    // is still checked, so its binds must carry VAKCIJA=REVOKE.
    const std::vector<db::TranscriptEntry> calls = env.sc->transcript();
    bool revoke = false;
    for (const db::BindValue& b : calls.back().binds)
        revoke |= b.name == "VAKCIJA" && b.value.toString() == "REVOKE";
    QVERIFY(revoke);
    env.checkAllMatched();
    common::installLanguage(QStringLiteral("ANG"));
}

// A grantee with extra words is refused before any SQL runs, yet passFinished still fires with the
// ERRORS status and the text naming the grantee.
void TestGrantAndTableUtil::aRefusedGranteeShowsWhyAndSendsNothing()
{
    Env env;
    TfmGrantAll w(env.session, env.state);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy done(&w, &TfmGrantAll::passFinished);
    w.edGrantee()->setText(QStringLiteral("ZDR WITH GRANT OPTION"));
    w.btGranteeClick();
    QVERIFY(done.wait(5000));
    QCOMPARE(w.lbStatus()->text(), QStringLiteral("ERRORS"));
    QVERIFY(w.meErrors()->toPlainText().contains("ZDR WITH GRANT OPTION"));
    QVERIFY(env.sc->executedSql().isEmpty());
}

void TestGrantAndTableUtil::automaticModeRunsOnePassAndCloses()
{
    Env env;
    // Owner and grantee are passed in lower case below but must arrive in upper case in the
    // VLASTNIK and VUPORABNIK binds.
    env.sc->expectMatch("(?s)^DECLARE.*DUZEZO\\.dodeliPravice\\(ukaz\\).*")
        .withBind("VLASTNIK", db::Value::text("DUZEZO"))
        .withBind("VUPORABNIK", db::Value::text("ZDR"))
        .setsOut("VIZHOD", db::Value::text("T1\r\n"))
        .setsOut("VOBJEKTI", db::Value::integer(3));
    QElapsedTimer clock;
    clock.start();
    // Filled by the completion callback; the wait loop polls it while processing events.
    std::optional<scripts::GrantResult> ended;
    TfmGrantAll::openAutomatic(env.session, env.state, QStringLiteral("duzezo"), QStringLiteral("zdr"),
                               nullptr, [&ended](const scripts::GrantResult& result) { ended = result; });
    QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 10000);
    QVERIFY(clock.elapsed() >= 900); // the one-second timer
    const scripts::GrantResult& r = *ended;
    // ok is false because VIZHOD named T1 as a failed object.
    QVERIFY(!r.ok);
    QCOMPARE(r.failedObjects, QStringList{"T1"});
    QCOMPARE(env.sc->executedSql().size(), 1);
    // The window has gone when there are no top-level widgets or the first one is not a grant
    // window.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty() ||
                !QApplication::topLevelWidgets().first()->objectName().startsWith("fmGrantAll"));
    env.checkAllMatched();
}

void TestGrantAndTableUtil::reccountsRefuseABadMinimumAndListTablesAsTheyCome_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // caption, pages, owner, table, records, exit, errNumber
    QTest::newRow("english")
        << "ANG" << QStringList{"Tables-Utilities", "Reccounts",    "Last Updates", "Owner: ",
                                "Table:",           "Records >= :", "Exit",         "Number is incorrect"};
    QTest::newRow("slovenian") << "SLO" << QStringList{"Tabele- pomožni programi",
                                                       "Št.Zapisov",
                                                       "Zadnja ažuriranja",
                                                       "Lastnik:",
                                                       "Tabela:",
                                                       "Zapisov >:",
                                                       "Konec",
                                                       "Številka je napačna"};
}

void TestGrantAndTableUtil::reccountsRefuseABadMinimumAndListTablesAsTheyCome()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
    Env env;
    TfmtableUtil w(env.session, env.state);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    const auto labelOf = [&](QWidget* edit) {
        for (QLabel* l : w.findChildren<QLabel*>()) {
            if (l->buddy() == edit)
                return l->text();
        }
        return QString();
    };
    // "ena" is not a number, so the refresh is refused with the error text kept at index 0 of the
    // recorded errors, and no statement is sent.
    w.edRecords()->setText(QStringLiteral("ena"));
    w.btRefreshClick();
    QCOMPARE(QStringList({w.windowTitle(), w.pages()->tabText(0), w.pages()->tabText(1), labelOf(w.edOwner()),
                          labelOf(w.edTable()), labelOf(w.edRecords()), w.btExit()->text(),
                          env.messages.errors.value(0)}),
             texts);
    QCOMPARE(w.btVseh()->text(), QStringLiteral("Vseh vrstic"));
    QVERIFY(env.sc->executedSql().isEmpty());

    // The table field KU reaches the query as KU% in the TABELA bind.
    env.sc->expectMatch("^select table_name from all_tables where owner=:lastnik and table_name like :tabela")
        .withBind("TABELA", db::Value::text("KU%"))
        .returns(tableNames({"KUPCI", "KUPCI_ARH", "KURZI"}));
    expectCount(env, "KUPCI", 1200);
    expectCount(env, "KUPCI_ARH", 0);
    expectCount(env, "KURZI", 31);
    // With a minimum of 1, KUPCI_ARH and its 0 rows are left out of the list, while KUPCI with
    // 1200 and KURZI with 31 stay.
    w.edRecords()->setText(QStringLiteral("1"));
    w.edTable()->setText(QStringLiteral("KU"));
    QSignalSpy done(&w, &TfmtableUtil::reportFinished);
    w.btRefreshClick();
    // Checked right after the click: the report runs asynchronously and keeps Refresh disabled
    // until reportFinished.
    QVERIFY(!w.btRefresh()->isEnabled());
    QVERIFY(done.wait(5000));
    QCOMPARE(w.meCounts()->toPlainText(),
             scripts::rowCountLine("KUPCI", 1200) + "\n" + scripts::rowCountLine("KURZI", 31));
    // The progress text counts all 3 tables, including the one left out of the list.
    QVERIFY(w.lbProgress()->text().contains("3"));
    QVERIFY(w.btRefresh()->isEnabled());
    saveShot(&w, "tableutil_" + language + ".png");
    env.checkAllMatched();
    common::installLanguage(QStringLiteral("ANG"));
}

void TestGrantAndTableUtil::breakCancelsTheRunningCount()
{
    Env env;
    env.sc->expectMatch("^select table_name from all_tables").returns(tableNames({"A", "B"}));
    // blocks() keeps the first count from ever answering, so the run is still waiting on table A
    // when Break is pressed.
    env.sc->expect(scripts::rowCountBlock()).blocks();
    TfmtableUtil w(env.session, env.state);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy done(&w, &TfmtableUtil::reportFinished);
    w.btRefreshClick();
    QTRY_VERIFY(env.sc->transcript().size() >= 3); // connect and the list (open, fetch)
    // Leaves time for the count of A to be sent before Break is pressed.
    QTest::qWait(100);                             // the count of A has started and blocks
    QVERIFY(w.btBreak()->isEnabled());
    QTest::mouseClick(w.btBreak(), Qt::LeftButton);
    QVERIFY(done.wait(5000));
    QVERIFY(w.meCounts()->toPlainText().isEmpty());
    int counts = 0;
    // Each count block is recognised by its leading BEGIN EXECUTE IMMEDIATE; exactly one means
    // only A's count was sent.
    for (const QString& sql : env.sc->executedSql())
        counts += sql.startsWith("BEGIN EXECUTE IMMEDIATE");
    QCOMPARE(counts, 1); // B was not counted
    // A cancelled run reports no error to the user.
    QVERIFY(env.messages.errors.isEmpty());
}

void TestGrantAndTableUtil::lastUpdatesTotalsAndSavedReport()
{
    Env env;
    env.sc->expectMatch("^select object_name,timestamp cas from all_OBJECTS")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .returns(db::ResultSet{{{"OBJECT_NAME"}, {"CAS"}},
                               {{db::Value::text("KUPCI"), db::Value::text("2026-12-13:21:05:40")}}});
    // The totals block answers RETVSEH 4711 and RETTABEL 12, which the Vseh button formats later.
    env.sc->expectMatch("(?s)^DECLARE.*dba_tables")
        .setsOut("RETVSEH", db::Value::integer(4711))
        .setsOut("RETTABEL", db::Value::integer(12));
    TfmtableUtil w(env.session, env.state);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy done(&w, &TfmtableUtil::reportFinished);
    // Page 1 is Last Updates, so the refresh runs the all_OBJECTS query instead of row counts.
    w.pages()->setCurrentIndex(1);
    w.btRefreshClick();
    QVERIFY(done.wait(5000));
    // Object name and timestamp are separated by three tabs.
    QCOMPARE(w.meUpdates()->toPlainText(), QStringLiteral("KUPCI\t\t\t2026-12-13:21:05:40"));
    QTemporaryDir dir;
    w.btSaveReportClick(dir.filePath("updates.txt"));
    QFile saved(dir.filePath("updates.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved file holds the shown report plus a closing newline.
    QCOMPARE(saved.readAll(), QByteArray("KUPCI\t\t\t2026-12-13:21:05:40\n"));

    w.pages()->setCurrentIndex(0);
    w.btVsehClick();
    QVERIFY(done.wait(5000));
    // The table total is printed first and the row total second, with their labels padded to the
    // same width.
    QCOMPARE(w.meCounts()->toPlainText(), QStringLiteral("Tabel   : 12\nZapisov : 4711"));
    // The folder does not exist, so the file cannot be created; the save reports exactly one error
    // instead of failing silently.
    w.btSaveReportClick(dir.filePath("missing/x.txt"));
    QCOMPARE(env.messages.errors.size(), 1);
    env.checkAllMatched();
}

QTEST_MAIN(TestGrantAndTableUtil)
#include "tst_GrantAndTableUtil.moc"
