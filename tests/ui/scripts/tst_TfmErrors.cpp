/*
 * Drives the invalid-objects window against a replayed database session and checks what it sends
 * and shows. Each test starts with a fresh Env and scripts the expected statements and their
 * answers on a Scenario. It then opens the window, works its toolbar, grid and fields, and
 * compares several things: the ALTER and DROP statements sent, the list queries with their order
 * line and binds, the texts caught by the recording messenger, and the widgets' state. Env holds
 * the scenario, the session over a replay backend, the application state the window reads and the
 * messenger. Recompile All runs off the UI thread, so those tests wait on its finished signal.
 */
#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/scripts/TfmErrors.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <atomic>
#include <deque>
#include <memory>

using namespace vexa;
using vexa::ui::TfmErrors;

namespace {

// Matches the statement that lists the owner's objects. lists() picks the same statement out of
// the transcript by its leading text.
const QString kList = QStringLiteral("^select substr\\(object_name,1,40\\) object_name.*");
// Matches the follow-up query bound with the owner, TIP and IME that the window sends after a
// compile. The tests that make it return a row then see lNapaka() set.
const QString kCheck = QStringLiteral("^select object_name from all_objects where owner=:lastnik.*");

using Capture = test::RecordingMessenger;

// One listed object as plain C strings, turned into a result row by objects().
struct Obj {
    const char* name;
    const char* type;
    const char* status;
};

// Builds an answer shaped like the list statement's: six columns, with fixed modification text,
// timestamp and "C" in POZ for every row. The type is padded with five spaces, so the first test's
// listedObjects()[2].type equal to "PACKAGE BODY" shows that the window trims it.
db::ResultSet objects(const std::vector<Obj>& list)
{
    db::ResultSet rs;
    rs.columns = {{"OBJECT_NAME"},       {"OBJECT_TYPE"}, {"STATUS"},
                  {"LAST_MODIFICATION"}, {"TIMESTAMP"},   {"POZ"}};
    for (const Obj& o : list)
        rs.rows.push_back({db::Value::text(o.name), db::Value::text(QString::fromUtf8(o.type) + "     "),
                           db::Value::text(o.status), db::Value::text("13.12.2026  21:05                "),
                           db::Value::text("2026-12-13:21:05:40"), db::Value::text("C")});
    return rs;
}

// A one-column OBJECT_NAME answer. An empty list gives a set with no rows, which the tests use
// where the follow-up check must find nothing.
db::ResultSet rows(const QStringList& names)
{
    db::ResultSet rs;
    rs.columns = {{"OBJECT_NAME"}};
    for (const QString& n : names)
        rs.rows.push_back({db::Value::text(n)});
    return rs;
}

// The main session on the test instance and what the main window would hand over.
struct Env {
    // Shared with the backend, so expectations added after the window is open still reach the
    // session; compileOfASelectedBodySendsTheBodyKind queues a second list answer that way.
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    Capture messages;

    // The tests expect "KALM@PROD" in every caption and "KALM" in the owner field when the window
    // opens.
    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.currOwner = QStringLiteral("KALM");
    }
    // Logs on and connects before the window is built, because the constructor already sends the
    // first list query; the first test checks that query without pressing anything. The window
    // gets no parent and reports through the captured messenger.
    std::unique_ptr<TfmErrors> open()
    {
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
        return std::make_unique<TfmErrors>(session, state, nullptr, &messages);
    }
    // Keeps only statements starting with ALTER or DROP, in the order sent, so list and check
    // queries do not count.
    QStringList ddl() const
    {
        QStringList out;
        for (const QString& sql : sc->executedSql()) {
            if (sql.startsWith("ALTER") || sql.startsWith("DROP"))
                out << sql;
        }
        return out;
    }
    // The order line and binds of every list opened so far.
    QStringList lists() const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            // Only "open" calls of the list statement count; the check query starts with different
            // text and is skipped.
            if (e.call != "open" || !e.sql.startsWith("select substr(object_name"))
                continue;
            QString binds;
            for (const db::BindValue& b : e.binds)
                binds += b.name.toUpper() + "=" + b.value.toString() + " ";
            // Section 10 is the eleventh line of the list statement, which holds its order line.
            // With upper-cased bind names this gives, for example, "order by timestamp desc |
            // LASTNIK=KALM STAT=ALL IME=%".
            out << e.sql.section('\n', 10, 10) + " | " + binds.trimmed();
        }
        return out;
    }
    void checkAllMatched() const
    {
        // Fails with every scripted expectation that no call used, one per line.
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));
    }
};

