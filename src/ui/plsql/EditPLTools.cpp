/*
 * Builds the PL/SQL editor's three-tab tools panel and runs its dictionary and template reads
 * through one queue on a SessionWorker. Each action pairs a read, done off the UI thread on the
 * main session, with a show step that fills widgets. run appends the pair and startNext drains the
 * queue one call at a time, so results come back in request order. m_columns and m_templates hold
 * the last fetched rows, indexed by the grid row numbers that the click and import handlers use.
 * Inserts go to the target editor's cursor and are skipped while it is read-only.
 */
#include "EditPLTools.h"

#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/shell/AppState.h"
#include "core/worksheet/Macros.h"
#include "ui/common/SessionWorker.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/TfmRef.h"
#include "ui/worksheet/TfmSQLUtl.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// The new button gets an object name and no text; setTexts supplies its text later.
QPushButton* button(const char* name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Grids here are display-only: no editing, whole-row selection, no row numbers, 20-pixel rows and
// the last column stretched to fill the width.
QTableWidget* grid(const char* name, int columns, QWidget* parent)
{
    auto* g = new QTableWidget(0, columns, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Writes one row left to right, one new item per string, and the table takes ownership of each
// item. The row must already exist, so callers set the row count first.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

} // namespace

EditPLTools::EditPLTools(db::Session& session, shell::AppState& state, TSqlEditor* target, Hooks hooks,
                         Messenger& messenger, QWidget* parent)
    : QWidget(parent), m_session(session), m_state(state), m_target(target), m_hooks(std::move(hooks)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("pnTools"));
    m_worker = new SessionWorker(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcTools"));
    // Tabs go in with empty titles because setTexts names them by index, 0 to 2 in this order.
    m_pages->addTab(buildStructurePage(), QString());
    m_pages->addTab(buildTemplatePage(), QString());
    m_pages->addTab(buildFilePage(), QString());
    layout->addWidget(m_pages);
    // The pages must exist before this runs; starting in Find mode leaves Update off until a
    // search makes a template row current.
    setTemplateMode(TemplateMode::Find);
    setTexts();
}

EditPLTools::~EditPLTools()
{
    // Breaks off any call still on the worker before the base destructor destroys the child
    // widgets, the worker among them.
    m_worker->breakCall();
}

QWidget* EditPLTools::buildStructurePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsStructure"));
    auto* layout = new QGridLayout(page);
    m_lbUser = new QLabel(page);
    m_cbUser = new QComboBox(page);
    m_cbUser->setObjectName(QStringLiteral("cbUser"));
    // Editable so a user name can be typed; NoInsert keeps typed names out of the list, which
    // stays the list read from the server.
    m_cbUser->setEditable(true);
    m_cbUser->setInsertPolicy(QComboBox::NoInsert);
    m_lbTable = new QLabel(page);
    m_lbTables = new QListWidget(page);
    m_lbTables->setObjectName(QStringLiteral("lbTables"));
    m_dgColumns = grid("dgColumns", 3, page);
    // Several columns can be selected at once for btImportClick.
    m_dgColumns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_btImport = button("btImport", page);
    m_btConstruct = button("btTableConstruct", page);
    m_btRef = button("btTableRef", page);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btImport);
    buttons->addStretch(1);
    buttons->addWidget(m_btConstruct);
    buttons->addWidget(m_btRef);
    layout->addWidget(m_lbUser, 0, 0);
    layout->addWidget(m_cbUser, 0, 1);
    layout->addWidget(m_lbTable, 1, 0, Qt::AlignTop);
    layout->addWidget(m_lbTables, 1, 1);
    layout->addWidget(m_dgColumns, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // Spare height splits 1:2 between the table list and the column grid.
    layout->setRowStretch(1, 1);
    layout->setRowStretch(2, 2);

    connect(m_cbUser, &QComboBox::textActivated, this, &EditPLTools::userChosen);
    // A typed name is taken when editing finishes; a name picked from the list comes through
    // textActivated.
    connect(m_cbUser->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { userChosen(m_cbUser->currentText()); });
    // currentTextChanged also fires with an empty string when the list is cleared, which
    // tableChosen ignores.
    connect(m_lbTables, &QListWidget::currentTextChanged, this, &EditPLTools::tableChosen);
    connect(m_dgColumns, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { columnDoubleClicked(row); });
    connect(m_btImport, &QPushButton::clicked, this, &EditPLTools::btImportClick);
    connect(m_btConstruct, &QPushButton::clicked, this, [this] {
        // Both windows get the owner trimmed and uppercased and the current table, or an empty
        // string when no table is selected.
        auto* constructors = new TfmTableContent(m_session, &m_messenger, this);
        constructors->cUpor = m_cbUser->currentText().trimmed().toUpper();
        constructors->cTabela = m_lbTables->currentItem() ? m_lbTables->currentItem()->text() : QString();
        constructors->setWindowModality(Qt::WindowModal);
        constructors->show();
    });
    connect(m_btRef, &QPushButton::clicked, this, [this] {
        auto* ref = new TfmRef(m_session, this, &m_messenger);
        // Deleted on close, so repeated clicks do not pile up hidden windows.
        ref->setAttribute(Qt::WA_DeleteOnClose);
        ref->currUser = m_cbUser->currentText().trimmed().toUpper();
        ref->currTable = m_lbTables->currentItem() ? m_lbTables->currentItem()->text() : QString();
        ref->show();
    });
    return page;
}

QWidget* EditPLTools::buildTemplatePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTemplate"));
    auto* layout = new QGridLayout(page);
    m_lbCode = new QLabel(page);
    m_edCode = new QLineEdit(page);
    m_edCode->setObjectName(QStringLiteral("edTplCode"));
    m_lbCode->setBuddy(m_edCode);
    m_btFind = button("btTplFind", page);
    m_dgTemplates = grid("dgTemplates", 2, page);
    m_dgTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lbDesc = new QLabel(page);
    m_edDesc = new QLineEdit(page);
    m_edDesc->setObjectName(QStringLiteral("edTplDesc"));
    m_meCont = new QPlainTextEdit(page);
    m_meCont->setObjectName(QStringLiteral("meTplCont"));
    // Double-clicks on the content are caught in eventFilter to hide or show the template grid.
    m_meCont->viewport()->installEventFilter(this);
    m_btNew = button("btTplNew", page);
    m_btUpdate = button("btTplUpdate", page);
    m_btSave = button("btTplSave", page);
    m_btCancel = button("btTplCancel", page);
    m_btCopy = button("btTplCopy", page);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_btNew, m_btUpdate, m_btSave, m_btCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_btCopy);
    layout->addWidget(m_lbCode, 0, 0);
    layout->addWidget(m_edCode, 0, 1);
    layout->addWidget(m_btFind, 0, 2);
    layout->addWidget(m_dgTemplates, 1, 0, 1, 3);
    layout->addWidget(m_lbDesc, 2, 0);
    layout->addWidget(m_edDesc, 2, 1, 1, 2);
    layout->addWidget(m_meCont, 3, 0, 1, 3);
    layout->addLayout(buttons, 4, 0, 1, 3);
    layout->setRowStretch(1, 2);
    layout->setRowStretch(3, 1);

    connect(m_btFind, &QPushButton::clicked, this, &EditPLTools::btFindClick);
    // Enter searches only in Find mode, so pressing it while typing a new template's code does not
    // replace the fields with search results.
    connect(m_edCode, &QLineEdit::returnPressed, this, [this] {
        if (m_mode == TemplateMode::Find)
            btFindClick();
    });
    // currentCellChanged passes four arguments; only the new row is used.
    connect(m_dgTemplates, &QTableWidget::currentCellChanged, this, [this](int row) { templateChosen(row); });
    connect(m_meCont, &QPlainTextEdit::textChanged, this, [this] {
        // The column holds at most this many characters; more would fail at the server.
        const QString text = m_meCont->toPlainText();
        if (text.size() > plsql::PlTemplate::kMaxContent) {
            // setPlainText fires textChanged again, but the text is then exactly kMaxContent long,
            // so the handler stops after one round; the cursor moves to the end of what is kept.
            m_meCont->setPlainText(text.left(plsql::PlTemplate::kMaxContent));
            m_meCont->moveCursor(QTextCursor::End);
        }
    });
    connect(m_btNew, &QPushButton::clicked, this, &EditPLTools::btNewClick);
    connect(m_btUpdate, &QPushButton::clicked, this, &EditPLTools::btUpdateClick);
    connect(m_btSave, &QPushButton::clicked, this, &EditPLTools::btSaveClick);
    connect(m_btCancel, &QPushButton::clicked, this, &EditPLTools::btCancelClick);
    connect(m_btCopy, &QPushButton::clicked, this, &EditPLTools::btCopyClick);
    return page;
}

