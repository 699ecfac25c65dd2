#pragma once

#include "core/db/Backend.h"
#include "core/worksheet/EditableRows.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;

// The business system's parameters: their definitions under the partner "SETUP" and each partner's values,
// every value checked against its definition before it is posted. Edits are written by ROWID with bind
// variables and committed; a partner can be brought up to date with the definitions in one step. The
// window's texts are the business system's own and Slovenian only.
class TfmSistemskiParametri : public QDialog {
    Q_OBJECT

public:
    // `pendingWork` tells whether the main session or a worksheet on it holds uncommitted work, which a
    // post would commit too.
    TfmSistemskiParametri(db::Session& session, const shell::AppState& state,
                          std::function<bool()> pendingWork, Messenger* messenger = nullptr,
                          QWidget* parent = nullptr);
    ~TfmSistemskiParametri() override;

    // One grid of parameters with its pending edits.
    struct Page {
        QTableWidget* grid = nullptr;
        QList<db::ColumnInfo> columns;
        std::vector<db::Row> rows;
        worksheet::RowEdits edits;
        QString partner;
        int column(const char* name) const;
        QString text(int row, const char* name) const;
    };

    void refreshDefinitions();
    void refreshEntries();
    void definitionInsert();
    void definitionEdit();
    void definitionPost();
    void definitionCancel();
    void definitionDelete();
    void entryPost();
    void entryCancel();
    void syncPartnerClick();
    // Checks the value box `index` (0 to 2) of the entry page; false (and the message shown) when it fails.
    bool checkValueBox(int index);
    bool busy() const;

    const Page& definitions() const { return m_def; }
    const Page& entries() const { return m_entry; }
    QTabWidget* pages() const { return m_pages; }
    QLineEdit* edFilter() const { return m_edFilter; }
    QLineEdit* edName() const { return m_edName; }
    QComboBox* cbType() const { return m_cbType; }
    QLineEdit* edAllowed() const { return m_edAllowed; }
    QLineEdit* edEntryDef() const { return m_edEntryDef; }
    QLineEdit* edPartner() const { return m_edPartner; }
    QLineEdit* edValue(int index) const { return m_edValues[index]; }
    QPlainTextEdit* meMemo() const { return m_meMemo; }
    QPushButton* btPost() const { return m_btDefPost; }
    QPushButton* btEntryPost() const { return m_btEntryPost; }
    QPushButton* btSync() const { return m_btSync; }

Q_SIGNALS:
    void workFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildDefinitionPage();
    QWidget* buildEntryPage();
    void load(Page& page, const QString& partner, const QString& pattern);
    void showPage(Page& page);
    void showDefinition(int row);
    void showEntry(int row);
    void setDefinitionEditing(bool on);
    // Writes the page's pending edits (after the question about other pending work) and reloads it.
    void apply(Page& page);
    Messenger& messenger() const;

    db::Session& m_session;
    const shell::AppState& m_state;
    std::function<bool()> m_pendingWork;
    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    Page m_def;
    Page m_entry;
    bool m_inserting = false;

    QTabWidget* m_pages = nullptr;
    QLineEdit* m_edFilter = nullptr;
    QLineEdit* m_edName = nullptr;
    QComboBox* m_cbType = nullptr;
    QLineEdit* m_edAllowed = nullptr;
    QLineEdit* m_edEntryDef = nullptr;
    QPushButton* m_btDefPost = nullptr;
    QPushButton* m_btDefCancel = nullptr;
    QPushButton* m_btDefEdit = nullptr;
    QPushButton* m_btDefInsert = nullptr;
    QPushButton* m_btDefDelete = nullptr;
    QPushButton* m_btDefNext = nullptr;

    QLineEdit* m_edPartner = nullptr;
    QLineEdit* m_edEntryName = nullptr;
    QLineEdit* m_edEntryType = nullptr;
    QLineEdit* m_edEntryAllowed = nullptr;
    QLineEdit* m_edValues[3] = {};
    QLabel* m_lbValues[3] = {};
    QLabel* m_lbMemo = nullptr;
    QPlainTextEdit* m_meMemo = nullptr;
    QLineEdit* m_edDatumIpl = nullptr;
    QLineEdit* m_edUserRuv = nullptr;
    QPushButton* m_btEntryPost = nullptr;
    QPushButton* m_btEntryCancel = nullptr;
    QPushButton* m_btSync = nullptr;
};

} // namespace vexa::ui
