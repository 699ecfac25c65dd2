/*
 * Drives the set-up dialog from a main window built on a temporary settings file and checks that
 * its changes reach that window at once. startIn writes the settings file with the starting
 * language and returns start options pointing at it. openSetup triggers the Setup action and finds
 * the dialog among the window's children by object name. The language test types a new code and
 * presses the change button. The collapse test toggles the small-screen check box and watches both
 * the window and the stored flag.
 */
#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "ui/shell/TFmSetup.h"
#include "ui/shell/TfmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using vexa::ui::TfmMain;
using vexa::ui::TFmSetup;

namespace {

// Writes a settings file holding one key into the temporary directory and returns options that use
// it as settings file and the directory as program directory. A write failure aborts the whole run
// through qFatal, since no test can start without it.
TfmMain::StartOptions startIn(const QTemporaryDir& dir, const QString& language)
{
    QFile ini(dir.filePath(QStringLiteral("MONITOR.INI")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ini.fileName()));
    ini.write("[PL/SQL]\r\nCURR_LANGUAGE=" + language.toUtf8() + "\r\n");
    ini.close();
    TfmMain::StartOptions o;
    o.settingsFile = ini.fileName();
    o.programDir = dir.path();
    return o;
}

// findChild searches only the window's children, so this returns null unless triggering mmSetup
// left a child named FmSetup; callers check the pointer with QVERIFY before they use it.
TFmSetup* openSetup(TfmMain& w)
{
    w.findChild<QAction*>(QStringLiteral("mmSetup"))->trigger();
    return w.findChild<TFmSetup*>(QStringLiteral("FmSetup"));
}

} // namespace

// The set-up dialog acting on the main window that opened it.
class TestSetupOnMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // installLanguage takes no window, so its setting outlives each test object; restoring ANG at
    // the end keeps later code in the process on English texts.
    void cleanupTestCase() { vexa::common::installLanguage(QStringLiteral("ANG")); }

    void changeRedoesTheMainWindowTextsForANewLanguage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("menu");
        // The two rows go from ANG to SLO and back, so both directions are checked; title and menu
        // hold the texts expected for the target language.
        QTest::newRow("to Slovenian") << "ANG"
                                      << "SLO"
                                      << "PL/SQL urejevalnik"
                                      << "&Prijava/Odjava";
        QTest::newRow("to English") << "SLO"
                                    << "ANG"
                                    << "PL/SQL Editor"
                                    << "&Connect/Setup";
    }
    void changeRedoesTheMainWindowTextsForANewLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, title);
        QFETCH(QString, menu);
        vexa::test::RecordingMessenger messages;
        QTemporaryDir dir;
        // The language is installed before the window is built, so the window's first texts match
        // `from` as well as its settings file does.
        vexa::common::installLanguage(from);
        TfmMain w(startIn(dir, from));
        TFmSetup* setup = openSetup(w);
        QVERIFY(setup);
        setup->findChild<QLineEdit*>(QStringLiteral("edLanguage"))->setText(to);
        setup->findChild<QPushButton*>(QStringLiteral("btChangeParam"))->click();
        // QTRY_VERIFY polls, so the dialog may hide through the event loop rather than inside
        // click().
        QTRY_VERIFY(!setup->isVisible());
        QVERIFY2(messages.errors.isEmpty(), qPrintable(messages.errors.join('\n')));
        QCOMPARE(w.state().currLanguage, to);
        QCOMPARE(w.connectMenu()->title(), menu);
        // The expected title is the language's base text, four blanks, then the version text, e.g.
        // "PL/SQL Editor" + "    " + p_verzijaPLSQL.
        QCOMPARE(w.windowTitle(), title + QStringLiteral("    ") + w.state().p_verzijaPLSQL);
    }

    void minimizedMainScreenCollapsesAtOnce()
    {
        vexa::test::RecordingMessenger messages;
        QTemporaryDir dir;
        TfmMain w(startIn(dir, QStringLiteral("ANG")));
        QVERIFY(!w.isCollapsed());
        TFmSetup* setup = openSetup(w);
        QVERIFY(setup);
        auto* small = setup->findChild<QCheckBox*>(QStringLiteral("cbSmall"));
        // Each click takes effect while the dialog stays open: the first collapses the window and
        // stores D, the second restores it and stores N.
        small->click();
        QVERIFY(w.isCollapsed());
        QCOMPARE(w.state().currMinimizedMain, QStringLiteral("D"));
        small->click();
        QVERIFY(!w.isCollapsed());
        QCOMPARE(w.state().currMinimizedMain, QStringLiteral("N"));
    }
};

QTEST_MAIN(TestSetupOnMainWindow)
#include "tst_SetupOnMainWindow.moc"
