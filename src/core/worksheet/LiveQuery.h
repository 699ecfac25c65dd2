#pragma once

// Turning a query into one whose result can be edited ("live"): the rows must carry their ROWID and the
// select list must name the table's columns, so the text is rewritten in place. Also the small SQL scanner
// the editable-result engine shares, which knows where strings, quoted names and comments lie.

#include <QString>
#include <vector>

namespace vexa::worksheet {

struct LiveQuery {
    QString text;         // the caller's new editor text (the old one when nothing changed)
    bool changed = false; // the text was rewritten
    QString message;      // shown to the user when not empty; the text is then unchanged
};

// The live form of a query text (the caller's whole editor text).
LiveQuery postaviLiveQuery(const QString& tekst);

// "SQL stavek z GROUP BY ukazom ne morem pretvoriti v LIVE" (this text exists in one language only).
QString groupByLiveText();

// ---- A small SQL scanner --------------------------------------------------------------------------------

struct SqlToken {
    enum class Kind {
        Word,    // a name or keyword without quotes (letters, digits, _ $ #)
        Quoted,  // "a quoted name"
        String,  // 'a string literal' (also q'[...]' and N'...')
        Number,  // 12, 1.5
        Symbol,  // any other single character: , . ( ) * = ; ...
        Comment, // -- to the line end, or /* ... */
    };
    Kind kind = Kind::Symbol;
    int start = 0; // 0-based position in the text
    int length = 0;
    QString text;                    // the token as it stands
    int depth = 0;                   // parentheses open before it
    bool is(const char* word) const; // a Word equal to `word` without regard to case
};

// Tokens of `sql` in order, blanks left out. An unclosed string, name or comment runs to the end of text.
std::vector<SqlToken> tokenizeSql(const QString& sql);

} // namespace vexa::worksheet
