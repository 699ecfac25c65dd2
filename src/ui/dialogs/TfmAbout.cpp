#include "TfmAbout.h"

#include "core/Version.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace vexa::ui {

namespace {

struct Node {
    const char* text;
    std::initializer_list<const char*> lines;
};

QTreeWidget* makeTree(QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // Long lines are read whole: the column is as wide as its widest line and the page scrolls, rather than
    // cutting the line short with "...".
    tree->setTextElideMode(Qt::ElideNone);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return tree;
}

QTreeWidget* makeTree(std::initializer_list<Node> nodes, QWidget* parent)
{
    QTreeWidget* tree = makeTree(parent);
    for (const Node& n : nodes) {
        auto* item = new QTreeWidgetItem(tree, QStringList{TfmAbout::tr(n.text)});
        for (const char* line : n.lines)
            new QTreeWidgetItem(item, QStringList{TfmAbout::tr(line)});
    }
    tree->expandAll();
    return tree;
}

} // namespace

// The page texts are the program's reference for the sites, read by their operators in their language.
TfmAbout::TfmAbout(const QStringList& tools, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(tr("About PL-SQL Editor"));

    m_pages = new QTabWidget(this);
    QTreeWidget* version = makeTree(m_pages);
    auto* release =
        new QTreeWidgetItem(version, QStringList{tr("Version %1").arg(QStringLiteral(VEXA_VERSION_STRING))});
    for (const char* line :
         {QT_TR_NOOP("Oracle sessions through the Oracle client loaded at run time"),
          QT_TR_NOOP("Settings in MONITOR.INI, main window, logon dialog and logon checks"),
          QT_TR_NOOP("Saved login data, password store and password selectors"),
          QT_TR_NOOP("Shared message and confirmation dialogs, user comments"),
          QT_TR_NOOP("vexa_sql_batch: the command files run unattended, without a display")})
        new QTreeWidgetItem(release, QStringList{tr(line)});
    // What the program can do now comes from the main window's own menus, so it never falls behind them.
    if (!tools.isEmpty()) {
        auto* available = new QTreeWidgetItem(version, QStringList{tr("Windows and tools of this build")});
        for (const QString& tool : tools)
            new QTreeWidgetItem(available, QStringList{tool});
    }
    version->expandAll();
    m_pages->addTab(version, tr("Version"));
    m_pages->addTab(
        makeTree(
            {{QT_TR_NOOP("Utility schema VEXA_UTIL"),
              {QT_TR_NOOP("VEXA_UTIL.KALMIRASYS (SYSSPREM, SYSVRED, SYSOPIS): the program's parameters"),
               QT_TR_NOOP(
                   "vexa_util.CanUseLargeRB and vexa_util.activateLARGERB: the large rollback segment"),
               QT_TR_NOOP("VEXA_UTIL.VEXA_EXS: the statements of the stored scripts and their states"),
               QT_TR_NOOP("vexa_util.vexa_hist: the worksheet's statement history")}},
             {QT_TR_NOOP("Business system schema KALM"),
              {QT_TR_NOOP("KALM.ISEC_USERS (USER__ID, USERNAME, USERDEF1, USERADMI): users and their rights"),
               QT_TR_NOOP("KALM.pckLogParam (getUser, initParam): the application user of a session")}},
             {QT_TR_NOOP("Files beside the program"),
              {QT_TR_NOOP("MONITOR.INI: settings; sections BAZA_<alias> hold the password store, section "
                          "PASSWORDS the site's selector passwords and login key"),
               QT_TR_NOOP("VEXA_SQL.MCR (CURR_MACRO_FILE): shortcuts and pop-up macros")}},
             {QT_TR_NOOP("Files elsewhere"),
              {QT_TR_NOOP("sqlComm.txt in the comment folder (CURR_COMMENT_DIR): user comments")}},
             {QT_TR_NOOP("Oracle client"),
              {QT_TR_NOOP("The Oracle client library (OCI) and its net service names")}}},
            m_pages),
        tr("Instalation Hints"));
    m_pages->addTab(
        makeTree(
            {{QT_TR_NOOP("vexa_sql [options] [batch parameters]"),
              {QT_TR_NOOP("--help: show the options"), QT_TR_NOOP("--version: show the version"),
               QT_TR_NOOP("--replay FILE: the test instance of a scenario file"),
               QT_TR_NOOP("--transcript FILE: every database call, one JSON line each"),
               QT_TR_NOOP("--record FILE: record the calls to the database as a scenario"),
               QT_TR_NOOP("The batch parameters follow the options")}},
             {QT_TR_NOOP("Batch parameters"),
              {QT_TR_NOOP("@FILE [USER [PASSWORD [SERVER]]]: run the commands of a command file; USER, "
                          "PASSWORD and SERVER fill in its first CONNECT line where it lacks them"),
               QT_TR_NOOP("@MU_FILE [USER [PASSWORD [SERVER]]]: the commands once per installation of "
                          "VEXA_UTIL.VEXA_INSTALATIONS (the file vecInstalacij in the current folder marks "
                          "the instance); each installation gets the status X or E"),
               QT_TR_NOOP("COMMAND [P1 [P2 [P3]]]: run one command; the logon is interactive"),
               QT_TR_NOOP("USER PASSWORD-SELECTOR [SERVER]: an automatic logon only; the program ends "
                          "after it")}},
             {QT_TR_NOOP("Command file"),
              {QT_TR_NOOP("One command a line: the command word and up to three parameters separated by "
                          "blanks"),
               QT_TR_NOOP("A parameter in double quotes may hold blanks; commands and parameters are "
                          "upper-cased"),
               QT_TR_NOOP("Empty lines and unknown commands are ignored"),
               QT_TR_NOOP("instance.txt beside the program: the whole list runs once for each database "
                          "alias in it"),
               QT_TR_NOOP("When every command succeeded the program closes itself one second after the "
                          "run; after a failure it stays open")}},
             {QT_TR_NOOP("Commands"),
              {QT_TR_NOOP("CONNECT user password server: log on; the first CONNECT line is the automatic "
                          "logon of the start; server VEXAAUDT: the audit database"),
               QT_TR_NOOP("OWNER owner: the owner the tools work on"),
               QT_TR_NOOP("LARGERB ON|OFF [segment]: the large rollback segment online or offline; it is "
                          "taken offline at the end of the run"),
               QT_TR_NOOP("RESTRICTEDLOGIN ENABLE|DISABLE [STOP]: the restricted session; with STOP the "
                          "program asks while users without the privilege are logged on"),
               QT_TR_NOOP("SCRIPT name folder: load the script when it is not stored yet and run it in the "
                          "script window"),
               QT_TR_NOOP("ERRORS [owner|AUDIT]: recompile the invalid objects of the owner (of the logged "
                          "on user for AUDIT or none); the errors window stays open when some remain"),
               QT_TR_NOOP("GRANT owner grantee: grant the rights on every object of the owner to the "
                          "grantee; the objects that failed are listed and fail the command"),
               QT_TR_NOOP("VERSION file owner [types]: compare the owner's PL/SQL objects with file.VER; on "
                          "a match the file becomes file.COP, on a difference the window stays open"),
               QT_TR_NOOP("COMPARE reference current [differences]: generate the structure of KALM's tables "
                          "into current, compare it with the reference and write the differences report; "
                          "differences do not fail the command"),
               QT_TR_NOOP(
                   "CHECK_TABLES [owner|NULL] [filter|NULL] [CASCADE]: validate the structure of the "
                   "owner's tables whose names begin with the filter (default the current owner, every "
                   "table); a failed table or a row in INVALID_ROWS fails the command"),
               QT_TR_NOOP("REFRESH file: run the refresh script (.RFS) in the refresh window, block by "
                          "block; the window stays open with the errors; without a display every block "
                          "needs COMMIT=TRUE"),
               QT_TR_NOOP("IZVEDISQL file: run the statements of the script file and write the run log "
                          "(report kind QU); a failed statement fails the command"),
               QT_TR_NOOP("LASTVERSIONCHECK name,name,...: when none of the scripts has run on the database, "
                          "the list is written to the error file (CURR_ERR_FILE) and the list stops"),
               QT_TR_NOOP("IMPORT arguments: run the loader of CURR_LOADER with the arguments; an exit code "
                          "other than 0 is a failure"),
               QT_TR_NOOP("SISTEM [file]: the system check; the report and the copy of the backup history "
                          "are written in the folder of the file (default the report folder), a finding "
                          "marks its name with !, a check that did not finish fails"),
               QT_TR_NOOP("SHOWLOG kind: this month's log of the kind in the log viewer; a log that cannot "
                          "be read fails the command")}},
             {QT_TR_NOOP("Options of a command file"),
              {QT_TR_NOOP("LANGUAGE SLO|ANG: the language of this start"),
               QT_TR_NOOP("SAVELOGINDATA: save the login data after the logon of a CONNECT line with no "
                          "password"),
               QT_TR_NOOP("USELOGINDATA: a CONNECT line with no password logs on with the saved login data"),
               QT_TR_NOOP("CLEARLOGINDATA: clear the saved login data when the program ends")}},
             {QT_TR_NOOP("Script directives (script files)"),
              {QT_TR_NOOP("A line beginning with / ends a statement; a line beginning with -- in the first "
                          "column is dropped"),
               QT_TR_NOOP("#DECLARE NAME value (or \"value\"): a variable; :NAME: in later statements of the "
                          "file takes its value (at most 20)"),
               QT_TR_NOOP(
                   "#IF[n] condition #ENDIF statement: the statement and the next n-1 are stored only when "
                   "the condition runs without error (with REZULTAT: when its first column is not 0)"),
               QT_TR_NOOP("#IFNOT[n] condition #ENDIF statement: the same with the condition inverted"),
               QT_TR_NOOP("#PL/SQL#file: the contents of the file run as one statement"),
               QT_TR_NOOP("#ENABLE#[owner.]table, #DISABLE#[owner.]table: switch on or off the foreign keys "
                          "that reference the table's primary key")}},
             {QT_TR_NOOP("Password of a CONNECT line"),
              {QT_TR_NOOP("1 to 5: the stored password, else the site's password SELECTOR1..5"),
               QT_TR_NOOP("X: the stored password only"),
               QT_TR_NOOP("Y: the stored password, else the utility schema's password"),
               QT_TR_NOOP("A before a selector (A1, AX): audit logon"),
               QT_TR_NOOP("empty: the saved login data"), QT_TR_NOOP("anything else: the password itself")}}},
            m_pages),
        tr("Start Parameters"));

    m_btExit = new QPushButton(tr("&Exit"), this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(640, 460);

    connect(m_btExit, &QPushButton::clicked, this, &QDialog::accept);
}

QTreeWidget* TfmAbout::tree(int page) const
{
    return qobject_cast<QTreeWidget*>(m_pages->widget(page));
}

} // namespace vexa::ui
