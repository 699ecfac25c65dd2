/*
 * Keeps the worksheet's statement history in two places: HistoryRing, a 100-slot ring in memory
 * that records statements and steps back and forth through them, and each user's rows in
 * VEXA_UTIL.VEXA_HIST, where row 0 holds the number of the slot written last. loadHistory reads an
 * owner's rows, repairs an unreadable pointer row only when the owner is the session user, and
 * rotates the rows into the ring so the newest lands in memory slot 100. saveToHistory,
 * updateHistory and deleteHistory act on the session user's rows through user in their SQL; only
 * saveToHistory commits, so the caller decides when updates and deletes take effect.
 */
#include "core/worksheet/History.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::worksheet {

QString nizErrHist()
{
    return QCoreApplication::translate("vexa::worksheet::History",
                                       "NO HISTORY TABLE (VEXA_UTIL.VEXA_HIST) DEFINED");
}

QString nizErrExp()
{
    return QCoreApplication::translate("vexa::worksheet::History", "FIRST CLOSE CURRENT TRANSACTION!");
}

// ---- The ring in memory -------------------------------------------------------------------------------

namespace {

// 100 wraps to 1, and 0 (nothing written yet) also steps to 1, so the first store fills slot 1.
int after(int slot)
{
    return slot >= HistoryRing::size ? 1 : slot + 1;
}

int before(int slot)
{
    // 1 and 0 both step back to 100, so Previous on a freshly loaded ring, whose shown slot is 0,
    // starts at memory slot 100.
    return slot <= 1 ? HistoryRing::size : slot - 1;
}

} // namespace

bool HistoryRing::store(const QString& text)
{
    // Duplicates are checked only against the slot written last: storing "a", "a" stores once, but
    // "a", "b", "a" stores three times. m_written 0 means nothing is written yet, so the first
    // store is never refused.
    if (m_written != 0 && m_slots[std::size_t(m_written)] == text)
        return false;
    m_written = after(m_written);
    m_slots[std::size_t(m_written)] = text;
    // Storing moves the browse position to the new entry, so the next Previous shows the entry
    // before it.
    m_shown = m_written;
    return true;
}

std::optional<QString> HistoryRing::previous()
{
    const int s = before(m_shown);
    // An empty slot ends browsing in that direction; in a ring that has not turned yet, Previous
    // from slot 1 looks at the empty slot 100 and stops.
    if (m_slots[std::size_t(s)].isEmpty())
        return std::nullopt;
    m_shown = s;
    return m_slots[std::size_t(s)];
}

std::optional<QString> HistoryRing::next()
{
    const int s = after(m_shown);
    if (m_slots[std::size_t(s)].isEmpty())
        return std::nullopt;
    m_shown = s;
    return m_slots[std::size_t(s)];
}

QString HistoryRing::slot(int i) const
{
    // Slot 0 and any number outside 1..100 give an empty string, so the unused m_slots[0] is never
    // exposed.
    return i >= 1 && i <= size ? m_slots[std::size_t(i)] : QString();
}

void HistoryRing::clear()
{
    m_slots.fill(QString());
    m_written = 0;
    m_shown = 0;
}

void HistoryRing::load(int pointer, const std::vector<std::pair<int, QString>>& slots)
{
    clear();
    for (const auto& [z, text] : slots) {
        // Rows outside 1..100 are ignored instead of indexing past the array.
        if (z < 1 || z > size)
            continue;
        // Worked example with pointer 30: table slot 31 goes to memory slot 1, 100 to 70, 1 to 71
        // and 30 to 100. With pointer 0 every slot keeps its number.
        if (z > pointer) {
            // Rows come in slot order, so the slots after the pointer come last and this break
            // ends the whole load; empty slots at or below the pointer are copied as empty.
            if (text.isEmpty())
                break; // the rest of the previous turn round the ring was never written
            m_slots[std::size_t(z - pointer)] = text;
        } else {
            m_slots[std::size_t(z - pointer + size)] = text;
        }
    }
}

// ---- Loading from VEXA_UTIL.VEXA_HIST -------------------------------------------------------------------

