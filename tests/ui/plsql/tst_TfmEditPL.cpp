/*
 * Tests the PL/SQL editor window's compile, save and navigation behaviour against a replay
 * scenario. Each test builds an Env, queues the statements the compile is expected to send, loads
 * or types text, and waits for compileFinished through Env::compile. The compile tests check how
 * server error rows are placed on editor lines, the NOK status and the error panel. Other tests
 * cover refusal while a transaction is open, closing after an automatic compile, file encoding and
 * line ends on save, and the Twin keyword jump. RecordingMessenger collects the error messages and
 * questions so that they can be compared.
 */
#include "CompileReplay.h"
#include "EditPLEnv.h"
#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/plsql/CompileEngine.h"
#include "core/shell/AppState.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/plsql/TfmEditPL.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa;
using vexa::test::Env;
using vexa::ui::TfmEditPL;

namespace {

using vexa::testing::errorRows;
using vexa::testing::serverTime;
// Every compile here expects this query, answered with serverTime.
const QString kTimeSql = vexa::testing::kCompileTimeSql;

const char* const kPackage = "CREATE OR REPLACE PACKAGE pck_x IS\r\n"      // 1
                             "  PROCEDURE p;\r\n"                          // 2
                             "END pck_x;\r\n"                              // 3
                             "/\r\n"                                       // 4
                             "\r\n"                                        // 5
                             "CREATE OR REPLACE PACKAGE BODY pck_x IS\r\n" // 6
                             "\r\n"                                        // 7
                             "  PROCEDURE p IS\r\n"                        // 8
                             "  BEGIN\r\n"                                 // 9
                             "    nul;\r\n"                                // 10
                             "  END;\r\n"                                  // 11
                             "END pck_x;\r\n"                              // 12
                             "/\r\n";

// The package compiles, its body has two errors.
void expectPackageCompile(Env& env)
{
    env.sc->expect(kTimeSql).returns(serverTime());
    // The package spec is created without a warning.
    env.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PACKAGE pck_x IS .*")).processes(0);
    // The body is created with warning 24344, success with compilation error.
    env.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PACKAGE BODY pck_x IS .*"))
        .warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
    env.sc->expect(plsql::errorQuerySql().join(' '))
        .returns(errorRows({}))
        .then()
        .returns(errorRows({{"PCK_X", 4, 5, "PLS-00201: identifier 'NUL' must be declared"},
                            {"PCK_X", 5, 3, "PL/SQL: Statement ignored"}}));
}

} // namespace

