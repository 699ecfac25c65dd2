/*
 * Builds three worksheet pages. One browses an owner's procedures, functions and packages and
 * writes a call block into the editor. One reads a table's columns and writes a select statement,
 * and one shows two fixed reference texts. Each dictionary read goes through BuilderContext::run,
 * which gets a closure taking the session and returning a second closure that fills the widgets,
 * plus an error handler; run returns false when it could not start. The second closures reach the
 * page only through a QPointer and do nothing once the page is gone.
 */
#include "WorksheetBuilders.h"

#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace vexa::ui {

namespace {

// Item data role under which a tree leaf keeps its position in m_callables; roots and package
// nodes have no value under it.
constexpr int kCallableIndex = Qt::UserRole;
// The only editable column of the parameter grid; the other three are read-only copies of the
// dictionary row.
constexpr int kValueColumn = 3;
// Holds + when the column goes into the select list and a blank otherwise; a click on it toggles
// between the two.
constexpr int kShowColumn = 0;
// The one editable column of the column grid; its trimmed text becomes that column's filter.
constexpr int kFilterColumn = 8;

// Cell that shows the text but clears only the editable flag, keeping the item's other default
// flags.
QTableWidgetItem* readOnlyCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(width);
    return e;
}

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The reference texts are English only, as they were written.
const char* const kHintsText = R"(OPTIMIZER HINTS
A hint is a comment that starts with a plus sign, right after SELECT, UPDATE, INSERT or DELETE:
    select /*+ HINT(arguments) */ ...
A table that has an alias in the FROM clause must be named by its alias in the hint.
A hint with a mistake in it is ignored without a message.

FULL(table)
    Read the whole table instead of using an index.
    select /*+ FULL(a) */ a.* from artikli a where a.naziv like 'V%'

INDEX(table index ...)
    Reach the table through the index named (or the best of those named).
    select /*+ INDEX(a artikli_pk) */ a.* from artikli a where a.id between 100 and 200

INDEX_ASC(table index)
    Like INDEX, the index range read in ascending order.
    select /*+ INDEX_ASC(d dok_datum_ix) */ d.* from dokumenti d where d.datum > sysdate - 7

INDEX_DESC(table index)
    The index range read in descending order: the newest rows first.
    select /*+ INDEX_DESC(d dok_datum_ix) */ d.* from dokumenti d where rownum <= 10

INDEX_COMBINE(table index ...)
    Combine bitmap access paths of the indexes named.
    select /*+ INDEX_COMBINE(k kup_regija_bx kup_tip_bx) */ count(*) from kupci k
      where k.regija = 3 or k.tip = 'B'

INDEX_FFS(table index)
    Read the whole index instead of the table (fast full scan): when the index holds every column needed.
    select /*+ INDEX_FFS(a artikli_pk) */ count(a.id) from artikli a

ORDERED
    Join the tables in the order of the FROM clause.
    select /*+ ORDERED */ d.id, p.kolicina from dokumenti d, postavke p where p.dok_id = d.id

CACHE(table)
    Keep the blocks of a full read of a small table at the hot end of the buffer cache.
    select /*+ FULL(s) CACHE(s) */ * from sifranti s

NOCACHE(table)
    Blocks of a full read go to the cold end of the buffer cache (the usual behaviour).
    select /*+ FULL(l) NOCACHE(l) */ * from dnevnik l
)";

// Shown by the Queries button; the hints text above is shown by Hints and when the page opens.
const char* const kQueriesText = R"(HIERARCHICAL QUERIES
Rows that point to their parent are walked from the roots down:
    select lpad(' ', 2 * (level - 1)) || naziv as drevo, level
      from organizacija
     start with nadrejeni is null
   connect by prior id = nadrejeni
     order siblings by naziv
START WITH picks the roots, CONNECT BY PRIOR says which column of the parent row the child row points at,
LEVEL is 1 for a root. A WHERE clause filters rows after the walk; a condition in CONNECT BY prunes
whole branches.

