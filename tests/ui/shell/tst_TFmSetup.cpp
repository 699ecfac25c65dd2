/*
 * Drives the TFmSetup dialog through its parameter, macro and special pages against a scripted
 * replay database, and checks what it reports, what it writes to disk and when it closes. Each
 * test builds a fresh Env. Its Scenario lists the SQL the session may run and the replies it gets,
 * and the temporary directory holds the settings and macro files the window reads and writes.
 * Expectations and any connect are set up before the window is opened. Env::click presses a button
 * and waits for finishedWork, so asynchronous work has ended before the checks run.
 */
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/IniFile.h"
#include "core/common/Kript.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "core/shell/Transactions.h"
#include "ui/shell/TFmSetup.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QDrag>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>

using namespace vexa;
using vexa::ui::TFmSetup;

namespace {

// Builds a one-column, one-row result holding n as text, the shape a count(*) query returns;
// countOf("STEVILO", 1) gives column STEVILO with the single value "1".
db::ResultSet countOf(const char* column, int n)
{
    db::ResultSet rs;
    rs.columns = {{QString::fromLatin1(column)}};
    rs.rows.push_back({db::Value::text(QString::number(n))});
    return rs;
}

// Per-test fixture. Members are built in declaration order, so dir exists before the constructor
// points paths into it, and sc exists before the ReplayBackend that shares it.
struct Env {
    QTemporaryDir dir;
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    // Every statement the session runs goes to the ReplayBackend, which answers from the shared
    // Scenario sc.
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    shell::SharedTexts texts = shell::sharedTexts(QStringLiteral("ANG"));
    test::RecordingMessenger messages;
    // A QPointer turns null if the window is destroyed on its own, so the destructor's delete and
    // the isVisible checks never touch a dead object.
    QPointer<TFmSetup> w;

    Env()
    {
        // Settings, program directory and macro file all sit in the temporary directory, so every
        // file the window writes is removed with the fixture.
        state.settingsPath = dir.filePath("MONITOR.INI");
        state.programDir = shell::withTrailingSeparator(dir.path());
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.connPassword = QStringLiteral("Secret1");
        state.currMacroFile = dir.filePath("VEXA_SQL.MCR");
    }
    // The destructor body runs before any member is destroyed, so the window is deleted while the
    // session, state and texts it was given still exist.
    ~Env() { delete w.data(); }
    void connect()
    {
        // Logs the session on through the replay backend; tests that never call this open the
        // window on an unconnected session.
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
    }
    void open(bool autoSave = false, std::vector<shell::TransactionHolder*> holders = {})
    {
        // With autoSave true the window saves and hides by itself; holders are handed to the
        // window, which specialPageRefusals uses to present an open worksheet transaction.
        w = new TFmSetup(session, state, texts, std::move(holders), {}, autoSave);
        w->show();
    }
    template <class T> T* find(const char* name) const { return w->findChild<T*>(QString::fromLatin1(name)); }
    void click(const char* button)
    {
        // The spy is attached before the click so that a finishedWork emitted synchronously inside
        // click() is counted; otherwise it waits up to five seconds for the signal.
        QSignalSpy done(w.data(), &TFmSetup::finishedWork);
        find<QPushButton>(button)->click();
        QVERIFY(done.count() > 0 || done.wait(5000));
    }
};

} // namespace

