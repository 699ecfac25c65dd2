// The worksheet window on the test instance: how the editor text runs, where results and errors go, the
// break, the transaction buttons, the files, and the window closing under a running statement.

#include "WorkSheetFixture.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "core/worksheet/Macros.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"
#include "ui/worksheet/TfmWorkSheet.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>
#include <deque>
#include <memory>

using namespace vexa;
using ui::TfmWorkSheet;

namespace {

// Builds a replayed result set from column names and one vector of values per row, handing both to
// test::textRows unchanged.
db::ResultSet rows(const QStringList& names, const std::vector<std::vector<db::Value>>& values)
{
    return test::textRows(names, values);
}

// One row of the five session counters; open() scripts two of these, the first reading and the
// next, and updateShowsRowsAndOpensTransaction expects their differences on the statistics page.
db::ResultSet sessionIo(qint64 bg, qint64 cg, qint64 pr, qint64 bc, qint64 cc)
{
    return rows({"BLOCK_GETS", "CONSISTENT_GETS", "PHYSICAL_READS", "BLOCK_CHANGES", "CONSISTENT_CHANGES"},
                {{db::Value::integer(bg), db::Value::integer(cg), db::Value::integer(pr),
                  db::Value::integer(bc), db::Value::integer(cc)}});
}

// Adds to WorkSheetFixture the start-up queries every test here needs, plus short readers for the
// editor, output and error pages.
struct Fixture : test::WorkSheetFixture {
    using WorkSheetFixture::WorkSheetFixture;

    // Expectations are registered before openWindow(), so whatever the window asks while opening
    // finds its answer ready.
    void open()
    {
        // Bound to sid 42, which createsNamedWindowOnTheMainSession then finds in ORACLESid;
        // then() chains a second answer, so BLOCK_GETS goes 10 to 15, CONSISTENT_GETS 20 to 27,
        // PHYSICAL_READS stays 30, BLOCK_CHANGES 40 to 41 and CONSISTENT_CHANGES 50 to 52.
        sc->expect(QStringLiteral("select * from v$sess_io where sid=:sid"))
            .withBind(QStringLiteral("sid"), db::Value::integer(42))
            .returns(sessionIo(10, 20, 30, 40, 50))
            .then()
            .returns(sessionIo(15, 27, 30, 41, 52));
        // The user has no saved history yet.
        sc->expectMatch(QStringLiteral("^select \\* from vexa_util\\.vexa_hist"))
            .returns(rows({"HIST_ZPST", "HIST_UKAZ", "HIST_USER"}, {}));
        openWindow();
    }

    // Precondition: the statement is scripted with blocks(); otherwise it ends at once and the
    // busy wait below times out.
    void startBlocked(const QString& text)
    {
        ws->meWork()->setText(text);
        // F9 is sent to the inner text widget, as a user's key press would be, not to the
        // TSqlEditor wrapper.
        QTest::keyClick(ws->meWork()->textWidget(), Qt::Key_F9);
        // isRunning() is already true when keyClick returns, before the session has received
        // anything.
        QVERIFY(ws->isRunning());
        // Waits until the session reports busy, that is until the statement is inside its blocked
        // call, so the break and close tests act on a call in progress.
        QTRY_VERIFY(session.isBusy());
    }

    // The statements the session received, filtered by the fixture's sentBesidesEveryRun with
    // false; tests compare this to the one statement they expect sent.
    QStringList statementsRun() const { return sentBesidesEveryRun(false); }
    // Both pages are read as lists of lines, so a whole page is checked in one QCOMPARE.
    QStringList output() const { return ws->meOutput()->lines(); }
    QStringList errorText() const { return ws->meError()->lines(); }
};

} // namespace

class TestWorkSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each slot ending in _data feeds rows to the slot of the same name without that suffix;
    // QtTest runs the test slot once for each row.
    void createsNamedWindowOnTheMainSession_data();
    void createsNamedWindowOnTheMainSession();
    void blankOrCommentOnlyRunsNothing_data();
    void blankOrCommentOnlyRunsNothing();
    void statementGoesTheGridOrTheOutputWay_data();
    void statementGoesTheGridOrTheOutputWay();
    void describeBindsOwnerAndTable_data();
    void describeBindsOwnerAndTable();
    void updateShowsRowsAndOpensTransaction();
    void blockOutputGoesToOutputOrAfterTheError();
    void compileErrorsListOnlyTheFirstObject();
    void errorMarkerUnderTheFailingName_data();
    void errorMarkerUnderTheFailingName();
    void breakDuringBlockedQuery();
    void elapsedTimeTicksWhileBlocked();
    void executeKeyWhileRunningIsIgnored();
    void breakLeavesOtherCallsOnTheSessionAlone();
    void convertsProgramString();
    void closeDuringBlockedStatement();
    void closeAsksAboutOpenTransaction();
    void filesSaveUtf8AndOpenLegacyText();
    void privateSessionRunsTheStatements();
    void disconnectKeepsTheMainSession();
    void editorKeys();
    void macroKeysAndPopup();
    void screenshots();
};

