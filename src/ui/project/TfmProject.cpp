/*
 * The project window lists the project-table rows matching the active project, type and name, and
 * shows the current row's long comment and file text. It writes edits, inserts and deletes back
 * through an EditableResultModel. Every database job runs on one SessionWorker over the main
 * session. A job that finds the worker running, or a write in flight (m_posting), retries after
 * kRetryMs, so loads, refreshes, writes, file adds, compile-all and search never overlap. refresh
 * reads the directory aliases and the list, and listShown installs it in the model. Edits raise
 * changePending; postPending normalises the changed rows and writeEdits applies them, re-reading
 * the list after inserts, deletes or failure.
 */
#include "TfmProject.h"

#include "TfmCreateScript.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/dialogs/IDialogs.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/plsql/TfmEditPL.h"
#include "ui/shell/Messenger.h"
#include "ui/worksheet/EditableResultModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// A job that finds the worker busy comes back after this many milliseconds.
constexpr int kRetryMs = 30;

// The pointer owns nothing, so the session is never deleted when the job releases it.
std::shared_ptr<db::Session> unowned(db::Session& session)
{
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    return std::shared_ptr<db::Session>(std::shared_ptr<db::Session>(), &session);
}

} // namespace

// Qt::Window makes this a top-level window even with a parent. The project and type are restored
// from the shared state before loadProjects, which refreshes the list if a project is set.
TfmProject::TfmProject(db::Session& session, shell::AppState& state, Hooks hooks, QWidget* parent,
                       Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_hooks(std::move(hooks)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmProject"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    m_caption = tr("PROJECT") + QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') +
                m_state.connServer + QLatin1Char(')');
    setWindowTitle(m_caption);
    m_cbActiveProject->setEditText(m_state.CurrentActiveProject);
    // The stored type is upper-cased before lookup, e.g. "package" finds "PACKAGE" at index 4. An
    // unknown type (-1) falls back to index 0, the empty entry.
    const int type = m_cbType->findText(m_state.CurrentActiveType.toUpper());
    m_cbType->setCurrentIndex(type < 0 ? 0 : type);
    loadProjects();
}

TfmProject::~TfmProject()
{
    m_worker->breakCall();
    // The model holds only a raw pointer to m_query's query. m_query is destroyed before the
    // QWidget base deletes the child model, so the model is detached first.
    m_model->setQuery(nullptr);
}

void TfmProject::buildControls()
{
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbProject"));
    // Each action gets only an icon and an object name. Its text is copied from its tooltip in
    // setTexts.
    auto tool = [this](const char* name, QStyle::StandardPixmap icon) {
        QAction* a = m_toolBar->addAction(style()->standardIcon(icon), QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_tbInsert = tool("tbInsert", QStyle::SP_FileDialogNewFolder);
    m_tbDelete = tool("tbDelete", QStyle::SP_TrashIcon);
    m_toolBar->addSeparator();
    m_btCompile = tool("btCompile", QStyle::SP_MediaPlay);
    m_btCompileAll = tool("btCompileAll", QStyle::SP_MediaSeekForward);
    m_tbEditPL = tool("tbEditPL", QStyle::SP_FileDialogDetailedView);
    m_toolBar->addSeparator();
    m_tbNotCompiled = tool("tbNotCompiled", QStyle::SP_MessageBoxWarning);
    m_tbCreateScript = tool("tbCreateScript", QStyle::SP_DialogSaveButton);
    m_tbGrants = tool("tbGrants", QStyle::SP_DialogYesButton);
    m_tbVersion = tool("tbVersion", QStyle::SP_FileDialogInfoView);
    m_toolBar->addSeparator();
    m_tbExit = tool("tbExit", QStyle::SP_DialogCloseButton);
    layout->addWidget(m_toolBar);

    auto* top = new QGridLayout;
    m_lbProject = new QLabel(this);
    m_cbActiveProject = new QComboBox(this);
    m_cbActiveProject->setObjectName(QStringLiteral("cbActiveProject"));
    m_cbActiveProject->setEditable(true);
    m_cbActiveProject->setInsertPolicy(QComboBox::NoInsert);
    m_cbActiveProject->setMinimumWidth(180);
    m_lbType = new QLabel(this);
    m_cbType = new QComboBox(this);
    m_cbType->setObjectName(QStringLiteral("cbType"));
    // The empty first entry means no type: inserting files and compile-all both refuse to run with
    // it.
    m_cbType->addItems({QString(), QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                        QStringLiteral("TRIGGER"), QStringLiteral("PACKAGE"), QStringLiteral("ALL")});
    m_lbName = new QLabel(this);
    m_edName = new QLineEdit(this);
    m_edName->setObjectName(QStringLiteral("edName"));
    m_lbSearch = new QLabel(this);
    m_edSearch = new QLineEdit(this);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_btSearch = new QPushButton(QStringLiteral("."), this);
    m_btSearch->setObjectName(QStringLiteral("BitBtn1"));
    m_btSearch->setFixedWidth(28);
    top->addWidget(m_lbProject, 0, 0);
    top->addWidget(m_cbActiveProject, 0, 1);
    top->addWidget(m_lbType, 0, 2);
    top->addWidget(m_cbType, 0, 3);
    top->addWidget(m_lbName, 1, 0);
    top->addWidget(m_edName, 1, 1);
    top->addWidget(m_lbSearch, 1, 2);
    auto* search = new QHBoxLayout;
    search->addWidget(m_edSearch);
    search->addWidget(m_btSearch);
    top->addLayout(search, 1, 3);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    layout->addLayout(top);

    auto* split = new QSplitter(Qt::Vertical, this);
    // The long comment sits right below the list; the file text takes the rest.
    auto* listPane = new QWidget(split);
    auto* listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_dbgProject = new TThemedDBGrid(listPane);
    listLayout->addWidget(m_dbgProject, 1);
    m_dbgProject->setObjectName(QStringLiteral("dbgProject"));
    m_model = new EditableResultModel(this);
    // Caps the comment box at three text lines plus 12 px of frame.
    m_model->setFetchAll(true);
    m_dbgProject->setModel(m_model);
    m_dbgProject->setContextMenuPolicy(Qt::CustomContextMenu);
    m_meComment = new QPlainTextEdit(listPane);
    listLayout->addWidget(m_meComment);
    m_meComment->setObjectName(QStringLiteral("meComment"));
    m_meComment->setReadOnly(true);
    m_meFile = new QPlainTextEdit(split);
    m_meFile->setObjectName(QStringLiteral("meFile"));
    m_meFile->setReadOnly(true);
    m_meFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_meFile->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Double-clicks on the file text are caught in eventFilter and open the editor.
    m_meFile->viewport()->installEventFilter(this);
    m_meComment->setMaximumHeight(QFontMetrics(m_meComment->font()).lineSpacing() * 3 + 12);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    m_pmGrid = new QMenu(this);
    m_pmGrid->setObjectName(QStringLiteral("pmGrid"));
    m_findPath = m_pmGrid->addAction(QString());
    m_findPath->setObjectName(QStringLiteral("Findpath1"));

    connect(m_tbInsert, &QAction::triggered, this, &TfmProject::tbInsertClick);
    connect(m_tbDelete, &QAction::triggered, this, &TfmProject::tbDeleteClick);
    connect(m_btCompile, &QAction::triggered, this, &TfmProject::btCompileClick);
    connect(m_btCompileAll, &QAction::triggered, this, &TfmProject::btCompileAllClick);
    connect(m_tbEditPL, &QAction::triggered, this, &TfmProject::tbEditPLClick);
    connect(m_tbNotCompiled, &QAction::triggered, this, [this] {
        if (m_hooks.openErrors)
            m_hooks.openErrors();
    });
    connect(m_tbCreateScript, &QAction::triggered, this, &TfmProject::tbCreateScriptClick);
    connect(m_tbGrants, &QAction::triggered, this, [this] {
        if (m_hooks.openGrants)
            m_hooks.openGrants();
        else
            messenger().information(this, tr("Not available yet"));
    });
    connect(m_tbVersion, &QAction::triggered, this, [this] {
        if (m_hooks.openVersionCheck)
            m_hooks.openVersionCheck();
        else
            messenger().information(this, tr("Not available yet"));
    });
    connect(m_tbExit, &QAction::triggered, this, &QWidget::close);
    connect(m_btSearch, &QPushButton::clicked, this, &TfmProject::BitBtn1Click);
    connect(m_cbActiveProject, &QComboBox::activated, this, &TfmProject::cbActiveProjectChange);
    // Runs the change only when the upper-cased text differs from the stored project. This avoids
    // a second refresh after activated already stored it, or when focus leaves without an edit.
    connect(m_cbActiveProject->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (m_cbActiveProject->currentText().toUpper() != m_state.CurrentActiveProject)
            cbActiveProjectChange();
    });
    connect(m_cbType, &QComboBox::activated, this, &TfmProject::cbTypeChange);
    connect(m_edName, &QLineEdit::textEdited, this, &TfmProject::edNameChange);
    // Unlike the script name box, the cursor is not restored here, so it jumps to the end.
    connect(m_edSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper())
            m_edSearch->setText(t.toUpper());
    });
    connect(m_findPath, &QAction::triggered, this, &TfmProject::Findpath1Click);
    connect(m_dbgProject, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_findPath->setVisible(!isDirectoryProject());
        if (!isDirectoryProject())
            m_pmGrid->popup(m_dbgProject->viewport()->mapToGlobal(at));
    });
    connect(m_dbgProject, &QAbstractItemView::clicked, this, [this] { showCurrentFile(); });
    connect(m_dbgProject, &QAbstractItemView::doubleClicked, this, [this] {
        if (!isDirectoryProject())
            tbEditPLClick();
    });
    // Deferred to the next event-loop turn. m_filling is set while this class writes cells itself,
    // so postPending's own changes do not post again.
    connect(m_model, &EditableResultModel::changePending, this, [this] {
        if (!m_filling)
            QTimer::singleShot(0, this, &TfmProject::postPending);
    });
    // A new row by hand: it takes the project and type of the boxes and is written at once.
    auto* insertRow = new QShortcut(QKeySequence(Qt::Key_Insert), m_dbgProject);
    insertRow->setContext(Qt::WidgetWithChildrenShortcut);
    // Only project, type and position are filled in. A directory project gets type ALL and
    // kAliasPosition; otherwise the row takes the shown type and position 1.
    connect(insertRow, &QShortcut::activated, this, [this] {
        if (!m_model->isEditable())
            return;
        const int row = m_model->appendRow();
        if (row < 0)
            return;
        const scripts::ProjectColumns c = scripts::ProjectColumns::of(m_model->columns());
        scripts::ProjectEntry e;
        e.project = m_state.CurrentActiveProject;
        e.type = isDirectoryProject() ? QStringLiteral("ALL") : m_cbType->currentText();
        e.position = isDirectoryProject() ? scripts::kAliasPosition : 1;
        m_filling = true;
        for (const auto& [column, value] : scripts::rowValues(e, c)) {
            if (column == c.project || column == c.type || column == c.position)
                m_model->setCellValue(row, column, value);
        }
        m_filling = false;
        postPending();
    });
}

