#include "TSqlEditor.h"

// QScintilla's headers use Qt's plain keywords, which this program switches off (QT_NO_KEYWORDS).
#include <QObject>
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringEncoder>
#include <QVBoxLayout>
#include <algorithm>

namespace vexa::ui {

namespace {
QString withLfEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

constexpr int kErrorMark = 1;
constexpr int kShownErrorMark = 2;

// SQL colouring that knows PL/SQL's own words as well.
class PlsqlLexer : public QsciLexerSQL {
public:
    using QsciLexerSQL::QsciLexerSQL;
    const char* keywords(int set) const override
    {
        if (set != 1)
            return QsciLexerSQL::keywords(set);
        static const QByteArray words =
            QByteArray(QsciLexerSQL::keywords(1)) +
            " body bulk collect constant cursor declare elsif exception exit forall function if loop "
            "open close fetch package pls_integer binary_integer boolean pragma procedure raise record "
            "return returning reverse rowtype subtype then trigger type varchar2 nvarchar2 while "
            "autonomous_transaction exception_init raise_application_error sqlcode sqlerrm "
            "editionable noneditionable replace";
        return words.constData();
    }
};
} // namespace

TSqlEditor::TSqlEditor(QWidget* parent) : QWidget(parent)
{
    m_sci = new QsciScintilla(this);
    m_sci->setObjectName(QStringLiteral("sciText"));
    m_sci->setUtf8(true);
    m_sci->setEolMode(QsciScintilla::EolUnix);
    m_sci->setMarginType(0, QsciScintilla::NumberMargin);
    m_sci->setMarginLineNumbers(0, true);
    m_sci->setMarginWidth(1, 0);
    m_sci->setWrapMode(QsciScintilla::WrapNone);
    m_sci->setTabWidth(4);
    m_sci->setIndentationsUseTabs(false);
    m_sci->setAutoIndent(true);
    m_sci->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    // The horizontal scroll bar follows the longest line instead of a fixed width.
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);

    m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_lexer = new QsciLexerSQL(this);
    setEditorFont(m_font);
    setSqlColouring(true);
    m_sci->markerDefine(QsciScintilla::Circle, kErrorMark);
    m_sci->setMarkerBackgroundColor(QColor(200, 30, 30), kErrorMark);
    m_sci->setMarkerForegroundColor(QColor(120, 0, 0), kErrorMark);
    m_sci->markerDefine(QsciScintilla::Background, kShownErrorMark);
    m_sci->setMarkerBackgroundColor(QColor(255, 215, 215), kShownErrorMark);
    m_sci->setMarginMarkerMask(1, 1 << kErrorMark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sci);
    setFocusProxy(m_sci);

    connect(m_sci, &QsciScintilla::textChanged, this, [this] {
        updateMarginWidth();
        Q_EMIT textChanged();
    });
    updateMarginWidth();
}

TSqlEditor::~TSqlEditor() = default;

QString TSqlEditor::text() const
{
    return m_sci->text();
}

void TSqlEditor::setText(const QString& text)
{
    m_sci->setText(withLfEnds(text));
}

QStringList TSqlEditor::lines() const
{
    const QString t = text();
    if (t.isEmpty())
        return {};
    QStringList out = t.split(QLatin1Char('\n'));
    // A final line end closes the last line; it does not open another.
    if (t.endsWith(QLatin1Char('\n')))
        out.removeLast();
    return out;
}

void TSqlEditor::setLines(const QStringList& lines)
{
    // A stored source can run to tens of thousands of lines, so the text goes in as one UTF-8 buffer built
    // in one pass, and without the per-insert notices: QScintilla turns every inserted text back into a
    // QString for them, and recording the load for undo only copies it once more.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    qsizetype room = 1;
    for (const QString& line : lines)
        room += toUtf8.requiredSpace(line.size() + 1);
    QByteArray bytes(room, Qt::Uninitialized);
    char* out = bytes.data();
    for (const QString& line : lines) {
        const qsizetype crPos = line.indexOf(QLatin1Char('\r'));
        if (crPos < 0)
            out = toUtf8.appendToBuffer(out, line);
        else
            out = toUtf8.appendToBuffer(out, withLfEnds(line));
        *out++ = '\n';
    }
    *out = '\0';
    bytes.truncate(out - bytes.constData());

    const long mask = m_sci->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    const bool readOnly = m_sci->isReadOnly();
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0ul);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0ul);
    m_sci->setReadOnly(false);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
    m_sci->setReadOnly(readOnly);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1ul);
    m_sci->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    m_sci->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, mask);
    updateMarginWidth();
    Q_EMIT textChanged();
}

void TSqlEditor::appendLine(const QString& line)
{
    const QString t = text();
    if (!t.isEmpty() && !t.endsWith(QLatin1Char('\n')))
        m_sci->append(QStringLiteral("\n"));
    m_sci->append(withLfEnds(line) + QLatin1Char('\n'));
}

int TSqlEditor::lineCount() const
{
    return int(lines().size());
}

void TSqlEditor::clear()
{
    m_sci->clear();
}

bool TSqlEditor::isEmpty() const
{
    return m_sci->length() == 0;
}

void TSqlEditor::selectAll()
{
    m_sci->selectAll(true);
}

