/*
 * Helpers shared by the structure windows. They wrap the main session for worker jobs without
 * taking ownership, ask the user before DDL would commit pending work, set up read-only row grids,
 * and fill the reference and dependency trees. Each tree filler clears the tree first, so calling
 * it again replaces the old contents.
 */
#include "StructureUi.h"

#include "core/structure/ReferenceTree.h"
#include "ui/shell/Messenger.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

namespace vexa::ui {

std::shared_ptr<db::Session> unownedSession(db::Session& session)
{
    // The aliasing constructor with an empty owner gives a pointer whose use count is zero and
    // which has no deleter. Dropping the last copy never deletes the session, so the session must
    // outlive every job that holds it.
    return std::shared_ptr<db::Session>(std::shared_ptr<db::Session>(), &session);
}

bool confirmDdl(QWidget* parent, Messenger& messenger, const std::function<bool()>& pendingWork)
{
    // With no callback, or nothing uncommitted, the statement may run without asking.
    if (!pendingWork || !pendingWork())
        return true;
    return messenger.cautiousQuestion(
        parent,
        QCoreApplication::translate("vexa::ui::StructureUi",
                                    "The main session holds uncommitted changes (here or in a worksheet).\n"
                                    "The statement commits them. Continue?"));
}

void setupListGrid(QTableWidget* grid, int columns)
{
    grid->setColumnCount(columns);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are one font line plus 6 pixels high.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
}

void setGridRow(QTableWidget* grid, int row, const QStringList& cells)
{
    // Cells beyond the column count are dropped, and columns past the last cell keep their old
    // items.
    for (int c = 0; c < cells.size() && c < grid->columnCount(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

namespace {

void addReferenceNodes(QTreeWidgetItem* parent, QTreeWidget* tree,
                       const std::vector<structure::ReferenceNode>& nodes)
{
    for (const structure::ReferenceNode& n : nodes) {
        // A null parent makes the item a top-level entry of the tree.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.text());
        // The recursion goes as deep as the nodes are nested.
        addReferenceNodes(item, tree, n.children);
    }
}

} // namespace

void fillReferenceTree(QTreeWidget* tree, const std::vector<structure::ReferenceNode>& nodes)
{
    tree->clear();
    addReferenceNodes(nullptr, tree, nodes);
    tree->expandAll();
}

void fillDependencyTree(QTreeWidget* tree, const std::vector<structure::DependencyNode>& nodes)
{
    tree->clear();
    for (const structure::DependencyNode& n : nodes) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, n.text());
        // A dependency tree has only two levels: each node and its table names.
        for (const QString& t : n.tables)
            (new QTreeWidgetItem(item))->setText(0, t);
    }
    tree->expandAll();
}

} // namespace vexa::ui
