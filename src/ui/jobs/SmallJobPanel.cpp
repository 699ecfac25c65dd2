/*
 * Holds the base shared by the small job panels: a top-level window that deletes itself on close,
 * its own SessionCalls on the main session, and the SmallJobStrip placed above a subclass's body.
 * runRead routes a panel's reads through a MergedRead and emits panelRead when each one ends;
 * runChange runs a change and reports its failure through changeDone(false).
 */
#include "SmallJobPanel.h"

#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

SmallJobPanel::SmallJobPanel(db::Session& session, const shell::AppState& state, jobs::SmallPanel panel,
                             Options options, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_options(std::move(options)),
      m_calls(new SessionCalls(session, this)), m_panel(panel)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

Messenger& SmallJobPanel::messenger() const
{
    // Falls back to Messenger::current() when no messenger was given in the options.
    return m_options.messenger ? *m_options.messenger : Messenger::current();
}

bool SmallJobPanel::busy() const
{
    // The strip has its own SessionCalls, so the panel is busy while either side has a call
    // running.
    return m_calls->busy() || (m_strip && m_strip->busy());
}

void SmallJobPanel::placeStrip(SmallJobStrip::Hooks hooks, QLayout* body)
{
    // The pendingWork from the options replaces whatever the caller put in the hooks.
    hooks.pendingWork = m_options.pendingWork;
    m_strip = new SmallJobStrip(m_session, m_panel, m_state.connUser, std::move(hooks), messenger(), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_strip);
    layout->addLayout(body, 1);
}

void SmallJobPanel::runRead(MergedRead& read, Work work, std::function<void()> repeat)
{
    read.run(
        *m_calls, this, std::move(work), std::move(repeat),
        [this](const QString& message) { messenger().error(this, message); }, [this] { Q_EMIT panelRead(); });
}

void SmallJobPanel::runChange(Work work)
{
    m_calls->run(std::move(work), [this](const QString& message) {
        messenger().error(this, message);
        Q_EMIT changeDone(false);
    });
}

void SmallJobPanel::fillGrid(QTableWidget* grid, const jobs::TextRows& rows)
{
    grid->setColumnCount(int(rows.columns.size()));
    grid->setHorizontalHeaderLabels(rows.columns);
    grid->setRowCount(int(rows.rows.size()));
    for (std::size_t i = 0; i < rows.rows.size(); ++i)
        setGridRow(grid, int(i), rows.rows[i]);
    grid->resizeColumnsToContents();
    // The first row is selected only when there is one.
    if (!rows.rows.empty())
        grid->selectRow(0);
}

} // namespace vexa::ui
