// The data tab, the single DDL actions, the references script and the selection panel of TfmTableStru.
#include "StructureUi.h"
#include "TfmTableStru.h"
#include "core/common/IniFile.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/worksheet/EditableRows.h"
#include "ui/common/SessionWorker.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/shell/Messenger.h"
#include "ui/worksheet/EditableResultModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {
constexpr int kCellMemoHeight = 89;
constexpr int kCellMemoGrowth = 140;
} // namespace

QWidget* TfmTableStru::buildDataTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tsData"));
    m_edFilter = new QLineEdit(w);
    m_edFilter->setObjectName(QStringLiteral("edFilter"));
    m_btWhere = new QPushButton(QStringLiteral("WHERE"), w);
    m_btWhere->setObjectName(QStringLiteral("btWhere"));
    m_btInsert = new QPushButton(QStringLiteral("+"), w);
    m_btInsert->setObjectName(QStringLiteral("btInsertRow"));
    m_btDeleteRow = new QPushButton(QStringLiteral("-"), w);
    m_btDeleteRow->setObjectName(QStringLiteral("btDeleteRow"));
    m_btPost = new QPushButton(QStringLiteral("\u2713"), w);
    m_btPost->setObjectName(QStringLiteral("btPost"));
    m_btCancel = new QPushButton(QStringLiteral("\u2717"), w);
    m_btCancel->setObjectName(QStringLiteral("btCancel"));
    for (QPushButton* b : {m_btInsert, m_btDeleteRow, m_btPost, m_btCancel})
        b->setFixedWidth(30);
    m_dbgData = new TThemedDBGrid(w);
    m_dbgData->setObjectName(QStringLiteral("dbgData"));
    m_dataModel = new EditableResultModel(this);
    m_dbgData->setModel(m_dataModel);
    m_meCell = new QPlainTextEdit(w);
    m_meCell->setObjectName(QStringLiteral("meCell"));
    m_meCell->setFixedHeight(kCellMemoHeight);
    m_meCell->setReadOnly(true);
    m_meCell->hide();
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_btInsert);
    tools->addWidget(m_btDeleteRow);
    tools->addWidget(m_btPost);
    tools->addWidget(m_btCancel);
    tools->addWidget(m_edFilter, 1);
    tools->addWidget(m_btWhere);
    auto* l = new QVBoxLayout(w);
    l->addLayout(tools);
    l->addWidget(m_dbgData, 1);
    l->addWidget(m_meCell);

    connect(m_btWhere, &QPushButton::clicked, this, &TfmTableStru::btWhereClick);
    connect(m_edFilter, &QLineEdit::returnPressed, this, &TfmTableStru::btWhereClick);
    connect(m_dbgData->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmTableStru::titleClick);
    connect(m_btPost, &QPushButton::clicked, this, &TfmTableStru::postEdits);
    connect(m_btCancel, &QPushButton::clicked, m_dataModel, &EditableResultModel::revert);
    connect(m_btInsert, &QPushButton::clicked, this, [this] {
        const int row = m_dataModel->appendRow();
        if (row >= 0)
            m_dbgData->setCurrentIndex(m_dataModel->index(row, 0));
    });
    connect(m_btDeleteRow, &QPushButton::clicked, this, [this] {
        if (m_dbgData->currentIndex().isValid())
            m_dataModel->deleteRow(m_dbgData->currentIndex().row());
    });
    return w;
}

QWidget* TfmTableStru::buildScriptTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tsEnableDisable"));
    m_cbDropOption = new QCheckBox(w);
    m_cbDropOption->setObjectName(QStringLiteral("cbDropOption"));
    m_btPrepare = new QPushButton(w);
    m_btPrepare->setObjectName(QStringLiteral("btPrepare"));
    m_btPrepare->setEnabled(false);
    m_btForward = new QPushButton(w);
    m_btForward->setObjectName(QStringLiteral("btForward"));
    m_btForward->setEnabled(false);
    m_btBack = new QPushButton(w);
    m_btBack->setObjectName(QStringLiteral("btBack"));
    m_btBack->setEnabled(false);
    m_meBrisi = new QPlainTextEdit(w);
    m_meBrisi->setObjectName(QStringLiteral("meBrisi"));
    m_meNazaj = new QPlainTextEdit(w);
    m_meNazaj->setObjectName(QStringLiteral("meNazaj"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_cbDropOption);
    tools->addWidget(m_btPrepare);
    tools->addWidget(m_btForward);
    tools->addWidget(m_btBack);
    tools->addStretch();
    auto* l = new QVBoxLayout(w);
    l->addLayout(tools);
    l->addWidget(m_meBrisi, 1);
    l->addWidget(m_meNazaj, 1);
    connect(m_cbDropOption, &QCheckBox::toggled, this, [this](bool drop) {
        m_btForward->setText(drop ? m_nizDrop : m_nizDisable);
        m_btBack->setText(drop ? m_nizCreate : m_nizEnable);
    });
    connect(m_btPrepare, &QPushButton::clicked, this, &TfmTableStru::btPrepareClick);
    connect(m_btForward, &QPushButton::clicked, this, &TfmTableStru::btForwardClick);
    connect(m_btBack, &QPushButton::clicked, this, &TfmTableStru::btBackClick);
    return w;
}

