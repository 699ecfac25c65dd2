/*
 * Turns the text of --connect into logon parameters and picks the password source by the form of
 * that text. A leading "/" means external credentials. A "/" anywhere else means the password is
 * written in the text. Otherwise the password comes from the environment variable or, failing
 * that, from a prompt. PasswordSources::ofProcess gathers both sources from the running process,
 * so resolveConnectOption reads neither itself.
 */
#include "ConnectOption.h"

#include "SingleStatement.h"
#include "core/common/Terminal.h"

#include <QCoreApplication>

namespace vexa::batch {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::batch", text);
}

} // namespace

PasswordSources PasswordSources::ofProcess()
{
    PasswordSources sources;
    // A variable that is set but empty is still recorded; resolveConnectOption skips an empty
    // value and falls back to asking.
    if (qEnvironmentVariableIsSet(kPasswordVariable))
        sources.environment = qEnvironmentVariable(kPasswordVariable);
    // Without a terminal no prompt function is set, so an unattended run fails with a message
    // instead of waiting for input.
    if (common::standardInputIsTerminal())
        sources.ask = [](const QString& prompt) { return common::readSecretFromTerminal(prompt); };
    return sources;
}

ConnectOption resolveConnectOption(const QString& text, const PasswordSources& sources)
{
    ConnectOption out;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'/')) {
        // parseConnectString takes "/secret@DB" as a password without a user; here "/" means no password.
        db::ConnectParams params;
        QString error;
        const bool parsed = parseConnectString(trimmed, &params, &error);
        // Anything beside the slash is refused. For example, "/secret@DB" parses with a password
        // and is rejected here.
        if (!parsed || !params.user.isEmpty() || !params.password.isEmpty()) {
            out.message = tr("External credentials are given as /@ALIAS (or / alone), with no user and no "
                             "password");
            return out;
        }
        out.params = params;
        out.external = true;
        out.ok = true;
        return out;
    }
    if (!parseConnectString(trimmed, &out.params, &out.message))
        return out;
    // A slash after the start means the password was written in the text, so neither source is
    // consulted.
    if (trimmed.contains(u'/')) {
        out.ok = true;
        return out;
    }
    if (sources.environment && !sources.environment->isEmpty()) {
        out.params.password = *sources.environment;
    } else if (sources.ask) {
        out.params.password =
            sources.ask(tr("Password for %1@%2: ").arg(out.params.user.toUpper(), out.params.database));
        // An empty answer is refused rather than tried as a password.
        if (out.params.password.isEmpty()) {
            out.message = tr("No password was given for %1").arg(out.params.user.toUpper());
            return out;
        }
    } else {
        out.message = tr("No password for %1: set the environment variable %2, or run from a terminal to be "
                         "asked for it")
                          .arg(out.params.user.toUpper(), QLatin1String(kPasswordVariable));
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace vexa::batch
