#pragma once

#include "core/worksheet/SqlUtilities.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QLabel;
class QTreeWidget;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;

// The SQL utilities: the indexes of an owner that carry no constraint's name, listed and dropped at once, or
// written as statements into a new worksheet for review first. Database calls run off the UI thread.
class TfmSQLUtl : public QDialog {
    Q_OBJECT

public:
    // `openScript` opens a new worksheet holding the given text; without it "Script" is hidden.
    TfmSQLUtl(db::Session& session, const shell::AppState& state, Messenger* messenger = nullptr,
              std::function<void(const QString&)> openScript = {}, QWidget* parent = nullptr);

    void refreshList();
    void dropIndexes();
    void scriptIndexes();
    bool busy() const;

    QLineEdit* edOwner() const { return m_edOwner; }
    QLineEdit* edIndex() const { return m_edIndex; }
    QLineEdit* edTable() const { return m_edTable; }
    QTableWidget* dgIndexes() const { return m_dgIndexes; }
    QPushButton* btDrop() const { return m_btDrop; }
    QPushButton* btScript() const { return m_btScript; }

Q_SIGNALS:
    void listed();
    void dropFinished();

private:
    Messenger& messenger() const;
    void showRows(const std::vector<worksheet::IndexRow>& rows);

    db::Session& m_session;
    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    std::function<void(const QString&)> m_openScript;
    std::vector<worksheet::IndexRow> m_rows;
    QString m_listedOwner;

    QLineEdit* m_edOwner = nullptr;
    QLineEdit* m_edIndex = nullptr;
    QLineEdit* m_edTable = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QTableWidget* m_dgIndexes = nullptr;
    QPushButton* m_btDrop = nullptr;
    QPushButton* m_btScript = nullptr;
    QPushButton* m_btExit = nullptr;
    QLabel* m_lbStatus = nullptr;
};

// A table's constructors in a tree: primary key, indexes, foreign keys, unique and check constraints and
// triggers. Filled once, on its first showing; the dictionary is read off the UI thread.
class TfmTableContent : public QDialog {
    Q_OBJECT

public:
    TfmTableContent(db::Session& session, Messenger* messenger = nullptr, QWidget* parent = nullptr);

    QString cUpor;
    QString cTabela;
    QString cDBL;

    QTreeWidget* tree() const { return m_tree; }

Q_SIGNALS:
    void filled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Messenger& messenger() const;
    void fill();

    db::Session& m_session;
    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    bool m_filled = false;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_btExit = nullptr;
};

} // namespace vexa::ui
