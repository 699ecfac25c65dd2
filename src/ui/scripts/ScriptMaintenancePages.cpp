/*
 * Three pages of a script maintenance tool: a statement search, per-script statistics, and a page
 * that deletes whole scripts. Each page hands its database work to its own SessionCalls object.
 * The first callable does the server work with the session and returns a closure that updates the
 * widgets. The second callable gets the error text. A busy() check stops a page from starting a
 * second call while one is running. Choices leave the pages only through the statementChosen,
 * scriptChosen and scriptsDeleted signals.
 */
#include "ScriptMaintenancePages.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/scripts/ScriptRepository.h"
#include "ui/common/SessionCalls.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Makes a label whose buddy takes the focus when the label's mnemonic is used; `parent` owns the
// label.
QLabel* labelFor(QWidget* parent, QWidget* buddy, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// Makes a read-only, fixed-width viewer with an object name, so it can be found by that name.
QPlainTextEdit* textBox(QWidget* parent, const char* name)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return e;
}

} // namespace

// ---- Search ----------------------------------------------------------------------------------------------

ScriptSearchPage::ScriptSearchPage(db::Session& session, Messenger& messenger, QWidget* parent)
    : QWidget(parent), m_messenger(messenger), m_calls(new SessionCalls(session, this))
{
    setObjectName(QStringLiteral("tsSearch"));
    m_edScripts = new QLineEdit(this);
    m_edScripts->setObjectName(QStringLiteral("edSearchScripts"));
    m_edError = new QLineEdit(this);
    m_edError->setObjectName(QStringLiteral("edSearchError"));
    m_edFilter = new QLineEdit(this);
    m_edFilter->setObjectName(QStringLiteral("edSearchFilter"));
    m_cbType = new QComboBox(this);
    m_cbType->setObjectName(QStringLiteral("cbSearchType"));
    // The chosen text, not its index, goes to statementFilter. The "A - " prefix stays
    // untranslated while the word after it is translated.
    m_cbType->addItems({tr("N - NOT EXECUTED"), tr("X - EXECUTED"), tr("D - DELETED"), tr("E - ERRORS"),
                        QStringLiteral("A - ") + tr("ALL")});
    m_btFind = new QPushButton(tr("Refresh"), this);
    m_btFind->setObjectName(QStringLiteral("btFind"));
    auto* head = new QHBoxLayout;
    head->addWidget(labelFor(this, m_edScripts, tr("Script:")));
    head->addWidget(m_edScripts);
    head->addWidget(labelFor(this, m_edError, tr("Error:")));
    head->addWidget(m_edError);
    head->addWidget(labelFor(this, m_edFilter, tr("Content:")));
    head->addWidget(m_edFilter);
    head->addWidget(labelFor(this, m_cbType, tr("Type: ")));
    head->addWidget(m_cbType);
    head->addWidget(m_btFind);

    // The stretch factors below share the height among grid, content and error text in the ratio
    // 3:2:1.
    auto* split = new QSplitter(Qt::Vertical, this);
    m_dbgSearch = new TThemedDBGrid(split);
    m_dbgSearch->setObjectName(QStringLiteral("dbgSearch"));
    // The model is parented to the page, not to the grid, and has no query until a search has been
    // shown.
    m_model = new ResultModel(this);
    m_dbgSearch->setModel(m_model);
    m_meCont = textBox(split, "meSearchCont");
    m_meErr = textBox(split, "meSearchErr");
    split->addWidget(m_dbgSearch);
    split->addWidget(m_meCont);
    split->addWidget(m_meErr);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(split, 1);

    // Double-clicking a row emits that statement. Moving the current row refreshes both text
    // boxes.
    connect(m_btFind, &QPushButton::clicked, this, &ScriptSearchPage::btFindClick);
    connect(m_dbgSearch, &QAbstractItemView::doubleClicked, this, &ScriptSearchPage::dbgSearchDblClick);
    connect(m_dbgSearch->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ScriptSearchPage::showCurrent);
}

ScriptSearchPage::~ScriptSearchPage()
{
    // The model reads from the query; it goes first.
    m_model->setQuery(nullptr);
}

void ScriptSearchPage::btFindClick()
{
    if (m_calls->busy())
        return; // the search asked for before is still reading
    // This is set whether or not the read then succeeds.
    m_refreshed = true;
    // The filter is built here from the widget texts and captured by value, so the session
    // callable reads no widget.
    const scripts::StatementFilter filter = scripts::statementFilter(
        m_edError->text(), m_edFilter->text(), m_edScripts->text(), m_cbType->currentText());
    // The button stays disabled until showFound or the error handler enables it again.
    m_btFind->setEnabled(false);
    m_calls->run(
        [this, filter](db::Session& session) -> std::function<void()> {
            // Read whole here, so that the grid never goes to the server from the UI thread.
            auto found = std::make_shared<db::Query>(session);
            scripts::openFind(*found, filter);
            found->fetchRemaining();
            // The shared_ptr in the closure keeps the query alive until showFound takes it over.
            return [this, found] { showFound(found); };
        },
        [this](const QString& message) {
            m_btFind->setEnabled(true);
            // The model drops the old query before m_quFind releases it, so the grid never reads a
            // freed query. Afterwards the grid and both boxes are empty.
            m_model->setQuery(nullptr);
            m_quFind.reset();
            m_meCont->clear();
            m_meErr->clear();
            m_messenger.error(this, message);
        });
}

