#pragma once

#include <QString>
#include <QStringList>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

// A stored statement and its record in one round trip: an anonymous block executes the statement text
// (passed as bind variables and joined into a CLOB on the server, so any length goes), catches its error
// in its own exception handler, writes status and error into the row by ROWID and commits. Statement and
// record thus commit together. Used by the runner; the statement, then its record in a second call,
// remains the way for what the block cannot run with the same result (runsInOneCall).

// The text after leading blanks and comments.
QString stripLeadingComments(const QString& text);

// Whether the block runs this statement (as it is sent) with the result of a direct call. False for:
//  - a text with nothing but blanks and comments: a direct call and dynamic SQL refuse it differently;
//  - CREATE or ALTER of a PL/SQL or Java unit, a view, a library or a materialized view: created with
//    compilation errors is a success with information (ORA-24344) that only a direct call reports, and
//    the record then lists the unit's errors;
//  - SELECT and WITH: dynamic SQL only parses a query that fetches into nothing, a direct call executes it;
//  - SET TRANSACTION: it must open the transaction, and the block opens it first;
//  - SET ROLE and ALTER SESSION: their effect belongs to the session, and some of them (parallel DML,
//    events, roles) are refused inside a block or a transaction.
bool runsInOneCall(const QString& statement);

// INSERT, UPDATE, DELETE or MERGE: a statement whose effect commits only together with its record, so the
// row tells after a lost connection whether it ran.
bool isDataChange(const QString& statement);

// The statement text in pieces that each fit a VARCHAR2 bind of a PL/SQL block, cut preferably after a
// line end and never inside a surrogate pair. At least one piece.
QStringList statementPieces(const QString& text);

// The block for a statement sent in `pieces` bind variables :t1 .. :tN.
QString oneCallBlockSql(int pieces);

// How often ORA-04068 and ORA-01555 may still be tried again; the same for both ways of running.
class RetryBudget {
public:
    bool packageStateLeft() const { return !m_packageRetryUsed; }
    bool snapshotLeft() const;
    // True when this error is tried again (and uses up one try).
    bool take(int code, const QString& message);

private:
    bool m_packageRetryUsed = false;
    int m_snapshotRetries = 0;
};

struct OneCallRequest {
    QString rowId;
    QString text;       // as sent
    QString okError;    // recorded on success (empty: NULL)
    QString failStatus; // recorded on failure: "E", or "X" for a tolerated failure in thread mode
    bool retryPackageState = false;
    bool retrySnapshot = false;
};

struct OneCallResult {
    bool ok = false;       // the block ran to its end; false: `callError` says why
    bool lost = false;     // the session went away during the call
    QString callError;     // the block itself failed (the server's message)
    bool recorded = false; // the row was updated and committed (false with ok: given back for a retry)
    int code = 0;          // the statement's error code, 0 when it succeeded
    QString error;         // the statement's error stack, or the okError recorded on success
    QString status;        // the status the block records (or would have, when given back)
    int rows = 0;          // rows the record updated
};

// One round trip. Throws nothing.
OneCallResult executeAndRecord(db::Session& session, const OneCallRequest& request);

} // namespace vexa::scripts