void TfmProject::setTexts()
{
    m_lbProject->setText(tr("PROJECT : "));
    m_lbType->setText(tr("Type:"));
    m_lbName->setText(tr("Name:"));
    m_lbSearch->setText(tr("Search:"));
    m_tbInsert->setToolTip(tr("Insert records into project"));
    m_tbDelete->setToolTip(tr("Delete record from project"));
    m_btCompile->setToolTip(tr("Compile Current Script"));
    m_btCompileAll->setToolTip(tr("Compile All Scripts"));
    m_tbEditPL->setToolTip(tr("Edit/Compile Script"));
    m_tbNotCompiled->setToolTip(tr("Errors"));
    m_tbCreateScript->setToolTip(tr("Generate Script"));
    m_tbGrants->setToolTip(tr("Grants"));
    m_tbVersion->setToolTip(tr("Check Version of PL/SQL blocks"));
    m_tbExit->setToolTip(tr("Exit"));
    for (QAction* a : m_toolBar->actions())
        a->setText(a->toolTip());
    m_findPath->setText(QStringLiteral("Find path"));
}

Messenger& TfmProject::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

bool TfmProject::isBusy() const
{
    // A write in flight counts as busy even after the worker's job has ended, until its result has
    // been applied.
    return m_worker->isRunning() || m_posting;
}

