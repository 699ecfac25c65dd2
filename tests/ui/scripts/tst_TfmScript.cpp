// The script window on the test instance with an in-memory VEXA_UTIL.VEXA_EXS: storing a file, running the
// stored statements on the worker, the automatic mode of the batch, and the texts of both languages.

#include "ExsTable.h"
#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "ui/common/SessionCalls.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/scripts/TfmScript.h"
#include "ui/shell/Messenger.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace vexa;
using vexa::ui::TfmScript;

namespace {

using CapturingMessenger = test::RecordingMessenger;

// One rollback-segment row with USN 11 and the given status; the window shows that status in
// lbLargeRB.
db::ResultSet rollstat(const QString& status)
{
    db::ResultSet rs;
    rs.columns = {{"USN", db::ColumnType::Number}, {"STATUS", db::ColumnType::Text}};
    rs.rows.push_back({db::Value::integer(11), db::Value::text(status)});
    return rs;
}

// The main session on the test instance, the repository table, the settings file and the window's hooks.
struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    // In-memory repository table; open() and the automatic tests attach it to the scenario
    // themselves.
    test::ExsTable exs;
    shell::AppState state;
    // Scripts, settings file and saved texts live here and are removed with the Site.
    QTemporaryDir dir;
    CapturingMessenger messages;
    // Texts handed to the error-dialog hook in place of a real box.
    QStringList breakDialogs;
    // Number of times the file-chooser hook was called.
    int fileDialogs = 0;
    QString chosenFile; // what the file dialog answers

    Site()
    {
        // Every Site connects first and scripts the rollback query the window sends when it opens;
        // putIntoTableStoresTheFile reads its ONLINE status right after opening.
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.currentScriptDir = dir.path();
        state.settingsPath = dir.filePath(QStringLiteral("MONITOR.INI"));
        // A settings file holding only one section header.
        writeFile(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\n");
        sc->expect(QStringLiteral("select * from v$rollstat  where usn in\n"
                                  " (select usn  from v$rollname where name=:largeRB)"))
            .withBind(QStringLiteral("largeRB"), db::Value::text(QStringLiteral("LARGERB")))
            .returns(rollstat(QStringLiteral("ONLINE")));
    }

    // Writes the bytes unchanged, so line endings stay as given. A failing QVERIFY returns from
    // this helper only, not from the test.
    void writeFile(const QString& name, const QByteArray& text) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Replaces the error dialog and the file chooser with recorders. The chooser answers
    // chosenFile, which is empty unless the test sets it.
    TfmScript::Hooks hooks()
    {
        TfmScript::Hooks h;
        h.errorDialog = [this](QWidget*, const QString& text) { breakDialogs << text; };
        h.chooseFile = [this](QWidget*, const QString&) {
            ++fileDialogs;
            return chosenFile;
        };
        return h;
    }

    // A window on the statements of `script`, shown; deleted by the caller or by closing.
    TfmScript* open(const QString& script = QString())
    {
        // Attaches the repository table's handling to the scenario before the window is built.
        exs.attach(*sc);
        TfmScript::Options options;
        // Statements are stored under the connected user; putIntoTableStoresTheFile finds KALM as
        // the owner.
        options.ownerMode = false;
        auto* w = new TfmScript(session, state, shell::sharedTexts(state.currLanguage), hooks(), options);
        w->show();
        // Activation clears the run's failure flag; it must have come before a run starts, not at some
        // point during it.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the script window did not become active");
        // Types the script name into the combo and emits returnPressed as Enter would, then waits
        // for the statements to be read.
        if (!script.isEmpty()) {
            w->cbAllScripts()->setEditText(script);
            w->showPage(TfmScript::Page::Statements);
            Q_EMIT w->cbAllScripts()->lineEdit()->returnPressed();
            settle(w);
        }
        return w;
    }

    // The statement list is read off the UI thread: waits until it shows what was asked for.
    static void settle(TfmScript* w)
    {
        // Up to 5 s; it only warns, so the test's own checks report what went wrong.
        if (!QTest::qWaitFor([w] { return !w->maintenanceCalls()->busy(); }, 5000))
            qWarning("the script window's calls did not end");
    }

    // Counts every commit in the transcript; callers compare counts taken before and after.
    int commits() const
    {
        const std::vector<db::TranscriptEntry> calls = sc->transcript();
        return int(std::count_if(calls.begin(), calls.end(), [](const db::TranscriptEntry& e) {
            return e.call == QLatin1String("commit");
        }));
    }

    // Sent on its own, or as the text of the block that runs a statement and records it in one call.
    bool executed(const QString& part) const
    {
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.call != QLatin1String("execute") && e.call != QLatin1String("open"))
                continue;
            if (e.sql.contains(part, Qt::CaseInsensitive))
                return true;
            for (const db::BindValue& b : e.binds) {
                // The combined block carries the statement text in the bind named t1, so the binds
                // are searched too.
                if (b.name.compare(QLatin1String("t1"), Qt::CaseInsensitive) == 0 &&
                    b.value.toString().contains(part, Qt::CaseInsensitive))
                    return true;
            }
        }
        return false;
    }
};