bool TSqlEditor::hasSelectedText() const
{
    return m_sci->hasSelectedText();
}

QString TSqlEditor::selectedText() const
{
    return m_sci->selectedText();
}

int TSqlEditor::indexOf(int line, int column) const
{
    QString lineText = m_sci->text(line - 1);
    while (lineText.endsWith(QLatin1Char('\n')) || lineText.endsWith(QLatin1Char('\r')))
        lineText.chop(1);
    const int chars = std::clamp(column - 1, 0, int(lineText.size()));
    return int(lineText.left(chars).toUtf8().size());
}

void TSqlEditor::setSelection(int line, int column, int toLine, int toColumn)
{
    m_sci->setSelection(line - 1, indexOf(line, column), toLine - 1, indexOf(toLine, toColumn));
}

int TSqlEditor::cursorLine() const
{
    int line = 0;
    int index = 0;
    m_sci->getCursorPosition(&line, &index);
    return line + 1;
}

int TSqlEditor::cursorColumn() const
{
    int line = 0;
    int index = 0;
    m_sci->getCursorPosition(&line, &index);
    const QByteArray bytes = m_sci->text(line).toUtf8();
    return int(QString::fromUtf8(bytes.left(index)).size()) + 1;
}

void TSqlEditor::setCursorPosition(int line, int column)
{
    m_sci->setCursorPosition(line - 1, indexOf(line, column));
}

void TSqlEditor::insertAtCursor(const QString& text)
{
    if (m_sci->hasSelectedText())
        m_sci->removeSelectedText();
    const QString t = withLfEnds(text);
    int line = 0;
    int index = 0;
    m_sci->getCursorPosition(&line, &index);
    m_sci->insertAt(t, line, index);
    // Move past what was inserted, counting its lines and the bytes of its last line.
    const QStringList parts = t.split(QLatin1Char('\n'));
    const int lastBytes = int(parts.last().toUtf8().size());
    if (parts.size() == 1)
        m_sci->setCursorPosition(line, index + lastBytes);
    else
        m_sci->setCursorPosition(line + int(parts.size()) - 1, lastBytes);
}

QFont TSqlEditor::editorFont() const
{
    return m_font;
}

void TSqlEditor::setEditorFont(const QFont& font)
{
    m_font = font;
    m_sci->setFont(font);
    m_lexer->setDefaultFont(font);
    m_lexer->setFont(font);
    m_sci->setMarginsFont(font);
    updateMarginWidth();
}

void TSqlEditor::setSqlColouring(bool on)
{
    m_colouring = on;
    QsciLexerSQL* lexer = m_plsql ? m_plsqlLexer : m_lexer;
    m_sci->setLexer(on ? lexer : nullptr);
    // Dropping the lexer resets the font to the widget's default.
    m_sci->setFont(m_font);
    if (on)
        lexer->setFont(m_font);
}

void TSqlEditor::setPlsqlColouring(bool on)
{
    if (on && !m_plsqlLexer)
        m_plsqlLexer = new PlsqlLexer(this);
    m_plsql = on;
    setSqlColouring(m_colouring);
}

void TSqlEditor::setErrorLines(const QList<int>& lines)
{
    m_sci->markerDeleteAll(kErrorMark);
    for (int line : lines) {
        if (line >= 1 && line <= m_sci->lines())
            m_sci->markerAdd(line - 1, kErrorMark);
    }
    m_sci->setMarginWidth(1, lines.isEmpty() ? 0 : 14);
    if (lines.isEmpty())
        setShownErrorLine(0);
}

QList<int> TSqlEditor::errorLines() const
{
    QList<int> out;
    for (int line = m_sci->markerFindNext(0, 1 << kErrorMark); line >= 0;
         line = m_sci->markerFindNext(line + 1, 1 << kErrorMark))
        out << line + 1;
    return out;
}

void TSqlEditor::setShownErrorLine(int line)
{
    m_sci->markerDeleteAll(kShownErrorMark);
    m_shownErrorLine = line >= 1 && line <= m_sci->lines() ? line : 0;
    if (m_shownErrorLine > 0)
        m_sci->markerAdd(m_shownErrorLine - 1, kShownErrorMark);
}

void TSqlEditor::setLineNumbers(bool on)
{
    m_lineNumbers = on;
    m_sci->setMarginLineNumbers(0, on);
    updateMarginWidth();
}

void TSqlEditor::setReadOnly(bool readOnly)
{
    m_sci->setReadOnly(readOnly);
}

bool TSqlEditor::isReadOnly() const
{
    return m_sci->isReadOnly();
}

QWidget* TSqlEditor::textWidget() const
{
    return m_sci;
}

void TSqlEditor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_sci->setFocus();
}

void TSqlEditor::updateMarginWidth()
{
    if (!m_lineNumbers) {
        m_sci->setMarginWidth(0, 0);
        return;
    }
    // Room for one digit more than the last line number needs, so the margin does not jump at every tenth
    // line.
    const QString digits = QString::number(std::max(m_sci->lines(), 1) * 10);
    m_sci->setMarginWidth(0, QFontMetrics(m_font).horizontalAdvance(digits) + 6);
}

} // namespace vexa::ui
