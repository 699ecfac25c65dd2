/*
 * Splits batch lines into a command word and up to three parameters, builds the command list from
 * the program's arguments (a command file named after "@", or one line made of the arguments), and
 * scans that list at start-up for login options and the first CONNECT. The scan writes user,
 * database and the chosen password into the application state, so prepareBatchStart has to run
 * before anything reads them. maskedCommandText hides the passwords of CONNECT and IMPORT lines,
 * and the password helpers take the connection password from the settings file, the password store
 * or the saved login.
 */
#include "CommandParser.h"

#include "core/common/Platform.h"
#include "core/common/SecretMask.h"
#include "core/common/TextCodec.h"
#include "core/shell/AppState.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace vexa::batch {

namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kQuote = QLatin1Char('"');
const QString kMask = QStringLiteral("*****");

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

// Drops spaces only; parseCommand turns tabs into spaces before it calls this.
QString dropLeadingBlanks(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == kBlank)
        ++i;
    return text.mid(i);
}

} // namespace

// ---- One line -------------------------------------------------------------------------------------------

namespace {

// vzemiEnParameter without the upper-casing.
bool takeParameter(QString& rest, QString& parameter)
{
    // Example: rest `scott "my pass" db` gives "scott" and rest `"my pass" db`; the next call
    // gives "my pass" and rest "db". Without a closing quote the parameter is empty and `rest`
    // stays as it was, so the return value still says more text follows.
    QString text = rest;
    int end = -1;
    if (text.startsWith(kQuote)) {
        text = dropLeadingBlanks(text.mid(1, kParameterTextLength));
        end = text.indexOf(kQuote);
        if (end < 0) {
            parameter.clear();
            return !rest.isEmpty();
        }
    } else {
        end = text.indexOf(kBlank);
        // A rest cut at its length limit may end inside a parameter: the parameter then takes all of it.
        if (end < 0)
            end = text.size();
    }
    parameter = text.left(end).trimmed();
    rest = dropLeadingBlanks(text.mid(end + 1, kParameterTextLength));
    return !rest.isEmpty();
}

} // namespace

bool vzemiEnParameter(QString& rest, QString& parameter)
{
    const bool more = takeParameter(rest, parameter);
    // Only the value is upper-cased; `rest` keeps the case as written for the next call.
    parameter = parameter.toUpper();
    return more;
}

ParsedCommand parseCommand(const QString& line)
{
    ParsedCommand c;
    // A tab is a blank, whether it indents the line or stands between the command and its parameters.
    QString text = line;
    text.replace(QLatin1Char('\t'), kBlank);
    // The end-of-file mark that old DOS tools leave at the end of a file.
    text.replace(QChar(0x1a), kBlank);
    // The appended blank makes sure indexOf finds one, so a line holding only a command still
    // splits, and an empty line gives an empty command.
    text = dropLeadingBlanks(text) + kBlank;
    const int blank = text.indexOf(kBlank);
    c.command = text.left(blank).trimmed().toUpper();
    const QString all = dropLeadingBlanks(text.mid(blank + 1));
    // `cut` says the parameter text, without its outer blanks, is longer than the part the
    // parameters are taken from, so some of it is lost.
    c.cut = QStringView(all).trimmed().size() > kParameterTextLength;
    QString rest = all.left(kParameterTextLength);
    // A further parameter is read only while text remains, and whatever follows the third is
    // dropped. Example: "connect scott Tiger db" gives CONNECT, written2 "Tiger", p2 "TIGER", p3
    // "DB".
    if (takeParameter(rest, c.written1) && takeParameter(rest, c.written2))
        takeParameter(rest, c.written3);
    c.p1 = c.written1.toUpper();
    c.p2 = c.written2.toUpper();
    c.p3 = c.written3.toUpper();
    return c;
}

