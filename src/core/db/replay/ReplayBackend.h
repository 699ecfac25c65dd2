#pragma once

#include "../Backend.h"
#include "../Transcript.h"

#include <QByteArray>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWaitCondition>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vexa::db {

struct ResultSet {
    QList<ColumnInfo> columns;
    std::vector<Row> rows;
};

// What one call returns on the test instance. Fields combine: a response may process rows and print output.
struct ReplayResponse {
    std::optional<ResultSet> result; // rows for a query
    qint64 rowsProcessed = 0;
    std::optional<OraError> error; // located from `errorOffset` against the statement
    int errorOffset = -1;
    QStringList output;                   // DBMS_OUTPUT lines the call produces
    bool block = false;                   // wait until breakExecution(), then fail with ORA-01013
    bool lostSession = false;             // fail with ORA-03113; every later call fails too
    std::map<QString, Value> out;         // out-binds by name (upper case, no colon)
    std::map<QString, ResultSet> cursors; // out-binds of type Cursor
    std::optional<OraWarning> warning;    // success with info
    std::optional<bool> transaction;      // overrides the built-in transaction rule when set
    std::map<QString, QString> setState;  // scenario state variables this response changes
};

// A call as a rule's handler sees it.
struct ReplayCall {
    QString sql;                  // as sent
    QString normalized;           // whitespace collapsed, trimmed
    std::vector<BindValue> binds; // in values
    QString user;                 // the logon user of the session that sends it
    const BindValue* bind(const QString& name) const;
};

// One expectation: which statements it answers (exact text after collapsing whitespace, without regard to
// case; or a case-insensitive regular expression on the collapsed text), bind constraints, and responses
// used in order, the last one repeating. A handler, when set, computes the response instead (for tests that
// keep table state).
class ReplayRule {
public:
    enum class Match { Exact, Pattern };

    ReplayRule(Match match, const QString& text);

    ReplayRule& withBind(const QString& name, const Value& value);
    // The variable must be bound to a value whose text the pattern (case-insensitive) matches: a recording
    // keeps only the start of a value that held a secret.
    ReplayRule& withBindMatching(const QString& name, const QString& pattern);

    // Each of these fills the current response; then() starts the next one.
    ReplayRule& returns(const ResultSet& rows);
    ReplayRule& processes(qint64 rows);
    ReplayRule& fails(int code, const QString& message, int offset = -1);
    ReplayRule& prints(const QStringList& lines);
    ReplayRule& setsOut(const QString& name, const Value& value);
    ReplayRule& setsCursor(const QString& name, const ResultSet& rows);
    ReplayRule& warns(int code, const QString& message);
    ReplayRule& blocks();
    ReplayRule& losesSession();
    ReplayRule& setsTransaction(bool open);
    ReplayRule& respond(const ReplayResponse& response); // appends a whole response
    ReplayRule& then();
    ReplayRule& handle(std::function<ReplayResponse(const ReplayCall&)> handler);
    // The rule answers only while the scenario's state variable `name` holds `value` (unset is "").
    ReplayRule& when(const QString& name, const QString& value);
    ReplayRule& sets(const QString& name, const QString& value);
    // The rule answers only the sessions logged on as `user` (case ignored): one schema of several on the
    // same instance can then fail alone.
    ReplayRule& forUser(const QString& user);
    bool holdsIn(const std::map<QString, QString>& state) const;

    // Rule matching, for the backend.
    bool matches(const ReplayCall& call) const;
    bool textMatches(const ReplayCall& call) const; // the text alone, binds not looked at
    // How far the statement is from this rule's text (0 when the text matches, whatever the binds).
    int distanceTo(const ReplayCall& call) const;
    QString describe() const; // "sql: ..." or "match: ..." with bind constraints, for messages
    ReplayResponse next(const ReplayCall& call); // the response for this use; counts the use
    int uses() const { return m_uses; }

private:
    ReplayResponse& current();

    Match m_match;
    QString m_text; // collapsed exact text, or the pattern
    QRegularExpression m_re;
    std::vector<std::pair<QString, Value>> m_binds;
    std::vector<std::pair<QString, QRegularExpression>> m_bindPatterns;
    std::vector<ReplayResponse> m_responses;
    std::function<ReplayResponse(const ReplayCall&)> m_handler;
    std::vector<std::pair<QString, QString>> m_when;
    QString m_user; // empty: any session
    int m_uses = 0;
};

