/*
 * A window that loads SQL scripts from files, stores them as statements in a table and lists the
 * statements stored for the chosen script. Filters on status, error and text narrow the list. The
 * window shows one of several stacked pages: an empty page, a file page with the script text, and
 * a statements page. On the statements page a grid is bound to a ResultModel over a fully fetched
 * query, with the chosen statement and its error shown below the grid. Lists are read through
 * m_calls off the UI thread, and the shown query is kept in m_quSkripte for as long as the model
 * points at it. Commit and rollback act on the main session, and their buttons follow whether a
 * transaction is open.
 */
#include "TfmScript.h"

#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/scripts/LastVersion.h"
#include "core/scripts/ScriptLoader.h"
#include "core/scripts/ScriptRepository.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/shell/MultiInstallation.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/ToolLook.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/IGridUtils.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Makes an auto-raised button on the bar that uses the hint as both its text and its tooltip, so a
// bar that shows text shows the same words as the tooltip.
QToolButton* toolButton(QToolBar* bar, const char* name, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(clearlyDisabledIcon(bar->style()->standardIcon(icon)));
    b->setText(hint);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

} // namespace

// setLanguageTexts runs before buildHead, because the status combos build their last item from
// m_nizAll. connectControls runs before m_edDir is filled, so its textChanged handler writes the
// directory back into the state. The pages are added in the order Empty, File, Statements, because
// showPage and page() use the Page value as the stack index.
TfmScript::TfmScript(db::Session& session, shell::AppState& state, const shell::SharedTexts& texts,
                     Hooks hooks, Options options, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_texts(texts),
      m_hooks(std::move(hooks)), m_messenger(options.messenger), m_zadnjaSkripta(QStringLiteral("\"#$%&/")),
      m_quSkripte(std::make_shared<db::Query>(session))
{
    setObjectName(QStringLiteral("fmScript"));
    m_worker = new SessionWorker(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setLanguageTexts();

    buildToolBar();
    buildHead();
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPages"));
    auto* empty = new QWidget(m_pages);
    empty->setObjectName(QStringLiteral("tsEmpty"));
    m_pages->addWidget(empty);
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildStatementsPage());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pnHead);
    layout->addWidget(m_pages, 1);

    m_tiClose = new QTimer(this);
    m_tiClose->setObjectName(QStringLiteral("tiClose"));
    m_tiClose->setSingleShot(true);
    m_tiClose->setInterval(1000);
    connect(m_tiClose, &QTimer::timeout, this, &QWidget::close);

    connectControls();

    setWindowTitle(tr("EXECUTE SCRIPT") + QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') +
                   m_state.connServer + QLatin1Char(')'));
    m_edDir->setText(m_state.currentScriptDir);
    readLargeRBState();
    updateLastVersion();
    m_pOwner = options.ownerMode ? *options.ownerMode
                                 : shell::isMultiInstallationAlias(QDir::currentPath(), m_state.connServer);
    try {
        // A server error while checking the columns is read as the columns being absent; it does
        // not stop the window from opening.
        m_pScriptDateOwner = scripts::hasDateOwnerColumns(m_session);
    } catch (const db::OraError&) {
        m_pScriptDateOwner = false;
    }
    // The delete, search and statistics pages need to know whether owner mode holds.
    buildMaintenancePages();
    // postaviSkripte uses m_pOwner, so it must run after owner mode has been decided.
    postaviSkripte();
    showPage(Page::Empty);
    setListLayout(true);
    updateTransactionButtons();
    resize(900, 640);
}

// breakCall asks a running worker to stop.
TfmScript::~TfmScript()
{
    // Closing is refused while the worker runs, but a parent going away takes the window with it: the run
    // stops before its next statement and, its worker gone with the window, reports to nobody.
    m_worker->breakCall();
    // The model is detached here because it is a child object and is deleted after m_quSkripte has
    // already been freed. Without this it would point at a freed query.
    m_model->setQuery(nullptr);
}

