/*
 * Runs the PL/SQL edit window: a file buffer in a TSqlEditor, a recent-files list, a compile that
 * runs off the UI thread, an error panel and the EditPLTools side panel. Loading records the
 * file's encoding and line end and snapshots its lines in m_currCont. isChanged compares the
 * editor against that snapshot, and writeFile reuses the same encoding and line end.
 * spCompileClick hands a copy of the lines to the SessionWorker, and compileEnded fills the error
 * panel and line markers from the result. While m_compiling is set the editor is read-only and
 * closing waits for the compile to end.
 */
#include "TfmEditPL.h"

#include "EditPLTools.h"
#include "core/db/Session.h"
#include "core/plsql/RecentFiles.h"
#include "core/plsql/TwinFinder.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/editor/EditorMacros.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Window width without the tools panel; the constructor and closing the tools set the width back
// to this.
constexpr int kSirinaAll = 620;
constexpr int kErrorPanelHeight = 100;
// Screen x the window moves to while the tools panel is open.
constexpr int kToolsLeft = 70;

} // namespace

TfmEditPL::TfmEditPL(db::Session& session, shell::AppState& state, Hooks hooks, QWidget* parent,
                     Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_hooks(std::move(hooks)),
      m_messenger(messenger)
{
    // The window frees itself once closed; closeEvent decides whether closing goes ahead.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmEditPL"));
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();

    // The saved height is used only when both saved sizes are set; otherwise 480, or 780 on a
    // screen at least 1024 pixels tall. The width is always kSirinaAll.
    int height = 480;
    if (m_state.currEditWidth > 0 && m_state.currEditHeight > 0)
        height = m_state.currEditHeight;
    else if (screen() && screen()->size().height() >= 1024)
        height += 300;
    resize(kSirinaAll, height);

    // The saved font family is applied only when it is installed; otherwise the editor keeps its
    // own font.
    if (QFontDatabase::hasFamily(m_state.currEditPLFont)) {
        QFont f = m_meEdit->editorFont();
        f.setFamily(m_state.currEditPLFont);
        m_meEdit->setEditorFont(f);
    }
    m_cbMenja->setChecked(m_state.currMoreInstall);
    m_formCaption = tr("Edit PL/SQL");
    // This title lasts until updateCaption, which shows the file name or the plain caption.
    setWindowTitle(m_formCaption + QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') +
                   m_state.connServer + QLatin1Char(')'));
    updateStatusBar();
}

TfmEditPL::~TfmEditPL()
{
    // A compile still running keeps only what it owns; the main session outlives it.
    m_worker->breakCall();
}

Messenger& TfmEditPL::messenger() const
{
    // Falls back to Messenger::current() when no messenger was passed in.
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmEditPL::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbEditPL"));
    m_toolBar->setIconSize(QSize(18, 18));
    // Each tool action gets a standard style icon, an object name and no text; tooltips come from
    // setTexts.
    const auto tool = [this](const char* name, QStyle::StandardPixmap icon) {
        QAction* a = m_toolBar->addAction(style()->standardIcon(icon), QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_tbLoad = tool("tbLoad", QStyle::SP_DialogOpenButton);
    m_tbNew = tool("tbNew", QStyle::SP_FileIcon);
    m_tbSave = tool("tbSave", QStyle::SP_DialogSaveButton);
    m_tbSaveAs = tool("tbSaveAs", QStyle::SP_DriveFDIcon);
    m_toolBar->addSeparator();
    m_tbCompile = tool("tbCompile", QStyle::SP_MediaPlay);
    m_tbDebug = tool("tbDebug", QStyle::SP_MessageBoxQuestion);
    m_tbDebug->setCheckable(true);
    m_tbStatus = tool("tbStatus", QStyle::SP_MessageBoxWarning);
    m_tbTwin = tool("tbTwin", QStyle::SP_ArrowDown);
    m_tbTools = tool("tbTools", QStyle::SP_FileDialogDetailedView);
    m_tbTools->setCheckable(true);
    m_toolBar->addSeparator();
    m_cbMenja = new QCheckBox(this);
    m_cbMenja->setObjectName(QStringLiteral("cbMenja"));
    m_toolBar->addWidget(m_cbMenja);
    m_edStatus = new QLineEdit(this);
    m_edStatus->setObjectName(QStringLiteral("edStatus"));
    m_edStatus->setReadOnly(true);
    m_edStatus->setMaximumWidth(70);
    m_edStatus->setAlignment(Qt::AlignCenter);
    m_toolBar->addWidget(m_edStatus);
    m_toolBar->addSeparator();
    m_tbExit = tool("tbExit", QStyle::SP_DialogCloseButton);
    layout->addWidget(m_toolBar);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("spTools"));
    // Neither side can be collapsed by dragging the handle.
    m_split->setChildrenCollapsible(false);
    layout->addWidget(m_split, 1);
    auto* editColumn = new QWidget(m_split);
    auto* outerLayout = layout;
    layout = new QVBoxLayout(editColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Created with the window as parent; adding them to editColumn's layout reparents them into
    // the splitter column.
    m_lbRecent = new QListWidget(this);
    m_lbRecent->setObjectName(QStringLiteral("lbRecent"));
    m_lbRecent->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lbRecent->setMaximumHeight(220);
    m_lbRecent->hide();
    layout->addWidget(m_lbRecent);

    m_meEdit = new TSqlEditor(this);
    m_meEdit->setObjectName(QStringLiteral("meEdit"));
    m_meEdit->setPlsqlColouring(true);
    layout->addWidget(m_meEdit, 1);

    m_pnErrors = new QWidget(this);
    m_pnErrors->setObjectName(QStringLiteral("pnErrors"));
    m_pnErrors->setFixedHeight(kErrorPanelHeight);
    auto* errors = new QVBoxLayout(m_pnErrors);
    errors->setContentsMargins(0, 0, 0, 0);
    auto* errorRow = new QHBoxLayout;
    m_lbErrors = new QLabel(m_pnErrors);
    m_lbErrCount = new QLabel(m_pnErrors);
    m_lbErrCount->setObjectName(QStringLiteral("lbErrCount"));
    m_edErrNo = new QSpinBox(m_pnErrors);
    m_edErrNo->setObjectName(QStringLiteral("edErrNo"));
    // Read-only with no arrows: it only shows which error is current, while navigation goes
    // through the buttons.
    m_edErrNo->setReadOnly(true);
    m_edErrNo->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_btFirst = new QPushButton(QStringLiteral("|<"), m_pnErrors);
    m_btFirst->setObjectName(QStringLiteral("btFirst"));
    m_btPrev = new QPushButton(QStringLiteral("<"), m_pnErrors);
    m_btPrev->setObjectName(QStringLiteral("btPrev"));
    m_btNext = new QPushButton(QStringLiteral(">"), m_pnErrors);
    m_btNext->setObjectName(QStringLiteral("btNext"));
    m_lbObject = new QLabel(m_pnErrors);
    m_lbObject->setObjectName(QStringLiteral("lbObject"));
    m_lbObject->setMinimumWidth(160);
    m_btCloseErrors = new QPushButton(m_pnErrors);
    m_btCloseErrors->setObjectName(QStringLiteral("btCloseErrors"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_lbErrors, m_lbErrCount, m_edErrNo, m_btFirst,
                                                      m_btPrev, m_btNext, m_lbObject})
        errorRow->addWidget(w);
    errorRow->addStretch(1);
    errorRow->addWidget(m_btCloseErrors);
    errors->addLayout(errorRow);
    m_edErrText = new QLineEdit(m_pnErrors);
    m_edErrText->setObjectName(QStringLiteral("edErrText"));
    m_edErrText->setReadOnly(true);
    errors->addWidget(m_edErrText);
    errors->addStretch(1);
    m_pnErrors->hide();
    layout->addWidget(m_pnErrors);

    EditPLTools::Hooks toolHooks;
    toolHooks.otherWorkOpen = m_hooks.sessionInTransaction;
    // The tools insert into m_meEdit and ask the same transaction hook before saving a template.
    m_tools = new EditPLTools(m_session, m_state, m_meEdit, std::move(toolHooks), messenger(), m_split);
    m_split->insertWidget(0, m_tools);
    // Once the tools go in at index 0, index 1 is the editor column, so the editor takes all extra
    // width.
    m_split->setStretchFactor(1, 1);
    m_tools->hide();

    m_macros = new EditorMacros(m_meEdit, QStringLiteral("pmEditMacros"), m_hooks.clock, this);
    // Macros are loaded from the file named in the application state.
    m_macros->fill(m_state.currMacroFile);

    // Back to the window's own layout, so the status row sits below the splitter across the whole
    // width.
    layout = outerLayout;
    auto* statusRow = new QHBoxLayout;
    m_lbLine = new QLabel(this);
    m_lbLine->setObjectName(QStringLiteral("lbLine"));
    m_lbLine->setMinimumWidth(90);
    m_lbFile = new QLabel(this);
    m_lbFile->setObjectName(QStringLiteral("lbFile"));
    statusRow->addWidget(m_lbLine);
    statusRow->addWidget(m_lbFile, 1);
    layout->addLayout(statusRow);

    connect(m_tbLoad, &QAction::triggered, this, &TfmEditPL::btLoadClick);
    connect(m_tbNew, &QAction::triggered, this, &TfmEditPL::btNewClick);
    connect(m_tbSave, &QAction::triggered, this, [this] { btSaveClick(); });
    connect(m_tbSaveAs, &QAction::triggered, this, [this] { btSaveAsClick(); });
    connect(m_tbCompile, &QAction::triggered, this, &TfmEditPL::spCompileClick);
    connect(m_tbTwin, &QAction::triggered, this, &TfmEditPL::btTwinClick);
    connect(m_tbTools, &QAction::triggered, this, &TfmEditPL::toggleTools);
    connect(m_tbStatus, &QAction::triggered, this, [this] {
        if (m_hooks.openStatusOfObjects)
            m_hooks.openStatusOfObjects();
    });
    connect(m_tbExit, &QAction::triggered, this, &QWidget::close);
    // showError clamps its argument, so Prev on the first error and Next on the last stay where
    // they are.
    connect(m_btFirst, &QPushButton::clicked, this, [this] { showError(1); });
    connect(m_btPrev, &QPushButton::clicked, this, [this] { showError(m_current - 1); });
    connect(m_btNext, &QPushButton::clicked, this, [this] { showError(m_current + 1); });
    // Only hides the panel; the error list and editor markers stay.
    connect(m_btCloseErrors, &QPushButton::clicked, m_pnErrors, &QWidget::hide);
    connect(m_lbRecent, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { recentChosen(m_lbRecent->row(item)); });
    connect(m_lbRecent, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* del = menu.addAction(tr("Delete"));
        del->setObjectName(QStringLiteral("pmDelete"));
        if (menu.exec(m_lbRecent->viewport()->mapToGlobal(at)) == del)
            recentDelete();
    });
    // Focus leaving the list, and keys and clicks in the editor, are handled in eventFilter.
    m_lbRecent->installEventFilter(this);
    m_meEdit->textWidget()->installEventFilter(this);
}

void TfmEditPL::setTexts()
{
    m_tbLoad->setToolTip(tr("Load"));
    m_tbNew->setToolTip(tr("New"));
    m_tbSave->setToolTip(tr("Save"));
    m_tbSaveAs->setToolTip(tr("Save As"));
    m_tbCompile->setToolTip(tr("Compile"));
    m_tbDebug->setText(QStringLiteral("debug"));
    m_tbDebug->setToolTip(tr("Show each unit before it is sent"));
    m_tbStatus->setToolTip(tr("Status of objects"));
    m_tbTwin->setToolTip(
        QStringLiteral("Išči \"dvojčka\" - pri BEGIN.LOOP dodaj še nekaj unikatnega v vrstici"));
    // Follows the panel's state, so calling setTexts again keeps the right wording.
    m_tbTools->setToolTip(toolsOpen() ? tr("Close tools") : tr("Tools"));
    m_tbExit->setToolTip(tr("Exit"));
    m_cbMenja->setText(QStringLiteral("Menja"));
    m_lbErrors->setText(tr("Errors:"));
    m_btCloseErrors->setText(tr("&Close Errors"));
}

void TfmEditPL::updateCaption()
{
    // Replaces the connection title set by the constructor.
    setWindowTitle(m_currFName.isEmpty() ? m_formCaption : m_currFName);
    updateStatusBar();
}

void TfmEditPL::updateStatusBar()
{
    m_lbLine->setText(tr("Line:") + QLatin1Char(' ') + QString::number(m_meEdit->cursorLine()));
    m_lbFile->setText(tr("File Name:") + QLatin1Char(' ') + QDir::toNativeSeparators(m_currentFile));
}

bool TfmEditPL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_meEdit->textWidget()) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl+Enter or F9 compiles, and the key is consumed so the editor does not also
            // insert a line break.
            const bool ctrlEnter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                                   (key->modifiers() & Qt::ControlModifier);
            if (ctrlEnter || key->key() == Qt::Key_F9) {
                spCompileClick();
                return true;
            }
            // Keys the macros take are consumed too; the rest reach the editor.
            if (m_macros->keyPress(static_cast<QKeyEvent*>(event)))
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            // A key release also refreshes the line label after the cursor moved.
            m_macros->keyRelease(static_cast<QKeyEvent*>(event));
            updateStatusBar();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            updateStatusBar();
        }
    } else if (watched == m_lbRecent && event->type() == QEvent::FocusOut) {
        // Leaving the list hides it, unless its pop-up menu took the focus.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_lbRecent->hide();
    }
    return QWidget::eventFilter(watched, event);
}

