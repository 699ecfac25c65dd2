#pragma once

#include <QString>
#include <QStringList>

namespace vexa::common {

// Oracle's rules for a name written without quotes: a letter first, then letters, digits, "_", "$" and "#",
// at most 128 characters, and not one of Oracle's reserved words. Names that pass can be spliced into SQL
// text safely where a bind variable cannot stand (owners, tables, database links).
bool isUnquotedName(const QString& name);

// A database link name: one or more unquoted names joined by "." (a global name such as AUDIT.SITE.COM).
bool isDatabaseLinkName(const QString& name);

// A name read from the dictionary, ready to be spliced into SQL: bare when it is upper case and passes
// isUnquotedName (so ordinary names read exactly as a DBA would type them), otherwise between double quotes
// with inner quotes doubled, so that mixed-case, reserved or odd names still address the right object.
QString sqlName(const QString& name);

// Oracle's reserved words (V$RESERVED_WORDS with RESERVED = 'Y'), upper case.
bool isReservedWord(const QString& word);

// The message for a name refused by the checks above; `what` says what the name was for.
QString invalidNameMessage(const QString& what, const QString& name);

} // namespace vexa::common
