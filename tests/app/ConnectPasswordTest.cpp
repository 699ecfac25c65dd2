// Passwords off the command line: --connect USER@DATABASE takes its password from VEXA_SQL_PASSWORD (or a
// prompt on a terminal), and /@ALIAS logs on with the client's external credentials. The fake Oracle client
// checks what arrives, so a lenient logon cannot pass these cases.

#include "BatchProgram.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Equals the password the fake client's script accepts for KALM on PROD.
const char* const kPassword = "Env_Pw77";

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened fails the case and reads as empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Built fresh for each test: a temporary folder with the fake client's script and an empty
// settings file, plus an environment that points the program at both. Cases copy env, so a
// password inserted for one case does not reach the next.
struct Client {
    QTemporaryDir dir;
    QString script;
    QString settings;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Client()
    {
        script = dir.filePath("client.json");
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Two logons are accepted: KALM with a password on PROD, and an external one with no user
        // or password on WALLETDB. Two statements are answered.
        f.write(R"J({ "logons": [ { "user": "KALM", "password": "Env_Pw77", "database": "PROD" },
                              { "database": "WALLETDB", "external": true } ],
          "statements": [ { "sql": "select * from all_tables",
                            "columns": [ { "name": "OWNER", "type": "varchar2" },
                                         { "name": "TABLE_NAME", "type": "varchar2" } ],
                            "rows": [ [ "KALM", "ISEC_USERS" ] ] },
                          { "sql": "select 'one' from dual",
                            "columns": [ { "name": "X", "type": "varchar2" } ], "rows": [ [ "one" ] ] } ] })J");
        f.close();
        settings = dir.filePath("MONITOR.INI");
        QFile ini(settings);
        // Opening for writing creates the settings file empty; QFile closes it when the
        // constructor returns.
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        env.insert("VEXA_ORACLE_CLIENT", QStringLiteral(VEXA_FAKE_OCI_DIR));
        env.insert("VEXA_FAKEOCI_SCRIPT", script);
        // A password set in the environment of whoever runs the tests must not reach the program;
        // each case adds its own.
        env.remove("VEXA_SQL_PASSWORD");
    }
};

} // namespace

TEST(ConnectPassword, EnvironmentPasswordLogsOnAndAppearsNowhere)
{
    Client client;
    const struct {
        const char* name;
        QStringList arguments; // after --connect
        const char* password;
        int exitCode;
    } cases[] = {
        {"statement", {"kalm@PROD", "--execute", "select 'one' from dual"}, kPassword, 0},
        {"command", {"kalm@PROD", "OWNER", "kalm"}, kPassword, 0},
        // The client refuses another password: the cases above are not passed by a lenient logon.
        {"wrong password", {"kalm@PROD", "--execute", "select 'one' from dual"}, "Other_Pw88", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = client.env;
        env.insert("VEXA_SQL_PASSWORD", QString::fromLatin1(c.password));
        // The files are named after the case, so each case's transcript, recording and reports
        // stay apart.
        const QString transcript = client.dir.filePath(QStringLiteral("%1.jsonl").arg(c.name));
        const QString recording = client.dir.filePath(QStringLiteral("%1.json").arg(c.name));
        QStringList arguments{"--transcript", transcript, "--record", recording};
        const QString reports = client.dir.filePath(QStringLiteral("reports_%1").arg(c.name));
        // A second argument of "--execute" marks a statement. Anything else is a command, which
        // also takes settings and a report folder.
        const bool command = c.arguments.at(1) != QLatin1String("--execute");
        if (command)
            arguments << "--settings" << client.settings << "--report" << reports;
        arguments << "--connect" << c.arguments;
        const vexa::test::BatchRun r = vexa::test::runBatchProgram(arguments, env);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.err.contains("ORA-01017"), c.exitCode == 1) << r.err.toStdString();
        // The password travels only in the environment, never among the arguments the program is
        // given.
        EXPECT_FALSE(arguments.join(' ').contains(QLatin1String(c.password)));
        const QByteArray password(c.password);
        for (const auto& [where, text] :
             {std::pair{"stdout", r.out}, std::pair{"stderr", r.err},
              std::pair{"transcript", readAll(transcript)}, std::pair{"recording", readAll(recording)}})
            EXPECT_FALSE(text.contains(password)) << where << ":\n" << text.toStdString();
        if (command) {
            const QStringList files = QDir(reports).entryList(QDir::Files);
            // One report file per format the message names, and each is searched for the password
            // too.
            EXPECT_EQ(files.size(), 3) << "JSON, JUnit XML and HTML";
            for (const QString& file : files)
                EXPECT_FALSE(readAll(QDir(reports).filePath(file)).contains(password)) << file.toStdString();
        }
    }
}

TEST(ConnectPassword, NoPasswordAndNoTerminalIsAUsageErrorThatNamesTheVariable)
{
    Client client;
    // Standard input of the program is a pipe here, so it must not wait for a typed password.
    for (const QStringList& arguments :
         {QStringList{"--connect", "kalm@PROD", "--execute", "select 'one' from dual"},
          QStringList{"--settings", client.settings, "--connect", "kalm@PROD", "OWNER", "kalm"}}) {
        const vexa::test::BatchRun r = vexa::test::runBatchProgram(arguments, client.env);
        // Exit code 2 marks a usage error, and the message names the variable that would have
        // supplied the password.
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("VEXA_SQL_PASSWORD")) << r.err.toStdString();
    }
}

TEST(ConnectPassword, ExternalCredentialsForAStatementNotForACommand)
{
    Client client;
    // The environment holds a password, yet /@WALLETDB must log on without one, since the script's
    // external logon has none.
    client.env.insert("VEXA_SQL_PASSWORD", QString::fromLatin1(kPassword));
    vexa::test::BatchRun r = vexa::test::runBatchProgram(
        {"--connect", "/@WALLETDB", "--execute", "select 'one' from dual"}, client.env);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "one\n");
    // No wallet entry for PROD: the client refuses, as it would with no entry for the alias.
    r = vexa::test::runBatchProgram({"--connect", "/@PROD", "--execute", "select 'one' from dual"},
                                    client.env);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    r = vexa::test::runBatchProgram(
        {"--settings", client.settings, "--connect", "/@WALLETDB", "OWNER", "kalm"}, client.env);
    // A command with /@ALIAS is refused as a usage error that names external credentials, although
    // a statement with the same logon ran above.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("external credentials")) << r.err.toStdString();
}

TEST(ConnectPassword, HelpWarnsOfPasswordsOnTheCommandLineAndListsTheExitCodes)
{
    const vexa::test::BatchRun r = vexa::test::runBatchProgram({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // simplified() collapses line breaks and runs of spaces, so a phrase wrapped across lines of
    // the help still matches.
    const QString help = r.outText().simplified();
    for (const char* part :
         {"VEXA_SQL_PASSWORD", "a password on the command line is visible to other users of the machine",
          "/@ALIAS", "3 another run holds the run lock", "--lock-wait SECONDS", "--report DIR", "--strict"})
        EXPECT_TRUE(help.contains(QLatin1String(part))) << part;
}
