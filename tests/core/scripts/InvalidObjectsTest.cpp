/*
 * Tests for listing, compiling and dropping database objects of one owner, run against a scripted
 * ReplayFixture. `objectListSql` builds an eleven-line query that `openObjectList` binds and
 * `readObjects` reads back. `compileStatement` and `dropStatement` build quoted DDL or refuse it,
 * and `compileObject` sends the ALTER and then asks all_objects whether the object is still
 * INVALID. `compileAll` walks a given list, reading a cancel flag before each object and reporting
 * through a callback. `recompileOwner` re-reads the invalid list before each of at most three
 * passes. The tests also cover the error list and the refusal texts in both languages.
 */
#include "core/scripts/InvalidObjects.h"

#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <set>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// Prefix of the list query as a regex; each test appends the ORDER BY line it expects.
const QString kListPattern = QStringLiteral("^select substr\\(object_name,1,40\\) object_name.*");
// Exact text of the check that runs after a successful ALTER, with owner, name and type bound as
// lastnik, ime and tip.
const QString kCheckSql = QStringLiteral(
    "select object_name from all_objects where owner=:lastnik and object_name=:ime and object_type=:tip and "
    "status='INVALID'");

// An object row as plain C strings, so that test tables can be written as literals.
struct Obj {
    const char* name;
    const char* type;
    const char* status;
};

// Rows as the dictionary returns them: the type padded with five blanks.
db::ResultSet objectRows(const std::vector<Obj>& objects)
{
    // Six columns as the list query returns them; only name, type and status vary, and the other
    // three are fixed values.
    db::ResultSet rs;
    rs.columns = {{"OBJECT_NAME"},       {"OBJECT_TYPE"}, {"STATUS"},
                  {"LAST_MODIFICATION"}, {"TIMESTAMP"},   {"POZ"}};
    for (const Obj& o : objects)
        rs.rows.push_back({db::Value::text(o.name), db::Value::text(QString::fromUtf8(o.type) + "     "),
                           db::Value::text(o.status), db::Value::text("01.02.2026  10:11                "),
                           db::Value::text("2026-02-01:10:11:12"), db::Value::text("C")});
    return rs;
}

db::ResultSet noRows()
{
    return vexa::testing::oneColumn(QStringLiteral("OBJECT_NAME"), {});
}

db::ResultSet oneRow(const QString& name)
{
    return vexa::testing::oneColumn(QStringLiteral("OBJECT_NAME"), {db::Value::text(name)});
}

// Keeps only the ALTER and DROP statements from the executed SQL, leaving out the list queries and
// the still-invalid checks.
QStringList ddlSent(const ReplayFixture& f)
{
    QStringList out;
    for (const QString& sql : f.sc->executedSql()) {
        if (sql.startsWith("ALTER") || sql.startsWith("DROP"))
            out << sql;
    }
    return out;
}

} // namespace

// For each order, the query has eleven lines, the last one is the ORDER BY for that order, and the
// first ten equal those of the Poz query.
TEST(ObjectList, EleventhLineFollowsTheOrderAndTheRestStays)
{
    const struct {
        ObjectOrder order;
        const char* line;
    } cases[] = {
        {ObjectOrder::Poz, "order by Poz,object_type,object_name"},
        {ObjectOrder::Type, "order by object_type,object_name"},
        {ObjectOrder::Name, "order by object_name"},
        {ObjectOrder::LastModification, "order by timestamp desc"},
    };
    const QStringList reference = objectListSql(ObjectOrder::Poz);
    for (const auto& c : cases) {
        const QStringList lines = objectListSql(c.order);
        ASSERT_EQ(lines.size(), 11);
        EXPECT_EQ(lines[10], c.line);
        EXPECT_EQ(lines.mid(0, 10), reference.mid(0, 10));
    }
    // GETSEQUENCE sorts before package specifications ('A'), bodies ('B') and the rest ('C').
    EXPECT_EQ(reference[3], "          decode(object_Name,'GETSEQUENCE','@',");
    EXPECT_EQ(reference[4], "          decode(object_type,'PACKAGE','A',");
    EXPECT_EQ(reference[5], "          decode(object_type,'PACKAGE BODY','B','C'))) poz");
    // 'ALL' in :stat turns off the INVALID filter, and a null :ime turns off the name filter.
    EXPECT_EQ(reference[8],
              "   (:stat like 'ALL' or status='INVALID' )  and (:ime is null  or object_name like "
              ":ime) and ");
}

