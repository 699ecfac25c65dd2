#pragma once

// The worksheet's statement history: the ring of 100 statements kept in memory, and its copy in
// VEXA_UTIL.VEXA_HIST (slot 0 holds the number of the slot written last, slots 1..100 the statements).

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace vexa::db {
class Session;
class Query;
} // namespace vexa::db

namespace vexa::worksheet {

// nizErrHist: "NO HISTORY TABLE (VEXA_UTIL.VEXA_HIST) DEFINED"
QString nizErrHist();
// nizErrExp: "FIRST CLOSE CURRENT TRANSACTION!" (explain and save-to-history while in a transaction)
QString nizErrExp();

// The in-memory ring: slots 1..100, after 100 comes 1.
class HistoryRing {
public:
    static constexpr int size = 100;

    // Store after every statement: a text that differs from the slot written last goes into the next slot.
    // Returns whether it was stored.
    bool store(const QString& text);
    // The text of the slot before (previous) or after (next) the one shown last; nothing (and no move) when
    // that slot is empty.
    std::optional<QString> previous();
    std::optional<QString> next();

    QString slot(int i) const; // 1..100; empty outside
    int iSQLUkazi() const { return m_written; }
    int iSkokSQLUkazi() const { return m_shown; }

    // Empties every slot and sets both numbers to 0 (a new window).
    void clear();
    // Replaces the ring by the table's rows (slot number, text; in slot order, slot 0 left out) under
    // pointer `pointer` (0..100): slot z > pointer goes to memory slot z - pointer, stopping at the first
    // such slot that is empty; slot z <= pointer to memory slot z - pointer + 100 (the newest lands in 100).
    // Both numbers are set to 0, so Previous first shows memory slot 100.
    void load(int pointer, const std::vector<std::pair<int, QString>>& slots);

private:
    std::array<QString, size + 1> m_slots; // [0] unused
    int m_written = 0;                     // iSQLUkazi
    int m_shown = 0;                       // iSkokSQLUkazi
};

struct HistoryLoad {
    bool ok = false; // false: the table could not be read (show error, which starts with nizErrHist)
    QString error;
    bool repaired = false;     // slot 0 did not hold a number and was rewritten (and committed)
    int pointer = 0;           // the pointer the ring was loaded with
    int rows = 0;              // rows read for the owner
    bool enableBrowse = false; // Previous and Next are enabled (pointer > 0)
};

// Loads the history of `owner` (upper-cased) into `ring`. A pointer row that is not a number is repaired
// once, and only in the session user's own rows; a pointer that still cannot be read loads as 0.
// Never throws.
HistoryLoad loadHistory(db::Session& session, const QString& owner, HistoryRing& ring);

// Whether the save-to-history (and explain) must be refused with nizErrExp: the session is in a transaction.
bool mustCloseTransactionFirst(db::Session& session);

// The statements, as lines.
QStringList historyListSql();   // quHistory (":lastnik")
QStringList putInHistorySql();  // quPutInHistory (":niz")
QStringList updateHistorySql(); // quUpdateHist (":ukaz", ":zapst")
QStringList deleteHistorySql(); // quDeleteHistory (":zapUkaz")

// Saves `text` as the session user's newest entry (creating the user's 101 rows when there are none),
// then commits. Throws db::OraError; the caller refuses first with mustCloseTransactionFirst().
void saveToHistory(db::Session& session, const QString& text);
// Replaces the text of `slot` of the session user. No commit. Throws db::OraError.
void updateHistory(db::Session& session, int slot, const QString& text);
// Removes the entry of `slot`: the newer entries move down one slot (round the end of the ring when the
// slot lies after the pointer) and the pointer moves back by one. No commit. Throws db::OraError.
void deleteHistory(db::Session& session, int slot);

// quHistory opened for `owner` (upper-cased). Throws db::OraError.
void openHistoryList(db::Query& query, const QString& owner);

} // namespace vexa::worksheet
