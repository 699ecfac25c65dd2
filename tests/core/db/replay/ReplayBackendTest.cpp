// The test instance as a backend: which rule answers a statement, what the answer does to the caller, and the
// Oracle behaviour it builds in (transactions, breaks, lost sessions, DBMS_OUTPUT).
#include "ReplayTestUtil.h"

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <thread>

namespace vexa::test {
namespace {

using namespace vexa::db;
using namespace std::chrono_literals;

TEST(ReplayBackend, ExactRulesIgnoreWhitespaceAndCasePatternsSeeCollapsedText)
{
    struct Case {
        bool exact;
        const char* rule;
        const char* statement;
        bool matches;
    };
    const Case cases[] = {
        {true, "select *\n  from dual", "SELECT *   FROM\tDUAL", true},
        {true, "select * from dual", "\n  select * from dual  \n", true},
        {true, "select * from dual", "select * from dual2", false},
        {true, "select * from dual", "select * from dual;", false},
        {false, "^drop index", "  DROP\n  INDEX vexa_ex1", true},
        {false, "^drop index", "begin drop index x; end;", false},
        {false, "from vexa_util\\.vexa_exs where", "select *\n  FROM vexa_util.vexa_exs\n where x = 1", true},
        {false, "script_name = :skripta$", "select 1 from t where script_name = :SKRIPTA \n", true},
        {false, "a\\nb", "a\nb", false}, // the pattern sees one blank where the line break was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " / " + c.statement);
        auto s = std::make_shared<Scenario>();
        (c.exact ? s->expect(QString::fromUtf8(c.rule)) : s->expectMatch(QString::fromUtf8(c.rule)))
            .processes(5);
        auto b = connectedBackend(s);
        if (c.matches)
            EXPECT_EQ(run(*b, QString::fromUtf8(c.statement)).rowsProcessed, 5);
        else
            EXPECT_EQ(runFailure(*b, QString::fromUtf8(c.statement)).code(), errors::NoScenarioRule);
    }
}

TEST(ReplayBackend, BindConstraintsCompareValuesSensibly)
{
    const Value date = Value::date(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    struct Case {
        const char* name; // as the rule names the variable
        Value want;
        Value bound; // bound as SKRIPTA
        bool matches;
    };
    const Case cases[] = {
        {"SKRIPTA", Value::text("UPG_100"), Value::text("UPG_100"), true},
        {":skripta", Value::text("UPG_100"), Value::text("UPG_100"), true},
        {"SKRIPTA", Value::text("UPG_100"), Value::text("upg_100"), false},
        {"SKRIPTA", Value::integer(5), Value::integer(5), true},
        {"SKRIPTA", Value::integer(5), Value::real(5.0), true},
        {"SKRIPTA", Value::integer(5), Value::decimal("5.00"), true},
        {"SKRIPTA", Value::integer(5), Value::text("5"), true},
        {"SKRIPTA", Value::integer(5), Value::integer(6), false},
        {"SKRIPTA", Value::integer(5), Value::text("five"), false},
        {"SKRIPTA", Value::decimal("0.1"), Value::real(0.1), true},
        {"SKRIPTA", Value::decimal("12345678901234567890123456789.5"),
         Value::decimal("12345678901234567890123456789.50"), true},
        {"SKRIPTA", Value::decimal("12345678901234567890123456789.5"),
         Value::decimal("12345678901234567890123456789.6"), false},
        {"SKRIPTA", Value(), Value(), true},
        {"SKRIPTA", Value(), Value::text(""), true}, // Oracle binds an empty string as NULL
        {"SKRIPTA", Value(), Value::text("x"), false},
        {"SKRIPTA", Value::text("x"), Value(), false},
        {"SKRIPTA", Value::text("2024-01-02 03:04:05"), date, true},
        {"SKRIPTA", Value::text("2024-01-02 03:04:06"), date, false},
        {"OTHER", Value::text("UPG_100"), Value::text("UPG_100"), false}, // a variable the call does not bind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.want.toString().toStdString() + " / " +
                     c.bound.toString().toStdString());
        auto s = std::make_shared<Scenario>();
        s->expect(QStringLiteral("q")).withBind(QString::fromUtf8(c.name), c.want);
        auto b = connectedBackend(s);
        const std::vector<BindValue> binds = {bindIn(QStringLiteral("SKRIPTA"), c.bound)};
        if (c.matches)
            EXPECT_NO_THROW(run(*b, QStringLiteral("q"), binds));
        else
            EXPECT_EQ(runFailure(*b, QStringLiteral("q"), binds).code(), errors::NoScenarioRule);
    }
}

TEST(ReplayBackend, FirstMatchingRuleAnswersAndResponsesRunInOrderLastRepeating)
{
    auto s = std::make_shared<Scenario>();
    s->expectMatch(QStringLiteral("^update t"))
        .withBind(QStringLiteral("K"), Value::integer(1))
        .processes(10);
    s->expectMatch(QStringLiteral("^update t"))
        .processes(1)
        .then()
        .fails(1, QStringLiteral("ORA-00001: unique constraint violated"))
        .then()
        .respond([] {
            ReplayResponse r;
            r.rowsProcessed = 3;
            return r;
        }());
    auto b = connectedBackend(s);
    const QString sql = QStringLiteral("update t set a = :k");
    const BindValue other = bindIn(QStringLiteral("K"), Value::integer(2));

    EXPECT_EQ(run(*b, sql, {bindIn(QStringLiteral("K"), Value::integer(1))}).rowsProcessed, 10);
    EXPECT_EQ(run(*b, sql, {other}).rowsProcessed, 1);
    EXPECT_EQ(runFailure(*b, sql, {other}).code(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run(*b, sql, {other}).rowsProcessed, 3);
    EXPECT_TRUE(s->unusedRules().isEmpty());
}

TEST(ReplayBackend, UnmatchedStatementFailsNamingTheNearestRule)
{
    auto s = std::make_shared<Scenario>();
    s->expect(QStringLiteral("select script_name from vexa_util.vexa_exs"));
    s->expect(QStringLiteral("select count(*) from vexa_util.vexa_exs where script_name = :s"))
        .withBind(QStringLiteral("S"), Value::text(QStringLiteral("A")));
    s->expectMatch(QStringLiteral("^drop table"));
    auto b = connectedBackend(s);

    const OraError typo = runFailure(*b, QStringLiteral("select  script_nam\nfrom vexa_util.vexa_exs"));
    EXPECT_EQ(typo.code(), errors::NoScenarioRule);
    EXPECT_TRUE(typo.message().startsWith(
        QLatin1String("no scenario rule matches: \"select script_nam from vexa_util.vexa_exs\"")))
        << typo.message().toStdString();
    EXPECT_TRUE(typo.message().contains(
        QLatin1String("nearest rule: sql: select script_name from vexa_util.vexa_exs")))
        << typo.message().toStdString();

    const OraError binds =
        runFailure(*b, QStringLiteral("select count(*) from vexa_util.vexa_exs where script_name = :s"),
                   {bindIn(QStringLiteral("S"), Value::text(QStringLiteral("B")))});
    EXPECT_TRUE(binds.message().contains(QLatin1String("with binds S='B'"))) << binds.message().toStdString();
    EXPECT_TRUE(binds.message().contains(QLatin1String("binds: S='A', but not its binds")))
        << binds.message().toStdString();

    // Passwords stay out of the message, and so out of logs.
    const OraError secret =
        runFailure(*b, QStringLiteral("alter user kalm identified by tiger"),
                   {bindIn(QStringLiteral("PASSWORD"), Value::text(QStringLiteral("tiger")))});
    EXPECT_FALSE(secret.message().contains(QLatin1String("tiger"))) << secret.message().toStdString();

    ASSERT_EQ(s->unmatched().size(), 3);
    EXPECT_EQ(s->unmatched().at(0), typo.message());

    auto empty = connectedBackend(std::make_shared<Scenario>());
    EXPECT_TRUE(runFailure(*empty, QStringLiteral("select 1 from dual"))
                    .message()
                    .endsWith(QLatin1String("the scenario has no statement rules")));
}

TEST(ReplayBackend, TransactionFollowsTheKindOfStatement)
{
    struct Case {
        const char* sql;
        bool openBefore;
        bool fails;
        bool openAfter;
    };
    const Case cases[] = {
        {"insert into t values (1)", false, false, true},
        {"  /* hint */ -- note\n ((select * from t where a = 1 for  update))", false, false, true},
        {"MERGE into t using s on (t.a = s.a) when matched then update set b = 1", false, false, true},
        {"lock table t in exclusive mode", false, false, true},
        {"explain plan for select * from t", false, false, true},
        {"update t set a = 1", false, true, false}, // a failed DML statement opens nothing
        {"select * from t", false, false, false},
        {"-- insert into t\nselect 1 from dual", false, false, false},
        {"commit", true, false, false},
        {"ROLLBACK", true, false, false},
        {"rollback to savepoint a", true, false, true},
        {"alter session set nls_date_format='DD.MM.YYYY'", true, false, true},
        {"alter system switch logfile", true, false, true},
        {"alter table t add b number", true, false, false},
        {"create table t2 (a number)", true, false, false},
        {"drop index vexa_ex9", true, true, false}, // DDL commits before it fails
        {"truncate table t", true, false, false},
        {"grant select on t to kalm", true, false, false},
        {"begin null; end;", true, false, true},
        {"begin null; end;", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto s = std::make_shared<Scenario>();
        s->expect(QStringLiteral("delete from t0"));
        ReplayRule& rule = s->expect(QString::fromUtf8(c.sql));
        if (c.fails)
            rule.fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
        auto b = connectedBackend(s);
        if (c.openBefore)
            run(*b, QStringLiteral("delete from t0"));
        ASSERT_EQ(b->inTransaction(), c.openBefore);
        try {
            run(*b, QString::fromUtf8(c.sql));
        } catch (const OraError& e) {
            EXPECT_TRUE(c.fails) << e.message().toStdString();
        }
        EXPECT_EQ(b->inTransaction(), c.openAfter);
    }
}

TEST(ReplayBackend, ScriptedTransactionStateAndBackendCallsOverrideTheBuiltInRule)
{
    auto s = std::make_shared<Scenario>();
    s->expect(QStringLiteral("begin p; end;")).setsTransaction(true);
    s->expect(QStringLiteral("insert into t values (1)")).setsTransaction(false);
    s->expect(QStringLiteral("begin q; end;"))
        .setsTransaction(true)
        .fails(20001, QStringLiteral("ORA-20001: half done"));
    auto b = connectedBackend(s);

    run(*b, QStringLiteral("insert into t values (1)"));
    EXPECT_FALSE(b->inTransaction());
    run(*b, QStringLiteral("begin p; end;"));
    EXPECT_TRUE(b->inTransaction());
    b->commit();
    EXPECT_FALSE(b->inTransaction());
    runFailure(*b, QStringLiteral("begin q; end;"));
    EXPECT_TRUE(b->inTransaction());
    b->rollback();
    EXPECT_FALSE(b->inTransaction());
}

// Runs the call on a worker and breaks it from this thread until it returns. Should breaking not work, the
// test fails after a while instead of hanging; the worker owns what it uses, so it can be left behind.
OraError breakWhileRunning(std::shared_ptr<ReplayBackend> b, const QString& sql,
                           std::chrono::milliseconds quietFirst = 0ms)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto error = std::make_shared<OraError>();
    std::thread worker([b, sql, done, error] {
        try {
            run(*b, sql);
        } catch (const OraError& e) {
            *error = e;
        }
        done->store(true);
    });
    std::this_thread::sleep_for(quietFirst);
    if (quietFirst > 0ms) {
        EXPECT_FALSE(done->load()) << "the call ended before it was broken";
    }
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done->load() && std::chrono::steady_clock::now() < deadline) {
        b->breakExecution();
        std::this_thread::sleep_for(1ms);
    }
    if (!done->load()) {
        worker.detach();
        ADD_FAILURE() << "the blocked call did not end on breakExecution()";
        return OraError();
    }
    worker.join();
    return *error;
}

TEST(ReplayBackend, BlockedCallEndsWithCancelWhenBrokenAndBackendStaysUsable)
{
    auto s = std::make_shared<Scenario>();
    s->expectMatch(QStringLiteral("^begin long_running")).blocks();
    s->expect(QStringLiteral("select 1 from dual")).processes(1);
    std::shared_ptr<ReplayBackend> b = connectedBackend(s);

    // A break while nothing runs is forgotten: the next blocking call still waits for its own.
    b->breakExecution();
    const OraError e = breakWhileRunning(b, QStringLiteral("begin long_running; end;"), 100ms);
    EXPECT_EQ(e.code(), 1013);
    EXPECT_TRUE(e.isCancelled());
    EXPECT_EQ(e.message(), QStringLiteral("ORA-01013: user requested cancel of current operation"));

    EXPECT_TRUE(b->isConnected());
    EXPECT_EQ(run(*b, QStringLiteral("select 1 from dual")).rowsProcessed, 1);
    EXPECT_EQ(breakWhileRunning(b, QStringLiteral("begin long_running; end;")).code(), 1013);
}

TEST(ReplayBackend, LostSessionFailsEveryLaterCallUntilReconnected)
{
    auto s = std::make_shared<Scenario>();
    s->expectMatch(QStringLiteral("^update big")).losesSession();
    s->expect(QStringLiteral("insert into t values (1)"));
    s->expect(QStringLiteral("select 1 from dual"));
    auto b = connectedBackend(s);
    run(*b, QStringLiteral("insert into t values (1)"));

    const OraError lost = runFailure(*b, QStringLiteral("update big set a = 1"));
    EXPECT_EQ(lost.code(), 3113);
    EXPECT_EQ(lost.message(), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    EXPECT_TRUE(lost.isSessionLost());
    EXPECT_FALSE(b->isConnected());

    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"execute", [&] { run(*b, QStringLiteral("select 1 from dual")); }},
        {"commit", [&] { b->commit(); }},
        {"rollback", [&] { b->rollback(); }},
        {"inTransaction", [&] { b->inTransaction(); }},
        {"enableOutput", [&] { b->enableOutput(1000); }},
        {"readOutput", [&] { b->readOutput(); }},
        {"serverVersion", [&] { b->serverVersion(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const OraError e = failureOf(call);
        EXPECT_EQ(e.code(), 3114);
        EXPECT_EQ(e.message(), QStringLiteral("ORA-03114: not connected to ORACLE"));
    }

    b->connect({QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD")});
    EXPECT_TRUE(b->isConnected());
    EXPECT_FALSE(b->inTransaction()); // the old transaction went with the old connection
    EXPECT_NO_THROW(run(*b, QStringLiteral("select 1 from dual")));
}

TEST(ReplayBackend, OutputIsKeptOnlyWhileEnabled)
{
    auto s = std::make_shared<Scenario>();
    s->expect(QStringLiteral("begin a; end;")).prints({QStringLiteral("a1"), QString()});
    s->expect(QStringLiteral("begin b; end;")).prints({QStringLiteral("b1")});
    s->expect(QStringLiteral("begin c; end;"))
        .prints({QStringLiteral("before the error")})
        .fails(20000, QStringLiteral("ORA-20000: stop"));
    auto b = connectedBackend(s);

    run(*b, QStringLiteral("begin a; end;"));
    EXPECT_TRUE(b->readOutput().isEmpty()); // printed while disabled: dropped

    b->enableOutput(100000);
    run(*b, QStringLiteral("begin a; end;"));
    run(*b, QStringLiteral("begin b; end;"));
    runFailure(*b, QStringLiteral("begin c; end;"));
    EXPECT_EQ(b->readOutput(), QStringList({QStringLiteral("a1"), QString(), QStringLiteral("b1"),
                                            QStringLiteral("before the error")}));
    EXPECT_TRUE(b->readOutput().isEmpty());

    run(*b, QStringLiteral("begin b; end;"));
    b->disableOutput();
    b->enableOutput(100000);
    EXPECT_TRUE(b->readOutput().isEmpty()); // disabling discards what was not read
}

TEST(ReplayBackend, OutBindsTakeTheirDeclaredTypeAndMistakesAreReported)
{
    auto s = std::make_shared<Scenario>();
    ResultSet scripts;
    scripts.columns = {{QStringLiteral("SCRIPT_NAME"), ColumnType::Text}};
    scripts.rows = {{Value::text(QStringLiteral("UPG_100"))}, {Value::text(QStringLiteral("UPG_101"))}};
    s->expect(QStringLiteral("begin get(:n, :d, :t, :c); end;"))
        .setsOut(QStringLiteral(":n"), Value::text(QStringLiteral("42")))
        .setsOut(QStringLiteral("D"), Value::text(QStringLiteral("2024-03-01 08:00:00")))
        .setsOut(QStringLiteral("t"), Value::integer(7))
        .setsCursor(QStringLiteral("C"), scripts);
    s->expect(QStringLiteral("begin bad; end;"))
        .setsOut(QStringLiteral("N"), Value::text(QStringLiteral("x")));
    s->expect(QStringLiteral("begin cur; end;")).setsCursor(QStringLiteral("N"), scripts);
    auto b = connectedBackend(s);

    std::vector<BindValue> binds = {
        bindOut(QStringLiteral("N"), BindType::Integer),
        bindOut(QStringLiteral("D"), BindType::Date),
        {QStringLiteral("T"), BindType::Text, BindDirection::InOut, Value::text("a")},
        bindOut(QStringLiteral("C"), BindType::Cursor)};
    ExecRequest req{QStringLiteral("begin get(:n, :d, :t, :c); end;"), binds, false, 100};
    ExecResult r = b->execute(req);
    EXPECT_EQ(req.binds[0].value, Value::integer(42));
    EXPECT_EQ(req.binds[1].value, Value::date(QDateTime(QDate(2024, 3, 1), QTime(8, 0))));
    EXPECT_EQ(req.binds[2].value, Value::text(QStringLiteral("7")));
    ASSERT_EQ(r.cursorBinds.count(QStringLiteral("C")), 1u);
    EXPECT_EQ(fetchAll(*r.cursorBinds.at(QStringLiteral("C"))), scripts.rows);

    struct Case {
        const char* sql;
        std::vector<BindValue> binds;
        const char* message;
    };
    const Case cases[] = {
        {"begin bad; end;", {}, "sets out variable N, which the statement does not declare"},
        {"begin bad; end;", {bindIn(QStringLiteral("N"), Value())}, "does not declare as out"},
        {"begin bad; end;", {bindOut(QStringLiteral("N"), BindType::Integer)}, "value x of out variable N"},
        {"begin bad; end;", {bindOut(QStringLiteral("N"), BindType::Cursor)}, "N is a cursor"},
        {"begin cur; end;", {bindOut(QStringLiteral("N"), BindType::Text)}, "returns cursor N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const OraError e = runFailure(*b, QString::fromUtf8(c.sql), c.binds);
        EXPECT_EQ(e.code(), errors::UsageError);
        EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
    }
}

TEST(ReplayBackend, ExactDecimalsStayExactInNumberVariables)
{
    // The Oracle client binds a decimal as a NUMBER; the test instance must not round it through a double.
    auto s = std::make_shared<Scenario>();
    s->expect(QStringLiteral("begin :f := :f; end;"))
        .setsOut(QStringLiteral("F"), Value::decimal(QStringLiteral("12345678901234567890.5")));
    auto b = connectedBackend(s);
    ExecRequest req{QStringLiteral("begin :f := :f; end;"),
                    {{QStringLiteral("F"), BindType::Float, BindDirection::InOut,
                      Value::decimal(QStringLiteral("1.25"))}},
                    false,
                    100};
    b->execute(req);
    EXPECT_EQ(req.binds[0].value, Value::decimal(QStringLiteral("12345678901234567890.5")));
}

TEST(ReplayBackend, QueriesHandOutRowsInChunks)
{
    auto s = std::make_shared<Scenario>();
    ResultSet levels;
    levels.columns = {{QStringLiteral("N"), ColumnType::Number}};
    for (int i = 1; i <= 250; ++i)
        levels.rows.push_back({Value::integer(i)});
    s->expect(QStringLiteral("select level n from dual connect by level <= 250")).returns(levels);
    s->expect(QStringLiteral("select * from nothing"));
    auto b = connectedBackend(s);

    ExecResult r = run(*b, QStringLiteral("select level n from dual connect by level <= 250"), {}, true);
    std::vector<Row> rows;
    std::vector<int> chunks;
    while (int n = r.cursor->fetch(100, rows))
        chunks.push_back(n);
    EXPECT_EQ(chunks, (std::vector<int>{100, 100, 50}));
    EXPECT_EQ(rows, levels.rows);
    EXPECT_EQ(r.cursor->fetch(100, rows), 0);

    ExecResult none = run(*b, QStringLiteral("select * from nothing"), {}, true);
    ASSERT_TRUE(none.cursor);
    EXPECT_TRUE(none.cursor->columns().isEmpty());
    EXPECT_TRUE(fetchAll(*none.cursor).empty());
}

TEST(ReplayBackend, ConnectRulesDecideLogons)
{
    auto s = std::make_shared<Scenario>();
    s->expectConnect({QStringLiteral("KALM"), QStringLiteral("PROD"), std::nullopt});
    s->expectConnect({QStringLiteral("SYS"), QString(),
                      OraError(1031, QStringLiteral("ORA-01031: insufficient privileges"))});
    s->expectConnect(
        {QString(), QStringLiteral("TEST"),
         OraError(12154, QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier"))});
    struct Case {
        const char* user;
        const char* database;
        int code; // 0: the logon succeeds
    };
    const Case cases[] = {
        {"KALM", "PROD", 0},   {"kalm", "prod", 0},     {"SYS", "PROD", 1031},
        {"SYS", "TEST", 1031}, {"KALM", "TEST", 12154}, {"OTHER", "PROD", 1017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "@" + c.database);
        ReplayBackend b(s);
        const ConnectParams logon{QString::fromUtf8(c.user), QStringLiteral("pw"),
                                  QString::fromUtf8(c.database)};
        if (c.code == 0) {
            EXPECT_NO_THROW(b.connect(logon));
        } else {
            EXPECT_EQ(failureOf([&] { b.connect(logon); }).code(), c.code);
        }
        EXPECT_EQ(b.isConnected(), c.code == 0);
    }

    ReplayBackend anyone(std::make_shared<Scenario>());
    EXPECT_NO_THROW(anyone.connect({QStringLiteral("WHOEVER"), QString(), QStringLiteral("ANY")}));
    EXPECT_TRUE(anyone.isConnected());
}

TEST(ReplayBackend, TranscriptRecordsEveryCallWithBindsAndOutcome)
{
    auto s = std::make_shared<Scenario>();
    s->expect(QStringLiteral("begin :r := f(:x); end;")).setsOut(QStringLiteral("R"), Value::integer(2));
    s->expect(QStringLiteral("select 1 from dual"))
        .returns({{{QStringLiteral("ONE"), ColumnType::Number}}, {{Value::integer(1)}}});
    s->expect(QStringLiteral("never used"));
    ReplayBackend b(s, QStringLiteral("main"));
    b.connect(
        {QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"), ConnectMode::SysDba});
    run(b, QStringLiteral("begin :r := f(:x); end;"),
        {bindOut(QStringLiteral("R"), BindType::Integer), bindIn(QStringLiteral("X"), Value::integer(1))});
    ExecResult q = run(b, QStringLiteral("select 1 from dual"), {}, true);
    fetchAll(*q.cursor);
    runFailure(b, QStringLiteral("select 2 from dual"));
    b.commit();
    b.breakExecution();
    b.disconnect();

    const std::vector<TranscriptEntry> t = s->transcript();
    QStringList calls;
    for (const TranscriptEntry& e : t) {
        calls << e.call;
        EXPECT_EQ(e.session, QStringLiteral("main"));
        EXPECT_TRUE(e.time.isValid());
    }
    EXPECT_EQ(calls, QStringList({"connect", "execute", "open", "fetch", "fetch", "execute", "commit",
                                  "break", "disconnect"}));
    EXPECT_EQ(t[0].sql, QStringLiteral("KALM@PROD as sysdba"));
    ASSERT_EQ(t[1].binds.size(), 2u);
    EXPECT_EQ(t[1].binds[0].value, Value::integer(2)); // as returned
    EXPECT_EQ(t[3].rows, 1);
    EXPECT_FALSE(t[5].ok);
    EXPECT_EQ(t[5].errorCode, errors::NoScenarioRule);
    EXPECT_EQ(s->executedSql(),
              QStringList({"begin :r := f(:x); end;", "select 1 from dual", "select 2 from dual"}));
    EXPECT_EQ(s->unusedRules(), QStringList({"sql: never used"}));
}

TEST(ReplayBackend, SharedScenarioServesSessionsOnSeveralThreads)
{
    auto s = std::make_shared<Scenario>();
    s->expect(QStringLiteral("insert into log values (:n)")).processes(1);
    constexpr int threads = 4;
    constexpr int calls = 200;
    std::vector<std::thread> workers;
    std::atomic<int> failures{0};
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([s, i, &failures] {
            auto b = connectedBackend(s, QStringLiteral("s%1").arg(i));
            for (int n = 0; n < calls; ++n) {
                try {
                    run(*b, QStringLiteral("insert into log values (:n)"),
                        {bindIn(QStringLiteral("N"), Value::integer(n))});
                } catch (const OraError&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(s->executedSql().size(), threads * calls);
    EXPECT_EQ(s->transcript().size(), std::size_t(threads * (calls + 1)));
}

} // namespace
} // namespace vexa::test
