// The worksheet-script window on the test instance: the statement at the cursor, "Execute all" with its
// output and end message, the 18-character selection, Break, the close question, and the automatic mode of
// IZVEDISQL that closes itself only after a clean run.

#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/Transcript.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "ui/worksheet/EditableResultModel.h"
#include "ui/worksheet/TfmSQLPart.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace vexa;

namespace {

struct Fixture {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc, QStringLiteral("osOracle")),
                        QStringLiteral("osOracle")};
    shell::AppState state;
    test::RecordingMessenger messenger;
    QPointer<ui::TfmSQLPart> w;

    // The language is installed per test and set back to ANG in the destructor, so a test run in
    // SLO does not carry over to later tests.
    explicit Fixture(const QString& language = QStringLiteral("ANG"))
    {
        common::installLanguage(language);
        state.currLanguage = language;
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
    }
    ~Fixture()
    {
        if (w) {
            w->close();
            QTRY_VERIFY(w.isNull());
        }
        common::installLanguage(QStringLiteral("ANG"));
    }
    // Only builds, fills and shows the window; no statement is sent until a test runs one.
    void open(const QString& text)
    {
        w = new ui::TfmSQLPart(session, state, &messenger);
        w->mePart()->setPlainText(text);
        w->show();
    }
    // Sets a bare cursor with no selection, so the window picks the whole statement around that
    // position.
    void placeCursor(int position)
    {
        QTextCursor c = w->mePart()->textCursor();
        c.setPosition(position);
        w->mePart()->setTextCursor(c);
    }
    // Only execute and open calls count, with whitespace simplified. Commits and other calls are
    // left out of the comparisons.
    QStringList executed() const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.call == QLatin1String("execute") || e.call == QLatin1String("open"))
                out << e.sql.simplified();
        }
        return out;
    }
};

db::ResultSet twoRows()
{
    db::ResultSet rs;
    rs.columns = {{"ID", db::ColumnType::Number}, {"NAZIV"}};
    rs.rows.push_back({db::Value::integer(1), db::Value::text("prvi")});
    rs.rows.push_back({db::Value::integer(2), db::Value::text("drugi")});
    return rs;
}

// Three statements, each followed by a line holding only "/".
const QString kScript =
    QStringLiteral("begin p_two; end;\n/\nselect id, naziv from kupci\n/\nbegin null; end;\n");

} // namespace