// ---- Data tab -------------------------------------------------------------------------------------------

void TfmTableStru::loadData(bool rebuilt)
{
    const QString owner = m_currOwner, table = m_currTableName, at = link(),
                  order = m_cbColOrder->currentText();
    const bool needColumns = m_markers[Columns] != table;
    const QString filter = m_edFilter->text();
    const QStringList marked = needColumns ? QStringList() : markedColumns();
    const QString previous = m_dataSql;
    QStringList entryColumns;
    const int entry = selectedEntry();
    if (entry >= 0 && m_selection[std::size_t(entry)].table() == table)
        entryColumns = m_selection[std::size_t(entry)].columnList();
    run([this, owner, table, at, order, needColumns, filter, marked, rebuilt, previous,
         entryColumns](db::Session& s) {
        std::vector<structure::ColumnRow> columns;
        if (needColumns)
            columns = structure::readColumns(s, at, owner, table, order);
        QStringList chosen = marked;
        if (needColumns) {
            // The marks the Columns tab will show: the chosen columns of the selection entry that exist.
            for (const structure::ColumnRow& c : columns) {
                if (entryColumns.contains(c.name))
                    chosen << c.name;
            }
        }
        const QString select = structure::dataSelect(owner, table, at, chosen);
        const QString sql = structure::dataQuery(select, filter);
        auto query = std::make_shared<db::Query>(s);
        QString error;
        if (sql != previous || rebuilt) {
            try {
                query->setSql(sql);
                query->open();
            } catch (const db::OraError& e) {
                error = structure::dataErrorMessage(sql, e);
            }
        } else {
            query.reset();
        }
        return std::function<void()>([this, columns, needColumns, query, sql, error, table, at] {
            if (needColumns) {
                m_markers[Columns] = table;
                showColumns(columns);
            }
            m_markers[Data] = table;
            if (!error.isEmpty()) {
                messenger().error(this, error);
                // A table with large objects may refuse the whole row; the other columns can still be shown.
                bool lob = false;
                for (const structure::ColumnRow& c : m_columnRows)
                    lob = lob || structure::isLobType(c.type);
                if (lob && at.isEmpty()) {
                    for (int i = 0; i < m_sgColumns->rowCount(); ++i)
                        m_sgColumns->item(i, 0)->setText(structure::isLobType(m_sgColumns->item(i, 2)->text())
                                                             ? QStringLiteral(" ")
                                                             : QStringLiteral("+"));
                    const QString rebuiltSql = structure::dataQuery(
                        structure::dataSelect(m_currOwner, m_currTableName, at, markedColumns()),
                        m_edFilter->text());
                    if (rebuiltSql != sql) {
                        m_dataSql = sql;
                        m_markers[Data].clear();
                        m_reloadPending = true;
                    }
                }
                return;
            }
            if (!query)
                return;
            m_dbgData->setModel(nullptr);
            m_dataModel->setQuery(query.get());
            m_dataQuery = query;
            m_dataSql = sql;
            if (at.isEmpty())
                m_dataModel->setTarget(worksheet::targetOf(sql, query->columns()), sql);
            else
                m_dataModel->setReadOnly();
            m_dbgData->setModel(m_dataModel);
            m_dbgData->setFocus();
        });
    });
}

void TfmTableStru::btWhereClick()
{
    if (m_currTableName.isEmpty())
        return;
    m_edFilter->setText(structure::upperFilter(m_edFilter->text()));
    const int entry = selectedEntry();
    if (entry >= 0 && m_selection[std::size_t(entry)].table() == m_currTableName) {
        m_selection[std::size_t(entry)].filter = m_edFilter->text();
        fillSelectionTree();
    }
    m_markers[Data].clear();
    m_dataSql.clear();
    if (m_pages->currentIndex() != Data)
        m_pages->setCurrentIndex(Data);
    else
        loadData();
}