// These strings are read again later as status and message texts, so they are filled once, before
// any control or run uses them.
void TfmScript::setLanguageTexts()
{
    m_nizActScript = tr("ENTER ACTIVE SCRIPT");
    m_nizSkrPrazna = tr("SCRIPT IS NOT EMPTY :");
    m_nizRec = tr("RECORDS");
    m_nizAll = tr("ALL");
    m_nizNoFile = tr("No file defined!");
    m_nizUspesno = tr("SCRIPTS EXECUTED OK");
    m_nizNeuspesno = tr("SCRIPTS EXECUTED NOK");
    m_nizEnaUspesno = tr("SCRIPT EXECUTED OK");
    m_nizEnaNeUspesno = tr("SCRIPT EXECUTED NOK");
}

void TfmScript::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbMain"));
    m_toolBar->setIconSize(QSize(22, 22));
    m_tbOpenF = toolButton(m_toolBar, "tbOpenF", QStyle::SP_DialogOpenButton, tr("Open script from file"));
    m_tbRun = toolButton(m_toolBar, "tbRun", QStyle::SP_MediaPlay, tr("Execute script"));
    m_tbDeleteMore = toolButton(m_toolBar, "tbDeleteMore", QStyle::SP_TrashIcon, tr("Delete scripts"));
    m_tbSearch = toolButton(m_toolBar, "tbSearch", QStyle::SP_FileDialogContentsView, tr("Search"));
    m_tbStat = toolButton(m_toolBar, "tbStat", QStyle::SP_FileDialogDetailedView, tr("Statistics"));
    m_toolBar->addSeparator();
    m_tbErrors = toolButton(m_toolBar, "tbErrors", QStyle::SP_MessageBoxWarning, tr("Errors"));
    m_tbLargeRB = toolButton(m_toolBar, "tbLargeRB", QStyle::SP_DriveHDIcon, tr("Large RB ONLINE"));
    m_tbLargeRB->setCheckable(true);
    m_toolBar->addSeparator();

    m_lbLargeRB = new QLabel(QStringLiteral("LARGERB:"), m_toolBar);
    m_lbLargeRB->setObjectName(QStringLiteral("lbLargeRB"));
    m_lbLargeRBState = new QLabel(m_toolBar);
    m_lbLargeRBState->setObjectName(QStringLiteral("lbLargeRBState"));
    m_lbLargeRBState->setMinimumWidth(60);
    m_lbLastVer = new QLabel(tr("Last version:"), m_toolBar);
    m_lbLastVer->setObjectName(QStringLiteral("lbLastVer"));
    m_lbLastVerValue = new QLabel(m_toolBar);
    m_lbLastVerValue->setObjectName(QStringLiteral("lbLastVerValue"));
    QFont bold = m_lbLastVerValue->font();
    bold.setBold(true);
    m_lbLastVerValue->setFont(bold);
    m_lbLargeRBState->setFont(bold);
    m_toolBar->addWidget(m_lbLargeRB);
    m_toolBar->addWidget(m_lbLargeRBState);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_lbLastVer);
    m_toolBar->addWidget(m_lbLastVerValue);
    auto* spacer = new QWidget(m_toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    m_tbExit = toolButton(m_toolBar, "tbExit", QStyle::SP_DialogCloseButton, tr("Exit"));
}