// Columns: language code, the expected window title, the Execute button's tooltip and the text of
// the first menu; the title adds the user and database after two spaces.
void TestWorkSheet::createsNamedWindowOnTheMainSession_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("fileMenu");
    QTest::newRow("English") << "ANG"
                             << "WorkSheet  (KALM@PROD)"
                             << "Execute"
                             << "File";
    QTest::newRow("Slovenian") << "SLO"
                               << "SQL Poizvedbe  (KALM@PROD)"
                               << "izvedi"
                               << "Prijava/Odjava";
}

void TestWorkSheet::createsNamedWindowOnTheMainSession()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, hint);
    QFETCH(QString, fileMenu);
    // The fixture takes the language code; the default fixture used elsewhere gives the English
    // texts.
    Fixture f(language);
    f.open();
    QCOMPARE(f.ws->objectName(), QStringLiteral("WorkSheet_1"));
    QCOMPARE(f.ws->windowTitle(), title);
    QCOMPARE(f.ws->spExe()->toolTip(), hint);
    QCOMPARE(f.ws->menuBar()->actions().first()->text(), fileMenu);
    // Compares addresses: the window runs on the fixture's own session object, not on a session of
    // its own.
    QCOMPARE(&f.ws->currDataBase(), &f.session);
    QCOMPARE(f.ws->ORACLESid, 42);
    QVERIFY(!f.ws->btCommit()->isEnabled());
    // Opening the window turned server output on for the session.
    QVERIFY(f.session.outputEnabled());
    // No call reached the replay outside the script, so the start-up queries scripted in open()
    // are all the window asked.
    QVERIFY(f.sc->unmatched().isEmpty());
}

// Every row is empty, white space or comment lines, with or without indentation.
void TestWorkSheet::blankOrCommentOnlyRunsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks and line breaks") << "   \n\n  \n";
    QTest::newRow("comment lines") << "-- first\n--second\n";
    QTest::newRow("indented comment") << "   -- only a note\n\n";
}

void TestWorkSheet::blankOrCommentOnlyRunsNothing()
{
    QFETCH(QString, text);
    Fixture f;
    f.open();
    // The transcript length before the run, so only calls made by the run are examined.
    const int before = int(f.sc->transcript().size());
    f.run(text);
    QVERIFY(!f.ws->isRunning());
    // The button is left unchecked with the Execute tooltip, as after a finished statement.
    QVERIFY(!f.ws->spExe()->isChecked());
    QCOMPARE(f.ws->spExe()->toolTip(), QStringLiteral("Execute"));
    // Nothing at all reaches the session, not even the counters or the server time.
    QStringList calls;
    const auto transcript = f.sc->transcript();
    for (std::size_t i = std::size_t(before); i < transcript.size(); ++i) {
        // enableOutput calls are left out of the check; any other call after the mark fails the
        // comparison and shows its name and SQL.
        if (transcript[i].call != "enableOutput")
            calls << transcript[i].call + ": " + transcript[i].sql;
    }
    QCOMPARE(calls, QStringList());
}

// Columns: the editor text, the exact statement expected at the session, and whether the result
// goes to the grid rather than the output page.
void TestWorkSheet::statementGoesTheGridOrTheOutputWay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("grid");
    // Leading comment lines and blank lines are dropped from what is sent, while a trailing
    // semicolon stays; a query in parentheses is still sent but its result is not shown in the
    // grid.
    QTest::newRow("comment, line break, query") << "-- the people\n\nselect ime from osebe"
                                                << "select ime from osebe" << true;
    QTest::newRow("WITH query") << "with x as (select ime from osebe) select ime from x"
                                << "with x as (select ime from osebe) select ime from x" << true;
    QTest::newRow("query in parentheses") << "(select ime from osebe)"
                                          << "(select ime from osebe)" << false;
    QTest::newRow("trailing semicolon kept") << "select ime from osebe;"
                                             << "select ime from osebe;" << true;
}