bool TfmProject::isDirectoryProject() const
{
    // The stored project is upper-cased before comparison, so any case of the directory project's
    // name matches.
    return m_state.CurrentActiveProject.toUpper() == scripts::kDirectoryProject;
}

void TfmProject::loadProjects()
{
    // Without a connection nothing is loaded and no retry is scheduled.
    if (!m_session.isConnected())
        return;
    if (m_worker->isRunning()) {
        QTimer::singleShot(kRetryMs, this, &TfmProject::loadProjects);
        return;
    }
    m_worker->start(unowned(m_session), [this](SessionWorker::Call& call) -> std::function<void()> {
        QStringList projects;
        QString error;
        call.hold([&] {
            try {
                projects = scripts::readProjects(call.session());
            } catch (const db::OraError& e) {
                error = e.message();
            }
        });
        // An error is reported, but the combo is still rebuilt from whatever was read. clear()
        // wipes the edit text, so the saved project is put back, and the list is read only when a
        // project is set.
        return [this, projects, error] {
            if (!error.isEmpty())
                messenger().error(this, error);
            const QString current = m_state.CurrentActiveProject;
            m_cbActiveProject->clear();
            m_cbActiveProject->addItems(projects);
            m_cbActiveProject->setEditText(current);
            if (!current.isEmpty())
                refresh();
        };
    });
}

