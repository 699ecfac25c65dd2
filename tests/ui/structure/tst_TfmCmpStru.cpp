// The structure comparison window on the test instance: generating into a structure file (with Stop),
// comparing two files and saving the differences, the automatic mode of the batch command, and its texts
// in both languages.

#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "ui/structure/TfmCmpStru.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vexa;
using vexa::ui::TfmCmpStru;

namespace {

const QString kPrepare =
    QStringLiteral("begin VEXA_UTIL.PCKSTRUKTURE.GETALLSTRUCTURE(:upor, :ime, :tip); end;");
const QString kFetch = QStringLiteral("VEXA_UTIL\\.PCKSTRUKTURE\\.GETFROMTABLE");

struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    // The scenario is declared before the session so that it already exists when the session's
    // replay backend is built from it. Expectations set on sc answer this session's calls.
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    QTemporaryDir dir;

    // The session is logged on and connected before any window is built. The connUser and
    // connServer values are what the texts test expects in the title "(KALM@PROD)".
    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
    }
    // The file is created or overwritten in the temporary directory, and its full path is returned
    // even if opening failed. A failed write therefore shows up later, in the compare or load
    // checks.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return dir.filePath(name);
    }
    // An absent file reads as "<missing>" rather than as empty bytes, so a QCOMPARE shows the
    // difference plainly.
    QByteArray read(const QString& name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Scripts one generation: the prepare call, then the fetch rule answers first and then either
    // last or a call that never returns. The memo should end up as the two TXT chunks joined by a
    // newline. With block true, the generation stays busy until Stop.
    void expectGeneration(bool block = false)
    {
        sc->expect(kPrepare).processes(0);
        db::ReplayResponse first;
        first.out = {{"TXT", db::Value::text("###TABLE#KUPCI#\nID NUMBER(10) NOT NULL")},
                     {"STEVILO", db::Value::integer(2)},
                     {"FIN", db::Value::integer(0)},
                     {"IMAVEC", db::Value::integer(0)},
                     {"VEC", db::Value()}};
        // last starts as a copy, so IMAVEC and VEC keep first's values. Only the three fields set
        // below differ.
        db::ReplayResponse last = first;
        last.out["TXT"] = db::Value::text("NAZIV VARCHAR2(40)");
        last.out["STEVILO"] = db::Value::integer(1);
        last.out["FIN"] = db::Value::integer(1);
        // The rule is kept by reference so the second answer is chained onto the same fetch rule
        // instead of adding another rule.
        auto& rule = sc->expectMatch(kFetch).respond(first);
        if (block)
            rule.then().blocks();
        else
            rule.respond(last);
    }
};

// kReference uses CRLF and holds the table with three columns plus procedure P_X. kCurrent uses LF
// and holds only the table, with NAZIV at 40 and no OPIS. Comparing them yields exactly two
// records: the table, with a changed NAZIV and a missing OPIS, and the missing procedure.
const QByteArray kReference =
    "###TABLE#KUPCI#\r\nID NUMBER(10) NOT NULL\r\nNAZIV VARCHAR2(50)\r\nOPIS DATE\r\n"
    "###PROCEDURE#P_X#\r\nbegin null; end;\r\n###END##\r\n";
const QByteArray kCurrent = "###TABLE#KUPCI#\nID NUMBER(10) NOT NULL\nNAZIV VARCHAR2(40)\n";

} // namespace