void TestWorkSheet::statementGoesTheGridOrTheOutputWay()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QFETCH(bool, grid);
    Fixture f;
    // Scripted only for the exact text in sent, so any other trimming of the editor text finds no
    // match.
    f.sc->expect(sent).returns(rows({"IME"}, {{db::Value::text("Ana")}, {db::Value::text("Bor")}}));
    f.open();
    f.run(text);
    QCOMPARE(f.statementsRun(), QStringList{sent});
    QCOMPARE(f.page(), grid ? int(TfmWorkSheet::Grid) : int(TfmWorkSheet::Output));
    // zadnjiEkran names the page last shown: GRID for the grid, MEMO for the output page.
    QCOMPARE(f.ws->zadnjiEkran, grid ? QStringLiteral("GRID") : QStringLiteral("MEMO"));
    if (grid) {
        QCOMPARE(f.ws->resultModel()->rowCount(), 2);
        // displayText(1, 0) is the second row's first column; rows keep the order in which the
        // session returned them.
        QCOMPARE(f.ws->resultModel()->displayText(1, 0), QStringLiteral("Bor"));
    } else {
        QCOMPARE(f.ws->resultModel()->rowCount(), 0);
    }
    QVERIFY(!f.ws->spExe()->isChecked());
    // The whole text is selected after the run, ready to be typed over.
    QVERIFY(f.ws->meWork()->hasSelectedText());
}

// A desc with an owner binds both owner and table; a bare name compares owner with user and binds
// only the table; upper-case DESC, double spaces and a final line break are accepted.
void TestWorkSheet::describeBindsOwnerAndTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("binds");
    QTest::newRow("owner-qualified") << "desc kalm.osebe"
                                     << "owner=:lastnik and table_name=:tabela"
                                     << QStringList{"LASTNIK=KALM", "TABELA=OSEBE"};
    QTest::newRow("bare name") << "DESC  osebe\n"
                               << "owner=user and table_name=:tabela" << QStringList{"TABELA=OSEBE"};
}

void TestWorkSheet::describeBindsOwnerAndTable()
{
    QFETCH(QString, text);
    QFETCH(QString, condition);
    QFETCH(QStringList, binds);
    Fixture f;
    // escape() makes the condition literal, so its '=' and ':' match as written; the $ anchors the
    // match after order by column_id.
    f.sc->expectMatch(QStringLiteral("from all_tab_columns where ") + QRegularExpression::escape(condition) +
                      QStringLiteral(" order by column_id$"))
        .returns(rows({"COLUMN_NAME", "DATA_TYPE"}, {{db::Value::text("IME"), db::Value::text("VARCHAR2")}}));
    f.open();
    f.run(text);
    QCOMPARE(f.page(), int(TfmWorkSheet::Grid));
    QCOMPARE(f.ws->resultModel()->rowCount(), 1);
    QStringList sentBinds;
    for (const db::TranscriptEntry& e : f.sc->transcript()) {
        if (e.sql.contains("all_tab_columns")) {
            for (const db::BindValue& b : e.binds)
                sentBinds << b.name.toUpper() + "=" + b.value.toString();
        }
    }
    sentBinds.sort();
    QCOMPARE(sentBinds, binds);
}

void TestWorkSheet::updateShowsRowsAndOpensTransaction()
{
    // The same steps in both languages; only the "done" text in the output differs.
    for (const QString& language : {QStringLiteral("ANG"), QStringLiteral("SLO")}) {
        Fixture f(language);
        f.sc->expect(QStringLiteral("update osebe set aktiven=1")).processes(3);
        f.open();
        // With echo on, the output repeats the statement after '>' and an empty line before the
        // row count.
        f.ws->action("mmEcho")->setChecked(true);
        f.run(QStringLiteral("update osebe set aktiven=1"));
        const QString done = shell::sharedTexts(language).nizDone;
        QCOMPARE(f.output(), (QStringList{done, ">update osebe set aktiven=1", "", "3 rows processed"}));
        QCOMPARE(f.page(), int(TfmWorkSheet::Output));
        QVERIFY(f.ws->btCommit()->isEnabled());
        QVERIFY(f.ws->btRollback()->isEnabled());
        // The lower-case "prod" still matches the window's PROD database, while TEST does not.
        QVERIFY(f.ws->jeVTransakciji(QStringLiteral("prod")));
        QVERIFY(!f.ws->jeVTransakciji(QStringLiteral("TEST")));
        // Five differences of the session counters, in their order on the page.
        QStringList stats;
        for (int i = 0; i < 5; ++i)
            stats << f.ws->statisticsValue(i)->text();
        // The differences in column order are 5, 7, 0, 1, 2; the page shows the last two swapped,
        // so CONSISTENT_CHANGES comes before BLOCK_CHANGES.
        QCOMPARE(stats, (QStringList{"5", "7", "0", "2", "1"}));
        // An UPDATE is the one statement after which compile errors are not looked for.
        for (const db::TranscriptEntry& e : f.sc->transcript())
            QVERIFY(!e.sql.contains("sys.error$"));
        // Rollback clears the transaction and disables the Commit button again.
        QTest::mouseClick(f.ws->btRollback(), Qt::LeftButton);
        QVERIFY(!f.ws->btCommit()->isEnabled());
        QVERIFY(!f.session.inTransaction());
    }
}

