#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vexa::plsql {

// Where the closing keyword that matches an opening one stands in the editor (0-based line and column).
struct TwinMatch {
    int line = 0;
    int column = 0;
    int length = 0;
};

// Finds the keyword that closes `selected` (IF, OPEN, LOOP, FOR, BEGIN or "(", any case, blanks around it
// ignored) selected on line `selectionLine`: the lines after that one are scanned with a nesting count, code
// only (comments and literals do not count). Empty when the keyword is not one of these or has no twin.
std::optional<TwinMatch> findTwin(const QStringList& lines, int selectionLine, const QString& selected);

} // namespace vexa::plsql
