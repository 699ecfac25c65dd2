// The logon of the main session through the dialog, what follows it, and ending a session.

#include "ShellTestSupport.h"
#include "core/common/Language.h"
#include "core/db/Statement.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSignalSpy>

using shelltest::CapturingMessenger;
using shelltest::Site;
using vexa::ui::TfmConnect;
using vexa::ui::TfmMain;

namespace {

// Holds what the logon dialog showed and did, as the modal handler saw it, so the test can check
// it after trigger() has returned.
struct DialogResult {
    bool stillOpen = false;
    // Read right after Connect and before Exit is pressed, so a refused logon can be seen not to
    // leave the session connected.
    bool connectedWhileOpen = false;
    // The user and password as pre-filled when the dialog opened, read before fillLogon overwrites
    // them.
    QString initialUser;
    QString initialPassword;
};

// Logs on through the dialog that `trigger` opens; a dialog that stays open after Connect is left with Exit.
DialogResult logOn(const std::function<void()>& trigger, const QString& user, const QString& password,
                   const QString& database, TfmMain& w)
{
    DialogResult r;
    // The handler is set up before trigger() runs, so it is in place when the modal dialog opens
    // and does its work inside that dialog.
    shelltest::onModal<TfmConnect>([&](TfmConnect* d) {
        r.initialUser = d->edUser()->text();
        r.initialPassword = d->edPassword()->text();
        shelltest::fillLogon(d, user, password, database);
        d->btConnect()->click();
        r.stillOpen = d->isVisible();
        r.connectedWhileOpen = w.osOracle().isConnected();
        // A dialog still visible after Connect means the logon was refused; Exit then closes it,
        // and for the main session that also ends the program, as logonOutcomes checks.
        if (r.stillOpen)
            d->btExit()->click();
    });
    trigger();
    return r;
}

// Counts transcript entries of one call kind whose SQL contains sqlPart, ignoring case. Callers
// that pass only a call name, such as commit or rollback, use the default empty sqlPart to count
// every entry of that kind.
int countCalls(const vexa::db::Scenario& sc, const QString& call, const QString& sqlPart = QString())
{
    int n = 0;
    for (const auto& e : sc.transcript()) {
        if (e.call == call && e.sql.contains(sqlPart, Qt::CaseInsensitive))
            ++n;
    }
    return n;
}

} // namespace