bool isRunnerCommand(const QString& command)
{
    static const QStringList commands = {
        QStringLiteral("CONNECT"),         QStringLiteral("OWNER"),        QStringLiteral("LARGERB"),
        QStringLiteral("RESTRICTEDLOGIN"), QStringLiteral("SCRIPT"),       QStringLiteral("GRANT"),
        QStringLiteral("COMPARE"),         QStringLiteral("CHECK_TABLES"), QStringLiteral("SISTEM"),
        QStringLiteral("IZVEDISQL"),       QStringLiteral("REFRESH"),      QStringLiteral("LASTVERSIONCHECK"),
        QStringLiteral("IMPORT"),          QStringLiteral("VERSION"),      QStringLiteral("ERRORS"),
        QStringLiteral("SHOWLOG")};
    // The match is exact, so the command must already be upper case, as parseCommand gives it.
    return commands.contains(command);
}

bool isStartupOption(const QString& command)
{
    return command == QLatin1String("LANGUAGE") || command == QLatin1String("SAVELOGINDATA") ||
           command == QLatin1String("USELOGINDATA") || command == QLatin1String("CLEARLOGINDATA");
}

QString connectPassword(const ParsedCommand& c)
{
    const QString upper = c.p2;
    QString selector = upper;
    if (selector.startsWith(QLatin1Char('A')) && selector.size() < 3)
        selector.remove(0, 1);
    // An empty value, "A" alone, or a selector with or without a leading "A" comes back upper
    // case; anything else is a real password and keeps its written case. Example: "a3" gives "A3",
    // "Tiger" stays "Tiger".
    if (upper.size() <= 2 && (selector.isEmpty() || isPasswordSelector(selector)))
        return upper;
    return c.written2;
}

std::optional<QString> connectUserProblem(const QString& user)
{
    // Only P1 is looked at: a "/" or "@" in it means the line was written as
    // user/password@database.
    if (!user.contains(QLatin1Char('/')) && !user.contains(QLatin1Char('@')))
        return std::nullopt;
    return tr("CONNECT takes the user, the password and the database separated by blanks: write the line "
              "as CONNECT user password database");
}

// ---- The command list ----------------------------------------------------------------------------------

CommandLineParams CommandLineParams::fromArguments(const QStringList& arguments)
{
    CommandLineParams p;
    p.type = arguments.value(0);
    p.value1 = arguments.value(1);
    p.value2 = arguments.value(2);
    p.value3 = arguments.value(3);
    return p;
}

CommandLineParams CommandLineParams::fromState(const shell::AppState& state)
{
    return {state.runParamType, state.runParamValue1, state.runParamValue2, state.runParamValue3};
}

bool isPasswordSelector(const QString& text)
{
    // This is a substring test on "12345XY": a single character such as "3" or "X" passes, and so
    // does a run such as "45".
    return !text.isEmpty() && QStringLiteral("12345XY").contains(text);
}

bool isCommandFileForm(const CommandLineParams& params)
{
    return params.type.startsWith(QLatin1Char('@'));
}

bool isMultiInstallationForm(const CommandLineParams& params)
{
    return params.type.toUpper().startsWith(QStringLiteral("@MU_"));
}

QString commandFileName(const CommandLineParams& params)
{
    return params.type.mid(1, 50);
}

QString joinParameters(const CommandLineParams& params)
{
    QStringList parts{params.type, params.value1, params.value2, params.value3};
    // Trailing empty values are dropped but the type always stays; an empty value between given
    // ones is written as "" so positions do not shift. Example: "@f", "", "a b" gives @f "" "a b".
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (int i = 1; i < parts.size(); ++i) {
        QString& p = parts[i];
        if ((p.isEmpty() || p.contains(kBlank)) && !p.contains(kQuote))
            p = kQuote + p + kQuote;
    }
    return parts.join(kBlank);
}

QStringList readCommandFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    const QString text = common::decodeText(file.readAll());
    return common::splitLines(text);
}

