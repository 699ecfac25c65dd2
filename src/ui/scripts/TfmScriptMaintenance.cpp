/*
 * Builds the script window's delete, search and statistics pages and connects the toolbar buttons,
 * the statement grid and the script combo box to actions that change stored statements. Each
 * change goes through runChange, which runs a scripts:: call on the session through SessionCalls
 * and then, in a closure run afterwards, reports a failure through changed and runs a follow-up
 * such as refreshing the list. runScriptFilter refills the script combo box and can force the
 * status box to a given index before a script is chosen. Edits to m_meLong are tracked from
 * focus-in to focus-out in the m_tekoca* fields and written back only when the text differs from
 * what it was on entry.
 */
#include "ScriptMaintenancePages.h"
#include "TfmScript.h"
#include "core/db/OraError.h"
#include "core/scripts/ScriptMaintenance.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

namespace vexa::ui {

// It inserts into m_pages and connects the toolbar buttons, so these must already exist. The
// delete and statistics pages each get the scope computed once at the start.
void TfmScript::buildMaintenancePages()
{
    const scripts::MaintenanceScope scope = maintenanceScope();
    m_calls = new SessionCalls(m_session, this);
    m_deletePage = new ScriptDeletePage(m_session, scope, messenger(), m_pages);
    m_searchPage = new ScriptSearchPage(m_session, messenger(), m_pages);
    m_statisticsPage = new ScriptStatisticsPage(m_session, scope, messenger(), m_pages);
    // In the order of Page.
    m_pages->insertWidget(int(Page::DeleteScripts), m_deletePage);
    // QStackedWidget::insertWidget appends when the index is out of range, so these calls must go
    // from the lowest Page index upward to keep each page at its own index.
    m_pages->insertWidget(int(Page::Search), m_searchPage);
    m_pages->insertWidget(int(Page::Statistics), m_statisticsPage);

    connect(m_tbDeleteMore, &QToolButton::clicked, this, &TfmScript::tbDeleteMoreClick);
    connect(m_tbSearch, &QToolButton::clicked, this, &TfmScript::tbSearchClick);
    connect(m_tbStat, &QToolButton::clicked, this, &TfmScript::tbStatClick);
    connect(m_searchPage, &ScriptSearchPage::statementChosen, this, &TfmScript::showFoundStatement);
    connect(m_statisticsPage, &ScriptStatisticsPage::scriptChosen, this, &TfmScript::showScriptOfStatistics);
    connect(m_deletePage, &ScriptDeletePage::scriptsDeleted, this, &TfmScript::postaviSkripte);

    connect(m_spFltScript, &QToolButton::clicked, this, &TfmScript::spFltScriptClick);
    connect(m_spDelete, &QToolButton::clicked, this, &TfmScript::spDeleteClick);
    // A double-click on a grid row toggles the statement exactly as the delete button does.
    connect(m_dbgSkripte, &QAbstractItemView::doubleClicked, this, &TfmScript::spDeleteClick);
    connect(m_sbNeizvedeno, &QToolButton::clicked, this, &TfmScript::sbNeizvedenoClick);
    connect(m_spDeleteAll, &QToolButton::clicked, this, &TfmScript::spDeleteAllClick);
    // The Delete key reaches the list's line edit first, which would otherwise take it as an edit.
    m_cbAllScripts->installEventFilter(this);
    m_cbAllScripts->lineEdit()->installEventFilter(this);
    // The line edit covers most of the combo box and would otherwise show its own standard menu,
    // so both widgets get the custom menu.
    m_cbAllScripts->setContextMenuPolicy(Qt::CustomContextMenu);
    m_cbAllScripts->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto popup = [this](const QPoint&) {
        // The menu lives on the stack and exec blocks until it closes, so the action and its
        // connection exist only while the menu is open.
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("pmScripts"));
        QAction* del = menu.addAction(tr("Delete"));
        del->setObjectName(QStringLiteral("pmDelete"));
        connect(del, &QAction::triggered, this, &TfmScript::cbAllScriptsPopupDelete);
        menu.exec(QCursor::pos());
    };
    connect(m_cbAllScripts, &QWidget::customContextMenuRequested, this, popup);
    connect(m_cbAllScripts->lineEdit(), &QWidget::customContextMenuRequested, this, popup);
}

