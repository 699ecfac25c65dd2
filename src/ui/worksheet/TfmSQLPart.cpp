/*
 * Holds a script text and runs the statement under the cursor, or every statement in turn, on one
 * session through SessionCalls. Rows are shown in an editable grid model and other results as text
 * on a second tab. A run goes executeCurrent → runStatement → a worker lambda that returns a
 * closure → shown(). During "Execute all", the idle signal then calls continueAll, which moves the
 * cursor and calls executeCurrent again. Grid edits stay pending in the model until commitWork
 * applies and commits them. In automatic mode runAutomatic runs the whole file as one call, and
 * m_stop is the break flag shared with that worker.
 */
#include "TfmSQLPart.h"

#include "EditableResultModel.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/inspection/SystemParameters.h"
#include "core/shell/AppState.h"
#include "core/worksheet/EditableRows.h"
#include "core/worksheet/ScriptText.h"
#include "ui/common/BatchWindow.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Script files keep CRLF line ends: loadFile turns them into "\n" for the editor, and saveFile
// writes each line break back as CRLF.
const QString kCrLf = QStringLiteral("\r\n");

// Where the log of an automatic run is shown from: a run of a million rows is read in the file, not here.
constexpr qint64 kShownLogBytes = 4 * 1024 * 1024;

// The button's caption and tooltip come later from setTexts; autoDefault is off so that Enter in
// the dialog does not press whichever button has focus.
QPushButton* button(QWidget* parent, const char* name, QLayout* layout)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

} // namespace

TfmSQLPart::TfmSQLPart(db::Session& session, shell::AppState& state, Messenger* messenger, QWidget* parent)
    : QDialog(parent), m_session(session), m_state(state), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmSQLPart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // SessionCalls must exist before anything can call busy(), which the button handlers and
    // executeCurrent use.
    m_calls = new SessionCalls(m_session, this);
    buildControls();
    setTexts();
    // The window starts in edit mode. The Edit button starts unchecked, so setEditMode checks it,
    // and toggled calls setEditMode(true) again; that second pass makes the text writable and
    // shows Clear.
    setEditMode(true);
    setTransactionButtons(false);
    // Reopens the script last loaded or saved, as remembered in AppState, if that file still
    // exists.
    if (!m_state.CurrentPartFile.isEmpty()) {
        const QString last = QDir(m_state.CurrentPartInitDir).filePath(m_state.CurrentPartFile);
        if (QFileInfo::exists(last))
            loadFile(last);
    }
    resize(900, 680);
}

TfmSQLPart::~TfmSQLPart()
{
    // m_query is destroyed as a member before the base QObject deletes the model, its child;
    // detaching here keeps the model from holding a freed query in between.
    if (m_model)
        m_model->setQuery(nullptr);
}