namespace {

// One owner's rows, split into the pointer row (slot 0) and the numbered slots.
struct TableRows {
    bool hasPointerRow = false;
    QString pointerText;
    std::vector<std::pair<int, QString>> slots; // 1..100, in slot order
};

TableRows readRows(db::Session& session, const QString& owner)
{
    db::Query q(session);
    q.setSql(QStringList{QStringLiteral("select * from vexa_util.vexa_hist"),
                         QStringLiteral("where hist_user=:lastnik order by hist_zpst")});
    q.declareVariable(QStringLiteral("lastnik"), db::BindType::Text);
    q.setVariable(QStringLiteral("lastnik"), db::Value::text(owner));
    q.setFetchAll(true);
    q.open();
    TableRows rows;
    const int zpst = q.fieldIndex(QStringLiteral("HIST_ZPST"));
    const int ukaz = q.fieldIndex(QStringLiteral("HIST_UKAZ"));
    // A table without these columns is reported as an OraError, so loadHistory shows it with
    // nizErrHist like any server error.
    if (zpst < 0 || ukaz < 0)
        throw db::OraError(904, QStringLiteral("ORA-00904: HIST_ZPST, HIST_UKAZ: invalid identifier"));
    for (; !q.eof(); q.next()) {
        const qint64 z = q.value(zpst).toInt();
        const QString text = q.value(ukaz).toString();
        // Only the first slot-0 row is the pointer; any further slot-0 row falls through and is
        // dropped by the range test below.
        if (z == 0 && !rows.hasPointerRow) {
            rows.hasPointerRow = true;
            rows.pointerText = text;
        } else if (z >= 1 && z <= HistoryRing::size) {
            rows.slots.emplace_back(int(z), text);
        }
    }
    q.close();
    return rows;
}

// The pointer as its first three characters, right-trimmed; an empty text is 0. Nothing for a text that is
// not a number, or a number that names no slot (the ring would be loaded outside its 100 slots).
std::optional<int> pointerOf(const TableRows& rows)
{
    if (!rows.hasPointerRow)
        return std::nullopt;
    // Only the first three characters count: "100" reads as 100, and "7" padded with blanks reads
    // as 7 once the trailing blanks are chopped.
    QString p = rows.pointerText.left(3);
    while (!p.isEmpty() && p.back().isSpace())
        p.chop(1);
    if (p.isEmpty())
        return 0;
    bool ok = false;
    const int n = p.toInt(&ok);
    // 0 is accepted and means no slot is known as the newest.
    if (!ok || n < 0 || n > HistoryRing::size)
        return std::nullopt;
    return n;
}

// The number of the slot before the first empty one ("" when slot 1 is empty); nothing when no slot is
// empty, so that the newest entry cannot be told.
std::optional<QString> repairedPointer(const TableRows& rows)
{
    // Worked example: slots 1 to 3 filled and slot 4 empty give "3"; an empty slot 1 gives "".
    int previous = 0;
    for (const auto& [z, text] : rows.slots) {
        if (text.isEmpty())
            return previous == 0 ? QString() : QString::number(previous);
        previous = z;
    }
    return std::nullopt;
}

QString sessionUser(db::Session& session)
{
    // A SYSDBA connection works as SYS, so that name is compared with the owner; any other
    // connection uses the logon user upper-cased, like the owner.
    return session.connectMode() == db::ConnectMode::SysDba ? QStringLiteral("SYS")
                                                            : session.logonUser().toUpper();
}

} // namespace

HistoryLoad loadHistory(db::Session& session, const QString& owner, HistoryRing& ring)
{
    HistoryLoad result;
    const QString user = owner.toUpper();
    TableRows rows;
    try {
        rows = readRows(session, user);
        std::optional<int> pointer = pointerOf(rows);
        // The repair writes the session user's pointer row, so it is only tried on the session user's own
        // history, and only once: a pointer that is still unreadable afterwards loads as 0.
        if (!pointer && (rows.hasPointerRow || !rows.slots.empty()) && user == sessionUser(session)) {
            if (const std::optional<QString> fixed = repairedPointer(rows)) {
                db::Statement up(session);
                up.setSql(QStringList{QStringLiteral("update vexa_util.vexa_hist set hist_ukaz=:ukaz"),
                                      QStringLiteral("where hist_user=user and hist_zpst=0")});
                up.declareVariable(QStringLiteral("ukaz"), db::BindType::Text);
                up.setVariable(QStringLiteral("ukaz"), db::Value::text(*fixed));
                up.execute();
                session.commit();
                result.repaired = true;
                // The rows are read again after the commit, so the ring is loaded from the table
                // as stored; a pointer still unreadable then falls to 0 with no second repair.
                rows = readRows(session, user);
                pointer = pointerOf(rows);
            }
        }
        result.pointer = pointer.value_or(0);
    } catch (const db::OraError& e) {
        // Any server error, from the read or the repair, returns ok false and leaves the ring
        // untouched.
        result.error = nizErrHist() + QLatin1Char('\n') + e.message();
        return result;
    }
    result.ok = true;
    // The count includes the pointer row, so it is at most 101 for one owner.
    result.rows = int(rows.slots.size()) + (rows.hasPointerRow ? 1 : 0);
    if (result.rows == 0)
        return result; // an empty history leaves the ring as it is
    // load clears the ring first, so entries stored in this window before loading are replaced.
    ring.load(result.pointer, rows.slots);
    // A pointer of 0 still loads the rows but leaves Previous and Next disabled.
    result.enableBrowse = result.pointer > 0;
    return result;
}

