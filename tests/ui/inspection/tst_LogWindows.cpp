// The log-file viewer and the server-file reader: automatic reading of this month's log, NOK, the boxes a
// refresh sends, Save read back, Find wrapping over all entries; the server's default directory and a file;
// their texts in both languages.

#include "InspectionEnv.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/inspection/TfmBeriFile.h"
#include "ui/inspection/TfmVexaLog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace inspectiontest;
using vexa::ui::TfmBeriFile;
using vexa::ui::TfmVexaLog;

namespace {

// Given whole to expect, unlike the pattern rules of expectMatch; the tests read this block's
// leto, mesec, tip, flt and cas binds.
const QString kBlock =
    QStringLiteral("begin\n   :retNiz:=kalm.pckOsnUtil.VEXA_showLog(:leto,:mesec,:tip,:flt,:cas);\nend;");
// Answered with /u01/kalm/log, which the window shows upper-cased after pot: in its title.
const QString kLogDir = QStringLiteral("select val1_107  from kalm.pr107par  where attr_007='LogDirPath'");

// The log arrives in pieces that cut lines anywhere; the last entry has no line break.
void expectLog(db::Scenario& sc, const QStringList& pieces)
{
    sc.expect(kLogDir).returns(table({QStringLiteral("VAL1_107")}, {{QStringLiteral("/u01/kalm/log")}}));
    // One rule answers every send of the block. The first piece fills the first answer and each
    // then() opens the next, so pieces {"x", "END"} give x on the first send and END on the
    // second.
    db::ReplayRule& rule = sc.expect(kBlock);
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            rule.then();
        rule.setsOut(QStringLiteral("RETNIZ"), db::Value::text(pieces.at(i)));
    }
}

QString cell(const QTableView* v, int row, int column)
{
    return v->model()->index(row, column).data().toString();
}

} // namespace

class TestLogWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void automaticModeReadsThisMonthNewestFirst();
    void unreadableLogShowsWhereItIsConfigured();
    void refreshSendsTheBoxesAndSaveWritesTheList();
    void findMovesToTheNextEntryAndWraps();
    void serverFileStartsInTheDefaultDirectory();
    void textsInBothLanguages();
};

void TestLogWindows::automaticModeReadsThisMonthNewestFirst()
{
    Site site;
    // Blanks around items and the empty item are dropped, leaving LONG and SHORT in the kind box.
    site.state.currShowLogType = QStringLiteral(" LONG, ,SHORT ");
    expectLog(*site.sc, {QStringLiteral("D 03 08:00:01/ANA/LOGIN/x\n##a\nD 04 09:"),
                         QStringLiteral("10:11/BOR/SAVE/y\n##b1\n##b2\n##b3"), QStringLiteral("END")});
    std::optional<batch::HostOutcome> ended;
    QPointer<TfmVexaLog> w =
        TfmVexaLog::openAutomatic(site.session, site.state, QStringLiteral("SHORT"), nullptr,
                                  [&ended](const batch::HostOutcome& r) { ended = r; });
    QVERIFY(w->isModal());
    QTRY_VERIFY(w->log().has_value());
    // The automatic flag is cleared once the read has finished.
    QVERIFY(!w->autoStart);
    QStringList kinds;
    for (int i = 0; i < w->cbKind()->count(); ++i)
        kinds << w->cbKind()->itemText(i);
    QCOMPARE(kinds, QStringList({"LONG", "SHORT"}));

    const QDate today = QDate::currentDate();
    // Automatic mode binds today's year and two-digit month, and binds tip from the kind passed to
    // openAutomatic.
    QCOMPARE(site.bind(QStringLiteral("VEXA_showLog"), QStringLiteral("leto")), today.toString("yyyy"));
    QCOMPARE(site.bind(QStringLiteral("VEXA_showLog"), QStringLiteral("mesec")), today.toString("MM"));
    QCOMPARE(site.bind(QStringLiteral("VEXA_showLog"), QStringLiteral("tip")), QStringLiteral("SHORT"));
    // Three pieces, the last being END, take three sends.
    QCOMPARE(site.sent(QStringLiteral("VEXA_showLog")), 3);

    const QTableView* grid = w->sgLog();
    QCOMPARE(grid->model()->rowCount(), 2);
    const QString month = today.toString("MM") + "." + today.toString("yyyy");
    // The entry split as "D 04 09:" and "10:11/BOR/..." is joined back together. Newest first puts
    // day 04 on row 0, and its date is built as day, month and year with the time after two
    // blanks.
    QCOMPARE(cell(grid, 0, 0), " 04." + month + "  09:10:11");
    QCOMPARE(cell(grid, 0, 1), QStringLiteral("  BOR"));
    QCOMPARE(cell(grid, 1, 2), QStringLiteral("  LOGIN"));
    // The unterminated ##b3 before END still belongs to the day-04 entry's description.
    QCOMPARE(w->meOpis()->toPlainText(), QStringLiteral("##b1\n##b2\n##b3"));
    QTRY_VERIFY(w->windowTitle().endsWith(QStringLiteral("     pot: /U01/KALM/LOG")));

    // The outcome callback waits for the window to close.
    QVERIFY(!ended);
    w->close();
    QTRY_VERIFY(ended.has_value());
    QVERIFY(ended->ok);
}

