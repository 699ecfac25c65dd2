/*
 * Declares the dialog for the installation register: a search box with Refresh, a grid of entries,
 * tabbed pages of fields for the current entry, and the navigator buttons Insert, Edit, Post,
 * Cancel and Delete. Loaded entries live in m_entries. showEntries takes a new list by value
 * together with a current index, and showCurrent and fromFields move data between one entry and
 * the fields. m_editing, set through setEditing, records whether the fields are open for input.
 */
#pragma once

#include "core/scripts/InstallationRegister.h"

#include <QDialog>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;

// The installation register (VEXA_UTIL.VEXA_INST): a free description of each customer installation, its
// Oracle instance, versions, files, init file, operating system, archiving and hints. Edited through the
// navigator only: a field takes input after Insert or Edit, and Post saves the entry.
class TfmInstUsers : public QDialog {
    Q_OBJECT

public:
    // The messenger is optional; messenger() still hands back a reference, so callers never test
    // for null themselves.
    TfmInstUsers(db::Session& session, const QString& language, Messenger* messenger = nullptr,
                 QWidget* parent = nullptr);
    ~TfmInstUsers() override;

    void btRefreshClick();
    void insertClick();
    void editClick();
    void postClick();
    void cancelClick();
    void deleteClick();
    bool busy() const;
    bool editing() const { return m_editing; }

    QLineEdit* edSearch() const { return m_edSearch; }
    QTableWidget* grid() const { return m_grid; }
    QTabWidget* pcInstalations() const { return m_pages; }
    QLineEdit* edDesc() const { return m_edDesc; }
    QLineEdit* edInstance() const { return m_edInstance; }
    QPlainTextEdit* meOs() const { return m_meOs; }
    // The reference points into m_entries and is only good until that vector is next changed.
    const std::vector<scripts::RegisterEntry>& entries() const { return m_entries; }

Q_SIGNALS:
    void workFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setTexts();
    // Taken by value, so a caller can move a freshly read list in without a copy.
    void showEntries(std::vector<scripts::RegisterEntry> entries, int current);
    void showCurrent();
    void setEditing(bool editing);
    scripts::RegisterEntry fromFields() const;
    void pcInstalationsChange(int page);
    Messenger& messenger() const;

    // Held by reference: the session must outlive the dialog.
    db::Session& m_session;
    QString m_language;
    // Null when no messenger was passed to the constructor.
    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    std::vector<scripts::RegisterEntry> m_entries;
    scripts::RegisterEntry m_editingEntry;
    bool m_editing = false;

    QLabel* m_lbSearch = nullptr;
    QLineEdit* m_edSearch = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QTableWidget* m_grid = nullptr;
    QTabWidget* m_pages = nullptr;
    QLabel* m_lbDesc = nullptr;
    QLabel* m_lbInstance = nullptr;
    QLabel* m_lbVersion = nullptr;
    QLabel* m_lbCurrent = nullptr;
    QLabel* m_lbLast = nullptr;
    QLineEdit* m_edDesc = nullptr;
    QLineEdit* m_edInstance = nullptr;
    QLineEdit* m_edVersion = nullptr;
    QLineEdit* m_edCurrent = nullptr;
    QLineEdit* m_edLast = nullptr;
    QPlainTextEdit* m_meFiles = nullptr;
    QPlainTextEdit* m_meInit = nullptr;
    QPlainTextEdit* m_meOs = nullptr;
    QPlainTextEdit* m_meSave = nullptr;
    QPlainTextEdit* m_meHints = nullptr;
    QPushButton* m_btInsert = nullptr;
    QPushButton* m_btEdit = nullptr;
    QPushButton* m_btPost = nullptr;
    QPushButton* m_btCancel = nullptr;
    QPushButton* m_btDelete = nullptr;
};

} // namespace vexa::ui