void TestWorkSheet::blockOutputGoesToOutputOrAfterTheError()
{
    Fixture f;
    // prints() scripts the dbms_output lines the block hands back to the window.
    f.sc->expect(QStringLiteral("begin dbms_output.put_line('hello'); end;")).prints({"hello"});
    f.sc->expect(QStringLiteral("begin dbms_output.put_line('half'); raise no_data_found; end;"))
        .prints({"half"})
        .fails(1403, QStringLiteral("ORA-01403: no data found"));
    f.open();
    f.run(QStringLiteral("begin dbms_output.put_line('hello'); end;"));
    // The English "done" text is empty, so the output still says that the block was processed.
    QCOMPARE(f.output(), (QStringList{"", "Statement processed", "hello"}));
    QCOMPARE(f.page(), int(TfmWorkSheet::Output));

    f.run(QStringLiteral("begin dbms_output.put_line('half'); raise no_data_found; end;"));
    QCOMPARE(f.page(), int(TfmWorkSheet::Error));
    // The error page lists an empty line, the server message and then the lines printed before the
    // failure.
    QCOMPARE(f.errorText(), (QStringList{"", "ORA-01403: no data found", "half"}));
    // The output text of a failed statement says only that it was processed.
    QCOMPARE(f.output(), QStringList{"Statement processed"});
}

void TestWorkSheet::compileErrorsListOnlyTheFirstObject()
{
    Fixture f;
    const QString create = QStringLiteral("create or replace procedure p_test as begin x; end;");
    // warns() lets the statement succeed with a warning code; that success leads the window to
    // look up compile errors.
    f.sc->expect(create).warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
    // The lookup must carry trenCas equal to this date; its rows name P_TEST twice and then
    // P_OTHER.
    f.sc->expectMatch(QStringLiteral("from sys\\.obj\\$ o, sys\\.error\\$ e"))
        .withBind(QStringLiteral("trenCas"), db::Value::date(QDateTime(QDate(2026, 12, 13), QTime(10, 0))))
        .returns(rows({"OBJECT", "LINE", "POSITION", "TEXT"},
                      {{db::Value::text("P_TEST"), db::Value::integer(1), db::Value::integer(27),
                        db::Value::text("PLS-00201: identifier 'X' must be declared")},
                       {db::Value::text("P_TEST"), db::Value::integer(1), db::Value::integer(27),
                        db::Value::text("PL/SQL: Statement ignored")},
                       {db::Value::text("P_OTHER"), db::Value::integer(3), db::Value::integer(1),
                        db::Value::text("PLS-00103: elsewhere")}}));
    f.open();
    f.run(create);
    QCOMPARE(f.page(), int(TfmWorkSheet::Error));
    // Each error is two lines, line/position and then its text; the P_OTHER row is left out
    // because it belongs to the second object.
    QCOMPARE(f.errorText(), (QStringList{"1/27", "PLS-00201: identifier 'X' must be declared", "1/27",
                                         "PL/SQL: Statement ignored"}));
    QCOMPARE(f.output(), QStringList{"Statement processed"});
}

void TestWorkSheet::errorMarkerUnderTheFailingName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // Two empty lines before the message: one closes the listing, one opens the message's last part.
    // "osebe" starts at position 8 of the statement's second line; the server's offset counts the text sent.
    QTest::newRow("statement from the first line")
        << "select *\nfrom   osebe\nwhere 1=1" << QStringList{"select *",
                                                              "from   osebe",
                                                              "       *****",
                                                              "where 1=1",
                                                              "",
                                                              "",
                                                              "ORA-00942: table or view does not exist"};
    // A comment line before the statement is still listed, and the marker still sits under the
    // line holding the name.
    QTest::newRow("after a comment line") << "-- who\nselect *\nfrom   osebe\nwhere 1=1"
                                          << QStringList{"-- who",
                                                         "select *",
                                                         "from   osebe",
                                                         "       *****",
                                                         "where 1=1",
                                                         "",
                                                         "",
                                                         "ORA-00942: table or view does not exist"};
}