TEST(ObjectList, BindsOfTheInvalidAndTheSearchedStateView)
{
    ReplayFixture f;
    // The invalid view binds INVALID and sorts by Poz; the state view below binds ALL and sorts by
    // name.
    f.sc->expectMatch(kListPattern + "order by Poz,object_type,object_name$")
        .withBind("STAT", db::Value::text("INVALID"))
        .withBind("IME", db::Value::text("%"))
        .returns(objectRows({{"GETSEQUENCE", "FUNCTION", "INVALID"}, {"PCK", "PACKAGE BODY", "INVALID"}}));
    f.sc->expectMatch(kListPattern + "order by object_name$")
        .withBind("STAT", db::Value::text("ALL"))
        .withBind("IME", db::Value::text("%X%"))
        .returns(objectRows({{"AXB", "VIEW", "VALID"}}));
    f.connect();

    db::Query q(f.session);
    // The owner is bound as LASTNIK in the all_objects query.
    openObjectList(q, "KALM", false, "%", ObjectOrder::Poz);
    EXPECT_EQ(f.bindValue("from all_objects", "LASTNIK"), "KALM");
    const std::vector<DbObject> invalid = readObjects(q);
    ASSERT_EQ(invalid.size(), 2u);
    EXPECT_EQ(invalid[0].name, "GETSEQUENCE");
    EXPECT_EQ(invalid[1].type, "PACKAGE BODY") << "the padding is read back without the blanks";
    EXPECT_EQ(invalid[1].status, "INVALID");

    openObjectList(q, "KALM", true, "%X%", ObjectOrder::Name);
    const std::vector<DbObject> state = readObjects(q);
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].name, "AXB");
    // Both rules were used, so each call sent its own binds and order.
    EXPECT_TRUE(f.sc->unusedRules().isEmpty()) << f.sc->unusedRules().join('\n').toStdString();
}

TEST(DdlText, QuotedNamesKindsAndRefusals)
{
    // Each row gives the compile and drop statements expected for an owner and object. A package
    // specification compiles as COMPILE PACKAGE and a body as ALTER PACKAGE ... COMPILE BODY,
    // while the other kinds end in "COMPILE ". Both strings are empty for a bad owner, a TABLE, an
    // unknown type or an empty name.
    const struct {
        const char* owner;
        Obj object;
        const char* compile;
        const char* drop;
    } cases[] = {
        {"KALM",
         {"PCKA", "PACKAGE", ""},
         "ALTER PACKAGE \"KALM\".\"PCKA\" COMPILE PACKAGE",
         "DROP PACKAGE \"KALM\".\"PCKA\""},
        {"KALM",
         {"PCKA", "PACKAGE BODY", ""},
         "ALTER PACKAGE \"KALM\".\"PCKA\" COMPILE BODY",
         "DROP PACKAGE BODY \"KALM\".\"PCKA\""},
        {"KALM", {"V_X", "VIEW", ""}, "ALTER VIEW \"KALM\".\"V_X\" COMPILE ", "DROP VIEW \"KALM\".\"V_X\""},
        {"KALM",
         {"TRG", "TRIGGER", ""},
         "ALTER TRIGGER \"KALM\".\"TRG\" COMPILE ",
         "DROP TRIGGER \"KALM\".\"TRG\""},
        // A typed owner means what it would mean unquoted.
        {" duzezo ",
         {"F", "FUNCTION", ""},
         "ALTER FUNCTION \"DUZEZO\".\"F\" COMPILE ",
         "DROP FUNCTION \"DUZEZO\".\"F\""},
        // A dictionary name cannot leave its quotes.
        {"KALM",
         {"A\" COMPILE; DROP USER X --", "PROCEDURE", ""},
         "ALTER PROCEDURE \"KALM\".\"A\"\" COMPILE; DROP USER X --\" COMPILE ",
         "DROP PROCEDURE \"KALM\".\"A\"\" COMPILE; DROP USER X --\""},
        {"KALM X", {"P", "PROCEDURE", ""}, "", ""},
        {"KALM;DROP", {"P", "PROCEDURE", ""}, "", ""},
        {"", {"P", "PROCEDURE", ""}, "", ""},
        {"SELECT", {"P", "PROCEDURE", ""}, "", ""},
        {"KALM", {"T", "TABLE", ""}, "", ""},
        {"KALM", {"P", "PROCEDURE; DROP", ""}, "", ""},
        {"KALM", {"", "VIEW", ""}, "", ""},
    };
    for (const auto& c : cases) {
        const DbObject o{c.object.name, c.object.type, c.object.status};
        // Both builders refuse the same cases, each with an empty string.
        EXPECT_EQ(compileStatement(c.owner, o), c.compile) << c.owner << " " << c.object.name;
        EXPECT_EQ(dropStatement(c.owner, o), c.drop) << c.owner << " " << c.object.name;
    }
}