class TestTfmCmpStru : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row, so a Slovenian row cannot leave its language
    // installed for the tests that follow.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    void textsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        // title, file menu, compare menu, exit, compare button, save differences, source label,
        // original label, grid's third title, generator's user label, mode of the compare page, speed hint
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("english") << "ANG"
                                 << QStringList{"Compare structure  (KALM@PROD)",
                                                "&File",
                                                "&Compare",
                                                "&Exit",
                                                "Compare",
                                                "&Save differences",
                                                "Source:",
                                                "Original:",
                                                "SOURCE   -->  ORIGINAL",
                                                "User:",
                                                "COMPARE STRUCTURE",
                                                "Compare"};
        QTest::newRow("slovenian") << "SLO"
                                   << QStringList{"Primerjanje struktur  (KALM@PROD)",
                                                  "Datoteka",
                                                  "Primerjaj",
                                                  "&Izhod",
                                                  "&Primerjaj",
                                                  "Shrani razlike",
                                                  "Prava:",
                                                  "Trenutna:",
                                                  "NEPRAVILNO   -->  PRAVILNO",
                                                  "Upor:",
                                                  "PRIMERJAVA SHEM",
                                                  "Primerjaj shemi"};
    }

    void textsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        // The return value is checked as well: true for the SLO row and false for the ANG row.
        QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
        Env env;
        TfmCmpStru w(env.session, env.state, &env.messages);
        // The first action of the menu bar is the file menu, whose text is texts[1].
        const auto* menu = w.findChild<QMenuBar*>("mmMenu");
        QCOMPARE(w.windowTitle(), texts[0]);
        QCOMPARE(menu->actions().at(0)->text(), texts[1]);
        QCOMPARE(w.findChild<QAction*>("mmCompare")->text(), texts[2]);
        QCOMPARE(w.findChild<QAction*>("mmExit")->text(), texts[3]);
        QCOMPARE(w.btCompare()->text(), texts[4]);
        QCOMPARE(w.btSaveDiff()->text(), texts[5]);
        QStringList labels;
        // Labels are found by text rather than by object name. On failure, the message lists every
        // label text, joined by " | ".
        for (const QLabel* l : w.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY2(labels.contains(texts[6]) && labels.contains(texts[7]) && labels.contains(texts[9]),
                 qPrintable(labels.join(" | ")));
        QCOMPARE(w.sgErrors()->horizontalHeaderItem(2)->text(), texts[8]);
        QCOMPARE(w.lbMode()->text(), texts[10]);
        QCOMPARE(w.findChild<QToolButton*>("sbCompare")->toolTip(), texts[11]);

        // The records speak the language too.
        w.loadSource(env.write("r.sfg", kReference));
        w.loadDest(env.write("c.sfg", kCurrent));
        w.btCompareClick();
        // These files give two records, and record 0 is the table. Its message ends with the
        // missing OPIS line in the row's language.
        QCOMPARE(w.comparison().stNapak(), 2);
        QVERIFY2(w.comparison().bError[0].napaka.endsWith(language == QLatin1String("SLO")
                                                              ? QString::fromUtf8("NE OBSTAJA")
                                                              : QStringLiteral("DOES NOT EXISTS")),
                 qPrintable(w.comparison().bError[0].napaka));
        // The window gets a fixed size so that both screenshots, the compare page and then the
        // generator page from showCreate, have the same dimensions.
        w.resize(860, 520);
        test::saveShot(&w, QStringLiteral("cmpstru_%1.png").arg(language));
        w.showCreate();
        test::saveShot(&w, QStringLiteral("cmpstru_generator_%1.png").arg(language));
    }

    void compareShowsEveryDifferenceAndSavesThem()
    {
        Env env;
        TfmCmpStru w(env.session, env.state, &env.messages);
        w.show();
        QVERIFY(w.loadSource(env.write("prava.sfg", kReference)));
        QVERIFY(w.loadDest(env.write("trenutna.sfg", kCurrent)));
        // Loading a file stores its directory, in native separators, as the starting folder for
        // later file dialogs.
        QCOMPARE(env.state.CurrentCheckInitDir, QDir::toNativeSeparators(env.dir.path()));
        w.btCompareClick();
        QVERIFY(env.messages.errors.isEmpty());
        QVERIFY(w.pNapake);
        QCOMPARE(w.sgErrors()->rowCount(), 2);
        QCOMPARE(w.sgErrors()->item(0, 0)->text(), QStringLiteral("TABLE"));
        // When a record has more detail lines, the grid's third column shows its first line
        // followed by " .....". meError shows all lines of the current record, which starts as row
        // 0.
        QCOMPARE(w.sgErrors()->item(0, 2)->text(),
                 QStringLiteral("NAZIV VARCHAR2(50)  -->  NAZIV VARCHAR2(40) ....."));
        QCOMPARE(w.sgErrors()->item(1, 1)->text(), QStringLiteral("P_X"));
        QCOMPARE(w.meError()->toPlainText(),
                 QStringLiteral("NAZIV VARCHAR2(50)  -->  NAZIV VARCHAR2(40)\nOPIS  DOES NOT EXISTS"));
        // Selecting the procedure row switches meError to that record's single line.
        w.sgErrors()->setCurrentCell(1, 0);
        QCOMPARE(w.meError()->toPlainText(), QStringLiteral("DOES NOT EXISTS"));
        QVERIFY(w.btSaveDiff()->isEnabled());

        // The saved form, traced from the expected bytes, is "TYPE NAME  " for each record, then
        // each detail indented by six spaces, all with CRLF. Saving disables the button and hides
        // the pages until mmCompare shows them again.
        QVERIFY(w.saveDifferences(env.dir.filePath("razlike.dfr")));
        QCOMPARE(env.read("razlike.dfr"),
                 QByteArray("TABLE KUPCI  \r\n      NAZIV VARCHAR2(50)  -->  NAZIV VARCHAR2(40)\r\n"
                            "      OPIS  DOES NOT EXISTS\r\nPROCEDURE P_X  \r\n      DOES NOT EXISTS\r\n"));
        QVERIFY(!w.btSaveDiff()->isEnabled());
        QVERIFY(w.pages()->isHidden());
        w.findChild<QAction*>("mmCompare")->trigger();
        QVERIFY(w.pages()->isVisible());

        // A file changed on disk after it was loaded is read again when its box names another file.
        w.edfDest()->setText(env.write("enaka.sfg", kReference));
        w.btCompareClick();
        QCOMPARE(w.comparison().stNapak(), 0);
        QCOMPARE(env.messages.infos, QStringList{"SHEMAS ARE EQUAL"});
        QVERIFY(!w.btSaveDiff()->isEnabled());

        // Nothing to compare is said, never passed off as equality.
        w.edfDest()->setText(env.write("prazna.sfg", "\r\n"));
        w.btCompareClick();
        QCOMPARE(env.messages.errors, QStringList{"DESTINATION IS EMPTY"});
        w.edfDest()->setText(env.dir.filePath("missing.sfg"));
        w.btCompareClick();
        QCOMPARE(env.messages.errors.size(), 2);
        QVERIFY(env.messages.errors[1].contains("missing.sfg"));
    }

    void generatesOffTheUiThreadAndSaves()
    {
        Env env;
        env.expectGeneration();
        TfmCmpStru w(env.session, env.state, &env.messages);
        w.show();
        // The user box starts with the session's user, and the type box starts with TABLE.
        QCOMPARE(w.edUser()->text(), QStringLiteral("KALM"));
        QCOMPARE(w.cbType()->currentText(), QStringLiteral("TABLE"));
        w.findChild<QAction*>("mmCreate")->trigger();
        QCOMPARE(w.lbMode()->text(), QStringLiteral("CREATE SOURCE"));
        // The chosen type ends with a space. The transcript loop below proves that the TIP bind
        // reaching the server was trimmed to "TRIGGER".
        w.cbType()->setCurrentText(QStringLiteral("TRIGGER "));
        QSignalSpy done(&w, &TfmCmpStru::workFinished);
        w.btCreate()->click();
        // busy is already true right after the click, because the work runs on a worker and
        // workFinished reports its end.
        QVERIFY(w.busy());
        QVERIFY(done.wait(5000));
        QVERIFY(env.messages.errors.isEmpty());
        QCOMPARE(w.meCreate()->toPlainText(),
                 QStringLiteral("###TABLE#KUPCI#\nID NUMBER(10) NOT NULL\nNAZIV VARCHAR2(40)"));
        QVERIFY(w.btSaveScript()->isEnabled());
        bool trimmed = false;
        for (const db::TranscriptEntry& e : env.sc->transcript()) {
            for (const db::BindValue& b : e.binds)
                trimmed |= b.name.compare("TIP", Qt::CaseInsensitive) == 0 && b.value.toString() == "TRIGGER";
        }
        QVERIFY(trimmed);

        // The script is saved with CRLF endings, including one after the last line. Afterwards
        // Save is disabled until the next generation.
        QVERIFY(w.saveScript(env.dir.filePath("nova.sfg")));
        QCOMPARE(env.read("nova.sfg"),
                 QByteArray("###TABLE#KUPCI#\r\nID NUMBER(10) NOT NULL\r\nNAZIV VARCHAR2(40)\r\n"));
        QVERIFY(!w.btSaveScript()->isEnabled());
    }

    void stopBreaksTheGeneration()
    {
        Env env;
        env.expectGeneration(true);
        TfmCmpStru w(env.session, env.state, &env.messages);
        w.show();
        w.showCreate();
        QSignalSpy done(&w, &TfmCmpStru::workFinished);
        w.btCreate()->click();
        // Waits until the worker reports progress, so that Stop hits a running generation held in
        // the blocked fetch rather than one that has not begun.
        QTRY_VERIFY(w.lbStatus()->text().contains("PREPARING SCRIPT"));
        QVERIFY(w.busy());
        w.findChild<QPushButton*>("btStop")->click();
        QVERIFY(done.wait(5000));
        QVERIFY(!w.busy());
        QVERIFY(env.messages.errors.isEmpty());
        // Stop ends the work without an error box. The status shows "Stopped", there is nothing to
        // save, and Create is available again.
        QCOMPARE(w.lbStatus()->text(), QStringLiteral("Stopped"));
        QVERIFY(!w.btSaveScript()->isEnabled());
        QVERIFY(w.btCreate()->isEnabled());
    }

    void automaticModeClosesWhenDoneAndStaysOpenOnFailure_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<bool>("ok");
        QTest::newRow("differences") << kReference << true;
        // A reference line with no "###" section header makes the run fail. The reference with
        // sections succeeds.
        QTest::newRow("no section") << QByteArray("ID NUMBER\r\n") << false;
    }

    void automaticModeClosesWhenDoneAndStaysOpenOnFailure()
    {
        QFETCH(QByteArray, reference);
        QFETCH(bool, ok);
        Env env;
        env.expectGeneration();
        // The job names the reference, the current file the window generates, the differences
        // file, and the header lines written at its top.
        batch::CompareJob job;
        job.ok = true;
        job.source = env.write("prava.sfg", reference);
        job.current = env.dir.filePath("trenutna.sfg");
        job.differences = env.dir.filePath("DF0042!.txt");
        job.header = {"HEADER"};
        std::optional<batch::CompareRun> ended;
        // A QPointer lets the test see the window delete itself. The callback keeps the run's
        // result.
        QPointer<TfmCmpStru> w = TfmCmpStru::openAutomatic(
            env.session, env.state, job, nullptr, [&ended](const batch::CompareRun& r) { ended = r; });
        // On success the callback has run with ok, the window is gone, the differences start with
        // the header, the generated file holds the two fetched chunks in CRLF form, and no message
        // box was used.
        if (ok) {
            QTRY_VERIFY(ended.has_value());
            QVERIFY(ended->ok);
            QVERIFY(!w);
            QVERIFY(env.read("DF0042!.txt").startsWith("HEADER\r\nTABLE KUPCI  \r\n"));
            QCOMPARE(env.read("trenutna.sfg"),
                     QByteArray("###TABLE#KUPCI#\r\nID NUMBER(10) NOT NULL\r\nNAZIV VARCHAR2(40)\r\n"));
            QVERIFY(env.messages.errors.isEmpty() && env.messages.infos.isEmpty());
            return;
        }
        // After lastRun appears, the extra 100 ms wait checks that the window does not close
        // itself late. The callback fires only when the window is closed, and then with ok false.
        QTRY_VERIFY(w && w->lastRun().has_value());
        QTest::qWait(100);
        QVERIFY(w);
        QVERIFY(!ended.has_value());
        QVERIFY(w->lbStatus()->text().contains("nothing was compared"));
        QVERIFY(env.messages.errors.isEmpty()); // nobody may be there to close a box
        QVERIFY(!QFile::exists(env.dir.filePath("DF0042!.txt")));
        w->close();
        QTRY_VERIFY(ended.has_value());
        QVERIFY(!ended->ok);
    }
};

QTEST_MAIN(TestTfmCmpStru)
#include "tst_TfmCmpStru.moc"