Messenger& TfmSQLPart::messenger() const
{
    // Automatic mode passes no messenger, so the application's current one is used.
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmSQLPart::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("mmSQLPart"));
    layout->setMenuBar(m_menu);
    auto* file = new QMenu(m_menu);
    file->setObjectName(QStringLiteral("mnFile"));
    m_mnFile = m_menu->addMenu(file);
    m_mnLoad = file->addAction(QString());
    m_mnLoad->setObjectName(QStringLiteral("mnLoad"));
    m_mnSaveAs = file->addAction(QString());
    m_mnSaveAs->setObjectName(QStringLiteral("mnSaveAs"));
    m_mnNew = file->addAction(QString());
    m_mnNew->setObjectName(QStringLiteral("mnNew"));
    m_mnExecute = m_menu->addAction(QString());
    m_mnExecute->setObjectName(QStringLiteral("mnExecute"));
    m_mnExit = m_menu->addAction(QString());
    m_mnExit->setObjectName(QStringLiteral("mnExit"));
    connect(m_mnLoad, &QAction::triggered, this, &TfmSQLPart::loadDialog);
    connect(m_mnSaveAs, &QAction::triggered, this, &TfmSQLPart::saveAsDialog);
    connect(m_mnNew, &QAction::triggered, this, &TfmSQLPart::newText);
    connect(m_mnExecute, &QAction::triggered, this, &TfmSQLPart::executeCurrent);
    connect(m_mnExit, &QAction::triggered, this, &QWidget::close);

    auto* tools = new QHBoxLayout;
    m_btExecute = button(this, "btExecute", tools);
    m_btPrevious = button(this, "btPrevious", tools);
    m_btNext = button(this, "btNext", tools);
    m_btEdit = button(this, "btEdit", tools);
    m_btEdit->setCheckable(true);
    m_btClear = button(this, "btClear", tools);
    m_btExecuteAll = button(this, "btExecuteAll", tools);
    m_btBreak = button(this, "btBreak", tools);
    m_btCommit = button(this, "btCommit", tools);
    m_btRollback = button(this, "btRollback", tools);
    tools->addStretch();
    layout->addLayout(tools);
    connect(m_btExecute, &QPushButton::clicked, this, &TfmSQLPart::executeCurrent);
    connect(m_btPrevious, &QPushButton::clicked, this, &TfmSQLPart::movePrevious);
    connect(m_btNext, &QPushButton::clicked, this, &TfmSQLPart::moveNext);
    connect(m_btEdit, &QPushButton::toggled, this, &TfmSQLPart::setEditMode);
    connect(m_btClear, &QPushButton::clicked, this, &TfmSQLPart::clearText);
    connect(m_btExecuteAll, &QPushButton::clicked, this, &TfmSQLPart::executeAll);
    connect(m_btBreak, &QPushButton::clicked, this, &TfmSQLPart::breakRun);
    connect(m_btCommit, &QPushButton::clicked, this, &TfmSQLPart::commitWork);
    connect(m_btRollback, &QPushButton::clicked, this, &TfmSQLPart::rollbackWork);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_mePart = new QPlainTextEdit(splitter);
    m_mePart->setObjectName(QStringLiteral("mePart"));
    m_mePart->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Key presses reach the editor and double-clicks reach its viewport, so both need the filter.
    m_mePart->installEventFilter(this);
    m_mePart->viewport()->installEventFilter(this);

    m_pages = new QTabWidget(splitter);
    m_pages->setObjectName(QStringLiteral("pcResult"));
    auto* gridPage = new QWidget(m_pages);
    gridPage->setObjectName(QStringLiteral("tsGrid"));
    auto* gridLayout = new QVBoxLayout(gridPage);
    auto* navigator = new QHBoxLayout;
    m_btInsert = button(gridPage, "btInsert", navigator);
    m_btDelete = button(gridPage, "btDelete", navigator);
    m_btRefresh = button(gridPage, "btRefresh", navigator);
    navigator->addStretch();
    gridLayout->addLayout(navigator);
    m_dgResult = new QTableView(gridPage);
    m_dgResult->setObjectName(QStringLiteral("dgResult"));
    m_model = new EditableResultModel(this);
    m_model->setBatchRows(50);
    // The grid shows dates in the format kept in AppState.
    m_model->setDateFormat(inspection::qtDateFormat(m_state.currentDateFormat));
    m_dgResult->setModel(m_model);
    gridLayout->addWidget(m_dgResult);
    m_pages->addTab(gridPage, QString());
    m_meResult = new QPlainTextEdit(m_pages);
    m_meResult->setObjectName(QStringLiteral("MeResult"));
    m_meResult->setReadOnly(true);
    m_meResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pages->addTab(m_meResult, QString());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    m_lbStatus = new QLabel(this);
    m_lbStatus->setObjectName(QStringLiteral("lbStatus"));
    layout->addWidget(m_lbStatus);

    // Insert, Delete and a cell being edited start a transaction of the grid's own.
    connect(m_btInsert, &QPushButton::clicked, this, [this] {
        if (m_model->isEditable()) {
            m_model->appendRow();
            setTransactionButtons(true);
        }
    });
    connect(m_btDelete, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_dgResult->currentIndex();
        if (m_model->isEditable() && current.isValid() && m_model->deleteRow(current.row()))
            setTransactionButtons(true);
    });
    connect(m_btRefresh, &QPushButton::clicked, this, [this] {
        // Refresh runs again the statement the model last showed; it does nothing before any query
        // or while a call is running.
        if (m_model->statement().isEmpty() || busy())
            return;
        runStatement(m_model->statement());
    });
    // Editing a cell reports changePending, which enables Commit and Rollback just as Insert and
    // Delete do.
    connect(m_model, &EditableResultModel::changePending, this, [this] { setTransactionButtons(true); });

    // With the filter on the grid too, F9 and Ctrl+Enter also run the current statement from
    // there.
    m_dgResult->installEventFilter(this);
}