CommandList buildCommandList(const CommandLineParams& params, ListPurpose purpose)
{
    CommandList list;
    if (params.isEmpty())
        return list;
    if (isCommandFileForm(params)) {
        list.fromFile = true;
        const QString name = commandFileName(params);
        // Written at sites whose file system ignores case; found here whatever the case of the name.
        list.filePath = common::findFileIgnoringCase(name);
        if (!list.filePath.isEmpty())
            list.lines = readCommandFile(list.filePath, &list.fileError);
        else
            list.fileError = tr("The command file %1 does not exist").arg(name);
        // Any control character other than tab, form feed and the DOS end-of-file mark marks the
        // file as binary, and hasNoCommands then treats it as holding no commands.
        for (const QString& line : std::as_const(list.lines)) {
            for (const QChar ch : line) {
                if (ch.unicode() < 0x20 && ch != QLatin1Char('\t') && ch != QLatin1Char('\f') &&
                    ch.unicode() != 0x1a)
                    list.binary = true;
            }
        }
        // A file that cannot be read counts as missing too. Only the runner's list then gets one
        // line made from the parameters themselves; the start-up list stays empty.
        list.fileMissing = !list.fileError.isEmpty();
        if (list.fileMissing && purpose == ListPurpose::Runner)
            list.lines = QStringList{joinParameters(params)};
        return list;
    }
    // A selector as the first value means the arguments are user, selector and database, so a
    // CONNECT line is made: "SCOTT", "1", "DB" gives CONNECT SCOTT 1 DB.
    if (isPasswordSelector(params.value1))
        list.lines << QStringLiteral("CONNECT ") + joinParameters(params);
    else
        list.lines << joinParameters(params);
    return list;
}

bool CommandList::hasNoCommands() const
{
    if (binary)
        return true;
    for (const QString& line : lines) {
        if (!parseCommand(line).isBlank())
            return false;
    }
    return true;
}

// Gives a 1-based line number, or 0 when no line is a CONNECT.
int firstConnectLine(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (parseCommand(lines.at(i)).command == QLatin1String("CONNECT"))
            return i + 1;
    }
    return 0;
}

QString maskedCommandText(const QString& line)
{
    const ParsedCommand c = parseCommand(line);
    QStringList parts{c.command, c.p1, c.p2, c.p3};
    if (c.command == QLatin1String("CONNECT")) {
        // user/password@database: only the user and the database may show.
        const qsizetype slash = c.p1.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            const qsizetype at = c.p1.lastIndexOf(QLatin1Char('@'));
            parts[1] = c.p1.left(slash + 1) + kMask + (at > slash ? c.p1.mid(at) : QString());
        }
        QString p = c.p2;
        if (p.startsWith(QLatin1Char('A')) && p.size() < 3)
            p.remove(0, 1);
        // P2 shows only when, after a leading "A" of a short value is set aside, it is a selector;
        // any other non-empty value becomes the mask, "A" alone included.
        if (!c.p2.isEmpty() && !isPasswordSelector(p))
            parts[2] = kMask;
    } else if (c.command == QLatin1String("IMPORT")) {
        parts[1] = common::maskLogonArguments(c.p1.split(kBlank, Qt::SkipEmptyParts)).join(kBlank);
    }
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (int i = 1; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty() || parts.at(i).contains(kBlank))
            parts[i] = kQuote + parts.at(i) + kQuote;
    }
    return parts.join(kBlank);
}

// ---- Passwords -----------------------------------------------------------------------------------------

PasswordServices PasswordServices::forSettingsFile(const QString& settingsPath)
{
    PasswordServices s;
    s.secrets = common::SiteSecrets::fromFile(settingsPath);
    // Each call hands the settings path taken here to the store, while the login key is read once
    // here and reused by every later read of the saved login.
    s.readStore = [settingsPath](const QString& alias, const QString& user) {
        return common::TKript::vzemiGeslo(settingsPath, alias, user);
    };
    const QString key = s.secrets.loginKey();
    s.readSavedLogin = [key]() -> std::optional<common::SavedLogin> {
        const std::unique_ptr<QSettings> settings = common::loginDataSettings();
        if (!settings)
            return std::nullopt;
        return common::ReadLoginData(*settings, key);
    };
    return s;
}

