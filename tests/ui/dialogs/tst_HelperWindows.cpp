// The user comments window, the about box and the code-paste window.

#include "ShellTestSupport.h"
#include "core/Version.h"
#include "core/common/Language.h"
#include "ui/dialogs/TfmAbout.h"
#include "ui/dialogs/TfmComments.h"
#include "ui/dialogs/TfmCompare.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

using shelltest::CapturingMessenger;
using namespace vexa::ui;
using vexa::common::installLanguage;

namespace {

// Gives an empty array for a file that cannot be opened, so a missing file fails the comparison
// instead of the read.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Tests the comments, about and compare windows, mostly against English, which cleanup restores
// after every test.
class TestHelperWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resets English after each test so that a Slovenian row cannot change the captions expected
    // by the next test.
    void cleanup() { installLanguage(QStringLiteral("ANG")); }

    // Each row pairs a language code with the expected title and button captions; '&' marks the
    // mnemonic letter in Qt button text.
    void commentsCaptionsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("exit");
        QTest::newRow("English") << "ANG"
                                 << "User Comments"
                                 << "&Save"
                                 << "E&xit";
        QTest::newRow("Slovenian") << "SLO" << QString::fromUtf8("Uporabniške pripombe") << "&Shrani"
                                   << "&Izhod";
    }

    void commentsCaptionsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QString, caption);
        QFETCH(QString, save);
        QFETCH(QString, exit);
        installLanguage(language);
        QTemporaryDir dir;
        // The window is given a folder and a language and is deleted by hand here, because it is
        // never closed.
        auto* w = new TfmComments(dir.path(), language);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->btSave()->text(), save);
        QCOMPARE(w->btExit()->text(), exit);
        delete w;
    }

    void commentsLoadSaveAndExit()
    {
        QTemporaryDir dir;
        // The window must pick sqlComm.txt inside the folder it was given.
        const QString file = QDir(dir.path()).filePath(QStringLiteral("sqlComm.txt"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("first note\n");
        }
        CapturingMessenger messages;
        QPointer<TfmComments> w = new TfmComments(dir.path(), QStringLiteral("ANG"));
        QCOMPARE(w->fileName(), file);
        QCOMPARE(w->meComments()->toPlainText(), QStringLiteral("first note\n"));
        w->meComments()->appendPlainText(QStringLiteral("second note"));
        w->btSave()->click();
        // appendPlainText adds a new paragraph after the existing trailing newline, so the saved
        // text has an empty line between the notes and no final newline.
        QCOMPARE(fileBytes(file), QByteArray("first note\n\nsecond note"));
        // No messages means saving reported no error.
        QVERIFY(messages.entries.empty());

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->btExit()->click();
        // QTRY_VERIFY polls because the deletion may happen later in the event loop than the
        // click.
        QTRY_VERIFY(w.isNull()); // the window is freed when it closes
    }

    void commentsMissingFileAndWriteError()
    {
        QTemporaryDir dir;
        CapturingMessenger messages;
        const QString missingDir = QDir(dir.path()).filePath(QStringLiteral("gone"));
        // The folder does not exist, so the window starts with no text and saving cannot succeed.
        auto* w = new TfmComments(missingDir, QStringLiteral("ANG"));
        QVERIFY(w->meComments()->toPlainText().isEmpty());
        w->meComments()->setPlainText(QStringLiteral("lost?"));
        QVERIFY(!w->save());
        // A failed save must report exactly one non-empty error through the messenger and return
        // false.
        QCOMPARE(messages.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(!messages.texts(QStringLiteral("error")).at(0).isEmpty());
        delete w;
    }

    // The about box uses the English captions left by cleanup: three tabs, each with a tree of
    // groups, and no group may be empty.
    void aboutBoxPages()
    {
        TfmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About PL-SQL Editor"));
        QCOMPARE(about.btExit()->text(), QStringLiteral("&Exit"));
        QCOMPARE(about.pages()->count(), 3);
        const QStringList titles{"Version", "Instalation Hints", "Start Parameters"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(about.pages()->tabText(i), titles.at(i));
            QTreeWidget* tree = about.tree(i);
            QVERIFY(tree);
            QVERIFY(tree->topLevelItemCount() > 0);
            for (int n = 0; n < tree->topLevelItemCount(); ++n) {
                const QTreeWidgetItem* group = tree->topLevelItem(n);
                QVERIFY2(group->childCount() > 0, qPrintable(group->text(0)));
            }
        }
        // The first item of the version page must show the build's version string.
        QVERIFY(about.tree(0)->topLevelItem(0)->text(0).contains(QStringLiteral(VEXA_VERSION_STRING)));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        about.btExit()->click();
        // The about box lives on the stack, so only its hiding is checked, not its deletion.
        QVERIFY(!about.isVisible());
    }

    // Each row holds the captions of the commands group, the options group and the group of
    // missing commands in one language.
    void aboutBoxStartParameters_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("commands");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("missing");
        QTest::newRow("English") << "ANG"
                                 << "Commands"
                                 << "Options of a command file"
                                 << "Not available in this build";
        QTest::newRow("Slovenian") << "SLO"
                                   << "Ukazi"
                                   << "Nastavitve ukazne datoteke"
                                   << "V tej izdaji ni na voljo";
    }

    // The commands of this build, each on its own line that begins with the command word, the options, and
    // the commands still to come; the operators read them in their language.
    void aboutBoxStartParameters()
    {
        QFETCH(QString, language);
        QFETCH(QString, commands);
        QFETCH(QString, options);
        QFETCH(QString, missing);
        installLanguage(language);
        TfmAbout about;
        QCOMPARE(about.pages()->tabText(2), language == QLatin1String("SLO")
                                                ? QStringLiteral("Zagonski parametri")
                                                : QStringLiteral("Start Parameters"));
        // Collects each group's caption with its child lines in order; groups that share a caption
        // are merged.
        QMap<QString, QStringList> groups;
        const QTreeWidget* tree = about.tree(2);
        for (int n = 0; n < tree->topLevelItemCount(); ++n) {
            const QTreeWidgetItem* group = tree->topLevelItem(n);
            for (int c = 0; c < group->childCount(); ++c)
                groups[group->text(0)] << group->child(c)->text(0);
        }
        // The sixteen command words in the order the page must list them; each line must start
        // with the word and a space, so a longer word does not count.
        const QStringList words{"CONNECT",          "OWNER",        "LARGERB", "RESTRICTEDLOGIN",
                                "SCRIPT",           "ERRORS",       "GRANT",   "VERSION",
                                "COMPARE",          "CHECK_TABLES", "REFRESH", "IZVEDISQL",
                                "LASTVERSIONCHECK", "IMPORT",       "SISTEM",  "SHOWLOG"};
        QCOMPARE(groups.value(commands).size(), words.size());
        for (int i = 0; i < words.size(); ++i)
            QVERIFY2(groups.value(commands).at(i).startsWith(words.at(i) + QLatin1Char(' ')),
                     qPrintable(groups.value(commands).at(i)));
        const QStringList optionLines = groups.value(options);
        // Exactly four option lines; "^OPTION\b" matches each option at the start as a whole word.
        QCOMPARE(optionLines.size(), 4);
        for (const char* option : {"LANGUAGE", "SAVELOGINDATA", "USELOGINDATA", "CLEARLOGINDATA"})
            QVERIFY(optionLines.filter(QRegularExpression(QStringLiteral("^%1\\b").arg(option))).size() == 1);
        // Every command of the language is built: no group of missing commands is left.
        QVERIFY2(!groups.contains(missing), qPrintable(groups.value(missing).join('\n')));
        // In Slovenian nothing on these lines is left in English.
        if (language == QLatin1String("SLO"))
            QVERIFY(!groups.value(commands).join('\n').contains(QStringLiteral(" the ")));
    }

    // Under Slovenian the compare window keeps its English title while its buttons are translated;
    // Open must sit on the top panel.
    void compareWindowExitFreesIt()
    {
        installLanguage(QStringLiteral("SLO"));
        QPointer<TfmCompare> w = new TfmCompare;
        QCOMPARE(w->windowTitle(), QStringLiteral("OPEN FILE FOR COMPARE AND PASTE CODE"));
        QCOMPARE(w->btOpen()->text(), QStringLiteral("&Odpri"));
        QCOMPARE(w->btExit()->text(), QStringLiteral("&Izhod"));
        QCOMPARE(w->btOpen()->parentWidget(), w->pnTop());
        QVERIFY(w->content());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->btExit()->click();
        // Exit frees this window too, which the guarded pointer going null shows.
        QTRY_VERIFY(w.isNull());
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestHelperWindows)
#include "tst_HelperWindows.moc"
