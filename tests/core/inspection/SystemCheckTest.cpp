/*
 * Runs the whole system check against two fakes. FakeProbe supplies drives, Oracle home, backup
 * history and archive size, and Server holds the replayed database's answers. Server::attach must
 * register its statements on the fixture's scenario before runSystemCheck sends them; each test
 * adjusts Server or FakeProbe fields first to steer one outcome. Written reports are compared with
 * stored expected files, and step reports are gathered through the optional callback. A failing
 * count, a stop request or a break during a blocked statement must each leave the temporary folder
 * empty.
 */
#include "core/inspection/SystemCheck.h"

#include "ReplayFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace vexa;
using namespace vexa::inspection;
using vexa::testing::ReplayFixture;

namespace {

// Bytes in one megabyte, used for the disk figures, the archive size and the inputs to
// megabytes().
constexpr qint64 kMb = 1024 * 1024;

// Every answer comes from a public field that the test sets. By default drive letters are on, no
// disk has a size, no history file exists and archive bytes are zero.
struct FakeProbe : SystemProbe {
    bool letters = true;
    QString home = QStringLiteral("c:\\oracle\\ora19");
    std::map<QString, DiskSpace> disks;
    std::optional<FoundFile> history;
    QStringList historyLines;
    qint64 archive = 0;

    bool driveLetters() const override { return letters; }
    QString oracleHome() override { return home; }
    // With drive letters, the drive is the first character upper-cased, so "c:\oracle" gives "C".
    // Without them it runs up to the second slash, so "/u01/data" gives "/u01". A path with no
    // later slash is returned whole.
    QString driveOf(const QString& path) override
    {
        if (letters)
            return path.left(1).toUpper();
        const qsizetype next = path.indexOf(QLatin1Char('/'), 1);
        return next < 0 ? path : path.left(next);
    }
    // A drive missing from disks yields no space figure at all, rather than zeros.
    std::optional<DiskSpace> diskSpace(const QString& drive) override
    {
        const auto it = disks.find(drive);
        return it == disks.end() ? std::nullopt : std::optional<DiskSpace>(it->second);
    }
    // Both the search path and the stop flag are ignored; the preset history is returned as it is.
    std::optional<FoundFile> newestFile(const QString&, const std::atomic<bool>&) override { return history; }
    std::optional<QStringList> readLines(const QString&) override { return historyLines; }
    qint64 archiveBytes() override { return archive; }
};

// Every column and value is text, so sizes and counts reach the code under test as formatted
// strings, such as "  2,000.00".
db::ResultSet table(const QStringList& columns, const QList<QStringList>& rows)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c, db::ColumnType::Text});
    for (const QStringList& r : rows) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

// The default server has archiving on, data files on drives C and E, no disabled foreign keys and
// three tables with row counts.
struct Server {
    QString archiveStart = QStringLiteral("TRUE");
    QStringList dataFiles = {QStringLiteral("C:\\ORADATA\\SYSTEM01.DBF"),
                             QStringLiteral("E:\\ORADATA\\KALM01.DBF")};
    QList<QStringList> disabledKeys;
    std::map<QString, qint64> counts = {{QStringLiteral("KALM.ARTIKLI"), 10},
                                        {QStringLiteral("KALM.BANKE"), 3},
                                        {QStringLiteral("DUZEZO.CENE"), 10}};
    QString failingCount; // this table's count fails
    // When true, every count statement except the failing one blocks until the session is broken.
    bool blockingCount = false;