void TfmProject::cbActiveProjectChange()
{
    // The name is trimmed and upper-cased, e.g. " demo " becomes "DEMO", and this becomes the
    // project that every later job uses.
    const QString project = m_cbActiveProject->currentText().trimmed().toUpper();
    m_cbActiveProject->setEditText(project);
    m_state.CurrentActiveProject = project;
    // A directory project forces type ALL, both in the box and in the state.
    if (project == scripts::kDirectoryProject) {
        m_cbType->setCurrentIndex(m_cbType->findText(QStringLiteral("ALL")));
        m_state.CurrentActiveType = QStringLiteral("ALL");
    }
    refresh();
}

void TfmProject::cbTypeChange()
{
    m_state.CurrentActiveType = m_cbType->currentText().toUpper();
    refresh();
}

void TfmProject::edNameChange()
{
    refresh();
}

void TfmProject::refresh(std::function<void()> then)
{
    // The retry carries `then`, so a follow-up such as addFiles still runs after the delayed read.
    if (m_worker->isRunning() || m_posting) {
        QTimer::singleShot(kRetryMs, this, [this, then] { refresh(then); });
        return;
    }
    // The filter is taken at start; a later change starts its own refresh, which waits for this
    // one.
    const QString project = m_state.CurrentActiveProject;
    const QString type = m_state.CurrentActiveType;
    const QString name = m_edName->text();
    m_worker->start(unowned(m_session),
                    [this, project, type, name, then](SessionWorker::Call& call) -> std::function<void()> {
                        auto query = std::make_shared<db::Query>(call.session());
                        scripts::DirectoryAliases aliases;
                        QString error;
                        call.hold([&] {
                            try {
                                aliases = scripts::DirectoryAliases::read(call.session());
                                scripts::bindProjectQuery(*query, project, type, name);
                                query->setFetchAll(true);
                                query->open();
                            } catch (const db::OraError& e) {
                                error = e.message();
                            }
                        });
                        // `then` runs after listShown even when the read failed, so its callers
                        // must check what they got, as addFiles does with the columns.
                        return [this, query, aliases, error, then] {
                            listShown(query, aliases, error);
                            if (then)
                                then();
                        };
                    });
}