void ScriptSearchPage::showFound(std::shared_ptr<db::Query> found)
{
    m_btFind->setEnabled(true);
    // The model is pointed at the new query before the old one is released in the next line, so
    // the old query dies only once nothing reads it.
    m_model->setQuery(found.get());
    m_quFind = std::move(found);
    // Selecting the first row lets the boxes show it straight away. Otherwise showCurrent clears
    // them when the current row is -1.
    if (m_model->rowCount() > 0)
        m_dbgSearch->setCurrentIndex(m_model->index(0, 0));
    showCurrent();
}

// Finds the column by name, ignoring case, by a linear scan. For example, "script_cont" matches
// "SCRIPT_CONT". Returns an empty string when no column has that name.
QString ScriptSearchPage::cell(int row, const QString& column) const
{
    const QList<db::ColumnInfo>& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (columns[c].name.compare(column, Qt::CaseInsensitive) == 0)
            return m_model->value(row, c).toString();
    }
    return {};
}

void ScriptSearchPage::showCurrent()
{
    const int row = m_dbgSearch->currentIndex().row();
    m_meCont->setPlainText(row < 0 ? QString() : cell(row, QStringLiteral("SCRIPT_CONT")));
    m_meErr->setPlainText(row < 0 ? QString() : cell(row, QStringLiteral("SCRIPT_ERR")));
}

void ScriptSearchPage::dbgSearchDblClick()
{
    const int row = m_dbgSearch->currentIndex().row();
    if (row < 0)
        return;
    // The counter goes through toInt, so an empty or non-numeric cell gives 0.
    Q_EMIT statementChosen(cell(row, QStringLiteral("SCRIPT_NAME")),
                           cell(row, QStringLiteral("SCRIPT_COUNTER")).toInt());
}

// ---- Statistics ------------------------------------------------------------------------------------------

ScriptStatisticsPage::ScriptStatisticsPage(db::Session& session, const scripts::MaintenanceScope& scope,
                                           Messenger& messenger, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_messenger(messenger), m_calls(new SessionCalls(session, this))
{
    setObjectName(QStringLiteral("tsStatistics"));
    m_edScript = new QLineEdit(this);
    m_edScript->setObjectName(QStringLiteral("edStatScript"));
    m_btRefresh = new QPushButton(tr("&Refresh"), this);
    m_btRefresh->setObjectName(QStringLiteral("btStatRefresh"));
    m_btShowScript = new QPushButton(tr("&Show Script"), this);
    m_btShowScript->setObjectName(QStringLiteral("btShowScript"));
    m_cbNotExecuted = new QCheckBox(tr("Scripts with Not Executed"), this);
    m_cbNotExecuted->setObjectName(QStringLiteral("cbStatNotExecuted"));
    m_cbErrors = new QCheckBox(tr("Script with Errors"), this);
    m_cbErrors->setObjectName(QStringLiteral("cbStatErrors"));
    m_cbDeleted = new QCheckBox(tr("Script with Deleted"), this);
    m_cbDeleted->setObjectName(QStringLiteral("cbStatDeleted"));
    auto* head = new QHBoxLayout;
    head->addWidget(labelFor(this, m_edScript, tr("Script filter :")));
    head->addWidget(m_edScript);
    head->addWidget(m_btRefresh);
    head->addWidget(m_btShowScript);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_cbNotExecuted);
    boxes->addWidget(m_cbErrors);
    boxes->addWidget(m_cbDeleted);
    boxes->addStretch();

    // There are seven columns, matching StatisticsLine::value(c) for c from 0 to 6 in
    // showStatistics.
    m_sgStat = new QTableWidget(0, 7, this);
    m_sgStat->setObjectName(QStringLiteral("sgStat"));
    m_sgStat->setHorizontalHeaderLabels(
        {tr("Script"), tr("User"), tr("Date"), tr("OK"), tr("Not Executed"), tr("Errors"), tr("Deleted")});
    m_sgStat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sgStat->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sgStat->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sgStat->verticalHeader()->hide();
    m_sgStat->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addLayout(boxes);
    layout->addWidget(m_sgStat, 1);

    connect(m_btRefresh, &QPushButton::clicked, this, &ScriptStatisticsPage::btStatRefreshClick);
    connect(m_btShowScript, &QPushButton::clicked, this, &ScriptStatisticsPage::btShowScriptClick);
    connect(m_sgStat, &QTableWidget::cellDoubleClicked, this, [this] { btShowScriptClick(); });
}