// Does nothing unless VEXA_SCREENSHOT_DIR is set. Otherwise it shows the widget and processes
// events before grabbing, so the picture holds the laid-out window.
void saveShot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("VEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

// Moves the grid's current index to column 0 of the row; compile, drop and the error text follow
// the current row.
void selectRow(ui::TThemedDBGrid* grid, int row)
{
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

} // namespace

class TestTfmErrors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingShowsTheInvalidViewWithTheCaption();
    void compileOfASelectedBodySendsTheBodyKind();
    void compileErrorGoesToTheMessengerAndARefusedOwnerSendsNothing();
    void recompileAllOverTwoObjects();
    void cancelEndsThePass();
    void closingDuringThePassClosesAfterIt();
    void stateViewOrderSearchAndInvalid();
    void userErrorsShowTheFourColumnsAndTheText();
    void dropAsksFirstAndReports();
    void batchRecompileShowsNoBox();
    void textsInSlovenian();
};

// Four invalid objects come back, and the window must open on the invalid view with the state-view
// controls hidden and exactly one list query bound with the owner, STAT=INVALID and IME=%.
void TestTfmErrors::openingShowsTheInvalidViewWithTheCaption()
{
    Env env;
    env.sc->expectMatch(kList)
        .withBind("LASTNIK", db::Value::text("KALM"))
        .withBind("STAT", db::Value::text("INVALID"))
        .withBind("IME", db::Value::text("%"))
        .returns(objects({{"GETSEQUENCE", "FUNCTION", "INVALID"},
                          {"PCKOSNUTIL", "PACKAGE", "INVALID"},
                          {"PCKOSNUTIL", "PACKAGE BODY", "INVALID"},
                          {"V_STANJE", "VIEW", "INVALID"}}));
    auto w = env.open();
    saveShot(w.get(), QStringLiteral("fmErrors_en.png"));

    QCOMPARE(w->objectName(), QStringLiteral("fmErrors"));
    QCOMPARE(w->windowTitle(), QStringLiteral("INVALID OBJECTS  (KALM@PROD)"));
    QCOMPARE(w->currAction(), QStringLiteral("INVALID"));
    QVERIFY(w->compileEnabled());
    QCOMPARE(w->edOwner()->text(), QStringLiteral("KALM"));
    QVERIFY(w->gbOrder()->isHidden());
    QVERIFY(w->btDropObject()->isHidden());
    QVERIFY(w->edSearch()->isHidden());
    QVERIFY(w->cbInvalid()->isHidden());
    QVERIFY(w->cbCancel()->isHidden());
    QCOMPARE(w->dbgInvalid()->model()->rowCount(), 4);
    // The third row is the body of PCKOSNUTIL; the padded type from objects() comes back trimmed.
    QCOMPARE(w->listedObjects()[2].type, QStringLiteral("PACKAGE BODY"));
    QCOMPARE(env.lists(),
             QStringList({"order by Poz,object_type,object_name | LASTNIK=KALM STAT=INVALID IME=%"}));
    QVERIFY(env.messages.errors.isEmpty());
    env.checkAllMatched();
}