void TfmSQLPart::setTexts()
{
    m_caption = tr("WorkSheet-SCRIPT");
    QString title = m_caption;
    // The title includes user@server only when the session is connected at the moment setTexts
    // runs.
    if (m_session.isConnected())
        title += QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') + m_state.connServer +
                 QLatin1Char(')');
    setWindowTitle(title);
    m_mnFile->setText(tr("&File"));
    m_mnLoad->setText(tr("&Load"));
    m_mnSaveAs->setText(tr("&Save As"));
    m_mnNew->setText(tr("&New"));
    m_mnExecute->setText(tr("&Execute"));
    m_mnExit->setText(tr("E&xit"));
    // QT_TR_NOOP only marks the literals for translation; the tr() calls in the loop translate
    // them.
    const struct {
        QPushButton* b;
        const char* caption;
        const char* hint;
    } buttons[] = {
        {m_btExecute, QT_TR_NOOP("Execute"), QT_TR_NOOP("Execute Current Statement")},
        {m_btPrevious, QT_TR_NOOP("Previous"), QT_TR_NOOP("Previous")},
        {m_btNext, QT_TR_NOOP("Next"), QT_TR_NOOP("Next")},
        {m_btEdit, QT_TR_NOOP("Edit"), QT_TR_NOOP("Edit SQL Statements")},
        {m_btClear, QT_TR_NOOP("Clear"), QT_TR_NOOP("Clear Text")},
        {m_btExecuteAll, QT_TR_NOOP("Execute all"), QT_TR_NOOP("Execute all scripts")},
        {m_btBreak, QT_TR_NOOP("Break"), QT_TR_NOOP("Break the running statement")},
        {m_btCommit, QT_TR_NOOP("Commit"), QT_TR_NOOP("Commit")},
        {m_btRollback, QT_TR_NOOP("Rollback"), QT_TR_NOOP("Rollback")},
        {m_btInsert, QT_TR_NOOP("Insert"), QT_TR_NOOP("Insert")},
        {m_btDelete, QT_TR_NOOP("Delete"), QT_TR_NOOP("Delete")},
        {m_btRefresh, QT_TR_NOOP("Refresh"), QT_TR_NOOP("Refresh")},
    };
    for (const auto& b : buttons) {
        b.b->setText(tr(b.caption));
        b.b->setToolTip(tr(b.hint));
    }
    m_pages->setTabText(0, tr("Result"));
    m_pages->setTabText(1, tr("Text"));
}

bool TfmSQLPart::busy() const
{
    return m_calls->busy();
}

void TfmSQLPart::setEditMode(bool on)
{
    // setChecked emits toggled, which is connected back to this method, so the work is done on
    // that second pass. A click by the user arrives with the state already matching and is applied
    // at once.
    if (m_btEdit->isChecked() != on) {
        m_btEdit->setChecked(on); // comes back here through toggled
        return;
    }
    // Outside edit mode the script is read-only, and only then does eventFilter take the run and
    // move keys.
    m_mePart->setReadOnly(!on);
    m_btClear->setVisible(on);
}