void TfmScript::buildHead()
{
    m_pnHead = new QFrame(this);
    m_pnHead->setObjectName(QStringLiteral("pnHead"));
    m_pnHead->setFrameShape(QFrame::StyledPanel);
    m_lbActiveScript = new QLabel(tr("ACTIVE SCRIPT:"), m_pnHead);
    m_lbActiveScript->setObjectName(QStringLiteral("lbActiveScript"));
    m_cbAllScripts = new QComboBox(m_pnHead);
    m_cbAllScripts->setObjectName(QStringLiteral("cbAllScripts"));
    m_cbAllScripts->setEditable(true);
    m_cbAllScripts->setInsertPolicy(QComboBox::NoInsert);
    m_cbAllScripts->setMinimumWidth(180);
    m_lbError = new QLabel(tr("Filt./Error:"), m_pnHead);
    m_edError = new QLineEdit(m_pnHead);
    m_edError->setObjectName(QStringLiteral("edError"));
    m_edError->setMinimumWidth(70);
    // The design text of this label stays the same in both languages.
    m_lbFilter = new QLabel(QStringLiteral("Text filter:"), m_pnHead);
    m_edFilter = new QLineEdit(m_pnHead);
    m_edFilter->setObjectName(QStringLiteral("edFilter"));
    m_edFilter->setMinimumWidth(70);
    m_lbType = new QLabel(tr("Type: "), m_pnHead);
    m_lbType->setObjectName(QStringLiteral("lbType"));
    m_cbShowType = new QComboBox(m_pnHead);
    m_cbShowType->setObjectName(QStringLiteral("cbShowType"));
    m_cbShowType->addItems({tr("N - NOT EXECUTED"), tr("X - EXECUTED"), tr("D - DELETED"), tr("E - ERRORS"),
                            QStringLiteral("A - ") + m_nizAll});
    m_cbShowType->setCurrentIndex(4);
    m_btRefresh = new QPushButton(tr("Refresh"), m_pnHead);
    // Index 4 is the last item, "A - ALL", so the list first shows statements of every status.
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    // The script-list filter: the scripts having a statement of this type (and the error and text filters).
    m_cbFltType = new QComboBox(m_pnHead);
    m_cbFltType->setObjectName(QStringLiteral("cbFltType"));
    m_cbFltType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbFltType->setMinimumContentsLength(5);
    // The empty first item leaves the script list unfiltered by statement type.
    m_cbFltType->addItems({QString(), tr("N - NOT EXECUTED"), tr("X - EXECUTED"), tr("D - DELETED"),
                           tr("E - ERRORS"), QStringLiteral("A - ") + m_nizAll});
    m_spFltScript = new QToolButton(m_pnHead);
    m_spFltScript->setObjectName(QStringLiteral("spFltScript"));
    m_spFltScript->setIcon(clearlyDisabledIcon(style()->standardIcon(QStyle::SP_FileDialogListView)));
    m_spFltScript->setToolTip(tr("Filter on skripts"));
    m_cbFltType->setToolTip(m_spFltScript->toolTip());

    auto* l = new QHBoxLayout(m_pnHead);
    l->setContentsMargins(6, 4, 6, 4);
    l->addWidget(m_lbActiveScript);
    l->addWidget(m_cbAllScripts, 2);
    l->addSpacing(8);
    l->addWidget(m_lbError);
    l->addWidget(m_edError, 1);
    l->addWidget(m_lbFilter);
    l->addWidget(m_edFilter, 1);
    l->addSpacing(8);
    l->addWidget(m_lbType);
    l->addWidget(m_cbShowType);
    l->addWidget(m_btRefresh);
    l->addSpacing(8);
    l->addWidget(m_cbFltType);
    l->addWidget(m_spFltScript);
}

QWidget* TfmScript::buildFilePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsFile"));
    m_lbName = new QLabel(tr("Script:"), page);
    m_edName = new QLineEdit(page);
    m_edName->setObjectName(QStringLiteral("edName"));
    m_lbDir = new QLabel(QStringLiteral("Dir:"), page);
    m_edDir = new QLineEdit(page);
    m_edDir->setObjectName(QStringLiteral("edDir"));
    m_btOpenFile = new QPushButton(page);
    m_btOpenFile->setObjectName(QStringLiteral("btOpenFile"));
    m_btOpenFile->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_btOpenFile->setToolTip(tr("Open script from file"));
    m_btScriptPut = new QPushButton(tr("&Put into Table"), page);
    m_btScriptPut->setObjectName(QStringLiteral("btScriptPut"));
    m_btScriptPut->setEnabled(false);
    m_btSaveScript = new QPushButton(tr("&Save Script"), page);
    m_btSaveScript->setObjectName(QStringLiteral("btSaveScript"));
    m_btSaveScript->setEnabled(false);
    m_meFile = new QPlainTextEdit(page);
    m_meFile->setObjectName(QStringLiteral("meFile"));
    m_meFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_meFile->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* top = new QHBoxLayout;
    top->addWidget(m_lbName);
    top->addWidget(m_edName, 1);
    top->addSpacing(8);
    top->addWidget(m_lbDir);
    top->addWidget(m_edDir, 2);
    top->addWidget(m_btOpenFile);
    top->addSpacing(8);
    top->addWidget(m_btScriptPut);
    top->addWidget(m_btSaveScript);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(top);
    l->addWidget(m_meFile, 1);
    return page;
}

