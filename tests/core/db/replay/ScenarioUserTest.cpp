// A statement rule that names a logon user answers only that user's sessions: several schemas of one instance
// share a scenario, and one of them can fail alone.
#include "ReplayTestUtil.h"

namespace vexa::test {
namespace {

using namespace vexa::db;

const char* kPerUser = R"({ "rules": [
    { "sql": "begin upg; end;", "user": "raro2",
      "responses": [ { "error": { "code": 942, "message": "ORA-00942: table or view does not exist" } } ] },
    { "sql": "begin upg; end;", "responses": [ { "rowsProcessed": 1 } ] },
    { "sql": "select 1 from dual", "user": "RARO3" } ] })";

std::unique_ptr<ReplayBackend> loggedOn(const std::shared_ptr<Scenario>& s, const QString& user)
{
    auto backend = std::make_unique<ReplayBackend>(s, user);
    backend->connect({user, QStringLiteral("pw"), QStringLiteral("PROD")});
    return backend;
}

TEST(ScenarioUser, RuleAnswersOnlyItsUsersSessions)
{
    QString error;
    auto s = Scenario::fromJson(kPerUser, &error);
    ASSERT_TRUE(s) << error.toStdString();
    // The user is compared without regard to case, as Oracle's unquoted names are.
    struct Case {
        const char* user;
        int code; // 0: the call succeeds
    } cases[] = {{"RARO1", 0}, {"RARO2", 942}, {"Raro2", 942}, {"RARO3", 0}};
    for (const Case& c : cases) {
        auto b = loggedOn(s, QString::fromLatin1(c.user));
        if (c.code == 0)
            EXPECT_NO_THROW(run(*b, QStringLiteral("begin upg; end;"))) << c.user;
        else
            EXPECT_EQ(runFailure(*b, QStringLiteral("begin upg; end;")).code(), c.code) << c.user;
    }

    // Another user's session finds no rule, and the message names the user the rule waits for.
    auto other = loggedOn(s, QStringLiteral("RARO1"));
    const OraError e = runFailure(*other, QStringLiteral("select 1 from dual"));
    EXPECT_EQ(e.code(), errors::NoScenarioRule);
    EXPECT_TRUE(e.message().contains(QLatin1String("user: RARO3"))) << e.message().toStdString();
    EXPECT_NO_THROW(run(*loggedOn(s, QStringLiteral("raro3")), QStringLiteral("select 1 from dual")));

    // After a logon as someone else the same session is judged by its new user.
    auto b = loggedOn(s, QStringLiteral("RARO2"));
    b->disconnect();
    b->connect({QStringLiteral("RARO1"), QStringLiteral("pw"), QStringLiteral("PROD")});
    EXPECT_NO_THROW(run(*b, QStringLiteral("begin upg; end;")));
}

TEST(ScenarioUser, EmptyOrWrongUserIsRefused)
{
    for (const char* json : {R"({ "rules": [ { "sql": "select 1 from dual", "user": "" } ] })",
                             R"({ "rules": [ { "sql": "select 1 from dual", "user": 7 } ] })"}) {
        QString error;
        EXPECT_FALSE(Scenario::fromJson(json, &error)) << json;
        EXPECT_TRUE(error.contains(QLatin1String("rules[0].user"))) << error.toStdString();
    }
}

} // namespace
} // namespace vexa::test
