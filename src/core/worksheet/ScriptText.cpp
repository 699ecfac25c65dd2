#include "ScriptText.h"

namespace vexa::worksheet {

namespace {

int lineStartOf(const QString& text, int pos)
{
    const int nl = pos > 0 ? int(text.lastIndexOf(QLatin1Char('\n'), pos - 1)) : -1;
    return nl + 1;
}

int lineEndOf(const QString& text, int pos)
{
    const int nl = int(text.indexOf(QLatin1Char('\n'), pos));
    return nl < 0 ? int(text.size()) : nl;
}

// The span between `from` (just after a boundary line, or 0) and `to` (the start of a boundary line, or the
// end of the text), trimmed as a statement is.
ScriptSpan spanBetween(const QString& text, int from, int to)
{
    int end = to;
    // The line break in front of the boundary belongs to the boundary.
    if (end > from && end < text.size() && text.at(end - 1) == QLatin1Char('\n')) {
        --end;
        if (end > from && text.at(end - 1) == QLatin1Char('\r'))
            --end;
    }
    // Line breaks after the statement's last line are no part of it either.
    while (end > from && (text.at(end - 1) == QLatin1Char('\n') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    int start = from;
    while (start < end && text.at(start).isSpace())
        ++start;
    return {start, start < end ? end : start};
}

// The first boundary line starting at or after `pos`; -1 when there is none.
int nextBoundary(const QString& text, int pos)
{
    int line = lineStartOf(text, pos);
    if (line < pos)
        line = lineEndOf(text, pos) + 1;
    while (line < text.size()) {
        if (isBoundaryLine(text, line))
            return line;
        line = lineEndOf(text, line) + 1;
    }
    return -1;
}

// The last boundary line starting before `pos`; -1 when there is none.
int previousBoundary(const QString& text, int pos)
{
    if (pos <= 0)
        return -1;
    int line = lineStartOf(text, pos > text.size() ? int(text.size()) : pos);
    if (line >= pos)
        line = lineStartOf(text, line - 1);
    for (;;) {
        if (isBoundaryLine(text, line))
            return line;
        if (line == 0)
            return -1;
        line = lineStartOf(text, line - 1);
    }
}

} // namespace

bool isBoundaryLine(const QString& text, int lineStart)
{
    if (lineStart < 0 || lineStart >= text.size() || text.at(lineStart) != QLatin1Char('/'))
        return false;
    if (lineStart > 0 && text.at(lineStart - 1) != QLatin1Char('\n'))
        return false;
    return lineStart + 1 >= text.size() || text.at(lineStart + 1) != QLatin1Char('*');
}

std::vector<ScriptSpan> scriptStatements(const QString& text)
{
    std::vector<ScriptSpan> spans;
    int from = 0;
    int line = 0;
    const int size = int(text.size());
    while (line < size) {
        const int end = lineEndOf(text, line);
        if (isBoundaryLine(text, line)) {
            spans.push_back(spanBetween(text, from, line));
            from = end < size ? end + 1 : size;
        }
        line = end + 1;
    }
    spans.push_back(spanBetween(text, from, size));
    return spans;
}

ScriptSpan statementAt(const QString& text, int cursor)
{
    const int size = int(text.size());
    cursor = qBound(0, cursor, size);
    const int before = previousBoundary(text, cursor);
    const int from = before < 0 ? 0 : qMin(lineEndOf(text, before) + 1, size);
    const int after = nextBoundary(text, qMax(cursor, from));
    return spanBetween(text, from, after < 0 ? size : after);
}

ScriptSpan currentStatement(const QString& text, int cursor, int selectionStart, int selectionEnd)
{
    const int size = int(text.size());
    const int a = qBound(0, qMin(selectionStart, selectionEnd), size);
    const int b = qBound(0, qMax(selectionStart, selectionEnd), size);
    if (b - a > kSelectionRule) {
        int start = a;
        while (start < b && text.at(start).isSpace())
            ++start;
        return {start, b};
    }
    return statementAt(text, cursor);
}

int nextStatementPosition(const QString& text, int cursor)
{
    const int boundary = nextBoundary(text, qBound(0, cursor, int(text.size())));
    if (boundary < 0)
        return -1;
    return qMin(lineEndOf(text, boundary) + 1, int(text.size()));
}

int previousStatementPosition(const QString& text, int cursor)
{
    return previousBoundary(text, qBound(0, cursor, int(text.size())));
}

} // namespace vexa::worksheet