void TfmSQLPart::clearText()
{
    if (messenger().question(this, tr("Clear text buffer?")))
        m_mePart->clear();
}

void TfmSQLPart::selectSpan(int start, int end)
{
    // The anchor goes at the start and the cursor at the end, so the cursor's position afterwards
    // is the end of the span; continueAll and moveNext search on from there.
    QTextCursor c = m_mePart->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    m_mePart->setTextCursor(c);
}

void TfmSQLPart::executeCurrent()
{
    if (busy())
        return;
    setEditMode(false);
    const QString text = m_mePart->toPlainText();
    const QTextCursor c = m_mePart->textCursor();
    const worksheet::ScriptSpan span =
        worksheet::currentStatement(text, c.position(), c.selectionStart(), c.selectionEnd());
    // The timer runs continueAll after this call returns, instead of nesting it inside
    // executeCurrent.
    if (span.isBlank()) {
        // Nothing to run here; "Execute all" goes on with the next statement.
        if (m_lIzvediVse)
            QTimer::singleShot(0, this, &TfmSQLPart::continueAll);
        return;
    }
    selectSpan(span.start, span.end);
    runStatement(text.mid(span.start, span.length()));
}

void TfmSQLPart::runStatement(const QString& statement)
{
    // The stop flag is cleared for each new run, because breakRun leaves it set.
    m_stop->store(false);
    m_btBreak->setEnabled(true);
    m_lbStatus->setText(tr("Running..."));
    // The first lambda runs with the session and returns a closure that shows the result; the
    // second receives an error message, and in that case shown() never runs.
    m_calls->run(
        [this, statement](db::Session& session) -> std::function<void()> {
            // The shared_ptr keeps the returned closure copyable, as std::function needs, while
            // the result still holds the query that shown() moves out.
            auto result = std::make_shared<worksheet::ScriptStatementResult>(
                worksheet::runScriptStatement(session, statement, 50));
            bool inTransaction = false;
            // The transaction state is asked only when the session survived. An OraError leaves it
            // false, which disables Commit and Rollback.
            if (!result->sessionLost) {
                try {
                    inTransaction = session.inTransaction();
                } catch (const db::OraError&) {
                }
            }
            // The query goes to the UI thread with the result: its later fetches run there, as the grid's do.
            return [this, result, inTransaction] { shown(result, inTransaction); };
        },
        [this](const QString& message) {
            // A failed call also ends "Execute all", so the chain does not go on past an error.
            m_lIzvediVse = false;
            m_btBreak->setEnabled(false);
            messenger().error(this, message);
        });
}

void TfmSQLPart::showText(const QStringList& lines)
{
    m_meResult->setPlainText(lines.join(QLatin1Char('\n')));
    m_pages->setCurrentIndex(1);
}

void TfmSQLPart::shown(const std::shared_ptr<worksheet::ScriptStatementResult>& result, bool inTransaction)
{
    m_btBreak->setEnabled(false);
    m_lbStatus->clear();
    using Kind = worksheet::ScriptStatementResult::Kind;
    if (result->kind == Kind::Rows) {
        // The model lets go of the old query before the move frees it, and only then takes the new
        // one.
        m_model->setQuery(nullptr);
        m_query = std::move(result->query);
        m_model->setQuery(m_query.get());
        // An editable result gets its target table from the SQL and the columns; any other result
        // is made read-only.
        if (result->editable)
            m_model->setTarget(worksheet::targetOf(m_query->sql(), m_model->columns()), m_query->sql());
        else
            m_model->setReadOnly();
        m_pages->setCurrentIndex(0);
    } else {
        showText(result->lines);
    }
    setTransactionButtons(inTransaction);
    setEditMode(false);
    Q_EMIT statementShown();
    // A cancelled statement or a lost session ends "Execute all" here, without going on to the
    // next statement.
    if (result->cancelled || result->sessionLost) {
        if (m_lIzvediVse)
            endAll();
        return;
    }
    // The next statement starts once this call has handed the session back.
    if (m_lIzvediVse)
        connect(m_calls, &SessionCalls::idle, this, &TfmSQLPart::continueAll, Qt::SingleShotConnection);
}

