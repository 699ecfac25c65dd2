/*
 * Converts Oracle date masks to Qt date formats and checks a parameter value against its type
 * letter and its list of allowed values. It also prepares the parameter-list query and copies the
 * parameter definitions of the setup partner to another partner. syncPartner() reads every
 * definition first, sets a savepoint, and then updates or inserts each one that differs. It
 * commits once at the end, or rolls back to the savepoint on a server error.
 */
#include "SystemParameters.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <vector>

namespace vexa::inspection {

QString qtDateFormat(const QString& oracleFormat)
{
    static const std::pair<const char*, const char*> kMap[] = {
        {"YYYY", "yyyy"}, {"HH24", "HH"}, {"MON", "MMM"}, {"YY", "yy"}, {"DD", "dd"},
        {"MM", "MM"},     {"MI", "mm"},   {"SS", "ss"},   {"HH", "hh"}};
    const QString f = oracleFormat.toUpper();
    QString out;
    for (qsizetype i = 0; i < f.size();) {
        bool matched = false;
        for (const auto& [ora, qt] : kMap) {
            const QLatin1String o(ora);
            if (QStringView(f).mid(i).startsWith(o)) {
                out += QLatin1String(qt);
                i += o.size();
                matched = true;
                break;
            }
        }
        // Any other non-letter, such as '.', ':' or a space, is copied unchanged.
        if (!matched) {
            const QChar c = f.at(i++);
            // Letters that are not part of a known element are quoted so Qt does not read them.
            out += c.isLetter() ? QStringLiteral("'") + c + QStringLiteral("'") : QString(c);
        }
    }
    return out;
}

// An empty value is never an error. Only the first letter of type matters: N must parse as a whole
// number, D as a date in the converted format, and any other letter skips the type test.
std::optional<QString> checkParameterValue(const QString& type, const QString& allowed, const QString& value,
                                           const QString& dateFormat)
{
    if (value.isEmpty())
        return std::nullopt;
    const QString t = type.trimmed().left(1).toUpper();
    bool typeOk = true;
    if (t == QLatin1String("N")) {
        bool ok = false;
        (void)value.trimmed().toLongLong(&ok);
        typeOk = ok;
    } else if (t == QLatin1String("D")) {
        typeOk = QDate::fromString(value.trimmed(), qtDateFormat(dateFormat)).isValid();
    }
    if (!typeOk)
        return QStringLiteral("Vrednost:  '") + value + QStringLiteral("'   ni tipa ") + t +
               QStringLiteral("!");
    // Wrapping both sides in commas makes the allowed test a whole-item match. For example,
    // allowed "DA,NE" becomes ",DA,NE,", which contains ",NE," but not ",N,". The value is
    // compared untrimmed here, unlike in the type tests.
    if (!allowed.isEmpty() && !(QLatin1Char(',') + allowed + QLatin1Char(','))
                                   .contains(QLatin1Char(',') + value + QLatin1Char(',')))
        return QStringLiteral("Vrednost:  '") + value + QStringLiteral("'  ni v definiranih vrednostih!");
    return std::nullopt;
}

namespace {

struct Definition {
    QString name, type, allowed, entry;
};

// A null column gives an empty text, so null and empty compare equal when syncPartner() compares
// definitions.
QString text(const db::Query& q, const char* column)
{
    const db::Value& v = q.field(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString parameterListSql()
{
    return QStringLiteral("select rowid,xxx.* from vexa_util.sistemski_parametri xxx\n"
                          "where  param_partner=:partner and param_ime like :vred");
}

// The caller supplies any wildcard in pattern; none is added here.
void prepareParameterList(db::Query& q, const QString& partner, const QString& pattern)
{
    q.setSql(parameterListSql());
    q.bind(QStringLiteral("partner"), db::Value::text(partner));
    q.bind(QStringLiteral("vred"), db::Value::text(pattern));
}

// r.ok is set only after the commit, and the counts stay zero unless every definition was
// processed.
PartnerSyncResult syncPartner(db::Session& session, const QString& partner)
{
    PartnerSyncResult r;
    bool savepoint = false;
    try {
        // Definitions are read before the savepoint, so a failure there returns its message with
        // no rollback attempt.
        std::vector<Definition> defs;
        {
            db::Query q(session);
            q.setSql(QStringList{QStringLiteral("select * from vexa_util.sistemski_parametri "),
                                 QStringLiteral("where  param_partner=:partner order by param_ime")});
            q.bind(QStringLiteral("partner"), db::Value::text(QString::fromLatin1(kSetupPartner)));
            for (q.open(); !q.eof(); q.next())
                defs.push_back({text(q, "PARAM_IME"), text(q, "PARAM_TIP"), text(q, "PARAM_NABOR"),
                                text(q, "PARAM_VNOS_VREDNOSTI")});
        }
        db::executePlain(session, QStringLiteral("savepoint vexa_partner_sync"));
        savepoint = true;
        for (const Definition& d : defs) {
            db::Query check(session);
            check.setSql(QStringList{QStringLiteral("select * from vexa_util.sistemski_parametri "),
                                     QStringLiteral("where  param_partner=:partner and param_ime=:ime")});
            check.bind(QStringLiteral("partner"), db::Value::text(partner));
            check.bind(QStringLiteral("ime"), db::Value::text(d.name));
            check.open();
            // Partner and name are the lookup keys. A row that exists with the same type, allowed
            // values and entry is left alone.
            const bool exists = !check.eof();
            if (exists && text(check, "PARAM_TIP") == d.type && text(check, "PARAM_NABOR") == d.allowed &&
                text(check, "PARAM_VNOS_VREDNOSTI") == d.entry)
                continue;
            db::Statement st(session);
            // The update names the parameter through :ime and the insert through :param_ime, so
            // each branch binds its own. The other four binds are shared.
            if (exists) {
                st.setSql(QStringList{QStringLiteral("update vexa_util.sistemski_parametri"),
                                      QStringLiteral("set param_tip=:param_tip,"),
                                      QStringLiteral("      param_nabor=:param_nabor,"),
                                      QStringLiteral("      param_vnos_vrednosti=:param_vnos_vrednosti"),
                                      QStringLiteral("where  param_partner=:partner and param_ime=:ime")});
                st.bind(QStringLiteral("ime"), db::Value::text(d.name));
            } else {
                st.setSql(QStringList{
                    QStringLiteral("insert into vexa_util.sistemski_parametri"),
                    QStringLiteral(
                        "   (param_partner,param_ime,param_tip ,  param_nabor,  param_vnos_vrednosti)"),
                    QStringLiteral("values"),
                    QStringLiteral(
                        "( :partner,:param_ime,:param_tip ,:param_nabor, :param_vnos_vrednosti)")});
                st.bind(QStringLiteral("param_ime"), db::Value::text(d.name));
            }
            st.bind(QStringLiteral("partner"), db::Value::text(partner));
            st.bind(QStringLiteral("param_tip"), db::Value::text(d.type));
            st.bind(QStringLiteral("param_nabor"), db::Value::text(d.allowed));
            st.bind(QStringLiteral("param_vnos_vrednosti"), db::Value::text(d.entry));
            st.execute();
            // Counts whichever branch ran for this definition.
            ++(exists ? r.updated : r.inserted);
        }
        session.commit();
        r.ok = true;
    } catch (const db::OraError& e) {
        r.message = e.message();
        // The rollback undoes only changes made after the savepoint. An error during the rollback
        // itself is ignored so the first message is kept.
        if (savepoint) {
            try {
                db::executePlain(session, QStringLiteral("rollback to savepoint vexa_partner_sync"));
            } catch (const db::OraError&) {
            }
        }
        // The counts are reset so a failed run reports no changes.
        r.inserted = r.updated = 0;
    }
    return r;
}

} // namespace vexa::inspection
