/*
 * Builds the lock panel's statements (SQL text and named binds added together, so placeholders and
 * binds stay in step) and turns lock-log messages into its text reports. inList is the shared
 * helper for optional "in" lists, and messageFields the shared split on "#". parseLockMessage
 * feeds openLocksReport, while lockPrintLayout reads the fields directly as views. openLocksReport
 * relies on its rows being oldest first, which HistoryOrder::Ascending gives.
 */
#include "core/jobs/LockLog.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <optional>
#include <set>

namespace vexa::jobs {

namespace {

// " name in (:p1, :p2)" with each item bound as text.
QString inList(const QString& column, const QString& prefix, const QStringList& items, LockStatement& st)
{
    // Numbers the placeholders from the prefix: prefix "u" with items {"a","b"} binds u1 and u2
    // and returns " user_sem in (:u1, :u2)". Every caller checks that the list is not empty first.
    QStringList names;
    for (int i = 0; i < items.size(); ++i) {
        const QString name = prefix + QString::number(i + 1);
        names << QLatin1Char(':') + name;
        st.binds.emplace_back(name, db::Value::text(items.at(i)));
    }
    return QLatin1Char(' ') + column + QStringLiteral(" in (") + names.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

// Example: "Z#LOCK3#KALM#" gives Z, LOCK3, KALM. An empty message stays one empty field, since
// only a trailing empty field after at least one other is dropped.
QStringList messageFields(const QString& message)
{
    QStringList fields = message.split(QLatin1Char('#'));
    // The message ends with "#": the empty text after it is no field.
    if (fields.size() > 1 && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace

// Example: "3, 7,,12" gives 3, 7 and 12; an empty or all-blank text gives an empty list.
QStringList typedList(const QString& text)
{
    QStringList out;
    for (const QString& item : text.split(QLatin1Char(','))) {
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    }
    return out;
}

LockStatement semaphoresStatement(const QStringList& users, const QStringList& connections,
                                  const QString& type, const QString& value)
{
    LockStatement st;
    st.sql = QStringLiteral(
        "select conn_sem, user_sem, seja_sem, datumsem, tip__sem, vred_sem, uusersem, udatusem "
        "from kalm.vexasemaphor where");
    // Each optional list ends in " and", so the fixed type and value conditions always close the
    // where clause.
    if (!users.isEmpty())
        st.sql += inList(QStringLiteral("user_sem"), QStringLiteral("u"), users, st) + QStringLiteral(" and");
    if (!connections.isEmpty())
        st.sql +=
            inList(QStringLiteral("conn_sem"), QStringLiteral("c"), connections, st) + QStringLiteral(" and");
    st.sql += QStringLiteral(" tip__sem like :tip and vred_sem like :vred order by datumsem desc");
    // Type and value are prefix matches; an empty box binds "%", which matches any non-null
    // column.
    st.binds.emplace_back(QStringLiteral("tip"), db::Value::text(type + QLatin1Char('%')));
    st.binds.emplace_back(QStringLiteral("vred"), db::Value::text(value + QLatin1Char('%')));
    return st;
}

LockStatement alarmsStatement(const QString& connection, const QString& type, const QString& value)
{
    LockStatement st;
    st.sql =
        QStringLiteral("select  substr(pipename,6) conn ,tip__alm,vred_alm  from kalm.vexa_alm where  "
                       "(:conn='ALARM0' or pipename=:conn) and tip__alm like :tip and vred_alm like :vred");
    // Pipes are named "ALARM" plus the connection, which is why the select strips five characters.
    // An empty box binds "ALARM0", the value that makes the first condition true for every row; a
    // typed "0" does the same. Example: " 7 " binds "ALARM7".
    const QString c = connection.trimmed();
    st.binds.emplace_back(QStringLiteral("conn"), db::Value::text(c.isEmpty() ? QStringLiteral("ALARM0")
                                                                              : QStringLiteral("ALARM") + c));
    st.binds.emplace_back(QStringLiteral("tip"), db::Value::text(type + QLatin1Char('%')));
    st.binds.emplace_back(QStringLiteral("vred"), db::Value::text(value + QLatin1Char('%')));
    return st;
}

LockStatement historyStatement(const HistoryFilter& f, HistoryOrder order, const QDate& today)
{
    LockStatement st;
    QStringList lines = {
        QStringLiteral("select /*+ first_rows */ lockDate,lockMess,lockResp,"),
        QStringLiteral(
            "(lockrespdate-lockdate)* (24*60*60) durationInSec, lockHash, lockUser, lockSeja, lockConn, "
            "lockseri"),
        QStringLiteral("  from vexa_util.vexa_lock"),
        QStringLiteral("where "),
        QStringLiteral("     (:vrsta='*' or instr(:vrsta,substr(lockmess,1,:dol))>0 ) and "),
    };
    // The ticked codes are joined into one text, {"Z#","O#"} giving "Z#O#", and instr looks for
    // the message's first :dol characters in it: 2 for a semaphore code like "Z#", 3 for an alarm
    // code like "AI#". "*" turns the test off.
    st.binds.emplace_back(QStringLiteral("vrsta"),
                          db::Value::text(f.kinds.isEmpty() ? QStringLiteral("*") : f.kinds.join(QString())));
    st.binds.emplace_back(QStringLiteral("dol"), db::Value::integer(f.alarms ? 3 : 2));
    if (!f.connections.isEmpty())
        lines << inList(QStringLiteral("lockConn"), QStringLiteral("c"), f.connections, st) +
                     QStringLiteral(" and");
    lines << QStringLiteral("     (:tip='*' or instr(lockmess,:tip)>0 ) and ")
          << QStringLiteral("     (:vred='*' or instr(lockmess,:vred)>0) and");
    // The type is wrapped in "#" so it matches a whole field ("#TAB#" is not found in "#TABLE#");
    // the value is not wrapped and matches anywhere in the message.
    st.binds.emplace_back(QStringLiteral("tip"),
                          db::Value::text(f.type.isEmpty() ? QStringLiteral("*")
                                                           : QLatin1Char('#') + f.type + QLatin1Char('#')));
    st.binds.emplace_back(QStringLiteral("vred"),
                          db::Value::text(f.value.isEmpty() ? QStringLiteral("*") : f.value));
    QString dates = QStringLiteral(" trunc(lockdate)>=trunc(:odCas) and  lockdate >= :odCas and ");
    st.binds.emplace_back(QStringLiteral("odCas"), db::Value::date(f.from));
    // Without a valid end only the start bounds the dates.
    if (f.to.isValid()) {
        dates += QStringLiteral(" trunc(lockdate) <= trunc(:odCas) + 1 and lockdate <= :doCas and ");
        st.binds.emplace_back(QStringLiteral("doCas"), db::Value::date(f.to));
    }
    // Date differences are in days, so the least duration is divided by 86400: 30 seconds becomes
    // 30/86400 of a day. Zero turns the test off.
    lines << dates << QStringLiteral("     (:traja=0 or lockrespdate-lockdate>=:traja/(24*60*60)) ");
    st.binds.emplace_back(QStringLiteral("traja"), db::Value::integer(f.minSeconds));
    if (!f.users.isEmpty())
        lines << QStringLiteral(" and") +
                     inList(QStringLiteral("lockUser"), QStringLiteral("u"), f.users, st);
    // A start more than a month before today is sorted newest first; a more recent one gets the
    // no-op " and 1=1" and no order by.
    if (order == HistoryOrder::Ascending)
        lines << QStringLiteral(" order by lockDate, lockseri");
    else if (f.from.date() < today.addMonths(-1))
        lines << QStringLiteral(" order by LockDate desc, lockmess");
    else
        lines << QStringLiteral(" and 1=1");
    // The fragments are joined with spaces, so none of them needs its own leading or trailing
    // blank.
    st.sql = lines.join(QLatin1Char(' '));
    return st;
}

// Fields are taken by position and missing ones come back empty. Example: "Z#LOCK3#KALM#x#TAB#42#"
// gives code Z, connection LOCK3, user KALM, kind TAB and value 42.
LockMessage parseLockMessage(const QString& message)
{
    const QStringList f = messageFields(message);
    LockMessage m;
    m.code = f.value(0);
    m.connection = f.value(1);
    m.user = f.value(2);
    m.kind = f.value(4);
    m.value = f.isEmpty() ? QString() : f.last();
    return m;
}

QString lockTypeText(const QString& code)
{
    // Exact, case-sensitive match over twelve codes; an unknown code gives an empty text.
    static const std::pair<const char*, const char*> texts[] = {
        {"AB", "Notify Delete"},   {"AE", "Notify Enable"},   {"AD", "Notify Disable"},
        {"AI", "Notify Interest"}, {"AS", "Notify SHOW"},     {"K", "Semaphor END"},
        {"P", "Semaphor SHOW"},    {"F", "Unlock all"},       {"Z", "Lock "},
        {"S", "Semaphor Check "},  {"D", "Unlock Immediate"}, {"O", "Unlock "},
    };
    for (const auto& [c, text] : texts) {
        if (code == QLatin1String(c))
            return QLatin1String(text);
    }
    return {};
}

QStringList lockPrintLayout(const std::vector<LockLogRow>& rows)
{
    QStringList out;
    // Room for the rows plus the header and the dash line.
    out.reserve(qsizetype(rows.size()) + 2);
    out << QStringLiteral("DATE    \t\t\tTYPE\tCONN\tUSER\tKIND\tVALUE\t\t\t\tRESPONSE")
        << QString(220, QLatin1Char('-'));
    const QLatin1String sep(" \t");
    for (const LockLogRow& r : rows) {
        // Views into the message: a report over a million rows makes no copy of each field.
        const QList<QStringView> f = QStringView(r.message).split(u'#');
        // A missing field prints as an empty column instead of failing on a short message.
        const auto field = [&f](qsizetype i) { return i < f.size() ? f.at(i) : QStringView(); };
        const QStringView tag = field(1);
        // The tag is "ALARM" or "LOCK" followed by the connection number.
        const QStringView conn = tag.startsWith(QLatin1String("ALA"))
                                     ? tag.mid(qMin<qsizetype>(5, tag.size()))
                                     : tag.mid(qMin<qsizetype>(4, tag.size()));
        // Columns are the time, the type text, the connection number, the user, the kind and the
        // sixth field, then the response.
        const QString type = lockTypeText(field(0).toString());
        QString line;
        line.reserve(r.date.size() + r.message.size() + type.size() + r.response.size() + 24);
        line.append(r.date).append(QLatin1String("\t\t")).append(type).append(sep).append(conn).append(sep);
        line.append(field(2)).append(sep).append(field(4)).append(sep).append(field(5)).append(sep);
        line.append(QLatin1String(" \t\t")).append(r.response);
        out << line;
    }
    return out;
}

QStringList openLocksReport(const std::vector<LockLogRow>& rows)
{
    // One open lock per slot. A freed slot in the middle is reset but kept so later indices stay
    // valid, and `used` tells the report to skip it.
    struct Slot {
        QString date, conn, user, value, contenderConn, contenderUser, contenderDate;
        bool used = false;
    };
    std::vector<Slot> slots;
    // The places of each value in place order, and the freed places below the last one: a busy day's log
    // holds a million rows, so no row may look through every open lock.
    QHash<QString, std::vector<std::size_t>> byValue;
    std::set<std::size_t> freed;
    for (const LockLogRow& row : rows) {
        const LockMessage m = parseLockMessage(row.message);
        const bool lock = m.code == QLatin1String("Z");
        if (!lock && m.code != QLatin1String("O") && m.code != QLatin1String("D"))
            continue;
        // The connection and user are read from ten characters after "#LOCK", or after the first
        // four characters when there is none. Example: "Z#LOCK3#KALM#..." gives the text
        // "LOCK3#KALM#...", the window "3#KALM#...", connection "3" and user "KALM". A user that
        // does not fit in the window is cut short.
        const QString text = row.message.mid(row.message.indexOf(QLatin1Char('#')) + 1);
        const qsizetype at = text.indexOf(QLatin1String("#LOCK"));
        const QString window = text.mid(at < 0 ? 4 : at + 5, 10);
        const qsizetype hash = window.indexOf(QLatin1Char('#'));
        const QString conn = hash < 0 ? window : window.left(hash);
        QString user;
        if (hash >= 0) {
            const qsizetype next = window.indexOf(QLatin1Char('#'), hash + 1);
            user = next < 0 ? window.mid(hash + 1) : window.mid(hash + 1, next - hash - 1);
        }
        std::vector<std::size_t>& places = byValue[m.value];
        // Example on value X: connection 3 locks and takes slot 0; connection 5 locks and becomes
        // slot 0's contender; connection 7 locks, slot 0 is skipped for having a contender, and 7
        // gets a new slot.
        if (lock) {
            // The first place of the value without a contender decides: another connection's lock gets this
            // one as its contender; this connection's own is taken again.
            std::optional<std::size_t> chosen;
            bool contended = false;
            for (const std::size_t i : places) {
                Slot& s = slots[i];
                if (!s.contenderConn.isEmpty())
                    continue;
                if (s.conn != conn) {
                    s.contenderConn = conn;
                    s.contenderUser = user;
                    s.contenderDate = row.date;
                    contended = true;
                } else {
                    chosen = i;
                }
                break;
            }
            if (contended)
                continue;
            if (!chosen) {
                // The lowest freed place is reused before the vector grows, and the place is
                // inserted in order so places stay sorted.
                if (!freed.empty()) {
                    chosen = *freed.begin();
                    freed.erase(freed.begin());
                } else {
                    chosen = slots.size();
                    slots.emplace_back();
                }
                places.insert(std::lower_bound(places.begin(), places.end(), *chosen), *chosen);
            }
            slots[*chosen] = {row.date, conn, user, m.value, {}, {}, {}, true};
        } else {
            // Only an uncontended lock of the same connection is freed; an unlock that matches
            // nothing changes nothing. The loop breaks right after the erase, so the invalidated
            // iterator is never used again.
            for (auto it = places.begin(); it != places.end(); ++it) {
                Slot& s = slots[*it];
                if (s.conn != conn || !s.contenderConn.isEmpty())
                    continue;
                const std::size_t i = *it;
                places.erase(it);
                s = Slot{};
                // Dropping a freed last slot keeps every index in `freed` below the vector's size.
                if (i + 1 == slots.size())
                    slots.pop_back();
                else
                    freed.insert(i);
                break;
            }
        }
    }
    QStringList out;
    // Slots are printed in place order; a lock without a contender ends with "()".
    for (const Slot& s : slots) {
        if (s.used)
            out << s.date + QStringLiteral(" \t") + s.user + QLatin1Char('(') + s.conn +
                       QStringLiteral(")  \t") + s.value + QStringLiteral("  \t") + s.contenderUser +
                       QLatin1Char('(') + s.contenderConn + QLatin1Char(')') + s.contenderDate;
    }
    return out;
}

QStringList lockStatisticsReport(const std::vector<MinuteCount>& counts)
{
    QStringList out;
    qint64 sum = 0;
    // Every tenth minute (indices 9, 19, ...) is followed by an empty line. The sum is 64-bit;
    // with no counts only the footer is written, with a sum of 0.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        out << counts[i].minute + QStringLiteral("\t\t\t") + QString::number(counts[i].count);
        sum += counts[i].count;
        if ((i + 1) % 10 == 0)
            out << QString();
    }
    out << QString() << QString(42, QLatin1Char('_')) << QStringLiteral("  SKUPAJ : ") + QString::number(sum);
    return out;
}

} // namespace vexa::jobs