bool mustCloseTransactionFirst(db::Session& session)
{
    return session.inTransaction();
}

// ---- The saved history --------------------------------------------------------------------------------

QStringList historyListSql()
{
    // The first column shows only the first line of a statement, with "  ..." appended when more
    // lines follow. The length test hides the pointer row, whose number has at most three digits,
    // together with very short entries.
    return {
        QStringLiteral("select decode(instr(hist_ukaz,chr(10)),0,hist_ukaz,"
                       "substr(hist_ukaz,1,instr(hist_ukaz,chr(10))-1)||'  ...') SQL,"),
        QStringLiteral("        hist_ukaz,hist_zpst"),
        QStringLiteral(" from vexa_util.vexa_hist"),
        QStringLiteral("    where hist_user=:lastnik and length(hist_ukaz)>5"),
        QStringLiteral(" order by hist_zpst"),
    };
}

QStringList putInHistorySql()
{
    // The block locks the session user's slot-0 row; when it is missing it inserts the pointer '0'
    // and slots 1 to 100 empty, then reopens it. It advances the pointer (100 wraps to 1, "0"
    // becomes 1), writes :niz into that slot and commits within the block. Unlike
    // HistoryRing::store it does not skip duplicates.
    return {
        QStringLiteral("DECLARE"),
        QStringLiteral("  CURSOR cur(zapSt INTEGER) is select hist_zpst,hist_ukaz from vexa_util.vexa_hist"),
        QStringLiteral("                            where hist_zpst=zapST and hist_user=user for update;"),
        QStringLiteral("  st INTEGER;"),
        QStringLiteral("  ukaz LONG;"),
        QStringLiteral("  zadnji INTEGER;"),
        QStringLiteral("  ii INTEGER;"),
        QStringLiteral("BEGIN"),
        QStringLiteral("  OPEN cur(0);"),
        QStringLiteral("  FETCH cur into st,ukaz;"),
        QStringLiteral("  IF cur%NOTFOUND THEN"),
        QStringLiteral("     close cur;"),
        QStringLiteral("      insert into vexa_util.vexa_hist values(0,'0',user);"),
        QStringLiteral("      ii:=1;"),
        QStringLiteral("      LOOP"),
        QStringLiteral("        EXIT WHEN ii>100 ;"),
        QStringLiteral("        insert into vexa_util.vexa_hist values(ii,'',user);"),
        QStringLiteral("        ii:=ii+1;"),
        QStringLiteral("     END LOOP;"),
        QStringLiteral("     OPEN cur(0);"),
        QStringLiteral("     FETCH cur into st,ukaz;"),
        QStringLiteral("  END if;"),
        QStringLiteral("  zadnji:=to_number(ukaz);"),
        QStringLiteral("  if zadnji=100 then zadnji:=1; ELSE zadnji:=zadnji+1; END if;"),
        QStringLiteral("  update vexa_util.vexa_hist set hist_ukaz=to_char(zadnji) where current of cur;"),
        QStringLiteral("  CLOSE cur;"),
        QStringLiteral("  OPEN cur(zadnji);"),
        QStringLiteral("  FETCH cur into st,ukaz;"),
        QStringLiteral("   update vexa_util.vexa_hist set hist_ukaz=:niz where current of cur;"),
        QStringLiteral("  CLOSE cur;"),
        QStringLiteral("  commit;"),
        QStringLiteral("END; "),
    };
}

QStringList updateHistorySql()
{
    // Only the session user's rows can change, whatever owner the list was opened for.
    return {
        QStringLiteral("update vexa_util.vexa_hist set hist_ukaz=:ukaz"),
        QStringLiteral("  where hist_user=user and hist_zpst=:zapst"),
    };
}

