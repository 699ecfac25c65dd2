#pragma once

#include "core/common/Kript.h"
#include "core/common/LoginData.h"
#include "core/common/PasswordSelector.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vexa::shell {
struct AppState;
}

namespace vexa::batch {

// ---- One line of the command language -------------------------------------------------------------------

// A command word and up to three parameters, each trimmed and upper-cased. The same parameters as written
// are kept beside them for the one place that must not change their case: a literal password.
struct ParsedCommand {
    QString command;
    QString p1;
    QString p2;
    QString p3;
    QString written1;
    QString written2;
    QString written3;
    // The parameter text was longer than the window the parser reads: what was read is cut and must not
    // be used as if it were whole.
    bool cut = false;
    // An empty line, or a comment ("--" first): nothing to carry out and nothing to report.
    bool isBlank() const { return command.isEmpty() || command.startsWith(QLatin1String("--")); }
};

// The parameter text after the command word is cut to this many characters, and so is every rest that
// vzemiEnParameter leaves.
constexpr int kParameterTextLength = 100;

// Takes one parameter off the front of `rest`. Unquoted, it ends at the first blank; a parameter that
// begins with a double quote runs to the next double quote and may hold blanks. A quote that is never
// closed gives an empty parameter and leaves `rest` as it was. True when more text follows.
bool vzemiEnParameter(QString& rest, QString& parameter);

// The command is the text before the first blank; P2 is only looked for when text remains after P1, and
// P3 only when text remains after P2. Tabs count as blanks, and blanks before the command word and before
// the first parameter are dropped.
ParsedCommand parseCommand(const QString& line);

// The commands the runner carries out, and the options that only the start-up reads.
bool isRunnerCommand(const QString& command);
bool isStartupOption(const QString& command);

// The password of a CONNECT line as the logon must use it: as written, except for the short forms that
// select a password ("1", "A3", "Y", "A"), which are matched in upper case.
QString connectPassword(const ParsedCommand& c);

// A CONNECT user written in the form of other tools ("user/password@database") is refused: it would be
// taken as a user name and its password shown. The message says how to write the line and holds no
// password; nullopt when the user is fine.
std::optional<QString> connectUserProblem(const QString& user);

// ---- The command list --------------------------------------------------------------------------------

// The program's command-line parameters 1 to 4 (runParamType, runParamValue1 to runParamValue3).
struct CommandLineParams {
    QString type;
    QString value1;
    QString value2;
    QString value3;

    static CommandLineParams fromArguments(const QStringList& arguments); // without the program name
    static CommandLineParams fromState(const shell::AppState& state);
    bool isEmpty() const { return type.isEmpty(); }
};

// A password parameter that stands for a stored or built-in password: a non-empty part of "12345XY".
bool isPasswordSelector(const QString& text);

// "@" and a file name: a command file. "@MU_" in front (any case) also asks for the run over installations.
bool isCommandFileForm(const CommandLineParams& params);
bool isMultiInstallationForm(const CommandLineParams& params);
// Characters 2 to 51 of parameter 1.
QString commandFileName(const CommandLineParams& params);

// The one line made of the parameters. A parameter holding a blank, or an empty one before a given one,
// is put in double quotes so that the line parser gives it back whole and in its place.
QString joinParameters(const CommandLineParams& params);

// The lines of a command file: UTF-8 when valid (a byte-order mark decides UTF-16), else Windows-1250.
// Empty with `error` set when the file cannot be read.
QStringList readCommandFile(const QString& path, QString* error = nullptr);

// Who builds the list decides what a missing command file gives: start-up leaves the list empty, the
// runner takes the one line made of the parameters (which is no command).
enum class ListPurpose { Startup, Runner };

struct CommandList {
    QStringList lines;
    bool fromFile = false;    // the "@" form
    bool fileMissing = false; // the "@" form, and the file could not be read
    QString fileError;
    QString filePath;    // the file that was read (found without regard to case)
    bool binary = false; // the file holds control characters no text file has: it is not a command file
    // Not one line of the list names a command (empty, only comments, or binary).
    bool hasNoCommands() const;
};
CommandList buildCommandList(const CommandLineParams& params, ListPurpose purpose);

// The 1-based line of the first CONNECT command of `lines`; 0 when there is none.
int firstConnectLine(const QStringList& lines);

// `line` as reports may show it: the password of a CONNECT line (unless it is a selector) and the
// password of a loader logon (USERID=user/password@db or user/password as an argument) become "*****".
QString maskedCommandText(const QString& line);

// ---- Passwords ---------------------------------------------------------------------------------------

// Where the password rule of a CONNECT line reads from. Each reader may be left empty (nothing stored).
struct PasswordServices {
    common::StoredPasswordReader readStore;
    common::SiteSecrets secrets = common::SiteSecrets::shipped();
    std::function<std::optional<common::SavedLogin>()> readSavedLogin;

    // The password store and site secrets of MONITOR.INI at `settingsPath`, and the user's saved login.
    static PasswordServices forSettingsFile(const QString& settingsPath);
};

// The options that the whole command list switches on.
struct BatchOptions {
    bool saveLoginData = false;
    bool useLoginData = false;
    bool clearLoginData = false;
};

// Applies the password `p2` of a CONNECT line to the state (connServer and connUser already set): the
// audit prefix, the selectors, a literal password, or for an empty one the saved login data. True when
// the logon should save its login data afterwards (SAVELOGINDATA with an empty password).
bool applyConnectPassword(const QString& p2, shell::AppState& state, const BatchOptions& options,
                          const PasswordServices& passwords);

// ---- Start-up ----------------------------------------------------------------------------------------

struct StartupScan {
    BatchOptions options;
    bool languageSet = false;
    int connectLine = 0;             // the CONNECT line taken for the first logon; 0 for none
    bool saveLoginRequested = false; // hand to the first logon (aiSaveLoginData)
    QString connectProblem;          // the first CONNECT line was refused and not used (connectUserProblem)
};

// Scans every line for the options and LANGUAGE, and takes the first CONNECT line for the first logon:
// user, server, password and an automatic logon (pAutoG). In the file form, an empty P1, P2 or P3 of that
// line takes parameter 2, 3 or 4 of the command line.
StartupScan scanCommandList(const QStringList& list, const CommandLineParams& params, shell::AppState& state,
                            const PasswordServices& passwords);

// Start-up's whole share of a batch start: keeps the parameters in the state (declRunParam and
// runParam*), builds the command list into meVhodParam and scans it. Without arguments nothing happens.
StartupScan prepareBatchStart(const QStringList& arguments, shell::AppState& state,
                              const PasswordServices& passwords);

// The refusal of an automatic logon that has no database: it never picks one by itself.
QString noDatabaseMessage();
// nullopt when the next logon may go ahead, else why not.
std::optional<QString> automaticLogonProblem(const shell::AppState& state);

} // namespace vexa::batch
