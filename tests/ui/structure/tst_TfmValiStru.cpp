/*
 * Exercises the structure-validation window against a replayed database session, with no real
 * database behind it. Env wires a shared scenario of expected SQL into a connected session, sets
 * owner KALM, registers the user check, the invalid_rows truncate and a two-table list, and
 * records messages. Each test adds its own ANALYZE answers and invalid-row result, opens the
 * window either automatically or through its constructor, and waits on the tablesListed and
 * runEnded signals or the end callback. It then checks the grid, the failure list and the
 * messages, and usually ends by checking that every expected statement ran.
 */
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/structure/TableValidator.h"
#include "ui/structure/TfmValiStru.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace vexa;
using vexa::ui::TfmValiStru;

namespace {

// Members are built in declaration order, so sc already exists when the replay backend of session
// takes a share of it.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    // Read only by the open-work check that openWorkIsAskedAbout passes to the window; the other
    // tests pass a check that always returns false.
    bool pending = false;

    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.currOwner = QStringLiteral("KALM");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
        // The user query is registered twice with different answers: once bound to KALM and
        // returning one row, once without a bind check and returning no rows.
        sc->expect(QStringLiteral("select username from all_users where username = :upor"))
            .withBind(QStringLiteral("upor"), db::Value::text(QStringLiteral("KALM")))
            .returns(column(QStringLiteral("USERNAME"), {QStringLiteral("KALM")}));
        sc->expect(QStringLiteral("select username from all_users where username = :upor"))
            .returns(column(QStringLiteral("USERNAME"), {}));
        sc->expect(QStringLiteral("truncate table invalid_rows")).processes(0);
        // Two tables, ARTIKLI and PARTNERJI, so a full run issues two ANALYZE statements and the
        // grid lists two rows.
        sc->expect(QStringLiteral("select table_name from all_tables where owner = :upor and table_name like "
                                  ":tabFilter order by table_name"))
            .returns(column(QStringLiteral("TABLE_NAME"),
                            {QStringLiteral("ARTIKLI"), QStringLiteral("PARTNERJI")}));
    }
    // One text column with one row per value; an empty list gives a result with the column and
    // zero rows.
    static db::ResultSet column(const QString& name, const QStringList& values)
    {
        db::ResultSet rs;
        rs.columns = {{name, db::ColumnType::Text}};
        for (const QString& v : values)
            rs.rows.push_back({db::Value::text(v)});
        return rs;
    }
    // Registers the invalid_rows result with n identical rows, all pointing at KALM.PARTNERJI; n
    // of 0 gives an empty result, n of 1 gives the single grid row checked in texts.
    void invalidRows(int n)
    {
        db::ResultSet rs;
        rs.columns = {
            {QStringLiteral("OWNER_NAME")}, {QStringLiteral("TABLE_NAME")}, {QStringLiteral("HEAD_ROWID")}};
        for (int i = 0; i < n; ++i)
            rs.rows.push_back(
                {db::Value::text("KALM"), db::Value::text("PARTNERJI"), db::Value::text("AAAR1")});
        sc->expect(QStringLiteral("select * from invalid_rows")).returns(rs);
    }
    // On failure the message lists every unmatched expectation, one per line.
    void checkAllMatched() const
    {
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));
    }
    // Counts executed statements that contain "ANALYZE TABLE", with a case-sensitive substring
    // match, so other statements such as the truncate are not counted.
    int analyzed() const { return int(sc->executedSql().filter(QStringLiteral("ANALYZE TABLE")).size()); }
};

} // namespace