TEST(CompileObject, SpecificationBodyAndViewWithTheStillInvalidCheck)
{
    ReplayFixture f;
    // The specification compiles cleanly, and the check below finds no INVALID row for it.
    f.sc->expect("ALTER PACKAGE \"KALM\".\"PCK\" COMPILE PACKAGE").processes(0);
    // The body's ALTER returns warning 24344, which still counts as ok, and the check then finds
    // the body INVALID.
    f.sc->expect("ALTER PACKAGE \"KALM\".\"PCK\" COMPILE BODY")
        .warns(24344, "ORA-24344: success with compilation error");
    // The view's ALTER fails, so the outcome carries the server text and no check is sent.
    f.sc->expect("ALTER VIEW \"KALM\".\"V1\" COMPILE").fails(942, "ORA-00942: table or view does not exist");
    f.sc->expect(kCheckSql).withBind("TIP", db::Value::text("PACKAGE")).returns(noRows());
    f.sc->expect(kCheckSql)
        .withBind("TIP", db::Value::text("PACKAGE BODY"))
        .withBind("IME", db::Value::text("PCK"))
        .withBind("LASTNIK", db::Value::text("KALM"))
        .returns(oneRow("PCK"));
    f.connect();

    const CompileOutcome spec = compileObject(f.session, "KALM", {"PCK", "PACKAGE", "INVALID"});
    EXPECT_TRUE(spec.ok);
    EXPECT_FALSE(spec.stillInvalid);

    const CompileOutcome body = compileObject(f.session, "KALM", {"PCK", "PACKAGE BODY", "INVALID"});
    EXPECT_TRUE(body.ok) << "errors in the code are no Oracle error of the ALTER";
    EXPECT_TRUE(body.stillInvalid);

    // Counts the statements before the view, to show that only its ALTER was added.
    const int before = int(f.sc->executedSql().size());
    const CompileOutcome view = compileObject(f.session, "KALM", {"V1", "VIEW", "INVALID"});
    EXPECT_FALSE(view.ok);
    EXPECT_EQ(view.error, "ORA-00942: table or view does not exist");
    EXPECT_EQ(f.sc->executedSql().size(), before + 1) << "no check after a failed ALTER";
}

