#pragma once

// How the worksheet-script cuts its text into statements. A statement ends at a boundary: a line that begins
// with "/" (but not with "/*", which opens a comment). Positions are indexes into the text; line ends may be
// LF or CR LF.

#include <QString>
#include <vector>

namespace vexa::worksheet {

// A statement's place in the text: [start, end), left-trimmed, without the boundary lines and the line
// break in front of the next boundary. start == end for a blank statement.
struct ScriptSpan {
    int start = 0;
    int end = 0;
    bool isBlank() const { return start >= end; }
    int length() const { return end - start; }
};

// Whether the line that starts at `lineStart` is a boundary.
bool isBoundaryLine(const QString& text, int lineStart);

// Every statement of the text in order, blank ones included, in one pass over the text.
std::vector<ScriptSpan> scriptStatements(const QString& text);

// The statement around `cursor`: between the last boundary line that starts before the cursor and the first
// that starts at or after it. A cursor at the very start of a boundary line belongs to the statement above.
ScriptSpan statementAt(const QString& text, int cursor);

// More than this many selected characters are the statement themselves.
inline constexpr int kSelectionRule = 17;

// What "Execute" takes: the selection (left-trimmed) when it is longer than 17 characters, otherwise the
// statement around the cursor.
ScriptSpan currentStatement(const QString& text, int cursor, int selectionStart, int selectionEnd);

// Where "Next" moves: the start of the line after the first boundary at or after `cursor`; -1 when there is
// none (the cursor stays).
int nextStatementPosition(const QString& text, int cursor);
// Where "Previous" moves: the start of the last boundary line before `cursor`, which belongs to the statement
// above it; -1 when there is none.
int previousStatementPosition(const QString& text, int cursor);

} // namespace vexa::worksheet
