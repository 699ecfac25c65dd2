#pragma once

#include "core/structure/ForeignKeyScript.h"
#include "core/structure/SelectionList.h"
#include "core/structure/TableDictionary.h"
#include "core/worksheet/QueryByExample.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class EditableResultModel;
class Messenger;
class QueryByExamplePanel;
class SessionWorker;
class TThemedDBGrid;

// Looks into the tables of any schema, locally or over a database link: columns, rows (editable locally),
// indexes, constraints, triggers, the trees of references and dependencies, views; drops or switches single
// constraints, indexes and triggers; disables or drops every foreign key that points at a table and brings
// them back from a saved back script; keeps favourite tables in the settings file. Frees itself when closed.
class TfmTableStru : public QWidget {
    Q_OBJECT

public:
    enum Tab {
        Tables,
        Columns,
        Constraints,
        Data,
        Dependencies,
        EnableDisable,
        Indexes,
        References,
        Triggers,
        Views
    };

    struct Hooks {
        std::function<bool()> pendingWork; // the main session or a worksheet on it holds uncommitted work
    };

    TfmTableStru(db::Session& session, shell::AppState& state, Hooks hooks, QWidget* parent = nullptr,
                 Messenger* messenger = nullptr);
    ~TfmTableStru() override;

    // Runs one statement on the main session off the UI thread; `succeeded` runs on the UI thread once it
    // went through, a failure shows the server's message. False (nothing sent) while another call runs.
    bool execDyn(const QString& sql, std::function<void()> succeeded = {});

    void btStruClick();
    void chooseTable(int row);
    void btRefreshClick();
    void btWhereClick();
    void titleClick(int column);
    void postEdits();
    // Reads the current row of the data tab again by its ROWID.
    void refreshDataRow();
    // Shows the row of criteria in place of the rows, or goes back to them.
    void enterQbe();
    // Runs the table's query restricted by the criteria.
    void runQbe();
    void btPrepareClick();
    void btForwardClick();
    void btBackClick();
    void dropConstraint();
    void switchConstraint();
    void dropIndex();
    void switchTrigger(bool enable);
    void setLink(const QString& link);
    void selectionInsert();
    void selectionDelete();
    void selectionSave();
    void selectionChoose(int index);
    void toggleSelection();
    bool busy() const;

    const QString& currOwner() const { return m_currOwner; }
    const QString& currTableName() const { return m_currTableName; }
    QTabWidget* pages() const { return m_pages; }
    EditableResultModel* dataModel() const { return m_dataModel; }
    QueryByExamplePanel* qbePanel() const { return m_qbePanel; }
    const std::vector<structure::SelectionEntry>& selection() const { return m_selection; }
    const QString& lastBackFile() const { return m_backFile; }

Q_SIGNALS:
    // A database step has shown its result (for tests).
    void stepDone();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using Work = std::function<std::function<void()>(db::Session&)>;
    void run(Work work);
    void buildControls();
    QWidget* buildTablesTab();
    QWidget* buildDataTab();
    QWidget* buildScriptTab();
    QWidget* buildSelectionPanel();
    void setTexts();
    void opening();
    void makeCurrent(const QString& owner, const QString& table);
    void clearMarkers();
    void loadVisibleTab();
    void loadColumns();
    void loadData(bool rebuilt = false, std::optional<worksheet::QbeQuery> qbe = {});
    void showColumns(const std::vector<structure::ColumnRow>& rows);
    QStringList markedColumns() const;
    void updateSelectionColumns();
    void fillSelectionTree();
    int selectedEntry() const;
    QString link() const;
    bool confirm();
    void runMemo(bool forward);
    void setDataEditing(bool on);
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    Hooks m_hooks;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    bool m_reloadPending = false;

    QString m_currOwner, m_currTableName;
    QString m_markers[10];
    bool m_viewAll = true;
    QStringList m_linkUsers;
    std::vector<structure::TableRow> m_tables;
    std::vector<structure::ColumnRow> m_columnRows;
    std::vector<structure::IndexRow> m_indexes;
    std::vector<structure::ConstraintRow> m_constraints;
    std::vector<structure::TriggerRow> m_triggers;
    std::vector<structure::SelectionEntry> m_selection;
    std::vector<structure::ForeignKey> m_preparedKeys;
    QString m_preparedOwner, m_preparedTable;
    std::shared_ptr<db::Query> m_dataQuery;
    QString m_dataSql;
    QString m_backFile;
    QString m_nizSucc, m_nizUnSucc, m_nizDrop, m_nizCreate, m_nizDisable, m_nizEnable, m_nizBack;

    QLabel* m_laOwner = nullptr;
    QLabel* m_laTable = nullptr;
    QLabel* m_laColumn = nullptr;
    QLabel* m_laCurrTable = nullptr;
    QComboBox* m_cbUser = nullptr;
    QLineEdit* m_edTable = nullptr;
    QLineEdit* m_edColumn = nullptr;
    QCheckBox* m_cbSearchColumns = nullptr;
    QComboBox* m_cbDBLink = nullptr;
    QPushButton* m_btStru = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btSelection = nullptr;
    QPushButton* m_btExit = nullptr;
    QTabWidget* m_pages = nullptr;
    QTableWidget* m_grTables = nullptr;
    QTableWidget* m_grColumnSearch = nullptr;
    QPlainTextEdit* m_meColDefault = nullptr; // the default of the column-search row, below its grid
    std::vector<structure::ColumnSearchRow> m_columnsFound;
    QTableWidget* m_sgColumns = nullptr;
    QComboBox* m_cbColOrder = nullptr;
    QTableWidget* m_sgConstraint = nullptr;
    QTableWidget* m_sgIndex = nullptr;
    QTableWidget* m_grTriggers = nullptr;
    QPlainTextEdit* m_meTrigger = nullptr;
    QTreeWidget* m_tvReferences = nullptr;
    QTreeWidget* m_tvDependencies = nullptr;
    QTableWidget* m_grViews = nullptr;
    QPlainTextEdit* m_meView = nullptr;
    QCheckBox* m_cbMView = nullptr;
    std::vector<QStringList> m_viewRows;
    QLineEdit* m_edFilter = nullptr;
    QPushButton* m_btWhere = nullptr;
    TThemedDBGrid* m_dbgData = nullptr;
    EditableResultModel* m_dataModel = nullptr;
    QPlainTextEdit* m_meCell = nullptr;
    QPushButton* m_btInsert = nullptr;
    QPushButton* m_btDeleteRow = nullptr;
    QPushButton* m_btPost = nullptr;
    QPushButton* m_btCancel = nullptr;
    QPushButton* m_btRefreshRow = nullptr;
    QPushButton* m_btQbe = nullptr;
    QPushButton* m_btQbeRun = nullptr;
    QStackedWidget* m_dataStack = nullptr;
    QueryByExamplePanel* m_qbePanel = nullptr;
    QCheckBox* m_cbDropOption = nullptr;
    QPushButton* m_btPrepare = nullptr;
    QPushButton* m_btForward = nullptr;
    QPushButton* m_btBack = nullptr;
    QPlainTextEdit* m_meBrisi = nullptr;
    QPlainTextEdit* m_meNazaj = nullptr;
    QWidget* m_pnSelection = nullptr;
    QLabel* m_laSelection = nullptr;
    QTreeWidget* m_tvSelected = nullptr;
    QPushButton* m_btSelInsert = nullptr;
    QPushButton* m_btSelDelete = nullptr;
    QPushButton* m_btSelSave = nullptr;
};

} // namespace vexa::ui