QWidget* TfmScript::buildStatementsPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsStatements"));

    m_spExecOne = new QToolButton(page);
    m_spExecOne->setObjectName(QStringLiteral("spExecOne"));
    m_spExecOne->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_spExecOne->setText(tr("Execute Current Script"));
    m_spExecOne->setToolTip(m_spExecOne->text());
    m_spExecOne->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_spExecAll = new QToolButton(page);
    m_spExecAll->setObjectName(QStringLiteral("spExecAll"));
    m_spExecAll->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    m_spExecAll->setText(tr("Execute All"));
    m_spExecAll->setToolTip(m_spExecAll->text());
    m_spExecAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btStop = new QPushButton(tr("&Stop"), page);
    m_btStop->setObjectName(QStringLiteral("btStop"));
    m_btStop->setEnabled(false);
    m_cbBreakOnError = new QCheckBox(tr("Break on error"), page);
    m_cbBreakOnError->setObjectName(QStringLiteral("cbBreakOnError"));
    m_cbBreakOnError->setChecked(true);
    m_cbThread = new QCheckBox(tr("Thread"), page);
    m_cbThread->setObjectName(QStringLiteral("cbThread"));
    m_cbMess = new QCheckBox(tr("Mess"), page);
    m_cbMess->setObjectName(QStringLiteral("cbMess"));
    m_cbMess->setChecked(true);
    // Like toolButton, but the buttons go into the page layout instead of a toolbar and get no
    // text, only a tooltip.
    auto command = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* b = new QToolButton(page);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(clearlyDisabledIcon(style()->standardIcon(icon)));
        b->setToolTip(hint);
        return b;
    };
    m_spDelete =
        command("spDelete", QStyle::SP_DialogDiscardButton, tr("Set status to deleted (on current script)"));
    m_spDeleteAll = command("spDeleteAll", QStyle::SP_TrashIcon, tr("Delete choosen scripts(permanet)"));
    m_sbNeizvedeno = command("sbNeizvedeno", QStyle::SP_BrowserReload,
                             tr("Set status \"NOT EXECUTED\" on choosen scripts"));
    m_btCommit = new QPushButton(tr("&Commit"), page);
    m_btCommit->setObjectName(QStringLiteral("btCommit"));
    m_btRollback = new QPushButton(tr("&Rollback"), page);
    m_btRollback->setObjectName(QStringLiteral("btRollback"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_spExecOne);
    controls->addWidget(m_spExecAll);
    controls->addWidget(m_btStop);
    controls->addSpacing(12);
    controls->addWidget(m_cbBreakOnError);
    controls->addWidget(m_cbThread);
    controls->addWidget(m_cbMess);
    controls->addSpacing(12);
    controls->addWidget(m_spDelete);
    controls->addWidget(m_sbNeizvedeno);
    controls->addWidget(m_spDeleteAll);
    controls->addStretch();
    controls->addWidget(m_btCommit);
    controls->addWidget(m_btRollback);

    // The list layout: the statements, the chosen statement and its error.
    m_spList = new QSplitter(Qt::Vertical, page);
    m_spList->setObjectName(QStringLiteral("spList"));
    m_dbgSkripte = new TThemedDBGrid(m_spList);
    m_dbgSkripte->setObjectName(QStringLiteral("dbgSkripte"));
    m_dbgSkripte->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgSkripte->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgSkripte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new ResultModel(this);
    m_dbgSkripte->setModel(m_model);
    m_meLong = new QPlainTextEdit(m_spList);
    m_meLong->setObjectName(QStringLiteral("meLong"));
    m_meLong->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_meLong->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Edited in place: leaving the editor stores a changed text (TfmScriptMaintenance.cpp).
    m_meLong->installEventFilter(this);
    m_meErr = new QPlainTextEdit(m_spList);
    m_meErr->setObjectName(QStringLiteral("meErr"));
    m_meErr->setReadOnly(true);
    m_spList->addWidget(m_dbgSkripte);
    m_spList->addWidget(m_meLong);
    m_spList->addWidget(m_meErr);
    m_spList->setStretchFactor(0, 5);
    m_spList->setStretchFactor(1, 3);
    m_spList->setStretchFactor(2, 1);

    // The run layout: progress and the statement running now.
    m_pnProgress = new QFrame(page);
    m_pnProgress->setObjectName(QStringLiteral("pnProgress"));
    m_pnProgress->setFrameShape(QFrame::StyledPanel);
    auto value = [this](const char* name) {
        auto* l = new QLabel(m_pnProgress);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(60);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    // "Current :" and "To execute:" have no second language.
    m_lbCurrentCaption = new QLabel(QStringLiteral("Current :"), m_pnProgress);
    m_lbCurrent = value("lbCurrent");
    m_lbScriptNumberCaption = new QLabel(tr("Script number:"), m_pnProgress);
    m_lbScriptNumberCaption->setObjectName(QStringLiteral("lbScriptNumberCaption"));
    m_lbScriptNumber = value("lbScriptNumber");
    m_lbErrorsCaption = new QLabel(tr("Errors:"), m_pnProgress);
    m_lbErrors = value("lbErrors");
    m_lbToExecuteCaption = new QLabel(QStringLiteral("To execute:"), m_pnProgress);
    m_lbToExecute = value("lbToExecute");
    auto* progress = new QHBoxLayout(m_pnProgress);
    // Each caption is followed by its bold value label, in the order they appear in the progress
    // row.
    for (QLabel* l : {m_lbCurrentCaption, m_lbCurrent, m_lbScriptNumberCaption, m_lbScriptNumber,
                      m_lbErrorsCaption, m_lbErrors, m_lbToExecuteCaption, m_lbToExecute})
        progress->addWidget(l);
    progress->addStretch();
    m_meRunning = new QPlainTextEdit(page);
    m_meRunning->setObjectName(QStringLiteral("meRunning"));
    m_meRunning->setReadOnly(true);
    m_meRunning->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_meRunning->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(controls);
    l->addWidget(m_spList, 1);
    l->addWidget(m_pnProgress);
    l->addWidget(m_meRunning, 1);
    return page;
}

void TfmScript::connectControls()
{
    connect(m_tbOpenF, &QToolButton::clicked, this, &TfmScript::tbOpenFClick);
    connect(m_btOpenFile, &QPushButton::clicked, this, &TfmScript::tbOpenFClick);
    connect(m_tbRun, &QToolButton::clicked, this, &TfmScript::tbRunClick);
    connect(m_tbErrors, &QToolButton::clicked, this, [this] {
        if (m_hooks.openErrors)
            m_hooks.openErrors();
    });
    connect(m_tbLargeRB, &QToolButton::clicked, this, &TfmScript::tbLargeRBClick);
    connect(m_tbExit, &QToolButton::clicked, this, &QWidget::close);

    connect(m_btScriptPut, &QPushButton::clicked, this, &TfmScript::btScriptPutClick);
    connect(m_btSaveScript, &QPushButton::clicked, this, &TfmScript::btSaveScriptClick);
    // Any change enables Save, even one that empties the text. Put is enabled only when there is
    // text, and this handler never disables it again.
    connect(m_meFile, &QPlainTextEdit::textChanged, this, [this] {
        m_btSaveScript->setEnabled(true);
        if (m_meFile->document()->blockCount() > 0 && !m_meFile->toPlainText().isEmpty())
            m_btScriptPut->setEnabled(true);
    });
    // The script name reaches the state only when editing ends, while the directory is copied on
    // every change.
    connect(m_edName, &QLineEdit::editingFinished, this,
            [this] { m_state.currentScript = m_edName->text(); });
    connect(m_edDir, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_state.currentScriptDir = t; });

    connect(m_cbAllScripts, &QComboBox::activated, this, [this](int) { cbAllScriptsClick(); });
    connect(m_cbAllScripts->lineEdit(), &QLineEdit::returnPressed, this, &TfmScript::cbAllScriptsClick);
    // Only typing by the user is recorded here, not text set by code, so m_pZadVnosFilterSkripta
    // keeps what was last typed.
    connect(m_cbAllScripts->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { m_pZadVnosFilterSkripta = t; });
    connect(m_btRefresh, &QPushButton::clicked, this, &TfmScript::btRefreshClick);
    connect(m_cbShowType, &QComboBox::activated, this, [this](int) { cbShowTypeChange(); });
    // Moving the current row in the grid loads that row's statement and error into the editors
    // below.
    connect(m_dbgSkripte->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { napolniSkriptoIzTabele(); });
    connect(m_model, &ResultModel::fetchFailed, this,
            [this](const QString& message) { messenger().error(this, message); });

    connect(m_spExecAll, &QToolButton::clicked, this, &TfmScript::spExecAllScriptClick);
    connect(m_spExecOne, &QToolButton::clicked, this, &TfmScript::spExecOneClick);
    connect(m_btStop, &QPushButton::clicked, this, &TfmScript::btStopClick);
    connect(m_btCommit, &QPushButton::clicked, this, &TfmScript::btCommitClick);
    connect(m_btRollback, &QPushButton::clicked, this, &TfmScript::btRollbackClick);
}