// The marker has one '*' per letter of "osebe" and begins in its column of the editor line, not of
// the sent text.
void TestWorkSheet::errorMarkerUnderTheFailingName()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    Fixture f;
    f.sc->expect(QStringLiteral("select * from osebe where 1=1"))
        .fails(942, QStringLiteral("ORA-00942: table or view does not exist"), 17);
    f.open();
    f.run(text);
    QCOMPARE(f.page(), int(TfmWorkSheet::Error));
    QCOMPARE(f.errorText(), shown);
    QVERIFY(!f.ws->spExe()->isChecked());
}

void TestWorkSheet::breakDuringBlockedQuery()
{
    Fixture f;
    // blocks() keeps the call open until it is broken, so the window stays running.
    f.sc->expect(QStringLiteral("select * from velika")).blocks();
    f.open();
    f.startBlocked(QStringLiteral("select * from velika"));
    // While a statement runs, the Execute button stays checked and its tooltip reads Break.
    QVERIFY(f.ws->spExe()->isChecked());
    QCOMPARE(f.ws->spExe()->toolTip(), QStringLiteral("Break"));
    // The spy is in place before the click, so a statementCompleted emitted right after the break
    // is still caught.
    QSignalSpy done(f.ws.data(), &TfmWorkSheet::statementCompleted);
    QTest::mouseClick(f.ws->spExe(), Qt::LeftButton);
    QVERIFY(!f.ws->spExe()->isChecked());
    QVERIFY(done.wait(5000));
    // The first argument of statementCompleted is true for the broken statement.
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(f.page(), int(TfmWorkSheet::Error));
    // The break reaches the error page as ORA-01013, like any other failed statement.
    QVERIFY(f.errorText().join('\n').contains("ORA-01013"));
    QCOMPARE(f.ws->spExe()->toolTip(), QStringLiteral("Execute"));
    QVERIFY(!f.ws->isRunning());
}

void TestWorkSheet::elapsedTimeTicksWhileBlocked()
{
    Fixture f;
    f.sc->expect(QStringLiteral("select * from velika")).blocks();
    f.open();
    f.startBlocked(QStringLiteral("select * from velika"));
    const QString first = f.ws->lbCas()->text();
    // Right after the start the time label shows "00".
    QCOMPARE(first, QStringLiteral("00"));
    // The event loop runs while the worker waits in its call: the timer ticks and the label moves on.
    QTRY_COMPARE_WITH_TIMEOUT(f.ws->lbCas()->text(), QStringLiteral("01"), 3000);
    QVERIFY(f.ws->isRunning());
    f.ws->breakStatement();
    // The final time carries milliseconds.
    QVERIFY(
        QRegularExpression(QStringLiteral("^0[1-9]:\\d\\d\\d?$")).match(f.ws->lbCas()->text()).hasMatch());
    QTRY_VERIFY(!f.ws->isRunning());
}

void TestWorkSheet::executeKeyWhileRunningIsIgnored()
{
    Fixture f;
    f.sc->expect(QStringLiteral("select * from velika")).blocks();
    f.open();
    f.startBlocked(QStringLiteral("select * from velika"));
    f.ws->meWork()->setText(QStringLiteral("select 1 from dual"));
    // Both run keys, F9 and Ctrl+Return, are pressed while the first statement still blocks.
    QTest::keyClick(f.ws->meWork()->textWidget(), Qt::Key_F9);
    QTest::keyClick(f.ws->meWork()->textWidget(), Qt::Key_Return, Qt::ControlModifier);
    QTest::qWait(100);
    // Still checked after the wait: neither key started a second run or ended the first.
    QVERIFY(f.ws->spExe()->isChecked());
    f.ws->breakStatement();
    QTRY_VERIFY(!f.ws->isRunning());
    // Only the first statement reached the session; the second text was never sent.
    QCOMPARE(f.statementsRun(), QStringList{"select * from velika"});
}

