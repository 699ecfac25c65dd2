#pragma once

// The macro file of the editors: text shortcuts (a key held down inserts its text) and pop-up macros.
//
//   "#" + key      starts a shortcut; only the first character after "#" counts
//   "/" + caption  starts a pop-up macro (caption at most 50 characters)
//   other lines    body lines of the latest entry, joined with CR LF; lines before the first entry belong
//                  to none

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vexa::worksheet {

struct PopupMacro {
    QString caption;
    QString text;
    bool operator==(const PopupMacro&) const = default;
};

struct MacroTables {
    static constexpr int maxShortcuts = 50;
    static constexpr int maxMacros = 25;
    static constexpr int maxCaption = 50;

    QString mcKeys;            // the shortcut keys in file order
    QStringList shortcutTexts; // one per key of mcKeys
    std::vector<PopupMacro> macros;
    int droppedShortcuts = 0; // entries past the limits, left out
    int droppedMacros = 0;

    int nrMacros() const { return int(macros.size()); }
    bool isEmpty() const { return mcKeys.isEmpty() && macros.empty(); }
    // The text of shortcut `key`, empty when the key has none.
    QString shortcutText(QChar key) const;
};

// Without `withLimits` every entry is kept (the set-up dialog edits the whole file, the editors use the first
// maxShortcuts and maxMacros).
MacroTables parseMacroText(const QString& text, bool withLimits = true);
// UTF-8, UTF-16 with BOM or code page 1250
MacroTables parseMacroBytes(const QByteArray& bytes, bool withLimits = true);
// A missing or unreadable file gives empty tables.
MacroTables loadMacroFile(const QString& path, bool withLimits = true);
// All shortcuts, then all pop-up macros, lines ended by CR LF.
QString writeMacroText(const MacroTables& tables);

// The macro tables of this program run, read from `macroFile` on first use and shared by all editors.
const MacroTables& preberiMacroTipke(const QString& macroFile);
// Forgets the shared tables, so that the next preberiMacroTipke() reads the file again (after a save).
void resetMacroTables();

// Where prepareInsertTemplate() takes its word from; the program sets the clipboard reader when it starts.
void setClipboardReader(std::function<QString()> reader);

// The clipboard text when it has at most 10 characters (a word or a table alias such as "a."), else empty.
QString getClipboard();

// The macro text ready for insertion: every ":?" becomes the clipboard word ("?" when the clipboard is empty
// or longer than 10 characters), after a blank as it stands, elsewhere with its first letter in upper case;
// with `insertBreaks` a CR before and after.
QString prepareInsertTemplate(bool insertBreaks, const QString& templ);
QString prepareInsertTemplate(bool insertBreaks, const QString& templ, const QString& clipboardText);

// What choosing pop-up macro `index` (0-based) inserts: its text with every CR LF reduced to CR, prepared
// with line breaks around it. Empty for an index out of range.
QString popupMacroText(const MacroTables& tables, int index);

} // namespace vexa::worksheet