QWidget* EditPLTools::buildFilePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsFile"));
    auto* layout = new QVBoxLayout(page);
    m_btOpenFile = button("btOpenFile", page);
    m_meCompare = new TSqlEditor(page);
    m_meCompare->setObjectName(QStringLiteral("meCompare"));
    m_meCompare->setPlsqlColouring(true);
    // Only a view to compare with: edits here would have nowhere to be saved.
    m_meCompare->setReadOnly(true);
    // Key and mouse releases in the compare editor refresh its line label through eventFilter.
    m_meCompare->textWidget()->installEventFilter(this);
    m_lbCompareLine = new QLabel(page);
    m_lbCompareLine->setObjectName(QStringLiteral("lbCompareLine"));
    m_lbCompareFile = new QLabel(page);
    m_lbCompareFile->setObjectName(QStringLiteral("lbCompareFile"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_btOpenFile);
    top->addStretch(1);
    auto* status = new QHBoxLayout;
    status->addWidget(m_lbCompareLine);
    status->addWidget(m_lbCompareFile, 1);
    layout->addLayout(top);
    layout->addWidget(m_meCompare, 1);
    layout->addLayout(status);
    connect(m_btOpenFile, &QPushButton::clicked, this, [this] { OpenFile(); });
    return page;
}

void EditPLTools::setTexts()
{
    // Tab indexes 0, 1 and 2 follow the order in which the constructor added the pages.
    m_pages->setTabText(0, tr("Structure"));
    m_pages->setTabToolTip(0, tr("Tables (structure)"));
    m_pages->setTabText(1, tr("Template"));
    m_pages->setTabToolTip(1, tr("Template"));
    m_pages->setTabText(2, tr("File"));
    m_pages->setTabToolTip(2, tr("Open File"));
    m_lbUser->setText(tr("User:"));
    m_lbTable->setText(tr("Table:"));
    m_dgColumns->setHorizontalHeaderLabels({tr("Column"), tr("Type"), tr("Length")});
    m_btImport->setText(tr("Import"));
    m_btImport->setToolTip(tr("Import"));
    m_btConstruct->setText(tr("Table construct."));
    m_btConstruct->setToolTip(tr("Table construct."));
    m_btRef->setText(tr("Table Ref."));
    m_lbCode->setText(tr("Template:"));
    m_btFind->setText(tr("&Find"));
    m_dgTemplates->setHorizontalHeaderLabels({tr("Code"), tr("Description")});
    m_lbDesc->setText(tr("Description:"));
    m_btNew->setText(tr("&New"));
    m_btUpdate->setText(tr("&Update"));
    m_btSave->setText(tr("&Save"));
    m_btCancel->setText(tr("Cancel"));
    m_btCopy->setText(tr("&Copy"));
    m_btOpenFile->setText(tr("Open File"));
    m_btOpenFile->setToolTip(tr("Open File"));
    // Rebuilds the compare status labels so their prefixes use the current language.
    updateCompareStatus();
}