    void attach(db::Scenario& sc) const
    {
        // A null archiveStart returns no row at all, which models a server without that parameter.
        sc.expect(QStringLiteral("select value from v$parameter where name=:name"))
            .withBind(QStringLiteral("name"), db::Value::text(QStringLiteral("log_archive_start")))
            .returns(table({QStringLiteral("VALUE")}, archiveStart.isNull()
                                                          ? QList<QStringList>{}
                                                          : QList<QStringList>{{archiveStart}}));
        sc.expect(QStringLiteral("select value from v$parameter where name=:name"))
            .withBind(QStringLiteral("name"), db::Value::text(QStringLiteral("standby_archive_dest")))
            .returns(table({QStringLiteral("VALUE")}, {{QStringLiteral("%ORACLE_HOME%\\RDBMS")}}));
        sc.expect(QStringLiteral("select log_mode from v$database"))
            .returns(table({QStringLiteral("LOG_MODE")}, {{QStringLiteral("ARCHIVELOG")}}));
        QList<QStringList> files;
        for (const QString& f : dataFiles)
            files << QStringList{f};
        sc.expect(QStringLiteral("select file_name from dba_data_files order by file_name"))
            .returns(table({QStringLiteral("FILE_NAME")}, files));
        // The sizes come padded and comma-grouped the way the server formats them. KALM_FULL has
        // ".00" free.
        sc.expectMatch(QStringLiteral("^select a\\.tablespace_name .*"))
            .returns(table(
                {QStringLiteral("TABLESPACE"), QStringLiteral("VELIKOST"), QStringLiteral("PROSTO")},
                {{QStringLiteral("KALM_FULL"), QStringLiteral("    100.00"), QStringLiteral("       .00")},
                 {QStringLiteral("KALM_DATA"), QStringLiteral("  2,000.00"), QStringLiteral("    512.50")}}));
        sc.expectMatch(
              QStringLiteral("^select table_name,constraint_name,r_constraint_name from dba_constraints .*"))
            .returns(table({QStringLiteral("TABLE_NAME"), QStringLiteral("CONSTRAINT_NAME"),
                            QStringLiteral("R_CONSTRAINT_NAME")},
                           disabledKeys));
        sc.expectMatch(QStringLiteral("^select script_name from vexa_util\\.vexa_exs .*"))
            .returns(table({QStringLiteral("SCRIPT_NAME")},
                           {{QStringLiteral("UPG_0102")}, {QStringLiteral("UPG_0101")}}));
        // The table list is sorted by table name, not by owner. The map iterates "DUZEZO.CENE"
        // first, but the list comes out as ARTIKLI, BANKE, CENE.
        QList<QStringList> tables;
        for (const auto& [name, n] : counts)
            tables << name.split(QLatin1Char('.'));
        std::sort(tables.begin(), tables.end(),
                  [](const QStringList& a, const QStringList& b) { return a[1] < b[1]; });
        sc.expectMatch(QStringLiteral("^select owner,table_name from dba_tables .*"))
            .returns(table({QStringLiteral("OWNER"), QStringLiteral("TABLE_NAME")}, tables));
        // There is one exact count statement per table, with quoted owner and name, for example
        // select count(*) stevec from "KALM"."BANKE".
        for (const auto& [name, n] : counts) {
            const QStringList parts = name.split(QLatin1Char('.'));
            db::ReplayRule& rule = sc.expect(
                QStringLiteral("select count(*) stevec from \"%1\".\"%2\"").arg(parts[0], parts[1]));
            if (name == failingCount)
                rule.fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
            else if (blockingCount)
                rule.blocks();
            else
                rule.returns(vexa::testing::count(QStringLiteral("STEVEC"), n));
        }
    }
};

// A file that cannot be opened records a test failure, but the function still returns an empty
// string so the caller's comparison can run.
QString readBack(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

QString expected(const char* name)
{
    // VEXA_TEST_DATA_DIR must be a string literal so it can be joined to the subfolder at compile
    // time.
    return readBack(QStringLiteral(VEXA_TEST_DATA_DIR "/inspection/") + QString::fromLatin1(name));
}

// The identification header is eight lines: the firm's three lines between two rules of 48 stars,
// then three empty lines. The copy file begins with exactly these lines.
const QStringList kIdentification = {QString(48, QLatin1Char('*')),
                                     QStringLiteral("ZAVOD"),
                                     QStringLiteral("Cesta 1,Ljubljana"),
                                     QStringLiteral("01 123"),
                                     QString(48, QLatin1Char('*')),
                                     QString(),
                                     QString(),
                                     QString()};

} // namespace

// checkFileName upper-cases only the base name, keeps the folder and separator as given, and adds
// ".txt", with "!" before it when the flag is set. megabytes truncates, so one byte short of 1000
// MB still shows 999, and it groups thousands with commas.
TEST(SystemCheckFiles, NamesKeepTheFolderAndMarkProblems)
{
    EXPECT_EQ(checkFileName(QStringLiteral("/tmp/Rep/siStem"), false), QStringLiteral("/tmp/Rep/SISTEM.txt"));
    EXPECT_EQ(checkFileName(QStringLiteral("c:\\Rep\\sh01"), true), QStringLiteral("c:\\Rep\\SH01!.txt"));
    EXPECT_EQ(megabytes(0), QStringLiteral("0"));
    EXPECT_EQ(megabytes(999 * kMb + kMb - 1), QStringLiteral("999"));
    EXPECT_EQ(megabytes(1000 * kMb), QStringLiteral("1,000"));
    EXPECT_EQ(megabytes(1234567 * kMb), QStringLiteral("1,234,567"));
}

