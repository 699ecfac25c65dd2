#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QsciScintilla;
class QsciLexerSQL;

namespace vexa::ui {

// The plain text editor of the worksheet and of the other text views: SQL colouring, line numbers, and the
// few operations the windows use. Lines and columns are 1-based, as the windows count them.
class TSqlEditor : public QWidget {
    Q_OBJECT

public:
    explicit TSqlEditor(QWidget* parent = nullptr);
    ~TSqlEditor() override;

    // The whole text with LF line ends.
    QString text() const;
    void setText(const QString& text);
    // The text as lines, without their line ends; an empty editor has no lines.
    QStringList lines() const;
    void setLines(const QStringList& lines);
    void appendLine(const QString& line);
    int lineCount() const;
    void clear();
    bool isEmpty() const;

    void selectAll();
    bool hasSelectedText() const;
    QString selectedText() const;
    // Selects from (line, column) up to but not including (toLine, toColumn).
    void setSelection(int line, int column, int toLine, int toColumn);

    int cursorLine() const;
    int cursorColumn() const;
    void setCursorPosition(int line, int column);
    // Inserts at the cursor (replacing a selection) and leaves the cursor after the text.
    void insertAtCursor(const QString& text);

    QFont editorFont() const;
    void setEditorFont(const QFont& font);
    // Plain text only: no colouring (output and error views).
    void setSqlColouring(bool on);
    // PL/SQL's own words (package, pragma, elsif, bulk collect ...) coloured as keywords too.
    void setPlsqlColouring(bool on);
    // Compile errors: a margin mark on each listed line (1-based), replacing the earlier ones; an empty list
    // clears them and the shown line.
    void setErrorLines(const QList<int>& lines);
    QList<int> errorLines() const;
    // The line of the error being shown, with a background (0: none).
    void setShownErrorLine(int line);
    int shownErrorLine() const { return m_shownErrorLine; }
    // The line-number margin; on by default.
    void setLineNumbers(bool on);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // The widget that takes the keyboard focus and the key events: event filters and key tests go here.
    QWidget* textWidget() const;

Q_SIGNALS:
    void textChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void updateMarginWidth();
    // Character offsets of QScintilla are bytes of UTF-8; these convert a 1-based column of characters.
    int indexOf(int line, int column) const;

    QsciScintilla* m_sci = nullptr;
    QsciLexerSQL* m_lexer = nullptr;
    QsciLexerSQL* m_plsqlLexer = nullptr;
    bool m_colouring = true;
    bool m_plsql = false;
    int m_shownErrorLine = 0;
    QFont m_font;
    bool m_lineNumbers = true;
};

} // namespace vexa::ui
