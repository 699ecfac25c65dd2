#pragma once

#include "core/scripts/InvalidObjects.h"

#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolBar;

namespace vexa::db {
class Query;
class Session;
} // namespace vexa::db

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class ResultModel;
class SessionWorker;
class TThemedDBGrid;

// The invalid stored objects of one owner, their state and last change, their compile errors; compiles one
// or all of them in a dependency-friendly order and drops one on request. Works on the main session and
// frees itself when closed. Open it with `(new TfmErrors(osOracle(), state(), mainWindow))->show();`.
class TfmErrors : public QWidget {
    Q_OBJECT

public:
    // `messenger` null: the program's messenger at the time of each message.
    TfmErrors(db::Session& session, const shell::AppState& state, QWidget* parent = nullptr,
              Messenger* messenger = nullptr);
    ~TfmErrors() override;

    void tbInvalidClick();
    void tbSPClick();
    void tbErrorsClick();
    void tbCompileClick();
    void tbCompileAllClick();
    void btRefreshClick();
    void rbTypeClick();
    void btDropObjectClick();

    // The batch command ERRORS: puts `owner` into the owner field and recompiles its invalid objects in up
    // to three passes, with no message box; the window then shows the invalid view of what is left.
    scripts::RecompileResult recompileForBatch(const QString& owner);
    // The same in two steps around a recompile that runs elsewhere (the batch worker): the window shows
    // the owner and keeps its own tools still until the end, then shows what is left without a box.
    void beginBatchRecompile(const QString& owner);
    void endBatchRecompile();

    // "INVALID" or "ALL": the view last chosen.
    const QString& currAction() const { return m_currAction; }
    // The object compiled last is still invalid.
    bool lNapaka() const { return m_lNapaka; }
    bool compileEnabled() const;
    // The rows of the object list, in its order.
    std::vector<scripts::DbObject> listedObjects() const;
    // Waited after "Recompile All" before its tools come back.
    static constexpr int kPauseAfterCompileAllMs = 300;

    QToolBar* toolBar() const { return m_toolBar; }
    QAction* tbInvalid() const { return m_tbInvalid; }
    QAction* tbSP() const { return m_tbSP; }
    QAction* tbErrors() const { return m_tbErrors; }
    QAction* tbCompile() const { return m_tbCompile; }
    QAction* tbCompileAll() const { return m_tbCompileAll; }
    QAction* tbExit() const { return m_tbExit; }
    QLineEdit* edOwner() const { return m_edOwner; }
    QLineEdit* edSearch() const { return m_edSearch; }
    QGroupBox* gbOrder() const { return m_gbOrder; }
    QRadioButton* rbType() const { return m_rbType; }
    QRadioButton* rbName() const { return m_rbName; }
    QRadioButton* rbLastModification() const { return m_rbLastModification; }
    QCheckBox* cbInvalid() const { return m_cbInvalid; }
    QCheckBox* cbCancel() const { return m_cbCancel; }
    QPushButton* btRefresh() const { return m_btRefresh; }
    QPushButton* btDropObject() const { return m_btDropObject; }
    QWidget* pnRight() const { return m_pnRight; }
    QStackedWidget* pages() const { return m_pages; }
    TThemedDBGrid* dbgInvalid() const { return m_dbgInvalid; }
    TThemedDBGrid* dbgErrors() const { return m_dbgErrors; }
    QPlainTextEdit* meText() const { return m_meText; }
    QLabel* lbOwner() const { return m_lbOwner; }
    QLabel* lbSearch() const { return m_lbSearch; }

Q_SIGNALS:
    // A Recompile All has ended and the tools are back.
    void compileAllFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void objectCompiled(const scripts::CompileOutcome& outcome);
    void compileAllEnded();
    void buildControls();
    void setTexts();
    void setCaption(const QString& caption);
    QString owner() const;
    scripts::ObjectOrder chosenOrder() const;
    // Opens the object list and shows it on its first row; a failure is shown (or kept quiet for the batch).
    bool openList(bool all, const QString& pattern, scripts::ObjectOrder order);
    std::optional<scripts::DbObject> currentObject() const;
    void showErrorText();
    void showError(const QString& text);
    Messenger& messenger() const;

    db::Session& m_session;
    const shell::AppState& m_state;
    Messenger* m_messenger = nullptr;

    std::unique_ptr<db::Query> m_quInvalid;
    std::unique_ptr<db::Query> m_quErrors;
    ResultModel* m_invalidModel = nullptr;
    ResultModel* m_errorsModel = nullptr;

    QString m_currAction;
    QString m_captionSuffix;
    QString m_nizInvalid;
    QString m_nizState;
    QString m_nizErrors;
    QString m_nizErrDrop;
    QString m_nizDroped;
    // What the list was last opened with, for a change of order.
    bool m_lastAll = false;
    QString m_lastPattern = QStringLiteral("%");
    bool m_lNapaka = false;
    bool m_busy = false;
    bool m_quiet = false;
    bool m_closeRequested = false;
    // Runs Recompile All off the UI thread.
    SessionWorker* m_worker = nullptr;

    QToolBar* m_toolBar = nullptr;
    QAction* m_tbInvalid = nullptr;
    QAction* m_tbSP = nullptr;
    QAction* m_tbErrors = nullptr;
    QAction* m_tbCompile = nullptr;
    QAction* m_tbCompileAll = nullptr;
    QAction* m_tbExit = nullptr;
    QLabel* m_lbOwner = nullptr;
    QLineEdit* m_edOwner = nullptr;
    QPushButton* m_btRefresh = nullptr;
    QCheckBox* m_cbCancel = nullptr;
    QWidget* m_pnRight = nullptr;
    QLabel* m_lbSearch = nullptr;
    QLineEdit* m_edSearch = nullptr;
    QGroupBox* m_gbOrder = nullptr;
    QRadioButton* m_rbType = nullptr;
    QRadioButton* m_rbName = nullptr;
    QRadioButton* m_rbLastModification = nullptr;
    QCheckBox* m_cbInvalid = nullptr;
    QPushButton* m_btDropObject = nullptr;
    QStackedWidget* m_pages = nullptr;
    TThemedDBGrid* m_dbgInvalid = nullptr;
    TThemedDBGrid* m_dbgErrors = nullptr;
    QPlainTextEdit* m_meText = nullptr;
};

} // namespace vexa::ui