// The newer entries move down one slot from the deleted one to the pointer, round the end of the ring when
// the deleted slot lies after the pointer (an entry of the previous turn), so the walk always reaches the
// pointer within 100 steps. A pointer of 0 (no newest slot known) ends the walk at slot 100. When the
// pointer steps back from 1 in a ring that has turned, it goes to 100, where the newest entry now is.
QStringList deleteHistorySql()
{
    // Worked example with pointer 5: deleting slot 3 copies 4 into 3 and 5 into 4, empties 5 and
    // sets the pointer to 4. Deleting slot 98 instead copies 99, 100, 1, 2 and so on down one slot
    // until 5, empties 5 and again sets 4. A slot outside 1..100 changes nothing.
    return {
        QStringLiteral("declare"),
        QStringLiteral("  zadUkaz INTEGER;"),
        QStringLiteral("  tekUkaz INTEGER:= :zapUkaz;"),
        QStringLiteral("  naslUkaz INTEGER;"),
        QStringLiteral("  uName VARCHAR2(30):=user;"),
        QStringLiteral("BEGIN"),
        QStringLiteral("   select to_number(hist_ukaz) INTO zadUkaz from vexa_util.vexa_hist "
                       "where hist_user=uName and hist_zpst=0;"),
        QStringLiteral("   zadUkaz:=nvl(zadUkaz,0);"),
        QStringLiteral("   IF tekUkaz BETWEEN 1 AND 100 THEN"),
        QStringLiteral("      FOR korak IN 1..100 LOOP"),
        QStringLiteral("         EXIT WHEN tekUkaz=zadUkaz OR (zadUkaz=0 AND tekUkaz=100);"),
        QStringLiteral("         naslUkaz:=MOD(tekUkaz,100)+1;"),
        QStringLiteral("         update vexa_util.vexa_hist set hist_ukaz="),
        QStringLiteral("             (select hist_ukaz from vexa_util.vexa_hist  "
                       "where hist_user=uName and hist_zpst=naslUkaz)"),
        QStringLiteral("           where hist_user=uName and hist_zpst=tekUkaz;"),
        QStringLiteral("         tekUkaz:=naslUkaz;"),
        QStringLiteral("      END LOOP;"),
        QStringLiteral("      update vexa_util.vexa_hist set hist_ukaz=''  "
                       "where hist_user=uName and hist_zpst=tekUkaz;"),
        QStringLiteral("      IF zadUkaz>0 THEN"),
        QStringLiteral("         zadUkaz:=zadUkaz-1;"),
        QStringLiteral("         IF zadUkaz=0 THEN"),
        QStringLiteral("            select count(*) INTO naslUkaz from vexa_util.vexa_hist"),
        QStringLiteral("              where hist_user=uName and hist_zpst=100 and hist_ukaz is not null;"),
        QStringLiteral("            IF naslUkaz>0 THEN zadUkaz:=100; END IF;"),
        QStringLiteral("         END IF;"),
        QStringLiteral("         update vexa_util.vexa_hist set hist_ukaz=to_char(zadUkaz) "
                       "where hist_user=uName and hist_zpst=0;"),
        QStringLiteral("      END IF;"),
        QStringLiteral("   END IF;"),
        QStringLiteral("END;"),
    };
}

void saveToHistory(db::Session& session, const QString& text)
{
    db::Statement st(session);
    st.setSql(putInHistorySql());
    st.declareVariable(QStringLiteral("niz"), db::BindType::LongText);
    st.setVariable(QStringLiteral("niz"), db::Value::text(text));
    st.execute();
    session.commit();
}

void updateHistory(db::Session& session, int slot, const QString& text)
{
    db::Statement st(session);
    st.setSql(updateHistorySql());
    st.declareVariable(QStringLiteral("ukaz"), db::BindType::LongText);
    st.setVariable(QStringLiteral("ukaz"), db::Value::text(text));
    st.declareVariable(QStringLiteral("zapst"), db::BindType::Integer);
    // A slot with no row for the session user updates no row, and that is not an error.
    st.setVariable(QStringLiteral("zapst"), db::Value::integer(slot));
    st.execute();
}

void deleteHistory(db::Session& session, int slot)
{
    db::Statement st(session);
    st.setSql(deleteHistorySql());
    st.declareVariable(QStringLiteral("zapUkaz"), db::BindType::Integer);
    st.setVariable(QStringLiteral("zapUkaz"), db::Value::integer(slot));
    st.execute();
}

void openHistoryList(db::Query& query, const QString& owner)
{
    // The query is closed and its earlier variables dropped first, so the same object can be
    // reopened for another owner.
    query.close();
    query.deleteVariables();
    query.setSql(historyListSql());
    query.declareVariable(QStringLiteral("lastnik"), db::BindType::Text);
    query.setVariable(QStringLiteral("lastnik"), db::Value::text(owner.toUpper()));
    query.open();
}

} // namespace vexa::worksheet
