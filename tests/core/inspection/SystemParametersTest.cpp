/*
 * Checks parameter values against a type and a list of allowed values, and tests syncPartner,
 * which brings a partner's parameters in line with the SETUP partner's definitions. ParamServer
 * keeps the parameter table in a MemTable and answers the sync's selects, updates and inserts from
 * it. A second sync therefore sees what the first one wrote. The failure test registers a failing
 * rule ahead of the server's own rules, then expects a rollback to the savepoint and no commit.
 */
#include "core/inspection/SystemParameters.h"

#include "MemTable.h"
#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::inspection;
using vexa::test::MemTable;
using vexa::testing::ReplayFixture;

TEST(ParameterValueCheck, TypeThenAllowedValues)
{
    // These are the two failure texts the message must contain. An empty fails field in a case
    // means the value passes.
    const QString notType = QStringLiteral("ni tipa");
    const QString notAllowed = QStringLiteral("ni v definiranih vrednostih!");
    // An empty value passes even when allowed values are listed. "-17" passes as N while "1.5"
    // fails with the longer type text. Allowed values match whole items and case-sensitively, so
    // "a" fails against "A,B" and "B" fails against "AB,C". Dates follow the given format and
    // reject 31 February.
    const struct {
        const char *type, *allowed, *value, *format;
        QString fails; // empty: passes
    } cases[] = {
        {"N", "1,2,5", "2", "DD.MM.YYYY", {}},
        {"N", "1,2,5", "3", "DD.MM.YYYY", notAllowed},
        {"N", "1,2,5", "1a", "DD.MM.YYYY", notType},
        {"N", "1,2,5", "", "DD.MM.YYYY", {}},
        {"N", "", "-17", "DD.MM.YYYY", {}},
        {"N - numerično", "", "1.5", "DD.MM.YYYY", notType},
        {"C", "A,B", "a", "DD.MM.YYYY", notAllowed},
        {"C", "AB,C", "B", "DD.MM.YYYY", notAllowed},
        {"C", "", "anything", "DD.MM.YYYY", {}},
        {"D", "", "31.12.2026", "DD.MM.YYYY", {}},
        {"D", "", "31.02.2026", "DD.MM.YYYY", notType},
        {"D", "", "2026-12-31", "YYYY-MM-DD", {}},
        {"D", "", "31.12.2026", "YYYY-MM-DD", notType},
    };
    for (const auto& c : cases) {
        const std::optional<QString> r =
            checkParameterValue(QString::fromUtf8(c.type), QString::fromLatin1(c.allowed),
                                QString::fromLatin1(c.value), QString::fromLatin1(c.format));
        if (c.fails.isEmpty()) {
            EXPECT_FALSE(r.has_value())
                << c.type << ' ' << c.value << ": " << r.value_or(QString()).toStdString();
        } else {
            ASSERT_TRUE(r.has_value()) << c.type << ' ' << c.value;
            EXPECT_TRUE(r->contains(c.fails)) << r->toStdString();
            EXPECT_TRUE(r->startsWith(QStringLiteral("Vrednost:  '") + QString::fromLatin1(c.value) + "'"));
        }
    }
    // The exact message is the value in quotes, three spaces, "ni tipa", the type and "!".
    EXPECT_EQ(*checkParameterValue("N", "", "x", "DD.MM.YYYY"),
              QStringLiteral("Vrednost:  'x'   ni tipa N!"));
}

namespace {

// The column order of the in-memory parameter table.
const QStringList kCols = {"PARAM_PARTNER", "PARAM_IME", "PARAM_TIP", "PARAM_NABOR", "PARAM_VNOS_VREDNOSTI"};

// A missing bind or a null bound value both read as an empty string.
QString bound(const db::ReplayCall& call, const char* name)
{
    const db::BindValue* b = call.bind(QString::fromLatin1(name));
    return b && !b->value.isNull() ? b->value.toString() : QString();
}

// An empty string becomes a null Value, so empty allowed values are stored as null, matching what
// the sync binds.
db::Value textOrNull(const QString& s)
{
    return s.isEmpty() ? db::Value() : db::Value::text(s);
}

// The parameter table and the statements the sync sends, answered from it.
struct ParamServer {
    MemTable table{[] {
        QList<db::ColumnInfo> c;
        for (const QString& n : kCols)
            c.push_back({n, db::ColumnType::Text});
        return c;
    }()};
    // Counts rows touched by updates and inserts. The first test uses it to show that a second
    // sync writes nothing.
    int changes = 0;

    void add(const char* partner, const char* name, const char* type, const char* allowed, const char* entry)
    {
        table.insert({{"PARAM_PARTNER", db::Value::text(partner)},
                      {"PARAM_IME", db::Value::text(name)},
                      {"PARAM_TIP", db::Value::text(type)},
                      {"PARAM_NABOR", textOrNull(QString::fromLatin1(allowed))},
                      {"PARAM_VNOS_VREDNOSTI", db::Value::text(entry)}});
    }

