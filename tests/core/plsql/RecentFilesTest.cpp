/*
 * Tests RecentFiles, a most-recent-first list of opened files stored as numbered HFILE keys in the
 * [EDITPL] section of an INI file. record adds or moves an entry, remove drops one, and save and
 * load write and read the list. parseValue splits one stored value into ime, dir and datumUra, and
 * valueOf joins them back. The cases check the 25-entry cap and that reuse moves an entry to the
 * front. They also check that save keeps other sections and drops stale keys, and that loading
 * stops at the first missing key number.
 */
#include "core/plsql/RecentFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa::plsql;

namespace {

// Returns a fixed base time plus the given number of minutes, so at(30) formats as 10:30:00 on the
// base day and the expected datumUra strings stay exact.
QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0)).addSecs(minute * 60);
}

// Gives an empty string when the file cannot be opened, so the contains checks below fail instead
// of crashing.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(RecentFiles, ReuseKeepsOneEntryAndTheTwentySixthReplacesTheOldest)
{
    QTemporaryDir dir;
    RecentFiles recent(dir.filePath("PL_SQL.INI"));
    // Records 25 distinct files at minutes 0 to 24, so pck_24 is at the front and pck_0 is at the
    // back.
    for (int i = 0; i < 25; ++i)
        recent.record(QStringLiteral("/src/pck_%1.sql").arg(i), at(i));
    // Using pck_0 again makes pck_1 the oldest.
    recent.record(QStringLiteral("/src/pck_0.sql"), at(30));
    // Reusing a path moves its entry to the front with the new time instead of adding a duplicate,
    // so the count stays at 25.
    ASSERT_EQ(recent.entries().size(), 25u);
    EXPECT_EQ(recent.entries().front().ime, "pck_0.sql");
    EXPECT_EQ(recent.entries().front().datumUra, "2026.03.01 10:30:00");

    // A 26th distinct path pushes out the back entry, which after the reuse is pck_1, so pck_2
    // becomes the oldest entry left.
    recent.record(QStringLiteral("/src/new.sql"), at(31));
    ASSERT_EQ(recent.entries().size(), 25u);
    EXPECT_EQ(recent.entries().front().ime, "new.sql");
    for (const RecentFile& f : recent.entries())
        EXPECT_NE(f.ime, "pck_1.sql");
    EXPECT_EQ(recent.entries().back().ime, "pck_2.sql");
}

TEST(RecentFiles, SaveAndLoadKeepFoldersWithSlashesAndTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("PL_SQL.INI");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // CRLF lines with a foreign section before [EDITPL]; each HFILE value is name, folder and
        // time, and the folders here end in a backslash.
        f.write("[OTHER]\r\nKEEP=1\r\n[EDITPL]\r\nHFILE1=old.sql/C:\\x\\/2020.01.01 00:00:00\r\n"
                "HFILE2=gone.sql/C:\\y\\/2019.01.01 00:00:00\r\n");
    }
    RecentFiles recent(ini);
    ASSERT_TRUE(recent.load());
    ASSERT_EQ(recent.entries().size(), 2u);
    EXPECT_EQ(recent.entries()[0].dir, "C:\\x\\");
    // Removing index 1 drops gone.sql, and the new record goes to the front, so old.sql becomes
    // entry 1.
    recent.remove(1);
    recent.record(QStringLiteral("/home/dba/upgrade 7/pck_a.sql"), at(1));
    ASSERT_TRUE(recent.save()) << recent.error().toStdString();

    const QString text = readAll(ini);
    EXPECT_TRUE(text.contains("KEEP=1"));
    // A Unix folder keeps its leading and trailing slash, which gives the doubled slashes around
    // it, and the space in the folder is written as is.
    EXPECT_TRUE(text.contains("HFILE1=pck_a.sql//home/dba/upgrade 7//2026.03.01 10:01:00"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("gone.sql"));
    // Save writes one key per remaining entry, so with two entries no HFILE3 appears and
    // gone.sql's line is overwritten.
    EXPECT_FALSE(text.contains("HFILE3"));

    RecentFiles again(ini);
    ASSERT_TRUE(again.load());
    ASSERT_EQ(again.entries().size(), 2u);
    EXPECT_EQ(again.entries()[0].fullPath(), "/home/dba/upgrade 7/pck_a.sql");
    // fullPath joins dir and ime with nothing between them, which works because the stored dir
    // keeps its trailing separator.
    EXPECT_EQ(again.entries()[1].fullPath(), "C:\\x\\old.sql");
}

TEST(RecentFiles, ReadingStopsAtTheFirstMissingKey)
{
    const QTemporaryDir dir;
    const QString ini = dir.path() + "/PL_SQL.INI";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section and key names are lower case and still load; HFILE2 is absent, so HFILE3 is
    // never read even though it is present.
    f.write("[editpl]\nhfile1=a.sql//d//2026.01.01 00:00:00\nHFILE3=c.sql//d//2026.01.01 00:00:00\n");
    f.close();
    RecentFiles r(ini);
    ASSERT_TRUE(r.load());
    ASSERT_EQ(r.entries().size(), 1u);
    // The value is split at its first and last slash, so the text between them, "/d/", is the
    // folder.
    EXPECT_EQ(r.entries()[0].dir, "/d/");
}

TEST(RecentFiles, ValuesSplitAtTheFirstAndLastSlash)
{
    // The name ends at the first slash and the time starts after the last one. A value is refused
    // when those two slashes coincide, as in "a.sql/2026", or when the name is empty, as in
    // "/dir/2026".
    const struct {
        const char* value;
        bool valid;
        const char* ime;
        const char* dir;
        const char* time;
    } cases[] = {
        {"a.sql/C:\\work\\/2026.01.02 03:04:05", true, "a.sql", "C:\\work\\", "2026.01.02 03:04:05"},
        {"a.sql//srv/share/x//2026.01.02 03:04:05", true, "a.sql", "/srv/share/x/", "2026.01.02 03:04:05"},
        {"a.sql/2026", false, "", "", ""},
        {"/dir/2026", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        const std::optional<RecentFile> f = RecentFiles::parseValue(QString::fromUtf8(c.value));
        ASSERT_EQ(f.has_value(), c.valid) << c.value;
        if (!f)
            continue;
        EXPECT_EQ(f->ime, QString::fromUtf8(c.ime));
        EXPECT_EQ(f->dir, QString::fromUtf8(c.dir));
        EXPECT_EQ(f->datumUra, QString::fromUtf8(c.time));
        // For every valid value, valueOf must rebuild the exact input, so reading and then writing
        // an entry changes nothing.
        EXPECT_EQ(RecentFiles::valueOf(*f), QString::fromUtf8(c.value));
    }
}
