#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::plsql {

// What a unit creates, read from its head past leading comments.
enum class UnitKind {
    Unknown, // not a CREATE statement nor a block (a grant, an insert ...)
    Package,
    PackageBody,
    Procedure,
    Function,
    Trigger,
    Type,
    TypeBody,
    View,
    OtherCreate, // CREATE of something that is not code (table, sequence, synonym ...)
    AnonymousBlock
};

// The dictionary's name of a kind ("PACKAGE BODY"), empty for a block or an unknown statement.
QString kindName(UnitKind kind);
// Units whose last ";" belongs to the code and must reach the server.
bool keepsLastSemicolon(UnitKind kind);

struct UnitHead {
    UnitKind kind = UnitKind::Unknown;
    QString owner;      // as the dictionary holds it (quoted names keep their case); empty when not qualified
    QString name;       // likewise
    int createLine = 0; // index among the unit's non-blank lines of the line that holds CREATE
    int kindColumn = 0; // 0-based column of the kind keyword in that line (where the stored source starts)
    bool isCreate() const { return kind != UnitKind::Unknown && kind != UnitKind::AnonymousBlock; }
};

// Reads the head of a statement: CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE] [FORCE|NOFORCE] kind
// [owner.]name, or a DECLARE / BEGIN block. Comments before the head are skipped.
UnitHead readHead(const QString& text);

// One piece of an editor text sent to the server on its own.
struct PlsqlUnit {
    int firstLine = 0;            // editor line (0-based) where the unit starts; blank lines included
    QStringList lines;            // its non-blank lines, as they stand
    std::vector<int> editorLines; // the editor line (0-based) of each of them
    UnitHead head;
    int triggerOffset = 0; // non-blank lines before the trigger's block; 0 for other units

    // The text sent to the server: each non-blank line followed by CR LF; code keeps its last ";", any
    // other statement loses a statement-ending one.
    QString statementText() const;
    // The editor line (0-based) of line `serverLine` (1-based) of an error the dictionary reports for the
    // unit: a trigger's lines count from its block, other objects' from the CREATE line. Clamped to the unit.
    int editorLineOfError(int serverLine) const;
    // The editor line (0-based) of line `statementLine` (1-based) of the statement text, as an execution
    // error locates it.
    int editorLineOfStatement(int statementLine) const;
    // The editor column (1-based) of a dictionary error's position: the stored source of an object starts
    // at its kind keyword, so positions on the CREATE line are shifted by what came before it.
    int editorColumnOfError(int serverLine, int position) const;
};

// Cuts editor lines into units: a unit ends before a line beginning with "/" (not "/*"); blank lines are
// left out; units without a non-blank line are dropped.
std::vector<PlsqlUnit> cutUnits(const QStringList& lines);

// A procedure or function declared in a package, package body, type or type body.
struct Member {
    QString kind; // "PROCEDURE" or "FUNCTION"
    QString name;
    int line = 0; // 0-based line of the keyword
};

// The procedures and functions of a package's (or type's) source. Where the source defines bodies, only
// the definitions are listed (a forward declaration does not repeat its entry).
std::vector<Member> listMembers(const QStringList& lines);

// A stored source's first line made ready to compile: upper-cased up to the object's name (the rest keeps
// its case, literals included), the owner put before an unqualified name, and "CREATE OR REPLACE  " in
// front unless the line already begins with CREATE.
QString rewriteFirstLine(const QString& line, const QString& owner);

// Where a line starts: in code, inside a block comment, or inside a string literal.
enum class LexState { Code, Comment, String };

// One line with its comments and string literals blanked out (columns kept), so that keywords are searched
// only in code. `state` is where the line starts and, afterwards, where the next one starts.
QString codeOnly(const QString& line, LexState* state);

} // namespace vexa::plsql
