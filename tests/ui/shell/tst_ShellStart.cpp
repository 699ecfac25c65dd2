// The main window from start-up to its first logon dialog: settings, language, collapsing, window lists and
// the entries whose windows are still to come.

#include "ShellTestSupport.h"
#include "core/common/Language.h"
#include "core/db/BackendProvider.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QToolBar>

using shelltest::CapturingMessenger;
using shelltest::Site;
using vexa::ui::TfmConnect;
using vexa::ui::TfmMain;

namespace {

// Finds an action by object name and aborts the run if it is missing, so a renamed entry fails at
// once instead of a null pointer being dereferenced by the caller.
QAction* action(TfmMain& w, const char* name)
{
    auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

// Finds a field's caption through the label whose buddy it is. A field with no such label yields
// "<no label>", which matches no expected text, so the case fails.
QString labelFor(const TfmConnect& d, const QWidget* buddy)
{
    for (const QLabel* l : d.findChildren<QLabel*>()) {
        if (l->buddy() == buddy)
            return l->text();
    }
    return QStringLiteral("<no label>");
}

} // namespace

class TestShellStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test rows switch the global language; restoring ANG at the end keeps later code in the
    // process on English.
    void cleanupTestCase() { vexa::common::installLanguage(QStringLiteral("ANG")); }

    void startWithoutSettingsFile()
    {
        Site site;
        CapturingMessenger messages;
        TfmMain w(site.options(shelltest::scenario(QStringLiteral("shell_logon.json"))));
        QVERIFY(messages.entries.empty());

        // With no settings file the collapsed position comes from the primary screen: top is
        // height minus 110 and left is width minus window width minus 35, e.g. a 1080-high screen
        // gives top 970.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(w.state().currMinTop, screen.height() - 110);
        QCOMPARE(w.state().currMinLeft, screen.width() - w.width() - 35);
        QCOMPARE(w.connectMenu()->title(), QStringLiteral("&Connect/Setup"));
        // nizMain, four blanks, then the version text that begins with five.
        const QString start =
            QStringLiteral("PL/SQL Editor") + QString(9, QLatin1Char(' ')) + QStringLiteral("Ver.");
        QVERIFY2(w.windowTitle().startsWith(start), qPrintable(w.windowTitle()));
        QVERIFY(w.windowTitle().endsWith(w.state().p_verzijaPLSQL + QStringLiteral(" - REPLAY")));
        QVERIFY(w.state().p_verzijaPLSQL.endsWith(QStringLiteral(") ")));

        // Showing the window brings the logon: empty user, the first name the client knows selected.
        QString user, database, caption;
        // -2 is no combo index, not even -1 for no selection, so a handler that never ran cannot
        // pass the index 0 check.
        int index = -2;
        bool saveEnabled = false;
        shelltest::onModal<TfmConnect>([&](TfmConnect* d) {
            user = d->edUser()->text();
            database = d->cbDatabases()->currentText();
            index = d->cbDatabases()->currentIndex();
            caption = d->windowTitle();
            saveEnabled = d->cbConnect()->isEnabled();
            d->btExit()->click();
        });
        // The spy is made before show(), since showing opens the logon whose Exit ends the
        // program.
        QSignalSpy ended(&w, &TfmMain::programEnded);
        w.show();
        QTRY_VERIFY(w.programEnding());
        QCOMPARE(caption, QStringLiteral("Connect"));
        QCOMPARE(user, QString());
        QCOMPARE(database, QStringLiteral("ARCHIVE.EXAMPLE.COM"));
        QCOMPARE(index, 0);
        QVERIFY(saveEnabled);
        // Exit of the main session's logon ends the program.
        QVERIFY(!w.isVisible());
        QCOMPARE(ended.count(), 1);
        QVERIFY(!w.osOracle().isConnected());
    }

