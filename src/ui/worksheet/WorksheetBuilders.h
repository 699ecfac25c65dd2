#pragma once

#include "core/worksheet/StatementBuilders.h"

#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class Messenger;

// What the builder pages need from their worksheet.
struct BuilderContext {
    // Work on the worksheet's current session, off the UI thread; what it returns runs on the UI thread.
    using Work = std::function<std::function<void()>(db::Session& session)>;
    // Starts `work`, or returns false when the worksheet's session is taken by a running statement. A
    // database failure reaches `failed` on the UI thread.
    std::function<bool(Work work, std::function<void(const QString& message)> failed)> run;
    // Clears the worksheet's editor and writes the statement into it.
    std::function<void(const QString& text)> writeEditor;
    Messenger* messenger = nullptr;
};

// The call builder: stored procedures, functions and package subprograms of an owner as a tree; the
// chosen one's parameters in a grid with a value column; Prepare Statement writes the call block.
class CallBuilderPage : public QWidget {
    Q_OBJECT

public:
    CallBuilderPage(BuilderContext context, QWidget* parent);
    void setTexts();
    // The first showing takes the owner and reads the tree.
    void showFirstTime(const QString& owner);

    // Reads the tree again for the owner and filter boxes.
    void refresh();
    // Writes the call block of the chosen node into the editor.
    void prepareStatement();

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edFilter() const { return m_edFilter; }
    QTreeWidget* tvSQL() const { return m_tvSQL; }
    QTableWidget* sgParams() const { return m_sgParams; }

Q_SIGNALS:
    // The tree or a parameter list arrived (for tests).
    void dictionaryRead();

private:
    void nodeChosen(QTreeWidgetItem* item);
    void showParameters(const std::vector<worksheet::ParameterRow>& rows);
    const worksheet::Callable* callableOf(const QTreeWidgetItem* item) const;

    BuilderContext m_context;
    bool m_firstTimeFunc = true;
    std::vector<worksheet::Callable> m_callables; // the tree's leaves, by the index kept on each node
    QLabel* m_lbUser = nullptr;
    QLabel* m_lbFilter = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLineEdit* m_edFilter = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QPushButton* m_btPrepare = nullptr;
    QTreeWidget* m_tvSQL = nullptr;
    QTreeWidgetItem* m_tnProc = nullptr;
    QTreeWidgetItem* m_tnFunc = nullptr;
    QTreeWidgetItem* m_tnPck = nullptr;
    QTableWidget* m_sgParams = nullptr;
};

// The select builder: a table of an owner, its columns to show and per-column filters; Statement writes
// the SELECT (in the live form when asked).
class SelectBuilderPage : public QWidget {
    Q_OBJECT

public:
    SelectBuilderPage(BuilderContext context, QWidget* parent);
    void setTexts();

    // Fills the table list for the owner and filter boxes.
    void fillTables();
    // Lists the columns of the table chosen.
    void tableChosen(const QString& table);
    // Writes the statement into the editor.
    void prepareStatement();

    QLineEdit* edUserTabela() const { return m_edUserTabela; }
    QLineEdit* edFilterTabela() const { return m_edFilterTabela; }
    QComboBox* cbTabela() const { return m_cbTabela; }
    QCheckBox* cbLive() const { return m_cbLive; }
    QTableWidget* sgColumns() const { return m_sgColumns; }

Q_SIGNALS:
    void dictionaryRead();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showColumns(const std::vector<worksheet::ColumnRow>& columns);

    BuilderContext m_context;
    QString m_table; // whose columns the grid holds
    QLabel* m_lbUser = nullptr;
    QLabel* m_lbFilter = nullptr;
    QLabel* m_lbTable = nullptr;
    QLineEdit* m_edUserTabela = nullptr;
    QLineEdit* m_edFilterTabela = nullptr;
    QComboBox* m_cbTabela = nullptr;
    QCheckBox* m_cbLive = nullptr;
    QPushButton* m_btStatement = nullptr;
    QTableWidget* m_sgColumns = nullptr;
};

// Two fixed reference texts: optimizer hints, and query forms that are easy to get wrong.
class BuilderHelpPage : public QWidget {
    Q_OBJECT

public:
    explicit BuilderHelpPage(QWidget* parent);
    void setTexts();
    void showText(int which);
    QPlainTextEdit* text() const { return m_text; }

private:
    QPushButton* m_btHints = nullptr;
    QPushButton* m_btQueries = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace vexa::ui