bool EditPLTools::isBusy() const
{
    // Waiting requests count too, since between two queued calls the worker can be idle while more
    // work remains.
    return m_worker->isRunning() || !m_queue.empty();
}

void EditPLTools::run(std::function<void(db::Session&)> read, std::function<void()> show)
{
    // One call at a time on the main session; a request made meanwhile waits for its turn.
    m_queue.push_back({std::move(read), std::move(show)});
    // When a call is running, the new pair is started later from that call's finishing step
    // through startNext.
    if (!m_worker->isRunning())
        startNext();
}

void EditPLTools::startNext()
{
    if (m_queue.empty())
        return;
    // Moving the pair out before pop_front keeps both functions alive after the queue entry is
    // gone.
    auto [read, show] = std::move(m_queue.front());
    m_queue.pop_front();
    // Aliasing constructor with an empty owner: the pointer refers to m_session without owning it,
    // so the worker never deletes the main session, which must outlive the call.
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &m_session);
    m_worker->start(shared, [this, read, show](SessionWorker::Call& call) {
        // Shared so the message written by the worker-side read is still there when the finishing
        // step runs later.
        auto error = std::make_shared<QString>();
        call.hold([&] {
            // Only db::OraError is turned into a message; any other exception is not caught here.
            try {
                read(call.session());
            } catch (const db::OraError& e) {
                *error = e.message();
            }
        });
        // Handed back to the worker to run after the read; show runs only when the read raised no
        // OraError, otherwise the message goes to the messenger.
        return std::function<void()>([this, error, show] {
            if (error->isEmpty())
                show();
            else
                m_messenger.error(this, *error);
            // Chains the next queued request; callFinished follows only when nothing more was
            // started. With three requests queued, the first two finishes each start the next and
            // only the third emits the signal.
            startNext();
            if (!m_worker->isRunning())
                Q_EMIT callFinished();
        });
    });
}

