#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QKeyEvent;
class QMenu;

namespace vexa::worksheet {
class MacroKeyState;
}

namespace vexa::ui {

class TSqlEditor;

// The user's macros in an SQL editor: the pop-up of named macros as its context menu, and the macro keys
// (a key of the macro file held down inserts its text). Both editors that take macros share this.
class EditorMacros : public QObject {
    Q_OBJECT

public:
    // `clock`: local time in milliseconds for the macro keys; null: a steady clock.
    EditorMacros(TSqlEditor* editor, const QString& menuName, std::function<qint64()> clock, QObject* parent);
    ~EditorMacros() override;

    // Fills the pop-up and the keys from the program's macro tables (read from `macroFile` on first use).
    void fill(const QString& macroFile);
    QMenu* menu() const { return m_menu; }
    // Inserts pop-up macro `index` (0-based) at the cursor, with line breaks around it.
    void insertPopupMacro(int index);

    // From the window's key handling for the editor's text widget: true when the key was taken.
    bool keyPress(QKeyEvent* event);
    void keyRelease(QKeyEvent* event);

private:
    void insert(const QString& text);

    TSqlEditor* m_editor;
    QMenu* m_menu;
    QString m_macroFile;
    std::function<qint64()> m_clock;
    std::unique_ptr<worksheet::MacroKeyState> m_keys;
};

} // namespace vexa::ui