class TestTfmSQLPart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void executeRunsTheStatementAtTheCursorAndShowsItsResult()
    {
        Fixture f;
        f.sc->expect("begin p_two; end;").prints({"first line", "second line"});
        f.sc->expect("select id, naziv from kupci").returns(twoRows());
        f.open(kScript);
        QVERIFY(!f.w->mePart()->isReadOnly()); // it opens in edit mode
        QSignalSpy shown(f.w, &ui::TfmSQLPart::statementShown);

        // In read mode F9 and the arrow keys act on statements rather than editing text.
        f.w->btEdit()->click(); // out of edit mode: the keys run and move
        // The cursor sits inside the second statement, so F9 sends only that one. Page 0 then
        // shows its rows in the grid.
        f.placeCursor(int(kScript.indexOf("naziv")));
        QTest::keyClick(f.w->mePart(), Qt::Key_F9);
        QVERIFY(shown.wait());
        QCOMPARE(f.executed(), QStringList{"select id, naziv from kupci"});
        QCOMPARE(f.w->pages()->currentIndex(), 0);
        QCOMPARE(f.w->model()->rowCount(), 2);
        QVERIFY(!f.w->model()->isEditable()); // no ROWID in the statement
        QVERIFY(f.w->mePart()->isReadOnly());
        QCOMPARE(f.w->mePart()->textCursor().selectedText(), QStringLiteral("select id, naziv from kupci"));
        test::saveShot(f.w, QStringLiteral("sqlpart_ANG.png"));

        // Up in read mode moves to the statement above; F9 runs it and shows its output.
        QTest::keyClick(f.w->mePart(), Qt::Key_Up);
        QCOMPARE(f.w->mePart()->textCursor().selectedText(), QStringLiteral("begin p_two; end;"));
        // Ctrl+Return runs the selected statement as F9 does. Text output switches to page 1, and
        // nothing opened a transaction, so Commit stays off.
        QTest::keyClick(f.w->mePart(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(shown.wait());
        QCOMPARE(f.w->pages()->currentIndex(), 1);
        QCOMPARE(f.w->meResult()->toPlainText(), QStringLiteral("first line\nsecond line"));
        QVERIFY(!f.w->btCommit()->isEnabled());
    }

    void executeAllRunsEveryStatementAndSaysEnd()
    {
        Fixture f(QStringLiteral("SLO"));
        f.sc->expect("begin p_two; end;").prints({"first line", "second line"});
        f.sc->expect("select id, naziv from kupci").returns(twoRows());
        f.sc->expect("begin null; end;");
        // The extra "/" lines add empty statements, and the transcript still lists only the three
        // real ones, so empty statements are not sent. The output page reads "Done" while the end
        // message goes through the messenger in SLO.
        f.open(kScript + "/\n\n/\n");
        QSignalSpy finished(f.w, &ui::TfmSQLPart::runFinished);
        f.w->executeAll();
        QVERIFY(finished.wait());
        QCOMPARE(f.executed(),
                 QStringList({"begin p_two; end;", "select id, naziv from kupci", "begin null; end;"}));
        QCOMPARE(f.w->meResult()->toPlainText(), QStringLiteral("Done"));
        QCOMPARE(f.messenger.infos, QStringList{"KONEC"});
        // The "execute all" flag is cleared once the run ends.
        QVERIFY(!f.w->lIzvediVse());
        test::saveShot(f.w, QStringLiteral("sqlpart_SLO.png"));
    }

    void aFailedStatementIsShownAndTheRunGoesOn()
    {
        Fixture f;
        f.sc->expect("update kupci set x = 1").fails(904, "ORA-00904: \"X\": invalid identifier");
        f.sc->expect("insert into kupci values (3, 'tretji')").processes(1);
        f.open("update kupci set x = 1\n/\ninsert into kupci values (3, 'tretji')");
        QSignalSpy shown(f.w, &ui::TfmSQLPart::statementShown);
        f.w->executeCurrent();
        QVERIFY(shown.wait());
        const QStringList lines = f.w->meResult()->toPlainText().split('\n');
        // The error block is "ERROR:", a 53-dash line and the server message. Then come a blank
        // line, "STATEMENT:", another 53-dash line and the statement text.
        QCOMPARE(lines.mid(0, 3),
                 QStringList({"ERROR:", QString(53, '-'), "ORA-00904: \"X\": invalid identifier"}));
        QCOMPARE(lines.mid(3), QStringList({"", "STATEMENT:", QString(53, '-'), "update kupci set x = 1"}));

        QSignalSpy finished(f.w, &ui::TfmSQLPart::runFinished);
        f.w->executeAll();
        QVERIFY(finished.wait());
        // Three calls: the update from executeCurrent, the failing update again and the insert.
        // The failure did not stop executeAll.
        QCOMPARE(f.executed().size(), 3);
        // The insert left a transaction open: Commit and Rollback are offered, and closing asks.
        QVERIFY(f.w->btCommit()->isEnabled());
        // The commit question is answered No; afterwards the session holds no open transaction.
        f.messenger.answers = {false};
        f.w->close();
        QTRY_VERIFY(f.w.isNull());
        QCOMPARE(f.messenger.questions.last(), QStringLiteral("Commit current transaction?"));
        QVERIFY(!f.session.inTransaction());
    }

    void moreThanSeventeenSelectedCharactersRunAsThey()
    {
        Fixture f;
        f.sc->expect("id, naziv from kup");
        f.open("select id, naziv from kupci");
        QSignalSpy shown(f.w, &ui::TfmSQLPart::statementShown);
        QTextCursor c = f.w->mePart()->textCursor();
        // Positions 7 to 25 of "select id, naziv from kupci" give the 18 characters "id, naziv
        // from kup". That text is sent as it stands, though it is no whole statement.
        c.setPosition(7);
        c.setPosition(7 + 18, QTextCursor::KeepAnchor);
        f.w->mePart()->setTextCursor(c);
        f.w->executeCurrent();
        QVERIFY(shown.wait());
        QCOMPARE(f.executed(), QStringList{"id, naziv from kup"});
    }

    void breakEndsTheRunningStatementAndExecuteAll()
    {
        Fixture f;
        // The statement never completes on its own, so Break is tried only after the session
        // reports busy.
        f.sc->expect("begin dbms_lock.sleep(600); end;").blocks();
        f.open("begin dbms_lock.sleep(600); end;\n/\nbegin never; end;");
        QSignalSpy finished(f.w, &ui::TfmSQLPart::runFinished);
        f.w->executeAll();
        QTRY_VERIFY(f.session.isBusy());
        f.w->breakRun();
        QTRY_VERIFY(!f.w->busy());
        // The broken statement reports ORA-01013, the flag is cleared, and the second statement is
        // never sent.
        QVERIFY(f.w->meResult()->toPlainText().contains("ORA-01013"));
        QVERIFY(!f.w->lIzvediVse());
        QCOMPARE(f.executed().size(), 1);
    }

    void editModeAndClearText()
    {
        Fixture f;
        f.open("select 1 from dual");
        QVERIFY(f.w->btClear()->isVisible());
        // The first Clear is answered No and leaves the text; the second is answered Yes and
        // empties it. Both ask the same question.
        f.messenger.answers = {false, true};
        f.w->clearText();
        QCOMPARE(f.w->mePart()->toPlainText(), QStringLiteral("select 1 from dual"));
        f.w->clearText();
        QVERIFY(f.w->mePart()->toPlainText().isEmpty());
        QCOMPARE(f.messenger.questions, QStringList({"Clear text buffer?", "Clear text buffer?"}));
        // Leaving edit mode makes the text read-only and hides Clear.
        f.w->btEdit()->click();
        QVERIFY(f.w->mePart()->isReadOnly());
        QVERIFY(!f.w->btClear()->isVisible());
    }

    void automaticModeClosesItselfOnlyAfterACleanRun()
    {
        // The same script runs twice: once clean, once with the third statement failing.
        for (const bool failing : {false, true}) {
            Fixture f;
            f.sc->expect("begin p_two; end;").prints({"first line"});
            f.sc->expect("select id, naziv from kupci").returns(twoRows());
            if (failing)
                f.sc->expect("begin null; end;").fails(6550, "ORA-06550: line 1, column 7");
            else
                f.sc->expect("begin null; end;");
            QTemporaryDir dir;
            QFile script(dir.filePath("upg.sql"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(kScript.toUtf8());
            script.close();
            worksheet::SqlFileRequest request;
            request.scriptFile = script.fileName();
            request.logFile = dir.filePath("QU0042.txt");
            request.heading = {"****"};
            // The separator ";" shows in the output, where the first row reads "1;prvi".
            request.separator = ";";
            std::optional<worksheet::SqlFileResult> reported;
            f.w = ui::TfmSQLPart::openAutomatic(
                f.session, f.state, request, nullptr,
                [&reported](const worksheet::SqlFileResult& r) { reported = r; });
            QVERIFY(f.w->isModal());
            QSignalSpy finished(f.w, &ui::TfmSQLPart::runFinished);
            QVERIFY(finished.wait(5000));
            QVERIFY(f.w->meResult()->toPlainText().contains("1;prvi"));
            QVERIFY(f.w->mePart()->toPlainText().startsWith("begin p_two; end;"));
            QVERIFY(f.state.CurrentPartFile.isEmpty()); // not the operator's last file
            // After a failure the window stays open past 300 ms. One error names statement number
            // 3 with its server message, and the test must close the window itself.
            if (failing) {
                QTest::qWait(300);
                QVERIFY(!f.w.isNull());
                QVERIFY(f.w->meResult()->toPlainText().contains("ORA-06550"));
                QCOMPARE(f.messenger.errors.size(), 1);
                QVERIFY(f.messenger.errors.first().contains("number 3: ORA-06550"));
                f.w->close();
            }
            QTRY_VERIFY(f.w.isNull());
            // The callback reports in both cases, with ok true only for the clean run, and the log
            // file is written either way.
            QVERIFY(reported.has_value());
            QCOMPARE(reported->ok, !failing);
            QVERIFY(QFile::exists(request.logFile));
        }
    }
};

QTEST_MAIN(TestTfmSQLPart)
#include "tst_TfmSQLPart.moc"