void TestWorkSheet::breakLeavesOtherCallsOnTheSessionAlone()
{
    Fixture f;
    f.sc->expect(QStringLiteral("select * from tuja")).blocks();
    f.open();
    // Another window's statement holds the shared main session.
    std::atomic<int> otherCode{-1};
    QThread* other = QThread::create([&] {
        db::Query q(f.session);
        q.setSql(QStringLiteral("select * from tuja"));
        try {
            q.open();
            otherCode = 0;
        } catch (const db::OraError& e) {
            otherCode = e.code();
        }
    });
    other->start();
    // The main session is busy with the other thread's call before the worksheet starts, so the
    // worksheet's statement has to wait.
    QTRY_VERIFY(f.session.isBusy());
    f.ws->meWork()->setText(QStringLiteral("select ime from osebe"));
    QTest::keyClick(f.ws->meWork()->textWidget(), Qt::Key_F9);
    QVERIFY(f.ws->isRunning());
    QTest::mouseClick(f.ws->spExe(), Qt::LeftButton); // Break: this window's statement has not started yet
    QTest::qWait(400);
    // After 400 ms the other thread's call is still running: the window's break did not cancel it.
    QCOMPARE(otherCode.load(), -1);
    QVERIFY(f.ws->isRunning());
    // The other call ends on its own account; the worksheet's statement, broken before it began, never runs.
    f.session.breakExecution();
    QVERIFY(other->wait(5000));
    delete other;
    // 1013 comes from the other call, which was broken through the session directly.
    QCOMPARE(otherCode.load(), 1013);
    QTRY_VERIFY(!f.ws->isRunning());
    QCOMPARE(f.page(), int(TfmWorkSheet::Error));
    QVERIFY(f.errorText().join('\n').contains("ORA-01013"));
    // Only the other thread's statement appears, since the broken one never went out.
    QCOMPARE(f.statementsRun(), QStringList{"select * from tuja"});
}

void TestWorkSheet::convertsProgramString()
{
    Fixture f;
    f.open();
    // Quoted pieces joined by #$D#$A become separate lines, with the quotes removed.
    f.ws->meWork()->setText(QStringLiteral("'select ime'#$D#$A'from osebe'"));
    f.ws->action("mmConvert")->trigger();
    QCOMPARE(f.ws->meWork()->lines(), (QStringList{"select ime", "from osebe"}));
    QVERIFY(f.messenger.errors.isEmpty());

    f.ws->meWork()->setText(QStringLiteral("'select ime from osebe'"));
    f.ws->action("mmConvert")->trigger();
    // Without a line-break token between pieces the text is rejected with this message and left as
    // typed.
    QCOMPARE(f.messenger.errors, QStringList{"String is not DELPHI Query like string"});
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("'select ime from osebe'"));
}

void TestWorkSheet::closeDuringBlockedStatement()
{
    Fixture f;
    f.sc->expect(QStringLiteral("select * from velika")).blocks();
    f.sc->expect(QStringLiteral("update velika set a=1")).blocks();
    f.open();
    // One query and one update, each closed while it blocks; the window is opened again for the
    // second round because the first close deleted it.
    for (const QString& sql :
         {QStringLiteral("select * from velika"), QStringLiteral("update velika set a=1")}) {
        if (!f.ws)
            f.open();
        f.startBlocked(sql);
        QElapsedTimer t;
        t.start();
        f.ws->close();
        // ws is a guarded pointer, null once the window object has been deleted.
        QTRY_VERIFY(f.ws.isNull());
        QVERIFY(t.elapsed() < 5000);
        // Closing ends the blocked call, leaving the shared session idle and still connected.
        QVERIFY(!f.session.isBusy());
        QVERIFY(f.session.isConnected());
    }
    // Nothing was left open, so nothing was asked.
    QCOMPARE(f.messenger.questions, QStringList());
    QCOMPARE(f.messenger.errors, QStringList());
}

void TestWorkSheet::closeAsksAboutOpenTransaction()
{
    Fixture f;
    f.sc->expect(QStringLiteral("update osebe set aktiven=1")).processes(3);
    f.sc->expect(QStringLiteral("select * from velika")).blocks();
    f.open();
    f.run(QStringLiteral("update osebe set aktiven=1"));
    QVERIFY(f.ws->btCommit()->isEnabled());
    f.startBlocked(QStringLiteral("select * from velika"));
    // The messenger's queued answer says yes to the commit question asked during close.
    f.messenger.answers = {true};
    f.ws->close();
    QTRY_VERIFY(f.ws.isNull());
    QCOMPARE(f.messenger.questions, QStringList{"Commit current transaction"});
    // The last call at the session is the commit, sent after the blocked select was ended.
    QCOMPARE(f.sc->transcript().back().call, QStringLiteral("commit"));
    QVERIFY(!f.session.inTransaction());
}