// PCK is listed twice, as package and as body, so the selected row decides the COMPILE kind.
void TestTfmErrors::compileOfASelectedBodySendsTheBodyKind()
{
    Env env;
    env.sc->expectMatch(kList).returns(
        objects({{"PCK", "PACKAGE", "INVALID"}, {"PCK", "PACKAGE BODY", "INVALID"}}));
    env.sc->expectMatch("^ALTER PACKAGE .*").processes(0);
    // The first check after a compile finds PCK still listed, which shows as lNapaka(); the next
    // check finds nothing.
    env.sc->expectMatch(kCheck)
        .withBind("TIP", db::Value::text("PACKAGE BODY"))
        .withBind("IME", db::Value::text("PCK"))
        .returns(rows({"PCK"}));
    env.sc->expectMatch(kCheck).returns(rows({}));
    auto w = env.open();

    // Row 1 is the PACKAGE BODY row, so the statement ends in COMPILE BODY.
    selectRow(w->dbgInvalid(), 1);
    w->tbCompile()->trigger();
    QCOMPARE(env.ddl(), QStringList({"ALTER PACKAGE \"KALM\".\"PCK\" COMPILE BODY"}));
    QVERIFY(w->lNapaka());

    // A double-click compiles the row under it, but only while Compile is enabled.
    ui::TThemedDBGrid* grid = w->dbgInvalid();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // A real double-click starts with a press, which the view needs to see first.
    const auto doubleClick = [grid] {
        // Row 0, column 1 is the PACKAGE row, so the second statement ends in COMPILE PACKAGE.
        const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick();
    QCOMPARE(env.ddl().size(), 2);
    QCOMPARE(env.ddl()[1], QStringLiteral("ALTER PACKAGE \"KALM\".\"PCK\" COMPILE PACKAGE"));

    // A new list answer for the state view. There Compile is disabled, so the later double-click
    // must leave the DDL count at 2.
    env.sc->expectMatch(kList).returns(objects({{"PCK", "PACKAGE", "VALID"}}));
    w->tbSP()->trigger();
    QVERIFY(!w->compileEnabled());
    doubleClick();
    QCOMPARE(env.ddl().size(), 2);
}

// A failing ALTER passes the server text to the messenger unchanged and leaves lNapaka() unset. An
// owner with extra words is refused before anything is sent.
void TestTfmErrors::compileErrorGoesToTheMessengerAndARefusedOwnerSendsNothing()
{
    Env env;
    env.sc->expectMatch(kList).returns(objects({{"V_X", "VIEW", "INVALID"}}));
    env.sc->expect("ALTER VIEW \"KALM\".\"V_X\" COMPILE")
        .fails(4063, "ORA-04063: view \"KALM.V_X\" has errors");
    auto w = env.open();

    w->tbCompile()->trigger();
    QCOMPARE(env.messages.errors, QStringList({"ORA-04063: view \"KALM.V_X\" has errors"}));
    QVERIFY(!w->lNapaka());

    // Counts everything sent so far, so the refused compile can be shown to add nothing.
    const int sent = int(env.sc->executedSql().size());
    QTest::keyClicks(w->edOwner(), " or 1=1");
    // Typed text is upper-cased in the owner field, and the whole field, spaces included, is what
    // the refusal quotes.
    QCOMPARE(w->edOwner()->text(), QStringLiteral("KALM OR 1=1"));
    w->tbCompile()->trigger();
    QCOMPARE(env.sc->executedSql().size(), sent);
    QCOMPARE(env.messages.errors.size(), 2);
    QVERIFY2(env.messages.errors[1].contains("\"KALM OR 1=1\""), qPrintable(env.messages.errors[1]));
    env.checkAllMatched();
}

void TestTfmErrors::recompileAllOverTwoObjects()
{
    Env env;
    // The first list answer feeds the pass. then() queues the second answer for the list read
    // again after it, which holds only V_B.
    env.sc->expectMatch(kList)
        .returns(objects({{"F_A", "FUNCTION", "INVALID"}, {"V_B", "VIEW", "INVALID"}}))
        .then()
        .returns(objects({{"V_B", "VIEW", "INVALID"}}));
    env.sc->expect("ALTER FUNCTION \"KALM\".\"F_A\" COMPILE").processes(0);
    env.sc->expect("ALTER VIEW \"KALM\".\"V_B\" COMPILE")
        .fails(942, "ORA-00942: table or view does not exist");
    env.sc->expectMatch(kCheck).returns(rows({}));
    auto w = env.open();

    QElapsedTimer timer;
    timer.start();
    QSignalSpy done(w.get(), &TfmErrors::compileAllFinished);
    // The toolbar is disabled right after the trigger. The spy waits up to 5 s, and the elapsed
    // time must cover the pause the window keeps after the pass.
    w->tbCompileAll()->trigger();
    // The pass runs off the UI thread: the tools wait for it, and for the pause after it.
    QVERIFY(!w->toolBar()->isEnabled());
    QVERIFY(done.wait(5000));
    QVERIFY(timer.elapsed() >= TfmErrors::kPauseAfterCompileAllMs);

    // Statements of the pass end in a space, unlike the single compile's "ALTER PACKAGE ...
    // COMPILE BODY" without one.
    QCOMPARE(env.ddl(), QStringList({"ALTER FUNCTION \"KALM\".\"F_A\" COMPILE ",
                                     "ALTER VIEW \"KALM\".\"V_B\" COMPILE "}));
    // Only the failing view reaches the messenger; the function that compiled reports nothing.
    QCOMPARE(env.messages.errors, QStringList({"ORA-00942: table or view does not exist"}));
    // The pass ends on the invalid view, read again.
    QCOMPARE(env.lists().size(), 2);
    QCOMPARE(w->dbgInvalid()->model()->rowCount(), 1);
    QCOMPARE(w->currAction(), QStringLiteral("INVALID"));
    QVERIFY(w->cbCancel()->isHidden());
    QVERIFY(w->toolBar()->isEnabled());

    // An owner without invalid objects: Recompile All only reads the list again.
    Env empty;
    empty.sc->expectMatch(kList).returns(objects({}));
    auto w2 = empty.open();
    QSignalSpy done2(w2.get(), &TfmErrors::compileAllFinished);
    w2->tbCompileAll()->trigger();
    QVERIFY(done2.wait(5000));
    // Two statements in all: the list at opening and the list read again after the empty pass.
    QCOMPARE(empty.sc->executedSql().size(), 2);
    QVERIFY(empty.ddl().isEmpty());
    env.checkAllMatched();
}

void TestTfmErrors::cancelEndsThePass()
{
    Env env;
    // Three procedures; the handler below holds P_2 so the tick on Cancel can land while it is in
    // flight.
    env.sc->expectMatch(kList).returns(objects(
        {{"P_1", "PROCEDURE", "INVALID"}, {"P_2", "PROCEDURE", "INVALID"}, {"P_3", "PROCEDURE", "INVALID"}}));
    // The second object compiles only once the user has ticked Cancel: the object in flight is finished,
    // the next one is not started.
    std::atomic<bool> ticked{false};
    // The handler runs on the pass's thread, so the flag is atomic and the wait polls every 5 ms.
    // The 5 s limit ends the wait if the tick never comes.
    env.sc->expectMatch("^ALTER PROCEDURE .*").handle([&ticked](const vexa::db::ReplayCall& call) {
        if (call.sql.contains("P_2")) {
            QElapsedTimer waited;
            waited.start();
            while (!ticked && waited.elapsed() < 5000)
                QThread::msleep(5);
        }
        return vexa::db::ReplayResponse{};
    });
    // P_1 stays listed after its compile, which makes the Cancel box appear.
    env.sc->expectMatch(kCheck).returns(rows({"P_1"}));
    auto w = env.open();

    // The user ticks Cancel once it shows: after the first object that stays invalid.
    bool seenVisible = false;
    // A zero-interval timer fires on each turn of the event loop that done.wait() spins, so the
    // box is ticked as soon as it shows.
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, [&] {
        if (!w->cbCancel()->isHidden() && !w->cbCancel()->isChecked()) {
            seenVisible = true;
            saveShot(w.get(), QStringLiteral("fmErrors_cancel.png"));
            w->cbCancel()->setChecked(true);
            ticked = true;
        }
    });
    poll.start();
    QSignalSpy done(w.get(), &TfmErrors::compileAllFinished);
    w->tbCompileAll()->trigger();
    QVERIFY(done.wait(10000));
    poll.stop();

    QVERIFY(seenVisible);
    // P_2 may or may not have started before the tick reached the pass; nothing starts after it.
    QVERIFY(!env.ddl().isEmpty());
    QCOMPARE(env.ddl().first(), QStringLiteral("ALTER PROCEDURE \"KALM\".\"P_1\" COMPILE "));
    QVERIFY(!env.ddl().contains(QStringLiteral("ALTER PROCEDURE \"KALM\".\"P_3\" COMPILE ")));
    // After the pass Cancel is hidden and unchecked again, ready for the next pass.
    QVERIFY(w->cbCancel()->isHidden());
    QVERIFY(!w->cbCancel()->isChecked());
    QVERIFY(w->lNapaka());
    QVERIFY2(env.messages.errors.isEmpty(), "an object left invalid is not reported by a message");
}

