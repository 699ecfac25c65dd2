// The main window as the user sees it on screen: collapsing a shown window, questions in the program's
// language, tools that look as disabled as they are, a lost session, and what the about box lists.

#include "ShellTestSupport.h"
#include "core/common/Language.h"
#include "ui/dialogs/IDialogs.h"
#include "ui/dialogs/TfmAbout.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using shelltest::CapturingMessenger;
using shelltest::Site;
using vexa::ui::TfmConnect;
using vexa::ui::TfmMain;

namespace {

QString shotDir()
{
    return qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
}

qint64 opacity(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    }
    return sum;
}

QStringList treeTexts(const QTreeWidget* tree)
{
    QStringList out;
    for (int n = 0; n < tree->topLevelItemCount(); ++n) {
        const QTreeWidgetItem* group = tree->topLevelItem(n);
        out << group->text(0);
        for (int c = 0; c < group->childCount(); ++c)
            out << group->child(c)->text(0);
    }
    return out;
}

// A main window on its own settings in `language`; shown, it is logged on through its logon dialog, which
// the first showing opens.
struct MainWindow {
    Site site;
    CapturingMessenger messages;
    std::unique_ptr<TfmMain> w;

    explicit MainWindow(const QString& language, bool shown = true)
    {
        site.writeFile(QStringLiteral("MONITOR.INI"),
                       "[PL/SQL]\r\nCURR_LANGUAGE=" + language.toLatin1() + "\r\n");
        w = std::make_unique<TfmMain>(site.options(shelltest::scenario(QStringLiteral("shell_logon.json"))));
        if (!shown)
            return;
        shelltest::logOnAtNextDialog(QStringLiteral("kalm"), QStringLiteral("tiger"),
                                     QStringLiteral("PROD.WORLD"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->osOracle().isConnected());
    }
};

} // namespace

class TestMainWindowOnScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { vexa::common::installLanguage(QStringLiteral("ANG")); }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ANG";
        QTest::newRow("Slovenian") << "SLO";
    }

    // A shown window keeps its old layout's minimum height until the layout runs again; the collapse must
    // still shrink it, and the collapsed window must lie on the screen.
    void collapsingAShownWindowShrinksItOntoTheScreen_data() { languages_data(); }
    void collapsingAShownWindowShrinksItOntoTheScreen()
    {
        QFETCH(QString, language);
        MainWindow main(language);
        TfmMain& w = *main.w;
        QCoreApplication::processEvents(); // the status line that the logon added is laid out
        const int full = w.height();
        w.toggleMainPanel(false);
        QVERIFY(w.isCollapsed());
        QCoreApplication::processEvents();
        // No empty band: the picture's height is gone, down to what menu, tools and status line need.
        QCOMPARE(w.height(), w.minimumSize().height());
        QVERIFY(w.height() < full - 100);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY2(
            w.geometry().bottom() <= screen.bottom(),
            qPrintable(QStringLiteral("bottom %1 below %2").arg(w.geometry().bottom()).arg(screen.bottom())));
        if (!shotDir().isEmpty())
            QVERIFY(w.grab().save(shotDir() + "/main_collapsed_" + language + ".png"));
        w.toggleMainPanel(false);
        QCOMPARE(w.height(), full);
    }

    void questionsSpeakTheProgramsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("English") << "ANG"
                                 << "&Yes"
                                 << "&No";
        QTest::newRow("Slovenian") << "SLO"
                                   << "&Da"
                                   << "&Ne";
    }
    void questionsSpeakTheProgramsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        vexa::common::installLanguage(language);
        vexa::ui::BoxMessenger boxes;
        for (const bool answer : {true, false}) {
            QStringList captions;
            shelltest::onModal<vexa::ui::TMessageForm>([&](vexa::ui::TMessageForm* form) {
                for (vexa::ui::MsgDlgBtn b : {vexa::ui::MsgDlgBtn::Yes, vexa::ui::MsgDlgBtn::No})
                    captions << (form->button(b) ? form->button(b)->text() : QString());
                if (!shotDir().isEmpty() && answer)
                    form->grab().save(shotDir() + "/question_" + language + ".png");
                form->button(answer ? vexa::ui::MsgDlgBtn::Yes : vexa::ui::MsgDlgBtn::No)->click();
            });
            QCOMPARE(boxes.question(nullptr, QStringLiteral("Shrani trenutno transakcijo?")), answer);
            QCOMPARE(captions, (QStringList{yes, no}));
        }
        shelltest::onModal<vexa::ui::TMessageForm>([&](vexa::ui::TMessageForm* form) {
            QVERIFY(form->button(vexa::ui::MsgDlgBtn::OK));
            QVERIFY(!form->button(vexa::ui::MsgDlgBtn::Yes));
            form->button(vexa::ui::MsgDlgBtn::OK)->click();
        });
        boxes.error(nullptr, QStringLiteral("ORA-00942"));
    }

    // Qt's own dialogs (here the file dialog) follow the program's language too.
    void qtDialogsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lookIn");
        QTest::newRow("English") << "ANG"
                                 << "Look in:";
        QTest::newRow("Slovenian") << "SLO"
                                   << "Išči v:";
    }
    void qtDialogsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, lookIn);
        vexa::common::installLanguage(language);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), lookIn);
    }

    // A disabled tool must not pass for an enabled one, and its hint says which tool is not there yet.
    void disabledToolsLookDisabled_data() { languages_data(); }
    void disabledToolsLookDisabled()
    {
        QFETCH(QString, language);
        MainWindow main(language);
        TfmMain& w = *main.w;
        int disabled = 0;
        for (QAction* a : w.toolBar()->actions()) {
            if (a->isSeparator() || a->isEnabled())
                continue;
            ++disabled;
            const QPixmap normal = a->icon().pixmap(QSize(24, 24), QIcon::Normal);
            const QPixmap off = a->icon().pixmap(QSize(24, 24), QIcon::Disabled);
            QVERIFY2(opacity(off) * 2 < opacity(normal), qPrintable(a->objectName()));
        }
        QVERIFY(disabled >= 1); // the Master/Detail Form tool is not built yet
        const QString suffix =
            language == QLatin1String("SLO") ? QStringLiteral(": še ni na voljo") : ": not available yet";
        for (const char* name : {"tbMasterDetail"}) {
            auto* a = w.findChild<QAction*>(QLatin1String(name));
            QVERIFY2(a->toolTip().endsWith(suffix) && a->toolTip().size() > suffix.size(), name);
            QCOMPARE(a->statusTip(), a->toolTip());
        }
        if (!shotDir().isEmpty())
            QVERIFY(w.toolBar()->grab().save(shotDir() + "/toolbar_disabled_" + language + ".png"));
    }

    // The window that lost the main session has told the user; the main window stops claiming the
    // connection and offers the logon.
    void lostMainSessionShowsTheWindowDisconnected()
    {
        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        shelltest::logOnAtNextDialog(QStringLiteral("kalm"), QStringLiteral("tiger"),
                                     QStringLiteral("PROD.WORLD"));
        w.tbConnectClick();
        QVERIFY(w.osOracle().isConnected());
        auto* worksheets = w.findChild<QAction*>(QStringLiteral("tbWorkSheet"));
        QVERIFY(worksheets->isEnabled());

        bool offered = false;
        QString titleMeanwhile;
        bool toolsMeanwhile = true;
        shelltest::onModal<TfmConnect>([&](TfmConnect* d) {
            offered = true;
            titleMeanwhile = w.windowTitle();
            toolsMeanwhile = worksheets->isEnabled();
            shelltest::fillLogon(d, QStringLiteral("kalm"), QStringLiteral("tiger"),
                                 QStringLiteral("PROD.WORLD"));
            d->btConnect()->click();
        });
        w.mainSessionLost();
        QVERIFY(!w.osOracle().isConnected());
        QVERIFY(!worksheets->isEnabled());
        QVERIFY(!w.windowTitle().contains(QStringLiteral("KALM@")));
        QTRY_VERIFY(offered);
        QVERIFY(!toolsMeanwhile);
        QVERIFY(!titleMeanwhile.contains(QStringLiteral("KALM@")));
        // Logged on again from the offered dialog, the tools come back.
        QVERIFY(w.osOracle().isConnected());
        QVERIFY(worksheets->isEnabled());
        QVERIFY(messages.entries.empty());
    }

    void aboutBoxInTheProgramsLanguage_data() { languages_data(); }
    void aboutBoxInTheProgramsLanguage()
    {
        QFETCH(QString, language);
        MainWindow main(language, false);
        TfmMain& w = *main.w;
        vexa::ui::TfmAbout about(w.availableTools());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        // The version page lists what the main window offers now, and nothing it does not.
        const QStringList version = treeTexts(about.tree(0));
        const bool slovenian = language == QLatin1String("SLO");
        for (const QString& built :
             slovenian ? QStringList{"Poizvedbe: Klasične", "Skripte", "Napake", "Prijava/Odjava: Nastavitve"}
                       : QStringList{"WorkSheet: Normal", "execute Script", "Errors", "Connect/Setup: Setup"})
            QVERIFY2(version.contains(built), qPrintable(built + " in " + version.join(" | ")));
        QVERIFY(!version.contains(slovenian ? "Poizvedbe: Oče/otrok" : "WorkSheet: Master-Detail"));

        if (slovenian) {
            // Nothing the user reads on the first two pages, the tabs or the first start node is English.
            vexa::common::installLanguage(QStringLiteral("ANG"));
            vexa::ui::TfmAbout english;
            vexa::common::installLanguage(language);
            for (int page = 0; page < 3; ++page)
                QVERIFY(about.pages()->tabText(page) != english.pages()->tabText(page));
            QVERIFY(about.windowTitle() != english.windowTitle());
            QVERIFY(about.btExit()->text() != english.btExit()->text());
            for (int page = 0; page < 2; ++page) {
                const QStringList sl = treeTexts(about.tree(page));
                const QStringList en = treeTexts(english.tree(page));
                for (const QString& line : en)
                    QVERIFY2(!sl.contains(line), qPrintable(line));
            }
            const QTreeWidgetItem* startNode = about.tree(2)->topLevelItem(0);
            const QTreeWidgetItem* englishNode = english.tree(2)->topLevelItem(0);
            QVERIFY(startNode->text(0) != englishNode->text(0));
            for (int c = 0; c < startNode->childCount(); ++c)
                QVERIFY2(startNode->child(c)->text(0) != englishNode->child(c)->text(0),
                         qPrintable(englishNode->child(c)->text(0)));
        }

        // Long lines are shown whole: no page cuts its lines at the default size.
        for (int page = 0; page < 3; ++page) {
            about.pages()->setCurrentIndex(page);
            QTreeWidget* tree = about.tree(page);
            QCoreApplication::processEvents();
            const QFontMetrics fm(tree->font());
            for (int n = 0; n < tree->topLevelItemCount(); ++n) {
                const QTreeWidgetItem* group = tree->topLevelItem(n);
                for (int c = 0; c < group->childCount(); ++c) {
                    const QTreeWidgetItem* item = group->child(c);
                    const QRect r = tree->visualItemRect(item);
                    QVERIFY2(r.width() >= fm.horizontalAdvance(item->text(0)), qPrintable(item->text(0)));
                }
            }
        }
        if (!shotDir().isEmpty()) {
            about.pages()->setCurrentIndex(0);
            QVERIFY(about.grab().save(shotDir() + "/about_" + language + ".png"));
        }
    }
};

QTEST_MAIN(TestMainWindowOnScreen)
#include "tst_MainWindowOnScreen.moc"