void EditPLTools::opened()
{
    // Users are read once per opening; closed resets the flag so the next opening reads them
    // again.
    if (m_usersRead)
        return;
    auto users = std::make_shared<QStringList>();
    // The worker fills the list through the shared pointer, and only the show step reads it.
    run([users](db::Session& s) { *users = plsql::listUsers(s); },
        [this, users] {
            m_usersRead = true;
            m_cbUser->clear();
            m_cbUser->addItems(*users);
            const QString me = m_state.connUser.toUpper();
            // indexOf gives -1 when the connected user is not listed, leaving no entry selected;
            // that user's tables are still requested whenever the name is not empty.
            m_cbUser->setCurrentIndex(int(users->indexOf(me)));
            if (!me.isEmpty())
                userChosen(me);
        });
}

void EditPLTools::closed()
{
    // Clearing the flag and the lists makes the next opened call start from a fresh user list.
    m_usersRead = false;
    m_cbUser->clear();
    m_lbTables->clear();
    m_dgColumns->setRowCount(0);
    m_columns.clear();
}

// Structure

void EditPLTools::userChosen(const QString& user)
{
    auto tables = std::make_shared<QStringList>();
    // Owner names are sent trimmed and uppercased, so " app " asks for APP; a blank entry sends
    // nothing.
    const QString owner = user.trimmed().toUpper();
    if (owner.isEmpty())
        return;
    run([tables, owner](db::Session& s) { *tables = plsql::listTables(s, owner); },
        [this, tables] {
            // The old tables and columns are cleared only when the new list arrives, so a failed
            // read leaves them shown.
            m_lbTables->clear();
            m_dgColumns->setRowCount(0);
            m_columns.clear();
            m_lbTables->addItems(*tables);
        });
}

void EditPLTools::tableChosen(const QString& table)
{
    if (table.isEmpty())
        return;
    auto columns = std::make_shared<std::vector<plsql::TableColumn>>();
    const QString owner = m_cbUser->currentText();
    run([columns, owner, table](db::Session& s) { *columns = plsql::listColumns(s, owner, table); },
        [this, columns] {
            // m_columns stays parallel to the grid: grid row r is m_columns[r], which
            // columnDoubleClicked and btImportClick rely on.
            m_columns = *columns;
            m_dgColumns->setRowCount(int(m_columns.size()));
            for (int r = 0; r < int(m_columns.size()); ++r) {
                const plsql::TableColumn& c = m_columns[std::size_t(r)];
                setRow(m_dgColumns, r, {c.name, c.dataType, c.dataLength});
            }
            m_dgColumns->resizeColumnsToContents();
        });
}