void TestTfmErrors::closingDuringThePassClosesAfterIt()
{
    Env env;
    env.sc->expectMatch(kList).returns(
        objects({{"P_1", "PROCEDURE", "INVALID"}, {"P_2", "PROCEDURE", "INVALID"}}));
    // The first object compiles once Exit has been pressed.
    std::atomic<bool> exitPressed{false};
    std::atomic<bool> inFlight{false};
    // Holds the first compile until Exit has been pressed; inFlight tells the test the pass has
    // reached it.
    env.sc->expectMatch("^ALTER PROCEDURE .*").handle([&](const vexa::db::ReplayCall&) {
        inFlight = true;
        QElapsedTimer waited;
        waited.start();
        while (!exitPressed && waited.elapsed() < 5000)
            QThread::msleep(5);
        return vexa::db::ReplayResponse{};
    });
    env.sc->expectMatch(kCheck).returns(rows({}));
    // Ownership goes to a QPointer because the window is never deleted here. The pointer turning
    // null shows the window deleted itself once the pass ended.
    QPointer<TfmErrors> w = env.open().release();
    w->show();

    // Exit pressed during the pass: the object in flight is finished, no object is compiled after it, and
    // the window stays until the pass has ended.
    w->tbCompileAll()->trigger();
    QTRY_VERIFY(inFlight);
    w->tbExit()->trigger();
    // Read while the handler still blocks, so the pass cannot have ended yet.
    const bool closedEarly = !w->isVisible();
    exitPressed = true;
    QVERIFY(!closedEarly);
    QTRY_VERIFY(w.isNull());
    QCOMPARE(env.ddl(), QStringList({"ALTER PROCEDURE \"KALM\".\"P_1\" COMPILE "}));
}