HAVING
WHERE filters rows before they are grouped; HAVING filters the groups:
    select kupec_id, count(*), sum(znesek)
      from racuni
     where datum >= to_date('01.01.2024', 'DD.MM.YYYY')
     group by kupec_id
    having sum(znesek) > 10000

CARTESIAN PRODUCTS
Two tables in the FROM clause with no condition between them give every row of one with every row of the
other (rows of A times rows of B):
    select a.id, b.id from artikli a, skladisca b
Mostly a forgotten join condition; on purpose it builds all combinations, e.g. each article in each store.

OUTER JOINS
A row of one table is kept even when the other has no matching row; the missing columns are NULL.
    select k.naziv, r.znesek
      from kupci k, racuni r
     where r.kupec_id (+) = k.id
The (+) marks the side that may be missing. The same in ANSI form:
    select k.naziv, r.znesek
      from kupci k left outer join racuni r on r.kupec_id = k.id
A further condition on the outer table needs (+) too (r.znesek (+) > 0), or it turns the join into an
inner one.
)";

} // namespace

// ---- Call builder ------------------------------------------------------------------------------------

CallBuilderPage::CallBuilderPage(BuilderContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("tsBuilderProc"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    m_lbUser = label(this, "lbUser");
    m_edUser = lineEdit(this, "edUser", 140);
    // Starting owner, replaced by the owner passed to the first showFirstTime call.
    m_edUser->setText(QStringLiteral("KALM"));
    m_lbFilter = label(this, "lbFilter");
    m_edFilter = lineEdit(this, "edFilter", 180);
    m_btRefresh = button(this, "btRefresh");
    m_btPrepare = button(this, "btPrepare");
    for (QWidget* w : std::initializer_list<QWidget*>{m_lbUser, m_edUser, m_lbFilter, m_edFilter, m_btRefresh,
                                                      m_btPrepare})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_tvSQL = new QTreeWidget(splitter);
    m_tvSQL->setObjectName(QStringLiteral("tvSQL"));
    m_tvSQL->setHeaderHidden(true);
    // Three fixed roots that live as long as the tree; refresh replaces only their children.
    m_tnProc = new QTreeWidgetItem(m_tvSQL, {QStringLiteral("PROCEDURE")});
    m_tnFunc = new QTreeWidgetItem(m_tvSQL, {QStringLiteral("FUNCTION")});
    m_tnPck = new QTreeWidgetItem(m_tvSQL, {QStringLiteral("PACKAGE")});
    m_sgParams = new QTableWidget(0, 4, splitter);
    m_sgParams->setObjectName(QStringLiteral("sgParams"));
    // The headings are the dictionary's words and stay English.
    m_sgParams->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Data_Type"),
                                           QStringLiteral("In/Out"), QStringLiteral("Value")});
    m_sgParams->horizontalHeader()->setStretchLastSection(true);
    m_sgParams->verticalHeader()->hide();
    // Stays hidden until a subprogram that has parameters is chosen.
    m_sgParams->hide();
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    connect(m_btRefresh, &QPushButton::clicked, this, &CallBuilderPage::refresh);
    connect(m_edUser, &QLineEdit::editingFinished, this, [this] {
        // Only an edit that changed the text re-reads the tree. The flag is cleared first, so a
        // further editingFinished for the same change does nothing.
        if (m_edUser->isModified()) {
            m_edUser->setModified(false);
            refresh();
        }
    });
    connect(m_btPrepare, &QPushButton::clicked, this, &CallBuilderPage::prepareStatement);
    connect(m_tvSQL, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { nodeChosen(current); });
    setTexts();
}

void CallBuilderPage::setTexts()
{
    m_lbUser->setText(tr("User:"));
    m_lbFilter->setText(tr("Name:"));
    m_btRefresh->setText(tr("&Refresh"));
    m_btPrepare->setText(tr("&Prepare Statement"));
}