TEST(CompileObject, RefusedOwnerSendsNothingAndNamesIt)
{
    ReplayFixture f;
    f.connect();
    // The owner is refused before any SQL is sent, and the error names it in quotes as it was
    // typed.
    const CompileOutcome o = compileObject(f.session, "KALM; DROP", {"P", "PROCEDURE", "INVALID"});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.contains("\"KALM; DROP\"")) << o.error.toStdString();
    // `dropObject` returns the refusal text instead of an empty string.
    EXPECT_FALSE(dropObject(f.session, "KALM; DROP", {"P", "PROCEDURE", "VALID"}).isEmpty());

    // The refused owner appears in the error as typed, in lower case, and no pass is run.
    const RecompileResult r = recompileOwner(f.session, "kalm x");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].contains("\"kalm x\"")) << r.errors[0].toStdString();
    EXPECT_EQ(r.passes, 0);

    std::atomic<bool> cancel{false};
    // A refused owner gives one error for the whole call, not one per object, and nothing is
    // compiled.
    const CompileAllResult all = compileAll(f.session, "A B", {{"P", "PROCEDURE", "INVALID"}}, cancel);
    EXPECT_EQ(all.compiled, 0);
    EXPECT_EQ(all.errors.size(), 1);
    EXPECT_TRUE(f.sc->executedSql().isEmpty());
}

TEST(CompileAll, KeepsTheGivenOrderCompilesValidOnesAndCollectsErrors)
{
    ReplayFixture f;
    // V_BAD's ALTER fails with ORA-04063, and every other ALTER succeeds.
    f.sc->expect("ALTER VIEW \"KALM\".\"V_BAD\" COMPILE").fails(4063, "ORA-04063: view has errors");
    f.sc->expectMatch("^ALTER .* COMPILE.*").processes(0);
    // Only P_STAYS is found still INVALID after its compile.
    f.sc->expect(kCheckSql).withBind("IME", db::Value::text("P_STAYS")).returns(oneRow("P_STAYS"));
    f.sc->expect(kCheckSql).returns(noRows());
    f.connect();

    // The order of the list (GETSEQUENCE first, then specifications and bodies) is the order compiled;
    // the state view also lists valid objects, and they are compiled too.
    const std::vector<DbObject> list = {{"GETSEQUENCE", "FUNCTION", "INVALID"}, {"PCK", "PACKAGE", "VALID"},
                                        {"PCK", "PACKAGE BODY", "INVALID"},     {"F_OK", "FUNCTION", "VALID"},
                                        {"P_STAYS", "PROCEDURE", "INVALID"},    {"V_BAD", "VIEW", "INVALID"}};
    std::atomic<bool> cancel{false};
    QStringList seen;
    const CompileAllResult r =
        compileAll(f.session, "KALM", list, cancel, [&](const DbObject& o, const CompileOutcome& outcome) {
            seen << o.name + (outcome.ok ? "" : "!") + (outcome.stillInvalid ? "?" : "");
        });
    EXPECT_EQ(ddlSent(f), QStringList({"ALTER FUNCTION \"KALM\".\"GETSEQUENCE\" COMPILE ",
                                       "ALTER PACKAGE \"KALM\".\"PCK\" COMPILE PACKAGE",
                                       "ALTER PACKAGE \"KALM\".\"PCK\" COMPILE BODY",
                                       "ALTER FUNCTION \"KALM\".\"F_OK\" COMPILE ",
                                       "ALTER PROCEDURE \"KALM\".\"P_STAYS\" COMPILE ",
                                       "ALTER VIEW \"KALM\".\"V_BAD\" COMPILE "}));
    EXPECT_EQ(seen, QStringList({"GETSEQUENCE", "PCK", "PCK", "F_OK", "P_STAYS?", "V_BAD!"}));
    // All six objects count as compiled, V_BAD's failed attempt included.
    EXPECT_EQ(r.compiled, 6);
    EXPECT_FALSE(r.cancelled);
    // Errors are written "OWNER.NAME TYPE: message" and still-invalid objects "NAME TYPE".
    EXPECT_EQ(r.errors, QStringList({"KALM.V_BAD VIEW: ORA-04063: view has errors"}));
    EXPECT_EQ(r.stillInvalid, QStringList({"P_STAYS PROCEDURE"}));
}