void TestWorkSheet::filesSaveUtf8AndOpenLegacyText()
{
    QTemporaryDir dir;
    Fixture f;
    QString next;
    // Both file dialogs are replaced by a hook that returns whatever path next holds at that
    // moment.
    f.hooks.fileName = [&](bool, const QString&) { return next; };
    f.open();
    const QString text = QStringLiteral("select 'čšž €' from dual\n");
    f.ws->meWork()->setText(text);
    next = dir.filePath("Upit.sql");
    f.ws->action("mmSave")->trigger(); // no file yet: Save As
    QFile saved(next);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved bytes are exactly the UTF-8 encoding of the text, with nothing put before it.
    QCOMPARE(saved.readAll(), text.toUtf8());
    // After saving, the title is the user caption, two spaces, FILE: and the path in lower case.
    QCOMPARE(f.ws->windowTitle(), f.ws->sUserCaption + "  FILE:" + next.toLower());

    // A file from the sites' Windows tools, in code page 1250.
    QFile legacy(dir.filePath("old.sql"));
    QVERIFY(legacy.open(QIODevice::WriteOnly));
    legacy.write(QByteArray("select '\x9a\xe8' from dual\n"));
    legacy.close();
    next = legacy.fileName();
    f.ws->action("mmOpen")->trigger();
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 'šč' from dual\n"));
    // Opening a file also makes it the window's current file.
    QCOMPARE(f.ws->currentFile, legacy.fileName());

    // The output text with Unicode on is written as UTF-16 code units without a byte-order mark.
    f.state.currUnicode = true;
    f.ws->meOutput()->setText(QStringLiteral("Ž"));
    // The second argument of saveText is true here, with currUnicode set just before.
    QVERIFY(f.ws->saveText(dir.filePath("out.txt"), true));
    QFile out(dir.filePath("out.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // Two bytes in all for one character: a single code unit and no byte-order mark.
    QCOMPARE(out.readAll(), QByteArray("\x7d\x01", 2));
}

void TestWorkSheet::privateSessionRunsTheStatements()
{
    Fixture f;
    // Private sessions use a replay backend tagged "own", so transcript entries show which session
    // ran each statement.
    f.hooks.privateBackend = [&f] {
        return std::make_unique<db::ReplayBackend>(f.sc, QStringLiteral("own"));
    };
    // Stands in for the logon dialog: it sets a logon on the given session and connects it.
    f.hooks.connectDialog = [](db::Session& s, QWidget*) {
        s.setLogon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("TEST"));
        s.connect();
    };
    f.sc->expect(QStringLiteral("select ime from osebe")).returns(rows({"IME"}, {{db::Value::text("Ana")}}));
    // The version and setting probes that a fresh connection makes are all answered with one
    // banner row.
    f.sc->expectMatch(QStringLiteral("v\\$version|compatible|OracleVersion|pr107par|KALMIRASYS"))
        .returns(
            rows({"BANNER"}, {{db::Value::text("Oracle Database 19c Release 19.0.0.0.0 - Production")}}));
    // Registered without returns(), so the NLS_DATE_FORMAT statement is expected but gives no
    // rows.
    f.sc->expectMatch(QStringLiteral("NLS_DATE_FORMAT"));
    f.open();
    f.ws->action("mmConnect")->trigger();
    QVERIFY(f.ws->tmpDataBase()->isConnected());
    QCOMPARE(&f.ws->currDataBase(), f.ws->tmpDataBase());
    // The password given at logon is not kept in the shared state.
    QVERIFY(f.state.connPassword.isEmpty());
    QVERIFY(f.ws->pnExecute()->isEnabled());
    f.run(QStringLiteral("select ime from osebe"));
    QCOMPARE(f.ws->resultModel()->rowCount(), 1);
    QString sessionOfQuery;
    for (const db::TranscriptEntry& e : f.sc->transcript()) {
        if (e.sql.contains("from osebe"))
            sessionOfQuery = e.session;
    }
    // The query went through the "own" backend, not the main session.
    QCOMPARE(sessionOfQuery, QStringLiteral("own"));
    QPointer<TfmWorkSheet> ws = f.ws;
    db::Session* own = f.ws->tmpDataBase();
    QVERIFY(own->isConnected());
    f.ws->close();
    QTRY_VERIFY(ws.isNull());
    // Closing the window with its own session leaves the main session connected.
    QVERIFY(f.session.isConnected());
}

void TestWorkSheet::disconnectKeepsTheMainSession()
{
    Fixture f;
    f.open();
    // Disconnecting leaves the main session connected but disables execution in this window and
    // drops the user and database from the title.
    f.ws->action("mmDisconnect")->trigger();
    // The main session belongs to every window of the program.
    QVERIFY(f.session.isConnected());
    QVERIFY(!f.ws->pnExecute()->isEnabled());
    QCOMPARE(f.ws->windowTitle(), QStringLiteral("WorkSheet"));
}

void TestWorkSheet::editorKeys()
{
    Fixture f;
    // Ctrl+T takes its rollback segment name from this state field.
    f.state.currLargeRBName = QStringLiteral("RB_BIG");
    f.open();
    QWidget* editor = f.ws->meWork()->textWidget();
    f.ws->meWork()->setText(QStringLiteral("select 1 from dual"));
    // Ctrl+T replaces the whole editor text, and Ctrl+D clears it; plain typing afterwards is
    // unaffected.
    QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("SET TRANSACTION USE ROLLBACK SEGMENT RB_BIG"));
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.ws->meWork()->text(), QString());
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("ab"));
}

