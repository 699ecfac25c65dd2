// The system check window: automatic mode runs the check once however often the window is activated, the
// labels report step by step, Stop during a blocked count leaves no file; its texts in both languages.

#include "InspectionEnv.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "ui/inspection/TfmSysCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace inspectiontest;
using inspection::CheckStep;
using vexa::ui::TfmSysCheck;

namespace {

// Bytes in one mebibyte, used to size the fake disk.
constexpr qint64 kMb = 1024 * 1024;

// Wraps one number as a single-row result with the numeric column STEVEC, which is the shape of
// each row-count query.
db::ResultSet count(qint64 n)
{
    db::ResultSet rs;
    rs.columns = {{QStringLiteral("STEVEC"), db::ColumnType::Number}};
    rs.rows.push_back({db::Value::integer(n)});
    return rs;
}

// The server of one check: two tables, one disabled key unless told otherwise.
void expectServer(db::Scenario& sc, bool blockingCount, bool disabledKey)
{
    // In textsInBothLanguages the same query answers 0042, and that answer ends up in the file
    // names SI0042 and SH0042.
    sc.expect(QStringLiteral("select val1_107 value from kalm.pr107par where attr_007=:attr"))
        .returns(table({QStringLiteral("VALUE")}, {{QStringLiteral("Zavod")}}));
    // TRUE here is what the automatic test expects to see reported as VKLOPLJENO on the Oracle
    // step.
    sc.expect(QStringLiteral("select value from v$parameter where name=:name"))
        .returns(table({QStringLiteral("VALUE")}, {{QStringLiteral("TRUE")}}));
    sc.expect(QStringLiteral("select log_mode from v$database"))
        .returns(table({QStringLiteral("LOG_MODE")}, {{QStringLiteral("ARCHIVELOG")}}));
    sc.expect(QStringLiteral("select file_name from dba_data_files order by file_name"))
        .returns(table({QStringLiteral("FILE_NAME")}, {{QStringLiteral("C:\\ORADATA\\KALM01.DBF")}}));
    // Sizes arrive as preformatted text with thousands separators and leading spaces, not as
    // numbers.
    sc.expectMatch(QStringLiteral("^select a\\.tablespace_name .*"))
        .returns(
            table({QStringLiteral("TABLESPACE"), QStringLiteral("VELIKOST"), QStringLiteral("PROSTO")},
                  {{QStringLiteral("KALM_DATA"), QStringLiteral("  2,000.00"), QStringLiteral("  512.50")}}));
    // With disabledKey, the single row ARTIKLI, FK_ART, PK_GRP turns the Constraints step to NOK.
    // The same row appears in the report.
    sc.expectMatch(
          QStringLiteral("^select table_name,constraint_name,r_constraint_name from dba_constraints .*"))
        .returns(table({QStringLiteral("TABLE_NAME"), QStringLiteral("CONSTRAINT_NAME"),
                        QStringLiteral("R_CONSTRAINT_NAME")},
                       disabledKey ? QList<QStringList>{{QStringLiteral("ARTIKLI"), QStringLiteral("FK_ART"),
                                                         QStringLiteral("PK_GRP")}}
                                   : QList<QStringList>{}));
    sc.expectMatch(QStringLiteral("^select script_name from vexa_util\\.vexa_exs .*"))
        .returns(table({QStringLiteral("SCRIPT_NAME")}, {{QStringLiteral("UPG_0101")}}));
    // Two tables, each counted in turn by a quoted "OWNER"."TABLE" query. The second one, BANKE,
    // is the count that may block.
    sc.expectMatch(QStringLiteral("^select owner,table_name from dba_tables .*"))
        .returns(table({QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME")},
                       {{QStringLiteral("KALM"), QStringLiteral("ARTIKLI")},
                        {QStringLiteral("KALM"), QStringLiteral("BANKE")}}));
    sc.expect(QStringLiteral("select count(*) stevec from \"KALM\".\"ARTIKLI\"")).returns(count(12));
    // The rule is kept by reference, so the last count can either block or answer 3.
    db::ReplayRule& last = sc.expect(QStringLiteral("select count(*) stevec from \"KALM\".\"BANKE\""));
    if (blockingCount)
        last.blocks();
    else
        last.returns(count(3));
}

// Each call of the factory makes a new FakeProbe that reports drive C with the pair 40000 MB and
// 9000 MB. The automatic test expects the Disks step to report OK for this drive.
TfmSysCheck::ProbeFactory probeWithDisks()
{
    return [] {
        auto p = std::make_unique<FakeProbe>();
        p->disks[QStringLiteral("C")] = {40000 * kMb, 9000 * kMb};
        return p;
    };
}

// The window marks a label by its style sheet. The tests only look for red in it.
QString colourOf(const QLabel* label)
{
    return label->styleSheet();
}

} // namespace

class TestTfmSysCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void automaticModeChecksOnceAndReportsStepByStep();
    void stopDuringABlockedCountWritesNoFile();
    void textsInBothLanguages();
};