TEST(CompileAll, CancelIsReadBeforeEachObject)
{
    ReplayFixture f;
    // Every ALTER succeeds and every check finds the object still INVALID.
    f.sc->expectMatch("^ALTER .* COMPILE.*").processes(0);
    f.sc->expect(kCheckSql).returns(oneRow("X"));
    f.connect();

    std::atomic<bool> cancel{false};
    const std::vector<DbObject> list = {
        {"A", "PROCEDURE", "INVALID"}, {"B", "PROCEDURE", "INVALID"}, {"C", "PROCEDURE", "INVALID"}};
    // The user ticks Cancel when the first object stays invalid.
    const CompileAllResult r =
        compileAll(f.session, "KALM", list, cancel, [&](const DbObject&, const CompileOutcome& o) {
            // The flag is set during A's callback, and because it is read before each next object,
            // B and C are never compiled: one compiled and one ALTER.
            if (o.stillInvalid)
                cancel = true;
        });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.compiled, 1);
    EXPECT_EQ(ddlSent(f).size(), 1);
}

TEST(RecompileOwner, EmptyInvalidListSendsOnlyTheList)
{
    ReplayFixture f;
    // The lower-case owner "kalm" is bound as KALM; with an empty invalid list no pass runs and
    // only the list query is sent.
    f.sc->expectMatch(kListPattern)
        .withBind("LASTNIK", db::Value::text("KALM"))
        .withBind("STAT", db::Value::text("INVALID"))
        .returns(objectRows({}));
    f.connect();

    const RecompileResult r = recompileOwner(f.session, "kalm");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.passes, 0);
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(f.sc->executedSql().size(), 1);
}

TEST(RecompileOwner, OneFixedOnThePassAfterAnotherOneNeverAndThreePassesAtMost)
{
    ReplayFixture f;
    // The dictionary: the body becomes valid on its second compile (its specification was fixed by the
    // first pass), the view never compiles.
    int bodyCompiles = 0;
    // The body is listed as INVALID until its second compile; V_BAD is always listed.
    f.sc->expectMatch(kListPattern + "order by Poz,object_type,object_name$")
        .withBind("STAT", db::Value::text("INVALID"))
        .handle([&](const db::ReplayCall&) {
            db::ReplayResponse r;
            std::vector<Obj> rows;
            if (bodyCompiles < 2)
                rows.push_back({"PCK", "PACKAGE BODY", "INVALID"});
            rows.push_back({"V_BAD", "VIEW", "INVALID"});
            r.result = objectRows(rows);
            return r;
        });
    // Counts the body compiles, which decide both the list and the check.
    f.sc->expect("ALTER PACKAGE \"KALM\".\"PCK\" COMPILE BODY").handle([&](const db::ReplayCall&) {
        ++bodyCompiles;
        return db::ReplayResponse();
    });
    // The check reports PCK still INVALID until its second compile; V_BAD never reaches the check
    // because its ALTER fails.
    f.sc->expect(kCheckSql).handle([&](const db::ReplayCall&) {
        db::ReplayResponse r;
        r.result = bodyCompiles < 2 ? oneRow("PCK") : noRows();
        return r;
    });
    f.sc->expect("ALTER VIEW \"KALM\".\"V_BAD\" COMPILE").fails(4063, "ORA-04063: view has errors");
    f.connect();

    // Pass 1 lists the body and V_BAD and compiles both; pass 2 lists both again and fixes the
    // body; pass 3 lists only V_BAD. That gives three passes, five ALTERs, and one error per pass.
    const RecompileResult r = recompileOwner(f.session, "KALM");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.passes, 3);
    EXPECT_EQ(bodyCompiles, 2);
    ASSERT_EQ(r.invalid.size(), 1u);
    EXPECT_EQ(r.invalid[0].name, "V_BAD");
    EXPECT_EQ(r.errors, QStringList(3, "KALM.V_BAD VIEW: ORA-04063: view has errors"));
    // Each pass compiles what the list held at its start, in the list's order.
    EXPECT_EQ(
        ddlSent(f),
        QStringList({"ALTER PACKAGE \"KALM\".\"PCK\" COMPILE BODY", "ALTER VIEW \"KALM\".\"V_BAD\" COMPILE ",
                     "ALTER PACKAGE \"KALM\".\"PCK\" COMPILE BODY", "ALTER VIEW \"KALM\".\"V_BAD\" COMPILE ",
                     "ALTER VIEW \"KALM\".\"V_BAD\" COMPILE "}));
}

