#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTableWidget;
class QTreeWidget;
class QWidget;

namespace vexa::db {
class Session;
}

namespace vexa::structure {
struct ReferenceNode;
struct DependencyNode;
} // namespace vexa::structure

namespace vexa::ui {

class Messenger;

// The main session as a worker job takes it: the main window owns it and waits for the jobs on it before
// it ends it.
std::shared_ptr<db::Session> unownedSession(db::Session& session);

// DDL commits whatever the main session holds. `pendingWork` (from the main window) tells whether the main
// session or a worksheet on it has uncommitted changes; then the user is asked, and No sends nothing.
bool confirmDdl(QWidget* parent, Messenger& messenger, const std::function<bool()>& pendingWork);

// A read-only grid of text rows, selected by whole rows.
void setupListGrid(QTableWidget* grid, int columns);
void setGridRow(QTableWidget* grid, int row, const QStringList& cells);

// The two trees of a table, shared by the references window and the structure browser.
void fillReferenceTree(QTreeWidget* tree, const std::vector<structure::ReferenceNode>& nodes);
void fillDependencyTree(QTreeWidget* tree, const std::vector<structure::DependencyNode>& nodes);

// Hands the events of one widget to `fn` before the widget sees them; true from `fn` swallows the event.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> fn) : QObject(watched), m_fn(std::move(fn))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return watched == parent() && m_fn(event); }

private:
    std::function<bool(QEvent*)> m_fn;
};

} // namespace vexa::ui
