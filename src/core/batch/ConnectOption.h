#pragma once

#include "core/db/Backend.h"

#include <QString>
#include <functional>
#include <optional>

namespace vexa::batch {

// The environment variable that carries the password of a --connect USER@DATABASE, so that it never
// stands on a command line (which every user of the machine can read in the process list).
inline constexpr char kPasswordVariable[] = "VEXA_SQL_PASSWORD";

// Where the password of a --connect that names none comes from.
struct PasswordSources {
    std::optional<QString> environment; // the variable's value when it is set
    // Asks a person without echo and returns what was typed; unset when nobody is there to ask (standard
    // input is no terminal).
    std::function<QString(const QString& prompt)> ask;

    // The process's own: the variable, and the terminal when standard input is one.
    static PasswordSources ofProcess();
};

struct ConnectOption {
    bool ok = false;
    QString message; // why the text cannot be used; never holds a password
    db::ConnectParams params;
    // "/" or "/@ALIAS": the Oracle client's external credentials (a wallet, or the operating system's
    // user), no user name and no password.
    bool external = false;
};

// The logon of --connect:
//   USER/PASSWORD@DATABASE   as written (kept for callers that rely on it);
//   USER@DATABASE, USER      the password from the environment variable, else asked on the terminal;
//   /@ALIAS, /               external credentials.
// Each form may end in AS SYSDBA. A form without a password where neither source gives one is refused.
ConnectOption resolveConnectOption(const QString& text, const PasswordSources& sources);

} // namespace vexa::batch
