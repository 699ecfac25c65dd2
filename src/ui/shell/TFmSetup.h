#pragma once

#include "core/shell/Setup.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;
class QTimer;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
struct SharedTexts;
class TransactionHolder;
} // namespace vexa::shell

namespace vexa::ui {

class SessionWorker;

// The set-up dialog: the settings of the main window, the macro file of the editors and the parameter table.
// Every change goes through the set-up engine; the dialog only shows what it reports.
class TFmSetup : public QDialog {
    Q_OBJECT

public:
    struct Place {
        int collapsedTop = 0;
        int collapsedLeft = 0;
    };
    // `autoSave`: saves to disk half a second after opening and closes (the tool-bar button).
    TFmSetup(db::Session& session, shell::AppState& state, const shell::SharedTexts& texts,
             std::vector<shell::TransactionHolder*> holders, Place place, bool autoSave,
             QWidget* parent = nullptr);
    ~TFmSetup() override;

    void btChangeParamClick();
    void btSaveToDiskClick();
    void showPage(int page); // 0 settings, 1 shortcuts, 2 pop-up macros, 3 special
    bool busy() const;

Q_SIGNALS:
    void finishedWork(); // a Change, Save or parameter write has been reported
    // "Minimized Main Screen" was clicked: the main window collapses (true) or expands at once.
    void minimizedMainChanged(bool collapsed);
    // A Change or Save put new settings in place; `languageChanged` when the language is another one.
    void settingsApplied(bool languageChanged);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildSettingsPage(QWidget* page);
    void buildMacroPage(QWidget* page);
    void buildSpecialPage(QWidget* page);
    shell::SetupBoxes readBoxes() const;
    void fillBoxes(const shell::SetupBoxes& boxes);
    void runApply(bool save);
    void readMacros();
    void newMacroRow();
    void deleteMacroRow();
    void saveMacros();
    void saveSpecial();
    void loadSpecial();

    db::Session& m_session;
    shell::AppState& m_state;
    std::vector<shell::TransactionHolder*> m_holders;
    Place m_place;
    bool m_autoSave = false;
    QString m_dialogUser;
    SessionWorker* m_worker = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::vector<std::pair<QString shell::SetupBoxes::*, QLineEdit*>> m_lineBoxes;
    QComboBox* m_cbEditPLFont = nullptr;
    QComboBox* m_cbForceOCI = nullptr;
    QComboBox* m_cbCharSet = nullptr;
    QCheckBox* m_cbSavePassword = nullptr;
    QCheckBox* m_cbUnicode = nullptr;
    QCheckBox* m_cbSmall = nullptr;
    QLineEdit* m_edDesc = nullptr;
    QLineEdit* m_edMacroFile = nullptr;
    QLineEdit* m_edPLFont = nullptr;
    QLabel* m_lbMacroKind = nullptr;
    QTreeWidget* m_sgShortcuts = nullptr;
    QTreeWidget* m_sgMacros = nullptr;
    QPlainTextEdit* m_meMacro = nullptr;
    QLineEdit* m_edOracleVersion = nullptr;
    bool m_macrosRead = false;
};

} // namespace vexa::ui