    void attach(db::Scenario& sc)
    {
        // The full list is the partner's rows ordered by name. The second statement fetches one
        // parameter by partner and name.
        sc.expect(
              "select * from vexa_util.sistemski_parametri where param_partner=:partner order by param_ime")
            .handle([this](const db::ReplayCall& c) {
                db::ReplayResponse r;
                r.result = table.select(
                    table.where({{"PARAM_PARTNER", db::Value::text(bound(c, "partner"))}}), {}, "PARAM_IME");
                return r;
            });
        sc.expect(
              "select * from vexa_util.sistemski_parametri where param_partner=:partner and param_ime=:ime")
            .handle([this](const db::ReplayCall& c) {
                db::ReplayResponse r;
                r.result = table.select(table.where({{"PARAM_PARTNER", db::Value::text(bound(c, "partner"))},
                                                     {"PARAM_IME", db::Value::text(bound(c, "ime"))}}));
                return r;
            });
        // The savepoint is only acknowledged; its rollback is checked in the failure test.
        sc.expect("savepoint vexa_partner_sync");
        // The rows are keyed by the partner and ime binds. The three descriptive columns are
        // overwritten from their binds, and the MemTable's affected-row count is passed back.
        sc.expectMatch("^update vexa_util\\.sistemski_parametri .*").handle([this](const db::ReplayCall& c) {
            db::ReplayResponse r;
            r.rowsProcessed =
                table.update(table.where({{"PARAM_PARTNER", db::Value::text(bound(c, "partner"))},
                                          {"PARAM_IME", db::Value::text(bound(c, "ime"))}}),
                             {{"PARAM_TIP", textOrNull(bound(c, "param_tip"))},
                              {"PARAM_NABOR", textOrNull(bound(c, "param_nabor"))},
                              {"PARAM_VNOS_VREDNOSTI", textOrNull(bound(c, "param_vnos_vrednosti"))}});
            changes += int(r.rowsProcessed);
            return r;
        });
        sc.expectMatch("^insert into vexa_util\\.sistemski_parametri .*")
            .handle([this](const db::ReplayCall& c) {
                // The inserted name comes from the param_ime bind, not from ime. Every insert
                // counts as one row.
                table.insert({{"PARAM_PARTNER", textOrNull(bound(c, "partner"))},
                              {"PARAM_IME", textOrNull(bound(c, "param_ime"))},
                              {"PARAM_TIP", textOrNull(bound(c, "param_tip"))},
                              {"PARAM_NABOR", textOrNull(bound(c, "param_nabor"))},
                              {"PARAM_VNOS_VREDNOSTI", textOrNull(bound(c, "param_vnos_vrednosti"))}});
                ++changes;
                db::ReplayResponse r;
                r.rowsProcessed = 1;
                return r;
            });
    }
};

} // namespace

// SETUP defines A, B and C. P1 lacks A, so A is inserted. P1's B has different allowed values, so
// it is updated. C is equal, and Z has no SETUP definition, so both stay as they are. P1 ends with
// four rows.
TEST(PartnerSync, InsertsAndUpdatesOnceThenChangesNothing)
{
    ReplayFixture fx;
    fx.connect();
    ParamServer server;
    server.add("SETUP", "A", "N", "1,2,5", "1");
    server.add("SETUP", "B", "C", "", "12M");
    server.add("SETUP", "C", "D", "", "1");
    server.add("P1", "B", "C", "X", "12M"); // allowed values differ
    server.add("P1", "C", "D", "", "1");    // equal
    server.add("P1", "Z", "C", "", "1");    // not defined: left alone
    server.attach(*fx.sc);

    const PartnerSyncResult first = syncPartner(fx.session, "P1");
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.inserted, 1);
    EXPECT_EQ(first.updated, 1);
    EXPECT_EQ(server.table.count(server.table.where({{"PARAM_PARTNER", db::Value::text("P1")}})), 4);
    EXPECT_EQ(server.table.count(server.table.where({{"PARAM_PARTNER", db::Value::text("P1")},
                                                     {"PARAM_IME", db::Value::text("A")},
                                                     {"PARAM_NABOR", db::Value::text("1,2,5")}})),
              1);

    const int changes = server.changes;
    const PartnerSyncResult second = syncPartner(fx.session, "P1");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.inserted + second.updated, 0);
    EXPECT_EQ(server.changes, changes);
    // Each sync commits once, even the second one that changes nothing.
    EXPECT_EQ(fx.calls().count("commit"), 2);
}

TEST(PartnerSync, AFailureRollsBackToBeforeTheFirstChangeAndDoesNotCommit)
{
    ReplayFixture fx;
    fx.connect();
    ParamServer server;
    server.add("SETUP", "A", "N", "", "1");
    server.add("SETUP", "B", "N", "", "1");
    // This rule fails only the lookup for B. A is handled first, so its insert is sent before the
    // failure.
    fx.sc
        ->expect(
            "select * from vexa_util.sistemski_parametri where param_partner=:partner and param_ime=:ime")
        .withBind("ime", db::Value::text("B"))
        .fails(942, "ORA-00942: table or view does not exist");
    server.attach(*fx.sc);
    fx.sc->expect("rollback to savepoint vexa_partner_sync");

    const PartnerSyncResult r = syncPartner(fx.session, "P1");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("ORA-00942"));
    EXPECT_EQ(r.inserted, 0);
    EXPECT_FALSE(fx.calls().contains("commit"));
    // The transcript is cut to the first 30 characters of each simplified statement. The rollback
    // to the savepoint must come after the insert, undoing it.
    QStringList sent;
    for (const db::TranscriptEntry& e : fx.sc->transcript())
        sent << e.sql.simplified().left(30);
    const qsizetype insert = sent.indexOf(QRegularExpression("^insert into.*"));
    ASSERT_GE(insert, 0) << sent.join('\n').toStdString();
    EXPECT_GT(sent.lastIndexOf("rollback to savepoint vexa_par"), insert) << sent.join('\n').toStdString();
}
