#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::inspection {

// The columns of one login-activity row, as the grid shows them.
enum LoginColumn {
    lcCount,
    lcUser,
    lcOsUser,
    lcStation,
    lcDateFrom,
    lcDateTo,
    lcStatus,
    lcModule,
    lcDuration,
    lcLoginFrom,
    lcBlockGets,
    lcBlockChanges,
    lcConsistentGets,
    lcConsistentChanges,
    lcPhysicalReads,
    lcConnection,
    lcCounter,
    kLoginColumns,
    // Kept beside the module and joined to it only when shown: a million rows need no million joined texts.
    lcVersion = kLoginColumns
};

using LoginRow = std::array<QString, kLoginColumns + 1>;

// A grid cell of a row: the stored text, the module followed by its version.
QString loginCell(const LoginRow& row, int column);

enum class LoginSum { None, ByUser, ByStation };

struct LoginFilter {
    QString status = QStringLiteral("A"); // X, K, O, P, A or ?
    QDate dateFrom;
    QDate inactiveSince; // when valid: status "?", summed by user, from this date
    QString user;
    QString station;
    QString module;
    QString order = QStringLiteral("UPORABNIK");
    bool notEqual = false;
    LoginSum sum = LoginSum::None;
};

struct LoginActivityResult {
    bool ok = false;
    QString message;
    bool stopped = false;
    std::vector<LoginRow> rows;
};

// Sums rows (already in the package's order) into one row per user or station; rows of sessions still
// logged in ("P") are left out. Without summing every row is kept, a logged-in row without statistics.
// Fails naming the grid row when a duration or statistic is not a number.
class LoginSummer {
public:
    explicit LoginSummer(LoginSum sum) : m_sum(sum) {}
    struct Added {
        bool ok = true;
        QString message; // which grid row held a value that is not a number
    };
    Added add(LoginRow row);
    // The rows so far, the last one's sums written out.
    std::vector<LoginRow>& rows();
    // The leading rows that no later row can change: all of them without summing, all but the last (whose
    // group may go on) with it.
    std::size_t finishedRows() const;
    const std::vector<LoginRow>& rowsSoFar() const { return m_rows; }

private:
    // The running sums of the last row are kept as numbers and written as text only when its group ends, so
    // that a long group costs one conversion per value, not one per row.
    void writeSums();

    LoginSum m_sum;
    std::vector<LoginRow> m_rows;
    bool m_summing = false; // the last row has had rows added to it
    qint64 m_count = 0;
    double m_sums[6] = {};
};

// The values the package is called with: :terminate, :dateFrom, :userRuv, :postaja, :modul, :notEQ, :ord;
// and the summing that applies (the inactive-since date sums by user).
struct LoginCall {
    QString terminate, dateFrom, userRuv, postaja, modul, notEQ, ord;
    LoginSum sum = LoginSum::None;
};
LoginCall loginCall(const LoginFilter& filter);

// How many grid rows make the first screen handed over while the rest is still being read.
inline constexpr std::size_t kLoginFirstScreen = 100;

// Runs the package's query through its cursor and reads (and sums) every row. `stop` is read between rows.
// `firstScreen`, when given, gets the first kLoginFirstScreen finished rows as soon as they are read, once,
// so that a window can show them long before a large cursor is read to its end; a shorter list comes only
// with the result.
LoginActivityResult loadLoginActivity(db::Session& session, const LoginFilter& filter,
                                      const std::atomic<bool>& stop,
                                      const std::function<void(qint64)>& progress = {},
                                      const std::function<void(std::vector<LoginRow>)>& firstScreen = {});

// Whether the session of a logged-in row still exists. Throws OraError.
bool sessionExists(db::Session& session, const LoginRow& row);

struct CheckConnectionsResult {
    bool ok = false;
    QString message;
    int marked = 0; // rows marked "K"
};

// Marks every logged-in row whose session no longer exists as forcibly logged out ("K", in the row and on
// the server) and commits the marks. `v$session` is read once for all rows. A failure rolls back.
CheckConnectionsResult checkConnections(db::Session& session, std::vector<LoginRow>& rows,
                                        const std::atomic<bool>& stop);

} // namespace vexa::inspection