void TfmProject::listShown(const std::shared_ptr<db::Query>& query, const scripts::DirectoryAliases& aliases,
                           const QString& error)
{
    m_aliases = aliases;
    // The model is detached before the old query is released, then is given the new one only when
    // the read succeeded.
    m_model->setQuery(nullptr);
    m_query.reset();
    if (!error.isEmpty()) {
        messenger().error(this, error);
    } else {
        m_query = query;
        m_model->setQuery(m_query.get());
        // Edits are written against the target derived from the read columns.
        m_model->setTarget(scripts::projectEditTarget(m_model->columns()),
                           scripts::quVEXA_PLSql().join('\n'));
        const int rowId = m_model->rowIdColumn();
        // Only the row-id column is hidden; every other column is shown again after each read.
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_dbgProject->setColumnHidden(c, c == rowId);
        if (m_model->rowCount() > 0)
            setCurrentRow(0);
    }
    showCurrentFile();
    Q_EMIT refreshed();
}

std::optional<scripts::ProjectEntry> TfmProject::entryAt(int row) const
{
    // Returns nothing for -1, for rows out of range and for rows marked deleted.
    if (row < 0 || row >= m_model->rowCount() || m_model->isDeletedRow(row))
        return std::nullopt;
    const scripts::ProjectColumns c = scripts::ProjectColumns::of(m_model->columns());
    // A column the query lacks (-1) reads as empty text. An empty or non-numeric position becomes
    // 0 through toInt.
    auto text = [&](int column) { return column < 0 ? QString() : m_model->value(row, column).toString(); };
    scripts::ProjectEntry e;
    e.rowId = m_model->rowIdOf(row);
    e.project = text(c.project);
    e.type = text(c.type);
    e.name = text(c.name);
    e.position = text(c.position).toInt();
    e.description = text(c.description);
    e.fileDir = text(c.fileDir);
    e.commentLong = text(c.commentLong);
    return e;
}

std::vector<scripts::ProjectEntry> TfmProject::entries() const
{
    std::vector<scripts::ProjectEntry> out;
    // Deleted rows are skipped, so the result can be shorter than the model.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (const auto e = entryAt(row))
            out.push_back(*e);
    }
    return out;
}