void TestLogWindows::unreadableLogShowsWhereItIsConfigured()
{
    Site site;
    // A NOK answer discards the entry already read in the first piece.
    expectLog(*site.sc, {QStringLiteral("D 01 00:00:00/U/A/\n"), QStringLiteral("NOK")});
    std::optional<batch::HostOutcome> ended;
    QPointer<TfmVexaLog> w =
        TfmVexaLog::openAutomatic(site.session, site.state, QStringLiteral("LONG"), nullptr,
                                  [&ended](const batch::HostOutcome& r) { ended = r; });
    QTRY_VERIFY(w->lastOutcome().has_value());
    QCOMPARE(site.messages.errors,
             QStringList({"Check existence of file ! (PR107PAR-LogDirPath  or in INITxxx.ORA : "
                          "UTL_FILE_DIR=xxxxx "}));
    // Nothing is shown and Save stays disabled, and the closed window reports a failed outcome.
    QCOMPARE(w->sgLog()->model()->rowCount(), 0);
    QVERIFY(w->meOpis()->toPlainText().isEmpty());
    QVERIFY(!w->btSave()->isEnabled());
    w->close();
    QTRY_VERIFY(ended.has_value());
    QVERIFY(!ended->ok);
}

void TestLogWindows::refreshSendsTheBoxesAndSaveWritesTheList()
{
    const struct {
        const char* duration;
        const char* sent;
    } cases[] = {{"15", "15"}, {"", "0"}};
    for (const auto& c : cases) {
        Site site;
        expectLog(*site.sc, {QStringLiteral("D 02 01:02:03/U/A/\n##one\n##\n##two\nD 03 04:05:06/V/B/"),
                             QStringLiteral("END")});
        auto* w = new TfmVexaLog(site.session, site.state);
        w->show();
        QTRY_VERIFY(w->windowTitle().contains("pot:"));
        QCOMPARE(site.sent(QStringLiteral("VEXA_showLog")), 0); // nothing read before Refresh
        w->cbKind()->setCurrentText(QStringLiteral("LONG"));
        w->edYear()->setText(QStringLiteral("2026"));
        w->edMonth()->setText(QStringLiteral("1"));
        w->edFilter()->setText(QStringLiteral("kalm"));
        w->edDuration()->setText(QString::fromLatin1(c.duration));
        w->btRefresh()->click();
        QTRY_VERIFY(w->log().has_value());
        // The filter typed as kalm is bound upper-cased.
        QCOMPARE(site.bind(QStringLiteral("VEXA_showLog"), QStringLiteral("flt")), QStringLiteral("KALM"));
        QCOMPARE(site.bind(QStringLiteral("VEXA_showLog"), QStringLiteral("cas")),
                 QString::fromLatin1(c.sent));
        // A typed month goes out as typed, without the zero padding that automatic mode gives.
        QCOMPARE(site.bind(QStringLiteral("VEXA_showLog"), QStringLiteral("mesec")), QStringLiteral("1"));

        const QString path = site.dir.filePath("log.txt");
        QVERIFY(w->saveTo(path));
        // The file holds a tab-separated header and rows, newest first with CRLF line ends,
        // followed by the ## lines, each after a tab, with the lone ## kept.
        QCOMPARE(site.readBack(path), QStringLiteral("Date\tUser\tAction\r\n"
                                                     " 03.1.2026  04:05:06\t  V\t  B\r\n"
                                                     " 02.1.2026  01:02:03\t  U\t  A\r\n"
                                                     "\t##one\r\n\t##\r\n\t##two\r\n"));
        // A folder that does not exist: named in the message, nothing written.
        const QString missing = site.dir.filePath("no/such/folder/log.txt");
        QVERIFY(!w->saveTo(missing));
        // The message shows the path with native separators.
        QVERIFY(site.messages.errors.last().contains(QDir::toNativeSeparators(missing)));
        QVERIFY(!QFile::exists(missing));
        w->close();
    }
}