void EditPLTools::columnDoubleClicked(int row)
{
    // Row -1 or a row past the list does nothing, and a read-only target gets nothing.
    if (row < 0 || row >= int(m_columns.size()) || m_target->isReadOnly())
        return;
    m_target->insertAtCursor(
        plsql::columnInsertText(worksheet::getClipboard(), m_columns[std::size_t(row)].name));
    m_target->setFocus();
}

void EditPLTools::btImportClick()
{
    QStringList names;
    for (int r = 0; r < int(m_columns.size()); ++r) {
        // With whole-row selection, the item in column 0 stands for its row; names go in grid
        // order, not in the order they were clicked.
        if (m_dgColumns->item(r, 0) && m_dgColumns->item(r, 0)->isSelected())
            names << m_columns[std::size_t(r)].name;
    }
    if (names.isEmpty() || m_target->isReadOnly())
        return;
    m_target->insertAtCursor(plsql::columnsImportText(worksheet::getClipboard(), names));
    m_target->setFocus();
}

// Template

void EditPLTools::setTemplateMode(TemplateMode mode)
{
    m_mode = mode;
    // Find mode enables Find and New, enables Update only with a template row current, makes the
    // fields read-only and leaves the grid usable. New and Update enable only Save and Cancel,
    // make description and content editable and lock the grid; only New also lets the code be
    // edited.
    const bool finding = mode == TemplateMode::Find;
    m_btFind->setEnabled(finding);
    m_btNew->setEnabled(finding);
    m_btUpdate->setEnabled(finding && m_dgTemplates->currentRow() >= 0);
    m_btSave->setEnabled(!finding);
    m_btCancel->setEnabled(!finding);
    // The code is the key of an update: it stays as shown.
    m_edCode->setReadOnly(mode == TemplateMode::Update);
    m_edDesc->setReadOnly(finding);
    m_meCont->setReadOnly(finding);
    m_dgTemplates->setEnabled(finding);
}

void EditPLTools::btFindClick()
{
    auto found = std::make_shared<std::vector<plsql::PlTemplate>>();
    const QString code = m_edCode->text();
    run([found, code](db::Session& s) { *found = plsql::findTemplates(s, code); },
        [this, found] {
            m_templates = *found;
            // Signals are off while rows are rewritten, so shrinking or refilling the grid does
            // not call templateChosen halfway through.
            m_dgTemplates->blockSignals(true);
            m_dgTemplates->setRowCount(int(m_templates.size()));
            for (int r = 0; r < int(m_templates.size()); ++r)
                setRow(m_dgTemplates, r,
                       {m_templates[std::size_t(r)].sifra, m_templates[std::size_t(r)].desc});
            // Clearing the current cell makes the later setCurrentCell(0, 0) a real change, so
            // templateChosen fills the fields from the first template even if row 0 was current
            // before.
            m_dgTemplates->setCurrentCell(-1, -1);
            m_dgTemplates->blockSignals(false);
            // A double-click on the content may have hidden the grid; a new search shows it again.
            m_dgTemplates->show();
            if (!m_templates.empty())
                m_dgTemplates->setCurrentCell(0, 0);
            // Recomputed after the rows change, so Update is enabled only with a current row; an
            // empty result leaves the fields as they were and Update off.
            setTemplateMode(TemplateMode::Find);
        });
}

void EditPLTools::templateChosen(int row)
{
    if (row < 0 || row >= int(m_templates.size()))
        return;
    const plsql::PlTemplate& t = m_templates[std::size_t(row)];
    m_edCode->setText(t.sifra);
    m_edDesc->setText(t.desc);
    m_meCont->setPlainText(t.cont);
    // Re-applies the current mode so Update becomes enabled once a row is current.
    setTemplateMode(m_mode);
}

void EditPLTools::btNewClick()
{
    // Code and description are cleared but the content stays, so the current text can start a new
    // template.
    m_edCode->clear();
    m_edDesc->clear();
    setTemplateMode(TemplateMode::New);
    m_edCode->setFocus();
}