void TfmScript::readLargeRBState()
{
    // The label shows the online state of the large rollback segment read from the server. It does
    // not show the button's checked state.
    const bool online = shell::largeRBOnline(m_session, m_state.currLargeRBName);
    m_lbLargeRBState->setText(online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
}

void TfmScript::updateLastVersion()
{
    m_lbLastVerValue->setText(scripts::GetLastVer(m_state));
}

Messenger& TfmScript::messenger() const
{
    // A messenger given in the options takes precedence; otherwise the current one is used.
    return m_messenger ? *m_messenger : Messenger::current();
}

QString TfmScript::connectedOwner() const
{
    return m_state.connUser.toUpper();
}

// The head panel with the script choice and filters is shown only on the File and Statements
// pages.
void TfmScript::showPage(Page page)
{
    m_pages->setCurrentIndex(int(page));
    m_pnHead->setVisible(page == Page::File || page == Page::Statements);
}

TfmScript::Page TfmScript::page() const
{
    return Page(m_pages->currentIndex());
}

// Called on every show and activation. It clears the m_pNapaka flag and, when a largeRBChecked
// hook exists, takes the button's checked state from it.
void TfmScript::FormActivate()
{
    m_pNapaka = false;
    if (m_hooks.largeRBChecked)
        m_tbLargeRB->setChecked(m_hooks.largeRBChecked());
}

void TfmScript::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
    // The automatic work starts once: activations that follow (after a message box, say) must not start
    // it again while it runs.
    if (m_pAuto && !m_autoStarted) {
        m_autoStarted = true;
        // A zero-delay single shot runs startAutomatic after the show event has been handled, so
        // the window is visible before the work begins.
        QTimer::singleShot(0, this, &TfmScript::startAutomatic);
    }
}