// Files

bool TfmEditPL::isChanged() const
{
    // Whole lines are compared with the snapshot taken at load, save or new, so undoing back to
    // the saved text counts as unchanged.
    return m_meEdit->lines() != m_currCont;
}

bool TfmEditPL::changeCheck()
{
    // Returns true when nothing changed or the user declines saving; otherwise the save's own
    // result decides, and false tells the caller to stop. A buffer with no file goes through Save
    // As.
    if (!isChanged() || !messenger().question(this, tr("Save Changes")))
        return true;
    return m_currentFile.isEmpty() ? btSaveAsClick() : btSaveClick();
}

bool TfmEditPL::naloziFile(const QString& imeF)
{
    QFile file(imeF);
    // A directory or a missing path both get the not-exists message before any open is tried.
    if (!QFileInfo(imeF).isFile()) {
        messenger().error(this, tr("File does not exists"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        messenger().error(this, imeF + QStringLiteral(": ") + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The encoding found is kept in m_encoding for writeFile.
    const QString text = common::decodeText(bytes, &m_encoding);
    // CR LF is tested first because it also contains LF: a file with any CR LF keeps CR LF, one
    // with bare LF keeps LF, a bare-CR file keeps CR, and a file with no break defaults to CR LF.
    if (text.contains(QLatin1String("\r\n")))
        m_lineEnd = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\n')))
        m_lineEnd = QStringLiteral("\n");
    else if (text.contains(QLatin1Char('\r')))
        m_lineEnd = QStringLiteral("\r");
    else
        m_lineEnd = QStringLiteral("\r\n");
    m_currentFile = QFileInfo(imeF).absoluteFilePath();
    m_currFName = QFileInfo(imeF).fileName();
    // Error markers from the previous buffer are cleared before the new text goes in.
    m_meEdit->setErrorLines({});
    m_meEdit->setLines(common::splitLines(text));
    // The snapshot is read back from the editor, so isChanged starts out false whatever splitLines
    // produced.
    m_currCont = m_meEdit->lines();
    m_errors.clear();
    m_pnErrors->hide();
    updateCaption();
    return true;
}

bool TfmEditPL::writeFile(const QString& path)
{
    const QStringList lines = m_meEdit->lines();
    // Every line gets an ending, the last one too: lines a and b with CR LF are written as a, CR
    // LF, b, CR LF, and an empty buffer writes an empty file.
    QString text = lines.join(m_lineEnd);
    if (!lines.isEmpty())
        text += m_lineEnd;
    common::TextEncoding used = m_encoding;
    // encodeText reports in used the encoding it actually used, which is kept only after a
    // successful write.
    const QByteArray bytes = common::encodeText(text, m_encoding, &used);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        messenger().error(this, path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    m_encoding = used;
    // The buffer now matches the disk, so isChanged turns false.
    m_currCont = lines;
    return true;
}

bool TfmEditPL::btSaveClick()
{
    // changeCheck sends a fileless buffer to Save As, so this error comes only from the Save
    // button.
    if (m_currentFile.isEmpty()) {
        messenger().error(this, tr("NO ACTIVE FILE!  USE \"SAVE AS\" OPTION"));
        return false;
    }
    return writeFile(m_currentFile);
}

bool TfmEditPL::btSaveAsClick(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        target = QFileDialog::getSaveFileName(this, tr("Save As"), m_state.TmpCurrentEditInitDir,
                                              QStringLiteral("SQL Files (*.sql)"));
        if (target.isEmpty())
            return false;
        // A typed name without an extension gets .sql: proc becomes proc.sql, while proc.txt stays
        // as typed. A path passed in is used as given.
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".sql");
    }
    // A new buffer has no encoding or line end of its own yet, so it is written as UTF-8 with CR
    // LF.
    if (m_currentFile.isEmpty()) {
        m_encoding = common::TextEncoding::Utf8;
        m_lineEnd = QStringLiteral("\r\n");
    }
    if (!writeFile(target))
        return false;
    // The file name, folder and recent list change only after the write succeeded.
    const QFileInfo info(target);
    m_state.TmpCurrentEditInitDir = info.absolutePath();
    m_currentFile = info.absoluteFilePath();
    m_currFName = info.fileName();
    recordUse(m_currentFile);
    updateCaption();
    return true;
}

void TfmEditPL::btNewClick()
{
    // If the user cancels saving, the buffer stays.
    if (!changeCheck())
        return;
    m_currentFile.clear();
    m_currFName.clear();
    m_meEdit->setErrorLines({});
    m_meEdit->clear();
    m_currCont.clear();
    m_errors.clear();
    m_pnErrors->hide();
    updateCaption();
}

static QString recentFilesFile(const QString& path)
{
    // With no path set, the recent list lives in PL_SQL.INI in the current working folder.
    return path.isEmpty() ? QDir::current().filePath(QStringLiteral("PL_SQL.INI")) : path;
}

void TfmEditPL::recordUse(const QString& path)
{
    plsql::RecentFiles recent(recentFilesFile(m_recentPath));
    // Loaded first so that recording one use keeps the other entries.
    recent.load();
    recent.record(path, QDateTime::currentDateTime());
    if (!recent.save())
        messenger().error(this, recent.error());
}

void TfmEditPL::btLoadClick()
{
    if (!changeCheck())
        return;
    plsql::RecentFiles recent(recentFilesFile(m_recentPath));
    recent.load();
    // The dialog opens when there is no recent entry or the list is already showing, so a second
    // Load click goes to the dialog.
    if (recent.entries().empty() || m_lbRecent->isVisible()) {
        m_lbRecent->hide();
        // Starts in CurrentEditInitDir; after a load both it and TmpCurrentEditInitDir take the
        // file's folder.
        const QString path = QFileDialog::getOpenFileName(this, tr("Load"), m_state.CurrentEditInitDir,
                                                          QStringLiteral("SQL FILES (*.sql)"));
        if (path.isEmpty() || !naloziFile(path))
            return;
        m_state.TmpCurrentEditInitDir = QFileInfo(path).absolutePath();
        m_state.CurrentEditInitDir = m_state.TmpCurrentEditInitDir;
        recordUse(m_currentFile);
        return;
    }
    showRecentList();
}

void TfmEditPL::showRecentList()
{
    plsql::RecentFiles recent(recentFilesFile(m_recentPath));
    recent.load();
    m_lbRecent->clear();
    for (const plsql::RecentFile& f : recent.entries())
        m_lbRecent->addItem(f.ime.left(f.ime.size() - 4).toUpper() + QString(9, QLatin1Char(' ')) + f.dir);
    m_lbRecent->show();
    m_lbRecent->setFocus();
}

void TfmEditPL::recentChosen(int row)
{
    // Reads the file again and maps the row to entries() as they are now; a row out of range does
    // nothing.
    plsql::RecentFiles recent(recentFilesFile(m_recentPath));
    recent.load();
    if (row < 0 || row >= int(recent.entries().size()))
        return;
    const QString path = recent.entries()[std::size_t(row)].fullPath();
    m_lbRecent->hide();
    // Only a load that succeeded is recorded.
    if (naloziFile(path))
        recordUse(path);
}

void TfmEditPL::recentDelete()
{
    plsql::RecentFiles recent(recentFilesFile(m_recentPath));
    recent.load();
    // Removes by the list's current row, which matches entries() order since the list was built
    // from the same file.
    recent.remove(m_lbRecent->currentRow());
    if (!recent.save())
        messenger().error(this, recent.error());
    m_lbRecent->hide();
    // Runs Load again: with the list now hidden it is rebuilt from the saved file, or the dialog
    // opens when no entry is left.
    btLoadClick();
}

// Compile

void TfmEditPL::setCompiling(bool on)
{
    m_compiling = on;
    // While compiling, the editor is read-only and Load, New and twin search are off, so the text
    // being compiled cannot be replaced; the compile button turns into Break.
    m_meEdit->setReadOnly(on);
    m_tbCompile->setToolTip(on ? tr("Break") : tr("Compile"));
    m_tbCompile->setIcon(style()->standardIcon(on ? QStyle::SP_BrowserStop : QStyle::SP_MediaPlay));
    for (QAction* a : {m_tbLoad, m_tbNew, m_tbTwin})
        a->setEnabled(!on);
}

void TfmEditPL::spCompileClick()
{
    // A click during a compile breaks it instead of starting another.
    if (m_compiling) {
        m_worker->breakCall();
        return;
    }
    // Refused while the main session has an open transaction, with plsql::nizVTrans() as the
    // message.
    if (m_hooks.sessionInTransaction && m_hooks.sessionInTransaction()) {
        messenger().error(this, plsql::nizVTrans());
        return;
    }
    m_errors.clear();
    m_current = 0;
    m_meEdit->setErrorLines({});
    m_pnErrors->hide();
    m_edStatus->setText(QStringLiteral("COMP"));
    setCompiling(true);

    plsql::CompileOptions options;
    options.connUser = m_state.connUser;
    options.translate = m_cbMenja->isChecked();
    options.userAsKalm = m_state.currUserAsKalm;
    options.userAsDuzezo = m_state.currUserAsDuzezo;
    options.xlateFile =
        m_xlatePath.isEmpty() ? QDir::current().filePath(QStringLiteral("XLATE")) : m_xlatePath;
    const bool debug = m_tbDebug->isChecked();
    // A copy of the lines goes to the worker; the editor stays read-only until compileEnded.
    const QStringList lines = m_meEdit->lines();
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session(std::shared_ptr<db::Session>(), &m_session);
    m_worker->start(session, [this, lines, options, debug](SessionWorker::Call& call) mutable {
        if (debug) {
            // Asked on the UI thread while the compile waits; a window gone by then answers No.
            options.confirmUnit = [this, &call](int index, const QString& text) {
                bool send = false;
                call.runOnReceiver([&] { send = askUnit(index, text); });
                return send;
            };
        }
        auto result = std::make_shared<plsql::CompileResult>();
        result->stopped = true; // stays so when a break came before the compile started
        plsql::CompileProgress progress;
        progress.unitStarting = [this, &call](int index, int count, const QString&) {
            call.post([this, index, count] {
                // index is zero-based: the first of five units shows as Unit 1 of 5.
                m_edStatus->setToolTip(tr("Unit %1 of %2").arg(index + 1).arg(count));
            });
        };
        call.hold(
            [&] { *result = plsql::compileText(call.session(), lines, options, progress, call.stopFlag()); });
        // compileEnded receives the result once the worker finishes.
        return std::function<void()>([this, result] { compileEnded(*result); });
    });
}

void TfmEditPL::compileEnded(const plsql::CompileResult& result)
{
    setCompiling(false);
    m_edStatus->setToolTip(QString());
    m_lastResult = result;
    if (result.ok())
        m_tbDebug->setChecked(false);
    // Text changed by translation replaces the editor's; the editor is hidden while its lines are
    // replaced.
    if (!result.translatedLines.isEmpty() && result.translatedLines != m_meEdit->lines()) {
        m_meEdit->hide();
        m_meEdit->setLines(result.translatedLines);
        m_meEdit->show();
    }
    // A refused compile shows only its message; no error list or OK/NOK status is set.
    if (result.refused) {
        m_edStatus->clear();
        messenger().error(this, result.message);
    } else {
        QStringList failures;
        int failedLine = 0;
        int failedColumn = 0;
        for (const plsql::UnitResult& u : result.units) {
            // Only failed or cancelled units are listed, and a unit naming an object is labelled
            // owner.object.
            if (u.outcome != plsql::UnitOutcome::Failed && u.outcome != plsql::UnitOutcome::Cancelled)
                continue;
            failures << (u.object.isEmpty()
                             ? u.message
                             : u.owner + QLatin1Char('.') + u.object + QStringLiteral(": ") + u.message);
            // The first failed unit with a known line gives the cursor position, used only when
            // there is no error list.
            if (failedLine == 0 && u.errorLine > 0) {
                failedLine = u.errorLine;
                failedColumn = u.errorColumn;
            }
        }
        m_errors = result.errors;
        if (!m_errors.empty()) {
            QList<int> lines;
            for (const plsql::TNapake& e : m_errors)
                lines << e.vrsta;
            m_meEdit->setErrorLines(lines);
            m_lbErrCount->setText(QString::number(m_errors.size()));
            // The range 1 to the error count matches the numbering showError uses.
            m_edErrNo->setRange(1, int(m_errors.size()));
            m_pnErrors->show();
            showError(1);
        } else if (failedLine > 0) {
            // The column is raised to at least 1.
            m_meEdit->setCursorPosition(failedLine, std::max(failedColumn, 1));
            m_meEdit->setShownErrorLine(failedLine);
        }
        m_edStatus->setText(result.ok() ? QStringLiteral("OK") : QStringLiteral("NOK"));
        if (!failures.isEmpty())
            messenger().error(this, failures.join(QStringLiteral("\n\n")));
        if (!result.message.isEmpty())
            messenger().error(this, result.message);
        // A compile that lost the connection reports it through the mainSessionLost hook.
        if (!m_session.isConnected() && m_hooks.mainSessionLost)
            m_hooks.mainSessionLost();
    }
    // Emitted before any close, so listeners see the end of every compile.
    Q_EMIT compileFinished();
    // Set by closeEvent during a compile; this close passes through closeEvent again, now with
    // m_compiling false, so unsaved changes are still asked about.
    if (m_closeAfterCompile) {
        close();
        return;
    }
    // AutoCompile closes the window only after a successful compile, and is reset first.
    if (AutoCompile && result.ok()) {
        AutoCompile = false;
        close();
    }
}

bool TfmEditPL::askUnit(int index, const QString& text)
{
    // A showUnit hook replaces the built-in dialog.
    if (m_hooks.showUnit)
        return m_hooks.showUnit(this, index, text);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlDebugUnit"));
    dialog.setWindowTitle(QStringLiteral("debug: ") + tr("Unit %1").arg(index + 1));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(&dialog);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(m_meEdit->editorFont());
    view->setPlainText(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(view, 1);
    layout->addWidget(buttons);
    dialog.resize(600, 400);
    // Cancel or closing the dialog answers No, and the unit is not sent.
    return dialog.exec() == QDialog::Accepted;
}

bool TfmEditPL::toolsOpen() const
{
    // isHidden rather than isVisible: the panel counts as open even while the whole window is
    // hidden.
    return !m_tools->isHidden();
}

void TfmEditPL::toggleTools()
{
    if (!toolsOpen()) {
        // Opening remembers x, widens the window by m_sirinaLeft and moves it to kToolsLeft;
        // closing keeps the panel's width for next time and restores width 620 and the old x. If
        // m_sirinaLeft is 250, a 620-wide window at x 300 becomes 870 wide at x 70, and closing
        // returns it to 620 at x 300.
        m_pozicijaLeft = x();
        const int editWidth = width();
        m_tools->show();
        m_split->setSizes({m_sirinaLeft, editWidth});
        resize(editWidth + m_sirinaLeft, height());
        move(kToolsLeft, y());
        // Reads the user list if it has not been read since the last close.
        m_tools->opened();
    } else {
        m_sirinaLeft = m_tools->width();
        // Clears the panel's lists, so the next opening reads them again.
        m_tools->closed();
        m_tools->hide();
        resize(kSirinaAll, height());
        move(m_pozicijaLeft, y());
    }
    m_tbTools->setChecked(toolsOpen());
    m_tbTools->setToolTip(toolsOpen() ? tr("Close tools") : tr("Tools"));
}

void TfmEditPL::showError(int n)
{
    if (m_errors.empty())
        return;
    // n is clamped to the range 1 to the error count, so showError(0) shows the first error and
    // count + 1 the last.
    m_current = std::clamp(n, 1, int(m_errors.size()));
    const plsql::TNapake& e = m_errors[std::size_t(m_current - 1)];
    // Shown as line/column, three spaces, then the message.
    m_edErrText->setText(QString::number(e.vrsta) + QLatin1Char('/') + QString::number(e.kolona) +
                         QStringLiteral("   ") + e.napaka);
    m_edErrText->setCursorPosition(0);
    m_lbObject->setText(e.objekt);
    m_edErrNo->setValue(m_current);
    m_btPrev->setEnabled(m_current > 1);
    m_btNext->setEnabled(m_current < int(m_errors.size()));
    // The cursor goes to the error with the column raised to at least 1, and that line is marked.
    m_meEdit->setCursorPosition(e.vrsta, std::max(e.kolona, 1));
    m_meEdit->setShownErrorLine(e.vrsta);
    m_meEdit->setFocus();
    updateStatusBar();
}

void TfmEditPL::btTwinClick()
{
    const QString selected = m_meEdit->selectedText();
    const std::optional<plsql::TwinMatch> twin =
        plsql::findTwin(m_meEdit->lines(), m_meEdit->cursorLine() - 1, selected);
    // Without a match the cursor stays where it is.
    if (!twin)
        return;
    m_meEdit->setSelection(twin->line + 1, twin->column + 1, twin->line + 1, twin->column + 1 + twin->length);
    updateStatusBar();
}

void TfmEditPL::closeEvent(QCloseEvent* event)
{
    if (m_compiling) {
        // The running unit is broken off and no other is sent; the window closes when the compile ends.
        m_closeAfterCompile = true;
        m_worker->breakCall();
        event->ignore();
        return;
    }
    // A cancelled save keeps the window open.
    if (!changeCheck()) {
        event->ignore();
        return;
    }
    // The size is stored for the next window's constructor, which reads the height back.
    m_state.currEditHeight = height();
    m_state.currEditWidth = width();
    // closed is emitted before the event is accepted, while the window still exists.
    Q_EMIT closed();
    event->accept();
}

} // namespace vexa::ui
