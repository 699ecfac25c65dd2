#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace vexa::common {

// Splits a delimited list the way the sites' lists were always read: the delimiter and blanks both separate
// items, an item in double quotes may hold blanks and delimiters ("" inside stands for one quote), and a
// delimiter at the end adds an empty item.
QStringList splitDelimitedText(const QString& text, QChar delimiter);

class TVexaSqlHelper {
public:
    // "A,B" with ',' gives "'A','B'": every item as an SQL string literal, a quote inside doubled so that no
    // item can end its literal early.
    static QString String2SQlString(const QString& text, QChar delimiter);
};

// Where the first character that is neither blank nor inside a leading "--" or "/* */" comment stands, from
// `from` on; the length of `text` when there is none.
qsizetype skipBlanksAndComments(const QString& text, qsizetype from = 0);

} // namespace vexa::common
