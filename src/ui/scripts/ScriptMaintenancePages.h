#pragma once

#include "core/scripts/ScriptMaintenance.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::ui {

class SessionCalls;
class Messenger;
class ResultModel;
class TThemedDBGrid;

// The pages of the script window that look after the repository as a whole: they take the main session,
// the scope of owner mode and the messenger, and tell the window through signals what to show next. Each
// page reads and changes the repository off the UI thread, one call at a time (calls()); its grid is
// filled when the call hands back its rows.

// Stored statements found across scripts by name, status, error text and content.
class ScriptSearchPage : public QWidget {
    Q_OBJECT

public:
    ScriptSearchPage(db::Session& session, Messenger& messenger, QWidget* parent = nullptr);
    ~ScriptSearchPage() override;

    void btFindClick();
    // The current row's script and counter, as a double-click hands them on.
    void dbgSearchDblClick();
    bool refreshedOnce() const { return m_refreshed; }
    SessionCalls* calls() const { return m_calls; }

    QLineEdit* edScripts() const { return m_edScripts; }
    QLineEdit* edError() const { return m_edError; }
    QLineEdit* edFilter() const { return m_edFilter; }
    QComboBox* cbType() const { return m_cbType; }
    QPushButton* btFind() const { return m_btFind; }
    TThemedDBGrid* dbgSearch() const { return m_dbgSearch; }
    ResultModel* model() const { return m_model; }
    QPlainTextEdit* meCont() const { return m_meCont; }
    QPlainTextEdit* meErr() const { return m_meErr; }

Q_SIGNALS:
    void statementChosen(const QString& scriptName, int counter);

private:
    void showCurrent();
    QString cell(int row, const QString& column) const;

    void showFound(std::shared_ptr<db::Query> found);

    Messenger& m_messenger;
    SessionCalls* m_calls = nullptr;
    // What the grid shows: the search read whole by the worker.
    std::shared_ptr<db::Query> m_quFind;
    bool m_refreshed = false;
    QLineEdit* m_edScripts = nullptr;
    QLineEdit* m_edError = nullptr;
    QLineEdit* m_edFilter = nullptr;
    QComboBox* m_cbType = nullptr;
    QPushButton* m_btFind = nullptr;
    TThemedDBGrid* m_dbgSearch = nullptr;
    ResultModel* m_model = nullptr;
    QPlainTextEdit* m_meCont = nullptr;
    QPlainTextEdit* m_meErr = nullptr;
};

// One row per script: what ran, what is left, what failed and what was deleted.
class ScriptStatisticsPage : public QWidget {
    Q_OBJECT

public:
    ScriptStatisticsPage(db::Session& session, const scripts::MaintenanceScope& scope, Messenger& messenger,
                         QWidget* parent = nullptr);

    void btStatRefreshClick();
    // "Show Script" and a double-click: the selected script with the type the boxes ask for.
    void btShowScriptClick();
    bool refreshedOnce() const { return m_refreshed; }
    SessionCalls* calls() const { return m_calls; }

    QLineEdit* edScript() const { return m_edScript; }
    QCheckBox* cbNotExecuted() const { return m_cbNotExecuted; }
    QCheckBox* cbErrors() const { return m_cbErrors; }
    QCheckBox* cbDeleted() const { return m_cbDeleted; }
    QPushButton* btRefresh() const { return m_btRefresh; }
    QPushButton* btShowScript() const { return m_btShowScript; }
    QTableWidget* sgStat() const { return m_sgStat; }

Q_SIGNALS:
    // `typeIndex`: the type box item to show (0 not executed, 2 deleted, 3 errors), -1 to leave it.
    void scriptChosen(const QString& scriptName, int typeIndex);

private:
    void showStatistics(const std::vector<scripts::StatisticsRow>& rows);

    scripts::MaintenanceScope m_scope;
    Messenger& m_messenger;
    SessionCalls* m_calls = nullptr;
    bool m_refreshed = false;
    QLineEdit* m_edScript = nullptr;
    QCheckBox* m_cbNotExecuted = nullptr;
    QCheckBox* m_cbErrors = nullptr;
    QCheckBox* m_cbDeleted = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btShowScript = nullptr;
    QTableWidget* m_sgStat = nullptr;
};

// Several whole scripts chosen from the list and deleted for good.
class ScriptDeletePage : public QWidget {
    Q_OBJECT

public:
    ScriptDeletePage(db::Session& session, const scripts::MaintenanceScope& scope, Messenger& messenger,
                     QWidget* parent = nullptr);

    void refill();
    void btDeleteClick();
    SessionCalls* calls() const { return m_calls; }

    QListWidget* lbScripts() const { return m_lbScripts; }
    QPushButton* btDelete() const { return m_btDelete; }

Q_SIGNALS:
    // Scripts were deleted; the window's own list should be refilled.
    void scriptsDeleted();

private:
    scripts::MaintenanceScope m_scope;
    Messenger& m_messenger;
    SessionCalls* m_calls = nullptr;
    QListWidget* m_lbScripts = nullptr;
    QPushButton* m_btDelete = nullptr;
};

} // namespace vexa::ui