// The state view shows the order, drop, search and invalid controls. Each change of order, search
// or filter lists again with the matching order line and binds.
void TestTfmErrors::stateViewOrderSearchAndInvalid()
{
    Env env;
    env.sc->expectMatch(kList).returns(objects({{"AXB", "VIEW", "VALID"}, {"X1", "TRIGGER", "INVALID"}}));
    auto w = env.open();

    w->tbSP()->trigger();
    QCOMPARE(w->windowTitle(), QStringLiteral("OBJECTS STATE  (KALM@PROD)"));
    QCOMPARE(w->currAction(), QStringLiteral("ALL"));
    QVERIFY(!w->compileEnabled());
    QVERIFY(!w->gbOrder()->isHidden());
    QVERIFY(!w->btDropObject()->isHidden());
    QVERIFY(!w->edSearch()->isHidden());
    QVERIFY(!w->cbInvalid()->isHidden());
    QVERIFY(w->rbLastModification()->isChecked());

    w->rbName()->click();
    // The search field upper-cases "x", and the refresh wraps it as IME=%X%.
    QTest::keyClicks(w->edSearch(), "x");
    QCOMPARE(w->edSearch()->text(), QStringLiteral("X"));
    w->btRefresh()->click();
    // Ticking the invalid box alone lists nothing. Changing the order lists with STAT=ALL, and
    // Return then lists with STAT=INVALID.
    w->cbInvalid()->setChecked(true);
    w->rbType()->click();
    QTest::keyClick(w->edSearch(), Qt::Key_Return);

    QCOMPARE(env.lists(), QStringList({
                              "order by Poz,object_type,object_name | LASTNIK=KALM STAT=INVALID IME=%",
                              "order by timestamp desc | LASTNIK=KALM STAT=ALL IME=%",
                              // A change of order keeps what the list was opened with.
                              "order by object_name | LASTNIK=KALM STAT=ALL IME=%",
                              "order by object_name | LASTNIK=KALM STAT=ALL IME=%X%",
                              "order by object_type,object_name | LASTNIK=KALM STAT=ALL IME=%X%",
                              "order by object_type,object_name | LASTNIK=KALM STAT=INVALID IME=%X%",
                          }));

    // Back in the invalid view "." lists the invalid objects whatever the state view held.
    w->tbInvalid()->trigger();
    // The search text and order left from the state view are ignored: the list goes back to IME=%
    // and the invalid order.
    w->btRefresh()->click();
    QCOMPARE(env.lists().last(), QStringLiteral("order by Poz,object_type,object_name | LASTNIK=KALM "
                                                "STAT=INVALID IME=%"));
    env.checkAllMatched();
}