void TfmSQLPart::executeAll()
{
    if (busy())
        return;
    m_lIzvediVse = true;
    // A new run forgets the last position, so the guard in continueAll starts over.
    m_lLastPoz = -1;
    QTextCursor c = m_mePart->textCursor();
    // The cursor goes to the top so that the first statement is found first.
    c.setPosition(0);
    m_mePart->setTextCursor(c);
    executeCurrent();
}

void TfmSQLPart::continueAll()
{
    if (!m_lIzvediVse)
        return;
    const QString text = m_mePart->toPlainText();
    // After selectSpan the cursor sits at the end of the statement just run, so the search goes on
    // from there.
    const int from = m_mePart->textCursor().position();
    const int next = worksheet::nextStatementPosition(text, from);
    // The run stops when there is no next statement, when the position does not move forward, or
    // when it reaches the end. For example, if next is 120 twice in a row, 120 <= 120 ends the run
    // rather than repeating the statement.
    if (next < 0 || next <= m_lLastPoz || next >= text.size()) {
        endAll();
        return;
    }
    m_lLastPoz = next;
    QTextCursor c = m_mePart->textCursor();
    c.setPosition(next);
    m_mePart->setTextCursor(c);
    executeCurrent();
}

void TfmSQLPart::endAll()
{
    m_lIzvediVse = false;
    Q_EMIT runFinished();
    // The END message is shown only in interactive mode.
    if (!pAuto)
        messenger().information(this, tr("END"));
}

void TfmSQLPart::breakRun()
{
    m_lIzvediVse = false;
    // The flag is shared with runSqlFile in automatic mode, and breakCalls interrupts what the
    // session is doing.
    m_stop->store(true);
    m_calls->breakCalls();
}

void TfmSQLPart::moveNext()
{
    setEditMode(false);
    const QString text = m_mePart->toPlainText();
    const int next = worksheet::nextStatementPosition(text, m_mePart->textCursor().position());
    if (next < 0)
        return;
    const worksheet::ScriptSpan span = worksheet::statementAt(text, next);
    selectSpan(span.start, span.end);
}

void TfmSQLPart::movePrevious()
{
    setEditMode(false);
    const QString text = m_mePart->toPlainText();
    // Going back starts from the start of the selection, so the statement now selected is skipped;
    // going forward starts from its end.
    const int previous = worksheet::previousStatementPosition(text, m_mePart->textCursor().selectionStart());
    if (previous < 0)
        return;
    const worksheet::ScriptSpan span = worksheet::statementAt(text, previous);
    selectSpan(span.start, span.end);
}

void TfmSQLPart::setTransactionButtons(bool on)
{
    m_btCommit->setEnabled(on);
    m_btRollback->setEnabled(on);
}

void TfmSQLPart::commitWork()
{
    try {
        if (m_model->hasChanges()) {
            // Pending grid edits are written through the session before the commit. markApplied
            // follows the commit, so an OraError from either step leaves the edits pending and the
            // buttons enabled.
            const worksheet::ApplyResult applied = m_model->apply(m_session);
            if (!applied.ok) {
                // The edits stay pending, so that they can be corrected and committed again.
                messenger().error(this, applied.error);
                return;
            }
        }
        m_session.commit();
        m_model->markApplied();
    } catch (const db::OraError& e) {
        messenger().error(this, e.message());
        return;
    }
    setTransactionButtons(false);
}