void TfmScript::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfmScript::closeEvent(QCloseEvent* event)
{
    // The window can't be closed while a run is active; Exit and the close timer do nothing until
    // the run ends.
    if (isRunning()) {
        event->ignore();
        return;
    }
    m_tiClose->stop();
    event->accept();
}

// true shows the statement list; false shows the progress panel and the running statement. Going
// back to the list also disables Stop and restores the normal cursor.
void TfmScript::setListLayout(bool list)
{
    m_spList->setVisible(list);
    m_pnProgress->setVisible(!list);
    m_meRunning->setVisible(!list);
    if (list) {
        m_btStop->setEnabled(false);
        unsetCursor();
    }
}

// Disables or enables everything that starts work or moves the list, all at once. When enabling,
// Put is enabled only if the file editor holds text.
void TfmScript::enDisButtons(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_spExecOne, m_spExecAll, m_btRefresh, m_cbShowType, m_cbAllScripts, m_dbgSkripte, m_tbOpenF,
             m_tbRun, m_btScriptPut, m_tbDeleteMore, m_tbSearch, m_tbStat, m_spDelete, m_spDeleteAll,
             m_sbNeizvedeno, m_spFltScript, m_cbFltType, m_meLong})
        w->setEnabled(enable);
    if (enable)
        m_btScriptPut->setEnabled(!m_meFile->toPlainText().isEmpty());
}

// Both buttons are enabled only when the session is connected and inside a transaction. A server
// error while checking disables them.
void TfmScript::updateTransactionButtons()
{
    bool open = false;
    try {
        open = m_session.isConnected() && m_session.inTransaction();
    } catch (const db::OraError&) {
        open = false;
    }
    m_btCommit->setEnabled(open);
    m_btRollback->setEnabled(open);
}

// ---- The script list and the statements ------------------------------------------------------------------

