/*
 * Tests the batch command layer. parseCommand splits a line into an upper-cased command word and
 * three parameters, and vzemiEnParameter takes one parameter off the remaining text.
 * buildCommandList and readCommandFile turn the program arguments or a command file into lines,
 * and maskedCommandText hides passwords before a line is shown. scanCommandList applies options
 * and the first CONNECT of those lines to an AppState, reading passwords through the
 * PasswordServices callbacks. Fixtures move the current folder into a temporary one, so file names
 * given relative to it resolve there, and StartupFixture refills the state with settings-like
 * values before each case.
 */
#include "core/batch/CommandParser.h"

#include "core/shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::batch;

namespace {

// One line and its expected command word and three parameters; an empty string stands for both an
// absent parameter and one given as "".
struct ParseCase {
    const char* line;
    const char* command;
    const char* p1;
    const char* p2;
    const char* p3;
};

TEST(ParseCommand, WordsQuotesAndLimits)
{
    // A closing quote ends a parameter even with no blank after it, so in `CONNECT "a b"c d` the c
    // becomes the second parameter.
    const ParseCase cases[] = {
        {"CONNECT kalm 1 prod", "CONNECT", "KALM", "1", "PROD"},
        {"owner kalm", "OWNER", "KALM", "", ""},
        {"LARGERB", "LARGERB", "", "", ""},
        {"", "", "", "", ""},
        // Quoted parameters keep their blanks and are upper-cased too; blanks after the opening quote go.
        {R"(SCRIPT "upg 1.sql" "c:\my dir\")", "SCRIPT", "UPG 1.SQL", R"(C:\MY DIR\)", ""},
        {R"(SCRIPT "  x y " f)", "SCRIPT", "X Y", "F", ""},
        {R"(CONNECT "a b"c d)", "CONNECT", "A B", "C", "D"},
        // An empty parameter needs quotes; repeated blanks between parameters are one separator...
        {R"(CONNECT kalm "" prod)", "CONNECT", "KALM", "", "PROD"},
        {"CONNECT kalm   1   prod", "CONNECT", "KALM", "1", "PROD"},
        // ...also right after the command word, and blanks or tabs before the command are indentation.
        {"CONNECT  kalm 1", "CONNECT", "KALM", "1", ""},
        {" OWNER kalm", "OWNER", "KALM", "", ""},
        {"\t \tOWNER kalm", "OWNER", "KALM", "", ""},
        {"SCRIPT\tupg_1\t\"c:\\a b\"", "SCRIPT", "UPG_1", "C:\\A B", ""},
        // An unclosed quote gives empty parameters from there on.
        {R"(CONNECT kalm "open 1)", "CONNECT", "KALM", "", ""},
        {"GRANT a b c d", "GRANT", "A", "B", "C"},
        {"Owner\tkalm", "OWNER", "KALM", "", ""},
    };
    // Every field is checked for every case, and the input line is streamed into each message so a
    // failure names its case.
    for (const ParseCase& c : cases) {
        const ParsedCommand p = parseCommand(QString::fromUtf8(c.line));
        EXPECT_EQ(p.command, QString::fromUtf8(c.command)) << c.line;
        EXPECT_EQ(p.p1, QString::fromUtf8(c.p1)) << c.line;
        EXPECT_EQ(p.p2, QString::fromUtf8(c.p2)) << c.line;
        EXPECT_EQ(p.p3, QString::fromUtf8(c.p3)) << c.line;
    }
}

TEST(ParseCommand, OnlyHundredCharactersAfterTheCommandAreRead)
{
    const QString longName(120, QLatin1Char('a'));
    // 120 characters follow the command but only the first 100 are read, so p1 is 100 upper-case
    // A's.
    EXPECT_EQ(parseCommand("OWNER " + longName).p1, QString(100, QLatin1Char('A')));
    // What was read is marked as cut, so that nobody uses it as the whole parameter; trailing blanks do not
    // count.
    EXPECT_TRUE(parseCommand("OWNER " + longName).cut);
    // Exactly 100 characters plus three trailing blanks reach the limit without losing text, so
    // cut stays false.
    EXPECT_FALSE(parseCommand("OWNER " + QString(100, QLatin1Char('a')) + "   ").cut);
    // The text after the command is cut once; the third parameter ends with it.
    const QString line = "GRANT " + QString(90, QLatin1Char('b')) + " cc abcdefghij";
    // The 100 characters after "GRANT " are 90 b's, a blank, "cc" and a blank (94), leaving 6 for
    // the last word, hence "ABCDEF".
    const ParsedCommand p = parseCommand(line);
    EXPECT_EQ(p.p2, "CC");
    EXPECT_EQ(p.p3, "ABCDEF");
}

TEST(ParseCommand, PasswordsKeepTheirCaseAndUsersInOtherFormsAreRefused)
{
    // Each line is parsed first and then handed to connectPassword, so the expected value is the
    // one the logon receives.
    const struct {
        const char* line;
        const char* password; // as the logon gets it
    } cases[] = {
        {"CONNECT kalm Secret_Pw1 prod", "Secret_Pw1"},
        {"CONNECT kalm \"Pass word\" prod", "Pass word"},
        {"connect kalm 1 prod", "1"},
        {"CONNECT kalm a3 prod", "A3"}, // the audit prefix with a selector
        {"CONNECT kalm y", "Y"},
        {"CONNECT kalm a", "A"},
        {"CONNECT kalm ab1 prod", "ab1"}, // three characters: a literal password
        {"CONNECT kalm", ""},
    };
    // The cases show the one- and two-character values upper-cased, while longer ones keep the
    // case they were typed in.
    for (const auto& c : cases)
        EXPECT_EQ(connectPassword(parseCommand(QString::fromUtf8(c.line))), QString::fromUtf8(c.password))
            << c.line;

    // A user written with a slash or an at sign is refused; the message must name the expected
    // form and must not repeat the password.
    for (const char* user : {"kalm/Secret_9@prod", "kalm/Secret_9", "kalm@prod"}) {
        const std::optional<QString> problem = connectUserProblem(QString::fromUtf8(user).toUpper());
        ASSERT_TRUE(problem.has_value()) << user;
        EXPECT_TRUE(problem->contains("CONNECT user password database"));
        EXPECT_FALSE(problem->contains("SECRET", Qt::CaseInsensitive));
    }
    // A plain user name gives no problem, so the optional stays empty.
    EXPECT_FALSE(connectUserProblem("KALM").has_value());
    EXPECT_EQ(maskedCommandText("CONNECT kalm/Secret_9@prod"), "CONNECT KALM/*****@PROD");
    // Text between the slash and the last at sign of the word is masked, and a literal password as
    // the second parameter is masked as well.
    EXPECT_EQ(maskedCommandText("CONNECT kalm/Se@cr@et xy9"), "CONNECT KALM/*****@ET *****");
}

// One input text for vzemiEnParameter, the parameter it should give, the text left afterwards, and
// its expected return value.
struct RestCase {
    const char* rest;
    const char* parameter;
    const char* restAfter;
    bool more;
};

TEST(VzemiEnParameter, TakesOneParameterOffTheRest)
{
    // An unclosed quote yields an empty parameter, leaves the text as it was and still returns
    // true, whereas a text with only a trailing blank left returns false.
    const RestCase cases[] = {
        {"abc def", "ABC", "def", true},
        {"abc", "ABC", "", false},
        {"abc ", "ABC", "", false},
        {"x   y", "X", "y", true},
        {R"("a b" c)", "A B", "c", true},
        {R"("a b")", "A B", "", false},
        {R"("" c)", "", "c", true},
        {R"("never closed)", "", R"("never closed)", true},
        {"", "", "", false},
    };
    for (const RestCase& c : cases) {
        QString rest = QString::fromUtf8(c.rest);
        // The parameter starts as "old", so the cases prove it is overwritten every time, even
        // when the input is empty.
        QString parameter = QStringLiteral("old");
        EXPECT_EQ(vzemiEnParameter(rest, parameter), c.more) << c.rest;
        EXPECT_EQ(parameter, QString::fromUtf8(c.parameter)) << c.rest;
        EXPECT_EQ(rest, QString::fromUtf8(c.restAfter)) << c.rest;
    }
}

// Command files are named relative to the current folder.
class InTempFolder : public ::testing::Test {
protected:
    // The previous folder is saved before switching, so TearDown can put it back for the tests
    // that follow.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    // The folder is restored here, before the QTemporaryDir member is destroyed and deletes the
    // temporary folder.
    void TearDown() override { QDir::setCurrent(m_previous); }
    // Files go into the temporary folder itself; an ASSERT failure here only leaves this helper,
    // not the calling test.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

using CommandListTest = InTempFolder;

// A file named with @ is read from the current folder and its CR/LF endings are dropped. For a
// missing file, Startup gives an empty list, while Runner turns the arguments into one line. Given
// commands are joined, quoting parameters that are empty or contain blanks, and argument lists
// whose second entry is a selector become a CONNECT line.
TEST_F(CommandListTest, FourFormsOfTheCommandLine)
{
    write("cmd.txt", "CONNECT kalm 1 prod\r\nSCRIPT upg.sql\r\n");
    write("MU_cmd.txt", "OWNER kalm\n");
    struct Case {
        QStringList arguments;
        ListPurpose purpose;
        QStringList lines;
        bool fromFile;
        bool missing;
    };
    const Case cases[] = {
        {{"@cmd.txt", "kalm"}, ListPurpose::Startup, {"CONNECT kalm 1 prod", "SCRIPT upg.sql"}, true, false},
        {{"@MU_cmd.txt"}, ListPurpose::Runner, {"OWNER kalm"}, true, false},
        {{"@missing.txt"}, ListPurpose::Startup, {}, true, true},
        {{"@missing.txt", "kalm"}, ListPurpose::Runner, {"@missing.txt kalm"}, true, true},
        {{"SCRIPT", "upg.sql", "c:\\my dir"},
         ListPurpose::Startup,
         {"SCRIPT upg.sql \"c:\\my dir\""},
         false,
         false},
        {{"GRANT", "", "zdr"}, ListPurpose::Runner, {"GRANT \"\" zdr"}, false, false},
        {{"kalm", "1", "prod"}, ListPurpose::Startup, {"CONNECT kalm 1 prod"}, false, false},
        {{"kalm", "Y"}, ListPurpose::Startup, {"CONNECT kalm Y"}, false, false},
        {{"kalm", "45", "prod"}, ListPurpose::Startup, {"CONNECT kalm 45 prod"}, false, false},
        // Selectors are upper case; a password is no selector.
        {{"kalm", "x", "prod"}, ListPurpose::Startup, {"kalm x prod"}, false, false},
        {{"kalm", "secret", "prod"}, ListPurpose::Startup, {"kalm secret prod"}, false, false},
    };
    for (const Case& c : cases) {
        const CommandLineParams params = CommandLineParams::fromArguments(c.arguments);
        const CommandList list = buildCommandList(params, c.purpose);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(list.lines, c.lines) << what;
        EXPECT_EQ(list.fromFile, c.fromFile) << what;
        EXPECT_EQ(list.fileMissing, c.missing) << what;
    }
    // The multi-installation prefix is matched in any case, but only at the start of the file
    // name.
    EXPECT_TRUE(isMultiInstallationForm(CommandLineParams::fromArguments({"@mu_x.txt"})));
    EXPECT_FALSE(isMultiInstallationForm(CommandLineParams::fromArguments({"@x_MU_.txt"})));
    const QString longName = "@" + QString(60, QLatin1Char('n'));
    // The @ is dropped and the name is cut to 50 characters: 60 n's give 50.
    EXPECT_EQ(commandFileName(CommandLineParams::fromArguments({longName})), QString(50, QLatin1Char('n')));
}

TEST_F(CommandListTest, CommandFilesAreReadInTheirEncoding)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // In code page 1250 these three bytes are no UTF-8.
    const QString expected = QString::fromUtf8("OWNER žčš");
    // UTF-16 little-endian with its byte-order mark, written as the low byte and then the high
    // byte of each code unit.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar ch : expected + "\r\nLARGERB OFF\r\n") {
        utf16.append(char(ch.unicode() & 0xFF));
        utf16.append(char(ch.unicode() >> 8));
    }
    // The same two lines in four encodings, ending in LF, CR/LF or CR; a final line end adds no
    // empty line.
    const Case cases[] = {
        {"utf8.txt", QByteArray("OWNER \xC5\xBE\xC4\x8D\xC5\xA1\nLARGERB OFF")},
        {"bom.txt", QByteArray("\xEF\xBB\xBFOWNER \xC5\xBE\xC4\x8D\xC5\xA1\r\nLARGERB OFF\r\n")},
        {"cp1250.txt", QByteArray("OWNER \x9E\xE8\x9A\rLARGERB OFF\r")},
        {"utf16.txt", utf16},
    };
    for (const Case& c : cases) {
        write(c.name, c.bytes);
        const QStringList lines = readCommandFile(c.name);
        EXPECT_EQ(lines, QStringList({expected, "LARGERB OFF"})) << c.name;
    }
    // Blank lines stay: they count as lines of the list.
    write("blank.txt", "\r\n\r\nCONNECT kalm 1 prod\r\n");
    // Blank lines stay in the list, so line numbers match the file.
    EXPECT_EQ(readCommandFile("blank.txt"), QStringList({"", "", "CONNECT kalm 1 prod"}));
    // firstConnectLine counts from 1: the CONNECT on the third line gives 3.
    EXPECT_EQ(firstConnectLine(readCommandFile("blank.txt")), 3);
    QString error;
    // A missing file gives an empty list and fills the optional error text.
    EXPECT_TRUE(readCommandFile("none.txt", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(MaskedCommandText, PasswordsNeverShow)
{
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"CONNECT kalm secret prod", "CONNECT KALM ***** PROD"},
        {"CONNECT kalm AB1 prod", "CONNECT KALM ***** PROD"},
        {"CONNECT kalm 1 prod", "CONNECT KALM 1 PROD"},
        {"CONNECT kalm A1", "CONNECT KALM A1"},
        {"CONNECT kalm", "CONNECT KALM"},
        {R"(IMPORT "userid=kalm/pw@prod file=x.dmp")", R"(IMPORT "USERID=KALM/*****@PROD FILE=X.DMP")"},
        {R"(IMPORT "kalm/pw file=/tmp/x.dmp")", R"(IMPORT "KALM/***** FILE=/TMP/X.DMP")"},
        {R"(SCRIPT "a b.sql" dir)", R"(SCRIPT "A B.SQL" DIR)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskedCommandText(QString::fromUtf8(c.line)), QString::fromUtf8(c.shown)) << c.line;
}

// ---- Start-up --------------------------------------------------------------------------------------

struct StartupFixture : InTempFolder {
    shell::AppState state;
    // Callbacks for the password store and the saved login, so the tests control both without real
    // storage.
    PasswordServices passwords;
    std::optional<common::SavedLogin> saved;
    // Records alias/user for each store query the scan makes.
    QStringList storeReads;

    void SetUp() override
    {
        InTempFolder::SetUp();
        reset();
    }
    // Settings-like values are filled in so each case shows which fields the scan overwrote and
    // which it left.
    void reset()
    {
        state = shell::AppState();
        saved.reset();
        state.connUser = "SETTINGSUSER";
        state.connServer = "SETTINGSDB";
        state.connPassword = "settingspw";
        state.connPasswordUtil = "utilpw";
        // The store knows a password only for KALM on PROD; any other pair gets an empty string.
        passwords.readStore = [this](const QString& alias, const QString& user) {
            storeReads << alias + "/" + user;
            return alias == "PROD" && user == "KALM" ? QStringLiteral("STOREDPW") : QString();
        };
        // Returns whatever the test put into saved, which is empty after reset.
        passwords.readSavedLogin = [this] { return saved; };
    }
    // Defaults to the file form "@f.txt", so the lines act as a command file.
    StartupScan scan(const QStringList& lines, const QStringList& arguments = {"@f.txt"})
    {
        return scanCommandList(lines, CommandLineParams::fromArguments(arguments), state, passwords);
    }
};

TEST_F(StartupFixture, OptionsAndLanguageFromEveryLine)
{
    // Options are read from every line, and the language is upper-cased. With no CONNECT,
    // connectLine is 0, pAutoG stays false and the user from the settings is kept.
    const StartupScan s = scan({"LANGUAGE slo", "OWNER x", "USELOGINDATA", "CLEARLOGINDATA"});
    EXPECT_TRUE(s.languageSet);
    EXPECT_EQ(state.currLanguage, "SLO");
    EXPECT_TRUE(s.options.useLoginData);
    EXPECT_TRUE(s.options.clearLoginData);
    EXPECT_FALSE(s.options.saveLoginData);
    EXPECT_EQ(s.connectLine, 0);
    EXPECT_FALSE(state.pAutoG);
    EXPECT_EQ(state.connUser, "SETTINGSUSER");
}

TEST_F(StartupFixture, PasswordRuleOfTheFirstConnect)
{
    struct Case {
        QStringList lines;
        const char* user;
        const char* server;
        const char* password;
        const char* passwordUtil;
        bool audit;
    };
    // Expected user, server, logon password, utility password and audit flag for the first CONNECT
    // of each list.
    const Case cases[] = {
        // Selector with a stored password: the stored one.
        {{"CONNECT kalm 3 prod"}, "KALM", "PROD", "STOREDPW", "utilpw", false},
        // Selector without one: the site password of that number, for the utility schema too.
        {{"CONNECT scott 3 prod"}, "SCOTT", "PROD", "TOLM8463", "TOLM8463", false},
        {{"CONNECT scott Y prod"}, "SCOTT", "PROD", "utilpw", "utilpw", false},
        {{"CONNECT scott X prod"}, "SCOTT", "PROD", "", "utilpw", false},
        {{"CONNECT kalm A3 prod"}, "KALM", "PROD", "STOREDPW", "utilpw", true},
        {{"CONNECT kalm AB1 prod"}, "KALM", "PROD", "AB1", "AB1", false},
        // No password: the server is kept and the password stays as the settings gave it.
        {{"CONNECT kalm"}, "KALM", "SETTINGSDB", "settingspw", "utilpw", false},
        // A password without a server: the server becomes empty.
        {{"CONNECT kalm secret"}, "KALM", "", "secret", "secret", false},
        // A literal password keeps its case; selectors are read in any case.
        {{"CONNECT kalm Se_Cret1 prod"}, "KALM", "PROD", "Se_Cret1", "Se_Cret1", false},
        {{"CONNECT kalm a3 prod"}, "KALM", "PROD", "STOREDPW", "utilpw", true},
        // Only the first CONNECT counts.
        {{"OWNER x", "CONNECT kalm 3 prod", "CONNECT scott 1 test"},
         "KALM",
         "PROD",
         "STOREDPW",
         "utilpw",
         false},
    };
    for (const Case& c : cases) {
        // The scan changes state, so each case starts from the settings again.
        reset();
        const StartupScan s = scan(c.lines);
        const std::string what = c.lines.join(" | ").toStdString();
        EXPECT_TRUE(state.pAutoG) << what;
        EXPECT_EQ(state.connUser, c.user) << what;
        EXPECT_EQ(state.connServer, c.server) << what;
        EXPECT_EQ(state.connPassword, c.password) << what;
        EXPECT_EQ(state.connPasswordUtil, c.passwordUtil) << what;
        EXPECT_EQ(state.p_ScriptAudit, c.audit) << what;
        // connectLine is the 1-based number of the first CONNECT line: with OWNER first, it is 2.
        EXPECT_EQ(s.connectLine, c.lines.indexOf(c.lines.filter("CONNECT").first()) + 1) << what;
    }
}

TEST_F(StartupFixture, CommandLineFillsTheFileFormsEmptyConnectParameters)
{
    // Empty quoted parameters in the file's CONNECT are filled from the arguments that follow the
    // file name.
    scan({"CONNECT \"\" \"\" \"\""}, {"@f.txt", "kalm", "Secret", "prod"});
    EXPECT_EQ(state.connUser, "KALM");
    EXPECT_EQ(state.connPassword, "Secret"); // not through the line parser: kept as given
    EXPECT_EQ(state.connServer, "prod");

    reset();
    // Parameters present in the file win over the command-line ones.
    scan({"CONNECT scott 1 test"}, {"@f.txt", "kalm", "Secret", "prod"});
    EXPECT_EQ(state.connUser, "SCOTT");
    EXPECT_EQ(state.connServer, "TEST");

    // Outside the file form the command-line parameters are the line already.
    reset();
    // The arguments are not in file form, so nothing is filled and the server from the settings
    // stays.
    scan({"CONNECT kalm"}, {"CONNECT", "kalm", "", "prod"});
    EXPECT_EQ(state.connServer, "SETTINGSDB");
}

TEST_F(StartupFixture, SavedLoginDataForAnEmptyPassword)
{
    // With USELOGINDATA and no password, the saved user, password and server are taken in the case
    // they were saved.
    saved = common::SavedLogin{"scott", "tiger", "TEST"};
    StartupScan s = scan({"CONNECT kalm", "USELOGINDATA", "SAVELOGINDATA"});
    EXPECT_EQ(state.connUser, "scott"); // as it was saved
    EXPECT_EQ(state.connPassword, "tiger");
    EXPECT_EQ(state.connServer, "TEST");
    EXPECT_TRUE(s.saveLoginRequested);

    // Without USELOGINDATA the saved data are not read; a given password never asks for the save.
    reset();
    // Without USELOGINDATA the user comes from the line and the password from the settings, yet
    // the save is still requested.
    s = scan({"CONNECT kalm", "SAVELOGINDATA"});
    EXPECT_EQ(state.connUser, "KALM");
    EXPECT_EQ(state.connPassword, "settingspw");
    EXPECT_TRUE(s.saveLoginRequested);
    reset();
    // A password on the line means no save request, and the saved data are not used even with
    // USELOGINDATA.
    s = scan({"CONNECT kalm pw prod", "SAVELOGINDATA", "USELOGINDATA"});
    EXPECT_FALSE(s.saveLoginRequested);
    EXPECT_EQ(state.connUser, "KALM");
}

TEST_F(StartupFixture, AutomaticLogonWithoutDatabaseIsRefused)
{
    // A password without a server leaves the server empty, so the automatic logon must be refused.
    scan({"CONNECT kalm 1"});
    ASSERT_TRUE(automaticLogonProblem(state).has_value());
    EXPECT_EQ(*automaticLogonProblem(state), "No database given for CONNECT");
    // Once pAutoG is false the same state gives no problem.
    state.pAutoG = false; // the interactive dialog lets the user choose
    EXPECT_FALSE(automaticLogonProblem(state).has_value());
}

TEST_F(StartupFixture, PrepareBatchStartKeepsTheParametersAndBuildsTheList)
{
    // The arguments are kept in the run-parameter fields, turned into one CONNECT line in
    // meVhodParam, and that line is scanned as the first CONNECT.
    StartupScan s = prepareBatchStart({"scott", "2", "prod"}, state, passwords);
    EXPECT_TRUE(state.declRunParam);
    EXPECT_EQ(state.runParamType, "scott");
    EXPECT_EQ(state.runParamValue2, "prod");
    EXPECT_EQ(state.meVhodParam, QStringList{"CONNECT scott 2 prod"});
    EXPECT_EQ(s.connectLine, 1);
    EXPECT_EQ(state.connPassword, "BIRSK71");

    reset();
    state.meVhodParam = QStringList{"stale"};
    // With no arguments the stale list is cleared and no automatic logon is set.
    s = prepareBatchStart({}, state, passwords);
    EXPECT_FALSE(state.declRunParam);
    EXPECT_TRUE(state.meVhodParam.isEmpty());
    EXPECT_FALSE(state.pAutoG);
}

} // namespace
