#include "MainUtilities.h"

#include "AppState.h"
#include "ServerObjects.h"
#include "Texts.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::shell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isWordSeparator(QChar c)
{
    static const QString separators = QStringLiteral("\n\r\t +*.(=,<>/'");
    return separators.contains(c);
}

} // namespace

QString zamenjaj(const QString& text, const QString& oldText, const QString& newText)
{
    if (oldText.isEmpty())
        return text;
    QString result;
    QString rest = text;
    for (;;) {
        const qsizetype p = rest.indexOf(oldText, 0, Qt::CaseInsensitive);
        if (p < 0) {
            result += rest;
            break;
        }
        // A match at the start of what is left has no character before it and is never replaced.
        if (p > 0 && isWordSeparator(rest[p - 1]))
            result += rest.left(p) + newText;
        else
            result += rest.left(p + oldText.size());
        rest = rest.mid(p + oldText.size());
    }
    return result;
}

QString zamenjave(const QString& text, const QString& kind, const QString& userAsKalm,
                  const QString& userAsDuzezo)
{
    QString t = text;
    if (kind == QLatin1String("SKRIPTA")) {
        t = zamenjaj(t, QStringLiteral("KALM."), userAsKalm + QLatin1Char('.'));
        t = zamenjaj(t, QStringLiteral("'KALM'"), QLatin1Char('\'') + userAsKalm + QLatin1Char('\''));
        t = zamenjaj(t, QStringLiteral("DUZEZO."), userAsDuzezo + QLatin1Char('.'));
        t = zamenjaj(t, QStringLiteral("'DUZEZO'"), QLatin1Char('\'') + userAsDuzezo + QLatin1Char('\''));
        t = zamenjaj(t, QStringLiteral("TO ZDR"), QStringLiteral("TO G") + userAsKalm.mid(1));
    } else {
        t = zamenjaj(t, QStringLiteral("KALM "), userAsKalm + QLatin1Char(' '));
        t = zamenjaj(t, QStringLiteral("DUZEZO "), userAsDuzezo + QLatin1Char(' '));
    }
    return t;
}

QString zamenjave(const QString& text, const QString& kind, const AppState& state)
{
    return zamenjave(text, kind, state.currUserAsKalm, state.currUserAsDuzezo);
}

FileDirParts FileDirName(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (cut < 0)
        return {path, QString()};
    return {path.mid(cut + 1), path.left(cut + 1)};
}

QString brezNL(const QString& text)
{
    QString t = text;
    t.replace(kCrLf, QStringLiteral("\r"));
    return t;
}

QString pretvoriDescriptor(const QString& currDescriptor)
{
    if (!currDescriptor.startsWith(QLatin1Char('#')))
        return currDescriptor;
    const QString digits = currDescriptor.mid(1, 10);
    if (digits.isEmpty())
        return currDescriptor;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return currDescriptor;
    }
    const qulonglong code = digits.toULongLong();
    // No separator can be the NUL character or half of a surrogate pair; such a setting stays as written.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return currDescriptor;
    const char32_t c = char32_t(code);
    return QString::fromUcs4(&c, 1);
}

QString f_venPodpicje(const QString& text)
{
    qsizetype i = text.size() - 1;
    while (i >= 0 &&
           (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char(' ')))
        --i;
    if (i < 10 || text[i] != QLatin1Char(';'))
        return text;
    const QString before = text.mid(std::max<qsizetype>(0, i - 11), std::min<qsizetype>(11, i)).toUpper();
    if (before.contains(QLatin1String("END")))
        return text;
    return text.left(i) + text.mid(i + 1, 200);
}

std::optional<QString> restrictedSessionStatement(const QString& mode)
{
    const QString m = mode.trimmed().toUpper();
    if (m != QLatin1String("ENABLE") && m != QLatin1String("DISABLE"))
        return std::nullopt;
    return QStringLiteral("ALTER SYSTEM ") + m + QStringLiteral(" RESTRICTED SESSION");
}

UtilResult setRestrictedSession(db::Session& session, const QString& mode)
{
    const QString failure = QCoreApplication::translate("vexa::shell::Texts", "ERROR ON RESTRICTED SESSION");
    const std::optional<QString> sql = restrictedSessionStatement(mode);
    if (!sql) {
        return {false, failure + kCrLf + kCrLf +
                           QCoreApplication::translate("vexa::shell::Texts",
                                                       "The mode must be ENABLE or DISABLE, not \"%1\".")
                               .arg(mode)};
    }
    try {
        db::Statement st(session);
        st.setSql(*sql);
        st.execute();
    } catch (const db::OraError& e) {
        return {false, failure + kCrLf + kCrLf + e.message()};
    }
    return {};
}

SessionList listUnrestrictedSessions(db::Session& session)
{
    SessionList out;
    try {
        db::Query q(session);
        q.setSql(QStringList{
            QStringLiteral("select userName,osUser,terminal,program from v$session "),
            QStringLiteral("where username not in ("),
            QStringLiteral("     select grantee from dba_role_privs"),
            QStringLiteral("    where granted_role=:grupa and"),
            QStringLiteral(
                "        exists (select grantee from dba_sys_privs where grantee=dba_role_privs.grantee and"),
            QStringLiteral("                          privilege like '%RESTRICTED%')"),
            QStringLiteral("  )"),
        });
        q.bind(QStringLiteral("grupa"), db::Value::text(QStringLiteral("ZDR")));
        q.open();
        for (; !q.eof(); q.next()) {
            out.text += q.field(QStringLiteral("USERNAME")).toString() + QLatin1Char(' ') +
                        q.field(QStringLiteral("PROGRAM")).toString() + QLatin1Char(' ') +
                        q.field(QStringLiteral("TERMINAL")).toString() + QLatin1Char(' ') +
                        q.field(QStringLiteral("OSUSER")).toString() + kCrLf;
        }
    } catch (const db::OraError& e) {
        out.ok = false;
        out.error = e.message();
    }
    return out;
}