class TestShellLogon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vexa::common::installLanguage(QStringLiteral("ANG")); }

    void logonOutcomes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rightsQueries");

        // The rows cover an exempt schema accepted in lower case with no rights query, an
        // application user with and without the USERADMI right (one rights query each), a refusal
        // from the server, and the two empty-field checks.
        QTest::newRow("exempt schema, any case") << "kalm"
                                                 << "tiger"
                                                 << "PROD.WORLD" << true << "" << 0;
        QTest::newRow("application user with USERADMI") << "ANA"
                                                        << "pw"
                                                        << "DEV" << true << "" << 1;
        QTest::newRow("application user without USERADMI")
            << "CLERK"
            << "pw"
            << "DEV" << false << "ACCESS DENIED \r\n\r\nUporabnik CLERK nima pravice za dostop." << 1;
        QTest::newRow("server refuses")
            << "NOBODY"
            << "pw"
            << "DEV" << false << "ACCESS DENIED \r\n\r\nORA-01017: invalid username/password; logon denied"
            << 0;
        // An empty password and an empty database give the same message and run no rights query.
        QTest::newRow("empty password") << "KALM"
                                        << ""
                                        << "DEV" << false << "Prazno geslo ali baza!" << 0;
        QTest::newRow("empty database") << "KALM"
                                        << "tiger"
                                        << "" << false << "Prazno geslo ali baza!" << 0;
    }

    void logonOutcomes()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(bool, connected);
        QFETCH(QString, message);
        QFETCH(int, rightsQueries);

        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        // The spy is attached before the dialog runs, so an end of the program emitted during the
        // logon is counted.
        QSignalSpy ended(&w, &TfmMain::programEnded);
        const DialogResult r = logOn([&] { w.tbConnectClick(); }, user, password, database, w);

        // A rights query is an open whose SQL names KALM.ISEC_USERS in any case; the count is
        // checked for accepted and refused users alike.
        QCOMPARE(countCalls(*sc, QStringLiteral("open"), QStringLiteral("KALM.ISEC_USERS")), rightsQueries);
        if (connected) {
            QVERIFY(!r.stillOpen);
            QVERIFY(w.osOracle().isConnected());
            QVERIFY(messages.entries.empty());
            // The stored user is upper-cased, e.g. kalm becomes KALM, while password and database
            // are kept as typed.
            QCOMPARE(w.state().connUser, user.toUpper());
            QCOMPARE(w.state().connPassword, password);
            QCOMPARE(w.state().connServer, database);
            QVERIFY(!w.programEnding());
            return;
        }
        // The dialog stays open with the reason; a refused user is not left logged on.
        QVERIFY(r.stillOpen);
        QVERIFY(!r.connectedWhileOpen);
        QCOMPARE(messages.texts(QStringLiteral("error")), QStringList{message});
        QVERIFY(w.state().connUser.isEmpty());
        // Leaving the dialog with Exit then ends the program.
        QVERIFY(w.programEnding());
        QCOMPARE(ended.count(), 1);
    }

    void utilitySchemaUsesItsOwnPassword()
    {
        Site site;
        // CURR_USER in the settings names the utility schema, so the dialog opens with that user
        // and the utility password rather than the main one.
        site.writeFile(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\nCURR_USER=vexa_util\r\n");
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        // Different values for the two passwords show which one the dialog pre-fills and which one
        // the logon overwrites; the main password must stay kalm-pw.
        w.state().connPassword = QStringLiteral("kalm-pw");
        w.state().connPasswordUtil = QStringLiteral("util-pw");

        const DialogResult r = logOn([&] { w.tbConnectClick(); }, QStringLiteral("VEXA_UTIL"),
                                     QStringLiteral("new-util-pw"), QStringLiteral("TEST"), w);
        QCOMPARE(r.initialUser, QStringLiteral("VEXA_UTIL"));
        QCOMPARE(r.initialPassword, QStringLiteral("util-pw"));
        QVERIFY(w.osOracle().isConnected());
        QCOMPARE(w.state().connPasswordUtil, QStringLiteral("new-util-pw"));
        QCOMPARE(w.state().connPassword, QStringLiteral("kalm-pw"));
        QCOMPARE(w.state().currOwner, QStringLiteral("VEXA_UTIL"));
        // The password never reaches the transcript.
        for (const auto& e : sc->transcript())
            QVERIFY2(!e.sql.contains(QStringLiteral("new-util-pw")), qPrintable(e.sql));
    }

    void afterLogonTitlePopupAndTools()
    {
        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        // The logon is queued before show(), since showing the window opens the logon dialog; the
        // QTRY checks then wait for the connection and for the title set after it.
        shelltest::logOnAtNextDialog(QStringLiteral("kalm"), QStringLiteral("tiger"),
                                     QStringLiteral("PROD.WORLD"));
        w.show();
        QTRY_VERIFY(w.osOracle().isConnected());
        QTRY_VERIFY(w.windowTitle().contains(QStringLiteral("Oracle:")));
        QVERIFY(messages.entries.empty());

        // The title is the base text, two blanks, USER@SERVER, two blanks, the server version
        // after "Oracle:", then p_verzijaPLSQL and the replay suffix.
        QCOMPARE(w.windowTitle(), QStringLiteral("PL/SQL Editor  KALM@PROD.WORLD  Oracle:19.0.0.0.0") +
                                      w.state().p_verzijaPLSQL + QStringLiteral(" - REPLAY"));
        QStringList lines;
        // Separators are written as "-", so the popup's order, divider included, is compared as
        // one list.
        for (QAction* a : w.oraclePopup()->actions())
            lines << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(lines, (QStringList{"ORACLE:", "-", "Version : 19.0.0.0.0(0)", "Server  : PROD.WORLD",
                                     "User    : KALM"}));
        QCOMPARE(w.state().ORACLEVersion, QStringLiteral("19"));
        QCOMPARE(w.state().p_hostAudit, QStringLiteral("L"));
        QCOMPARE(w.state().currOwner, QStringLiteral("KALM"));
        QVERIFY(w.findChild<QAction*>(QStringLiteral("mmSystemParams"))->isVisible());
        QVERIFY(w.findChild<QAction*>(QStringLiteral("mmUtilities"))->isEnabled());
        QVERIFY(!w.findChild<QAction*>(QStringLiteral("tbConnect"))->isChecked());
        // The date-format statement runs once per logon; any entry in unmatched() fails the test
        // and is printed, one per line.
        QCOMPARE(countCalls(*sc, QStringLiteral("execute"), QStringLiteral("nls_date_format")), 1);
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));

        // Disconnect ends the session and takes the tools away; the next activation asks for a logon again.
        shelltest::onModal<TfmConnect>([](TfmConnect* d) { d->btExit()->click(); });
        // The Exit handler is queued first for the logon dialog that the next activation opens.
        w.findChild<QAction*>(QStringLiteral("mmDisconnect"))->trigger();
        QVERIFY(!w.findChild<QAction*>(QStringLiteral("mmUtilities"))->isEnabled());
        // After a disconnect, activating the window asks for a logon again; the queued Exit there
        // ends the program, so programEnding shows that the dialog came up.
        w.activateWindow();
        QTRY_VERIFY(w.programEnding());
    }

    void dialogCaptionBeforeTheWindowShows()
    {
        // Logged on from the menu while the window is not active: the dialog's caption form stays.
        Site site;
        CapturingMessenger messages;
        TfmMain w(site.options(shelltest::scenario(QStringLiteral("shell_logon.json"))));
        // A stored password is set to show that a logon from the menu leaves the password field
        // empty instead of pre-filling it.
        w.state().connPassword = QStringLiteral("forgotten");
        const DialogResult r = logOn([&] { w.mmConnectClick(); }, QStringLiteral("Kalm"),
                                     QStringLiteral("tiger"), QStringLiteral("DEV"), w);
        QCOMPARE(r.initialPassword, QString());
        // The title is two blanks and (Kalm@DEV) with the user as typed, not upper-cased, then the
        // replay suffix.
        QCOMPARE(w.windowTitle(), QStringLiteral("  (Kalm@DEV) - REPLAY"));
    }

    void failingDictionaryCheckEndsTheProgram()
    {
        Site site;
        CapturingMessenger messages;
        // With the shell_no_dictionary scenario the logon is followed by the missing-rights error
        // alone, and the program ends with programEnded emitted once.
        TfmMain w(site.options(shelltest::scenario(QStringLiteral("shell_no_dictionary.json"))));
        QSignalSpy ended(&w, &TfmMain::programEnded);
        logOn([&] { w.tbConnectClick(); }, QStringLiteral("KALM"), QStringLiteral("tiger"),
              QStringLiteral("DEV"), w);
        QCOMPARE(
            messages.texts(QStringLiteral("error")),
            QStringList{"CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !"});
        QVERIFY(w.programEnding());
        QCOMPARE(ended.count(), 1);
    }

    void reconnectingAsksAboutTheOpenTransaction_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("ending");
        // Yes to the question commits and No rolls back; the ending column is also the call name
        // counted in the transcript.
        QTest::newRow("Yes commits") << true << "commit";
        QTest::newRow("No rolls back") << false << "rollback";
    }

    void reconnectingAsksAboutTheOpenTransaction()
    {
        QFETCH(bool, answer);
        QFETCH(QString, ending);
        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        logOn([&] { w.tbConnectClick(); }, QStringLiteral("KALM"), QStringLiteral("tiger"),
              QStringLiteral("DEV"), w);
        QVERIFY(w.osOracle().isConnected());
        vexa::db::Statement st(w.osOracle());
        st.setSql(QStringLiteral("update scratch set x = 1"));
        // An uncommitted update leaves the session in a transaction, which the second logon has to
        // deal with before it changes the session.
        st.execute();
        QVERIFY(w.osOracle().inTransaction());

        // The answer is queued before the second logon, since the question is asked during it.
        messages.answers.push_back(answer);
        logOn([&] { w.tbConnectClick(); }, QStringLiteral("KALM"), QStringLiteral("tiger"),
              QStringLiteral("PROD.WORLD"), w);
        QCOMPARE(messages.texts(QStringLiteral("question")), QStringList{"Commit current transaction"});
        QCOMPARE(countCalls(*sc, ending), 1);
        QCOMPARE(w.state().connServer, QStringLiteral("PROD.WORLD"));
        // The work was ended before the session was given up.
        QStringList calls;
        // Only connect and the chosen ending are kept, so the order connect, ending, connect
        // proves the work was closed on the old session before the new one opened.
        for (const auto& e : sc->transcript()) {
            if (e.call == ending || e.call == QLatin1String("connect"))
                calls << e.call;
        }
        QCOMPARE(calls, (QStringList{"connect", ending, "connect"}));
    }

    void disconnectAsksAboutTheOpenTransaction()
    {
        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        logOn([&] { w.tbConnectClick(); }, QStringLiteral("KALM"), QStringLiteral("tiger"),
              QStringLiteral("DEV"), w);
        vexa::db::Statement st(w.osOracle());
        st.setSql(QStringLiteral("update scratch set x = 1"));
        st.execute();
        // Yes is queued before the disconnect, so the transaction is committed once and the
        // session is closed afterwards.
        messages.answers.push_back(true);
        w.mmDisconnectClick();
        QCOMPARE(messages.texts(QStringLiteral("question")), QStringList{"Commit current transaction"});
        QCOMPARE(countCalls(*sc, QStringLiteral("commit")), 1);
        QVERIFY(!w.osOracle().isConnected());
    }

    void privateSessionCaptionAndExit()
    {
        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        w.state().connUser = QStringLiteral("ANA");
        // A separate Session on the same scenario, named ORA_TMP1, is the dialog's target instead
        // of the main window's session.
        vexa::db::Session own(std::make_unique<vexa::db::ReplayBackend>(sc), QStringLiteral("ORA_TMP1"));
        QWidget sheet;
        sheet.setWindowTitle(QStringLiteral("Work Sheet 1"));

        // Two rounds show that logging on again does not add the (user@database) suffix to the
        // form's caption a second time.
        for (int round = 0; round < 2; ++round) {
            TfmConnect d(w);
            d.doaOracle = &own;
            d.connForm = &sheet;
            shelltest::logOnAtNextDialog(QStringLiteral("KALM"), QStringLiteral("tiger"),
                                         QStringLiteral("DEV"));
            QCOMPARE(d.exec(), int(QDialog::Accepted));
        }
        // The worksheet keeps its own caption; the main session's state is not touched.
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Work Sheet 1  (KALM@DEV)"));
        QVERIFY(own.isConnected());
        QVERIFY(!w.osOracle().isConnected());
        // The main session stays disconnected and connUser keeps its earlier value ANA, so a
        // private logon writes none of the main state.
        QCOMPARE(w.state().connUser, QStringLiteral("ANA"));

        TfmConnect d(w);
        d.doaOracle = &own;
        d.connForm = &sheet;
        shelltest::onModal<TfmConnect>([](TfmConnect* dlg) { dlg->btExit()->click(); });
        d.exec();
        // Exit on a dialog for a private session closes only the dialog: neither exitedProgram nor
        // programEnding is set.
        QVERIFY(!d.exitedProgram());
        QVERIFY(!w.programEnding());
    }

    void automaticLogonPressesConnectByItself()
    {
        Site site;
        site.writeFile(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\nCURR_USER=kalm\r\nCURR_SERVER=dev\r\n");
        CapturingMessenger messages;
        TfmMain w(site.options(shelltest::scenario(QStringLiteral("shell_logon.json"))));
        w.state().connPassword = QStringLiteral("tiger");
        // With pAutoG set and user, server and password known, the dialog connects with no handler
        // pressing Connect; the handler only reads the Save box.
        w.state().pAutoG = true;
        bool saveEnabled = true;
        shelltest::onModal<TfmConnect>([&](TfmConnect* d) { saveEnabled = d->cbConnect()->isEnabled(); });
        w.tbConnectClick();
        QVERIFY(w.osOracle().isConnected());
        QVERIFY(!saveEnabled);
        // The logon clears pAutoG, and the server read as dev is stored upper-cased as DEV.
        QVERIFY(!w.state().pAutoG);
        QCOMPARE(w.state().connServer, QStringLiteral("DEV"));
    }

    void largeSegmentIsSwitchedOffWhenTheWindowCloses()
    {
        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        logOn([&] { w.tbConnectClick(); }, QStringLiteral("KALM"), QStringLiteral("tiger"),
              QStringLiteral("DEV"), w);
        // D marks the large segment as switched on, so closing the window has to switch it off.
        w.state().currLargeRB = QStringLiteral("D");
        w.close();
        QCOMPARE(w.state().currLargeRB, QStringLiteral("N"));
        QString direction;
        // direction keeps the SMER bind of the last activateLARGERB call, so the check sees the
        // final switch, which must be OFFLINE; the flag goes back to N and the menu entry is
        // unchecked.
        for (const auto& e : sc->transcript()) {
            if (e.sql.contains(QStringLiteral("activateLARGERB"))) {
                for (const auto& b : e.binds) {
                    if (b.name == QLatin1String("SMER"))
                        direction = b.value.toString();
                }
            }
        }
        QCOMPARE(direction, QStringLiteral("OFFLINE"));
        QVERIFY(!w.findChild<QAction*>(QStringLiteral("mmActivateLargeRB"))->isChecked());
    }
};

QTEST_MAIN(TestShellLogon)
#include "tst_ShellLogon.moc"
