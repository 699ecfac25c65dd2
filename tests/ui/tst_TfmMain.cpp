/*
 * Tests the main window's startup texts, its title, its exit path and its set-up dialog. startIn
 * writes a separate MONITOR.INI into a temporary directory for each window and points the start
 * options at it, so the window takes its language from that file. Backends come either from the
 * global provider configured with a replay file, which cleanup resets after every test, or from a
 * replay backend passed in the options. SilentMessenger captures errors and answers No to every
 * question, and a timer drives the modal logon dialog that showing the window opens.
 */
#include "core/common/Language.h"
#include "core/db/BackendProvider.h"
#include "core/db/replay/ReplayBackend.h"
#include "ui/shell/Messenger.h"
#include "ui/shell/TFmSetup.h"
#include "ui/shell/TfmConnect.h"
#include "ui/shell/TfmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using vexa::ui::TfmMain;
using vexa::ui::TFmSetup;

namespace {

// The main window reads its language from MONITOR.INI; each window gets its own file.
TfmMain::StartOptions startIn(const QTemporaryDir& dir, const QString& language)
{
    // A temporary directory per test keeps one window's settings from reaching the next; Truncate
    // makes the write replace any earlier contents.
    QFile ini(dir.filePath(QStringLiteral("MONITOR.INI")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(ini.fileName()));
    // CRLF line ends, section [PL/SQL], key CURR_LANGUAGE; an empty language leaves the value
    // empty.
    ini.write("[PL/SQL]\r\nCURR_LANGUAGE=" + language.toUtf8() + "\r\n");
    ini.close();
    TfmMain::StartOptions o;
    o.settingsFile = ini.fileName();
    o.programDir = dir.path();
    return o;
}

// Installs itself on construction and removes itself on destruction, so it captures messages only
// for the test scope it lives in; information is dropped and questions are answered No.
class SilentMessenger : public vexa::ui::Messenger {
public:
    SilentMessenger() { install(this); }
    ~SilentMessenger() override { install(nullptr); }
    void error(QWidget*, const QString& text) override { errors << text; }
    void information(QWidget*, const QString&) override {}
    bool question(QWidget*, const QString&) override { return false; }
    QStringList errors;
};

// Triggers the mmSetup action, then finds the dialog among the window's children by the object
// name FmSetup; returns null if no such child exists.
TFmSetup* openSetup(TfmMain& w)
{
    w.findChild<QAction*>(QStringLiteral("mmSetup"))->trigger();
    return w.findChild<TFmSetup*>(QStringLiteral("FmSetup"));
}

} // namespace

class TestTfmMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resetting the provider keeps the replay configuration from titleMarksAReplay out of later
    // tests.
    void cleanup() { vexa::db::BackendProvider::reset(); }
    void cleanupTestCase() { vexa::common::installLanguage(QStringLiteral("ENG")); }

