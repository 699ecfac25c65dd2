/*
 * Declares a SmallJobPanel subclass built around a tab widget, exposed through pages(), whose page
 * widgets come from four private builder methods that each return one QWidget. The public read
 * methods and postSettings act on the control pointers below, which start null and are set only
 * when assigned. changeEvent is overridden from the Qt base, and ordering() reports a QString from
 * the panel's controls.
 */
#pragma once

#include "SmallJobPanel.h"
#include "core/jobs/ImonParameters.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace vexa::ui {

// The monitor job: its strip, and what the monitor gathers: warnings, settings, transactions and long
// queries. Frees itself on close.
class TfmVexaMonitor : public SmallJobPanel {
    Q_OBJECT

public:
    TfmVexaMonitor(db::Session& session, const shell::AppState& state, Options options,
                   QWidget* parent = nullptr);

    void readLists(); // what an activation reads
    void readWarnings();
    void readLongQueries();
    void readSettings();
    void postSettings();

    QTabWidget* pages() const { return m_pages; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildWarnings();
    QWidget* buildSettings();
    QWidget* buildTransactions();
    QWidget* buildLongQueries();
    QString ordering() const;

    // The three Read members match by name readLists, readWarnings and readLongQueries;
    // readSettings has no Read of its own.
    Read m_listsRead, m_warningsRead, m_longRead;
    jobs::ImonRow m_settings;

    QTabWidget* m_pages = nullptr;
    QComboBox* m_cbType = nullptr;
    QCheckBox* m_cbDeleted = nullptr;
    QLineEdit* m_edFrom = nullptr;
    QTableWidget* m_sgWarnings = nullptr;
    QLineEdit *m_edTablespaces = nullptr, *m_edSmall = nullptr, *m_edLarge = nullptr;
    QTableWidget* m_sgTransactions = nullptr;
    QPlainTextEdit* m_meTables = nullptr;
    QLineEdit* m_edCondition = nullptr;
    std::vector<QRadioButton*> m_orderings;
    QTableWidget* m_sgLong = nullptr;
    QPlainTextEdit* m_meQuery = nullptr;
};

} // namespace vexa::ui