void TestLogWindows::findMovesToTheNextEntryAndWraps()
{
    Site site;
    expectLog(*site.sc, {QStringLiteral("D 01 01:00:00/ANA/LOGIN/\n##racun 7\nD 02 02:00:00/BOR/SAVE/\n"
                                        "D 03 03:00:00/ANA/SAVE/\n##racun 9\n"),
                         QStringLiteral("END")});
    QPointer<TfmVexaLog> w =
        TfmVexaLog::openAutomatic(site.session, site.state, QStringLiteral("LONG"), nullptr, {});
    QTRY_VERIFY(w->log().has_value());
    // The first row is current after a read.
    QCOMPARE(w->sgLog()->currentIndex().row(), 0);
    QTest::keySequence(w, QKeySequence::Find);
    // The Find key sequence moves focus to the search box.
    QTRY_VERIFY(w->edFind()->hasFocus());
    // Rows newest first: 0 is day 3 (racun 9), 1 day 2, 2 day 1 (racun 7).
    const struct {
        const char* text;
        int row;
    } steps[] = {{"RACUN", 2}, {"racun", 0}, {"bor", 1}, {"save", 0}};
    for (const auto& s : steps) {
        w->edFind()->setText(QString::fromLatin1(s.text));
        QTest::keyClick(w->edFind(), Qt::Key_Return);
        QCOMPARE(w->sgLog()->currentIndex().row(), s.row);
    }
    QVERIFY(w->meOpis()->toPlainText().contains("racun 9"));
    w->edFind()->setText(QStringLiteral("nowhere"));
    QTest::keyClick(w->edFind(), Qt::Key_Return);
    // No match keeps the current row and shows one information message.
    QCOMPARE(w->sgLog()->currentIndex().row(), 0);
    QCOMPARE(site.messages.infos.size(), 1);
    w->close();
}