scripts::MaintenanceScope TfmScript::maintenanceScope() const
{
    // Built afresh on each call, so it always pairs m_pOwner with whatever connectedOwner()
    // returns at that moment.
    return scripts::MaintenanceScope{m_pOwner, connectedOwner()};
}

bool TfmScript::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_meLong) {
        // Its own context menu takes the focus for a moment: the edit goes on.
        if (event->type() == QEvent::FocusIn)
            meLongEnter();
        else if (event->type() == QEvent::FocusOut &&
                 static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            meLongExit();
    } else if ((watched == m_cbAllScripts || watched == m_cbAllScripts->lineEdit()) &&
               event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Delete is taken: returning true keeps the line edit from deleting a
        // character. Shift+Delete and other combinations still reach the widget.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            cbAllScriptsKeyDown();
            return true;
        }
    }
    // Every event not handled above goes on to normal processing.
    return QWidget::eventFilter(watched, event);
}

// The transaction buttons are refreshed whether the change succeeded or not. The return value lets
// callers decide whether to run their follow-up.
bool TfmScript::changed(const scripts::MaintenanceResult& result)
{
    if (!result.ok)
        messenger().error(this, result.message);
    updateTransactionButtons();
    return result.ok;
}

// change runs inside m_calls->run with the session. Its result is carried into a closure that
// m_calls runs afterwards, where changed reports it and then runs on success, or on failure too
// when always is set. If the call itself fails, the error handler reports the message through
// changed as a failure, so then runs only when always is set.
void TfmScript::runChange(std::function<scripts::MaintenanceResult(db::Session&)> change,
                          std::function<void()> then, bool always)
{
    m_calls->run(
        [this, change = std::move(change), then, always](db::Session& session) -> std::function<void()> {
            const scripts::MaintenanceResult result = change(session);
            return [this, result, then, always] {
                if ((changed(result) || always) && then)
                    then();
            };
        },
        [this, then, always](const QString& message) {
            changed({false, message, 0});
            if (always && then)
                then();
        });
}

void TfmScript::spFltScriptClick()
{
    // -1 leaves the status box to follow the type filter instead of forcing an index.
    runScriptFilter(-1);
}