// The errors view reads all_errors for the owner, shows four of its eight columns, and puts the
// current row's TEXT in meText.
void TestTfmErrors::userErrorsShowTheFourColumnsAndTheText()
{
    Env env;
    // An empty object list, so the window opens without rows before switching views.
    env.sc->expectMatch(kList).returns(objects({}));
    db::ResultSet errs;
    errs.columns = {{"OWNER"},
                    {"NAME"},
                    {"TYPE"},
                    {"SEQUENCE", db::ColumnType::Number},
                    {"LINE", db::ColumnType::Number},
                    {"POSITION", db::ColumnType::Number},
                    {"TEXT"},
                    {"ATTRIBUTE"}};
    errs.rows.push_back({db::Value::text("KALM"), db::Value::text("PCK"), db::Value::text("PACKAGE BODY"),
                         db::Value::integer(1), db::Value::integer(12), db::Value::integer(5),
                         db::Value::text("PLS-00201: identifier 'X' must be declared"),
                         db::Value::text("ERROR")});
    errs.rows.push_back({db::Value::text("KALM"), db::Value::text("V_X"), db::Value::text("VIEW"),
                         db::Value::integer(1), db::Value::integer(0), db::Value::integer(0),
                         db::Value::text("ORA-00942: table or view does not exist"),
                         db::Value::text("ERROR")});
    env.sc->expect("select * from all_errors where owner=:lastnik order by name,sequence")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .returns(errs);
    auto w = env.open();

    w->tbSP()->trigger();
    w->tbErrors()->trigger();
    QCOMPARE(w->windowTitle(), QStringLiteral("ERRORS  (KALM@PROD)"));
    // The right-hand panel is hidden in the errors view.
    QVERIFY(w->pnRight()->isHidden());
    QVERIFY(!w->compileEnabled());
    QCOMPARE(w->pages()->currentWidget()->isAncestorOf(w->dbgErrors()), true);
    QStringList visible;
    for (int c = 0; c < w->dbgErrors()->model()->columnCount(); ++c) {
        if (!w->dbgErrors()->isColumnHidden(c))
            visible << w->dbgErrors()->model()->headerData(c, Qt::Horizontal).toString();
    }
    // OWNER, SEQUENCE, TEXT and ATTRIBUTE are hidden.
    QCOMPARE(visible, QStringList({"NAME", "TYPE", "LINE", "POSITION"}));
    // The first error row is current when the view opens.
    QCOMPARE(w->meText()->toPlainText(), QStringLiteral("PLS-00201: identifier 'X' must be declared"));
    selectRow(w->dbgErrors(), 1);
    QCOMPARE(w->meText()->toPlainText(), QStringLiteral("ORA-00942: table or view does not exist"));
    saveShot(w.get(), QStringLiteral("fmErrors_errors.png"));
    env.checkAllMatched();
}

// Dropping asks through the messenger first. A no sends nothing, a yes sends DROP and reports, and
// a failure reports the object with the server text.
void TestTfmErrors::dropAsksFirstAndReports()
{
    Env env;
    env.sc->expectMatch(kList).returns(
        objects({{"PCK", "PACKAGE", "VALID"}, {"PCK", "PACKAGE BODY", "VALID"}, {"V_X", "VIEW", "INVALID"}}));
    env.sc->expect("DROP PACKAGE BODY \"KALM\".\"PCK\"").processes(0);
    env.sc->expect("DROP VIEW \"KALM\".\"V_X\"").fails(1031, "ORA-01031: insufficient privileges");
    auto w = env.open();
    w->tbSP()->trigger();

    selectRow(w->dbgInvalid(), 1);
    // Answers are set before each click, one per question asked.
    env.messages.answers = {false};
    w->btDropObject()->click();
    QVERIFY(env.ddl().isEmpty());
    QCOMPARE(env.messages.questions, QStringList({"Drop KALM.PCK PACKAGE BODY?"}));

    env.messages.answers = {true};
    w->btDropObject()->click();
    QCOMPARE(env.ddl(), QStringList({"DROP PACKAGE BODY \"KALM\".\"PCK\""}));
    QCOMPARE(env.messages.infos, QStringList({"KALM.PCK PACKAGE BODY  DROPED"}));

    selectRow(w->dbgInvalid(), 2);
    env.messages.answers = {true};
    w->btDropObject()->click();
    // The heading and the server text are separated by a blank line.
    QCOMPARE(env.messages.errors,
             QStringList({"ERROR ON DROPPING KALM.V_X VIEW\n\nORA-01031: insufficient privileges"}));
    env.checkAllMatched();
}

