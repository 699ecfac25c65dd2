#pragma once

#include <QString>

namespace vexa::common {

// The terminal a person types into (implemented with the other platform calls in Platform.cpp).

// Whether standard input is a terminal (not a pipe, a file or /dev/null).
bool standardInputIsTerminal();
// One line typed on the terminal without echoing it, after `prompt` on standard error. Empty when
// standard input is no terminal or ends before a line was given. The echo is restored in every case.
QString readSecretFromTerminal(const QString& prompt);

} // namespace vexa::common