int TfmProject::currentRow() const
{
    const QModelIndex i = m_dbgProject->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfmProject::setCurrentRow(int row)
{
    int column = 0;
    // The current index goes to the first visible column, never to the hidden row-id column.
    while (column < m_model->columnCount() && m_dbgProject->isColumnHidden(column))
        ++column;
    m_dbgProject->setCurrentIndex(m_model->index(row, column));
    showCurrentFile();
}

QString TfmProject::currentFile() const
{
    const auto e = entryAt(currentRow());
    return e ? scripts::locateEntryFile(*e, m_aliases) : QString();
}

void TfmProject::showCurrentFile()
{
    // While edits are unsaved, the panes keep showing what they showed.
    if (m_model->hasChanges())
        return;
    const auto e = entryAt(currentRow());
    m_meComment->setPlainText(e ? e->commentLong : QString());
    // The entry's file text is kept even when no file is found, so openCurrentFile can name it in
    // its error.
    m_activeFile = e ? scripts::entryFileText(*e, m_aliases) : QString();
    const QString file = e ? scripts::locateEntryFile(*e, m_aliases) : QString();
    // No located file, or a file that cannot be read (nullopt), shows an empty pane.
    const std::optional<QStringList> lines = file.isEmpty() ? std::nullopt : scripts::readSourceLines(file);
    m_meFile->setPlainText(lines ? lines->join(QLatin1Char('\n')) : QString());
}

// ---- Writing rows --------------------------------------------------------------------------------------

void TfmProject::postPending()
{
    // While a write is in flight this returns; that write refreshes afterwards when needed.
    if (!m_model->hasChanges() || m_posting)
        return;
    if (m_worker->isRunning()) {
        QTimer::singleShot(kRetryMs, this, &TfmProject::postPending);
        return;
    }
    // The rules of a saved row, applied to every changed or new row before it is written.
    const scripts::ProjectColumns c = scripts::ProjectColumns::of(m_model->columns());
    // Changed rows are matched by row id; new rows are found by isInsertedRow.
    const QStringList updated = m_model->edits().updatedRows();
    bool inserts = false;
    m_filling = true;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool isNew = m_model->isInsertedRow(row);
        if (!isNew && !updated.contains(m_model->rowIdOf(row)))
            continue;
        // Any new row makes the list be read again after the write.
        inserts = inserts || isNew;
        const auto e = entryAt(row);
        if (!e)
            continue;
        // Only cells whose saved form differs are set, under m_filling so changePending does not
        // re-enter.
        const scripts::ProjectEntry saved = scripts::rowAsSaved(*e, m_aliases);
        if (saved.name != e->name)
            m_model->setCellValue(row, c.name, db::Value::text(saved.name));
        if (saved.position != e->position)
            m_model->setCellValue(row, c.position, db::Value::integer(saved.position));
        if (saved.fileDir != e->fileDir)
            m_model->setCellValue(row, c.fileDir, db::Value::text(saved.fileDir));
    }
    m_filling = false;
    // Inserts or pending deletes ask for a fresh read after the write.
    writeEdits(inserts || m_model->edits().pendingDeletes() > 0);
}

void TfmProject::writeEdits(bool refreshAfter)
{
    if (m_worker->isRunning()) {
        QTimer::singleShot(kRetryMs, this, [this, refreshAfter] { writeEdits(refreshAfter); });
        return;
    }
    // Set before the job starts, so refresh, addFiles and postPending wait until the result is
    // handled.
    m_posting = true;
    // The pending edits and the target are copied for the job. The model is only marked applied or
    // reverted when the result comes back.
    const worksheet::RowEdits edits = m_model->edits();
    const worksheet::EditTarget target = m_model->target();
    m_worker->start(unowned(m_session),
                    [this, edits, target, refreshAfter](SessionWorker::Call& call) mutable {
                        worksheet::ApplyResult result;
                        worksheet::RowEdits pending = edits;
                        call.hold([&] { result = pending.apply(call.session(), target); });
                        return std::function<void()>([this, result, refreshAfter] {
                            m_posting = false;
                            if (result.ok) {
                                m_model->markApplied();
                            } else {
                                messenger().error(this, result.error);
                                // A failed write discards the edits and always re-reads the list,
                                // so the grid matches the table.
                                m_model->revert();
                            }
                            if (refreshAfter || !result.ok)
                                refresh();
                            Q_EMIT posted();
                        });
                    });
}

void TfmProject::tbDeleteClick()
{
    const int row = currentRow();
    // No current row, or a row the model will not delete, leaves everything unchanged.
    if (row < 0 || !m_model->deleteRow(row))
        return;
    // A delete is written at once and followed by a fresh read.
    writeEdits(true);
}

void TfmProject::Findpath1Click()
{
    const int row = currentRow();
    const auto e = entryAt(row);
    if (!e || isDirectoryProject())
        return;
    const scripts::ProjectColumns c = scripts::ProjectColumns::of(m_model->columns());
    // The row's folder is replaced by its alias form. setCellValue reports whether the cell really
    // changed, and only then is the row posted.
    const QString alias = m_aliases.directoryToAlias(e->fileDir);
    m_filling = true;
    const bool changed = m_model->setCellValue(row, c.fileDir, db::Value::text(alias));
    m_filling = false;
    if (changed)
        postPending();
}

// ---- Adding files --------------------------------------------------------------------------------------