class TstTFmSetup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changeWithRefusedDateFormatStaysOpenWithTheRestApplied()
    {
        Env e;
        // Only the date format change is scripted to fail, so the other parameters can be checked
        // for having been applied anyway.
        e.sc->expect("alter session set nls_date_format=\"XX\"")
            .fails(1821, "ORA-01821: date format not recognized");
        e.connect();
        e.open();
        e.find<QLineEdit>("edDateFormat")->setText("XX");
        e.find<QLineEdit>("edCubeComp")->setText("ZEP");
        e.click("btChangeParam");
        // Only the date format is refused: the cube company takes ZEP, while the date format keeps
        // DD.MM.YYYY.
        QCOMPARE(e.messages.errors, QStringList{"Wrong DATE FORMAT"});
        QVERIFY(e.w->isVisible());
        QCOMPARE(e.state.currCubeCompany, QString("ZEP"));
        QCOMPARE(e.state.currentDateFormat, QString("DD.MM.YYYY"));

        // A non-numeric Top rejects the whole change: the cube company stays ZEP instead of
        // becoming OTHER.
        e.find<QLineEdit>("edTop")->setText("ten");
        e.find<QLineEdit>("edCubeComp")->setText("OTHER");
        e.click("btChangeParam");
        QVERIFY(e.messages.errors.last().startsWith("Top:"));
        QCOMPARE(e.state.currCubeCompany, QString("ZEP"));
    }

    void saveWritesPlaceholdersAndTheStoreAndCloses()
    {
        Env e;
        e.open();
        QVERIFY(e.find<QLineEdit>("edPassword")->echoMode() == QLineEdit::Password);
        // With the password saved, the INI keeps only the xxxxx placeholder in CURR_PASSWORD. The
        // password goes to the TKript store keyed by server PROD and user KALM, and it reads back
        // there as SECRET1 from the state's Secret1.
        e.find<QCheckBox>("cbSavePassword")->setChecked(true);
        e.find<QLineEdit>("edTop")->setText("33");
        e.click("btSaveToDisk");
        QVERIFY2(e.messages.errors.isEmpty(), qPrintable(e.messages.errors.join('\n')));
        QTRY_VERIFY(!e.w->isVisible());
        common::IniFile ini(e.state.settingsPath);
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("PL/SQL", "CURR_PASSWORD"), QString("xxxxx"));
        QCOMPARE(ini.readString("MONITOR", "CURR_SHRANI"), QString("HEU0"));
        QCOMPARE(common::TKript::vzemiGeslo(e.state.settingsPath, "PROD", "KALM"), QString("SECRET1"));
    }

    void toolButtonSavesAndClosesAfterHalfASecond()
    {
        Env e;
        QElapsedTimer clock;
        clock.start();
        // Auto-save mode makes the window save and hide on its own; the clock starts before open,
        // so the measured delay includes construction.
        e.open(true);
        QTRY_VERIFY_WITH_TIMEOUT(!e.w->isVisible(), 5000);
        const qint64 ms = clock.elapsed();
        // The 450 ms floor leaves room for timer slack under the half-second delay, and the 3000
        // ms ceiling stays under the 5000 ms wait, so a slow close fails here with its time
        // printed.
        QVERIFY2(ms >= 450 && ms < 3000, qPrintable(QString::number(ms)));
        QVERIFY(QFile::exists(e.state.settingsPath));
    }

    void descriptorWithoutNumberIsPutBack()
    {
        Env e;
        // Starts from a known descriptor, so the test can see it put back after a bad edit.
        e.state.currDescriptor = ";";
        e.open();
        QLineEdit* desc = e.find<QLineEdit>("edDesc");
        desc->setText("#x");
        // editingFinished is emitted by hand because no focus change happens in the test; on it
        // the window reports the error and restores ";".
        Q_EMIT desc->editingFinished();
        QCOMPARE(e.messages.errors, QStringList{"After # there must be a valid number"});
        QCOMPARE(desc->text(), QString(";"));
    }

    void slovenianTextsAndPages()
    {
        // VEXA_SHOT_LANGUAGE picks the language for screenshot runs; without it the Slovenian
        // texts are checked.
        const QString language =
            qEnvironmentVariableIsSet("VEXA_SHOT_LANGUAGE") ? test::shotLanguage() : "SLO";
        common::installLanguage(language);
        {
            Env e;
            // The texts are replaced before open, so the window is built with them.
            e.texts = shell::sharedTexts(language);
            e.state.currDescriptor = ";";
            e.open();
            test::saveShot(e.w, "setup_params_" + language + ".png");
            e.w->showPage(1);
            test::saveShot(e.w, "setup_macros_" + language + ".png");
            // The literal checks hold only for Slovenian; other shot languages just produce the
            // two screenshots.
            if (language == "SLO") {
                QCOMPARE(e.find<QPushButton>("btChangeParam")->text(), QString("S&premeni"));
                QLineEdit* desc = e.find<QLineEdit>("edDesc");
                desc->setText("#");
                Q_EMIT desc->editingFinished();
                QCOMPARE(e.messages.errors, QStringList{QStringLiteral("Po znaku # mora biti število")});
            }
        }
        common::installLanguage("ANG");
    }

    void specialPageWritesWithBindsAndCommits()
    {
        Env e;
        const QString exists =
            "select count(*) stevilo from all_tables where owner=:lastnik and table_name=:tabela";
        // Each expect scripts one reply: the table-exists check finds the table, the value read
        // returns 12.2 with an empty description, and the row count is 1. The only write the
        // scenario accepts is the update below.
        e.sc->expect(exists).returns(countOf("STEVILO", 1));
        db::ResultSet row;
        row.columns = {{"SYSVRED"}, {"SYSOPIS"}};
        row.rows.push_back({db::Value::text("12.2"), db::Value::text("")});
        e.sc->expect("select sysVred,sysOpis from vexa_util.kalmiraSys where sysSprem=:sprem").returns(row);
        e.sc->expect("select count(*) stevilo from vexa_util.kalmiraSys where sysSprem=:sprem")
            .returns(countOf("STEVILO", 1));
        // The update must bind VRED to the edited 19.3 and SPREM to OracleVersion, touch one row
        // and start a transaction, which the window then has to end.
        e.sc->expect("update vexa_util.kalmiraSys set sysVred=:vred, sysOpis=:opis where sysSprem=:sprem")
            .withBind("VRED", db::Value::text("19.3"))
            .withBind("SPREM", db::Value::text("OracleVersion"))
            .processes(1)
            .setsTransaction(true);
        e.connect();
        e.open();
        e.w->showPage(3);
        QLineEdit* version = e.find<QLineEdit>("edOracleVersion");
        // The page loads its value asynchronously, so the test waits for 12.2 before editing.
        QTRY_COMPARE(version->text(), QString("12.2"));
        version->setText("19.3");
        e.click("btSaveSpecial");
        QVERIFY2(e.messages.errors.isEmpty(), qPrintable(e.messages.errors.join('\n')));
        QVERIFY(e.sc->transcript().size() > 0);
        // The session being out of a transaction after the save shows the update's transaction was
        // ended before the window closed.
        QVERIFY(!e.session.inTransaction());
        QTRY_VERIFY(!e.w->isVisible());
    }

    void specialPageRefusals()
    {
        {
            Env e;
            // The table check finds nothing and the row count fails with ORA-00942, so the save is
            // refused with a message naming the table, and the window stays open.
            e.sc->expect(
                    "select count(*) stevilo from all_tables where owner=:lastnik and table_name=:tabela")
                .returns(countOf("STEVILO", 0));
            e.sc->expect("select count(*) stevilo from vexa_util.kalmiraSys where sysSprem=:sprem")
                .fails(942, "ORA-00942: table or view does not exist");
            e.connect();
            e.open();
            e.w->showPage(3);
            // Waiting until busy clears keeps the click from overlapping the page's own load.
            QTRY_VERIFY(!e.w->busy());
            e.click("btSaveSpecial");
            QCOMPARE(e.messages.errors, QStringList{"Parameter table VEXA_UTIL.KALMIRASYS doesn't exists"});
            QVERIFY(e.w->isVisible());
        }
        {
            Env e;
            e.sc->expect(
                    "select count(*) stevilo from all_tables where owner=:lastnik and table_name=:tabela")
                .returns(countOf("STEVILO", 0));
            e.connect();
            // A holder named Worksheet 1 given to the window makes it report an open transaction
            // and refuse the special save.
            shell::FunctionTransactionHolder ws(
                "Worksheet 1", [](const QString&) { return true; }, [](bool) {});
            e.open(false, {&ws});
            e.w->showPage(3);
            QTRY_VERIFY(!e.w->busy());
            // Counting executed SQL before the click proves that the refusal sends nothing.
            const int before = int(e.sc->executedSql().size());
            // A plain click, because the refusal is checked at once without waiting for
            // finishedWork.
            e.find<QPushButton>("btSaveSpecial")->click();
            QCOMPARE(e.messages.errors, QStringList{"Open transaction. Saving is not available!"});
            QCOMPARE(int(e.sc->executedSql().size()), before);
        }
    }

    void macroPageReadsEditsAndSaves()
    {
        Env e;
        {
            QFile f(e.state.currMacroFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A CRLF file with one shortcut (#s, body select * from) and one macro (/Header, two
            // body lines); the page lists each kind in its own tree.
            f.write("#s\r\nselect * from\r\n/Header\r\n-- :?\r\nline 2\r\n");
        }
        e.open();
        e.w->showPage(2);
        QCOMPARE(e.find<QLabel>("lbMacroKind")->text(), QString("Macro"));
        auto* shortcuts = e.find<QTreeWidget>("sgShortcuts");
        auto* macros = e.find<QTreeWidget>("sgMacros");
        QCOMPARE(shortcuts->topLevelItemCount(), 1);
        QCOMPARE(macros->topLevelItemCount(), 1);
        macros->setCurrentItem(macros->topLevelItem(0));
        auto* text = e.find<QPlainTextEdit>("meMacro");
        // The body is shown with lines joined by newlines, without the /Header line and without
        // the trailing CRLF.
        QCOMPARE(text->toPlainText(), QString("-- :?\nline 2"));

        e.find<QPushButton>("btNewMacro")->click();
        QCOMPARE(macros->topLevelItemCount(), 2);
        macros->topLevelItem(1)->setText(0, "Second");
        // A body line beginning with / is refused, and the error names the macro by number and
        // name, Macro 2 ("Second").
        text->setPlainText("/ not a header");
        e.find<QPushButton>("btSaveMacros")->click();
        QVERIFY(e.messages.errors.value(0).startsWith("Macro 2 (\"Second\")"));

        text->setPlainText("begin\nnull;");
        e.find<QPushButton>("btSaveMacros")->click();
        QCOMPARE(e.messages.infos, QStringList{"ShortCuts/Macros successfuly saved"});
        QFile f(e.state.currMacroFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // On disk the new macro follows the existing entries as a /Second header with its body,
        // all with CRLF line ends.
        QCOMPARE(
            f.readAll(),
            QByteArray("#s\r\nselect * from\r\n/Header\r\n-- :?\r\nline 2\r\n/Second\r\nbegin\r\nnull;\r\n"));
    }

    // A real drag: the offscreen platform ends every drag at once, so this runs under X (see CMakeLists.txt).
    void macroRowsReorderByDragging()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("the offscreen platform has no drag and drop");
        Env e;
        {
            QFile f(e.state.currMacroFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Three shortcuts a, b, c and two macros; only the shortcut order is expected to
            // change.
            f.write("#a\r\nA\r\n#b\r\nB\r\n#c\r\nC\r\n/One\r\n1\r\n/Two\r\n2\r\n");
        }
        e.open();
        e.w->showPage(1);
        QVERIFY(QTest::qWaitForWindowExposed(e.w.data()));
        auto* grid = e.find<QTreeWidget>("sgShortcuts");
        QCOMPARE(grid->topLevelItemCount(), 3);
        QWidget* view = grid->viewport();
        const QPoint from = grid->visualItemRect(grid->topLevelItem(0)).center();
        // Onto the lower half of the last row: the dragged row goes after it, not into it.
        const QRect last = grid->visualItemRect(grid->topLevelItem(2));
        const QPoint to(last.center().x(), last.bottom() - 2);
        QWindow* window = e.w->windowHandle();
        const QPoint fromInWindow = view->mapTo(e.w.data(), from);
        const QPoint toInWindow = view->mapTo(e.w.data(), to);
        // The drag runs its own loop once it starts: the rest of the gesture comes from inside it, once the
        // drag is there (a release before it would leave the drag waiting for one).
        QTimer gesture;
        // Polls every 20 ms until the grid owns a QDrag child, meaning the drag has started, then
        // finishes the move and release from inside the drag loop.
        QObject::connect(&gesture, &QTimer::timeout, [&gesture, grid, window, toInWindow] {
            if (grid->findChildren<QDrag*>().isEmpty())
                return;
            gesture.stop();
            QTest::mouseMove(window, toInWindow);
            // A second move one pixel further gives the drag a fresh move at the target before the
            // release.
            QTest::mouseMove(window, toInWindow + QPoint(1, 0));
            QTest::mouseRelease(window, Qt::LeftButton, {}, toInWindow + QPoint(1, 0));
        });
        gesture.start(20);
        QTest::mousePress(window, Qt::LeftButton, {}, fromInWindow);
        QTest::mouseMove(window, fromInWindow + QPoint(0, 5));
        // Moving beyond twice the start-drag distance from the press makes the grid start dragging
        // the first row.
        QTest::mouseMove(window, fromInWindow + QPoint(0, 2 * QApplication::startDragDistance() + 5));
        // Row a ends up last (b, c, a) with no child under it, so it was placed after c rather
        // than nested into it.
        QTRY_COMPARE(grid->topLevelItem(0)->text(0), QStringLiteral("b"));
        QCOMPARE(grid->topLevelItemCount(), 3);
        QCOMPARE(grid->topLevelItem(1)->text(0), QStringLiteral("c"));
        QCOMPARE(grid->topLevelItem(2)->text(0), QStringLiteral("a"));
        QCOMPARE(grid->topLevelItem(2)->childCount(), 0);

        e.find<QPushButton>("btSaveMacros")->click();
        QFile f(e.state.currMacroFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The saved file keeps the new shortcut order and leaves the macros unchanged.
        QCOMPARE(f.readAll(), QByteArray("#b\r\nB\r\n#c\r\nC\r\n#a\r\nA\r\n/One\r\n1\r\n/Two\r\n2\r\n"));
    }
};

QTEST_MAIN(TstTFmSetup)
#include "tst_TFmSetup.moc"