// The batch call compiles for the given owner without any message box and returns the result to
// the caller.
void TestTfmErrors::batchRecompileShowsNoBox()
{
    Env env;
    env.sc->expectMatch(kList).returns(objects({{"V_B", "VIEW", "INVALID"}}));
    env.sc->expect("ALTER VIEW \"DUZEZO\".\"V_B\" COMPILE")
        .fails(942, "ORA-00942: table or view does not exist");
    auto w = env.open();

    // A lower-case owner is upper-cased both into the field and into the ALTER statement.
    const scripts::RecompileResult r = w->recompileForBatch(QStringLiteral("duzezo"));
    QVERIFY(!r.ok);
    // Three passes, each with V_B still failing, give three errors in the result; none reaches the
    // messenger.
    QCOMPARE(r.passes, 3);
    QCOMPARE(r.errors.size(), 3);
    QVERIFY(env.messages.errors.isEmpty());
    QCOMPARE(w->edOwner()->text(), QStringLiteral("DUZEZO"));
    QCOMPARE(w->dbgInvalid()->model()->rowCount(), 1);
    QVERIFY(env.lists().last().endsWith("LASTNIK=DUZEZO STAT=INVALID IME=%"));
}

void TestTfmErrors::textsInSlovenian()
{
    // The language is installed before the window is built, so every text is read in it.
    QVERIFY(common::installLanguage(QStringLiteral("SLO")));
    Env env;
    env.sc->expectMatch(kList).returns(
        objects({{"PCKOSNUTIL", "PACKAGE BODY", "INVALID"}, {"TRG_ZAPIS", "TRIGGER", "INVALID"}}));
    env.sc->expectMatch("^select \\* from all_errors .*").returns(rows({}));
    auto w = env.open();
    QCOMPARE(w->windowTitle(), QStringLiteral("OBJEKTI Z NAPAKAMI  (KALM@PROD)"));
    const struct {
        QString actual;
        const char* expected;
    } texts[] = {
        {w->tbInvalid()->toolTip(), "Objekti z napakami"},
        {w->tbSP()->toolTip(), "Status objektov"},
        {w->tbErrors()->toolTip(), "Napake"},
        {w->tbCompile()->toolTip(), "Prevedi trenuten objekt"},
        {w->tbCompileAll()->toolTip(), "Prevedi vse objekte"},
        {w->tbExit()->toolTip(), "Izhod"},
        {w->lbOwner()->text(), "Lastnik:"},
        {w->gbOrder()->title(), "Vrstni red"},
        {w->rbType()->text(), "Tip"},
        {w->rbName()->text(), "Ime"},
        {w->rbLastModification()->text(), "Zadnji popravek"},
        {w->cbInvalid()->text(), "z napakami"},
        {w->lbSearch()->text(), "Išči:"},
        {w->btDropObject()->text(), "Briši objekt"},
        {w->cbCancel()->text(), "Prekini"},
    };
    // fromUtf8 because some expected texts hold non-ASCII letters.
    for (const auto& t : texts)
        QCOMPARE(t.actual, QString::fromUtf8(t.expected));
    w->tbSP()->trigger();
    QCOMPARE(w->windowTitle(), QStringLiteral("OBJEKTI-STANJE,ZADNJI POPRAVKI  (KALM@PROD)"));
    saveShot(w.get(), QStringLiteral("fmErrors_sl_state.png"));
    w->tbErrors()->trigger();
    QCOMPARE(w->windowTitle(), QStringLiteral("NAPAKE  (KALM@PROD)"));
    QVERIFY(env.messages.errors.isEmpty());
    // The window is destroyed while its language is still installed. ANG is then installed again
    // so the next tests start in English.
    w.reset();
    common::installLanguage(QStringLiteral("ANG"));
}

// QTEST_MAIN creates the application the widgets need; the .moc include is required because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestTfmErrors)
#include "tst_TfmErrors.moc"
