// A script file run again after its statements were stored: compared with the stored texts, a difference
// is a warning, or with strict a failed command before anything runs; line ends do not count.

#include "core/scripts/ScriptChecksum.h"

#include "ExsTable.h"
#include "ReplayFixture.h"
#include "core/scripts/AutomaticRun.h"
#include "core/shell/AppState.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;

// Each case compares a file's statements with the stored ones position by position;
// `firstDifferent` is 1-based and 0 when all match. A statement present on one side only counts as
// one difference, so "one added" (3 against 2) gives 1 differing with the first at 3. A difference
// in blanks counts, but CR LF and lone CR do not, since "line ends only" reports 0.
TEST(ScriptChecksum, ComparesStatementByStatement)
{
    // `differing` is how many positions differ, and `first` is the expected 1-based index of the
    // first one, or 0 for none.
    const struct {
        const char* name;
        std::vector<QString> file;
        std::vector<QString> stored;
        int differing;
        int first;
    } cases[] = {
        {"equal",
         {"create table a (x number)", "drop table b"},
         {"create table a (x number)", "drop table b"},
         0,
         0},
        {"line ends only",
         {"create table a\r\n(x number)", "begin\rnull;\rend;"},
         {"create table a\n(x number)", "begin\nnull;\nend;"},
         0,
         0},
        {"one changed",
         {"create table a (x number)", "drop table c"},
         {"create table a (x number)", "drop table b"},
         1,
         2},
        {"blank changed", {"create table a (x  number)"}, {"create table a (x number)"}, 1, 1},
        {"one added", {"a", "b", "c"}, {"a", "b"}, 1, 3},
        {"one removed", {"a"}, {"a", "b"}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChecksumComparison r = compareStatements(c.file, c.stored);
        EXPECT_TRUE(r.compared);
        EXPECT_EQ(r.differing, c.differing);
        EXPECT_EQ(r.firstDifferent, c.first);
        // `checksumWarning` gives an empty text exactly when nothing differs, whatever script name
        // it is given.
        EXPECT_EQ(checksumWarning("UPG_1", r).isEmpty(), c.differing == 0);
    }
}

// The repository holds script UPG_5 with two statements, and each case writes a file of
// slash-ended statements into a temporary folder before resuming the run. An edited file only
// warns without strict. With strict it, and a file with more statements than the repository, fails
// the run.
TEST(ScriptChecksum, StoredScriptRunAgainWarnsOrFailsBeforeAnythingRuns)
{
    const struct {
        const char* name;
        const char* file;
        const char* statuses; // stored rows' statuses
        bool strict;
        bool ok;
        const char* warning; // part of the warning, or of the failure message when not ok; "" for none
    } cases[] = {
        {"same, applied", "create table a (x number)\n/\ncreate table b (x number)\n/\n", "XX", true, true,
         ""},
        {"CR LF, applied", "create table a (x number)\r\n/\r\ncreate table b (x number)\r\n/\r\n", "XX", true,
         true, ""},
        {"edited, applied", "create table a (x number)\n/\ncreate table b (y number)\n/\n", "XX", false, true,
         "1 of 2 statements differ, the first is statement 2"},
        {"edited, strict", "create table a (x number)\n/\ncreate table b (y number)\n/\n", "XX", true, false,
         "1 of 2 statements differ, the first is statement 2"},
        {"longer, strict resume",
         "create table a (x number)\n/\ncreate table b (x number)\n/\ndrop table c\n/\n", "XN", true, false,
         "the file has 3 statements, the repository 2"},
        // Whether a conditional statement is there was the database's answer at load time.
        {"conditional", "#IF select 1 rezultat from dual #ENDIF\ncreate table z (x number)\n/\n", "XX", true,
         true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vexa::testing::ReplayFixture f;
        test::ExsTable exs;
        // Each character of `statuses` sets, in order, the status of one of the two stored rows.
        exs.addScript("UPG_5", {"create table a (x number)", "create table b (x number)"});
        exs.setStatus("UPG_5", 1, QString(QLatin1Char(c.statuses[0])));
        exs.setStatus("UPG_5", 2, QString(QLatin1Char(c.statuses[1])));
        // The table must be attached to the replay connection before `connect`, so the run's
        // queries on it are answered.
        exs.attach(*f.sc);
        f.connect();
        QTemporaryDir dir;
        QFile file(dir.filePath("UPG_5.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();

        shell::AppState state;
        state.connUser = QStringLiteral("KALM");
        AutomaticRunRequest request;
        request.scriptName = QStringLiteral("UPG_5");
        request.folder = dir.path();
        request.strict = c.strict;
        // Every case resumes, so the comparison with the stored rows is what decides whether the
        // run goes ahead.
        request.resume = true;
        const AutomaticRunResult r = runScriptAutomatically(f.session, state, request, {});
        EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
        // A successful run reports the difference as a warning, and a failed one as its message,
        // so the expected text is looked for in whichever applies.
        const QString text = c.ok ? r.warning : r.message;
        if (*c.warning) {
            EXPECT_TRUE(text.contains(QLatin1String(c.warning))) << text.toStdString();
        } else {
            EXPECT_TRUE(r.warning.isEmpty()) << r.warning.toStdString();
        }
        // The unchanged statuses and `hasRun()` being false show that the strict check ends the
        // run before any statement runs.
        if (!c.ok) {
            EXPECT_EQ(exs.statuses("UPG_5"), QString::fromLatin1(c.statuses)) << "nothing ran";
            EXPECT_FALSE(r.hasRun());
        }
    }
}