    void languageRule_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("slovenian");
        // Rows run in order, so each also proves that the previous language was taken away.
        QTest::newRow("SLO") << "SLO" << true;
        // Only upper-case SLO switches the texts; lower-case slo falls back to English, so the
        // language code is matched case-sensitively.
        QTest::newRow("lower-case slo is English") << "slo" << false;
        QTest::newRow("SLO again") << "SLO" << true;
        QTest::newRow("ANG") << "ANG" << false;
    }

    void languageRule()
    {
        QFETCH(QString, language);
        QFETCH(bool, slovenian);
        Site site;
        site.writeFile(QStringLiteral("MONITOR.INI"),
                       "[PL/SQL]\r\nCURR_LANGUAGE=" + language.toUtf8() + "\r\n");
        CapturingMessenger messages;
        TfmMain w(site.options());

        // Each case pairs the English and SLO texts with the text actually shown, so one loop
        // covers menus, tool tips, status tips, message texts and the logon dialog's labels and
        // buttons.
        struct Case {
            QString english;
            QString slovene;
            QString actual;
        };
        // The dialog is built on this window only to read its labels and buttons; it is never
        // shown.
        TfmConnect d(w);
        const std::vector<Case> cases = {
            {"&Connect/Setup", "&Prijava/Odjava", w.connectMenu()->title()},
            {"&Connect", "Prijava", action(w, "mmConnect")->text()},
            {"&Utilities", "Ra&zno", action(w, "mmUtilities")->text()},
            {"Edit P&L ", "&Urejevalnik", action(w, "mmEditPL")->text()},
            {"Grant/Revoke rigjts", "Pravice", action(w, "mmGrantRevoke")->text()},
            {"Kalmira LOG activities", "Prijava/Odjava", action(w, "mmKalmiraLog")->text()},
            {"E&xit", "&Konec", w.exitAction()->text()},
            {"Connect to Database", "Prijava", action(w, "tbConnect")->toolTip()},
            {"Table Structures", "Strukture tabel,podatki,odvisnosti,indeksi",
             action(w, "tbTableStru")->text()},
            {"Select Window", "Prikaz odprtih oken", action(w, "tbSelectWindow")->toolTip()},
            {"Table Structures", "Strukture tabel,podatki,odvisnosti,indeksi",
             action(w, "tbTableStru")->toolTip()},
            {"Master/Detail Form: not available yet", "Poizvedbe-Oče/otrok: še ni na voljo",
             action(w, "tbMasterDetail")->statusTip()},
            {"Setup", "Nastavitve", action(w, "mmSetup")->text()},
            {"ERROR", "NAPAKA", w.texts().nizError},
            {"CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !",
             "Preveri  SELECT ANY DICTIONARY(OD 10G)  ali  SELECT ANY TABLE(DO 10G)  pravico !",
             w.texts().nizMissingRights},
            {"", "Narejeno.", w.texts().nizDone},
            {"User:", "Uporabnik:", labelFor(d, d.edUser())},
            {"Password:", "Geslo:", labelFor(d, d.edPassword())},
            {"Database:", "Baza:", labelFor(d, d.cbDatabases())},
            {"Save ", "Shrani:", d.cbConnect()->text()},
            {"&Connect", "Prijava", d.btConnect()->text()},
            {"&Exit", "Izhod", d.btExit()->text()},
            {"ACCESS DENIED ", "NEDOVOLJEN DOSTOP ", d.napakaConn()},
        };
        for (const Case& c : cases)
            QCOMPARE(c.actual, slovenian ? c.slovene : c.english);
        // The dialog caption and the tbConnect label are the same in both languages, so they are
        // checked outside the table.
        QCOMPARE(d.windowTitle(), QStringLiteral("Connect"));
        QCOMPARE(action(w, "tbConnect")->text(), QStringLiteral("Conn"));
        QVERIFY(w.windowTitle().startsWith(
            (slovenian ? QStringLiteral("PL/SQL urejevalnik") : QStringLiteral("PL/SQL Editor")) +
            QString(9, QLatin1Char(' ')) + QStringLiteral("Ver.")));
        // mmRefreshTables is visible only with the English texts.
        QCOMPARE(action(w, "mmRefreshTables")->isVisible(), !slovenian);
    }

    void badIntegerSettingStopsTheStartUp()
    {
        Site site;
        // CURR_LANGUAGE comes after CURR_MIN_TOP, so it is never read.
        site.writeFile(QStringLiteral("MONITOR.INI"),
                       "[PL/SQL]\r\nCURR_MIN_TOP=12x\r\nCURR_LANGUAGE=SLO\r\nCURR_MINIMIZED=D\r\n");
        CapturingMessenger messages;
        TfmMain w(site.options());
        // Exactly one error names the bad value 12x. The start-up then reports not ok and keeps
        // its defaults: English menu title, an expanded window and an empty title, so
        // CURR_MINIMIZED=D is not applied either.
        QCOMPARE(messages.texts(QStringLiteral("error")).size(), 1);
        QVERIFY2(messages.texts(QStringLiteral("error")).first().contains(QStringLiteral("12x")),
                 qPrintable(messages.texts(QStringLiteral("error")).first()));
        QVERIFY(!w.startup().ok);
        QCOMPARE(w.connectMenu()->title(), QStringLiteral("&Connect/Setup"));
        QVERIFY(!w.isCollapsed());
        QCOMPARE(w.windowTitle(), QString());
    }

    void collapseAndRestore()
    {
        Site site;
        site.writeFile(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\nCURR_MINIMIZED=D\r\nCURR_MIN_TOP=40\r\n"
                                                      "CURR_MIN_LEFT=30\r\n");
        CapturingMessenger messages;
        TfmMain w(site.options());
        // "D" starts collapsed, at the saved place since it lies on the screen.
        QVERIFY(w.isCollapsed());
        QVERIFY(w.picturePanel()->isHidden());
        QCOMPARE(w.pos(), QPoint(30, 40));
        // The collapsed height is kept so the test can check that collapsing again returns to it
        // exactly.
        const int collapsed = w.height();

        w.toggleMainPanel(false);
        QVERIFY(!w.isCollapsed());
        // Expanding adds the picture panel's height less one pixel, e.g. a 200-high panel makes
        // the window 199 pixels taller.
        QCOMPARE(w.height() - collapsed, w.picturePanel()->height() - 1);
        // The window is moved before it is collapsed again; collapsing puts it back at the saved
        // 30,40, not where it was moved to.
        w.move(10, QGuiApplication::primaryScreen()->geometry().height() - 20);
        w.toggleMainPanel(true);
        QVERIFY(w.isCollapsed());
        QCOMPARE(w.height(), collapsed);
        QCOMPARE(w.pos(), QPoint(30, 40));
        // Restoring near the bottom of the screen lifts the window so it stays on it.
        w.move(10, QGuiApplication::primaryScreen()->geometry().height() - 20);
        w.toggleMainPanel(false);
        // Expanding near the bottom lifts the window until its bottom edge is 30 pixels above the
        // screen's, e.g. a 1080 screen and a 300-high window give y 750.
        QCOMPARE(w.y(), QGuiApplication::primaryScreen()->geometry().height() - w.height() - 30);
    }

    void entriesFollowTheConnectionAndWhatIsBuilt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("built");
        QTest::addColumn<bool>("needsConnection");
        // Each row names an action, whether it is built and whether it needs a live connection; a
        // built entry that needs no connection stays enabled in every state.
        QTest::newRow("Connect") << "mmConnect" << true << false;
        QTest::newRow("Disconnect") << "mmDisconnect" << true << false;
        QTest::newRow("Exit") << "mmExit" << true << false;
        QTest::newRow("Utilities") << "mmUtilities" << true << true;
        QTest::newRow("Structures menu") << "mmStructures" << true << true;
        QTest::newRow("Setup") << "mmSetup" << true << false;
        QTest::newRow("Setup button") << "tbSetup" << true << false;
        QTest::newRow("About") << "mmAbout" << true << false;
        QTest::newRow("User Comments") << "mmUserComments" << true << false;
        QTest::newRow("Edit PL") << "mmEditPL" << true << true;
        QTest::newRow("Edit PL button") << "tbEditPL" << true << true;
        QTest::newRow("Errors") << "mmErrors" << true << true;
        QTest::newRow("execute Script") << "mmExecuteScript" << true << true;
        QTest::newRow("Normal worksheet") << "mmNormal" << true << false;
        QTest::newRow("Grant/Revoke rights") << "mmGrantRevoke" << true << false;
        QTest::newRow("Tables-reccount") << "mmTablesReccount" << true << false;
        QTest::newRow("Refresh Tables") << "mmRefreshTables" << true << false;
        QTest::newRow("Instalations") << "mmInstalations" << true << false;
        QTest::newRow("Work Sheet button") << "tbWorkSheet" << true << true;
        QTest::newRow("Execute Script button") << "tbExecuteScript" << true << true;
        QTest::newRow("Errors button") << "tbErrors" << true << true;
        QTest::newRow("WorkSheet-SCRIPT button") << "tbWorkSheetScript" << true << true;
        // tbMasterDetail is the one entry not built: it stays disabled whatever the connection is
        // and its tool tip says so.
        QTest::newRow("Master/Detail button") << "tbMasterDetail" << false << false;
        QTest::newRow("Connect button") << "tbConnect" << true << false;
        QTest::newRow("Select Window button") << "tbSelectWindow" << true << false;
        QTest::newRow("collapse button") << "tbMinimize" << true << false;
    }

    void entriesFollowTheConnectionAndWhatIsBuilt()
    {
        QFETCH(QString, name);
        QFETCH(bool, built);
        QFETCH(bool, needsConnection);
        Site site;
        CapturingMessenger messages;
        TfmMain w(site.options());
        QAction* a = action(w, name.toLatin1().constData());
        QCOMPARE(w.isAvailable(a), built);
        if (!built)
            QCOMPARE(a->toolTip(), a->text().remove(QLatin1Char('&')).trimmed() + ": not available yet");
        QCOMPARE(a->isEnabled(), built && !needsConnection);
        // enableTools(true) enables every built entry, and enableTools(false) brings back the
        // state the window started in.
        w.enableTools(true);
        QCOMPARE(a->isEnabled(), built);
        w.enableTools(false);
        QCOMPARE(a->isEnabled(), built && !needsConnection);
    }

    void hiddenEntries()
    {
        Site site;
        CapturingMessenger messages;
        TfmMain w(site.options());
        // These five entries exist, since action() finds each of them, but they are hidden.
        for (const char* name :
             {"mmAnalyze", "mmSystemParams", "mmMoreUsers", "mmMoreUsersSeparator", "mmCube"})
            QVERIFY2(!action(w, name)->isVisible(), name);
        // The installation register has its entry.
        QVERIFY(action(w, "mmInstalations")->isVisible());
        // The project window's only door is shown.
        QVERIFY(action(w, "mmProject")->isVisible());
        QVERIFY(action(w, "mmSQLUtil")->isVisible());
        // The large-segment entry is a checkable toggle whose tool tip states the switch it makes.
        QVERIFY(action(w, "mmActivateLargeRB")->isCheckable());
        QCOMPARE(action(w, "mmActivateLargeRB")->toolTip(),
                 QStringLiteral("Large RB ONLINE, other public RB OFFLINE"));
    }

    void chooseWindowOffersTheOpenOnes()
    {
        Site site;
        CapturingMessenger messages;
        TfmMain w(site.options());
        int created = 0;
        const auto creator = [&created] { ++created; };
        // With no open window of the kind, chooseWindow returns true and does not call the
        // creator.
        QVERIFY(w.chooseWindow(QStringLiteral("WorkSheet"), 40, creator));
        QCOMPARE(created, 0);

        QWidget one, two, editor;
        // The windows are matched by object names that begin with the kind: the two WorkSheet
        // windows are listed by title, fmEdit_1 is not.
        one.setObjectName(QStringLiteral("WorkSheet_1"));
        one.setWindowTitle(QStringLiteral("Work sheet 1"));
        two.setObjectName(QStringLiteral("WorkSheet_2"));
        two.setWindowTitle(QStringLiteral("Work sheet 2"));
        editor.setObjectName(QStringLiteral("fmEdit_1"));
        editor.setWindowTitle(QStringLiteral("Editor"));
        for (QWidget* x : {&one, &two, &editor})
            x->show();
        // The second sheet is minimized to show that choosing it from the popup brings it back.
        two.showMinimized();

        // With open windows of the kind, chooseWindow returns false and fills the popup with New
        // and each matching title; the entries are sorted because their order is not checked.
        QVERIFY(!w.chooseWindow(QStringLiteral("WorkSheet"), 40, creator));
        QStringList entries;
        for (QAction* a : w.windowPopup()->actions())
            entries << a->text();
        entries.sort();
        QCOMPARE(entries, (QStringList{"New", "Work sheet 1", "Work sheet 2"}));
        // Triggering New calls the creator once; triggering a title restores that window from
        // minimized.
        for (QAction* a : w.windowPopup()->actions()) {
            if (a->text() == QLatin1String("New"))
                a->trigger();
            if (a->text() == QLatin1String("Work sheet 2"))
                a->trigger();
        }
        QCOMPARE(created, 1);
        QTRY_VERIFY(!two.isMinimized());
        w.windowPopup()->hide();

        // selectWindow lists every open window by title, with no New entry and no filter by kind.
        w.selectWindow();
        entries.clear();
        for (QAction* a : w.windowPopup()->actions())
            entries << a->text();
        entries.sort();
        QCOMPARE(entries, (QStringList{"Editor", "Work sheet 1", "Work sheet 2"}));
        w.windowPopup()->hide();
    }

    void closeTimerEndsTheProgram()
    {
        Site site;
        CapturingMessenger messages;
        TfmMain w(site.options(shelltest::scenario(QStringLiteral("shell_logon.json"))));
        shelltest::logOnAtNextDialog(QStringLiteral("KALM"), QStringLiteral("tiger"),
                                     QStringLiteral("PROD.WORLD"));
        w.show();
        QTRY_VERIFY(w.osOracle().isConnected());
        QSignalSpy ended(&w, &TfmMain::programEnded);
        // The close timer fires after one second; once started it hides the window within three
        // seconds, emits programEnded once and is left stopped.
        QCOMPARE(w.closeTimer()->interval(), 1000);
        w.closeTimer()->start();
        QVERIFY(w.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 3000);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!w.closeTimer()->isActive());
    }
};

QTEST_MAIN(TestShellStart)
#include "tst_ShellStart.moc"