// With typeIndex 2, show sets the status box to index 2 and chooseScript(true) follows. With -1
// and a type text, the box moves only if findText finds that text; otherwise it stays as it was.
void TfmScript::runScriptFilter(int typeIndex)
{
    // The type text is read now, so the result is applied with the filter as it was at click time.
    const QString type = m_cbFltType->currentText();
    const scripts::StatementFilter filter =
        scripts::statementFilter(m_edError->text(), m_edFilter->text(), m_cbAllScripts->currentText(), type);
    const scripts::MaintenanceScope scope = maintenanceScope();
    auto show = [this, type, typeIndex](const QStringList& names) {
        {
            // Blocking signals keeps clear and addItems from firing the combo's change handlers
            // for every intermediate state. names.value(0) yields an empty edit text when no
            // script matched.
            const QSignalBlocker block(m_cbAllScripts);
            m_cbAllScripts->clear();
            m_cbAllScripts->addItems(names);
            m_cbAllScripts->setEditText(names.value(0));
        }
        const QSignalBlocker block(m_cbShowType);
        if (typeIndex >= 0) {
            m_cbShowType->setCurrentIndex(typeIndex);
        } else if (!type.isEmpty()) {
            const int index = m_cbShowType->findText(type);
            if (index >= 0)
                m_cbShowType->setCurrentIndex(index);
        }
    };
    m_calls->run(
        [this, scope, filter, show, typeIndex](db::Session& session) -> std::function<void()> {
            const QStringList names = scripts::filteredScripts(session, scope, filter);
            return [this, names, show, typeIndex] {
                show(names);
                chooseScript(typeIndex >= 0);
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmScript::spDeleteClick()
{
    const int row = currentRow();
    const scripts::StoredStatement st = statementAt(row);
    // Does nothing when no row is current or the row has no rowid.
    if (row < 0 || st.rowId.isEmpty())
        return;
    napolniSkriptoIzTabele();
    // The statement is found again by its counter, not its row, because the refreshed list may
    // order or filter rows differently.
    runChange(
        [st](db::Session& session) { return scripts::toggleDeleted(session, st.rowId, st.status); },
        [this, counter = st.counter] { refreshStatements([this, counter] { showStatement(counter); }); });
}

void TfmScript::sbNeizvedenoClick()
{
    const QString name = m_cbAllScripts->currentText().trimmed().toUpper();
    // The name is trimmed and upper-cased. Nothing happens if it is empty or the question is
    // declined.
    if (name.isEmpty() || !messenger().question(this, tr("CHANGE STATUS TO NOT EXECUTED?")))
        return;
    const scripts::MaintenanceScope scope = maintenanceScope();
    // With always set, the window returns to the statement page and refreshes even when the reset
    // failed, so the list shows the real state.
    runChange(
        [scope, name](db::Session& session) { return scripts::resetToNotExecuted(session, scope, name); },
        [this] {
            showPage(Page::Statements);
            btRefreshClick();
        },
        true);
}

void TfmScript::spDeleteAllClick()
{
    // Needs a current script and an explicit confirmation, because both branches delete
    // permanently.
    if (m_state.currentScript.isEmpty() || !messenger().cautiousQuestion(this, tr("DELETE (PERMANENT)?")))
        return;
    m_edFilter->clear();
    // The status box text decides the scope. Unless it begins with 'A', only the rows in the model
    // are deleted by rowid; otherwise deleteScript removes the whole script named by
    // currentScript.
    if (!m_cbShowType->currentText().startsWith(QLatin1Char('A'))) {
        // Only the rows the list shows: those of the chosen status and filters.
        QStringList rowids;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QString rowid = statementAt(row).rowId;
            // Rows without a rowid are skipped. If none remain, deleteRows receives an empty list.
            if (!rowid.isEmpty())
                rowids << rowid;
        }
        runChange([rowids](db::Session& session) { return scripts::deleteRows(session, rowids); },
                  [this] { btRefreshClick(); }, true);
        return;
    }
    const scripts::MaintenanceScope scope = maintenanceScope();
    const QString name = m_state.currentScript;
    // After a whole-script delete, the list is refreshed, the script list is rebuilt through
    // postaviSkripte, and focus returns to the combo box.
    runChange([scope, name](db::Session& session) { return scripts::deleteScript(session, scope, name); },
              [this] {
                  btRefreshClick();
                  postaviSkripte();
                  m_cbAllScripts->setFocus();
              },
              true);
}

void TfmScript::cbAllScriptsKeyDown()
{
    // MatchFixedString compares the whole text without regard to case, so "abc" finds an item
    // "ABC". If nothing matches, the user is told and nothing is deleted.
    const int index = m_cbAllScripts->findText(m_cbAllScripts->currentText().trimmed(), Qt::MatchFixedString);
    if (index < 0) {
        // The same text in both languages.
        messenger().information(this, QStringLiteral("NI IZBRANEGA"));
        return;
    }
    {
        const QSignalBlocker block(m_cbShowType);
        // The last status entry, which showFoundStatement also uses for all statuses, is set
        // before spDeleteAllClick, because that method chooses its branch from this box's text.
        m_cbShowType->setCurrentIndex(m_cbShowType->count() - 1);
    }
    const QString name = m_cbAllScripts->itemText(index).toUpper();
    m_state.currentScript = name;
    m_cbAllScripts->setEditText(name);
    // The whole script goes, with the record that it ran: asked first, as the button does.
    spDeleteAllClick();
    // The edit text is restored to m_pZadVnosFilterSkripta whether or not the deletion was
    // confirmed.
    m_cbAllScripts->setEditText(m_pZadVnosFilterSkripta);
}

void TfmScript::cbAllScriptsPopupDelete()
{
    const int index = m_cbAllScripts->currentIndex();
    messenger().information(this, index < 0 ? QString() : m_cbAllScripts->itemText(index));
}

void TfmScript::meLongEnter()
{
    // A non-empty m_tekocaRowId means an edit is already under way, so a second FocusIn does not
    // overwrite the entry text used for comparison.
    if (!m_tekocaRowId.isEmpty())
        return; // still the same edit
    const scripts::StoredStatement st = statementAt(currentRow());
    m_tekocaScr = m_meLong->toPlainText();
    m_tekocaRowId = st.rowId;
    m_tekocaCounter = st.counter;
}

// Clears m_tekocaRowId first, so the next FocusIn starts a new edit even when nothing is written.
// Returns false for no row or unchanged text, and true once the write has been handed to
// runChange. m_tekocaScr takes the new text at once, so a repeated exit with the same text writes
// nothing.
bool TfmScript::storeEditedStatement(std::function<void()> then)
{
    const QString text = m_meLong->toPlainText();
    const QString rowid = m_tekocaRowId;
    m_tekocaRowId.clear();
    if (rowid.isEmpty() || text == m_tekocaScr)
        return false;
    m_tekocaScr = text;
    runChange(
        [rowid, text](db::Session& session) { return scripts::writeStatementText(session, rowid, text); },
        std::move(then));
    return true;
}

void TfmScript::meLongExit()
{
    // The counter is taken before storing, so the refresh reselects the statement that was edited
    // even if m_tekocaCounter changes later.
    const int counter = m_tekocaCounter;
    storeEditedStatement([this, counter] { refreshStatements([this, counter] { showStatement(counter); }); });
}

void TfmScript::tbSearchClick()
{
    showPage(Page::Search);
    // Only the first visit runs a search; later visits keep the results already shown.
    if (!m_searchPage->refreshedOnce())
        m_searchPage->btFindClick();
}

void TfmScript::tbStatClick()
{
    showPage(Page::Statistics);
    if (!m_statisticsPage->refreshedOnce())
        m_statisticsPage->btStatRefreshClick();
}

void TfmScript::tbDeleteMoreClick()
{
    showPage(Page::DeleteScripts);
    // The delete page is refilled on every visit, and m_currFile is cleared.
    m_deletePage->refill();
    m_currFile.clear();
}

void TfmScript::showFoundStatement(const QString& scriptName, int counter)
{
    m_state.currentScript = scriptName;
    m_cbAllScripts->setEditText(scriptName);
    {
        const QSignalBlocker block(m_cbShowType);
        // Statement status is ignored so that the found statement is not filtered out of the list.
        m_cbShowType->setCurrentIndex(m_cbShowType->count() - 1); // all statuses
    }
    showPage(Page::Statements);
    refreshStatements([this, counter] {
        std::vector<int> counters;
        counters.reserve(std::size_t(m_model->rowCount()));
        for (int row = 0; row < m_model->rowCount(); ++row)
            counters.push_back(statementAt(row).counter);
        // rowOfCounter maps the counter to its row in the refreshed model. A negative result
        // leaves the selection unchanged.
        const int row = scripts::rowOfCounter(counters, counter);
        if (row < 0)
            return;
        m_dbgSkripte->setCurrentIndex(
            m_model->index(row, std::max(0, m_dbgSkripte->currentIndex().column())));
        napolniSkriptoIzTabele();
    });
}

void TfmScript::showScriptOfStatistics(const QString& scriptName, int typeIndex)
{
    showPage(Page::Statements);
    m_cbAllScripts->setEditText(scriptName);
    if (typeIndex >= 0) {
        const QSignalBlocker block(m_cbShowType);
        m_cbShowType->setCurrentIndex(typeIndex);
    }
    // The filter would put its own type into the type box and choosing the script would widen it to all
    // statuses: the type the statistics asked for is kept through both.
    runScriptFilter(typeIndex);
}

} // namespace vexa::ui
