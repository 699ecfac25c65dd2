// Scenario state ("when" on a rule, "set" on a response) lets a scenario show the effect of a statement on
// later queries without interpreting SQL; "answers" replaces the nearest-rule message with what the instance
// can answer, for visitors of the demo.
#include "ReplayTestUtil.h"

namespace vexa::test {
namespace {

using namespace vexa::db;

QString firstText(Backend& b, const QString& sql)
{
    ExecResult r = run(b, sql, {}, true);
    if (!r.cursor)
        return QStringLiteral("<no rows>");
    const std::vector<Row> rows = fetchAll(*r.cursor);
    return rows.empty() ? QStringLiteral("<empty>") : rows.front().front().toString();
}

const char* kPrices = R"({ "rules": [
    { "sql": "select cena from artikli", "when": { "artikli": "raised" },
      "responses": [ { "columns": [ { "name": "CENA" } ], "rows": [ [ "after" ] ] } ] },
    { "sql": "select cena from artikli",
      "responses": [ { "columns": [ { "name": "CENA" } ], "rows": [ [ "before" ] ] } ] },
    { "sql": "update artikli set cena = 2", "responses": [ { "rowsProcessed": 1, "set": { "artikli": "raised" } } ] },
    { "sql": "update artikli set cena = 1", "responses": [ { "rowsProcessed": 1, "set": { "artikli": "" } } ] },
    { "sql": "drop table artikli", "responses": [
        { "error": { "code": 1031, "message": "ORA-01031: insufficient privileges" }, "set": { "artikli": "gone" } } ] },
    { "sql": "select 1 from dual", "when": { "artikli": "gone" } } ] })";

TEST(ScenarioState, ResponsesChangeWhatLaterStatementsSee)
{
    QString error;
    auto s = Scenario::fromJson(kPrices, &error);
    ASSERT_TRUE(s) << error.toStdString();
    auto b = connectedBackend(s);

    // Asked twice before the change, the query keeps its first answer: the change comes from the update,
    // not from how often the query was asked.
    EXPECT_EQ(firstText(*b, QStringLiteral("select cena from artikli")), QStringLiteral("before"));
    EXPECT_EQ(firstText(*b, QStringLiteral("select cena from artikli")), QStringLiteral("before"));
    run(*b, QStringLiteral("update artikli set cena = 2"));
    EXPECT_EQ(s->stateValue(QStringLiteral("artikli")), QStringLiteral("raised"));
    EXPECT_EQ(firstText(*b, QStringLiteral("select cena from artikli")), QStringLiteral("after"));
    EXPECT_EQ(firstText(*b, QStringLiteral("select cena from artikli")), QStringLiteral("after"));
    run(*b, QStringLiteral("update artikli set cena = 1"));
    EXPECT_EQ(firstText(*b, QStringLiteral("select cena from artikli")), QStringLiteral("before"));

    // A rule whose state does not hold does not answer, and the message says why rather than blaming the
    // binds.
    const OraError early = runFailure(*b, QStringLiteral("select 1 from dual"));
    EXPECT_EQ(early.code(), errors::NoScenarioRule);
    EXPECT_TRUE(early.message().contains(QLatin1String("not the scenario's present state")))
        << early.message().toStdString();
    EXPECT_TRUE(early.message().contains(QLatin1String("when: artikli=\"gone\"")))
        << early.message().toStdString();

    // A failing response changes the state too: the server may have done part of the work.
    EXPECT_EQ(runFailure(*b, QStringLiteral("drop table artikli")).code(), 1031);
    EXPECT_NO_THROW(run(*b, QStringLiteral("select 1 from dual")));
}

TEST(ScenarioState, StateIsSharedByTheSessionsOfOneScenario)
{
    // The same as the file's rules, through the builder that tests use.
    auto s = std::make_shared<Scenario>();
    ResultSet after;
    after.columns = {{QStringLiteral("CENA")}};
    after.rows = {{Value::text(QStringLiteral("after"))}};
    ResultSet before = after;
    before.rows = {{Value::text(QStringLiteral("before"))}};
    s->expect(QStringLiteral("select cena from artikli"))
        .when(QStringLiteral("artikli"), QStringLiteral("raised"))
        .returns(after);
    s->expect(QStringLiteral("select cena from artikli")).returns(before);
    s->expect(QStringLiteral("update artikli set cena = 2"))
        .processes(1)
        .sets(QStringLiteral("artikli"), QStringLiteral("raised"));
    auto first = connectedBackend(s, QStringLiteral("one"));
    auto second = connectedBackend(s, QStringLiteral("two"));
    EXPECT_EQ(firstText(*second, QStringLiteral("select cena from artikli")), QStringLiteral("before"));
    run(*first, QStringLiteral("update artikli set cena = 2"));
    EXPECT_EQ(firstText(*second, QStringLiteral("select cena from artikli")), QStringLiteral("after"));
}

TEST(ScenarioState, BadStateKeysAreRefusedWithTheirPlace)
{
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({ "rules": [ { "sql": "x", "when": [ "a" ] } ] })", "rules[0].when: expected an object"},
        {R"({ "rules": [ { "sql": "x", "when": { "a": 1 } } ] })", "rules[0].when.a: expected a string"},
        {R"({ "rules": [ { "sql": "x", "when": { " ": "b" } } ] })", "a state variable needs a name"},
        {R"({ "rules": [ { "sql": "x", "responses": [ { "set": { "a": true } } ] } ] })",
         "rules[0].responses[0].set.a: expected a string"},
        {R"({ "answers": "select", "rules": [] })", "answers: expected an array"},
        {R"({ "answers": [ 3 ], "rules": [] })", "answers[0]: expected a string"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(Scenario::fromJson(c.json, &error)) << c.json;
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.json << " gave " << error.toStdString();
    }
}

TEST(ScenarioState, AnswersListReplacesTheNearestRule)
{
    const char* json = R"({ "answers": [ "select * from kalm.artikli", "begin kalm.porocilo; end;" ],
        "rules": [ { "match": "^select \\* from kalm\\.artikli$" } ] })";
    QString error;
    auto s = Scenario::fromJson(json, &error);
    ASSERT_TRUE(s) << error.toStdString();
    auto b = connectedBackend(s);
    EXPECT_NO_THROW(run(*b, QStringLiteral("select * from kalm.artikli")));

    const OraError e = runFailure(*b, QStringLiteral("alter user kalm identified by geslo123"));
    EXPECT_EQ(e.code(), errors::NoScenarioRule);
    const QString m = e.message();
    EXPECT_TRUE(m.contains(QLatin1String("\n- select * from kalm.artikli\n- begin kalm.porocilo; end;")))
        << m.toStdString();
    // No rule pattern reaches a visitor, and a password typed into the statement is not repeated.
    EXPECT_FALSE(m.contains(QLatin1String("match:"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QLatin1String("geslo123"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QLatin1String("alter user kalm identified ***"))) << m.toStdString();
    EXPECT_EQ(s->unmatched().size(), 1);
}

} // namespace
} // namespace vexa::test