void TfmSQLPart::rollbackWork()
{
    // The model's edits are dropped whatever happens. A failed rollback is ignored and the buttons
    // are still disabled.
    m_model->revert();
    try {
        m_session.rollback();
    } catch (const db::OraError&) {
    }
    setTransactionButtons(false);
}

void TfmSQLPart::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        messenger().error(this, tr("The file %1 cannot be read: %2").arg(path, f.errorString()));
        return;
    }
    QString text = common::decodeText(f.readAll());
    text.replace(kCrLf, QStringLiteral("\n"));
    m_mePart->setPlainText(text);
    const QFileInfo info(path);
    // The folder and name go into AppState, which the constructor uses to reopen the file next
    // time.
    m_state.CurrentPartInitDir = info.absolutePath();
    m_state.CurrentPartFile = info.fileName();
}

bool TfmSQLPart::saveFile(const QString& path)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was. The text is written as UTF-8.
    QSaveFile f(path);
    QString text = m_mePart->toPlainText();
    text.replace(QLatin1Char('\n'), kCrLf);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        messenger().error(this, tr("The file %1 cannot be written: %2").arg(path, f.errorString()));
        return false;
    }
    const QFileInfo info(path);
    m_state.CurrentPartInitDir = info.absolutePath();
    m_state.CurrentPartFile = info.fileName();
    return true;
}

void TfmSQLPart::newText()
{
    m_mePart->clear();
    // With the name cleared, the next window does not reopen the file.
    m_state.CurrentPartFile.clear();
}

void TfmSQLPart::loadDialog()
{
    auto* dialog = new QFileDialog(this, tr("&Load"), m_state.CurrentPartInitDir, QStringLiteral("*.SQL"));
    // The dialog is non-modal and deletes itself when closed; fileSelected hands the chosen path
    // to loadFile.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setDefaultSuffix(QStringLiteral("SQL"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, &TfmSQLPart::loadFile);
    dialog->open();
}

