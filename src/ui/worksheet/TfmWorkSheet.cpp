/*
 * Builds a worksheet main window: a stack of grid, output, error, explain, statistics, history,
 * help and builder pages above an execute bar and the SQL editor. The window starts on the
 * program's main session and creates a private session of its own. Connect logs the private
 * session on and points m_currDataBase at it; Disconnect and close end only that private session.
 * Builder reads run through a SessionWorker. Commit, rollback, connect and close first ensure no
 * statement is running, then apply or revert edits in the result model before ending the server
 * transaction.
 */
#include "TfmWorkSheet.h"

#include "EditableResultModel.h"
#include "WorkSheetHistoryPage.h"
#include "WorksheetBuilders.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AfterLogon.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/worksheet/Macros.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/editor/EditorMacros.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/IGridUtils.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>

namespace vexa::ui {

namespace {
// Names of the windows' own sessions ("ORA_TMP" + number), counted over the whole program run.
std::atomic<int> datasetStevec{0};

// Marked for translation in the TfmWorkSheet context and translated through tr() in
// setLanguageTexts. The five entries label the five statistics rows in this order.
const char* const kStatisticNames[5] = {QT_TRANSLATE_NOOP("vexa::ui::TfmWorkSheet", "Block gets:"),
                                        QT_TRANSLATE_NOOP("vexa::ui::TfmWorkSheet", "Consistent gets:"),
                                        QT_TRANSLATE_NOOP("vexa::ui::TfmWorkSheet", "Physical reads:"),
                                        QT_TRANSLATE_NOOP("vexa::ui::TfmWorkSheet", "Consistent changes:"),
                                        QT_TRANSLATE_NOOP("vexa::ui::TfmWorkSheet", "Block changes:")};

// A flat tool button whose icon comes from the parent's current style.
QToolButton* toolButton(QWidget* parent, const char* objectName, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    return b;
}
} // namespace

TfmWorkSheet::TfmWorkSheet(db::Session& mainSession, shell::AppState& state, const shell::SharedTexts& texts,
                           int number, Messenger& messenger, Hooks hooks, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_mainSession(mainSession), m_state(state), m_texts(texts),
      m_messenger(messenger), m_hooks(std::move(hooks))
{
    // The number sets the object name and, through setLanguageTexts, the caption. It also decides
    // in closeEvent whether the program's worksheet count is lowered.
    WorkStevec = number;
    setObjectName(QStringLiteral("WorkSheet_") + QString::number(number));
    // The worker must exist before buildControls, whose history page and builders call isRunning()
    // and runBuilderRead through it.
    m_worker = new SessionWorker(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a clock hook, the clock gives the milliseconds since construction. The timer is held
    // in a shared_ptr so the copyable lambda can keep it alive; EditorMacros receives this clock.
    if (!m_hooks.clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_hooks.clock = [started] { return started->elapsed(); };
    }
    // Order matters: createWindow sets texts and session state on the controls and menus, so both
    // must be built first.
    buildControls();
    buildMenus();
    createWindow();
    installKeyFilters(this);
}

TfmWorkSheet::~TfmWorkSheet()
{
    // A worker that outlived the close keeps its own session and statement alive; its worker object goes with
    // the window, so it hands its result to nobody.
    closeWindowDatasets();
}

// Detaches the result model from its query, drops the dynamic statement and closes the history
// list. Connect, disconnect and close call it before changing or ending the session.
void TfmWorkSheet::closeWindowDatasets()
{
    m_model->setQuery(nullptr);
    m_quDynWork.reset();
    m_historyPage->closeList();
}

bool TfmWorkSheet::isRunning() const
{
    return m_worker->isRunning();
}

ResultModel* TfmWorkSheet::resultModel() const
{
    return m_model;
}

QWidget* TfmWorkSheet::page(Page p) const
{
    // The index is the Page value, because pages are added in the Page enumeration's order.
    return m_pcWork->widget(int(p));
}

QAction* TfmWorkSheet::action(const QString& objectName) const
{
    // findChild searches all descendants, so it also finds actions whose parent is a menu.
    return findChild<QAction*>(objectName);
}

void TfmWorkSheet::buildControls()
{
    auto* central = new QWidget(this);
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("spWork"));

    m_pcWork = new QStackedWidget(splitter);
    m_pcWork->setObjectName(QStringLiteral("pcWork"));
    QWidget* gridPage = buildGridPage();
    m_meOutput = new TSqlEditor(m_pcWork);
    m_meOutput->setObjectName(QStringLiteral("meOutput"));
    // The output, error and explain pages are plain text editors without SQL colouring or line
    // numbers; explain is read-only.
    m_meOutput->setSqlColouring(false);
    m_meOutput->setLineNumbers(false);
    m_meError = new TSqlEditor(m_pcWork);
    m_meError->setObjectName(QStringLiteral("meError"));
    m_meError->setSqlColouring(false);
    m_meError->setLineNumbers(false);
    m_meExplain = new TSqlEditor(m_pcWork);
    m_meExplain->setObjectName(QStringLiteral("meExplain"));
    m_meExplain->setSqlColouring(false);
    m_meExplain->setLineNumbers(false);
    m_meExplain->setReadOnly(true);

    auto* statistics = new QWidget(m_pcWork);
    statistics->setObjectName(QStringLiteral("tsStatistics"));
    auto* statGrid = new QGridLayout(statistics);
    m_lbStatistics = new QLabel(statistics);
    m_lbStatistics->setObjectName(QStringLiteral("lbStatistics"));
    QFont bold = m_lbStatistics->font();
    bold.setBold(true);
    m_lbStatistics->setFont(bold);
    statGrid->addWidget(m_lbStatistics, 0, 0, 1, 2);
    // Row 0 holds the heading, so statistic i sits in row i+1 with its name in column 0 and its
    // value in column 1. Each value starts at "0". The stretch on column 2 and row 6 keeps the
    // block in the top left corner.
    for (int i = 0; i < 5; ++i) {
        m_statNames[i] = new QLabel(statistics);
        m_statValues[i] = new QLabel(QStringLiteral("0"), statistics);
        m_statValues[i]->setObjectName(QStringLiteral("lbStat") + QString::number(i));
        m_statValues[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_statValues[i]->setMinimumWidth(100);
        statGrid->addWidget(m_statNames[i], i + 1, 0);
        statGrid->addWidget(m_statValues[i], i + 1, 1);
    }
    statGrid->setColumnStretch(2, 1);
    statGrid->setRowStretch(6, 1);

    // The pages' order is the Page enumeration.
    m_pcWork->addWidget(gridPage);
    m_pcWork->addWidget(m_meOutput);
    m_pcWork->addWidget(m_meError);
    m_pcWork->addWidget(m_meExplain);
    m_pcWork->addWidget(statistics);
    // The session callback reads m_currDataBase at each call, so after Connect the history page
    // works on the private session without being rebuilt.
    m_historyPage = new WorkSheetHistoryPage({[this]() -> db::Session& { return *m_currDataBase; },
                                              [this] { return isRunning(); },
                                              [this] { return m_meWork->text(); }, &m_messenger},
                                             m_pcWork);
    connect(m_historyPage, &WorkSheetHistoryPage::statementChosen, this,
            [this](const QString& text) { m_meWork->setText(text); });
    connect(m_historyPage, &WorkSheetHistoryPage::listOpened, this, [this] { showPage(History); });
    // An opened transaction enables Commit and Rollback directly; a closed one asks the session
    // again instead of just disabling them.
    connect(m_historyPage, &WorkSheetHistoryPage::transactionChanged, this, [this](bool opened) {
        if (opened)
            setTransactionButtons(true);
        else
            refreshTransactionButtons();
    });
    m_pcWork->addWidget(m_historyPage);
    BuilderContext builders;
    // Builder reads share the worksheet's worker, so they are refused while a statement runs (see
    // runBuilderRead).
    builders.run = [this](BuilderContext::Work work, std::function<void(const QString&)> failed) {
        return runBuilderRead(std::move(work), std::move(failed));
    };
    builders.writeEditor = [this](const QString& text) { m_meWork->setText(text); };
    builders.messenger = &m_messenger;
    m_helpPage = new BuilderHelpPage(m_pcWork);
    m_selectBuilder = new SelectBuilderPage(builders, m_pcWork);
    m_callBuilder = new CallBuilderPage(builders, m_pcWork);
    m_pcWork->addWidget(m_helpPage);
    m_pcWork->addWidget(m_selectBuilder);
    m_pcWork->addWidget(m_callBuilder);

    auto* lower = new QWidget(splitter);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(2);
    m_pnExecute = new QWidget(lower);
    m_pnExecute->setObjectName(QStringLiteral("pnExecute"));
    auto* bar = new QHBoxLayout(m_pnExecute);
    bar->setContentsMargins(2, 2, 2, 2);
    m_spExe = toolButton(m_pnExecute, "spExe", QStyle::SP_MediaPlay);
    m_spExe->setCheckable(true);
    m_spExe->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_spExe->setAutoRaise(false);
    m_btCommit = new QPushButton(m_pnExecute);
    m_btCommit->setObjectName(QStringLiteral("btCommit"));
    m_btRollback = new QPushButton(m_pnExecute);
    m_btRollback->setObjectName(QStringLiteral("btRollback"));
    m_btPrevious = toolButton(m_pnExecute, "btPrevious", QStyle::SP_ArrowBack);
    m_btNext = toolButton(m_pnExecute, "btNext", QStyle::SP_ArrowForward);
    m_btClear = toolButton(m_pnExecute, "btClear", QStyle::SP_DialogResetButton);
    m_btConvert = toolButton(m_pnExecute, "btConvert", QStyle::SP_BrowserReload);
    m_btExplain = toolButton(m_pnExecute, "btExplain", QStyle::SP_FileDialogDetailedView);
    m_btLive = toolButton(m_pnExecute, "btLive", QStyle::SP_FileDialogContentsView);
    m_btSaveHistory = toolButton(m_pnExecute, "btSaveHistory", QStyle::SP_DialogSaveButton);
    // Browsing the history waits until there is something to browse.
    m_btPrevious->setEnabled(false);
    m_btNext->setEnabled(false);
    m_lbTime = new QLabel(m_pnExecute);
    m_lbTime->setObjectName(QStringLiteral("lbTime"));
    m_lbCas = new QLabel(m_pnExecute);
    m_lbCas->setObjectName(QStringLiteral("lbCas"));
    m_lbCas->setMinimumWidth(90);
    // Run, Commit and Rollback come first, then a gap, the history and tool buttons, a stretch,
    // and finally the time labels on the right.
    for (QWidget* w : {static_cast<QWidget*>(m_spExe), static_cast<QWidget*>(m_btCommit),
                       static_cast<QWidget*>(m_btRollback)})
        bar->addWidget(w);
    bar->addSpacing(12);
    for (QToolButton* b :
         {m_btPrevious, m_btNext, m_btClear, m_btConvert, m_btExplain, m_btLive, m_btSaveHistory})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(m_lbTime);
    bar->addWidget(m_lbCas);
    m_meWork = new TSqlEditor(lower);
    m_meWork->setObjectName(QStringLiteral("meWork"));
    lowerLayout->addWidget(m_pnExecute);
    lowerLayout->addWidget(m_meWork, 1);

    // The page stack gets three parts of any extra height for every two parts the editor gets.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);
    setCentralWidget(central);

    m_macros = new EditorMacros(m_meWork, QStringLiteral("pmWorkMacros"), m_hooks.clock, this);

    // tiTimer ticks every second and drives tiTimerTick; tiBreak repeats repeatBreak every 100 ms.
    m_tiTimer = new QTimer(this);
    m_tiTimer->setObjectName(QStringLiteral("tiTimer"));
    m_tiTimer->setInterval(1000);
    connect(m_tiTimer, &QTimer::timeout, this, &TfmWorkSheet::tiTimerTick);
    m_tiBreak = new QTimer(this);
    m_tiBreak->setInterval(100);
    connect(m_tiBreak, &QTimer::timeout, this, &TfmWorkSheet::repeatBreak);

    connect(m_spExe, &QToolButton::clicked, this, &TfmWorkSheet::spExeClick);
    connect(m_btCommit, &QPushButton::clicked, this, &TfmWorkSheet::btCommitClick);
    connect(m_btRollback, &QPushButton::clicked, this, &TfmWorkSheet::btRollbackClick);
    connect(m_btPrevious, &QToolButton::clicked, this, &TfmWorkSheet::historyPrevious);
    connect(m_btNext, &QToolButton::clicked, this, &TfmWorkSheet::historyNext);
    connect(m_btClear, &QToolButton::clicked, this, &TfmWorkSheet::btClearClick);
    connect(m_btConvert, &QToolButton::clicked, this, &TfmWorkSheet::btConvertResultsClick);
    connect(m_btExplain, &QToolButton::clicked, this, &TfmWorkSheet::btExplainClick);
    connect(m_btLive, &QToolButton::clicked, this, &TfmWorkSheet::btLiveClick);
    connect(m_btSaveHistory, &QToolButton::clicked, this, &TfmWorkSheet::btSaveHistoryClick);
}

QAction* TfmWorkSheet::addAction(QMenu* menu, const char* objectName, bool checkable)
{
    // The text stays empty here; setLanguageTexts gives every action its text.
    auto* a = menu->addAction(QString());
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(checkable);
    return a;
}

void TfmWorkSheet::buildMenus()
{
    QMenuBar* bar = menuBar();
    m_mmFile = bar->addMenu(QString());
    m_mmFile->setObjectName(QStringLiteral("mmFile"));
    m_mmConnect = addAction(m_mmFile, "mmConnect");
    m_mmConnect->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_mmDisconnect = addAction(m_mmFile, "mmDisconnect");
    m_mmDisconnect->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    m_mmFile->addSeparator();
    m_mmOpen = addAction(m_mmFile, "mmOpen");
    m_mmOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_mmSave = addAction(m_mmFile, "mmSave");
    m_mmSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_mmSaveAs = addAction(m_mmFile, "mmSaveAs");
    connect(m_mmConnect, &QAction::triggered, this, &TfmWorkSheet::mmConnectClick);
    connect(m_mmDisconnect, &QAction::triggered, this, &TfmWorkSheet::mmDisconnectClick);
    connect(m_mmOpen, &QAction::triggered, this, &TfmWorkSheet::mmOpenClick);
    connect(m_mmSave, &QAction::triggered, this, &TfmWorkSheet::mmSaveClick);
    connect(m_mmSaveAs, &QAction::triggered, this, &TfmWorkSheet::mmSaveAsClick);

    m_mmView = bar->addMenu(QString());
    m_mmView->setObjectName(QStringLiteral("mmView"));
    m_mmData = addAction(m_mmView, "mmData");
    m_mmStatistics = addAction(m_mmView, "mmStatistics");
    m_mmOutput = addAction(m_mmView, "mmOutput");
    connect(m_mmData, &QAction::triggered, this, [this] { showPage(Grid); });
    connect(m_mmStatistics, &QAction::triggered, this, [this] { showPage(Statistics); });
    connect(m_mmOutput, &QAction::triggered, this, [this] { showPage(Output); });

    m_mmSetup = bar->addMenu(QString());
    m_mmSetup->setObjectName(QStringLiteral("mmSetup"));
    m_mmStatScreen = addAction(m_mmSetup, "mmStatScreen", true);
    m_mmQueryAll = addAction(m_mmSetup, "mmQueryAll", true);
    m_mmQBE = addAction(m_mmSetup, "mmQBE", true);
    connect(m_mmQBE, &QAction::toggled, this, &TfmWorkSheet::mmQbeToggled);
    m_mmDbmsOutput = addAction(m_mmSetup, "mmDbmsOutput", true);
    m_mmClearOutput = addAction(m_mmSetup, "mmClearOutput", true);
    // Clear Output starts checked; the other Setup options start unchecked.
    m_mmClearOutput->setChecked(true);
    m_mmEcho = addAction(m_mmSetup, "mmEcho", true);
    m_mmSetup->addSeparator();
    m_mmLargeRB = addAction(m_mmSetup, "mmLargeRB", true);
    // Turning the statistics screen off returns to the page named by zadnjiEkran: "GRID" gives the
    // grid, "MEMO" gives the error page, and any other value gives the output page.
    connect(m_mmStatScreen, &QAction::toggled, this, [this](bool on) {
        if (on)
            showPage(Statistics);
        else if (zadnjiEkran == QLatin1String("GRID"))
            showPage(Grid);
        else if (zadnjiEkran == QLatin1String("MEMO"))
            showPage(Error);
        else
            showPage(Output);
    });
    connect(m_mmQueryAll, &QAction::toggled, this, [this](bool on) { m_model->setFetchAll(on); });
    // The checked state is applied to the current session, with a buffer size of 100000. Nothing
    // is sent while a statement runs, because the session is busy; a server error is shown.
    connect(m_mmDbmsOutput, &QAction::triggered, this, [this](bool on) {
        if (isRunning())
            return;
        try {
            if (on)
                m_currDataBase->enableOutput(100000);
            else
                m_currDataBase->disableOutput();
        } catch (const db::OraError& e) {
            m_messenger.error(this, e.message());
        }
    });
    // After the switch, the check mark follows what the largeRBChecked hook reports, not the click
    // itself. Without that hook it is cleared.
    connect(m_mmLargeRB, &QAction::triggered, this, [this] {
        if (m_hooks.switchLargeRB)
            m_hooks.switchLargeRB();
        m_mmLargeRB->setChecked(m_hooks.largeRBChecked && m_hooks.largeRBChecked());
    });

    m_mmUtilities = bar->addMenu(QString());
    m_mmUtilities->setObjectName(QStringLiteral("mmUtilities"));
    m_mmUtilities->setToolTipsVisible(true);
    m_mmPrepareSelect = addAction(m_mmUtilities, "mmPrepareSelect");
    m_mmFuncParams = addAction(m_mmUtilities, "mmFuncParams");
    m_mmConvert = addAction(m_mmUtilities, "mmConvert");
    m_mmLive = addAction(m_mmUtilities, "mmLive");
    connect(m_mmPrepareSelect, &QAction::triggered, this, [this] { showPage(BuilderSelect); });
    connect(m_mmFuncParams, &QAction::triggered, this, &TfmWorkSheet::mmFuncParamsClick);
    connect(m_mmConvert, &QAction::triggered, this, &TfmWorkSheet::mmConvertStringClick);
    connect(m_mmLive, &QAction::triggered, this, &TfmWorkSheet::btLiveClick);

    // History, Help and Exit are actions placed straight on the menu bar, not inside a menu.
    m_mmHistory = bar->addAction(QString());
    m_mmHistory->setObjectName(QStringLiteral("mmHistory"));
    connect(m_mmHistory, &QAction::triggered, this, &TfmWorkSheet::mmHistoryClick);
    m_mmHelp = bar->addAction(QString());
    m_mmHelp->setObjectName(QStringLiteral("mmHelp"));
    connect(m_mmHelp, &QAction::triggered, this, [this] { showPage(Help); });
    m_mmExit = bar->addAction(QString());
    m_mmExit->setObjectName(QStringLiteral("mmExit"));
    connect(m_mmExit, &QAction::triggered, this, &QWidget::close);
}

void TfmWorkSheet::setLanguageTexts()
{
    // The execute and break hints are kept as strings so the run button's tooltip can be changed
    // later without translating again.
    nizErrThread = tr("ERROR on CREATING THREAD!!! Leave Woorksheet!");
    nizErrStat = tr("Error on statistic!");
    nizCloseForm = tr("Error on closing form !");
    nizComCur = tr("Commit current transaction");
    nizErrStr = tr("String is not DELPHI Query like string");
    nizSpExeHint = tr("Execute");
    nizSpExeHintBreak = tr("Break");

    m_mmFile->setTitle(tr("File"));
    m_mmConnect->setText(tr("&Connect"));
    m_mmDisconnect->setText(tr("&Disconnect"));
    m_mmOpen->setText(tr("&Open"));
    m_mmSave->setText(tr("&Save"));
    m_mmSaveAs->setText(tr("Save &As"));
    m_mmView->setTitle(tr("&View"));
    m_mmData->setText(tr("Data"));
    m_mmStatistics->setText(tr("Statistics"));
    m_mmOutput->setText(tr("Output"));
    m_mmSetup->setTitle(tr("Setup"));
    m_mmStatScreen->setText(tr("Statistics Screen ON"));
    m_mmQueryAll->setText(tr("QueryAllRecords"));
    m_mmQBE->setText(tr("QueryByExample"));
    m_nvEnterQbe->setToolTip(tr("Enter query by example"));
    m_nvExecuteQbe->setToolTip(tr("Execute query by example"));
    m_mmDbmsOutput->setText(tr("DBMS_Output"));
    m_mmClearOutput->setText(tr("Clear Output ON"));
    m_mmEcho->setText(tr("Echo ON"));
    m_mmLargeRB->setText(tr("Large RB ONLINE"));
    m_mmUtilities->setTitle(tr("Utilities"));
    m_mmPrepareSelect->setText(tr("Prepare Select Statement"));
    m_mmFuncParams->setText(tr("Func/Proc/Package parameters"));
    m_mmConvert->setText(tr("CovertDelphiString"));
    m_mmLive->setText(tr("Make Query Live", "menu"));
    m_mmHistory->setText(tr("History"));
    m_mmHelp->setText(tr("Help"));
    m_mmExit->setText(m_texts.nizExit);

    m_btCommit->setText(m_texts.nizCommit);
    m_btRollback->setText(m_texts.nizRollback);
    m_spExe->setText(tr("Execute"));
    m_spExe->setToolTip(nizSpExeHint);
    m_btConvert->setToolTip(tr("Convert select results into string"));
    m_btPrevious->setToolTip(tr("Previous"));
    m_btNext->setToolTip(tr("Next"));
    m_btClear->setToolTip(tr("Clear"));
    m_btExplain->setToolTip(tr("Explain"));
    m_btLive->setToolTip(tr("Make Query Live", "hint"));
    m_btSaveHistory->setToolTip(tr("Save command to history"));
    m_lbTime->setText(tr("Time:"));
    m_lbStatistics->setText(tr("STATISTICS:"));
    m_historyPage->setTexts();
    m_helpPage->setTexts();
    m_selectBuilder->setTexts();
    m_callBuilder->setTexts();
    m_nvInsert->setToolTip(tr("Insert record"));
    m_nvDelete->setToolTip(tr("Delete record"));
    m_nvEdit->setToolTip(tr("Edit record"));
    m_nvRefresh->setToolTip(tr("Refresh record"));
    // tr() translates the entries marked with QT_TRANSLATE_NOOP above in the same context.
    for (int i = 0; i < 5; ++i)
        m_statNames[i]->setText(tr(kStatisticNames[i]));
    // Worksheets open side by side must be told apart in the window lists; the first one keeps its name.
    sCaption = WorkStevec > 1 ? tr("WorkSheet %1").arg(WorkStevec) : tr("WorkSheet");
    // Must follow the text changes above, because the minimum widths come from size hints that
    // depend on the new texts.
    keepExecuteBarReadable();
}

void TfmWorkSheet::keepExecuteBarReadable()
{
    // The run and transaction buttons would otherwise be squeezed to an ellipsis in a narrow window; the
    // window's minimum width follows from theirs through the layouts.
    for (QWidget* w : {static_cast<QWidget*>(m_spExe), static_cast<QWidget*>(m_btCommit),
                       static_cast<QWidget*>(m_btRollback)})
        w->setMinimumWidth(w->sizeHint().width());
}

void TfmWorkSheet::createWindow()
{
    // Every window starts on the program's main session and takes its version from the shared
    // state.
    m_currDataBase = &m_mainSession;
    ORACLEVersion = m_state.ORACLEVersion;

    int width = 820;
    int height = 620;
    const QScreen* screen = QApplication::primaryScreen();
    // Screens at least 1024 pixels tall get a 770-pixel window instead of 620.
    if (screen && screen->geometry().height() >= 1024)
        height += 150;
    resize(width, height);

    setLanguageTexts();
    fillMacroPopup();
    m_meWork->clear();
    m_historyPage->setOwner(m_state.connUser);
    m_selectBuilder->edUserTabela()->setText(m_state.currOwner);

    sUserCaption = sCaption + QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') +
                   m_state.connServer + QLatin1Char(')');
    setWindowTitle(sUserCaption);
    setToolTip(sUserCaption);
    // The logon dialog builds the caption of a window logged on to its own session from this.
    setProperty("vexaBaseCaption", sCaption);
    // History is read from the main session only when it is already logged on.
    if (m_currDataBase->isConnected())
        loadHistory();

    // Each window gets its own unconnected session, named from the program-wide counter: the first
    // window made gives "ORA_TMP1", the next "ORA_TMP2", whichever window closes first. The
    // backend comes from the privateBackend hook, or is null without one.
    m_tmpDataBase =
        std::make_shared<db::Session>(m_hooks.privateBackend ? m_hooks.privateBackend() : nullptr,
                                      QStringLiteral("ORA_TMP") + QString::number(++datasetStevec));

    if (m_currDataBase->isConnected()) {
        try {
            db::Statement quTmp(*m_currDataBase);
            quTmp.setSql(QStringLiteral("begin dbms_output.enable(200000); end;"));
            quTmp.execute();
        } catch (const db::OraError&) {
            // Output capture is switched on again below; a server without the package still works.
        }
    }
    // The menu option is checked without condition, so enableOutputCapture below acts whenever the
    // session is connected.
    m_mmDbmsOutput->setChecked(true);
    enableOutputCapture();
    // ORACLESid is -1 while the window has no connected session.
    ORACLESid = m_currDataBase->isConnected() ? worksheet::readSessionSid(*m_currDataBase) : -1;
    refreshTransactionButtons();
    // The execute bar works only on a connected session.
    m_pnExecute->setEnabled(m_currDataBase->isConnected());
    showPage(Output);
}

void TfmWorkSheet::fillMacroPopup()
{
    m_macros->fill(m_state.currMacroFile);
}

QMenu* TfmWorkSheet::pmWorkMacros() const
{
    return m_macros->menu();
}

void TfmWorkSheet::enableOutputCapture()
{
    if (!m_mmDbmsOutput->isChecked() || !m_currDataBase->isConnected())
        return;
    try {
        m_currDataBase->enableOutput(100000);
    } catch (const db::OraError&) {
        // Without output capture the statements still run; their output is just not shown.
    }
}

void TfmWorkSheet::showPage(Page p)
{
    m_pcWork->setCurrentIndex(int(p));
}

void TfmWorkSheet::mmFuncParamsClick()
{
    showPage(BuilderProc);
    // The call builder receives the current owner when its page is shown.
    m_callBuilder->showFirstTime(m_state.currOwner);
}

bool TfmWorkSheet::runBuilderRead(std::function<std::function<void()>(db::Session&)> work,
                                  std::function<void(const QString&)> failed)
{
    // Refused, returning false, while a statement or another builder read is running; the caller
    // learns from the result that nothing started.
    if (isRunning())
        return false;
    // The private session is shared with the worker. The main session is wrapped by the aliasing
    // constructor with an empty owner, so the worker's pointer never deletes it.
    const std::shared_ptr<db::Session> session =
        m_currDataBase == m_tmpDataBase.get()
            ? m_tmpDataBase
            : std::shared_ptr<db::Session>(std::shared_ptr<db::Session>(), m_currDataBase);
    return m_worker->start(session,
                           [work = std::move(work),
                            failed = std::move(failed)](SessionWorker::Call& call) -> std::function<void()> {
                               std::function<void()> outcome;
                               QString failure;
                               bool broken = false;
                               // The work runs inside call.hold and is skipped if the call was
                               // already cancelled. Only OraError is caught; its message is
                               // carried back to the UI side.
                               call.hold([&] {
                                   if (call.cancelled())
                                       return;
                                   try {
                                       outcome = work(call.session());
                                   } catch (const db::OraError& e) {
                                       broken = true;
                                       failure = e.message();
                                   }
                               });
                               // On the UI side, a failure calls failed with the message.
                               // Otherwise the work's closure runs; it is empty after a cancel,
                               // and then nothing happens.
                               return [outcome = std::move(outcome), failed, failure, broken] {
                                   if (broken)
                                       failed(failure);
                                   else if (outcome)
                                       outcome();
                               };
                           });
}

void TfmWorkSheet::setTransactionButtons(bool enabled)
{
    m_btCommit->setEnabled(enabled);
    m_btRollback->setEnabled(enabled);
}

void TfmWorkSheet::refreshTransactionButtons()
{
    // An error while asking the session counts as no open transaction, so both buttons are
    // disabled.
    bool open = false;
    try {
        open = m_currDataBase->isConnected() && m_currDataBase->inTransaction();
    } catch (const db::OraError&) {
    }
    setTransactionButtons(open);
}

bool TfmWorkSheet::jeVTransakciji(const QString& ime)
{
    // Matches the logon database name without regard to case ("orcl" matches "ORCL") and takes an
    // enabled Commit button as the sign of an open transaction.
    return m_currDataBase->logonDatabase().toUpper() == ime.toUpper() && m_btCommit->isEnabled();
}

void TfmWorkSheet::endTransaction(bool commit)
{
    // If a running statement does not stop within kCloseWaitMs, an OraError is thrown and nothing
    // is ended.
    if (isRunning() && !stopRunning(kCloseWaitMs))
        throw db::OraError(db::errors::UsageError, nizCloseForm);
    // Result edits are written first. If they fail, the OraError is thrown before any commit, so
    // nothing is committed.
    if (commit && m_model->hasChanges()) {
        const worksheet::ApplyResult result = m_model->apply(*m_currDataBase);
        if (!result.ok)
            throw db::OraError(db::errors::UsageError, result.error);
    }
    if (!commit)
        revertResultEdits();
    if (commit)
        m_currDataBase->commit();
    else
        m_currDataBase->rollback();
    // Reached only when nothing above threw, so on failure the buttons keep their state.
    setTransactionButtons(false);
}

bool TfmWorkSheet::hasOpenWork()
{
    // Unapplied edits in the result model count as open work even when the server has no
    // transaction.
    if (m_model->hasChanges())
        return true;
    return m_currDataBase->isConnected() && m_currDataBase->inTransaction();
}

bool TfmWorkSheet::finishOpenWork(bool commit)
{
    // Returns false only when the result edits cannot be written, and then nothing is committed.
    // An OraError from the session goes to the callers, which catch it.
    if (commit) {
        if (!applyResultEdits())
            return false;
        m_currDataBase->commit();
    } else {
        revertResultEdits();
        m_currDataBase->rollback();
    }
    return true;
}

void TfmWorkSheet::btCommitClick()
{
    // The session is busy with the statement; ending its transaction now would wait for it.
    if (isRunning() || !applyResultEdits())
        return;
    // The buttons are disabled before the commit; on failure, refreshTransactionButtons restores
    // them from the session's real state.
    setTransactionButtons(false);
    try {
        m_currDataBase->commit();
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
        refreshTransactionButtons();
    }
}

void TfmWorkSheet::btRollbackClick()
{
    if (isRunning())
        return;
    // The model's edits are reverted and the buttons disabled even if the server rollback fails.
    revertResultEdits();
    try {
        m_currDataBase->rollback();
    } catch (const db::OraError&) {
        // Nothing more can be undone than the server undid.
    }
    setTransactionButtons(false);
}

void TfmWorkSheet::mmConnectClick()
{
    // Does nothing while a statement runs or when no logon dialog hook was given.
    if (isRunning() || !m_hooks.connectDialog)
        return;
    if (m_currDataBase->isConnected()) {
        try {
            if (hasOpenWork()) {
                // A yes commits the open work and a no rolls it back. If the edits cannot be
                // written, the user stays on the current logon.
                if (!finishOpenWork(m_messenger.question(this, nizComCur)))
                    return;
                setTransactionButtons(false);
            }
        } catch (const db::OraError& e) {
            // Logging on elsewhere would leave that work behind without an answer.
            m_messenger.error(this, e.message());
            return;
        }
    }
    m_state.connPassword.clear();
    // The dialog logs the window's private session on. If it is still not connected afterwards,
    // the window goes through Disconnect.
    m_hooks.connectDialog(*m_tmpDataBase, this);
    if (!m_tmpDataBase->isConnected()) {
        mmDisconnectClick();
        return;
    }
    shell::AppState versionState = m_state; // the main window's version fields stay those of its session
    shell::getOracleVersion(*m_tmpDataBase, versionState);
    ORACLEVersion = versionState.ORACLEVersion;
    // A failed date format is reported, but the logon goes on.
    const shell::UtilResult format = shell::changeDateFormat(*m_tmpDataBase, m_state.currentDateFormat);
    if (!format.ok)
        m_messenger.error(this, format.message);
    setToolTip(QString());
    // The history of the new logon is read on the session used so far, as it always was.
    loadHistory();
    // The old datasets are closed before m_currDataBase moves to the private session. The SID is
    // read from the new session before the switch.
    closeWindowDatasets();
    ORACLESid = worksheet::readSessionSid(*m_tmpDataBase);
    m_currDataBase = m_tmpDataBase.get();
    enableOutputCapture();
    refreshTransactionButtons();
    m_pnExecute->setEnabled(true);
    showPage(Error);
}

void TfmWorkSheet::mmDisconnectClick()
{
    // Gives up if a running statement cannot be stopped in time.
    if (isRunning() && !stopRunning(kCloseWaitMs))
        return;
    // Only the window's own session is ended here: the main session belongs to the whole program.
    if (m_currDataBase == m_tmpDataBase.get() && m_currDataBase->isConnected()) {
        try {
            // If the work cannot be written, the user stays connected. A server error is shown,
            // but the disconnect still goes ahead.
            if (hasOpenWork() && !finishOpenWork(m_messenger.question(this, nizComCur)))
                return;
        } catch (const db::OraError& e) {
            m_messenger.error(this, e.message());
        }
        closeWindowDatasets();
        m_currDataBase->disconnect();
    }
    // On the main session only the window is disabled; the session stays logged on. The caption
    // drops the user@server part.
    setTransactionButtons(false);
    m_pnExecute->setEnabled(false);
    setWindowTitle(sCaption);
    setToolTip(sCaption);
    showPage(Error);
}

void TfmWorkSheet::btClearClick()
{
    m_meWork->clear();
    // A later Save must not write the new text over the file that was shown before.
    currentFile.clear();
    setCaptionWithFile();
}

void TfmWorkSheet::setCaptionWithFile()
{
    // The file name is lowercased; for example, a sUserCaption of "WorkSheet  (SCOTT@DB)" with a
    // file "Q.SQL" gives "WorkSheet  (SCOTT@DB)  FILE:q.sql".
    setWindowTitle(sUserCaption + QStringLiteral("  FILE:") + currentFile.toLower());
}

void TfmWorkSheet::mmConvertStringClick()
{
    // An empty optional means the text is not in the expected string form; the editor is then left
    // untouched.
    const std::optional<QStringList> lines = worksheet::convertProgramString(m_meWork->text());
    if (!lines) {
        m_messenger.error(this, nizErrStr);
        return;
    }
    m_meWork->setLines(*lines);
}

// ---- Window -------------------------------------------------------------------------------------------

void TfmWorkSheet::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Each time the window becomes active, the Large RB check mark is re-read from the hook and
    // focus goes to the editor.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_mmLargeRB->setChecked(m_hooks.largeRBChecked && m_hooks.largeRBChecked());
        m_meWork->setFocus();
    }
}

void TfmWorkSheet::closeEvent(QCloseEvent* event)
{
    // The program's count is lowered only when this window has the highest number. With windows 1,
    // 2 and 3 open, closing 3 makes the count 2, while closing 2 leaves it at 3.
    const bool counted = m_state.workSheetStevec == WorkStevec;
    if (counted)
        --m_state.workSheetStevec;
    bool free = true;
    if (isRunning())
        free = stopRunning(kCloseWaitMs);
    if (!free) {
        // The statement did not end after the break: its session is still busy, so nothing more can be
        // asked of it. The worker finishes on its own and frees what it holds.
        m_messenger.error(this, nizCloseForm);
        QMainWindow::closeEvent(event);
        return;
    }
    try {
        // An enabled Commit button also leads to the question, even when hasOpenWork reports
        // nothing.
        if (m_currDataBase->isConnected() && (hasOpenWork() || m_btCommit->isEnabled())) {
            if (!finishOpenWork(m_messenger.question(this, nizComCur))) {
                // The result's changes could not be written: the window stays, and so do they.
                if (counted)
                    ++m_state.workSheetStevec;
                // Ignoring the event keeps the window open; the count lowered above was restored
                // first.
                event->ignore();
                return;
            }
        }
        closeWindowDatasets();
        // Only the private session is ended; the main session stays connected for the rest of the
        // program. Any OraError here is reported and the window closes anyway.
        if (m_currDataBase != &m_mainSession && m_currDataBase->isConnected())
            m_currDataBase->disconnect();
    } catch (const db::OraError&) {
        m_messenger.error(this, nizCloseForm);
    }
    QMainWindow::closeEvent(event);
}

} // namespace vexa::ui
