/*
 * Keeps the last version per server and user in one string of entries "#SERVER/USER/version#" and
 * saves it to the VER_LAST key of the PL/SQL section. withLastVersion edits and lastVersionOf
 * reads that string; ShraniLastVer and GetLastVer apply them to AppState's connServer and
 * connUser.
 */
#include "LastVersion.h"

#include "core/common/IniFile.h"
#include "core/shell/AppState.h"

namespace vexa::scripts {

namespace {

QString keyOf(const QString& server, const QString& user)
{
    // Server "db1" and user "scott" give "#DB1/SCOTT/".
    return (QLatin1Char('#') + server + QLatin1Char('/') + user + QLatin1Char('/')).toUpper();
}

} // namespace

QString withLastVersion(const QString& currLastVer, const QString& server, const QString& user,
                        const QString& version)
{
    const QString key = keyOf(server, user);
    const QString entry = key + version + QLatin1Char('#');
    // A list that already holds the entry is returned unchanged, which tells ShraniLastVer there
    // is nothing to save.
    if (currLastVer.toUpper().contains(entry))
        return currLastVer;
    // Searched without regard to case in the list as it stands, so that the other entries keep their case.
    const qsizetype p = currLastVer.indexOf(key, 0, Qt::CaseInsensitive);
    if (p < 0)
        return currLastVer + entry;
    const qsizetype close = currLastVer.indexOf(QLatin1Char('#'), p + key.size());
    const QString after = close < 0 ? QString() : currLastVer.mid(close + 1);
    // From "#A/U/1##B/V/2#", setting A/U to 3 gives "#B/V/2##A/U/3#": the old entry is cut out and
    // the new one goes at the end.
    return currLastVer.left(p) + after + entry;
}

QString lastVersionOf(const QString& currLastVer, const QString& server, const QString& user)
{
    const QString key = keyOf(server, user);
    const qsizetype p = currLastVer.indexOf(key, 0, Qt::CaseInsensitive);
    if (p < 0)
        return QString();
    const qsizetype from = p + key.size();
    const qsizetype close = currLastVer.indexOf(QLatin1Char('#'), from);
    // With no closing '#' the rest of the string is the version.
    return close < 0 ? currLastVer.mid(from) : currLastVer.mid(from, close - from);
}

bool ShraniLastVer(shell::AppState& state, const QString& version, QString* error)
{
    const QString list = withLastVersion(state.currLastVer, state.connServer, state.connUser, version);
    if (list == state.currLastVer)
        return true;
    // Taken into the state before the write, so the new list is kept in memory even when saving
    // fails.
    state.currLastVer = list;
    common::IniFile ini(state.settingsPath);
    // Re-read first: the rest of the file belongs to other parts of the program.
    if (!ini.load() || !ini.writeString(QStringLiteral("PL/SQL"), QStringLiteral("VER_LAST"), list) ||
        !ini.save()) {
        if (error)
            *error = ini.error();
        return false;
    }
    return true;
}

QString GetLastVer(const shell::AppState& state)
{
    return lastVersionOf(state.currLastVer, state.connServer, state.connUser);
}

} // namespace vexa::scripts