// Drive E holds a data file and has only 49 MB free of 5000, so the report is flagged. No history
// file is found, so the copy is flagged too. Both names therefore end in "!", and no other file is
// written.
TEST(SystemCheck, FullDiskAndNoBackupHistoryAreMarkedInBothNames)
{
    QTemporaryDir dir;
    ReplayFixture fx;
    fx.connect();
    Server server;
    server.attach(*fx.sc);
    FakeProbe probe;
    probe.disks = {{QStringLiteral("C"), {100000 * kMb, 20000 * kMb}},
                   {QStringLiteral("E"), {5000 * kMb, 49 * kMb}}};
    probe.archive = 2048 * kMb;
    std::vector<CheckStepReport> steps;
    std::atomic<bool> stop{false};
    const SystemCheckResult r =
        runSystemCheck(fx.session, probe, {dir.filePath("si01"), dir.filePath("sh01"), kIdentification}, stop,
                       [&](const CheckStepReport& s) { steps.push_back(s); });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.reportPath, dir.filePath("SI01!.txt"));
    EXPECT_EQ(r.copyPath, dir.filePath("SH01!.txt"));
    EXPECT_EQ(readBack(r.reportPath), expected("system_check_full_disk.txt"));
    EXPECT_EQ(readBack(r.copyPath), expected("system_check_no_history.txt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    QStringList done;
    // Only finished steps are gathered here, skipping the per-table Records reports. Each is
    // marked "(red)" when it reports a problem, so the list reads as the order of outcomes.
    for (const CheckStepReport& s : steps) {
        if (!s.running && s.step != CheckStep::Records)
            done << s.result + (s.problem ? QStringLiteral(" (red)") : QString());
    }
    EXPECT_EQ(done, (QStringList{"NI NASEL (red)", "VKLOPLJENO", "ZASEDENI DISKI   E (red)", "OK",
                                 "KONČANO (red)"}));
}

// Every drive holding data has room and a history file is found, so the copy name gets no "!". The
// report is still flagged, and it lists the disabled key.
TEST(SystemCheck, CleanRunWithHistoryAndDisabledKeyNamesOnlyTheReport)
{
    QTemporaryDir dir;
    ReplayFixture fx;
    fx.connect();
    Server server;
    server.archiveStart = QString(); // a current server: the log mode decides
    server.disabledKeys = {
        {QStringLiteral("RACUNI"), QStringLiteral("FK_RAC_PAR"), QStringLiteral("PK_PAR")}};
    server.attach(*fx.sc);
    FakeProbe probe;
    probe.disks = {{QStringLiteral("C"), {100000 * kMb, 20000 * kMb}},
                   {QStringLiteral("D"), {10 * kMb, 1 * kMb}},
                   {QStringLiteral("E"), {5000 * kMb, 4000 * kMb}}};
    // A null QDateTime is enough because readLines returns historyLines whatever path it is given.
    probe.history = FoundFile{QStringLiteral("D:\\BACKUP\\SHRANI.HST"), QDateTime()};
    probe.historyLines = {QStringLiteral("01.12.2026 USPEŠNO"), QStringLiteral("02.12.2026 USPEŠNO")};
    std::atomic<bool> stop{false};
    const SystemCheckResult r = runSystemCheck(
        fx.session, probe, {dir.filePath("si01"), dir.filePath("sh01"), kIdentification}, stop);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(r.copyProblem);
    EXPECT_TRUE(r.reportProblem);
    EXPECT_EQ(r.copyPath, dir.filePath("SH01.txt"));
    // The copy holds the identification header followed by the history lines, each ending in CRLF.
    EXPECT_EQ(readBack(r.copyPath), QStringList(kIdentification + probe.historyLines).join("\r\n") + "\r\n");
    const QString report = readBack(dir.filePath("SI01!.txt"));
    // With no log_archive_start row, the ARCHIVELOG log mode still yields TRUE.
    EXPECT_TRUE(report.contains("ARHIVIRANJE : TRUE\r\n"));
    EXPECT_TRUE(report.contains("RACUNI    \tFK_RAC_PAR    \tPK_PAR\r\n"));
    // D is not used by the database: its few free megabytes are no problem.
    EXPECT_TRUE(report.contains("DISK D :    VELIKOST: 10 Mb    PROSTO: 1 Mb\r\n"));
}

// The first count statement blocks. After 200 ms the breaker sets stop and then breaks the
// session, so stop is already true when the blocked call returns. The check must fail and write
// nothing.
TEST(SystemCheck, ABreakDuringABlockedCountWritesNoFile)
{
    QTemporaryDir dir;
    ReplayFixture fx;
    fx.connect();
    Server server;
    server.blockingCount = true;
    server.attach(*fx.sc);
    FakeProbe probe;
    std::atomic<bool> stop{false};
    std::thread breaker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
        fx.session.breakExecution();
    });
    const SystemCheckResult r = runSystemCheck(
        fx.session, probe, {dir.filePath("si01"), dir.filePath("sh01"), kIdentification}, stop);
    // Joining before the checks keeps the thread from outliving fx and stop, which it captures by
    // reference.
    breaker.join();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SystemCheck, AFailingCountOrStopWritesNoFile)
{
    // In variant 0 the count for KALM.BANKE fails with ORA-00942. In variant 1 the callback sets
    // stop when the first table's Records step finishes. Only variant 1 may report stopped, and
    // only variant 0 carries the server error.
    for (int variant = 0; variant < 2; ++variant) {
        QTemporaryDir dir;
        ReplayFixture fx;
        fx.connect();
        Server server;
        if (variant == 0)
            server.failingCount = QStringLiteral("KALM.BANKE");
        server.attach(*fx.sc);
        FakeProbe probe;
        std::atomic<bool> stop{false};
        const SystemCheckResult r =
            runSystemCheck(fx.session, probe, {dir.filePath("si01"), dir.filePath("sh01"), kIdentification},
                           stop, [&](const CheckStepReport& s) {
                               if (variant == 1 && s.step == CheckStep::Records && !s.running)
                                   stop = true; // after the first table has started
                           });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.stopped, variant == 1);
        EXPECT_EQ(variant == 0, r.message.contains("ORA-00942")) << r.message.toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << variant;
    }
}