// Clicks Execute All and waits until the run has ended.
void runAll(TfmScript* w)
{
    // The spy is created before the click so a fast finish is not missed.
    QSignalSpy finished(w, &TfmScript::executionFinished);
    w->spExecAll()->click();
    QVERIFY(finished.wait(10000));
}

QString label(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QLatin1String(name));
    // A missing label yields "<no name>" text, so the comparison shows which one is absent.
    return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Unlike a shown-first variant, this one grabs the widget as it is; the callers' windows are
// already shown.
void saveShot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("VEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

} // namespace

class TestTfmScript : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so a Slovenian row that fails still leaves English for the
    // next one.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    // "Put into Table" cuts the file page's text, stores each statement in its own committed insert, lists
    // the script, shows its statements and records the last version; a second store is refused.
    void putIntoTableStoresTheFile()
    {
        Site site;
        // The "-- dropped" line between statements is not part of the stored insert, and "null;"
        // is not stored.
        site.writeFile(QStringLiteral("UPG_7.sql"), "create table t1 (a number)\n/\n-- dropped\n"
                                                    "insert into t1 values (1)\n/\nnull;\n/\n");
        QPointer<TfmScript> w = site.open();
        QCOMPARE(w->lbLargeRB()->text(), QStringLiteral("ONLINE"));
        w->edName()->setText(QStringLiteral("UPG_7"));
        w->btOpenFile()->click();
        QCOMPARE(w->page(), TfmScript::Page::File);
        QVERIFY(w->meFile()->toPlainText().startsWith(QStringLiteral("create table t1")));
        QVERIFY(w->btScriptPut()->isEnabled());
        QCOMPARE(site.fileDialogs, 0);

        const int commitsBefore = site.commits();
        w->btScriptPut()->click();
        Site::settle(w);
        const std::vector<test::ExsRow> rows = site.exs.script(QStringLiteral("UPG_7"));
        QCOMPARE(int(rows.size()), 2); // "null;" is too short to be stored
        QCOMPARE(rows[0].counter, 1);
        QCOMPARE(rows[1].counter, 2);
        QCOMPARE(rows[1].text, QStringLiteral("insert into t1 values (1)"));
        // One letter per stored row, both N.
        QCOMPARE(site.exs.statuses(QStringLiteral("UPG_7")), QStringLiteral("NN"));
        QCOMPARE(rows[0].owner, QStringLiteral("KALM"));
        const int commits = site.commits();
        // Each stored row has its own commit, so two rows give at least two.
        QVERIFY2(commits - commitsBefore >= 2, "every stored row is committed");

        QCOMPARE(w->page(), TfmScript::Page::Statements);
        QVERIFY(w->cbAllScripts()->findText(QStringLiteral("UPG_7")) >= 0);
        QCOMPARE(w->skripteModel()->rowCount(), 2);
        QCOMPARE(w->meLong()->toPlainText(), QStringLiteral("create table t1 (a number)"));
        QCOMPARE(w->lbLastVer()->text(), QStringLiteral("UPG_7"));
        QVERIFY(site.state.currLastVer.contains(QStringLiteral("#PROD/KALM/UPG_7#")));
        QVERIFY(site.messages.errors.isEmpty());

        // A second store of the same name finds two rows, reports them and stores nothing.
        w->showPage(TfmScript::Page::File);
        w->btScriptPut()->click();
        Site::settle(w);
        QCOMPARE(site.messages.infos, QStringList{QStringLiteral("SCRIPT IS NOT EMPTY :2 RECORDS")});
        QCOMPARE(int(site.exs.script(QStringLiteral("UPG_7")).size()), 2);
        delete w;
    }

    // Without name and folder the file dialog chooses the file; its name and folder fill the fields. An
    // edit enables "Save Script", which writes the text back to the file that was read.
    void openThroughDialogAndSave()
    {
        Site site;
        site.writeFile(QStringLiteral("UPG_9.sql"), "create table g1 (a number)\n/\n");
        site.chosenFile = site.dir.filePath(QStringLiteral("UPG_9.sql"));
        QPointer<TfmScript> w = site.open();
        // With no name and no folder the open goes through the file dialog.
        w->edDir()->clear();
        w->tbOpenF()->click();
        QCOMPARE(site.fileDialogs, 1);
        QCOMPARE(w->edName()->text(), QStringLiteral("UPG_9"));
        QCOMPARE(QDir(w->edDir()->text()), QDir(site.dir.path()));
        QCOMPARE(site.state.currentScript, QStringLiteral("UPG_9"));
        QCOMPARE(site.state.currentScriptDir, w->edDir()->text());
        QCOMPARE(w->currFile(), site.chosenFile);
        QVERIFY(w->btScriptPut()->isEnabled());
        QVERIFY(!w->btSaveScript()->isEnabled());

        w->meFile()->appendPlainText(QStringLiteral("drop table g1\n/"));
        QVERIFY(w->btSaveScript()->isEnabled());
        w->btSaveScript()->click();
        QFile f(site.chosenFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file's trailing newline leaves an empty last line, and appendPlainText starts a new
        // paragraph after it, hence the blank line before the drop.
        QCOMPARE(f.readAll(), QByteArray("create table g1 (a number)\n/\n\ndrop table g1\n/"));
        QCOMPARE(site.messages.infos, QStringList{QStringLiteral("Done.")});
        QVERIFY(!w->btSaveScript()->isEnabled());
        delete w;
    }

    // While the worker runs a statement the window shows the run layout with its progress, refuses to
    // close and keeps the execute controls off; Stop ends the run before the next statement.
    void runShowsProgressAndStops()
    {
        Site site;
        site.exs.addScript(QStringLiteral("RUN_1"), {QStringLiteral("create table a1 (x number)"),
                                                     QStringLiteral("create table a2 (x number)")});
        // started is released by the worker when the first statement arrives. gate keeps that
        // statement from finishing until the test releases it.
        auto started = std::make_shared<QSemaphore>();
        auto gate = std::make_shared<QSemaphore>();
        // Whatever happens below, the worker must not be left waiting.
        const std::shared_ptr<void> openGate(nullptr, [gate](void*) { gate->release(10); });
        site.sc->expect(QStringLiteral("create table a1 (x number)"))
            .handle([started, gate](const db::ReplayCall&) {
                started->release();
                gate->acquire();
                return db::ReplayResponse{};
            });
        QPointer<TfmScript> w = site.open(QStringLiteral("RUN_1"));
        QCOMPARE(w->skripteModel()->rowCount(), 2);

        QSignalSpy finished(w.data(), &TfmScript::executionFinished);
        w->spExecAll()->click();
        QTRY_VERIFY(started->available() > 0);
        // Statement 1 of 2 of script number 1 is shown as running.
        QTRY_COMPARE(w->lbCurrent()->text(), QStringLiteral("1"));
        QCOMPARE(w->lbToExecute()->text(), QStringLiteral("2"));
        QCOMPARE(w->lbScriptNumber()->text(), QStringLiteral("1"));
        QCOMPARE(w->meRunning()->toPlainText(), QStringLiteral("create table a1 (x number)"));
        QVERIFY(w->pnProgress()->isVisible());
        QVERIFY(!w->dbgSkripte()->isVisible());
        QVERIFY(!w->spExecAll()->isEnabled());
        QVERIFY(!w->spExecOne()->isEnabled());
        QVERIFY(w->isRunning());
        saveShot(w, QStringLiteral("fmScript_running.png"));
        // close() returns false while a statement runs.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());

        // Stop is pressed before the gate opens, so the run ends after the first statement. The
        // statuses then read XN: one executed and one untouched, and a stopped run still reports
        // success.
        w->btStop()->click();
        gate->release();
        QVERIFY(finished.wait(10000));
        QCOMPARE(site.exs.statuses(QStringLiteral("RUN_1")), QStringLiteral("XN"));
        QVERIFY(!site.executed(QStringLiteral("create table a2")));
        QCOMPARE(site.messages.infos, QStringList{QStringLiteral("SCRIPTS EXECUTED OK")});
        QVERIFY(!site.state.pExecuteScriptNapaka);
        QVERIFY(w->dbgSkripte()->isVisible());
        QVERIFY(!w->pnProgress()->isVisible());
        QVERIFY(w->spExecAll()->isEnabled());
        // The list shows the script's rows with their new states, not only what is left to run.
        QCOMPARE(w->cbShowType()->currentIndex(), 4);
        QCOMPARE(w->skripteModel()->rowCount(), 2);
        QVERIFY(w->close());
    }

    void runOutcomes_data()
    {
        QTest::addColumn<bool>("breakOnError");
        QTest::addColumn<bool>("thread");
        QTest::addColumn<bool>("mess");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<QString>("firstError");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("dialogs");
        const QStringList none;
        // With break and Mess the run stops on the failure with one box. Without Mess there is no
        // box. Without break the run finishes with XEX and an error message. With Thread the first
        // row's error column reads "NO ERRORS" instead of staying empty.
        QTest::newRow("break on error") << true << false << true << "XEN"
                                        << "" << none << 1;
        QTest::newRow("break, no Mess") << true << false << false << "XEN"
                                        << "" << none << 0;
        QTest::newRow("go on") << false << false << true << "XEX"
                               << "" << QStringList{QStringLiteral("SCRIPTS EXECUTED NOK")} << 0;
        QTest::newRow("thread recording")
            << false << true << true << "XEX"
            << "NO ERRORS" << QStringList{QStringLiteral("SCRIPTS EXECUTED NOK")} << 0;
    }

    // A failure stops the run or not as "Break on error" says; either way the batch flag reports it.
    void runOutcomes()
    {
        QFETCH(bool, breakOnError);
        QFETCH(bool, thread);
        QFETCH(bool, mess);
        QFETCH(QString, statuses);
        QFETCH(QString, firstError);
        QFETCH(QStringList, errors);
        QFETCH(int, dialogs);
        Site site;
        site.exs.addScript(QStringLiteral("RUN_2"),
                           {QStringLiteral("create table b1 (x number)"), QStringLiteral("drop table b9"),
                            QStringLiteral("create table b3 (x number)")});
        site.sc->expect(QStringLiteral("create table b1 (x number)")).processes(0);
        site.sc->expect(QStringLiteral("drop table b9"))
            .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
        site.sc->expect(QStringLiteral("create table b3 (x number)")).processes(0);
        QPointer<TfmScript> w = site.open(QStringLiteral("RUN_2"));
        w->cbBreakOnError()->setChecked(breakOnError);
        w->cbThread()->setChecked(thread);
        w->cbMess()->setChecked(mess);
        runAll(w);

        QCOMPARE(site.exs.statuses(QStringLiteral("RUN_2")), statuses);
        // Rows are numbered from 1: row 1 is the create, row 2 the failing drop.
        QCOMPARE(site.exs.row(QStringLiteral("RUN_2"), 1).error, firstError);
        QVERIFY(site.exs.row(QStringLiteral("RUN_2"), 2).error.startsWith(QStringLiteral("ORA-00942")));
        QCOMPARE(w->lbErrors()->text(), QStringLiteral("1"));
        QVERIFY(site.state.pExecuteScriptNapaka);
        QCOMPARE(site.messages.errors, errors);
        QVERIFY(site.messages.infos.isEmpty());
        QCOMPARE(site.breakDialogs.size(), dialogs);
        if (dialogs)
            QCOMPARE(
                site.breakDialogs.first(),
                QStringLiteral("ERROR:\r\n\r\ndrop table b9\r\n\r\nORA-00942: table or view does not exist"));
        // Set only when the run stopped on the failure.
        QCOMPARE(w->p_napaka(), breakOnError);
        // Every row of the run is listed with its new state; a run stopped by a failure stands on it, with
        // the server's error below the list.
        QCOMPARE(w->skripteModel()->rowCount(), 3);
        // A stopped run leaves the failing statement current and its server error below the list.
        if (breakOnError) {
            QCOMPARE(w->meLong()->toPlainText(), QStringLiteral("drop table b9"));
            QVERIFY(w->meErr()->toPlainText().startsWith(QStringLiteral("ORA-00942")));
        }
        delete w;
    }

    // The break box and the list after a failed run, in both languages.
    void listAfterAFailedRun_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("box");
        QTest::newRow("English")
            << "ANG"
            << "ERROR:\r\n\r\ndrop table b9\r\n\r\nORA-00942: table or view does not exist";
        QTest::newRow("Slovenian")
            << "SLO"
            << "NAPAKA:\r\n\r\ndrop table b9\r\n\r\nORA-00942: table or view does not exist";
    }
    void listAfterAFailedRun()
    {
        QFETCH(QString, language);
        QFETCH(QString, box);
        // Installed before the Site and also set in the state, from which the window's shared
        // texts are picked.
        common::installLanguage(language);
        Site site;
        site.state.currLanguage = language;
        site.exs.addScript(QStringLiteral("RUN_3"),
                           {QStringLiteral("create table b1 (x number)"), QStringLiteral("drop table b9"),
                            QStringLiteral("create table b3 (x number)")});
        site.sc->expect(QStringLiteral("create table b1 (x number)")).processes(0);
        site.sc->expect(QStringLiteral("drop table b9"))
            .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
        QPointer<TfmScript> w = site.open(QStringLiteral("RUN_3"));
        // A fixed size for the picture.
        w->resize(900, 600);
        w->cbBreakOnError()->setChecked(true);
        w->cbMess()->setChecked(true);
        runAll(w);
        QCOMPARE(site.breakDialogs, QStringList{box});
        QCOMPARE(site.exs.statuses(QStringLiteral("RUN_3")), QStringLiteral("XEN"));
        QCOMPARE(w->skripteModel()->rowCount(), 3);
        QCOMPARE(w->meLong()->toPlainText(), QStringLiteral("drop table b9"));
        QCOMPARE(w->meErr()->toPlainText(), QStringLiteral("ORA-00942: table or view does not exist"));
        saveShot(w, QStringLiteral("script_list_after_failed_run_") + language + QStringLiteral(".png"));
        delete w;
    }

    // "Execute Current Script" runs the chosen row whatever its status and reports that one statement.
    void executeCurrentStatement()
    {
        Site site;
        site.exs.addScript(QStringLiteral("ONE_1"), {QStringLiteral("create table c1 (x number)")});
        // The row starts as failed with an old error, which the window shows on opening.
        site.exs.setStatus(QStringLiteral("ONE_1"), 1, QStringLiteral("E"), QStringLiteral("ORA-00955: old"));
        site.sc->expect(QStringLiteral("create table c1 (x number)")).processes(0);
        QPointer<TfmScript> w = site.open(QStringLiteral("ONE_1"));
        QCOMPARE(w->meErr()->toPlainText(), QStringLiteral("ORA-00955: old"));
        QSignalSpy finished(w.data(), &TfmScript::executionFinished);
        w->spExecOne()->click();
        QVERIFY(finished.wait(10000));
        // The row becomes X whatever its earlier status; the singular message covers one
        // statement, and the old error is cleared.
        QCOMPARE(site.exs.statuses(QStringLiteral("ONE_1")), QStringLiteral("X"));
        QCOMPARE(site.messages.infos, QStringList{QStringLiteral("SCRIPT EXECUTED OK")});
        QCOMPARE(w->meErr()->toPlainText(), QString());
        delete w;
    }

    // A statement longer than the 30000 characters the read-back block holds is shown whole.
    void longStatementShownWhole()
    {
        Site site;
        // Six characters of "begin\n", 5000 times eight of "  null;\n" and four of "end;" make
        // 40010 characters, over the 30000 the block holds.
        const QString body =
            QStringLiteral("begin\n") + QStringLiteral("  null;\n").repeated(5000) + QStringLiteral("end;");
        site.exs.addScript(QStringLiteral("LONG_1"), {body});
        QPointer<TfmScript> w = site.open(QStringLiteral("LONG_1"));
        QCOMPARE(w->meLong()->toPlainText(), body);
        // Nothing sent mentions curLong.
        QVERIFY(!site.executed(QStringLiteral("curLong")));
        delete w;
    }

    void automaticCleanRunCloses_data()
    {
        QTest::addColumn<bool>("alreadyStored");
        QTest::newRow("load and run") << false;
        QTest::newRow("already stored") << true;
    }

    // The batch's way in: a clean run (or a script that is already there) closes the window by itself and
    // leaves the flag false, without a single message.
    void automaticCleanRunCloses()
    {
        QFETCH(bool, alreadyStored);
        Site site;
        site.writeFile(QStringLiteral("AUTO_1.sql"),
                       "create table d1 (x number)\n/\ncreate table d2 (x number)\n/\n");
        // Stored and executed: applied. (A script with rows left not executed is not; see below.)
        if (alreadyStored) {
            site.exs.addScript(QStringLiteral("AUTO_1"), {QStringLiteral("select 1 from dual")});
            site.exs.setStatus(QStringLiteral("AUTO_1"), 1, QStringLiteral("X"));
        }
        site.sc->expect(QStringLiteral("create table d1 (x number)")).processes(0);
        site.sc->expect(QStringLiteral("create table d2 (x number)")).processes(0);
        site.exs.attach(*site.sc);
        // Set beforehand so the run is seen to clear it.
        site.state.pExecuteScriptNapaka = true;
        // A window that does not close would hold the test forever.
        QTimer guard;
        guard.setSingleShot(true);
        // After 15 s any window named fmScript is deleted. The later check that less than 14 s
        // passed shows it never had to.
        connect(&guard, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("fmScript"))
                    delete w;
            }
        });
        guard.start(15000);
        QElapsedTimer took;
        took.start();
        bool ended = false;
        QString warning;
        // Takes the script name and folder, no parent and a callback that receives the result when
        // the run ends.
        TfmScript::openAutomatic(site.session, site.state, shell::sharedTexts(QStringLiteral("ANG")),
                                 site.hooks(), QStringLiteral("AUTO_1"), site.dir.path(), nullptr,
                                 [&ended, &warning](const scripts::AutomaticRunResult& r) {
                                     ended = true;
                                     warning = r.warning;
                                 });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        // The stored statements differ from the file's: the caller gets the warning, and no message box
        // holds the unattended run.
        QCOMPARE(warning.isEmpty(), !alreadyStored);
        QVERIFY2(took.elapsed() < 14000, "the window closed itself");
        QVERIFY(!site.state.pExecuteScriptNapaka);
        QCOMPARE(site.executed(QStringLiteral("create table d1")), !alreadyStored);
        // XX when the file was stored and run; the single X row stays as it was when already
        // stored.
        QCOMPARE(site.exs.statuses(QStringLiteral("AUTO_1")),
                 alreadyStored ? QStringLiteral("X") : QStringLiteral("XX"));
        QVERIFY(site.messages.errors.isEmpty());
        QVERIFY(site.messages.infos.isEmpty());
        QVERIFY(site.breakDialogs.isEmpty());
        QCOMPARE(site.fileDialogs, 0);
        // The last version is recorded only when the file was stored.
        QCOMPARE(site.state.currLastVer.contains(QStringLiteral("/AUTO_1#")), !alreadyStored);
    }

    void automaticFailureStaysOpen_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("statuses");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QString>("error");
        // A failing statement leaves XE and one box. A missing file stores nothing and reports the
        // file name. A failing insert stores one N row, runs nothing and reports ORA-00001.
        QTest::newRow("statement fails") << "statement"
                                         << "XE" << 1 << "";
        QTest::newRow("file missing") << "file"
                                      << "" << 0 << "AUTO_2.sql";
        QTest::newRow("insert fails") << "insert"
                                      << "N" << 0 << "ORA-00001";
    }

    // A failed run keeps the window open for the operator with the flag set; nothing asks for a file.
    void automaticFailureStaysOpen()
    {
        QFETCH(QString, failure);
        QFETCH(QString, statuses);
        QFETCH(int, dialogs);
        QFETCH(QString, error);
        Site site;
        if (failure != QLatin1String("file"))
            site.writeFile(QStringLiteral("AUTO_2.sql"), "create table e1 (x number)\n/\ndrop table e9\n/\n");
        site.sc->expect(QStringLiteral("create table e1 (x number)")).processes(0);
        site.sc->expect(QStringLiteral("drop table e9"))
            .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
        // Bound to counter 2, so only the second row's insert fails and the first stays stored.
        if (failure == QLatin1String("insert"))
            site.sc->expectMatch(QStringLiteral("^insert into vexa_util\\.vexa_exs"))
                .withBind(QStringLiteral("script_counter"), db::Value::integer(2))
                .fails(1, QStringLiteral("ORA-00001: unique constraint (VEXA_UTIL.VEXA_EX1) violated"));
        site.exs.attach(*site.sc);

        TfmScript::Options options;
        options.ownerMode = false;
        QPointer<TfmScript> w = new TfmScript(
            site.session, site.state, shell::sharedTexts(QStringLiteral("ANG")), site.hooks(), options);
        // Automatic mode is set before show; p_auto() holds until a failure clears it.
        w->setAutomatic(QStringLiteral("AUTO_2"), site.dir.path());
        QVERIFY(w->p_auto());
        w->show();
        QTRY_VERIFY(site.state.pExecuteScriptNapaka);
        QTest::qWait(1300); // longer than the close timer
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->p_auto());
        // The close timer is stopped, so the window stays for the operator.
        QVERIFY(!w->tiClose()->isActive());
        QCOMPARE(site.exs.statuses(QStringLiteral("AUTO_2")), statuses);
        QCOMPARE(site.breakDialogs.size(), dialogs);
        QCOMPARE(site.fileDialogs, 0);
        if (!error.isEmpty()) {
            QCOMPARE(site.messages.errors.size(), 1);
            QVERIFY2(site.messages.errors.first().contains(error), qPrintable(site.messages.errors.first()));
        }
        if (failure != QLatin1String("statement"))
            QVERIFY(!site.executed(QStringLiteral("create table e1")));
        delete w;
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("dialog");
        // caption, type items 0 and 4, the check boxes, Put, Save, head labels, progress label, last version
        QTest::newRow("English") << "ANG"
                                 << QStringList{"EXECUTE SCRIPT  (KALM@PROD)",
                                                "N - NOT EXECUTED",
                                                "A - ALL",
                                                "Break on error",
                                                "Thread",
                                                "Mess",
                                                "&Put into Table",
                                                "&Save Script",
                                                "ACTIVE SCRIPT:",
                                                "Type: ",
                                                "Script number:",
                                                "Last version:",
                                                "Execute All",
                                                "&Commit"}
                                 << "SCRIPTS EXECUTED OK"
                                 << "ERROR:";
        QTest::newRow("Slovenian") << "SLO"
                                   << QStringList{"IZVAJANJE SKRIPT  (KALM@PROD)",
                                                  "N - NEIZVRŠENI",
                                                  "A - VSI",
                                                  "Stop na nap.",
                                                  "ozadje",
                                                  "Spor",
                                                  "Shrani v tabelo",
                                                  "Shrani skripto",
                                                  "Aktivna skripta:",
                                                  " Tip:",
                                                  "Številka skripte:",
                                                  "Zadnja verzija:",
                                                  "Izvedi vse skripte",
                                                  "POTRDI"}
                                   << "USPEŠNO IZVEDENE SKRIPTE"
                                   << "NAPAKA:";
    }

    // Texts of both languages, the messages after a run, and pictures of the two main pages.
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        QFETCH(QString, done);
        QFETCH(QString, dialog);
        common::installLanguage(language);
        Site site;
        site.state.currLanguage = language;
        // The comment line inside the block stays in the statement, as the expected block text
        // shows.
        site.writeFile(
            QStringLiteral("TXT_1.sql"),
            "create table f1 (x number)\n/\nbegin\n  null; -- a block\nend;\n/\ndrop table f9\n/\n");
        site.sc->expect(QStringLiteral("create table f1 (x number)")).processes(0);
        site.sc->expect(QStringLiteral("begin\n  null; -- a block\nend;")).processes(0);
        site.sc->expect(QStringLiteral("drop table f9"))
            .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
        QPointer<TfmScript> w = site.open();
        w->resize(1000, 600);
        const QStringList shown{w->windowTitle(),
                                w->cbShowType()->itemText(0),
                                w->cbShowType()->itemText(4),
                                w->cbBreakOnError()->text(),
                                w->cbThread()->text(),
                                w->cbMess()->text(),
                                w->btScriptPut()->text(),
                                w->btSaveScript()->text(),
                                label(w, "lbActiveScript"),
                                label(w, "lbType"),
                                label(w, "lbScriptNumberCaption"),
                                label(w, "lbLastVer"),
                                w->spExecAll()->text(),
                                w->btCommit()->text()};
        QCOMPARE(shown, expected);

        w->edName()->setText(QStringLiteral("TXT_1"));
        w->btOpenFile()->click();
        saveShot(w, QStringLiteral("fmScript_file_%1.png").arg(language));
        w->btScriptPut()->click();
        Site::settle(w);
        QCOMPARE(w->skripteModel()->rowCount(), 3);
        // Without break all three statements run, and the one failure gives one error message.
        w->cbBreakOnError()->setChecked(false);
        runAll(w);
        // The failure counts: the run reports it, whatever the language.
        QCOMPARE(site.messages.errors.size(), 1);
        QVERIFY(site.messages.errors.first() != done);
        w->cbShowType()->setCurrentIndex(4);
        // setCurrentIndex does not emit activated, so it is emitted by hand to list every row.
        Q_EMIT w->cbShowType()->activated(4);
        w->dbgSkripte()->setCurrentIndex(w->skripteModel()->index(1, 0));
        saveShot(w, QStringLiteral("fmScript_statements_%1.png").arg(language));

        // A second script without failures, and one that stops at its failing statement.
        site.exs.addScript(QStringLiteral("TXT_2"), {QStringLiteral("create table f1 (x number)")});
        w->cbAllScripts()->setEditText(QStringLiteral("TXT_2"));
        Q_EMIT w->cbAllScripts()->lineEdit()->returnPressed();
        runAll(w);
        QCOMPARE(site.messages.infos.last(), done);
        site.exs.addScript(QStringLiteral("TXT_3"), {QStringLiteral("drop table f9")});
        w->cbAllScripts()->setEditText(QStringLiteral("TXT_3"));
        Q_EMIT w->cbAllScripts()->lineEdit()->returnPressed();
        // With break on, the failing single statement gives one box headed in the chosen language.
        w->cbBreakOnError()->setChecked(true);
        runAll(w);
        QCOMPARE(site.breakDialogs,
                 QStringList{dialog + QStringLiteral("\r\n\r\ndrop table f9\r\n\r\n"
                                                     "ORA-00942: table or view does not exist")});
        delete w;
    }
};

// QTEST_MAIN creates the application the windows need; the .moc include is required for the
// Q_OBJECT class in this .cpp.
QTEST_MAIN(TestTfmScript)
#include "tst_TfmScript.moc"