void TestLogWindows::serverFileStartsInTheDefaultDirectory()
{
    Site site;
    // The directory procedure's RETPOT fills the directory box when the window opens.
    site.sc->expectMatch(QStringLiteral("pckOsnUtil\\.getPot"))
        .setsOut(QStringLiteral("RETPOT"), db::Value::text(QStringLiteral("LOG_DIR")));
    // Given with CRLF line ends; the text box shows it with plain \n breaks.
    const QString cut = QStringLiteral("\r\nline 1\r\n\r\nPREVELIKA DATOTEKA");
    site.sc->expectMatch(QStringLiteral("^DECLARE.*UTL_FILE\\.GET_LINE"))
        .withBind(QStringLiteral("datoteka"), db::Value::text(QStringLiteral("alert.log")))
        .setsOut(QStringLiteral("RETNIZ"), db::Value::text(cut));
    site.sc->expectMatch(QStringLiteral("^DECLARE.*UTL_FILE\\.GET_LINE"))
        .withBind(QStringLiteral("datoteka"), db::Value::text(QStringLiteral("gone.log")))
        .setsOut(QStringLiteral("RETNIZ"), db::Value::text(QStringLiteral("NE MOREM ODPRETI DATOTEKE ")));
    auto* w = new TfmBeriFile(site.session);
    QTRY_COMPARE(w->edDirectory()->text(), QStringLiteral("LOG_DIR"));
    w->edFile()->setText(QStringLiteral("alert.log"));
    w->btRead()->click();
    QTRY_VERIFY(!w->busy());
    // The directory box is sent as direktorij.
    QCOMPARE(site.bind(QStringLiteral("UTL_FILE"), QStringLiteral("direktorij")), QStringLiteral("LOG_DIR"));
    QVERIFY(w->meText()->text().endsWith(QStringLiteral("\n\nPREVELIKA DATOTEKA")));
    QVERIFY(w->meText()->isReadOnly());
    w->edFile()->setText(QStringLiteral("gone.log"));
    w->btRead()->click();
    QTRY_VERIFY(!w->busy());
    // This answer for gone.log is shown verbatim in the text box and raises no error message.
    QCOMPARE(w->meText()->text(), QStringLiteral("NE MOREM ODPRETI DATOTEKE "));
    QVERIFY(site.messages.errors.isEmpty());
    w->close();
}

void TestLogWindows::textsInBothLanguages()
{
    const struct {
        const char* language;
        QString logCaption, refresh, save, kind, fileCaption, read, exit;
    } cases[] = {
        {"ANG", "Show KALMIRA Log File", "Refresh", "&Save", "Kind:", "Read  Oracle's file", "&Read", "Exit"},
        {"SLO", "Prikaži VEXALOG datoteko", "Osveži", "Shrani", "Tip:", "Prikaži Oracle datoteko", "&Beri",
         "&Konec"},
    };
    for (const auto& c : cases) {
        common::installLanguage(QString::fromLatin1(c.language));
        Site site;
        // The log folder query returns no rows here.
        site.sc->expect(kLogDir).returns(table({QStringLiteral("VAL1_107")}, {}));
        site.sc->expectMatch(QStringLiteral("pckOsnUtil\\.getPot"))
            .setsOut(QStringLiteral("RETPOT"), db::Value::text(QStringLiteral("LOG_DIR")));
        auto* log = new TfmVexaLog(site.session, site.state);
        QCOMPARE(log->windowTitle(), c.logCaption);
        QCOMPARE(log->btRefresh()->text(), c.refresh);
        QCOMPARE(log->btSave()->text(), c.save);
        // LONG is preselected, although the test sets no kind in AppState.
        QCOMPARE(log->findChild<QComboBox*>("cbKind")->currentText(), QStringLiteral("LONG"));
        QCOMPARE(log->findChild<QLabel*>("lbKind")->text(), c.kind);
        test::saveShot(log, QStringLiteral("vexa_log_%1.png").arg(QLatin1String(c.language)));
        auto* file = new TfmBeriFile(site.session);
        QCOMPARE(file->windowTitle(), c.fileCaption);
        QCOMPARE(file->btRead()->text(), c.read);
        QCOMPARE(file->btExit()->text(), c.exit);
        // Waits for the directory call to finish before the screenshot.
        QTRY_VERIFY(!file->busy());
        test::saveShot(file, QStringLiteral("beri_file_%1.png").arg(QLatin1String(c.language)));
        log->close();
        file->close();
    }
    // Leaves ANG installed, the language that the other tests' expected texts use.
    common::installLanguage(QStringLiteral("ANG"));
}

QTEST_MAIN(TestLogWindows)
#include "tst_LogWindows.moc"
