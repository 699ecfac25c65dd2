#pragma once

#include <QString>
#include <QStringList>

namespace vexa::common {

// Every text that quotes SQL to a person or a file passes through this where it leaves the program:
// messages printed, the transcript, recordings, reports. Passwords reach SQL in too many shapes (comments
// inside the clause, literals concatenated by dynamic SQL, REPLACE of the old one) to find them one by one,
// so nothing is parsed: from the word IDENTIFIED (in code, comments or literals, any case) to the end of the
// text, the text becomes "***". Callers pass one statement or one message at a time.
QString maskSecrets(const QString& text);
// The same over lines that belong together (DBMS_OUTPUT lines, the lines of a result): a statement printed
// line by line may carry its password on the line after IDENTIFIED, so every later line becomes "***" too.
QStringList maskSecrets(const QStringList& lines);

// What maskSecrets keeps of a text that holds a secret: the text up to and with the word IDENTIFIED. Empty
// when the text holds none. A recording turns the kept start into a rule that takes any rest.
QString unmaskedStart(const QString& text);

// Loader arguments of the form user/password[@database], also after USERID= (any case): the password,
// from after the first "/" to the last "@" of the argument (or its end), becomes "*****" whatever
// characters it holds. Other arguments are kept as they are.
QString maskLogonArgument(const QString& argument);
QStringList maskLogonArguments(const QStringList& arguments);

} // namespace vexa::common
