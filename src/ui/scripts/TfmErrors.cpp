/*
 * Drives the window of stored objects: the object list (invalid only, or all with filter and
 * order), the compile-error list with its full text, single and whole-list compile, and drop. Each
 * view opens a query on the main session into a ResultModel that a grid shows; a model is detached
 * before its query is reopened and again before the queries are freed. Single compile and drop run
 * on the UI thread under a wait cursor. Recompile All hands a copy of the listed objects to a
 * SessionWorker, gets each outcome back through posted calls and ends in compileAllEnded. While a
 * pass or batch recompile runs, m_busy makes every handler return at once.
 */
#include "TfmErrors.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Indices of the stacked pages, in the order buildControls adds them: the object grid first, then
// the errors splitter.
enum Page { ObjectsPage = 0, ErrorsPage = 1 };

// Holds the wait cursor for one scope and restores it on every exit, early returns and a thrown
// OraError included; it cannot be copied, so each push pairs with exactly one pop.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Matches a column name regardless of case, so "object_name" finds "OBJECT_NAME"; -1 when the
// query has no such column, which callers check before they read values.
int columnOf(const ResultModel* model, const QString& name)
{
    const QList<db::ColumnInfo>& columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TfmErrors::TfmErrors(db::Session& session, const shell::AppState& state, QWidget* parent,
                     Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmErrors"));
    m_worker = new SessionWorker(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_quInvalid = std::make_unique<db::Query>(m_session);
    m_quErrors = std::make_unique<db::Query>(m_session);

    // Controls are built before setTexts and the caption write into them; tbInvalidClick, last,
    // opens the first view, so the window shows the owner's invalid list as soon as it appears.
    buildControls();
    setTexts();
    // Compile stays off until a view that allows it is chosen; tbInvalidClick turns it on.
    m_tbCompile->setEnabled(false);
    // Appended to every caption: for connUser "U" and connServer "S" the suffix is "  (U@S)".
    m_captionSuffix =
        QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') + m_state.connServer + QLatin1Char(')');
    setCaption(tr("Status of Procedures,Functions,Triggers..."));
    // Only an empty field is filled, with the connection's current owner upper-cased.
    if (m_edOwner->text().isEmpty())
        m_edOwner->setText(m_state.currOwner.toUpper());
    resize(820, 520);
    tbInvalidClick();
}

TfmErrors::~TfmErrors()
{
    // The models read from the queries; they go first.
    m_invalidModel->setQuery(nullptr);
    // Both models are detached: as children they are deleted by the QWidget destructor, which runs
    // only after the unique_ptr queries have been freed.
    m_errorsModel->setQuery(nullptr);
}

void TfmErrors::buildControls()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbErrorsBar"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Each tool is an icon-only action named for its handler; setTexts gives it its text and
    // tooltip.
    const auto tool = [this](const char* name, QStyle::StandardPixmap icon) {
        QAction* a = m_toolBar->addAction(style()->standardIcon(icon), QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    m_tbInvalid = tool("tbInvalid", QStyle::SP_MessageBoxWarning);
    m_tbSP = tool("tbSP", QStyle::SP_FileDialogDetailedView);
    m_tbErrors = tool("tbErrors", QStyle::SP_MessageBoxCritical);
    m_toolBar->addSeparator();
    m_tbCompile = tool("tbCompile", QStyle::SP_MediaPlay);
    m_tbCompileAll = tool("tbCompileAll", QStyle::SP_MediaSeekForward);
    m_toolBar->addSeparator();
    m_tbExit = tool("tbExit", QStyle::SP_DialogCloseButton);

    // Owner line.
    m_lbOwner = new QLabel(this);
    m_lbOwner->setObjectName(QStringLiteral("lbOwner"));
    m_edOwner = new QLineEdit(this);
    m_edOwner->setObjectName(QStringLiteral("edOwner"));
    m_edOwner->setMaximumWidth(220);
    m_lbOwner->setBuddy(m_edOwner);
    keepUpperCase(m_edOwner);
    m_btRefresh = new QPushButton(QStringLiteral("."), this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    m_btRefresh->setFixedWidth(28);
    m_btRefresh->setDefault(true);
    m_cbCancel = new QCheckBox(this);
    m_cbCancel->setObjectName(QStringLiteral("cbCancel"));
    // Cancel stays hidden until a Recompile All meets an object that stays invalid (see
    // objectCompiled).
    m_cbCancel->hide();
    auto* ownerLine = new QHBoxLayout;
    ownerLine->addWidget(m_lbOwner);
    ownerLine->addWidget(m_edOwner, 1);
    ownerLine->addWidget(m_btRefresh);
    ownerLine->addSpacing(16);
    ownerLine->addWidget(m_cbCancel);
    ownerLine->addStretch(1);

    // The pages have no tabs: the tool bar chooses them.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcErrors"));
    m_dbgInvalid = new TThemedDBGrid(m_pages);
    m_dbgInvalid->setObjectName(QStringLiteral("dbgInvalid"));
    m_dbgInvalid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgInvalid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgInvalid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_invalidModel = new ResultModel(this);
    // "Recompile All" works on every row the list holds, so all of them are read at once.
    m_invalidModel->setFetchAll(true);
    m_dbgInvalid->setModel(m_invalidModel);
    m_pages->addWidget(m_dbgInvalid);

    auto* errorsSplit = new QSplitter(Qt::Vertical, m_pages);
    errorsSplit->setObjectName(QStringLiteral("spErrors"));
    m_dbgErrors = new TThemedDBGrid(errorsSplit);
    m_dbgErrors->setObjectName(QStringLiteral("dbgErrors"));
    m_dbgErrors->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dbgErrors->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dbgErrors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_errorsModel = new ResultModel(this);
    m_dbgErrors->setModel(m_errorsModel);
    m_meText = new QPlainTextEdit(errorsSplit);
    m_meText->setObjectName(QStringLiteral("meText"));
    m_meText->setReadOnly(true);
    m_meText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    errorsSplit->addWidget(m_dbgErrors);
    errorsSplit->addWidget(m_meText);
    errorsSplit->setStretchFactor(0, 3);
    errorsSplit->setStretchFactor(1, 1);
    m_pages->addWidget(errorsSplit);

    // The right-hand panel: what the state view filters and orders by, and the drop button.
    m_pnRight = new QWidget(this);
    m_pnRight->setObjectName(QStringLiteral("pnRight"));
    m_pnRight->setFixedWidth(180);
    m_lbSearch = new QLabel(m_pnRight);
    m_lbSearch->setObjectName(QStringLiteral("lbSearch"));
    m_edSearch = new QLineEdit(m_pnRight);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_lbSearch->setBuddy(m_edSearch);
    keepUpperCase(m_edSearch);
    m_gbOrder = new QGroupBox(m_pnRight);
    m_gbOrder->setObjectName(QStringLiteral("gbOrder"));
    m_rbType = new QRadioButton(m_gbOrder);
    m_rbType->setObjectName(QStringLiteral("rbType"));
    m_rbName = new QRadioButton(m_gbOrder);
    m_rbName->setObjectName(QStringLiteral("rbName"));
    m_rbLastModification = new QRadioButton(m_gbOrder);
    m_rbLastModification->setObjectName(QStringLiteral("rbLastModification"));
    // Last modification is the default, and chosenOrder returns it whenever neither other button
    // is checked.
    m_rbLastModification->setChecked(true);
    auto* order = new QVBoxLayout(m_gbOrder);
    order->addWidget(m_rbType);
    order->addWidget(m_rbName);
    order->addWidget(m_rbLastModification);
    m_cbInvalid = new QCheckBox(m_pnRight);
    m_cbInvalid->setObjectName(QStringLiteral("cbInvalid"));
    m_btDropObject = new QPushButton(m_pnRight);
    m_btDropObject->setObjectName(QStringLiteral("btDropObject"));
    auto* right = new QVBoxLayout(m_pnRight);
    right->setContentsMargins(4, 0, 0, 0);
    right->addWidget(m_lbSearch);
    right->addWidget(m_edSearch);
    right->addWidget(m_gbOrder);
    right->addWidget(m_cbInvalid);
    right->addSpacing(12);
    right->addWidget(m_btDropObject);
    right->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(m_pages, 1);
    body->addWidget(m_pnRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(m_toolBar);
    layout->addLayout(ownerLine);
    layout->addLayout(body, 1);

    connect(m_tbInvalid, &QAction::triggered, this, &TfmErrors::tbInvalidClick);
    connect(m_tbSP, &QAction::triggered, this, &TfmErrors::tbSPClick);
    connect(m_tbErrors, &QAction::triggered, this, &TfmErrors::tbErrorsClick);
    connect(m_tbCompile, &QAction::triggered, this, &TfmErrors::tbCompileClick);
    connect(m_tbCompileAll, &QAction::triggered, this, &TfmErrors::tbCompileAllClick);
    connect(m_tbExit, &QAction::triggered, this, &QWidget::close);
    connect(m_btRefresh, &QPushButton::clicked, this, &TfmErrors::btRefreshClick);
    // A window has no default button of its own: Enter in the fields stands for ".".
    connect(m_edOwner, &QLineEdit::returnPressed, this, &TfmErrors::btRefreshClick);
    connect(m_edSearch, &QLineEdit::returnPressed, this, &TfmErrors::btRefreshClick);
    // Every order button reopens the list with the filter it was last opened with; see
    // rbTypeClick.
    for (QRadioButton* rb : {m_rbType, m_rbName, m_rbLastModification})
        connect(rb, &QRadioButton::clicked, this, &TfmErrors::rbTypeClick);
    connect(m_btDropObject, &QPushButton::clicked, this, &TfmErrors::btDropObjectClick);
    // Only ticking breaks the call; unticking, as done before and after each pass, leaves the
    // worker alone.
    connect(m_cbCancel, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            m_worker->breakCall();
    });
    // A double-click compiles the row only in the invalid view, the one view where Compile is
    // enabled.
    connect(m_dbgInvalid, &QAbstractItemView::doubleClicked, this, [this] {
        if (compileEnabled())
            tbCompileClick();
    });
    // Keeps the message text under the errors grid in step with the current row.
    connect(m_dbgErrors->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfmErrors::showErrorText);
    // Fetch errors of either model go through showError, so the batch's quiet mode hides them as
    // well.
    const auto fetchFailed = [this](const QString& message) { showError(message); };
    connect(m_invalidModel, &ResultModel::fetchFailed, this, fetchFailed);
    connect(m_errorsModel, &ResultModel::fetchFailed, this, fetchFailed);
}

void TfmErrors::setTexts()
{
    // Captions and drop message words, kept as members because each view change and each drop
    // reuses them.
    m_nizInvalid = tr("INVALID OBJECTS");
    m_nizState = tr("OBJECTS STATE");
    m_nizErrors = tr("ERRORS");
    m_nizErrDrop = tr("ERROR ON DROPPING");
    m_nizDroped = tr("DROPED");
    const auto hint = [](QAction* a, const QString& text) {
        a->setText(text);
        a->setToolTip(text);
    };
    hint(m_tbInvalid, tr("Invalid objects"));
    hint(m_tbSP, tr("Status of Procedures,Functions,Triggers"));
    hint(m_tbErrors, tr("User Errors"));
    hint(m_tbCompile, tr("Compile"));
    hint(m_tbCompileAll, tr("Recompile All"));
    hint(m_tbExit, tr("Exit"));
    m_lbOwner->setText(tr("Owner:"));
    m_gbOrder->setTitle(tr("Order:"));
    m_rbType->setText(tr("type"));
    m_rbName->setText(tr("name"));
    m_rbLastModification->setText(tr("last modification"));
    m_cbInvalid->setText(tr("Invalid"));
    m_lbSearch->setText(tr("Search:"));
    m_btDropObject->setText(tr("&Drop object"));
    m_cbCancel->setText(tr("Cancel"));
}

void TfmErrors::setCaption(const QString& caption)
{
    setWindowTitle(caption + m_captionSuffix);
}

QString TfmErrors::owner() const
{
    return m_edOwner->text();
}

Messenger& TfmErrors::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

bool TfmErrors::compileEnabled() const
{
    return m_tbCompile->isEnabled();
}

void TfmErrors::showError(const QString& text)
{
    // Quiet mode is set only around endBatchRecompile's reopen of the list.
    if (m_quiet)
        return;
    // The user reads the message with the ordinary cursor, and the long work goes on with the wait cursor.
    int waits = 0;
    // Pops every stacked override cursor and counts them; with two pushed, waits ends at 2 and two
    // wait cursors are pushed back after the box closes, so each later restore still finds its
    // own.
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
        ++waits;
    }
    messenger().error(this, text);
    for (int i = 0; i < waits; ++i)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

scripts::ObjectOrder TfmErrors::chosenOrder() const
{
    if (m_rbType->isChecked())
        return scripts::ObjectOrder::Type;
    if (m_rbName->isChecked())
        return scripts::ObjectOrder::Name;
    return scripts::ObjectOrder::LastModification;
}

bool TfmErrors::openList(bool all, const QString& pattern, scripts::ObjectOrder order)
{
    // The arguments are stored before the open, so a change of order repeats this filter even when
    // the open fails.
    WaitCursor wait;
    m_lastAll = all;
    m_lastPattern = pattern;
    // The model lets go of the query before it is reopened, so it never reads a query that is
    // being opened.
    m_invalidModel->setQuery(nullptr);
    try {
        scripts::openObjectList(*m_quInvalid, owner(), all, pattern, order);
        m_invalidModel->setQuery(m_quInvalid.get());
    } catch (const db::OraError& e) {
        // After a failure the grid stays empty and false tells the caller; the message goes
        // through showError and so obeys quiet mode.
        m_invalidModel->setQuery(nullptr);
        showError(e.message());
        return false;
    }
    // The first row is made current so that Compile and Drop, which take the current row, have
    // one.
    if (m_invalidModel->rowCount() > 0)
        m_dbgInvalid->setCurrentIndex(m_invalidModel->index(0, 0));
    m_dbgInvalid->resizeColumnsToContents();
    return true;
}

void TfmErrors::tbInvalidClick()
{
    // Returns at once while a pass or batch recompile holds m_busy, as every tool handler does.
    if (m_busy)
        return;
    m_pages->setCurrentIndex(ObjectsPage);
    // Invalid objects only, any name ("%"), in the Poz order; the panel's order and search do not
    // apply to this view.
    openList(false, QStringLiteral("%"), scripts::ObjectOrder::Poz);
    m_gbOrder->hide();
    m_btDropObject->hide();
    m_lbSearch->hide();
    m_edSearch->hide();
    // Everything else on the right-hand panel filters the state view only; the list gets the room.
    m_cbInvalid->hide();
    m_pnRight->hide();
    setCaption(m_nizInvalid);
    // currAction reports this view as "INVALID", the only view where Compile is enabled.
    m_currAction = QStringLiteral("INVALID");
    m_tbCompile->setEnabled(true);
}

void TfmErrors::tbSPClick()
{
    if (m_busy)
        return;
    m_pages->setCurrentIndex(ObjectsPage);
    // All objects, any name, in the order the buttons show; the search text is applied only by
    // ".".
    openList(true, QStringLiteral("%"), chosenOrder());
    m_pnRight->show();
    m_cbInvalid->show();
    m_gbOrder->show();
    m_btDropObject->show();
    m_lbSearch->show();
    m_edSearch->show();
    setCaption(m_nizState);
    m_currAction = QStringLiteral("ALL");
    m_tbCompile->setEnabled(false);
}

void TfmErrors::tbErrorsClick()
{
    if (m_busy)
        return;
    WaitCursor wait;
    m_pages->setCurrentIndex(ErrorsPage);
    m_pnRight->hide();
    m_tbCompile->setEnabled(false);
    setCaption(m_nizErrors);
    // The model is detached and the old text cleared first, so nothing of the previous owner stays
    // if the open fails.
    m_errorsModel->setQuery(nullptr);
    m_meText->clear();
    try {
        scripts::openErrorList(*m_quErrors, owner());
        m_errorsModel->setQuery(m_quErrors.get());
    } catch (const db::OraError& e) {
        m_errorsModel->setQuery(nullptr);
        showError(e.message());
        return;
    }
    // Of the error query's columns only these four show in the grid; TEXT stays hidden and appears
    // in full below it through showErrorText.
    static const QStringList shown = {QStringLiteral("NAME"), QStringLiteral("TYPE"), QStringLiteral("LINE"),
                                      QStringLiteral("POSITION")};
    const QList<db::ColumnInfo>& columns = m_errorsModel->columns();
    for (int i = 0; i < columns.size(); ++i)
        m_dbgErrors->setColumnHidden(i, !shown.contains(columns[i].name, Qt::CaseInsensitive));
    // The first row becomes current on its NAME cell, the first of the shown columns.
    if (m_errorsModel->rowCount() > 0)
        m_dbgErrors->setCurrentIndex(m_errorsModel->index(0, columnOf(m_errorsModel, shown[0])));
    m_dbgErrors->resizeColumnsToContents();
    // Called directly as well: with no rows no row change is signalled, and the text must still be
    // cleared.
    showErrorText();
}

void TfmErrors::showErrorText()
{
    const int row = m_dbgErrors->currentIndex().row();
    const int column = columnOf(m_errorsModel, QStringLiteral("TEXT"));
    // No current row or no TEXT column leaves the box empty instead of reading outside the model.
    if (row < 0 || column < 0 || row >= m_errorsModel->rowCount()) {
        m_meText->clear();
        return;
    }
    m_meText->setPlainText(m_errorsModel->value(row, column).toString());
}

std::optional<scripts::DbObject> TfmErrors::currentObject() const
{
    const int rows = m_invalidModel->rowCount();
    if (rows == 0)
        return std::nullopt;
    int row = m_dbgInvalid->currentIndex().row();
    // With no valid current row the first row is taken, the one openList made current.
    if (row < 0 || row >= rows)
        row = 0;
    const int name = columnOf(m_invalidModel, QStringLiteral("OBJECT_NAME"));
    const int type = columnOf(m_invalidModel, QStringLiteral("OBJECT_TYPE"));
    const int status = columnOf(m_invalidModel, QStringLiteral("STATUS"));
    // Without a name or type column there is no object; a missing STATUS column only leaves status
    // unset.
    if (name < 0 || type < 0)
        return std::nullopt;
    scripts::DbObject o;
    o.name = m_invalidModel->value(row, name).toString();
    // The type is trimmed of padding before compile or drop receive it.
    o.type = m_invalidModel->value(row, type).toString().trimmed();
    if (status >= 0)
        o.status = m_invalidModel->value(row, status).toString();
    return o;
}

std::vector<scripts::DbObject> TfmErrors::listedObjects() const
{
    std::vector<scripts::DbObject> out;
    const int name = columnOf(m_invalidModel, QStringLiteral("OBJECT_NAME"));
    const int type = columnOf(m_invalidModel, QStringLiteral("OBJECT_TYPE"));
    const int status = columnOf(m_invalidModel, QStringLiteral("STATUS"));
    if (name < 0 || type < 0)
        return out;
    // Every row is taken: the invalid model fetches all, so rowCount covers the whole list and not
    // only what was scrolled into view.
    for (int row = 0; row < m_invalidModel->rowCount(); ++row) {
        scripts::DbObject o;
        o.name = m_invalidModel->value(row, name).toString();
        o.type = m_invalidModel->value(row, type).toString().trimmed();
        if (status >= 0)
            o.status = m_invalidModel->value(row, status).toString();
        out.push_back(o);
    }
    return out;
}

void TfmErrors::tbCompileClick()
{
    // Compile works only on the object page, on its current row or else the first.
    if (m_busy || m_pages->currentIndex() != ObjectsPage)
        return;
    // Cleared first, so an empty list leaves it false.
    m_lNapaka = false;
    const std::optional<scripts::DbObject> object = currentObject();
    if (!object)
        return;
    scripts::CompileOutcome outcome;
    {
        WaitCursor wait;
        outcome = scripts::compileObject(m_session, owner(), *object);
    }
    // Set from every attempt, so lNapaka describes the last object compiled, whether or not it
    // compiled.
    m_lNapaka = outcome.stillInvalid;
    if (!outcome.ok)
        showError(outcome.error);
}

void TfmErrors::tbCompileAllClick()
{
    if (m_busy)
        return;
    // Everything that could start another call or change the owner is disabled and a wait cursor
    // pushed; compileAllEnded undoes both.
    m_busy = true;
    m_toolBar->setEnabled(false);
    m_pnRight->setEnabled(false);
    m_btRefresh->setEnabled(false);
    m_edOwner->setEnabled(false);
    m_cbCancel->setChecked(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The objects are copied out on the UI thread; the job reads only this copy and the owner
    // name, never the model or the fields.
    const std::vector<scripts::DbObject> objects = listedObjects();
    if (!objects.empty()) {
        const QString refused = scripts::checkOwner(owner());
        if (!refused.isEmpty())
            showError(refused);
    }
    // The pass runs off the UI thread, so that the window paints and Cancel can be ticked; Cancel is the
    // worker's break, which the pass takes between objects. The main session belongs to the main window,
    // which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session(std::shared_ptr<db::Session>(), &m_session);
    m_worker->start(session, [this, objects, ownerName = owner()](SessionWorker::Call& call) {
        scripts::compileAll(call.session(), ownerName, objects, call.stopFlag(),
                            [this, &call](const scripts::DbObject&, const scripts::CompileOutcome& outcome) {
                                // Each outcome is copied into a call handed back through
                                // call.post, so objectCompiled runs once per object with its own
                                // copy.
                                call.post([this, outcome] { objectCompiled(outcome); });
                            });
        // The job's return value is compileAllEnded, the step that follows the whole pass.
        return std::function<void()>([this] { compileAllEnded(); });
    });
}

void TfmErrors::objectCompiled(const scripts::CompileOutcome& outcome)
{
    m_lNapaka = outcome.stillInvalid;
    if (!outcome.ok)
        showError(outcome.error);
    // Cancel appears with the first object that stays invalid and is reset unticked; later ones
    // leave it as the user set it.
    if (outcome.stillInvalid && m_cbCancel->isHidden()) {
        m_cbCancel->setChecked(false);
        m_cbCancel->show();
    }
}

void TfmErrors::compileAllEnded()
{
    // Busy is cleared before tbInvalidClick, which would otherwise return without reloading the
    // list.
    m_busy = false;
    tbInvalidClick();
    m_cbCancel->hide();
    m_cbCancel->setChecked(false);
    // Pops the cursor pushed by tbCompileAllClick.
    QApplication::restoreOverrideCursor();
    // A short pause before the tools come back, so that a double click does not start a second pass.
    QTimer::singleShot(kPauseAfterCompileAllMs, this, [this] {
        m_toolBar->setEnabled(true);
        m_pnRight->setEnabled(true);
        m_btRefresh->setEnabled(true);
        m_edOwner->setEnabled(true);
        Q_EMIT compileAllFinished();
        // A close asked for during the pass is carried out now; busy is clear, so closeEvent lets
        // it through.
        if (m_closeRequested)
            close();
    });
}

// Runs the whole recompile on the calling thread between begin and end, so the window's handlers
// stay still throughout.
scripts::RecompileResult TfmErrors::recompileForBatch(const QString& ownerName)
{
    beginBatchRecompile(ownerName);
    const scripts::RecompileResult result = scripts::recompileOwner(m_session, ownerName);
    endBatchRecompile();
    return result;
}

void TfmErrors::beginBatchRecompile(const QString& ownerName)
{
    m_edOwner->setText(ownerName.toUpper());
    // Busy blocks every tool handler and turns a close into a request.
    m_busy = true;
    setCursor(Qt::BusyCursor);
}

void TfmErrors::endBatchRecompile()
{
    // Cleared first for the same reason as in compileAllEnded: tbInvalidClick returns while busy.
    m_busy = false;
    unsetCursor();
    // The runner may not stop at a message box; what is left shows in the list.
    m_quiet = true;
    tbInvalidClick();
    m_quiet = false;
}

void TfmErrors::btRefreshClick()
{
    if (m_busy)
        return;
    // On the errors page "." reads the errors again, of the owner now in the field.
    if (m_pages->currentIndex() == ErrorsPage) {
        tbErrorsClick();
        return;
    }
    // A hidden order box means the invalid view, which is reopened as it was.
    if (m_gbOrder->isHidden()) {
        tbInvalidClick();
        return;
    }
    // State view: with Invalid ticked only invalid objects are listed, and the search text is
    // wrapped in %, so EMP becomes %EMP%.
    openList(!m_cbInvalid->isChecked(), QLatin1Char('%') + m_edSearch->text() + QLatin1Char('%'),
             chosenOrder());
}

void TfmErrors::rbTypeClick()
{
    if (m_busy)
        return;
    // Reuses the last filter, so text typed into Search since the last "." is not applied by a
    // change of order.
    openList(m_lastAll, m_lastPattern, chosenOrder());
}

void TfmErrors::btDropObjectClick()
{
    // Drop works only on the state view, where the order box shows.
    if (m_busy || m_pages->currentIndex() != ObjectsPage || m_gbOrder->isHidden())
        return;
    const std::optional<scripts::DbObject> object = currentObject();
    if (!object)
        return;
    // For owner A and object B of type VIEW this gives "A.B VIEW", used in both the failure and
    // the success message.
    const QString what = owner() + QLatin1Char('.') + object->name + QLatin1Char(' ') + object->type;
    // A drop cannot be undone and takes whatever row is current (after a refresh, the first one).
    if (!messenger().question(this,
                              tr("Drop %1 %2?").arg(owner() + QLatin1Char('.') + object->name, object->type)))
        return;
    QString failure;
    {
        WaitCursor wait;
        // An empty string means the drop succeeded; anything else is the failure text.
        failure = scripts::dropObject(m_session, owner(), *object);
    }
    if (!failure.isEmpty()) {
        showError(m_nizErrDrop + QLatin1Char(' ') + what + QStringLiteral("\n\n") + failure);
        return;
    }
    messenger().information(this, what + QStringLiteral("  ") + m_nizDroped);
    // Reopens the state view with the panel's current filter, so the dropped object leaves the
    // list.
    btRefreshClick();
}

void TfmErrors::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        // The pass ends after the object it is compiling; the window closes then.
        m_closeRequested = true;
        // Ticking Cancel breaks the worker's call through its toggled handler; compileAllEnded
        // then performs the close.
        m_cbCancel->setChecked(true);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace vexa::ui