// Decides logons: rules are tried in order, a rule whose user and database (when given, compared without
// regard to case) fit decides; without any rule every logon succeeds.
struct ReplayConnectRule {
    QString user;     // empty: any
    QString database; // empty: any
    std::optional<OraError> error;
};

// The scripted instance: rules, logon rules and the transcript of every call. Shared by all sessions that
// replay it, and safe to use from several threads.
class Scenario {
public:
    Scenario() = default;

    // Loads the JSON scenario format. On failure returns null and sets `error` to a message naming what is
    // wrong and where.
    static std::shared_ptr<Scenario> fromJson(const QByteArray& json, QString* error);
    static std::shared_ptr<Scenario> fromFile(const QString& path, QString* error);

    ReplayRule& expect(const QString& sql);          // exact text
    ReplayRule& expectMatch(const QString& pattern); // regular expression
    void expectConnect(const ReplayConnectRule& rule);
    void setServerVersion(const QString& banner); // default: "Oracle Database 19c Enterprise Edition ..."
    // What the instance can answer, in words a visitor understands. When set, a statement that fits no
    // rule fails with a message listing these instead of naming the nearest rule.
    void setAnswers(const QStringList& answers);
    QString stateValue(const QString& name) const; // "" when unset

    // Every call so far, in order.
    std::vector<TranscriptEntry> transcript() const;
    QStringList executedSql() const; // the SQL of "execute" and "open" calls, in order
    // Rules never used, described; empty when every rule was used.
    QStringList unusedRules() const;
    // Statements that no rule matched, with the nearest rule each.
    QStringList unmatched() const;

    // For ReplayBackend.
    struct Decision {
        ReplayResponse response;
        bool matched = false;
        QString failure; // "no scenario rule matches: ..." when not matched
    };
    Decision decide(const ReplayCall& call);
    std::optional<OraError> decideConnect(const ConnectParams& params);
    void record(const TranscriptEntry& e);
    QString serverVersion() const;

private:
    QString answersFailure(const QString& statement) const; // with m_mutex held

    // Recursive: a rule's handler may ask decide() how the scenario answers a statement that the call it
    // answers runs itself (dynamic SQL inside a block).
    mutable QRecursiveMutex m_mutex;
    std::vector<std::unique_ptr<ReplayRule>> m_rules;
    std::vector<ReplayConnectRule> m_connectRules;
    std::vector<TranscriptEntry> m_transcript;
    QStringList m_unmatched;
    QString m_banner;
    QStringList m_answers;
    std::map<QString, QString> m_state;
};

// Text after collapsing runs of whitespace to one blank and trimming; what exact rules compare.
QString collapseWhitespace(const QString& sql);

// A backend that answers from a Scenario. Built-in Oracle behaviour: DML (and SELECT ... FOR UPDATE) opens a
// transaction, COMMIT, ROLLBACK and DDL end it (ALTER SESSION does not); a blocked call waits for
// breakExecution() and fails with ORA-01013; after a lost session every call fails with ORA-03114 and
// the backend reports itself disconnected.
class ReplayBackend : public Backend {
public:
    explicit ReplayBackend(std::shared_ptr<Scenario> scenario, QString sessionName = QString());
    ~ReplayBackend() override;

    Scenario& scenario() { return *m_scenario; }

    QString kind() const override { return QStringLiteral("replay"); }
    void connect(const ConnectParams& params) override;
    void disconnect() override;
    bool isConnected() const override;
    ExecResult execute(ExecRequest& req) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() override;
    void breakExecution() override;
    QString serverVersion() override;
    void enableOutput(int bufferSize) override;
    void disableOutput() override;
    QStringList readOutput() override;

private:
    std::shared_ptr<Scenario> m_scenario;
    QString m_session;
    // state guarded by m_stateMutex; a blocked call waits on m_breakCond
    mutable QMutex m_stateMutex;
    QWaitCondition m_breakCond;
    QString m_user; // the logon user while connected
    bool m_connected = false;
    bool m_lost = false;
    bool m_inTransaction = false;
    bool m_outputEnabled = false;
    bool m_breakPending = false;
    bool m_running = false;
    QStringList m_outputBuffer;
};

} // namespace vexa::db
