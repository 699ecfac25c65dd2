#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::ui {

class Messenger;
class ResultModel;
class TThemedDBGrid;

// The worksheet's page of the history table: the statements saved for an owner, listed by their first
// line. Choosing a row offers its statement to the editor; the current row can be overwritten with the
// editor's text or deleted. The window decides when the page may reach the session.
class WorkSheetHistoryPage : public QWidget {
    Q_OBJECT

public:
    struct Context {
        std::function<db::Session&()> session; // the window's current session
        std::function<bool()> busy;            // a statement of the window runs: the session is taken
        std::function<QString()> editorText;
        Messenger* messenger = nullptr;
    };

    WorkSheetHistoryPage(Context context, QWidget* parent);
    ~WorkSheetHistoryPage() override;

    void setTexts();
    // Whose history is listed and loaded.
    QString owner() const;
    void setOwner(const QString& owner);
    // Reads the list again; false (message shown) when it could not be read.
    bool refresh();
    // Lets go of the list, before the session changes or goes.
    void closeList();

    TThemedDBGrid* grid() const { return m_dbgHistory; }
    ResultModel* model() const { return m_histModel; }
    QLineEdit* ownerEdit() const { return m_edHistOwner; }

    void updateCurrent();
    void deleteCurrent();

Q_SIGNALS:
    // The user chose a row: its whole statement.
    void statementChosen(const QString& text);
    // The list was asked for (refresh): the window shows the page.
    void listOpened();
    // An update or delete left work to commit (true), or the transaction state may have changed (false).
    void transactionChanged(bool opened);

private:
    void rowChanged(const QModelIndex& current);
    int currentSlot() const;

    Context m_context;
    std::unique_ptr<db::Query> m_quHistory;
    TThemedDBGrid* m_dbgHistory = nullptr;
    ResultModel* m_histModel = nullptr;
    QLineEdit* m_edHistOwner = nullptr;
    QPushButton* m_btRefreshHistory = nullptr;
    QPushButton* m_btUpdateHistory = nullptr;
    QPushButton* m_btDeleteHistory = nullptr;
    QLabel* m_lbHistOwner = nullptr;
};

} // namespace vexa::ui