void TestTfmSysCheck::automaticModeChecksOnceAndReportsStepByStep()
{
    Site site;
    // No blocking count, and one disabled key.
    expectServer(*site.sc, false, true);
    std::optional<batch::HostOutcome> ended;
    // The base names are given in lower case. The files are expected under upper-case names, and
    // ended records the outcome handed to the host callback.
    QPointer<TfmSysCheck> w = TfmSysCheck::openAutomatic(
        site.session, site.state, site.dir.filePath("si0042"), site.dir.filePath("sh0042"), nullptr,
        [&ended](const batch::HostOutcome& r) { ended = r; }, probeWithDisks());
    QVERIFY(w->pAuto);
    QTRY_VERIFY(w->lastOutcome().has_value());
    // Every activation after a message box or a switch of windows leaves the finished check alone.
    for (int i = 0; i < 2; ++i) {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
    }
    QTest::qWait(250); // longer than the start timer
    QCOMPARE(w->checksStarted(), 1);
    // BANKE was counted once, so the check really ran only once.
    QCOMPARE(site.sent(QStringLiteral("from \"KALM\".\"BANKE\"")), 1);

    QVERIFY(w->lastOutcome()->ok);
    // No SHRANI.HST was found, so the Backup step reads NI NASEL in red. The copy file states the
    // same finding.
    QCOMPARE(w->resultLabel(CheckStep::Backup)->text(), QStringLiteral("NI NASEL"));
    QVERIFY(colourOf(w->resultLabel(CheckStep::Backup)).contains("red"));
    QCOMPARE(w->resultLabel(CheckStep::Oracle)->text(), QStringLiteral("VKLOPLJENO"));
    QCOMPARE(w->resultLabel(CheckStep::Disks)->text(), QStringLiteral("OK"));
    QCOMPARE(w->resultLabel(CheckStep::Constraints)->text(), QStringLiteral("NOK"));
    QCOMPARE(w->resultLabel(CheckStep::Records)->text(), QStringLiteral("OK"));
    // Final reads KONČANO in red even though the outcome is ok, because findings were made.
    QCOMPARE(w->resultLabel(CheckStep::Final)->text(), QStringLiteral("KONČANO"));
    QVERIFY(colourOf(w->resultLabel(CheckStep::Final)).contains("red"));
    // A step label is red only while its step runs, as the stop test shows. Once the check is
    // finished, none of them is red.
    for (CheckStep s :
         {CheckStep::Backup, CheckStep::Oracle, CheckStep::Disks, CheckStep::Constraints, CheckStep::Records})
        QVERIFY2(!colourOf(w->stepLabel(s)).contains("red"), "no step runs any more");
    QVERIFY(site.messages.errors.isEmpty());

    // Both findings are in the names; the window stays open until the operator closes it.
    const QString report = site.dir.filePath("SI0042!.txt");
    const QString copy = site.dir.filePath("SH0042!.txt");
    // The disabled constraint is written as padded, tab-separated columns.
    QVERIFY(site.readBack(report).contains("ARTIKLI    \tFK_ART    \tPK_GRP"));
    // The copy ends with the missing-backup finding and CRLF line endings.
    QVERIFY(site.readBack(copy).endsWith("SHRANI.HST datoteke ni na C in D disku!\r\n"));
    QVERIFY(w);
    // The host hears nothing until the window is closed. Only then does the outcome reach the
    // callback.
    QVERIFY(!ended);
    w->close();
    QTRY_VERIFY(ended.has_value());
    QVERIFY(ended->ok);
    // The outcome message names the report path with native separators.
    QVERIFY(ended->message.contains(QDir::toNativeSeparators(report)));
}