void TestWorkSheet::macroKeysAndPopup()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("VEXA_SQL.MCR"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // "#s" defines the text held S types; "/Count" defines a popup entry from the lines that
    // follow it.
    file.write("#s\r\nselect * from \r\n/Count\r\nselect count(*)\r\nfrom t\r\n");
    file.close();
    // The macro tables are reset before loading and again at the end, so no other test sees this
    // file's macros.
    worksheet::resetMacroTables();
    Fixture f;
    qint64 now = 1000;
    // The hook decides the time the window reads; the key events below move it by hand.
    f.hooks.clock = [&now] { return now; };
    f.state.currMacroFile = file.fileName();
    f.open();
    // The popup has one entry: the # line adds a key macro, not a popup item.
    QCOMPARE(f.ws->pmWorkMacros()->actions().size(), 1);
    QCOMPARE(f.ws->pmWorkMacros()->actions().first()->text(), QStringLiteral("Count"));
    QWidget* editor = f.ws->meWork()->textWidget();
    editor->setFocus();
    const auto key = [editor](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), repeat);
        QApplication::sendEvent(editor, &e);
    };
    // Held past the threshold: the macro text instead of the letter.
    key(QEvent::KeyPress, false);
    now += 100;
    key(QEvent::KeyPress, true);
    // After 100 ticks of holding nothing has been typed yet.
    QCOMPARE(f.ws->meWork()->text(), QString());
    now += 200;
    key(QEvent::KeyPress, true);
    key(QEvent::KeyRelease, false);
    // After 300 ticks in all the release types the macro, so the hold threshold lies above 100 and
    // at most 300 ticks.
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select * from "));
    // Tapped: the letter itself, once the key is released.
    key(QEvent::KeyPress, false);
    key(QEvent::KeyRelease, false);
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select * from s"));

    f.ws->meWork()->clear();
    f.ws->pmWorkMacros()->actions().first()->trigger();
    // The popup entry inserts its lines with a line break before and after them.
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("\nselect count(*)\nfrom t\n"));
    worksheet::resetMacroTables();
}

// Pictures of the window for a person to look at: VEXA_SCREENSHOT_DIR names the folder.
void TestWorkSheet::screenshots()
{
    // Without the variable the test is skipped, so ordinary runs write no files.
    const QString dir = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("VEXA_SCREENSHOT_DIR is not set");
    for (const QString& language : {QStringLiteral("ANG"), QStringLiteral("SLO")}) {
        Fixture f(language);
        f.sc->expect(QStringLiteral("select ime, priimek, rojen from osebe"))
            .returns(
                rows({"IME", "PRIIMEK", "ROJEN"},
                     {{db::Value::text("Ana"), db::Value::text("Novak"), db::Value::text("01.02.1980")},
                      {db::Value::text("Bor"), db::Value::text("Kranjc"), db::Value()},
                      {db::Value::text("Čeh"), db::Value::text("Šuštar"), db::Value::text("13.12.2001")}}));
        f.sc->expect(QStringLiteral("select * from osebe where 1=1"))
            .fails(942, QStringLiteral("ORA-00942: table or view does not exist"), 17);
        f.open();
        f.ws->resize(900, 640);
        f.run(QStringLiteral("-- people\nselect ime, priimek, rojen from osebe"));
        QVERIFY(f.ws->grab().save(dir + "/worksheet_grid_" + language + ".png"));
        f.run(QStringLiteral("select *\nfrom   osebe\nwhere 1=1"));
        QVERIFY(f.ws->grab().save(dir + "/worksheet_error_" + language + ".png"));
    }
}

QTEST_MAIN(TestWorkSheet)
#include "tst_TfmWorkSheet.moc"