void TfmTableStru::titleClick(int column)
{
    if (m_meCell->isVisible()) {
        m_meCell->hide();
        return;
    }
    const QString field = m_dataModel->headerData(column, Qt::Horizontal).toString();
    const structure::TitleClick t = structure::titleClick(m_edFilter->text(), field);
    if (t.extendFilter) {
        m_edFilter->setText(t.filter);
        m_edFilter->setFocus();
        return;
    }
    const QModelIndex current = m_dbgData->currentIndex();
    m_meCell->setPlainText(current.isValid() ? m_dataModel->displayText(current.row(), column) : QString());
    m_meCell->show();
}

void TfmTableStru::postEdits()
{
    if (!m_dataModel->hasChanges() || busy() || !confirm())
        return;
    const worksheet::ApplyResult r = m_dataModel->apply(m_session);
    if (!r.ok)
        messenger().error(this, r.error);
}

// ---- Single actions -------------------------------------------------------------------------------------

bool TfmTableStru::execDyn(const QString& sql)
{
    if (busy())
        return false;
    const shell::UtilResult r = shell::execDyn(m_session, sql);
    if (!r.ok)
        messenger().error(this, r.message);
    return r.ok;
}

bool TfmTableStru::confirm()
{
    return confirmDdl(this, messenger(), m_hooks.pendingWork);
}

void TfmTableStru::dropConstraint()
{
    const int row = m_sgConstraint->currentRow();
    if (row < 0 || row >= int(m_constraints.size()))
        return;
    const QString name = m_constraints[std::size_t(row)].name;
    if (!messenger().cautiousQuestion(
            this, tr("Drop constraint %1 of %2.%3?").arg(name, m_currOwner, m_currTableName)) ||
        !confirm())
        return;
    if (execDyn(structure::dropConstraintSql(m_currOwner, m_currTableName, name)))
        btRefreshClick();
}

void TfmTableStru::switchConstraint()
{
    const int row = m_sgConstraint->currentRow();
    if (row < 0 || row >= int(m_constraints.size()) || !confirm())
        return;
    structure::ConstraintRow& c = m_constraints[std::size_t(row)];
    const bool enable = c.status != QLatin1String("ENABLED");
    if (!execDyn(structure::switchConstraintSql(m_currOwner, m_currTableName, c.name, enable)))
        return;
    c.status = enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED");
    m_sgConstraint->item(row, 3)->setText(c.status);
}

void TfmTableStru::dropIndex()
{
    const int row = m_sgIndex->currentRow();
    if (row < 0 || row >= int(m_indexes.size()))
        return;
    const structure::IndexRow& idx = m_indexes[std::size_t(row)];
    if (!messenger().cautiousQuestion(this, tr("Drop index %1.%2?").arg(idx.owner, idx.name)) || !confirm())
        return;
    if (execDyn(structure::dropIndexSql(idx.owner, idx.name)))
        btRefreshClick();
}