    void textsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("slovenian");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("exit");
        const QString sloTitle = QStringLiteral("PL/SQL urejevalnik");
        const QString engTitle = QStringLiteral("PL/SQL Editor");
        // The rows run in order: each one also proves the previous language was taken away.
        QTest::newRow("SLO") << "SLO" << true << sloTitle << "&Prijava/Odjava"
                             << "&Konec";
        // Lower-case slo counts as English, so the language match is case-sensitive.
        QTest::newRow("lower-case slo is English") << "slo" << false << engTitle << "&Connect/Setup"
                                                   << "E&xit";
        QTest::newRow("SLO again") << "SLO" << true << sloTitle << "&Prijava/Odjava"
                                   << "&Konec";
        QTest::newRow("ENG") << "ENG" << false << engTitle << "&Connect/Setup"
                             << "E&xit";
        QTest::newRow("empty") << "" << false << engTitle << "&Connect/Setup"
                               << "E&xit";
    }

    void textsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, slovenian);
        QFETCH(QString, title);
        QFETCH(QString, menu);
        QFETCH(QString, exit);

        // The language is installed globally and also written to the INI file the window reads.
        QCOMPARE(vexa::common::installLanguage(language), slovenian);
        QTemporaryDir dir;
        TfmMain w(startIn(dir, language));
        // nizMain, four blanks, then the version text.
        QCOMPARE(w.windowTitle(), title + QStringLiteral("    ") + w.state().p_verzijaPLSQL);
        // The version text starts with five blanks and "Ver.".
        QVERIFY(w.state().p_verzijaPLSQL.startsWith(QStringLiteral("     Ver.")));
        QCOMPARE(w.connectMenu()->title(), menu);
        QCOMPARE(w.exitAction()->text(), exit);
    }

    void titleMarksAReplay()
    {
        QString error;
        vexa::db::BackendProvider::Options options;
        options.replayFile = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_basic.json");
        // On failure configure fills error, which becomes the failure message.
        QVERIFY2(vexa::db::BackendProvider::configure(options, &error), qPrintable(error));
        QTemporaryDir dir;
        TfmMain w(startIn(dir, QStringLiteral("ANG")));
        // A backend configured from a replay file adds " - REPLAY" after the version.
        QCOMPARE(w.windowTitle(), QStringLiteral("PL/SQL Editor    ") + w.state().p_verzijaPLSQL +
                                      QStringLiteral(" - REPLAY"));
    }

    void exitClosesTheShownWindow()
    {
        SilentMessenger messages;
        QTemporaryDir dir;
        auto scenario = vexa::db::Scenario::fromFile(
            QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/shell_logon.json"), nullptr);
        QVERIFY(scenario);
        TfmMain::StartOptions options = startIn(dir, QStringLiteral("ANG"));
        // The backend is handed straight to the window through the options, without the global
        // provider.
        options.backend = std::make_unique<vexa::db::ReplayBackend>(scenario);
        TfmMain w(std::move(options));
        // The shown window asks for its logon first.
        QTimer logon;
        // Showing the window opens the logon dialog modally, so a timer polls every 5 ms for it
        // and stops on the first visible one, so the dialog is filled in and connected only once.
        QObject::connect(&logon, &QTimer::timeout, [&logon] {
            auto* d = qobject_cast<vexa::ui::TfmConnect*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            logon.stop();
            d->edUser()->setText(QStringLiteral("KALM"));
            d->edPassword()->setText(QStringLiteral("tiger"));
            d->cbDatabases()->setEditText(QStringLiteral("PROD"));
            d->btConnect()->click();
        });
        logon.start(5);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(w.osOracle().isConnected());
        QVERIFY(messages.errors.isEmpty());
        QVERIFY(w.menuBar()->actions().contains(w.connectMenu()->menuAction()));
        QSignalSpy ended(&w, &TfmMain::programEnded);
        w.exitAction()->trigger();
        // Exit hides the window at once and emits programEnded exactly once.
        QVERIFY(!w.isVisible());
        QCOMPARE(ended.count(), 1);
    }

    // The set-up dialog acting on the main window that opened it.
    void changeRedoesTheMainWindowTextsForANewLanguage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("menu");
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
        SilentMessenger messages;
        QTemporaryDir dir;
        // The installed language and the INI file start out the same, so only the set-up change
        // moves the texts.
        vexa::common::installLanguage(from);
        TfmMain w(startIn(dir, from));
        TFmSetup* setup = openSetup(w);
        QVERIFY(setup);
        setup->findChild<QLineEdit*>(QStringLiteral("edLanguage"))->setText(to);
        setup->findChild<QPushButton*>(QStringLiteral("btChangeParam"))->click();
        // The dialog hides itself after the change has been applied.
        QTRY_VERIFY(!setup->isVisible());
        QVERIFY2(messages.errors.isEmpty(), qPrintable(messages.errors.join('\n')));
        QCOMPARE(w.state().currLanguage, to);
        QCOMPARE(w.connectMenu()->title(), menu);
        QCOMPARE(w.windowTitle(), title + QStringLiteral("    ") + w.state().p_verzijaPLSQL);
    }

    void minimizedMainScreenCollapsesAtOnce()
    {
        SilentMessenger messages;
        QTemporaryDir dir;
        TfmMain w(startIn(dir, QStringLiteral("ANG")));
        QVERIFY(!w.isCollapsed());
        TFmSetup* setup = openSetup(w);
        QVERIFY(setup);
        auto* small = setup->findChild<QCheckBox*>(QStringLiteral("cbSmall"));
        // Each click on cbSmall changes the window at once, with no OK step, and stores "D" when
        // collapsed and "N" when not.
        small->click();
        QVERIFY(w.isCollapsed());
        QCOMPARE(w.state().currMinimizedMain, QStringLiteral("D"));
        small->click();
        QVERIFY(!w.isCollapsed());
        QCOMPARE(w.state().currMinimizedMain, QStringLiteral("N"));
    }
};

QTEST_MAIN(TestTfmMain)
#include "tst_TfmMain.moc"
