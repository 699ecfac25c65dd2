/*
 * Qt Test cases for the PL/SQL edit window. Each case builds an Env fixture whose replay scenario
 * `sc` scripts the server's answers in advance, drives the window through its buttons, editor and
 * hooks, and then checks the window, the shared AppState and the statements the scenario saw. The
 * cases cover the window size kept in the state, translating owner names when Menja is on, closing
 * while a compile blocks, stepping through units with the debug toggle, and the editor's key and
 * pop-up macros.
 */
#include "CompileReplay.h"
#include "EditPLEnv.h"
#include "core/db/Statement.h"
#include "core/plsql/CompileEngine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QtTest>

using namespace vexa;
using vexa::test::Env;
using vexa::testing::errorRows;
using vexa::testing::serverTime;
using vexa::ui::TfmEditPL;

namespace {

// Every compile case queues an expectation for this statement before the statements of its units.
const QString kTimeSql = vexa::testing::kCompileTimeSql;

} // namespace

class TestTfmEditPLWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizeComesFromTheSettingsAndGoesBackOnClose()
    {
        {
            // Nothing stored: 620 wide, 480 high, 300 more on a tall screen.
            Env env;
            // With no stored width the window is 620 wide.
            QCOMPARE(env.w->width(), 620);
            // A screen counts as tall at 1024 pixels or more, and then the height is 480 + 300 =
            // 780.
            const bool tall = env.w->screen()->size().height() >= 1024;
            QCOMPARE(env.w->height(), tall ? 780 : 480);
        }
        {
            Env env;
            env.state.currEditWidth = 700;
            env.state.currEditHeight = 555;
            // The window reads the stored size only when it is built, so the fixture's window is
            // deleted and a new one is made after the state has been set.
            delete env.w.data();
            env.w = new TfmEditPL(env.session, env.state, {});
            env.w->show();
            // The stored height is used; the width is the editor's own.
            QCOMPARE(env.w->height(), 555);
            QCOMPARE(env.w->width(), 620);
            // Closing writes the current size back into the state, so the resize to 650 by 600 is
            // what the two fields must hold afterwards.
            env.w->resize(650, 600);
            QVERIFY(env.w->close());
            QCOMPARE(env.state.currEditWidth, 650);
            QCOMPARE(env.state.currEditHeight, 600);
        }
    }

    // There are three rows, so the case of one installation with a clean compile is not run.
    void menjaCompilesTheTranslationAndWritesItOutOnErrors_data()
    {
        QTest::addColumn<bool>("moreInstall");
        QTest::addColumn<bool>("errors");
        QTest::newRow("more installations, errors") << true << true;
        QTest::newRow("more installations, clean") << true << false;
        QTest::newRow("one installation") << false << true;
    }
    void menjaCompilesTheTranslationAndWritesItOutOnErrors()
    {
        QFETCH(bool, moreInstall);
        QFETCH(bool, errors);
        Env env;
        // With Menja on, the owner prefixes KALM. and DUZEZO. in the text become these names,
        // which gives the `sent` text below.
        env.state.currMoreInstall = moreInstall;
        env.state.currUserAsKalm = QStringLiteral("KALM7");
        env.state.currUserAsDuzezo = QStringLiteral("DUZEZO7");
        delete env.w.data();
        env.w = new TfmEditPL(env.session, env.state, {});
        // The XLATE file is placed in the fixture's directory so the test can check whether the
        // window wrote it.
        env.w->setXlatePath(env.dir.filePath(QStringLiteral("XLATE")));
        env.w->show();
        QCOMPARE(env.w->cbMenja()->isChecked(), moreInstall);
        QCOMPARE(env.w->cbMenja()->text(), QStringLiteral("Menja"));

        const QString original = QStringLiteral("CREATE PROCEDURE KALM.p IS BEGIN DUZEZO.x; END;");
        const QString sent =
            moreInstall ? QStringLiteral("CREATE PROCEDURE KALM7.p IS BEGIN DUZEZO7.x; END;") : original;
        env.sc->expect(kTimeSql).returns(serverTime());
        // The text is escaped and anchored with ^ and $, so the unit must equal `sent` exactly;
        // without escaping, the dots in the owner names would match any character.
        auto& unit =
            env.sc->expectMatch(QStringLiteral("^") + QRegularExpression::escape(sent) + QStringLiteral("$"));
        // ORA-24344 is the warning that makes the window read the error list, and the error query
        // then returns one row for P.
        if (errors)
            unit.warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
        else
            unit.processes(0);
        env.sc->expect(plsql::errorQuerySql().join(' '))
            .returns(errorRows(errors ? std::vector<vexa::testing::ErrRow>{{"P", 1, 30, "PLS-00201"}}
                                      : std::vector<vexa::testing::ErrRow>{}));
        // The editor shows the untranslated text; the compile itself puts the translated text in
        // its place.
        env.w->meEdit()->setLines({original});
        QVERIFY(env.compile());
        QVERIFY2(env.sc->unmatched().isEmpty(), qPrintable(env.sc->unmatched().join('\n')));
        QCOMPARE(env.w->meEdit()->lines(), QStringList{sent});
        QCOMPARE(env.w->edStatus()->text(), errors ? QStringLiteral("NOK") : QStringLiteral("OK"));
        QFile xlate(env.dir.filePath(QStringLiteral("XLATE")));
        // The file is written only when Menja is on and the compile failed, and it holds the sent
        // text followed by a CRLF.
        QCOMPARE(xlate.exists(), moreInstall && errors);
        if (xlate.exists()) {
            QVERIFY(xlate.open(QIODevice::ReadOnly));
            QCOMPARE(xlate.readAll(), sent.toUtf8() + "\r\n");
        }
    }

    void closingDuringACompileBreaksItAndSendsNoMore()
    {
        Env env;
        env.sc->expect(kTimeSql).returns(serverTime());
        // `blocks()` keeps the first unit running, so the close below happens while the compile is
        // still in flight.
        env.sc->expectMatch(QStringLiteral("^BEGIN slow; END;$")).blocks();
        env.sc->expectMatch(QStringLiteral("^BEGIN next; END;$")).processes(0);
        // A "/" line ends a unit, so this text holds two units and only the first one may reach
        // the server.
        env.w->meEdit()->setLines({"BEGIN slow; END;", "/", "BEGIN next; END;", "/"});
        QSignalSpy closed(env.w.data(), &TfmEditPL::closed);
        QSignalSpy finished(env.w.data(), &TfmEditPL::compileFinished);
        env.w->spCompileClick();
        QVERIFY(env.w->isCompiling());
        // The check retries until the session reports busy, that is, until the blocking unit has
        // actually been sent.
        QTRY_VERIFY(env.session.isBusy());
        QVERIFY(env.w->meEdit()->isReadOnly());

        env.w->meEdit()->setLines({}); // nothing to ask about on close
        env.w->close();
        // Closing deletes the window, so the QPointer turning null is what the check waits for,
        // for up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(env.w.isNull(), 5000);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!env.sc->executedSql().contains(QStringLiteral("BEGIN next; END;")));
        bool broken = false;
        // The loop looks for any transcript entry with error code 1013, and the test takes finding
        // one as the sign that the blocking call was broken.
        for (const db::TranscriptEntry& e : env.sc->transcript())
            broken = broken || e.errorCode == 1013;
        QVERIFY(broken);
        // The session stays connected after the break, and a plain query can still be run on it.
        QVERIFY(env.session.isConnected());
        // The session is free again for the main window.
        env.sc->expect(QStringLiteral("select 1 from dual")).returns(serverTime());
        db::Query q(env.session);
        q.setSql(QStringLiteral("select 1 from dual"));
        q.open();
        QVERIFY(!q.eof());
    }

    void debugShowsEachUnitAndCancelSkipsIt()
    {
        QStringList shown;
        // The answers are taken in order: the first unit is skipped and the second one is sent.
        std::deque<bool> answers{false, true};
        Env env(QStringLiteral("ANG"), [&](TfmEditPL::Hooks& h) {
            // The hook receives each unit's 0-based index and its text, and its return value
            // decides whether that unit is sent.
            h.showUnit = [&](QWidget*, int index, const QString& text) {
                shown << QString::number(index) + QLatin1Char(':') + text;
                const bool a = answers.front();
                answers.pop_front();
                return a;
            };
        });
        env.sc->expect(kTimeSql).returns(serverTime());
        env.sc->expectMatch(QStringLiteral("^BEGIN a; END;$")).processes(0);
        env.sc->expectMatch(QStringLiteral("^BEGIN b; END;$")).processes(0);
        env.sc->expect(plsql::errorQuerySql().join(' ')).returns(errorRows({}));
        QVERIFY(env.w->tbDebug()->isEnabled());
        env.w->tbDebug()->setChecked(true);
        env.w->meEdit()->setLines({"BEGIN a; END;", "/", "BEGIN b; END;"});
        QVERIFY(env.compile());
        // The hook sees each unit with a CRLF appended.
        QCOMPARE(shown, (QStringList{"0:BEGIN a; END;\r\n", "1:BEGIN b; END;\r\n"}));
        QCOMPARE(env.sc->executedSql().filter(QStringLiteral("BEGIN")), QStringList{"BEGIN b; END;\r\n"});
        // A skipped unit is not compiled: NOK, and the toggle stays down for the next try.
        QCOMPARE(env.w->edStatus()->text(), QStringLiteral("NOK"));
        QVERIFY(env.w->tbDebug()->isChecked());

        // Every unit sent and clean: OK, and the toggle is released.
        answers = {true, true};
        QVERIFY(env.compile());
        QCOMPARE(env.w->edStatus()->text(), QStringLiteral("OK"));
        QVERIFY(!env.w->tbDebug()->isChecked());
        // Without the toggle nothing is shown.
        shown.clear();
        // After the clean run the toggle is up, so this compile never calls the hook and the now
        // empty answer queue is never read.
        QVERIFY(env.compile());
        QVERIFY(shown.isEmpty());
    }

    void macroKeysAndPopupInTheEditor()
    {
        // The clock hook returns `now`, so the test decides how much time passes between key
        // events.
        qint64 now = 1000;
        Env env(
            QStringLiteral("ANG"), [&](TfmEditPL::Hooks& h) { h.clock = [&now] { return now; }; },
            "#s\r\nselect * from \r\n/Count\r\nselect count(*)\r\nfrom t\r\n");
        QMenu* popup = env.w->findChild<QMenu*>(QStringLiteral("pmEditMacros"));
        QVERIFY(popup);
        QCOMPARE(popup->actions().size(), 1);
        QCOMPARE(popup->actions().first()->text(), QStringLiteral("Count"));
        QWidget* editor = env.w->meEdit()->textWidget();
        editor->setFocus();
        const auto key = [editor](QEvent::Type type, bool repeat) {
            QKeyEvent e(type, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"), repeat);
            QApplication::sendEvent(editor, &e);
        };
        // A press, then an auto-repeat press 300 ms later, then a release: the s is held, so the
        // editor gets the macro text and no letter s.
        key(QEvent::KeyPress, false);
        now += 300;
        key(QEvent::KeyPress, true);
        key(QEvent::KeyRelease, false);
        QCOMPARE(env.w->meEdit()->text(), QStringLiteral("select * from "));
        // A press and release with no repeat in between types a plain s after the macro text.
        key(QEvent::KeyPress, false);
        key(QEvent::KeyRelease, false);
        QCOMPARE(env.w->meEdit()->text(), QStringLiteral("select * from s"));

        env.w->meEdit()->clear();
        popup->actions().first()->trigger();
        // The CRLF line ends of the macro become newlines, and the text is inserted with a leading
        // newline.
        QCOMPARE(env.w->meEdit()->text(), QStringLiteral("\nselect count(*)\nfrom t\n"));

        // While a compile holds the editor read-only, macros put nothing in.
        env.w->meEdit()->clear();
        env.w->meEdit()->setReadOnly(true);
        popup->actions().first()->trigger();
        key(QEvent::KeyPress, false);
        now += 300;
        key(QEvent::KeyPress, true);
        key(QEvent::KeyRelease, false);
        QCOMPARE(env.w->meEdit()->text(), QString());
        env.w->meEdit()->setReadOnly(false);
        // Restores the macro tables, so the ones loaded from this test's text do not reach later
        // tests.
        worksheet::resetMacroTables();
    }
};

QTEST_MAIN(TestTfmEditPLWindow)
#include "tst_TfmEditPLWindow.moc"