void EditPLTools::btUpdateClick()
{
    if (m_dgTemplates->currentRow() < 0)
        return;
    setTemplateMode(TemplateMode::Update);
    m_edDesc->setFocus();
}

void EditPLTools::btSaveClick()
{
    if (m_mode == TemplateMode::Find)
        return;
    // The code is trimmed and uppercased, so " my_tpl " is saved as MY_TPL; an empty code stops
    // here with a message.
    const plsql::PlTemplate tpl{m_edCode->text().trimmed().toUpper(), m_edDesc->text(),
                                m_meCont->toPlainText()};
    if (tpl.sifra.isEmpty()) {
        m_messenger.error(this, tr("The template has no code."));
        return;
    }
    const bool asNew = m_mode == TemplateMode::New;
    // Asked on this side before queueing, and handed to saveTemplate as a plain bool.
    const bool otherWork = m_hooks.otherWorkOpen && m_hooks.otherWorkOpen();
    auto saved = std::make_shared<plsql::TemplateSave>();
    run([saved, otherWork, tpl,
         asNew](db::Session& s) { *saved = plsql::saveTemplate(s, otherWork, tpl, asNew); },
        [this, saved, tpl] {
            if (!saved->ok) {
                // On failure the mode stays New or Update, so the entered text can be corrected
                // and saved again.
                m_messenger.error(this, saved->message);
                return;
            }
            // Back to finding, with the saved template found.
            m_edCode->setText(tpl.sifra);
            setTemplateMode(TemplateMode::Find);
            // Queues a second call, after which the grid lists what a search for the saved code
            // finds.
            btFindClick();
        });
}

void EditPLTools::btCancelClick()
{
    // The content is kept; Find mode makes it read-only again.
    m_edCode->clear();
    m_edDesc->clear();
    setTemplateMode(TemplateMode::Find);
}

void EditPLTools::btCopyClick()
{
    const QString text = m_meCont->toPlainText();
    // Nothing is inserted from an empty template or into a read-only editor.
    if (text.isEmpty() || m_target->isReadOnly())
        return;
    m_target->insertAtCursor(worksheet::prepareInsertTemplate(true, text));
    m_target->setFocus();
}

// File

bool EditPLTools::OpenFile(const QString& path)
{
    QString chosen = path;
    // A cancelled dialog also yields an empty name, which clears the compare editor and its file
    // name and returns false.
    if (chosen.isEmpty())
        chosen = QFileDialog::getOpenFileName(this, tr("Open File"), m_state.TmpCurrentEditInitDir);
    if (chosen.isEmpty()) {
        m_meCompare->clear();
        m_compareFile.clear();
        updateCompareStatus();
        return false;
    }
    QFile file(chosen);
    // On an open failure the previously loaded text stays.
    if (!file.open(QIODevice::ReadOnly)) {
        m_messenger.error(this, chosen + QStringLiteral(": ") + file.errorString());
        return false;
    }
    // Decoded with common::decodeText and split into lines before display; unlike the main editor,
    // no encoding or line end is kept.
    m_meCompare->setLines(common::splitLines(common::decodeText(file.readAll())));
    // Stored as an absolute path; updateCompareStatus shows it with the platform's separators.
    m_compareFile = QFileInfo(chosen).absoluteFilePath();
    updateCompareStatus();
    return true;
}

void EditPLTools::updateCompareStatus()
{
    m_lbCompareLine->setText(tr("Line:") + QLatin1Char(' ') + QString::number(m_meCompare->cursorLine()));
    m_lbCompareFile->setText(tr("File Name:") + QLatin1Char(' ') + QDir::toNativeSeparators(m_compareFile));
}

bool EditPLTools::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_meCont->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // More room for a long text.
        m_dgTemplates->setVisible(!m_dgTemplates->isVisible());
    } else if (watched == m_meCompare->textWidget() &&
               (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)) {
        updateCompareStatus();
    }
    // Events are always passed on, so the editors still receive the clicks and keys seen here.
    return QWidget::eventFilter(watched, event);
}

} // namespace vexa::ui