void TfmProject::tbInsertClick()
{
    // The box text is used, not the state, so a typed project that was never confirmed still
    // counts.
    const QString project = m_cbActiveProject->currentText().trimmed().toUpper();
    const QString type = m_cbType->currentText();
    if (project.isEmpty() || type.isEmpty()) {
        // With both missing the message reads "DEFINE ACTIVE PROJECT  ACTIVE TYPE ".
        QString text = tr("DEFINE ");
        if (project.isEmpty())
            text += tr("ACTIVE PROJECT  ");
        if (type.isEmpty())
            text += tr("ACTIVE TYPE ");
        messenger().information(this, text);
        return;
    }
    const QStringList files = m_hooks.chooseFiles
                                  ? m_hooks.chooseFiles(m_state.CurrentEditInitDir)
                                  : QFileDialog::getOpenFileNames(this, QString(), m_state.CurrentEditInitDir,
                                                                  QStringLiteral("*.sql"));
    if (files.isEmpty())
        return;
    // The next file dialog opens in the folder of the first chosen file.
    m_state.CurrentEditInitDir = QFileInfo(files.first()).absolutePath();
    // A new project is stored and its list read first, so addFiles uses that project's columns.
    if (project != m_state.CurrentActiveProject) {
        m_state.CurrentActiveProject = project;
        refresh([this, files] { addFiles(files); });
        return;
    }
    addFiles(files);
}

void TfmProject::addFiles(const QStringList& files)
{
    if (m_worker->isRunning() || m_posting) {
        QTimer::singleShot(kRetryMs, this, [this, files] { addFiles(files); });
        return;
    }
    const QList<db::ColumnInfo> columns = m_model->columns();
    // With no columns yet, the list is read and the add is retried only if columns then exist, so
    // an empty table cannot loop.
    if (columns.isEmpty()) {
        refresh([this, files] {
            if (!m_model->columns().isEmpty())
                addFiles(files);
        });
        return;
    }
    const QString project = m_state.CurrentActiveProject;
    const QString type = m_cbType->currentText();
    const scripts::DirectoryAliases aliases = m_aliases;
    // Everything is captured by value. Files are inserted one by one until the call is cancelled,
    // and the list is then read again.
    m_worker->start(unowned(m_session), [=, this](SessionWorker::Call& call) {
        call.hold([&] {
            for (const QString& file : files) {
                if (call.cancelled())
                    break;
                // A row the server refuses is dropped; the list read afterwards shows what went in.
                scripts::insertEntry(call.session(), columns,
                                     scripts::entryForAddedFile(file, project, type, aliases));
            }
        });
        return std::function<void()>([this] { refresh(); });
    });
}

// ---- Editor, compile and search --------------------------------------------------------------------------

TfmEditPL* TfmProject::openEditor(const QString& file, bool autoCompile)
{
    // Without the openEditPL hook this returns null. If the file fails to load, the editor is
    // returned without compiling.
    TfmEditPL* editor = m_hooks.openEditPL ? m_hooks.openEditPL() : nullptr;
    if (!editor || !editor->naloziFile(file))
        return editor;
    if (autoCompile) {
        editor->AutoCompile = true;
        editor->spCompileClick();
    }
    return editor;
}

void TfmProject::tbEditPLClick()
{
    openCurrentFile(false);
}

void TfmProject::btCompileClick()
{
    openCurrentFile(true);
}

void TfmProject::openCurrentFile(bool autoCompile)
{
    // The file is empty when no row is current or no file is located. The error appears only when
    // the row names a file text.
    const QString file = currentFile();
    if (!file.isEmpty())
        openEditor(file, autoCompile);
    else if (!m_activeFile.isEmpty())
        messenger().error(this, tr("The file %1 does not exist").arg(m_activeFile));
}