void CallBuilderPage::showFirstTime(const QString& owner)
{
    // Runs once per page: the flag stays false after the first call, so later visits keep the
    // user's owner and tree.
    if (!m_firstTimeFunc)
        return;
    m_firstTimeFunc = false;
    m_edUser->setText(owner.toUpper());
    m_btRefresh->setDefault(true);
    refresh();
}

void CallBuilderPage::refresh()
{
    const QString owner = m_edUser->text();
    const QString filter = m_edFilter->text();
    // Owner and filter are copied now, so edits made after the click do not change what is asked
    // for.
    QPointer<CallBuilderPage> self(this);
    const bool started = m_context.run(
        [self, owner, filter](db::Session& session) -> std::function<void()> {
            // The tree goes into a shared_ptr so that the returned closure, which std::function
            // must be able to copy, carries it without copying every node.
            auto tree =
                std::make_shared<worksheet::CallableTree>(worksheet::readCallables(session, owner, filter));
            return [self, tree] {
                if (!self)
                    return;
                CallBuilderPage& page = *self;
                // The nodes go away under the current one: no node is chosen on the way.
                const QSignalBlocker quiet(page.m_tvSQL);
                // The current item is cleared before the children are deleted, so the tree never
                // points at a deleted node.
                page.m_tvSQL->setCurrentItem(nullptr);
                // takeChildren detaches each root's children and qDeleteAll frees them; the three
                // roots stay.
                for (QTreeWidgetItem* root : {page.m_tnProc, page.m_tnFunc, page.m_tnPck})
                    qDeleteAll(root->takeChildren());
                // m_callables is rebuilt together with the leaves, so every stored index points
                // into the new list.
                page.m_callables.clear();
                page.m_sgParams->hide();
                const auto addLeaf = [&page](QTreeWidgetItem* parent, const worksheet::Callable& c) {
                    auto* item = new QTreeWidgetItem(parent, {c.nodeText()});
                    // The index is the list size before push_back: the first leaf gets 0 and the
                    // second gets 1, matching their slots in m_callables.
                    item->setData(0, kCallableIndex, int(page.m_callables.size()));
                    if (!c.overload.isEmpty())
                        item->setToolTip(0, tr("Overload %1").arg(c.overload));
                    page.m_callables.push_back(c);
                };
                for (const worksheet::Callable& c : tree->procedures)
                    addLeaf(page.m_tnProc, c);
                for (const worksheet::Callable& c : tree->functions)
                    addLeaf(page.m_tnFunc, c);
                // Package nodes carry no index, so choosing one hides the parameter grid, and
                // Prepare ignores it.
                for (const worksheet::PackageNode& p : tree->packages) {
                    auto* node = new QTreeWidgetItem(page.m_tnPck, {p.text()});
                    for (const worksheet::Callable& c : p.subprograms)
                        addLeaf(node, c);
                }
                // Emitted only after all three roots are filled.
                Q_EMIT page.dictionaryRead();
            };
        },
        [self](const QString& message) {
            if (self)
                self->m_context.messenger->error(self->window(), message);
        });
    // Only a refused start gets this message; a failed read reports through the error handler
    // instead.
    if (!started)
        m_context.messenger->error(window(), tr("A statement is running; try again when it has ended."));
}

const worksheet::Callable* CallBuilderPage::callableOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const QVariant index = item->data(0, kCallableIndex);
    // Rejects items with no index and indexes outside m_callables, for example 5 when three
    // callables are stored.
    if (!index.isValid() || index.toInt() < 0 || index.toInt() >= int(m_callables.size()))
        return nullptr;
    return &m_callables[std::size_t(index.toInt())];
}