class TestTfmValiStru : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Puts English back after every test, because texts installs Slovenian for one of its rows.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    // CHECK_TABLES: a clean run closes the window by itself and reports; a failed table keeps it open with
    // the failure listed under the grid.
    void automaticRun_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("clean") << false;
        QTest::newRow("ORA-01498 on one table") << true;
    }
    void automaticRun()
    {
        QFETCH(bool, failing);
        Env env;
        env.sc->expect(QStringLiteral("ANALYZE TABLE KALM.ARTIKLI VALIDATE STRUCTURE CASCADE")).processes(0);
        auto& partnerji =
            env.sc->expect(QStringLiteral("ANALYZE TABLE KALM.PARTNERJI VALIDATE STRUCTURE CASCADE"));
        // Only the second table fails, so the first is still analyzed and analyzed() is 2 in both
        // rows.
        if (failing)
            partnerji.fails(1498, QStringLiteral("ORA-01498: block check failure - see trace file"));
        else
            partnerji.processes(0);
        env.invalidRows(0);
        std::optional<structure::ValidationResult> end;
        // The QPointer becomes null when the window deletes itself, which is how the clean row
        // sees the window close.
        QPointer<TfmValiStru> w = TfmValiStru::openAutomatic(
            env.session, env.state, QStringLiteral("NULL"), QString(), true, nullptr,
            [&](const structure::ValidationResult& r) { end = r; }, &env.messages);
        QVERIFY(w->isVisible());
        QVERIFY(w->pAuto);
        QCOMPARE(w->edUser()->text(), QStringLiteral("KALM"));
        QVERIFY(w->cbCascade()->isChecked());
        // The run is asynchronous, so the test spins the event loop until the end callback has
        // filled end.
        QTRY_VERIFY(end.has_value());
        QCOMPARE(end->clean(), !failing);
        QCOMPARE(env.analyzed(), 2);
        if (failing) {
            QVERIFY(w);
            QVERIFY(!w->laFailures()->isHidden());
            QCOMPARE(w->laFailures()->text(), QStringLiteral("Validation failed"));
            QCOMPARE(w->lbFailures()->count(), 1);
            QVERIFY(w->lbFailures()->item(0)->text().contains(QStringLiteral("PARTNERJI")));
            QVERIFY(w->lbFailures()->item(0)->text().contains(QStringLiteral("ORA-01498")));
            // The failure goes only to the list under the grid, not to the messenger as an error.
            QVERIFY(env.messages.errors.isEmpty());
            // A failed run leaves the window open, so the test deletes it itself.
            delete w;
        } else {
            QTRY_VERIFY(!w);
        }
        env.checkAllMatched();
    }

    // Cancel stops after the current table; the result is still shown, not as a clean run.
    void cancelStopsAfterTheCurrentTable()
    {
        Env env;
        // Without CASCADE because the window built by the constructor leaves the box unchecked
        // here; blocks() keeps this ANALYZE from returning until it is broken.
        env.sc->expect(QStringLiteral("ANALYZE TABLE KALM.ARTIKLI VALIDATE STRUCTURE")).blocks();
        env.invalidRows(0);
        TfmValiStru w(
            env.session, env.state, [] { return false; }, nullptr, &env.messages);
        // The window lives on the stack, so delete-on-close must be off or closing it would delete
        // a stack object.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.btRefreshClick();
        // The spy is created after the refresh call and still sees one emission, so the list
        // arrives asynchronously.
        QSignalSpy listed(&w, &TfmValiStru::tablesListed);
        QTRY_COMPARE(listed.count(), 1);
        QCOMPARE(w.grid()->rowCount(), 2);
        QSignalSpy ended(&w, &TfmValiStru::runEnded);
        w.btAnalAll()->click();
        QTRY_COMPARE(w.laAnalTable()->text(), QStringLiteral("ARTIKLI"));
        QVERIFY(w.btCancel()->isEnabled());
        // The first click only asks to stop after the current table; since that ANALYZE blocks,
        // the run is still going 50 ms later.
        w.btCancel()->click(); // stop after this table
        QTest::qWait(50);
        QVERIFY(w.running());
        w.btCancel()->click(); // break the running ANALYZE
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(w.lastRun()->cancelled);
        // Only ARTIKLI was analyzed; PARTNERJI never started.
        QCOMPARE(env.analyzed(), 1);
        QVERIFY(!w.lbFailures()->isHidden());
        QVERIFY(env.messages.infos.isEmpty()); // no "END OF ANALYZING TABLES" for a cancelled run
        env.checkAllMatched();
    }

    // Open work: the user is asked, and No runs nothing.
    void openWorkIsAskedAbout()
    {
        Env env;
        // With pending true the check reports open work, so the window asks one question and, on
        // the recording messenger's answer, runs nothing.
        env.pending = true;
        TfmValiStru w(
            env.session, env.state, [&] { return env.pending; }, nullptr, &env.messages);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.btAnalAll()->click();
        QCOMPARE(env.messages.questions.size(), 1);
        QVERIFY(!w.running());
        // Not even the table list query was executed.
        QVERIFY(env.sc->executedSql().isEmpty());
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("captions");
        // The captions are in the order of the list built in texts: two analyze buttons, cascade
        // box, repair, exit, the laEnaTabela label and the failures label.
        QTest::newRow("English")
            << "ANG"
            << QStringList{"Analyze selected table", "Analyze all tables", "Cascade", "&Repair", "&Exit",
                           "ANALYZE TABLE:",         "Validation failed"};
        QTest::newRow("Slovenian")
            << "SLO"
            << QStringList{"Analiza izbrane tabele", "Analiza vseh tabel",  "Kaskadno", "&Popravi", "&Izhod",
                           "ANALIZIRANJE TABELE:",   "Validacija ni uspela"};
    }
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, captions);
        // installLanguage reports true only for SLO, so the ANG row expects false.
        QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
        Env env;
        env.sc->expect(QStringLiteral("ANALYZE TABLE KALM.ARTIKLI VALIDATE STRUCTURE")).processes(0);
        // PARTNERJI fails with 1499 and one invalid row is returned, which gives the grid its
        // single row after the run.
        env.sc->expect(QStringLiteral("ANALYZE TABLE KALM.PARTNERJI VALIDATE STRUCTURE"))
            .fails(1499, QStringLiteral("ORA-01499: table/index cross reference failure - see trace file"));
        env.invalidRows(1);
        TfmValiStru w(
            env.session, env.state, [] { return false; }, nullptr, &env.messages);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        // The window title stays the same in both languages.
        QCOMPARE(w.windowTitle(), QStringLiteral("Validacija Struktur"));
        QCOMPARE((QStringList{w.btAnal()->text(), w.btAnalAll()->text(), w.cbCascade()->text(),
                              w.btRepair()->text(), w.btExit()->text(),
                              w.findChild<QLabel*>(QStringLiteral("laEnaTabela"))->text(),
                              w.laFailures()->text()}),
                 captions);
        // An empty owner gives exactly one error message and no query.
        w.edUser()->clear();
        w.btRefreshClick();
        QCOMPARE(env.messages.errors,
                 QStringList{language == QLatin1String("SLO") ? QStringLiteral("Lastnik je prazen!")
                                                              : QStringLiteral("Owner is empty!")});
        w.edUser()->setText(QStringLiteral("KALM"));
        QSignalSpy listed(&w, &TfmValiStru::tablesListed);
        w.btRefreshClick();
        QTRY_COMPARE(listed.count(), 1);
        QSignalSpy ended(&w, &TfmValiStru::runEnded);
        w.btAnalAll()->click();
        QTRY_COMPARE(ended.count(), 1);
        // The invalid row replaces the table list, the buttons go, the failure is listed.
        QVERIFY(w.pnButtons()->isHidden());
        QCOMPARE(w.grid()->rowCount(), 1);
        QCOMPARE(w.lbFailures()->count(), 2);
        // A screenshot is saved for each language row.
        test::saveShot(&w, QStringLiteral("TfmValiStru_%1.png").arg(language));
        env.checkAllMatched();
    }
};

QTEST_MAIN(TestTfmValiStru)
#include "tst_TfmValiStru.moc"