void TfmScript::postaviSkripte()
{
    // The text typed in the combo is kept across the reload. If listing fails, the error is shown
    // and the list ends up empty.
    const QString text = m_cbAllScripts->currentText();
    QStringList names;
    try {
        names = scripts::listScripts(m_session, m_pOwner, connectedOwner());
    } catch (const db::OraError& e) {
        messenger().error(this, e.message());
    }
    {
        // Signals are blocked so no handler reacts while the combo is empty or being refilled.
        const QSignalBlocker block(m_cbAllScripts);
        m_cbAllScripts->clear();
        m_cbAllScripts->addItems(names);
        m_cbAllScripts->setEditText(text);
    }
    m_currFile.clear();
}

void TfmScript::tbRunClick()
{
    showPage(Page::Statements);
    btRefreshClick();
}

void TfmScript::cbAllScriptsClick()
{
    chooseScript(false);
}

// The name is upper-cased and becomes the current script. Outside the File page the status filter
// switches to "A - ALL" unless keepType is set or "N - NOT EXECUTED" (index 0) is chosen. For
// example, with "X - EXECUTED" shown, choosing a script switches the list to all statuses.
void TfmScript::chooseScript(bool keepType)
{
    const QString text = m_cbAllScripts->currentText().toUpper();
    m_cbAllScripts->setEditText(text);
    m_state.currentScript = text;
    if (page() != Page::File) {
        if (!keepType && m_cbShowType->currentIndex() != 0)
            m_cbShowType->setCurrentIndex(m_cbShowType->count() - 1);
        showPage(Page::Statements);
        btRefreshClick();
    }
    napolniSkriptoIzTabele();
}

// Empty filters become "A". The text filter counts as empty when it is only blanks, but a filter
// with text is passed untrimmed.
scripts::RunFilters TfmScript::currentFilters() const
{
    scripts::RunFilters f;
    f.scriptName = m_state.currentScript;
    f.errorFilter = m_edError->text().isEmpty() ? QStringLiteral("A") : m_edError->text();
    f.contentFilter = m_edFilter->text().trimmed().isEmpty() ? QStringLiteral("A") : m_edFilter->text();
    f.ownerMode = m_pOwner;
    f.owner = connectedOwner();
    return f;
}

void TfmScript::btRefreshClick()
{
    refreshStatements({});
}

// then is called once on every path: right away when no script is chosen, after the new rows are
// shown, or after the error message.
void TfmScript::refreshStatements(std::function<void()> then)
{
    const scripts::RunFilters filters = currentFilters();
    if (filters.scriptName.isEmpty()) {
        showStatements(nullptr);
        if (then)
            then();
        return;
    }
    // The status is the first letter of the chosen item, e.g. "N" for "N - NOT EXECUTED" or "A"
    // for "A - ALL", so every item must begin with its code letter.
    const QString status = m_cbShowType->currentText().left(1).toUpper();
    // Until the new rows arrive the list shows none: a command on "the rows shown" must never act on the
    // rows of the filters before.
    m_model->setQuery(nullptr);
    m_calls->run(
        [this, filters, status, then](db::Session& session) -> std::function<void()> {
            // Read whole here, so that the grid never goes to the server from the UI thread.
            auto query = std::make_shared<db::Query>(session);
            scripts::openStatements(*query, filters, status);
            query->fetchRemaining();
            // The query goes into the callback by shared pointer, so the rows outlive this call
            // until showStatements keeps them.
            return [this, query, then] {
                showStatements(query);
                if (then)
                    then();
            };
        },
        [this, then](const QString& message) {
            showStatements(nullptr);
            messenger().error(this, message);
            if (then)
                then();
        });
}

void TfmScript::showStatements(std::shared_ptr<db::Query> query)
{
    // The model lets go of the old rows before they are freed.
    m_model->setQuery(query.get());
    // A null query is replaced by a new, empty Query on the main session, so m_quSkripte is never
    // null.
    m_quSkripte = query ? std::move(query) : std::make_shared<db::Query>(m_session);
    const int rowId = m_model->rowIdColumn();
    // Only the row-id column is hidden. When the model has no row-id column, every column stays
    // visible.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_dbgSkripte->setColumnHidden(c, c == rowId);
    // Column widths are cosmetic: a failure to fit them is not worth a message.
    AdjustGridColumns(m_dbgSkripte, 1, 35, [](const QString&) {});
    // The first row becomes current, so the editors show a statement as soon as the list has rows.
    if (m_model->rowCount() > 0)
        m_dbgSkripte->setCurrentIndex(m_model->index(0, 0));
    napolniSkriptoIzTabele();
    updateTransactionButtons();
}