void CallBuilderPage::nodeChosen(QTreeWidgetItem* item)
{
    const worksheet::Callable* callable = callableOf(item);
    if (!callable) {
        // A root or a package node: nothing to call.
        m_sgParams->hide();
        return;
    }
    // The callable is copied into the closure, so the read does not depend on m_callables, which
    // refresh clears and refills.
    const worksheet::Callable target = *callable;
    QPointer<CallBuilderPage> self(this);
    const bool started = m_context.run(
        [self, target](db::Session& session) -> std::function<void()> {
            auto rows = std::make_shared<std::vector<worksheet::ParameterRow>>(
                worksheet::readParameters(session, target));
            return [self, rows] {
                if (self) {
                    // Fills the grid for the subprogram that was chosen when the read began.
                    self->showParameters(*rows);
                    Q_EMIT self->dictionaryRead();
                }
            };
        },
        [self](const QString& message) {
            if (self)
                self->m_context.messenger->error(self->window(), message);
        });
    if (!started)
        m_context.messenger->error(window(), tr("A statement is running; try again when it has ended."));
}

void CallBuilderPage::showParameters(const std::vector<worksheet::ParameterRow>& rows)
{
    // Setting the count to zero first drops every old item before the new rows are made.
    m_sgParams->setRowCount(0);
    m_sgParams->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const worksheet::ParameterRow& row = rows[std::size_t(r)];
        m_sgParams->setItem(r, 0, readOnlyCell(row.name));
        m_sgParams->setItem(r, 1, readOnlyCell(row.dataType));
        m_sgParams->setItem(r, 2, readOnlyCell(row.inOut));
        // The value cell starts empty; it is where the user types the argument.
        m_sgParams->setItem(r, kValueColumn, new QTableWidgetItem(QString()));
    }
    // A subprogram without parameters leaves the grid hidden, and prepareStatement then builds a
    // call without arguments.
    m_sgParams->setVisible(!rows.empty());
}

void CallBuilderPage::prepareStatement()
{
    QTreeWidgetItem* item = m_tvSQL->currentItem();
    const worksheet::Callable* callable = callableOf(item);
    if (!callable)
        return;
    std::vector<worksheet::ParameterRow> rows;
    // Without the grid the call has no arguments.
    if (!m_sgParams->isHidden()) {
        for (int r = 0; r < m_sgParams->rowCount(); ++r) {
            const auto cell = [this, r](int c) {
                const QTableWidgetItem* i = m_sgParams->item(r, c);
                return i ? i->text() : QString();
            };
            // Each row keeps the dictionary's name, type and direction together with the typed
            // value; a missing item reads as an empty string.
            rows.push_back({cell(0), cell(1), cell(2), cell(kValueColumn)});
        }
    }
    // A subprogram's node shows its whole name from now on; the name comes from what the node keeps, so a
    // second Prepare reads the same.
    item->setText(0, callable->callName());
    // callBlock gets the same call name, and the rows in grid order.
    m_context.writeEditor(worksheet::callBlock(callable->callName(), rows));
}

// ---- Select builder ----------------------------------------------------------------------------------