void ScriptStatisticsPage::btStatRefreshClick()
{
    if (m_calls->busy())
        return;
    m_refreshed = true;
    // Scope and filter text are copied here so the session callable reads no member or widget.
    const scripts::MaintenanceScope scope = m_scope;
    const QString script = m_edScript->text();
    m_btRefresh->setEnabled(false);
    m_calls->run(
        [this, scope, script](db::Session& session) -> std::function<void()> {
            // The rows are held by shared_ptr, so the returned closure carries them without
            // copying the vector.
            auto rows = std::make_shared<std::vector<scripts::StatisticsRow>>(
                scripts::readStatistics(session, scope, script));
            return [this, rows] { showStatistics(*rows); };
        },
        [this](const QString& message) {
            m_btRefresh->setEnabled(true);
            m_messenger.error(this, message);
        });
}

void ScriptStatisticsPage::showStatistics(const std::vector<scripts::StatisticsRow>& rows)
{
    m_btRefresh->setEnabled(true);
    // The boxes are read when the rows arrive, not when Refresh was clicked. Toggling a box
    // changes nothing shown until the next refresh.
    const std::vector<scripts::StatisticsLine> lines = scripts::aggregateStatistics(
        rows, {m_cbNotExecuted->isChecked(), m_cbErrors->isChecked(), m_cbDeleted->isChecked()});
    m_sgStat->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(lines[std::size_t(r)].value(c));
            // Columns 3 to 6 hold counts and are right-aligned.
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_sgStat->setItem(r, c, item);
        }
    }
    // Making the first row current lets Show Script work without a click first.
    if (!lines.empty())
        m_sgStat->setCurrentCell(0, 0);
}

void ScriptStatisticsPage::btShowScriptClick()
{
    const int row = m_sgStat->currentRow();
    // Returns when no row is current or the row has no script cell.
    if (row < 0 || !m_sgStat->item(row, 0))
        return;
    // The last ticked box wins, in the order deleted, not executed, errors.
    int type = -1;
    // The numbers match the positions in the search page's type list: 0 not executed, 2 deleted, 3
    // errors. With Deleted and Errors both ticked, the result is 3. With no box ticked, it is -1.
    if (m_cbDeleted->isChecked())
        type = 2;
    if (m_cbNotExecuted->isChecked())
        type = 0;
    if (m_cbErrors->isChecked())
        type = 3;
    Q_EMIT scriptChosen(m_sgStat->item(row, 0)->text(), type);
}

// ---- Delete scripts --------------------------------------------------------------------------------------

ScriptDeletePage::ScriptDeletePage(db::Session& session, const scripts::MaintenanceScope& scope,
                                   Messenger& messenger, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_messenger(messenger), m_calls(new SessionCalls(session, this))
{
    setObjectName(QStringLiteral("tsDeleteScripts"));
    m_lbScripts = new QListWidget(this);
    m_lbScripts->setObjectName(QStringLiteral("lbDeleteScripts"));
    m_lbScripts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_btDelete = new QPushButton(tr("DELETE CHOSEN SCRIPTS"), this);
    m_btDelete->setObjectName(QStringLiteral("btDelete"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lbScripts, 1);
    layout->addWidget(m_btDelete, 0, Qt::AlignLeft);
    connect(m_btDelete, &QPushButton::clicked, this, &ScriptDeletePage::btDeleteClick);
}

// Reads the script names for the owner mode and owner of the scope. The list is replaced only when
// the read succeeds and is emptied when it fails.
void ScriptDeletePage::refill()
{
    const scripts::MaintenanceScope scope = m_scope;
    m_calls->run(
        [this, scope](db::Session& session) -> std::function<void()> {
            // Only ownerMode and owner are used here. deleteScripts receives the whole scope.
            const QStringList names = scripts::listScripts(session, scope.ownerMode, scope.owner);
            return [this, names] {
                m_lbScripts->clear();
                m_lbScripts->addItems(names);
            };
        },
        [this](const QString& message) {
            m_lbScripts->clear();
            m_messenger.error(this, message);
        });
}

void ScriptDeletePage::btDeleteClick()
{
    if (m_calls->busy())
        return; // the list is being read or the last delete is still running
    QStringList names;
    // The list allows extended selection, so any number of names can be collected.
    for (const QListWidgetItem* item : m_lbScripts->selectedItems())
        names << item->text();
    if (names.isEmpty()) {
        m_messenger.information(this, tr("THERE ARE NO CHOOSEN SCRIPTS !"));
    } else if (m_messenger.question(this, tr("DELETE CHOOSEN SCRIPTS") + QStringLiteral(" : ") +
                                              QString::number(names.size()) + QStringLiteral(" ?"))) {
        const scripts::MaintenanceScope scope = m_scope;
        m_calls->run(
            [this, scope, names](db::Session& session) -> std::function<void()> {
                // A result that is not ok is shown with its message. Only a success emits
                // scriptsDeleted.
                const scripts::MaintenanceResult r = scripts::deleteScripts(session, scope, names);
                return [this, r] {
                    if (!r.ok)
                        m_messenger.error(this, r.message);
                    else
                        Q_EMIT scriptsDeleted();
                };
            },
            [this](const QString& message) { m_messenger.error(this, message); });
    }
    // The list is asked for again on every path, including an empty selection and a declined
    // question.
    refill();
}

} // namespace vexa::ui