void TfmScript::cbShowTypeChange()
{
    setListLayout(true);
    btRefreshClick();
}

// Falls back to row 0 when the grid has rows but no current index, and returns -1 only for an
// empty list.
int TfmScript::currentRow() const
{
    const QModelIndex current = m_dbgSkripte->currentIndex();
    if (current.isValid())
        return current.row();
    return m_model->rowCount() > 0 ? 0 : -1;
}

scripts::StoredStatement TfmScript::statementAt(int row) const
{
    scripts::StoredStatement st;
    // A row outside the list gives a default StoredStatement, which callers see as empty text and
    // counter 0.
    if (row < 0 || row >= m_model->rowCount())
        return st;
    // Columns are found by name, ignoring case. A missing column yields an empty text or a counter
    // of 0 instead of an error.
    auto column = [this](const char* name) {
        const QList<db::ColumnInfo>& cols = m_model->columns();
        for (int c = 0; c < cols.size(); ++c) {
            if (cols.at(c).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    };
    auto text = [&](const char* name) {
        const int c = column(name);
        return c < 0 ? QString() : m_model->value(row, c).toString();
    };
    st.scriptName = text("SCRIPT_NAME");
    const int counter = column("SCRIPT_COUNTER");
    st.counter = counter < 0 ? 0 : int(m_model->value(row, counter).toInt());
    st.status = text("SCRIPT_STAT");
    st.text = text("SCRIPT_CONT");
    st.error = text("SCRIPT_ERR");
    const int rowId = m_model->rowIdColumn();
    if (rowId >= 0)
        st.rowId = m_model->value(row, rowId).toString();
    return st;
}

// Selects the first row whose counter matches, keeping the grid's current column (or column 0 when
// there is none). If no row matches, nothing changes.
void TfmScript::showStatement(int counter)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (statementAt(row).counter == counter) {
            m_dbgSkripte->setCurrentIndex(
                m_model->index(row, std::max(0, m_dbgSkripte->currentIndex().column())));
            napolniSkriptoIzTabele();
            return;
        }
    }
}

// m_tekocaRowId is non-empty while a statement is being edited.
void TfmScript::napolniSkriptoIzTabele()
{
    const int row = currentRow();
    // A command that moves the list while its statement is being edited (its button leaves the focus
    // in the editor) must not drop the edit: it is stored first, and a new edit begins on the new row.
    const bool editing = !m_tekocaRowId.isEmpty();
    if (row < 0) {
        if (editing)
            storeEditedStatement();
        m_meLong->clear();
        m_meErr->clear();
        return;
    }
    const scripts::StoredStatement st = statementAt(row);
    // The error pane is refreshed every time, even when the statement itself has not changed.
    m_meErr->setPlainText(st.error);
    // The key joins the script name and the counter: script "DEMO" with counter 12 gives "DEMO12".
    // When the key is unchanged, the editor keeps its text and any edit in it.
    const QString key = st.scriptName + QString::number(st.counter);
    if (key == m_zadnjaSkripta)
        return;
    m_zadnjaSkripta = key;
    // The list reads the LONG column whole, so its text is the statement itself: reading it again through
    // a 30000-character buffer would only fail or cut the longest statements.
    const QString& text = st.text;
    if (editing)
        storeEditedStatement();
    m_meLong->setPlainText(text);
    if (editing)
        meLongEnter();
}

void TfmScript::btCommitClick()
{
    try {
        m_session.commit();
    } catch (const db::OraError& e) {
        messenger().error(this, e.message());
    }
    updateTransactionButtons();
}

void TfmScript::btRollbackClick()
{
    try {
        m_session.rollback();
    } catch (const db::OraError& e) {
        messenger().error(this, e.message());
    }
    updateTransactionButtons();
    // Rolling back can change the stored statements, so the list is read again.
    btRefreshClick();
}

// With a largeRBCommand hook, the hook's return value sets the checked state; otherwise the state
// is flipped here. Either way the label is then read again from the server.
void TfmScript::tbLargeRBClick()
{
    if (m_hooks.largeRBCommand)
        m_tbLargeRB->setChecked(m_hooks.largeRBCommand());
    else
        m_tbLargeRB->setChecked(!m_tbLargeRB->isChecked());
    readLargeRBState();
}

} // namespace vexa::ui
