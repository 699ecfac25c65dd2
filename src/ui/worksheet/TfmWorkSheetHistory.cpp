// The statement history (the ring in memory and the history table with its page) and the explain plan.

#include "TfmWorkSheet.h"
#include "WorkSheetHistoryPage.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/worksheet/Explain.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexa::ui {

// ---- In memory ----------------------------------------------------------------------------------------

void TfmWorkSheet::loadHistory()
{
    // Reads the history table of the current session for the owner typed on the history page into
    // the in-memory ring.
    const worksheet::HistoryLoad load =
        worksheet::loadHistory(*m_currDataBase, m_historyPage->owner(), m_history);
    // A failed load that brings no message of its own is reported with the general history error
    // text.
    if (!load.ok)
        m_messenger.error(this, load.error.isEmpty() ? worksheet::nizErrHist() : load.error);
    // Browsing is only switched on here, never off, so buttons enabled before stay enabled after a
    // failed load.
    if (load.enableBrowse)
        enableHistoryBrowse(true);
}

void TfmWorkSheet::enableHistoryBrowse(bool on)
{
    m_btPrevious->setEnabled(on);
    m_btNext->setEnabled(on);
}

void TfmWorkSheet::storeHistory()
{
    // The browse buttons are enabled only when the ring reports that it took the editor text.
    if (m_history.store(m_meWork->text()))
        enableHistoryBrowse(true);
}

void TfmWorkSheet::historyPrevious()
{
    // An empty optional means there is no entry in that direction, and the editor text is left as
    // it is.
    if (const std::optional<QString> text = m_history.previous())
        m_meWork->setText(*text);
}

void TfmWorkSheet::historyNext()
{
    if (const std::optional<QString> text = m_history.next())
        m_meWork->setText(*text);
}

// ---- The history table --------------------------------------------------------------------------------

void TfmWorkSheet::mmHistoryClick()
{
    m_historyPage->refresh();
}

TThemedDBGrid* TfmWorkSheet::dbgHistory() const
{
    return m_historyPage->grid();
}

ResultModel* TfmWorkSheet::historyModel() const
{
    return m_historyPage->model();
}

QLineEdit* TfmWorkSheet::edHistOwner() const
{
    return m_historyPage->ownerEdit();
}

void TfmWorkSheet::btSaveHistoryClick()
{
    // Nothing is saved while a statement runs, because the running statement's worker holds the
    // session.
    if (isRunning())
        return;
    try {
        // While the session has work that must be closed first, the user is told and no row is
        // written.
        if (worksheet::mustCloseTransactionFirst(*m_currDataBase)) {
            m_messenger.error(this, worksheet::nizErrExp());
            return;
        }
        worksheet::saveToHistory(*m_currDataBase, m_meWork->text());
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
    }
    // Reached after a save and after a caught database error, so the commit and rollback buttons
    // follow the session either way.
    refreshTransactionButtons();
}

// ---- Explain plan ----------------------------------------------------------------------------------------

void TfmWorkSheet::btExplainClick()
{
    if (isRunning())
        return;
    try {
        if (worksheet::explainMustWait(*m_currDataBase)) {
            // The plan table is truncated first, which would end the user's open work.
            m_messenger.error(this, worksheet::nizErrExp());
            // The session has open work here, so commit and rollback are enabled for the user to
            // end it.
            setTransactionButtons(true);
            return;
        }
    } catch (const db::OraError& e) {
        m_messenger.error(this, e.message());
        return;
    }
    // The explain page is shown and emptied before the plan is read, so a failed explain leaves it
    // blank.
    showPage(Explain);
    m_meExplain->clear();
    const worksheet::ExplainResult result = worksheet::explainPlan(*m_currDataBase, m_meWork->lines());
    if (!result.ok) {
        m_messenger.error(this, result.error);
        refreshTransactionButtons();
        return;
    }
    // The plan lines replace the page text, and focus moves to it for reading.
    m_meExplain->setLines(result.planLines);
    m_meExplain->textWidget()->setFocus();
    refreshTransactionButtons();
}

} // namespace vexa::ui