QString largeRBDirection(bool menuChecked)
{
    return menuChecked ? QStringLiteral("OFFLINE") : QStringLiteral("ONLINE");
}

bool largeRBOnline(db::Session& session, const QString& segmentName)
{
    try {
        db::Query quLargerb(session);
        quLargerb.setSql(QStringLiteral("select * from v$rollstat  where usn in\n"
                                        " (select usn  from v$rollname where name=:largeRB)"));
        quLargerb.declareVariable(QStringLiteral("largeRB"), db::BindType::Text);
        quLargerb.setVariable(QStringLiteral("largeRB"), db::Value::text(segmentName));
        quLargerb.open();
        return !quLargerb.eof() && quLargerb.fieldIndex(QStringLiteral("STATUS")) >= 0 &&
               quLargerb.field(QStringLiteral("STATUS")).toString() == QLatin1String("ONLINE");
    } catch (const db::OraError&) {
        // Without access to v$rollstat the segment cannot be seen: shown as off.
        return false;
    }
}

LargeRBResult switchLargeRB(db::Session& session, const QString& segmentName, bool menuChecked,
                            const QString& nizErrorRB)
{
    LargeRBResult r;
    r.menuChecked = menuChecked;
    if (!canUseLargeRB(session))
        return r;
    r.performed = true;
    const QString direction = largeRBDirection(menuChecked);
    try {
        db::Statement st(session);
        st.setSql(QStringList{QStringLiteral("begin"),
                              QStringLiteral("vexa_util.activateLARGERB(:segment,:smer);"),
                              QStringLiteral("end;")});
        st.bind(QStringLiteral("segment"), db::Value::text(segmentName));
        st.bind(QStringLiteral("smer"), db::Value::text(direction));
        st.execute();
        r.ok = true;
        r.menuChecked = !menuChecked;
        r.message = segmentName + QStringLiteral(" :") + direction;
    } catch (const db::OraError&) {
        r.message = nizErrorRB + QLatin1Char(' ') + segmentName + QLatin1Char(' ') + direction;
    }
    return r;
}

UtilResult changeDateFormat(db::Session& target, db::Session& main, const QString& format)
{
    const UtilResult wrong{false, QString::fromLatin1(kWrongDateFormat)};
    // The format goes between double quotes in the statement: one inside it would end the quoted text.
    if (format.contains(QLatin1Char('"')))
        return wrong;
    const bool wasInTransaction = main.isConnected() && main.inTransaction();
    UtilResult result;
    try {
        db::Statement st(target);
        st.setSql(QStringLiteral("alter session set nls_date_format=\"") + format + QLatin1Char('"'));
        st.execute();
    } catch (const db::OraError&) {
        result = wrong;
    }
    try {
        if (!wasInTransaction && main.isConnected() && main.inTransaction())
            main.rollback();
    } catch (const db::OraError&) {
        // The format is set or refused either way; a failing rollback shows up at the next statement.
    }
    return result;
}

QString GetParam107(db::Session& session, const QString& name)
{
    try {
        db::Query q(session);
        q.setSql(QStringLiteral("select val1_107 value from kalm.pr107par where attr_007=:attr"));
        q.bind(QStringLiteral("attr"), db::Value::text(name));
        q.open();
        if (!q.eof())
            return q.field(QStringLiteral("VALUE")).toString();
    } catch (const db::OraError&) {
    }
    return QString();
}

Parameter BeriParameter(db::Session& session, const QString& name)
{
    if (!tableExists(session, QStringLiteral("VEXA_UTIL"), QStringLiteral("KALMIRASYS")))
        return {};
    try {
        db::Query q(session);
        q.setSql(QStringList{QStringLiteral(" select sysVred,sysOpis from vexa_util.kalmiraSys "),
                             QStringLiteral("   where sysSprem=:sprem")});
        q.bind(QStringLiteral("sprem"), db::Value::text(name));
        q.open();
        if (!q.eof())
            return {q.field(QStringLiteral("SYSVRED")).toString(),
                    q.field(QStringLiteral("SYSOPIS")).toString()};
    } catch (const db::OraError&) {
    }
    return {};
}

bool tableExists(db::Session& session, const QString& owner, const QString& table)
{
    try {
        db::Query q(session);
        q.setSql(QStringList{QStringLiteral("select count(*) stevilo from all_tables"),
                             QStringLiteral("where owner=:lastnik and table_name=:tabela")});
        q.bind(QStringLiteral("lastnik"), db::Value::text(owner));
        q.bind(QStringLiteral("tabela"), db::Value::text(table));
        q.open();
        return !q.eof() && q.field(QStringLiteral("STEVILO")).toInt() > 0;
    } catch (const db::OraError&) {
        return false;
    }
}

UtilResult execDyn(db::Session& session, const QString& sql)
{
    try {
        db::Statement st(session);
        st.setSql(sql);
        st.execute();
    } catch (const db::OraError& e) {
        return {false, e.message()};
    }
    return {};
}

} // namespace vexa::shell
