// A command file whose scripts and logons hold passwords, run by the real vexa_sql_batch with a transcript
// and a recording, through a refused insert while loading and a connection lost while running: no password
// reaches standard output, standard error, the transcript or the recording, and the recording replays to
// the same output.

#include "BatchProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replayed in place of a database; it gives the refused insert and the lost connection the cases
// expect.
const QString kScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/batch_secrets.json");
// Every password the command files and scripts use; each output is searched for all three.
const char* const kPasswords[] = {"Conn_Pw1", "Secret_Pw2", "Other_Pw3"};

using Outcome = vexa::test::BatchRun;

Outcome runBatch(const QStringList& arguments)
{
    return vexa::test::runBatchProgram(arguments);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened fails the case and reads as empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void expectNoPassword(const QByteArray& text, const char* where)
{
    for (const char* password : kPasswords)
        EXPECT_FALSE(text.contains(password)) << password << " in " << where << ":\n" << text.toStdString();
}

} // namespace

TEST(SecretsInBatchRun, NoPasswordLeavesTheProgramAndTheRecordingReplays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the full path through fileName(), for use in arguments.
    auto write = [&dir](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    // CURR_ERR_FILE keeps the error file inside the temporary folder.
    const QString settings =
        write("MONITOR.INI", "[PL/SQL]\nCURR_ERR_FILE=" + dir.filePath("vexa.err").toUtf8() + "\n");
    ASSERT_TRUE(QDir(dir.path()).mkpath("scripts"));
    // The report upper-cases the folder, as the expected lines do with toUpper().
    const QByteArray scripts = dir.filePath("scripts").toUtf8();
    // The password is on the statement's second line, so masking must carry from IDENTIFIED across
    // the line break.
    write("scripts/UPG_10.sql", "alter user appy identified\nby Other_Pw3\n/\n");
    // The second statement holds the password, and it is the one running when the connection is
    // lost.
    write("scripts/UPG_9.sql", "create table t9 (x int)\n/\ncreate user appx\nidentified by Secret_Pw2\n/\n");
    // A failed SCRIPT stops the list, so each failure is a run of its own, each recorded and replayed.
    const struct {
        const char* script;
        QByteArray reported;
    } cases[] = {
        // From IDENTIFIED on, the rest of the message is masked, the server's text after the statement
        // included (it may quote the password's tokens).
        {"upg_10", "SCRIPT UPG_10 " + scripts.toUpper() +
                       ": FAILED: ERROR ON ADDING SCRIPT   Number:1 / alter user appy identified ***\n"},
        {"upg_9", "SCRIPT UPG_9 " + scripts.toUpper() +
                      ": FAILED: The connection to the database was lost while statement 2 was "
                      "running: / create user appx / identified ***\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const QString name = QString::fromLatin1(c.script);
        // Each command file logs on with the first password and runs one SCRIPT from the scripts
        // folder.
        const QString commands = write(name + "_cmd.txt", "CONNECT kalm Conn_Pw1 prod\nSCRIPT " +
                                                              name.toUtf8() + " " + scripts + "\n");
        const QString transcript = dir.filePath(name + "_calls.jsonl");
        const QString recording = dir.filePath(name + "_recorded.json");

        // The first run replays the shared scenario and records what it saw.
        const Outcome original = runBatch({"--settings", settings, "--replay", kScenario, "--transcript",
                                           transcript, "--record", recording, "@" + commands});
        EXPECT_EQ(original.exitCode, 1) << original.err.toStdString();
        // The whole reported line is matched, masking included.
        EXPECT_TRUE(original.out.contains(c.reported)) << original.out.toStdString();
        expectNoPassword(original.out, "stdout");
        expectNoPassword(original.err, "stderr");
        expectNoPassword(readAll(transcript), "the transcript");
        const QByteArray recorded = readAll(recording);
        expectNoPassword(recorded, "the recording");
        // The recording is a scenario with rules of its own, which lets the second run replay it.
        EXPECT_TRUE(recorded.contains("rules")) << recorded.toStdString();

        // This time there is no transcript or record; the replay must give the same exit code and
        // the same output byte for byte.
        const Outcome replayed = runBatch({"--settings", settings, "--replay", recording, "@" + commands});
        EXPECT_EQ(replayed.exitCode, original.exitCode);
        EXPECT_EQ(replayed.out.toStdString(), original.out.toStdString());
        EXPECT_EQ(replayed.err.toStdString(), original.err.toStdString());
    }
}

TEST(SecretsInBatchRun, ReplayAndRecordIntoOneFileIsAUsageErrorThatLeavesTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.json");
    // A copy, so the shared scenario is never the file at stake.
    ASSERT_TRUE(QFile::copy(kScenario, file));
    const QByteArray before = readAll(file);
    const Outcome r = runBatch({"--replay", file, "--record", file, "--execute", "select 1 from dual"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("--replay and --record name the same file")) << r.err.toStdString();
    // Unchanged content shows that the usage error came before anything was written.
    EXPECT_EQ(readAll(file), before);
}

TEST(SecretsInBatchRun, ControlCharactersOfDataAndMessagesAreEscaped)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("s.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The JSON escapes put real ESC and BEL characters into a row value and into an error message.
    f.write(R"({"rules": [
        {"sql": "select v from t", "responses": [{"columns": [{"name": "V", "type": "text"}],
                                                   "rows": [["\u001b[2Jcleared\u0007"]]}]},
        {"sql": "begin p; end;", "responses": [{"error": {"code": 20001,
                                                "message": "ORA-20001: \u001b]0;owned\u0007 bad"}}]}]})");
    f.close();
    const Outcome rows = runBatch({"--replay", f.fileName(), "--execute", "select v from t"});
    EXPECT_EQ(rows.exitCode, 0) << rows.err.toStdString();
    // Each control character prints as \x and two hex digits, so ESC becomes \x1b and BEL becomes
    // \x07.
    EXPECT_EQ(rows.out, "\\x1b[2Jcleared\\x07\n");
    const Outcome error = runBatch({"--replay", f.fileName(), "--execute", "begin p; end;"});
    EXPECT_EQ(error.exitCode, 1);
    EXPECT_TRUE(error.err.startsWith("ORA-20001: \\x1b]0;owned\\x07 bad\n")) << error.err.toStdString();
    // No raw ESC reaches standard error.
    EXPECT_FALSE(error.err.contains('\x1b'));
}