SelectBuilderPage::SelectBuilderPage(BuilderContext context, QWidget* parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("tsBuilderSelect"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    m_lbUser = label(this, "lbUserTabela");
    m_edUserTabela = lineEdit(this, "edUserTabela", 140);
    m_lbFilter = label(this, "lbFilterTabela");
    m_edFilterTabela = lineEdit(this, "edFilterTabela", 120);
    // A lone % here is sent as an empty filter by fillTables.
    m_edFilterTabela->setText(QStringLiteral("%"));
    m_lbTable = label(this, "lbTabela");
    m_cbTabela = new QComboBox(this);
    m_cbTabela->setObjectName(QStringLiteral("cbTabela"));
    m_cbTabela->setMinimumWidth(200);
    // The page watches the combo's focus so that the table list is read on entering it.
    m_cbTabela->installEventFilter(this);
    m_cbLive = new QCheckBox(this);
    m_cbLive->setObjectName(QStringLiteral("cbLive"));
    m_btStatement = button(this, "btStatement");
    for (QWidget* w : std::initializer_list<QWidget*>{m_lbUser, m_edUserTabela, m_lbFilter, m_edFilterTabela,
                                                      m_lbTable, m_cbTabela, m_cbLive, m_btStatement})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);

    m_sgColumns = new QTableWidget(0, 9, this);
    m_sgColumns->setObjectName(QStringLiteral("sgColumns"));
    m_sgColumns->setHorizontalHeaderLabels(
        {QStringLiteral("Show"), QStringLiteral("Column name"), QStringLiteral("Type"), QStringLiteral("Len"),
         QStringLiteral("Prec"), QStringLiteral("Scale"), QStringLiteral("Null"), QStringLiteral("Default"),
         QStringLiteral("Filter")});
    m_sgColumns->horizontalHeader()->setStretchLastSection(true);
    m_sgColumns->verticalHeader()->hide();
    m_sgColumns->setColumnWidth(kShowColumn, 40);
    m_sgColumns->hide();
    layout->addWidget(m_sgColumns, 1);

    // textActivated fires only when the user chooses an entry, not for the setCurrentIndex calls
    // made after a read.
    connect(m_cbTabela, &QComboBox::textActivated, this, &SelectBuilderPage::tableChosen);
    connect(m_sgColumns, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != kShowColumn)
            return;
        QTableWidgetItem* item = m_sgColumns->item(row, kShowColumn);
        // Toggles between + and a blank; any other text also turns into +.
        item->setText(item->text() == QLatin1String("+") ? QStringLiteral(" ") : QStringLiteral("+"));
    });
    connect(m_btStatement, &QPushButton::clicked, this, &SelectBuilderPage::prepareStatement);
    setTexts();
}

void SelectBuilderPage::setTexts()
{
    m_lbUser->setText(tr("User:"));
    // "Filter:" stays English in both languages.
    m_lbFilter->setText(QStringLiteral("Filter:"));
    m_lbTable->setText(tr("Table:"));
    m_cbLive->setText(tr("Live query"));
    m_btStatement->setText(tr("Statement"));
}

bool SelectBuilderPage::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the table list reads the tables of the owner and filter given now.
    if (watched == m_cbTabela && event->type() == QEvent::FocusIn)
        fillTables();
    // The event still goes on to the combo: the base filter does not stop it.
    return QWidget::eventFilter(watched, event);
}

void SelectBuilderPage::fillTables()
{
    const QString owner = m_edUserTabela->text();
    // A filter of exactly % becomes an empty string; any other text, such as ART%, is passed as
    // typed.
    const QString filter =
        m_edFilterTabela->text() == QLatin1String("%") ? QString() : m_edFilterTabela->text();
    QPointer<SelectBuilderPage> self(this);
    m_context.run(
        [self, owner, filter](db::Session& session) -> std::function<void()> {
            const QStringList names = worksheet::readTableNames(session, owner, filter);
            return [self, names] {
                if (!self)
                    return;
                const QString current = self->m_cbTabela->currentText();
                self->m_cbTabela->clear();
                self->m_cbTabela->addItems(names);
                // The previous choice stays selected if the new list still has it; otherwise
                // indexOf gives -1 and the combo shows no current table.
                self->m_cbTabela->setCurrentIndex(int(names.indexOf(current)));
                Q_EMIT self->dictionaryRead();
            };
        },
        [self](const QString& message) {
            if (self)
                self->m_context.messenger->error(self->window(), message);
        });
}

void SelectBuilderPage::tableChosen(const QString& table)
{
    const QString owner = m_edUserTabela->text();
    QPointer<SelectBuilderPage> self(this);
    const bool started = m_context.run(
        [self, owner, table](db::Session& session) -> std::function<void()> {
            auto columns = std::make_shared<std::vector<worksheet::ColumnRow>>(
                worksheet::readColumns(session, owner, table));
            return [self, columns, table] {
                if (!self)
                    return;
                // m_table changes only after the columns were read, so prepareStatement builds
                // from the table whose columns the grid shows.
                self->m_table = table;
                // The combo is set to the table whose columns arrived, when the list holds that
                // name.
                const int at = self->m_cbTabela->findText(table);
                if (at >= 0)
                    self->m_cbTabela->setCurrentIndex(at);
                self->showColumns(*columns);
                Q_EMIT self->dictionaryRead();
            };
        },
        [self](const QString& message) {
            if (self)
                self->m_context.messenger->error(self->window(), message);
        });
    if (!started)
        m_context.messenger->error(window(), tr("A statement is running; try again when it has ended."));
}