void TfmTableStru::switchTrigger(bool enable)
{
    const int row = m_grTriggers->currentRow();
    if (row < 0 || row >= int(m_triggers.size()) || !confirm())
        return;
    if (execDyn(structure::switchTriggerSql(m_currOwner, m_triggers[std::size_t(row)].name, enable)))
        m_grTriggers->item(row, 1)->setText(enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
}

// ---- References script ----------------------------------------------------------------------------------

void TfmTableStru::btPrepareClick()
{
    if (m_currTableName.isEmpty())
        return;
    m_meBrisi->clear();
    m_meNazaj->clear();
    m_btForward->setEnabled(false);
    const QString owner = m_currOwner, table = m_currTableName, folder = m_state.currCommentsFile;
    const bool drop = m_cbDropOption->isChecked();
    run([this, owner, table, folder, drop](db::Session& s) {
        const structure::ForeignKeyRead keys = structure::readForeignKeys(s, owner, table);
        return std::function<void()>([this, keys, owner, table, folder, drop] {
            if (!keys.ok) {
                messenger().error(this, keys.message);
                return;
            }
            const structure::ForeignKeyScriptText script = structure::buildForeignKeyScript(keys.keys, drop);
            m_meBrisi->setPlainText(script.forward);
            m_meNazaj->setPlainText(script.back);
            m_preparedKeys = keys.keys;
            m_preparedOwner = owner;
            m_preparedTable = table;
            // The back script is the only record of the keys once they are gone: nothing runs unless it
            // was saved.
            const structure::SaveResult saved = structure::saveBackScript(folder, owner, table, script.back);
            if (!saved.ok) {
                messenger().error(this, saved.message);
                return;
            }
            m_backFile = saved.path;
            m_btForward->setEnabled(true);
            messenger().information(this, m_nizBack + saved.path + QLatin1Char('!'));
        });
    });
}

void TfmTableStru::runMemo(bool forward)
{
    if (!confirm())
        return;
    const QString script = forward ? m_meBrisi->toPlainText() : m_meNazaj->toPlainText();
    const QString caption = forward ? m_btForward->text() : m_btBack->text();
    const QString owner = m_preparedOwner, table = m_preparedTable;
    run([this, script, caption, forward, owner, table](db::Session& s) {
        const structure::ScriptRunResult r = structure::runScript(s, script);
        structure::ForeignKeyRead after;
        if (!forward)
            after = structure::readForeignKeys(s, owner, table);
        return std::function<void()>([this, r, caption, forward, after] {
            if (!r.failures.isEmpty())
                messenger().error(this, r.failures.join(QStringLiteral("\n\r\n\r")));
            messenger().information(this,
                                    caption + QStringLiteral("  ") + (r.lastOk ? m_nizSucc : m_nizUnSucc));
            if (forward) {
                m_btBack->setEnabled(true);
                m_btPrepare->setEnabled(false);
                m_btForward->setEnabled(false);
                return;
            }
            m_btBack->setEnabled(false);
            m_btPrepare->setEnabled(true);
            const QStringList diff =
                after.ok ? structure::compareKeys(m_preparedKeys, after.keys) : QStringList{after.message};
            if (!diff.isEmpty())
                messenger().error(this, tr("The keys are not as they were before:") + QLatin1Char('\n') +
                                            diff.join(QLatin1Char('\n')) + QLatin1Char('\n') + m_backFile);
        });
    });
}

void TfmTableStru::btForwardClick()
{
    runMemo(true);
}

void TfmTableStru::btBackClick()
{
    runMemo(false);
}

// ---- Selection panel ------------------------------------------------------------------------------------

void TfmTableStru::fillSelectionTree()
{
    const int keep = selectedEntry();
    m_tvSelected->clear();
    for (const structure::SelectionEntry& e : m_selection) {
        auto* item = new QTreeWidgetItem(m_tvSelected, {e.text});
        new QTreeWidgetItem(item, {e.columns});
        new QTreeWidgetItem(item, {e.filter});
    }
    if (keep >= 0 && keep < m_tvSelected->topLevelItemCount())
        m_tvSelected->setCurrentItem(m_tvSelected->topLevelItem(keep));
}

int TfmTableStru::selectedEntry() const
{
    QTreeWidgetItem* item = m_tvSelected->currentItem();
    if (!item)
        return -1;
    while (item->parent())
        item = item->parent();
    return m_tvSelected->indexOfTopLevelItem(item);
}

void TfmTableStru::updateSelectionColumns()
{
    const int entry = selectedEntry();
    if (entry < 0 || m_selection[std::size_t(entry)].table() != m_currTableName)
        return;
    m_selection[std::size_t(entry)].columns = markedColumns().join(QLatin1Char(','));
    fillSelectionTree();
}

void TfmTableStru::selectionInsert()
{
    const int row = m_grTables->currentRow();
    if (row < 0 || row >= int(m_tables.size()))
        return;
    m_selection.push_back(
        {structure::selectionText(m_tables[std::size_t(row)].table, m_tables[std::size_t(row)].owner),
         QString(), QString()});
    fillSelectionTree();
}

void TfmTableStru::selectionDelete()
{
    const int entry = selectedEntry();
    if (entry < 0)
        return;
    m_selection.erase(m_selection.begin() + entry);
    fillSelectionTree();
    m_btSelDelete->setEnabled(selectedEntry() >= 0);
}

void TfmTableStru::selectionSave()
{
    common::IniFile ini(m_state.settingsPath);
    if (!ini.load()) {
        messenger().error(this, ini.error());
        return;
    }
    structure::storeSelection(ini, m_selection);
    if (!ini.save())
        messenger().error(this, ini.error());
}

void TfmTableStru::selectionChoose(int index)
{
    if (index < 0 || index >= int(m_selection.size()))
        return;
    m_tvSelected->setCurrentItem(m_tvSelected->topLevelItem(index));
    const structure::SelectionEntry& e = m_selection[std::size_t(index)];
    makeCurrent(e.owner(), e.table());
    m_edFilter->setText(e.filter);
    clearMarkers();
    m_dataSql.clear();
    loadColumns();
    m_reloadPending = m_pages->currentIndex() != Columns;
}

void TfmTableStru::toggleSelection()
{
    m_pnSelection->setVisible(!m_pnSelection->isVisible());
    m_state.CurrStructureSelected = m_pnSelection->isVisible() ? QStringLiteral("D") : QStringLiteral("N");
}

} // namespace vexa::ui