bool applyConnectPassword(const QString& p2, shell::AppState& state, const BatchOptions& options,
                          const PasswordServices& passwords)
{
    const common::SiteSecrets& secrets = passwords.secrets;
    const common::PasswordChoice choice = common::choosePassword(
        p2, state.connServer, state.connUser, state.connPasswordUtil, passwords.readStore, secrets);
    // The audit flag is set on every call; the two passwords are replaced only when the choice
    // gives them.
    state.p_ScriptAudit = choice.audit;
    if (choice.connPassword)
        state.connPassword = *choice.connPassword;
    if (choice.connPasswordUtil)
        state.connPasswordUtil = *choice.connPasswordUtil;
    if (!choice.useSavedLogin)
        return false;
    // With USELOGINDATA and a saved login, the user, password and database all come from it and
    // override what CONNECT gave.
    if (options.useLoginData && passwords.readSavedLogin) {
        if (const std::optional<common::SavedLogin> saved = passwords.readSavedLogin()) {
            state.connUser = saved->user;
            state.connPassword = saved->password;
            state.connServer = saved->alias;
        }
    }
    // Asks for the login to be saved whenever SAVELOGINDATA was given, whether or not a saved
    // login was read.
    return options.saveLoginData;
}

// ---- Start-up ------------------------------------------------------------------------------------------

StartupScan scanCommandList(const QStringList& list, const CommandLineParams& params, shell::AppState& state,
                            const PasswordServices& passwords)
{
    StartupScan scan;
    // Options count wherever they stand in the list; with repeated LANGUAGE lines the last one
    // wins.
    for (const QString& line : list) {
        const ParsedCommand c = parseCommand(line);
        if (c.command == QLatin1String("SAVELOGINDATA"))
            scan.options.saveLoginData = true;
        else if (c.command == QLatin1String("USELOGINDATA"))
            scan.options.useLoginData = true;
        else if (c.command == QLatin1String("CLEARLOGINDATA"))
            scan.options.clearLoginData = true;
        else if (c.command == QLatin1String("LANGUAGE")) {
            state.currLanguage = c.p1;
            scan.languageSet = true;
        }
    }

    scan.connectLine = firstConnectLine(list);
    if (scan.connectLine == 0)
        return scan;
    ParsedCommand c = parseCommand(list.at(scan.connectLine - 1));
    // In the file form, CONNECT parts left out of the line come from command-line values 1 to 3.
    // For example, "@list.txt scott tiger db" completes a bare CONNECT line; the database is then
    // taken as written.
    if (isCommandFileForm(params)) {
        if (c.p1.isEmpty() && !params.value1.isEmpty())
            c.p1 = params.value1;
        if (c.p2.isEmpty() && !params.value2.isEmpty()) {
            c.written2 = params.value2;
            c.p2 = params.value2.toUpper();
        }
        if (c.p3.isEmpty() && !params.value3.isEmpty())
            c.p3 = params.value3;
    }
    if (const std::optional<QString> problem = connectUserProblem(c.p1)) {
        // Neither the user nor the password of that line reaches a logon.
        scan.connectProblem = *problem;
        return scan;
    }
    state.connUser = c.p1.toUpper();
    // The database is taken only when a password or selector is given; otherwise connServer keeps
    // its earlier value.
    if (!c.p2.isEmpty())
        state.connServer = c.p3;
    // Marks the logon as automatic; automaticLogonProblem then requires a database.
    state.pAutoG = true;
    scan.saveLoginRequested = applyConnectPassword(connectPassword(c), state, scan.options, passwords);
    return scan;
}

StartupScan prepareBatchStart(const QStringList& arguments, shell::AppState& state,
                              const PasswordServices& passwords)
{
    const CommandLineParams params = CommandLineParams::fromArguments(arguments);
    // Without arguments the state's parameters and list are emptied and an empty scan comes back.
    state.declRunParam = !arguments.isEmpty();
    state.runParamType = params.type;
    state.runParamValue1 = params.value1;
    state.runParamValue2 = params.value2;
    state.runParamValue3 = params.value3;
    state.meVhodParam.clear();
    if (!state.declRunParam)
        return {};
    state.meVhodParam = buildCommandList(params, ListPurpose::Startup).lines;
    return scanCommandList(state.meVhodParam, params, state, passwords);
}

QString noDatabaseMessage()
{
    return tr("No database given for CONNECT");
}

std::optional<QString> automaticLogonProblem(const shell::AppState& state)
{
    // Only an automatic logon needs a database; a blank one, spaces only included, is reported.
    if (state.pAutoG && state.connServer.trimmed().isEmpty())
        return noDatabaseMessage();
    return std::nullopt;
}

} // namespace vexa::batch