void TfmSQLPart::saveAsDialog()
{
    auto* dialog = new QFileDialog(this, tr("&Save As"), m_state.CurrentPartInitDir, QStringLiteral("*.sql"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setDefaultSuffix(QStringLiteral("sql"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // saveFile reports its own errors, so its bool result is not needed here.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { saveFile(path); });
    dialog->open();
}

bool TfmSQLPart::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are taken only while the script is read-only; in edit mode they reach the editor. F9
    // alone or with Ctrl, and Ctrl with Return or Enter, run the current statement and are
    // consumed.
    if ((watched == m_mePart || watched == m_dgResult) && event->type() == QEvent::KeyPress &&
        m_mePart->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        if ((key->key() == Qt::Key_F9 && (ctrl || key->modifiers() == Qt::NoModifier)) ||
            (ctrl && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))) {
            executeCurrent();
            return true;
        }
    }
    // Up and Down with no modifiers move between statements rather than lines.
    if (watched == m_mePart && event->type() == QEvent::KeyPress && m_mePart->isReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Down) {
            moveNext();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Up) {
            movePrevious();
            return true;
        }
    }
    if (watched == m_mePart->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The click has placed the cursor first.
        QTimer::singleShot(0, this, &TfmSQLPart::executeCurrent);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Automatic mode
// ----------------------------------------------------------------------------------------

TfmSQLPart* TfmSQLPart::openAutomatic(db::Session& session, shell::AppState& state,
                                      const worksheet::SqlFileRequest& request, QWidget* parent,
                                      AutomaticEnd finished)
{
    // With no messenger given, messages go to Messenger::current().
    auto* window = new TfmSQLPart(session, state, nullptr, parent);
    window->pAuto = true;
    window->pFile = request.scriptFile;
    window->pShraniFile = request.logFile;
    window->m_autoRequest = request;
    worksheet::SqlFileResult unfinished;
    // This is the failure reported when the window goes before the run has ended.
    unfinished.message = tr("The worksheet-script window was closed before its run ended");
    showForBatch(window, &TfmSQLPart::runFinished, &TfmSQLPart::automaticResult, std::move(unfinished),
                 std::move(finished));
    return window;
}

void TfmSQLPart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The run starts only on the first showing, one second after it.
    if (pAuto && !m_autoStarted) {
        m_autoStarted = true;
        QTimer::singleShot(1000, this, &TfmSQLPart::runAutomatic);
    }
}

void TfmSQLPart::runAutomatic()
{
    // An empty request means the window was set up through pFile and pShraniFile, so the request
    // is built from those fields and AppState.
    if (m_autoRequest.scriptFile.isEmpty()) {
        m_autoRequest.scriptFile = pFile;
        m_autoRequest.logFile = pShraniFile;
        m_autoRequest.separator = m_state.currDescriptor;
        m_autoRequest.qtDateFormat = inspection::qtDateFormat(m_state.currentDateFormat);
    }
    // The script is shown, but an unattended run does not become the operator's last file.
    QFile script(m_autoRequest.scriptFile);
    if (script.open(QIODevice::ReadOnly)) {
        QString text = common::decodeText(script.readAll());
        text.replace(kCrLf, QStringLiteral("\n"));
        m_mePart->setPlainText(text);
    }
    setEditMode(false);
    m_stop->store(false);
    m_btBreak->setEnabled(true);
    m_lbStatus->setText(tr("Running..."));
    // The worker gets its own references to the stop flag and a copy of the request, rather than
    // reading members while it runs.
    auto stop = m_stop;
    const worksheet::SqlFileRequest request = m_autoRequest;
    m_calls->run(
        [this, request, stop](db::Session& session) -> std::function<void()> {
            worksheet::SqlFileProgress progress;
            const worksheet::SqlFileResult r = worksheet::runSqlFile(session, request, progress, *stop);
            return [this, r] {
                m_autoResult = r;
                m_btBreak->setEnabled(false);
                // An empty file name makes open fail, so when no log was written the text tab
                // keeps what it had. At most kShownLogBytes of the log are shown.
                QFile log(r.logWritten ? m_autoRequest.logFile : QString());
                if (log.open(QIODevice::ReadOnly))
                    m_meResult->setPlainText(QString::fromUtf8(log.read(kShownLogBytes)));
                m_pages->setCurrentIndex(1);
                m_lbStatus->setText(r.message);
                Q_EMIT runFinished();
                // A clean run closes the window 100 ms later; after a failure it stays open with
                // the message.
                if (r.ok)
                    QTimer::singleShot(100, this, &QWidget::close);
                else
                    messenger().error(this, r.message);
            };
        },
        [this](const QString& message) {
            worksheet::SqlFileResult r;
            r.message = message;
            m_autoResult = r;
            m_btBreak->setEnabled(false);
            Q_EMIT runFinished();
            messenger().error(this, message);
        });
}

void TfmSQLPart::closeEvent(QCloseEvent* event)
{
    // Closing is refused while a call runs: Break is sent, and close is tried again once the
    // session is idle.
    if (busy()) {
        // A running statement is broken first; the window goes once it has handed back.
        breakRun();
        event->ignore();
        connect(m_calls, &SessionCalls::idle, this, &QWidget::close, Qt::SingleShotConnection);
        return;
    }
    if (!pAuto && m_session.isConnected()) {
        // In interactive mode the user is asked about pending grid edits or an open transaction.
        // An OraError from inTransaction leaves only the grid edits to decide.
        bool open = m_model->hasChanges();
        try {
            open = open || m_session.inTransaction();
        } catch (const db::OraError&) {
        }
        if (open) {
            if (messenger().question(this, tr("Commit current transaction?")))
                commitWork();
            else
                rollbackWork();
        }
    }
    // The query is detached from the model before it is freed, in the same order as in shown().
    m_model->setQuery(nullptr);
    m_query.reset();
    QDialog::closeEvent(event);
}

} // namespace vexa::ui
