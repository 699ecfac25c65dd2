#pragma once

#include <QString>
#include <QStringList>

namespace vexa::batch {

// Everything vexa_sql_batch prints passes through one of these. Secrets are masked (common::maskSecrets),
// and C0 control characters and DEL, which can move the cursor or rewrite the screen when a row value or a
// server message carries them, are written as \xHH.

// A message: its line breaks (LF, and CR directly before LF) and tabs stay.
QString terminalText(const QString& text);

// The fields of one result row, each on the same line: backslash, tab, line feed and carriage return are
// written as \\, \t, \n and \r as well. A secret that starts in one field masks the fields after it.
QStringList terminalFields(const QStringList& fields);

} // namespace vexa::batch