class TestTfmEditPL : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errorInTheSecondUnitIsShownOnItsLine()
    {
        Env env;
        expectPackageCompile(env);
        QVERIFY(env.w->naloziFile(env.file("pck_x.sql", kPackage)));
        QCOMPARE(env.w->windowTitle(), QStringLiteral("pck_x.sql"));

        QVERIFY(env.compile());
        QCOMPARE(env.w->edStatus()->text(), QStringLiteral("NOK"));
        QVERIFY(env.w->pnErrors()->isVisible());
        // Line/column, three spaces, then the server text: 10/5 for the first error.
        QCOMPARE(env.w->edErrText()->text(),
                 QStringLiteral("10/5   PLS-00201: identifier 'NUL' must be declared"));
        QCOMPARE(env.w->lbObject()->text(), QStringLiteral("PCK_X"));
        QCOMPARE(env.w->meEdit()->cursorLine(), 10);
        QCOMPARE(env.w->meEdit()->cursorColumn(), 5);
        // Both error lines stay marked, while only the current error is the shown line.
        QCOMPARE(env.w->meEdit()->errorLines(), (QList<int>{10, 11}));
        QCOMPARE(env.w->meEdit()->shownErrorLine(), 10);
        QCOMPARE(env.w->findChild<QLabel*>(QStringLiteral("lbLine"))->text(), QStringLiteral("Line: 10"));
        QVERIFY(!env.w->meEdit()->isReadOnly());
        QVERIFY(env.messages.errors.isEmpty());

        // The next error moves the cursor and the shown line; the marks stay.
        env.w->findChild<QPushButton*>(QStringLiteral("btNext"))->click();
        // btNext goes to the second and last error, then disables itself.
        QCOMPARE(env.w->meEdit()->cursorLine(), 11);
        QCOMPARE(env.w->meEdit()->shownErrorLine(), 11);
        QVERIFY(!env.w->findChild<QPushButton*>(QStringLiteral("btNext"))->isEnabled());

        if (const QString shots = qEnvironmentVariable("VEXA_SCREENSHOT_DIR"); !shots.isEmpty())
            QVERIFY(env.w->grab().save(shots + "/editpl_errors_ANG.png"));
    }

    void refusedInATransactionWithNothingSent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("worksheet");
        QTest::addColumn<QString>("message");
        QTest::newRow("worksheet") << "ANG" << true << "Open transaction. Compiling is not available!";
        QTest::newRow("main session") << "ANG" << false << "Open transaction. Compiling is not available!";
        QTest::newRow("main session, Slovenian")
            << "SLO" << false << "Odprta transakcija. Prevajanje ni možno!";
        QTest::newRow("worksheet, Slovenian") << "SLO" << true << "Odprta transakcija. Prevajanje ni možno!";
    }
    void refusedInATransactionWithNothingSent()
    {
        QFETCH(QString, language);
        QFETCH(bool, worksheet);
        QFETCH(QString, message);
        Env env(language);
        env.w->meEdit()->setLines({"BEGIN NULL; END;"});
        QStringList sent;
        if (worksheet) {
            env.worksheetInTransaction = true;
            // The worksheet refusal is checked straight after the click, without waiting for
            // compileFinished.
            env.w->spCompileClick();
        } else {
            env.sc->expect(QStringLiteral("update t set a = 1")).processes(1);
            db::Statement dml(env.session);
            dml.setSql(QStringLiteral("update t set a = 1"));
            dml.execute();
            sent << QStringLiteral("update t set a = 1");
            // With the main session in a transaction, the refused compile still emits
            // compileFinished within 5 s.
            QVERIFY(env.compile());
        }
        QCOMPARE(env.messages.errors, QStringList{message});
        // Only the user's own update was sent: neither the time query nor any CREATE.
        QCOMPARE(env.sc->executedSql(), sent);
        // A refused compile leaves the status empty, not NOK.
        QCOMPARE(env.w->edStatus()->text(), QString());
        QVERIFY(!env.w->isCompiling());
    }

    void autoCompileClosesOnlyWhenClean()
    {
        {
            Env env;
            env.sc->expect(kTimeSql).returns(serverTime());
            env.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PROCEDURE p .*")).processes(0);
            env.sc->expect(plsql::errorQuerySql().join(' ')).returns(errorRows({}));
            env.w->meEdit()->setLines({"CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"});
            env.w->AutoCompile = true;
            QSignalSpy closed(env.w.data(), &TfmEditPL::closed);
            // The text is set again after AutoCompile is switched on, and the Save Changes
            // question below shows it counted as unsaved.
            env.w->meEdit()->setLines({"CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"});
            // A clean compile closes the window, which may already be gone when the spy returns,
            // so a null pointer also passes.
            QVERIFY(env.compile() || !env.w);
            QCOMPARE(closed.count(), 1);
            // The unsaved text was offered for saving before the window went (answered No).
            QCOMPARE(env.messages.questions, QStringList{"Save Changes"});
            // The QPointer clears once the window is destroyed, and then the Env destructor skips
            // it.
            QTRY_VERIFY(env.w.isNull());
        }
        {
            Env env;
            env.sc->expect(kTimeSql).returns(serverTime());
            env.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PROCEDURE p .*"))
                .warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
            // One error row keeps the window open with its error panel.
            env.sc->expect(plsql::errorQuerySql().join(' ')).returns(errorRows({{"P", 1, 30, "PLS-00201"}}));
            QVERIFY(env.w->naloziFile(env.file("p.sql", "CREATE OR REPLACE PROCEDURE p IS BEGIN nul; END;")));
            env.w->AutoCompile = true;
            QSignalSpy closed(env.w.data(), &TfmEditPL::closed);
            QVERIFY(env.compile());
            QCOMPARE(closed.count(), 0);
            QVERIFY(env.w->isVisible());
            QVERIFY(env.w->pnErrors()->isVisible());
            QCOMPARE(env.w->edStatus()->text(), QStringLiteral("NOK"));
        }
    }

    // Warning 24344 with no error rows still counts as NOK. It opens no error panel and reports
    // one message naming the object as the upper-cased owner.name.
    void createdWithErrorsThatCannotBeReadIsNok()
    {
        Env env;
        env.sc->expect(kTimeSql).returns(serverTime());
        // The pattern is unanchored, so it matches wherever PROCEDURE duzezo.p appears in the sent
        // text.
        env.sc->expectMatch(QStringLiteral(".*PROCEDURE duzezo\\.p .*"))
            .warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
        env.sc->expect(plsql::errorQuerySql().join(' ')).returns(errorRows({}));
        env.w->meEdit()->setLines({"-- v1.2", "CREATE OR REPLACE PROCEDURE duzezo.p IS BEGIN x; END;"});
        QVERIFY(env.compile());
        QCOMPARE(env.w->edStatus()->text(), QStringLiteral("NOK"));
        QVERIFY(!env.w->pnErrors()->isVisible());
        QCOMPARE(env.messages.errors.size(), 1);
        QVERIFY2(env.messages.errors[0].contains("DUZEZO.P"), qPrintable(env.messages.errors[0]));
    }

    void savingKeepsEncodingAndLineEnds()
    {
        Env env;
        QByteArray cp1250;
        // The file is written in code page 1250 with CRLF ends, and both must survive a load and
        // save.
        QVERIFY(common::encodeWindows1250(QStringLiteral("-- šifra\r\nBEGIN NULL; END;\r\n"), &cp1250));
        const QString path = env.file("p.sql", cp1250);
        QVERIFY(env.w->naloziFile(path));
        QVERIFY(!env.w->isChanged());
        env.w->meEdit()->setLines({"-- šifra č", "BEGIN NULL; END;"});
        QVERIFY(env.w->isChanged());
        QVERIFY(env.w->btSaveClick());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray expected;
        QVERIFY(common::encodeWindows1250(QStringLiteral("-- šifra č\r\nBEGIN NULL; END;\r\n"), &expected));
        // The save keeps code page 1250 and CRLF, and ends the last line with CRLF too.
        QCOMPARE(f.readAll(), expected);
        QVERIFY(!env.w->isChanged());

        // A character code page 1250 cannot hold moves the file to UTF-8 rather than losing it.
        env.w->meEdit()->setLines({"-- ☃"});
        QVERIFY(env.w->btSaveClick());
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The character is written as its three UTF-8 bytes, with no byte order mark.
        QCOMPARE(f.readAll(), QByteArray("-- \xe2\x98\x83\r\n"));

        // New asks about unsaved work; Save without a file says how to go on.
        env.w->meEdit()->setLines({"x"});
        // The answer false declines saving when New asks, so the text is dropped.
        env.messages.answers = {false};
        env.w->btNewClick();
        QCOMPARE(env.messages.questions, QStringList{"Save Changes"});
        QVERIFY(env.w->meEdit()->lines().isEmpty());
        // New leaves no file, so Save fails with the Save As hint.
        QVERIFY(!env.w->btSaveClick());
        QCOMPARE(env.messages.errors, QStringList{"NO ACTIVE FILE!  USE \"SAVE AS\" OPTION"});
        QVERIFY(!env.w->naloziFile(env.dir.filePath("missing.sql")));
        QCOMPARE(env.messages.errors.last(), QStringLiteral("File does not exists"));
    }

    void twinButtonSelectsTheClosingKeyword()
    {
        Env env;
        env.w->meEdit()->setLines({"BEGIN", "IF x THEN", "END IF;", "END;"});
        env.w->meEdit()->setSelection(1, 1, 1, 6);
        env.w->findChild<QAction*>(QStringLiteral("tbTwin"))->trigger();
        QCOMPARE(env.w->meEdit()->selectedText(), QStringLiteral("END"));
        QCOMPARE(env.w->meEdit()->cursorLine(), 4);
    }

    // Runs only when VEXA_SCREENSHOT_DIR is set. With the package errors under SLO, the line label
    // reads Vrsta: 10.
    void slovenianScreenshot()
    {
        const QString shots = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
        if (shots.isEmpty())
            QSKIP("VEXA_SCREENSHOT_DIR is not set");
        Env env(QStringLiteral("SLO"));
        expectPackageCompile(env);
        QVERIFY(env.w->naloziFile(env.file("pck_x.sql", kPackage)));
        QVERIFY(env.compile());
        QCOMPARE(env.w->findChild<QLabel*>(QStringLiteral("lbLine"))->text(), QStringLiteral("Vrsta: 10"));
        QVERIFY(env.w->grab().save(shots + "/editpl_errors_SLO.png"));
    }
};

QTEST_MAIN(TestTfmEditPL)
#include "tst_TfmEditPL.moc"
