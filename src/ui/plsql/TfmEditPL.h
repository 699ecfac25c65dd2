#pragma once

#include "core/common/TextCodec.h"
#include "core/plsql/CompileEngine.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolBar;

namespace vexa::db {
class Session;
}

namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class EditPLTools;
class EditorMacros;
class Messenger;
class SessionWorker;
class TSqlEditor;

// The PL/SQL editor: edits a file of stored code and compiles it into the database on the main session,
// unit by unit, showing the compile errors one by one with the cursor on their line. Frees itself when
// closed.
class TfmEditPL : public QWidget {
    Q_OBJECT

public:
    // What the editor asks of the main window.
    struct Hooks {
        // A worksheet holds an open transaction (the DDL of a compile would commit it).
        std::function<bool()> sessionInTransaction;
        // The main session went away under a compile.
        std::function<void()> mainSessionLost;
        // "Status of objects": the invalid-objects window.
        std::function<void()> openStatusOfObjects;
        // "debug": shows unit `index` (0-based) read-only before it is sent; false skips it. Runs on the
        // UI thread while the compile waits. Null: the editor's own dialog.
        std::function<bool(QWidget* parent, int index, const QString& text)> showUnit;
        // Local time in milliseconds, for the macro keys; null: a steady clock.
        std::function<qint64()> clock;
    };

    // `messenger` null: the program's messenger at the time of each message.
    TfmEditPL(db::Session& session, shell::AppState& state, Hooks hooks, QWidget* parent = nullptr,
              Messenger* messenger = nullptr);
    ~TfmEditPL() override;

    // Loads a file into the editor; false, after saying so, when it does not exist or cannot be read.
    bool naloziFile(const QString& imeF);
    // The compile command; Break while a compile runs.
    void spCompileClick();
    // Set by the project window: a compile that leaves every unit clean closes the window.
    bool AutoCompile = false;

    void btLoadClick();
    void btNewClick();
    // Save to CurrentFile; false (after saying so) without one or when writing fails.
    bool btSaveClick();
    // Save under a new name; an empty `path` asks for one.
    bool btSaveAsClick(const QString& path = QString());
    // Selects the keyword that closes the selected one.
    void btTwinClick();
    void showError(int n); // 1-based
    // "Tools" and "Close tools".
    void toggleTools();
    bool toolsOpen() const;
    // Whether the editor's lines differ from the file as last loaded or saved.
    bool isChanged() const;

    // Where the recent-files list is kept (PL_SQL.INI in the current folder unless set).
    void setRecentFilesPath(const QString& path) { m_recentPath = path; }
    // Where a translated text with errors is written ("XLATE" in the current folder unless set).
    void setXlatePath(const QString& path) { m_xlatePath = path; }

    bool isCompiling() const { return m_compiling; }
    const QString& CurrentFile() const { return m_currentFile; }
    const std::vector<plsql::TNapake>& ListaNapak() const { return m_errors; }
    int trenutnaNapaka() const { return m_current; }
    const plsql::CompileResult& lastResult() const { return m_lastResult; }

    TSqlEditor* meEdit() const { return m_meEdit; }
    QLineEdit* edStatus() const { return m_edStatus; }
    QAction* tbCompile() const { return m_tbCompile; }
    QCheckBox* cbMenja() const { return m_cbMenja; }
    QWidget* pnErrors() const { return m_pnErrors; }
    QLineEdit* edErrText() const { return m_edErrText; }
    QLabel* lbObject() const { return m_lbObject; }
    QListWidget* lbRecent() const { return m_lbRecent; }
    QAction* tbDebug() const { return m_tbDebug; }
    QAction* tbTools() const { return m_tbTools; }
    EditPLTools* tools() const { return m_tools; }
    EditorMacros* macros() const { return m_macros; }

Q_SIGNALS:
    // The window has closed (the project window waits for it).
    void closed();
    // A compile has ended and its result is shown.
    void compileFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void setTexts();
    void updateCaption();
    void updateStatusBar();
    // The change check before Load, New and close; false when the user's save failed.
    bool changeCheck();
    bool writeFile(const QString& path);
    void recordUse(const QString& path);
    void showRecentList();
    void recentChosen(int row);
    void recentDelete();
    void compileEnded(const plsql::CompileResult& result);
    void setCompiling(bool on);
    bool askUnit(int index, const QString& text);
    Messenger& messenger() const;

    db::Session& m_session;
    shell::AppState& m_state;
    Hooks m_hooks;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;

    QString m_currentFile;
    QString m_currFName;
    QStringList m_currCont;
    common::TextEncoding m_encoding = common::TextEncoding::Utf8;
    QString m_lineEnd = QStringLiteral("\r\n");
    QString m_formCaption;
    QString m_recentPath;
    QString m_xlatePath;
    bool m_compiling = false;
    bool m_closeAfterCompile = false;
    int m_sirinaLeft = 480; // width of the tools panel
    int m_pozicijaLeft = 0; // where the window stood before the tools opened
    std::vector<plsql::TNapake> m_errors;
    int m_current = 0;
    plsql::CompileResult m_lastResult;

    QToolBar* m_toolBar = nullptr;
    QAction* m_tbLoad = nullptr;
    QAction* m_tbNew = nullptr;
    QAction* m_tbSave = nullptr;
    QAction* m_tbSaveAs = nullptr;
    QAction* m_tbCompile = nullptr;
    QAction* m_tbDebug = nullptr;
    QAction* m_tbStatus = nullptr;
    QAction* m_tbTools = nullptr;
    QAction* m_tbTwin = nullptr;
    QAction* m_tbExit = nullptr;
    QCheckBox* m_cbMenja = nullptr;
    QSplitter* m_split = nullptr;
    EditPLTools* m_tools = nullptr;
    EditorMacros* m_macros = nullptr;
    QLineEdit* m_edStatus = nullptr;
    TSqlEditor* m_meEdit = nullptr;
    QListWidget* m_lbRecent = nullptr;
    QLabel* m_lbLine = nullptr;
    QLabel* m_lbFile = nullptr;
    QWidget* m_pnErrors = nullptr;
    QLabel* m_lbErrors = nullptr;
    QLabel* m_lbErrCount = nullptr;
    QSpinBox* m_edErrNo = nullptr;
    QLabel* m_lbObject = nullptr;
    QLineEdit* m_edErrText = nullptr;
    QPushButton* m_btFirst = nullptr;
    QPushButton* m_btPrev = nullptr;
    QPushButton* m_btNext = nullptr;
    QPushButton* m_btCloseErrors = nullptr;
};

} // namespace vexa::ui