void TestTfmSysCheck::stopDuringABlockedCountWritesNoFile()
{
    Site site;
    // The BANKE count blocks, and there is no disabled key.
    expectServer(*site.sc, true, false);
    // Plain construction rather than automatic mode, so the file names are typed by hand and Start
    // is clicked.
    auto* w = new TfmSysCheck(site.session, site.state, probeWithDisks());
    w->edShrani()->setText(site.dir.filePath("si01"));
    w->edShraniSHR()->setText(site.dir.filePath("sh01"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->btStart()->click();
    QVERIFY(w->running());
    // Start is disabled as soon as the check runs, so it cannot be started twice.
    QVERIFY(!w->btStart()->isEnabled());
    // The count of the second table blocks; its name is on the label while it runs.
    QTRY_COMPARE(w->resultLabel(CheckStep::Records)->text(), QStringLiteral("KALM.BANKE"));
    QVERIFY(colourOf(w->stepLabel(CheckStep::Records)).contains("red"));
    QVERIFY(w->btStop()->isEnabled());
    w->btStop()->click();
    QTRY_VERIFY(w->lastOutcome().has_value());
    // A stopped check ends with an outcome that is not ok, yet raises no error message.
    QVERIFY(!w->lastOutcome()->ok);
    QVERIFY(!w->running());
    QVERIFY(w->btStart()->isEnabled());
    QVERIFY(site.messages.errors.isEmpty()); // a stop is no error
    // Neither the report nor the copy is written when the check is stopped.
    QVERIFY(QDir(site.dir.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(w->resultLabel(CheckStep::Final)->text().isEmpty());
    w->close();
}

void TestTfmSysCheck::textsInBothLanguages()
{
    const struct {
        const char* language;
        QString caption, title, disks, save, start, exit;
    } cases[] = {
        {"ANG", "Oracle check", "SISTEM,ORACLE VIEW", "Disk free space", "Save to:", "&Start", "Exit"},
        {"SLO", "ORACLE - pregled", "PREGLED SISTEMA,ORACLE BAZE", "Zasedenost diskov", "Shrani v:", "&Začni",
         "&Konec"},
    };
    for (const auto& c : cases) {
        // The language is installed before the window is built, so the window takes its texts at
        // construction.
        common::installLanguage(QString::fromLatin1(c.language));
        Site site;
        // The names SISTEM would use: the report folder, the organisation number and SI.
        site.state.currReportDir = site.dir.path();
        site.sc->expect(QStringLiteral("select val1_107 value from kalm.pr107par where attr_007=:attr"))
            .returns(table({QStringLiteral("VALUE")}, {{QStringLiteral("0042")}}));
        auto* w = new TfmSysCheck(site.session, site.state, probeWithDisks());
        // namesShown must fire exactly once after showing, and only then are the name fields
        // checked.
        QSignalSpy shown(w, &TfmSysCheck::namesShown);
        w->show();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(w->windowTitle(), c.caption);
        QCOMPARE(w->findChild<QLabel*>("lbTitle")->text(), c.title);
        QCOMPARE(w->stepLabel(CheckStep::Disks)->text(), c.disks);
        QCOMPARE(w->findChild<QLabel*>("lbShrani")->text(), c.save);
        QCOMPARE(w->btStart()->text(), c.start);
        QCOMPARE(w->btExit()->text(), c.exit);
        QVERIFY(w->edShrani()->text().endsWith("SI0042"));
        QVERIFY(w->edShraniSHR()->text().endsWith("SH0042"));
        // The report name sits directly in the report folder.
        QCOMPARE(QFileInfo(w->edShrani()->text()).absolutePath(),
                 QFileInfo(site.dir.path()).absoluteFilePath());
        test::saveShot(w, QStringLiteral("sys_check_%1.png").arg(QLatin1String(c.language)));
        w->close();
    }
    // Restores English, so that later tests in the run see English texts.
    common::installLanguage(QStringLiteral("ANG"));
}

QTEST_MAIN(TestTfmSysCheck)
#include "tst_TfmSysCheck.moc"