void SelectBuilderPage::showColumns(const std::vector<worksheet::ColumnRow>& columns)
{
    m_sgColumns->setRowCount(0);
    m_sgColumns->setRowCount(int(columns.size()));
    for (int r = 0; r < int(columns.size()); ++r) {
        const worksheet::ColumnRow& c = columns[std::size_t(r)];
        // Nine cells in grid column order. Show starts as a blank, so no column is selected, and
        // Filter starts empty.
        const QStringList cells = {
            QStringLiteral(" "), c.name,         c.dataType, c.length, c.precision, c.scale,
            c.nullable,          c.defaultValue, QString()};
        for (int col = 0; col < cells.size(); ++col)
            m_sgColumns->setItem(
                r, col, col == kFilterColumn ? new QTableWidgetItem(cells[col]) : readOnlyCell(cells[col]));
    }
    // Narrow columns, so that the filter column, the one typed into, stays in sight.
    m_sgColumns->resizeColumnsToContents();
    // An empty result, such as a table name the owner does not have, hides the grid.
    m_sgColumns->setVisible(!columns.empty());
}

void SelectBuilderPage::prepareStatement()
{
    // No table's columns have been read yet, so there is nothing to build.
    if (m_table.isEmpty())
        return;
    std::vector<worksheet::ColumnRow> columns;
    for (int r = 0; r < m_sgColumns->rowCount(); ++r) {
        const auto cell = [this, r](int c) {
            const QTableWidgetItem* i = m_sgColumns->item(r, c);
            return i ? i->text() : QString();
        };
        worksheet::ColumnRow c;
        // Only the Show, name, type and filter cells are read back; length, precision and the rest
        // keep their defaults.
        c.shown = cell(kShowColumn) == QLatin1String("+");
        c.name = cell(1);
        c.dataType = cell(2);
        c.filter = cell(kFilterColumn).trimmed();
        columns.push_back(c);
    }
    // The owner comes from the field as it reads now, which may differ from the owner used when
    // the columns were read.
    const QStringList lines =
        worksheet::selectStatement(m_edUserTabela->text(), m_table, columns, m_cbLive->isChecked());
    // The statement's lines are joined with newlines into one text for the editor.
    m_context.writeEditor(lines.join(QLatin1Char('\n')));
}

// ---- Help --------------------------------------------------------------------------------------------

BuilderHelpPage::BuilderHelpPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsHelp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    m_btHints = button(this, "btHints");
    m_btQueries = button(this, "btQueries");
    bar->addWidget(m_btHints);
    bar->addWidget(m_btQueries);
    bar->addStretch();
    layout->addLayout(bar);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("meHelp"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font keeps the indented examples lined up; the TypeWriter hint picks such a
    // font when none is named Monospace.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_text->setFont(fixed);
    layout->addWidget(m_text, 1);
    connect(m_btHints, &QPushButton::clicked, this, [this] { showText(0); });
    connect(m_btQueries, &QPushButton::clicked, this, [this] { showText(1); });
    setTexts();
    // The hints text is shown from the start.
    showText(0);
}

void BuilderHelpPage::setTexts()
{
    m_btHints->setText(tr("Hints"));
    m_btQueries->setText(tr("Queries"));
}

void BuilderHelpPage::showText(int which)
{
    // Any value other than 0 shows the queries text.
    m_text->setPlainText(QString::fromUtf8(which == 0 ? kHintsText : kQueriesText));
}

} // namespace vexa::ui
