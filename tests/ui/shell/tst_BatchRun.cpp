// A start with a command file: the first logon made by the start-up, the run of the command list through
// the windows, and how the run ends: the close timer after a clean run, an open program after a failure.

#include "BatchStart.h"
#include "ExsTable.h"
#include "core/common/Kript.h"
#include "core/common/Language.h"
#include "core/common/LoginData.h"
#include "ui/scripts/TfmErrors.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmConnect;
using vexa::ui::TfmMain;
namespace db = vexa::db;

namespace {

const QString kInvalidList = QStringLiteral("^select substr\\(object_name,1,40\\) object_name.*");

db::ResultSet invalidObjects(const QStringList& views)
{
    db::ResultSet rs;
    rs.columns = {{"OBJECT_NAME"},       {"OBJECT_TYPE"}, {"STATUS"},
                  {"LAST_MODIFICATION"}, {"TIMESTAMP"},   {"POZ"}};
    for (const QString& v : views)
        rs.rows.push_back({db::Value::text(v), db::Value::text(QStringLiteral("VIEW     ")),
                           db::Value::text(QStringLiteral("INVALID")),
                           db::Value::text(QStringLiteral("13.12.2026  21:05                ")),
                           db::Value::text(QStringLiteral("2026-12-13:21:05:40")), db::Value::text("C")});
    return rs;
}

db::ResultSet rollstat()
{
    db::ResultSet rs;
    rs.columns = {{"USN", db::ColumnType::Number}, {"STATUS", db::ColumnType::Text}};
    rs.rows.push_back({db::Value::integer(11), db::Value::text(QStringLiteral("OFFLINE"))});
    return rs;
}

} // namespace

class TestBatchRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { vexa::common::installLanguage(QStringLiteral("ANG")); }

    // OWNER and ERRORS with nothing invalid: the errors window opens and closes again, and the run ends with
    // the close timer, which ends the program a second later.
    void cleanRunEndsWithTheCloseTimer()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nOWNER duzezo\r\n\r\nERRORS\r\n");
        b.sc->expectMatch(kInvalidList).returns(invalidObjects({}));
        std::unique_ptr<TfmMain> w = b.start();
        QSignalSpy ended(w.get(), &TfmMain::programEnded);

        QTRY_VERIFY(w->batchResult().has_value());
        const vexa::batch::BatchResult& r = *w->batchResult();
        QVERIFY2(b.messages.entries.empty(), qPrintable(b.messages.texts("error").join('\n')));
        QVERIFY(r.ok);
        QVERIFY(r.closeAtEnd);
        QVERIFY(w->closeTimer()->isActive());
        QCOMPARE(w->state().connUser, QStringLiteral("KALM"));
        QCOMPARE(w->state().connServer, QStringLiteral("PROD.WORLD"));
        QCOMPARE(w->state().currOwner, QStringLiteral("DUZEZO"));
        // The owner of ERRORS without a parameter is the logged-on user.
        bool listedKalm = false;
        for (const db::TranscriptEntry& e : b.sc->transcript()) {
            for (const db::BindValue& bind : e.binds) {
                if (bind.name.toUpper() == QLatin1String("LASTNIK") && bind.value.toString() == "KALM")
                    listedKalm = true;
            }
        }
        QVERIFY(listedKalm);
        QVERIFY(!openWindow(QStringLiteral("fmErrors")));
        QStringList lines;
        for (const vexa::batch::CommandReport& c : r.commands)
            lines << QString::number(c.line) + QLatin1Char(' ') + c.text + (c.ok ? "" : " FAILED");
        QCOMPARE(lines, (QStringList{"2 OWNER DUZEZO", "4 ERRORS"}));
        // The start-up's automatic logon was the only one.
        QCOMPARE(b.automaticLogons, 1);
        QCOMPARE(b.interactiveLogons, 0);
        QVERIFY(!w->state().declRunParam);

        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 3000);
        QCOMPARE(ended.count(), 1);
    }

    void failureKeepsTheProgramOpen_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("shown");     // in the one message box the run shows; empty: none
        QTest::addColumn<bool>("errorsWindow"); // the errors window stays open with what is left
        QTest::newRow("keyword not in its list")
            << QByteArray("RESTRICTEDLOGIN FOO") << "RESTRICTEDLOGIN takes ENABLE or DISABLE, not \"FOO\""
            << false;
        QTest::newRow("keyword of LARGERB not in its list")
            << QByteArray("LARGERB YES") << "LARGERB takes ON or OFF, not \"YES\"" << false;
        QTest::newRow("owner that is no name") << QByteArray("OWNER \"A B\"") << "A B" << false;
        QTest::newRow("invalid objects remain") << QByteArray("ERRORS") << "" << true;
        QTest::newRow("errors of an owner that is no name") << QByteArray("ERRORS \"A B\"") << "A B" << true;
    }

    // One failed command anywhere keeps the program open, also when the commands after it succeed.
    void failureKeepsTheProgramOpen()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, shown);
        QFETCH(bool, errorsWindow);
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\n" + command + "\r\nOWNER LAST\r\n");
        b.sc->expectMatch(kInvalidList).returns(invalidObjects({QStringLiteral("V_B")}));
        b.sc->expect(QStringLiteral("ALTER VIEW \"KALM\".\"V_B\" COMPILE"))
            .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
        std::unique_ptr<TfmMain> w = b.start();

        QTRY_VERIFY(w->batchResult().has_value());
        const vexa::batch::BatchResult& r = *w->batchResult();
        QVERIFY(!r.ok);
        QVERIFY(!r.closeAtEnd);
        QCOMPARE(r.commands.size(), size_t(2));
        QVERIFY(!r.commands[0].ok);
        QVERIFY(r.commands[1].ok);
        QCOMPARE(w->state().currOwner, QStringLiteral("LAST"));
        const QStringList errorsShown = b.messages.texts("error");
        if (shown.isEmpty()) {
            QVERIFY2(errorsShown.isEmpty(), qPrintable(errorsShown.join('\n')));
        } else {
            QCOMPARE(errorsShown.size(), 1);
            QVERIFY2(errorsShown.first().contains(shown), qPrintable(errorsShown.first()));
        }
        QCOMPARE(b.interactiveLogons, 0);
        QWidget* errors = openWindow(QStringLiteral("fmErrors"));
        QCOMPARE(errors != nullptr, errorsWindow);
        if (errorsWindow && shown.isEmpty()) {
            QVERIFY(r.commands[0].message.contains(QStringLiteral("ORA-00942")));
            auto* window = qobject_cast<vexa::ui::TfmErrors*>(errors);
            QVERIFY(window);
            QCOMPARE(window->listedObjects().size(), size_t(1));
        }

        QTest::qWait(1300); // longer than the close timer
        QVERIFY(w->isVisible());
        QVERIFY(!w->closeTimer()->isActive());
        QVERIFY(!w->programEnding());
        if (errors)
            errors->close();
    }

    // A password without a database would leave the choice of database to chance: no logon and no command,
    // and the program stays open with the reason. A logon the user makes afterwards runs no command either.
    void connectWithoutDatabaseRunsNothing()
    {
        BatchStart b("CONNECT kalm tiger\r\nOWNER DUZEZO\r\n");
        b.answerInteractive = true;
        std::unique_ptr<TfmMain> w = b.start();

        QTRY_COMPARE(b.messages.texts("error"), QStringList{"No database given for CONNECT"});
        QCOMPARE(b.automaticLogons, 0);
        QVERIFY(!w->state().pAutoG);
        QVERIFY(!w->state().declRunParam);
        QVERIFY(b.sc->transcript().empty());

        // The next activation of the window offers the logon, as it does whenever it is disconnected.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &activate);
        QTRY_VERIFY(w->osOracle().isConnected());
        QCOMPARE(b.interactiveLogons, 1);
        QCOMPARE(b.automaticLogons, 0);
        QTest::qWait(100);
        QVERIFY(!w->batchResult().has_value());
        QCOMPARE(w->state().currOwner, QStringLiteral("KALM"));
        QVERIFY(w->isVisible());
        QVERIFY(!w->closeTimer()->isActive());
        QCOMPARE(b.messages.entries.size(), size_t(1));
    }

    // The command line completes the first CONNECT line: user, password and database after the file.
    void commandLineCompletesTheConnectLine()
    {
        BatchStart b("CONNECT\r\nOWNER X1\r\n",
                     {QStringLiteral("ana"), QStringLiteral("secret"), QStringLiteral("PROD.WORLD")});
        std::unique_ptr<TfmMain> w = b.start();
        QTRY_VERIFY(w->batchResult().has_value());
        QVERIFY(w->batchResult()->closeAtEnd);
        QCOMPARE(w->state().connUser, QStringLiteral("ANA"));
        QCOMPARE(w->state().connServer, QStringLiteral("PROD.WORLD"));
        QCOMPARE(w->state().currOwner, QStringLiteral("X1"));
        QVERIFY(w->closeTimer()->isActive());
        w->closeTimer()->stop();
    }

    // LARGERB ON without OFF: the segment goes online and the menu entry is checked, and the end of the run
    // takes it offline again and clears the mark.
    void largeRBFollowsTheMenuAndEndsOffline()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nLARGERB ON rbbig\r\n");
        std::unique_ptr<TfmMain> w = b.start();
        auto* entry = w->findChild<QAction*>(QStringLiteral("mmActivateLargeRB"));
        QVERIFY(entry);
        QSignalSpy marks(entry, &QAction::toggled);

        QTRY_VERIFY(w->batchResult().has_value());
        QVERIFY2(b.messages.entries.empty(), qPrintable(b.messages.texts("error").join('\n')));
        QStringList switches;
        for (const db::TranscriptEntry& e : b.sc->transcript()) {
            if (!e.sql.contains(QStringLiteral("activateLARGERB")))
                continue;
            QString line;
            for (const db::BindValue& bind : e.binds)
                line += bind.name.toUpper() + QLatin1Char('=') + bind.value.toString() + QLatin1Char(' ');
            switches << line.trimmed();
        }
        QCOMPARE(switches, (QStringList{"SEGMENT=RBBIG SMER=ONLINE", "SEGMENT=RBBIG SMER=OFFLINE"}));
        QCOMPARE(marks.count(), 2);
        QCOMPARE(marks.at(0).at(0).toBool(), true);
        QCOMPARE(marks.at(1).at(0).toBool(), false);
        QCOMPARE(w->state().currLargeRB, QStringLiteral("N"));
        QVERIFY(w->batchResult()->closeAtEnd);
        w->closeTimer()->stop();
    }

    // RESTRICTEDLOGIN ENABLE STOP asks while users without the privilege are on: No looks again, Yes gives
    // the database free, stops the list and leaves the program open.
    void restrictedLoginAsksUntilTheUserStops()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nRESTRICTEDLOGIN enable stop\r\nOWNER NEVER\r\n");
        b.sc->expect(QStringLiteral("ALTER SYSTEM ENABLE RESTRICTED SESSION")).processes(0);
        b.sc->expect(QStringLiteral("ALTER SYSTEM DISABLE RESTRICTED SESSION")).processes(0);
        db::ResultSet sessions;
        sessions.columns = {{"USERNAME"}, {"OSUSER"}, {"TERMINAL"}, {"PROGRAM"}};
        sessions.rows.push_back(
            {db::Value::text(QStringLiteral("CLERK")), db::Value::text(QStringLiteral("ana")),
             db::Value::text(QStringLiteral("PC7")), db::Value::text(QStringLiteral("kalmira.exe"))});
        b.sc->expectMatch(QStringLiteral("^select userName,osUser,terminal,program from v\\$session"))
            .returns(sessions);
        b.messages.answers = {false, true};
        std::unique_ptr<TfmMain> w = b.start();

        QTRY_VERIFY(w->batchResult().has_value());
        const QStringList questions = b.messages.texts("question");
        QCOMPARE(questions.size(), 2);
        QVERIFY2(questions.first().startsWith(QStringLiteral(
                     "There are non restricted sessions!  Terminate script execution?\r\n\r\n")),
                 qPrintable(questions.first()));
        QVERIFY(questions.first().contains(QStringLiteral("CLERK kalmira.exe PC7 ana")));
        QStringList alters;
        for (const QString& sql : b.sc->executedSql()) {
            if (sql.startsWith(QLatin1String("ALTER SYSTEM")))
                alters << sql;
        }
        QCOMPARE(alters, (QStringList{"ALTER SYSTEM ENABLE RESTRICTED SESSION",
                                      "ALTER SYSTEM DISABLE RESTRICTED SESSION"}));
        QCOMPARE(w->state().currOwner, QStringLiteral("KALM"));
        QVERIFY(!w->batchResult()->ok);
        QTest::qWait(1200);
        QVERIFY(w->isVisible());
        QVERIFY(!w->closeTimer()->isActive());
    }

    // CLEARLOGINDATA: the saved login data go when the program ends after its run. The CONNECT on line 2 is
    // the start's logon and is not made again.
    void clearLoginDataWhenTheProgramEnds()
    {
        QStandardPaths::setTestModeEnabled(true);
        BatchStart b("CLEARLOGINDATA\r\nCONNECT kalm tiger PROD.WORLD\r\n");
        const QString key = vexa::common::SiteSecrets::fromFile(b.site.path("MONITOR.INI")).loginKey();
        {
            const std::unique_ptr<QSettings> saved = vexa::common::loginDataSettings();
            QVERIFY(vexa::common::SaveLoginData(*saved, "ana", "pw", "PROD.WORLD", key));
            QVERIFY(vexa::common::ReadLoginData(*saved, key).has_value());
        }
        std::unique_ptr<TfmMain> w = b.start();
        QTRY_VERIFY_WITH_TIMEOUT(w->programEnding(), 5000);
        QVERIFY(w->batchResult().has_value() && w->batchResult()->closeAtEnd);
        QCOMPARE(b.automaticLogons, 1);
        QVERIFY(b.messages.entries.empty());
        const std::unique_ptr<QSettings> saved = vexa::common::loginDataSettings();
        QVERIFY(!vexa::common::ReadLoginData(*saved, key).has_value());
    }

    // SCRIPT through the modal script window: the stored statements run, the window closes itself, and the
    // run goes on to the end with the close timer.
    void scriptRunsInTheModalWindow()
    {
        // The parameters of a command line are upper-cased, folder and script name too: the script lies in
        // the current folder under an upper-case name.
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nSCRIPT upg_1 .\r\nOWNER AFTER\r\n");
        b.site.writeFile(QStringLiteral("UPG_1.sql"), "create table d1 (x number)\n/\ndrop index i9\n/\n");
        const shelltest::InFolder inSite(b.site.path(QString()));
        vexa::test::ExsTable exs;
        b.sc->expect(QStringLiteral("create table d1 (x number)")).processes(0);
        b.sc->expect(QStringLiteral("drop index i9")).processes(0);
        b.sc->expect(QStringLiteral("select * from v$rollstat  where usn in\n"
                                    " (select usn  from v$rollname where name=:largeRB)"))
            .returns(rollstat());
        exs.attach(*b.sc);
        // A window that stays open would hold the run, and the test, forever.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] { delete openWindow(QStringLiteral("fmScript")); });
        guard.start(20000);
        std::unique_ptr<TfmMain> w = b.start();

        QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 20000);
        QVERIFY2(guard.isActive(), "the script window closed itself");
        const vexa::batch::BatchResult& r = *w->batchResult();
        QVERIFY2(b.messages.entries.empty(), qPrintable(b.messages.texts("error").join('\n')));
        QVERIFY(r.ok);
        QCOMPARE(exs.statuses(QStringLiteral("UPG_1")), QStringLiteral("XX"));
        QVERIFY(!w->state().pExecuteScriptNapaka);
        QCOMPARE(w->state().currentScript, QStringLiteral("UPG_1"));
        QCOMPARE(w->state().currOwner, QStringLiteral("AFTER"));
        QVERIFY(w->closeTimer()->isActive());
        w->closeTimer()->stop();
    }
};

QTEST_MAIN(TestBatchRun)
#include "tst_BatchRun.moc"