TEST(RecompileOwner, StopsWhenTheListIsEmptyAndReportsAFailedList)
{
    ReplayFixture f;
    // The first list holds one trigger and the second is empty, so one pass fixes everything.
    f.sc->expectMatch(kListPattern)
        .returns(objectRows({{"TRG", "TRIGGER", "INVALID"}}))
        .then()
        .returns(objectRows({}));
    f.sc->expect("ALTER TRIGGER \"KALM\".\"TRG\" COMPILE").processes(0);
    f.sc->expect(kCheckSql).returns(noRows());
    f.connect();

    const RecompileResult fixed = recompileOwner(f.session, "KALM");
    EXPECT_TRUE(fixed.ok);
    EXPECT_EQ(fixed.passes, 1);

    ReplayFixture g;
    // The list query fails, so the call reports its server text as the only error and runs no
    // pass.
    g.sc->expectMatch(kListPattern).fails(942, "ORA-00942: table or view does not exist");
    g.connect();
    const RecompileResult failed = recompileOwner(g.session, "KALM");
    EXPECT_FALSE(failed.ok) << "a list that could not be read is no empty list";
    EXPECT_EQ(failed.errors, QStringList({"ORA-00942: table or view does not exist"}));
}

TEST(DropObject, BodyDropsOnlyTheBodyAndFailuresCarryTheMessage)
{
    ReplayFixture f;
    // Dropping a body drops only the body; success gives an empty string and failure the server
    // text.
    f.sc->expect("DROP PACKAGE BODY \"KALM\".\"PCK\"").processes(0);
    f.sc->expect("DROP VIEW \"KALM\".\"V\"").fails(4043, "ORA-04043: object V does not exist");
    f.connect();

    EXPECT_EQ(dropObject(f.session, "KALM", {"PCK", "PACKAGE BODY", "VALID"}), "");
    EXPECT_EQ(dropObject(f.session, "KALM", {"V", "VIEW", "VALID"}), "ORA-04043: object V does not exist");
    EXPECT_EQ(ddlSent(f).size(), 2);
}

TEST(ErrorList, OwnerBoundAndOrderedByNameAndSequence)
{
    ReplayFixture f;
    // Errors are read for the bound owner, ordered by name and sequence.
    f.sc->expect("select * from all_errors where owner=:lastnik order by name,sequence")
        .withBind("LASTNIK", db::Value::text("KALM"))
        .returns(vexa::testing::oneColumn("NAME", {db::Value::text("PCK")}));
    f.connect();
    db::Query q(f.session);
    openErrorList(q, "KALM");
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("NAME").toString(), "PCK");
}

TEST(InvalidObjectsTexts, RefusalsInSlovenian)
{
    // `TextsApp` switches the texts; until `slovenian()` is called, the refusals are in English.
    test::TextsApp texts;
    EXPECT_TRUE(checkOwner("KALM").isEmpty());
    EXPECT_TRUE(checkOwner("A-B").startsWith("Owner \"A-B\""));

    ASSERT_TRUE(texts.slovenian());
    EXPECT_TRUE(checkOwner("A-B").startsWith("Lastnik \"A-B\" ni veljavno Oracle ime"))
        << checkOwner("A-B").toStdString();
    ReplayFixture f;
    f.connect();
    // A TABLE is refused before any SQL, with its type quoted in the message.
    EXPECT_EQ(dropObject(f.session, "KALM", {"T", "TABLE", "VALID"}),
              "\"TABLE\" ni vrsta objekta, ki ga tu lahko prevedemo ali brišemo");
    // Switches back to English so that later tests see English texts.
    texts.english();
}