void TfmProject::btCompileAllClick()
{
    // Compile-all needs a type; while busy the click is ignored without retry.
    if (m_cbType->currentText().isEmpty()) {
        messenger().information(this, tr("Choose Type"));
        return;
    }
    if (m_worker->isRunning() || m_posting)
        return;
    std::vector<scripts::ProjectEntry> all = entries();
    // Compiles from the current row on, e.g. 10 entries with row 3 current compiles entries 3 to
    // 9. With no current row (-1) it compiles all.
    const int from = std::max(0, currentRow());
    std::vector<scripts::ProjectEntry> rest(all.begin() + std::min<std::ptrdiff_t>(from, all.size()),
                                            all.end());
    plsql::CompileOptions options;
    options.connUser = m_state.connUser;
    const scripts::DirectoryAliases aliases = m_aliases;
    // The whole toolbar is disabled until the compile's result closure enables it again.
    m_toolBar->setEnabled(false);
    m_worker->start(unowned(m_session), [this, rest, options, aliases](SessionWorker::Call& call) {
        scripts::ProjectCompileCallbacks callbacks;
        // A failure that can be opened is handed to call.post, which opens it in an editor that
        // compiles it.
        callbacks.failed = [this, &call](const scripts::ProjectCompileFailure& failure) {
            if (failure.canOpen)
                call.post([this, file = failure.file] { openEditor(file, true); });
        };
        scripts::ProjectCompileResult result;
        call.hold([&] {
            result =
                scripts::compileProject(call.session(), rest, aliases, options, callbacks, call.stopFlag());
        });
        return std::function<void()>([this, result] {
            m_toolBar->setEnabled(true);
            const QString list = result.errorList();
            if (!list.isEmpty())
                messenger().information(this, list);
            Q_EMIT compileAllFinished();
        });
    });
}

void TfmProject::BitBtn1Click()
{
    const QString text = m_edSearch->text().toUpper();
    // An empty search text, or a search already running, does nothing.
    if (text.isEmpty() || m_search)
        return;
    // The list is read again first, so that the search walks what the table holds now.
    refresh([this, text] {
        m_search = std::make_unique<scripts::ProjectSearch>(entries(), m_aliases, text);
        searchStep();
    });
}

void TfmProject::searchStep()
{
    if (!m_search)
        return;
    // Each hit selects its row and asks. Cancel ends the search and No moves on. Yes opens an
    // editor and pauses until that editor closes; if no editor opens, the walk simply goes on.
    while (const std::optional<scripts::ProjectSearch::Hit> hit = m_search->next()) {
        setCurrentRow(hit->index);
        const QString question = tr("EDIT : ") + hit->entry.name;
        const int answer = m_hooks.askYesNoCancel
                               ? m_hooks.askYesNoCancel(question)
                               : MessageDlg(question, MsgDlgType::Information,
                                            MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel, 0);
        if (answer == mrCancel)
            break;
        if (answer != mrYes)
            continue;
        if (TfmEditPL* editor = openEditor(hit->file, false)) {
            // The search goes on when the user closes the editor.
            connect(editor, &TfmEditPL::closed, this, &TfmProject::searchStep, Qt::SingleShotConnection);
            return;
        }
    }
    // Reached when the hits run out, on Cancel, or when the search was dropped.
    endSearch();
}

void TfmProject::endSearch()
{
    m_search.reset();
    Q_EMIT searchFinished();
}

void TfmProject::tbCreateScriptClick()
{
    // A set hook takes over the whole action, and no dialog is made here.
    if (m_hooks.openCreateScript) {
        m_hooks.openCreateScript(*this);
        return;
    }
    // The dialog takes the current type and name texts and frees itself when closed. open() shows
    // it modal without blocking.
    auto* dialog = new TfmCreateScript(m_session, m_state, m_cbType->currentText(), m_edName->text(),
                                       m_aliases, this, m_messenger);
    dialog->open();
}

bool TfmProject::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_meFile->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        tbEditPLClick();
        // The double-click is consumed so the text pane does not also select a word.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmProject::closeEvent(QCloseEvent* event)
{
    m_worker->finish(2000);
    // Dropping the search makes a later editor close call searchStep, which then returns at once
    // because m_search is null.
    m_search.reset();
    event->accept();
}

} // namespace vexa::ui
