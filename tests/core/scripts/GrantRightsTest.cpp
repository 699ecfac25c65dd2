/*
 * Tests the grant and revoke helpers. checkRights and checkGranteeOrOwner validate and normalise
 * user input, and grantStatement builds a single GRANT or REVOKE. runGrantPass refuses to send
 * anything if any value fails validation. If the owner equals the connected user in any case, it
 * sends a block that uses DBMS_SQL.PARSE; otherwise it calls the owner's dodeliPravice procedure.
 * The block's VIZHOD and VOBJEKTI outputs become the GrantResult status, failed object list and
 * object count, which grantFailureMessage turns into text.
 */
#include "core/scripts/GrantRights.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::scripts;
using vexa::testing::ReplayFixture;

namespace {

// Regexes matched against the sent block; (?s) lets .* cross line breaks, so each pattern picks
// one of the two block variants by a call only it contains.
const QString kDirect = QStringLiteral("(?s).*DBMS_SQL\\.PARSE.*");
const QString kOwner = QStringLiteral("(?s).*\\.dodeliPravice\\(ukaz\\).*");

// Fills only owner and grantee; every other field keeps the GrantRequest default.
GrantRequest request(const QString& owner, const QString& grantee = QStringLiteral("ZDR"))
{
    GrantRequest r;
    r.owner = owner;
    r.grantee = grantee;
    return r;
}

} // namespace

TEST(GrantChecks, RightsAreACommaListOfKnownWordsOnly)
{
    // Rights are split on commas, trimmed and upper-cased, with runs of blanks inside a word pair
    // collapsed to one. An empty item, EXECUTE, or any other character such as ";", "-" or a
    // newline is refused. A refused result has an empty value and a non-empty message.
    const struct {
        const char* in;
        bool ok;
        const char* out;
    } cases[] = {
        {"ALL", true, "ALL"},
        {" select , insert ", true, "SELECT,INSERT"},
        {"all   privileges", true, "ALL PRIVILEGES"},
        {"Flashback,READ,debug", true, "FLASHBACK,READ,DEBUG"},
        {"", false, ""},
        {"SELECT,", false, ""},
        {",SELECT", false, ""},
        {"EXECUTE", false, ""}, // only programs get EXECUTE, and the block gives it itself
        {"SELECT ON X TO PUBLIC--", false, ""},
        {"SELECT;DROP TABLE T", false, ""},
        {"SELECT\nINSERT", false, ""},
    };
    for (const auto& c : cases) {
        const CheckedText r = checkRights(QString::fromUtf8(c.in));
        EXPECT_EQ(r.ok, c.ok) << c.in;
        EXPECT_EQ(r.value, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(r.message.isEmpty(), c.ok) << c.in;
    }
}

TEST(GrantChecks, OwnerAndGranteeAreUnquotedNamesUpperCased)
{
    // After trimming, a name must start with a letter and contain only letters, digits, "_" and
    // "$". Quotes, inner blanks, ";", "-", a leading digit and a keyword such as SELECT are
    // refused.
    const struct {
        const char* in;
        bool ok;
        const char* out;
    } cases[] = {
        {"zdr", true, "ZDR"},    {" Kalm_2$ ", true, "KALM_2$"}, {"", false, ""},         {"   ", false, ""},
        {"ZDR WITH", false, ""}, {"\"zdr\"", false, ""},         {"ZDR;DROP", false, ""}, {"1ZDR", false, ""},
        {"SELECT", false, ""},   {"PUBLIC--x", false, ""},
    };
    for (const auto& c : cases) {
        const CheckedText r = checkGranteeOrOwner(QStringLiteral("Grantee"), QString::fromUtf8(c.in));
        EXPECT_EQ(r.ok, c.ok) << c.in;
        EXPECT_EQ(r.value, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(r.message.isEmpty(), c.ok) << c.in;
    }
}

TEST(GrantStatements, TablesGetTheRightsProgramsGetExecute)
{
    const struct {
        bool revoke;
        const char* type;
        const char* name;
        const char* statement;
    } cases[] = {
        {false, "TABLE", "KUPCI", "GRANT SELECT,INSERT ON \"KUPCI\" TO ZDR"},
        {false, "PROCEDURE", "P_X", "GRANT EXECUTE ON \"P_X\" TO ZDR"},
        {false, "FUNCTION", "F", "GRANT EXECUTE ON \"F\" TO ZDR"},
        // a package and its body are two objects and give the same statement
        {false, "PACKAGE", "PCK", "GRANT EXECUTE ON \"PCK\" TO ZDR"},
        {false, "PACKAGE BODY", "PCK", "GRANT EXECUTE ON \"PCK\" TO ZDR"},
        {true, "TABLE", "KUPCI", "REVOKE SELECT,INSERT ON \"KUPCI\" FROM ZDR"},
        {true, "PACKAGE BODY", "PCK", "REVOKE EXECUTE ON \"PCK\" FROM ZDR"},
        {false, "TABLE", "Mixed\"Q", "GRANT SELECT,INSERT ON \"Mixed\"\"Q\" TO ZDR"},
    };
    // Tables get the given rights and every program type gets EXECUTE. The object name is
    // double-quoted with embedded quotes doubled, and REVOKE uses FROM where GRANT uses TO.
    for (const auto& c : cases)
        EXPECT_EQ(grantStatement(c.revoke, QStringLiteral("SELECT,INSERT"), QString::fromUtf8(c.type),
                                 QString::fromUtf8(c.name), QStringLiteral("ZDR")),
                  QString::fromUtf8(c.statement));
}

TEST(GrantPass, OwnerInAnotherCaseTakesTheDirectVariantWithEveryValueBound)
{
    ReplayFixture f;
    // The session user KALM, the owner "kalm" and the connected name "Kalm" differ only in case,
    // which selects the DBMS_SQL variant.
    f.connect(QStringLiteral("KALM"));
    f.sc->expectMatch(kDirect)
        .setsOut("VIZHOD", db::Value::text("OK"))
        .setsOut("VOBJEKTI", db::Value::integer(7));
    GrantRequest r = request(QStringLiteral("kalm"), QStringLiteral("zdr"));
    // A filter shaped like an injection shows that the filter reaches the server only as a bind
    // value, never in the SQL text.
    r.filter = QStringLiteral("k%' or 1=1 --");
    r.rights = QStringLiteral("select, update");
    r.revoke = true;
    const GrantResult g = runGrantPass(f.session, r, QStringLiteral("Kalm"));
    EXPECT_TRUE(g.ok);
    EXPECT_EQ(g.status, "OK");
    EXPECT_EQ(g.objects, 7);
    const QString sql = f.sc->executedSql().value(0);
    EXPECT_FALSE(sql.contains("XXXXX"));
    EXPECT_FALSE(sql.contains("1=1"));
    // Bind names are compared upper-cased. Owner and grantee arrive upper-cased, rights as the
    // checked comma list "SELECT,UPDATE", and revoke=true binds the word REVOKE.
    EXPECT_EQ(f.bindValue("DBMS_SQL", QStringLiteral("VFilter").toUpper()), r.filter);
    EXPECT_EQ(f.bindValue("DBMS_SQL", QStringLiteral("VLastnik").toUpper()), "KALM");
    EXPECT_EQ(f.bindValue("DBMS_SQL", QStringLiteral("VUporabnik").toUpper()), "ZDR");
    EXPECT_EQ(f.bindValue("DBMS_SQL", QStringLiteral("VPravice").toUpper()), "SELECT,UPDATE");
    EXPECT_EQ(f.bindValue("DBMS_SQL", QStringLiteral("VAkcija").toUpper()), "REVOKE");
    // The default type list is bound as one comma-separated string.
    EXPECT_EQ(f.bindValue("DBMS_SQL", QStringLiteral("VTip").toUpper()),
              "TABLE,PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY");
}

TEST(GrantPass, AnotherOwnerTakesItsProcedureAndFailuresAreListed)
{
    ReplayFixture f;
    // Connected as SYSTEM while the owner is KALM, so the block calls KALM.dodeliPravice and
    // refers to the procedure by its upper-case name.
    f.connect(QStringLiteral("SYSTEM"));
    f.sc->expectMatch(kOwner)
        .setsOut("VIZHOD", db::Value::text("KUPCI\r\nPCK\r\n"))
        .setsOut("VOBJEKTI", db::Value::integer(12));
    const GrantResult g = runGrantPass(f.session, request(QStringLiteral("kalm")), QStringLiteral("SYSTEM"));
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.sent);
    EXPECT_EQ(g.status, "ERRORS");
    EXPECT_EQ(g.failedObjects, QStringList({"KUPCI", "PCK"}));
    const QString sql = f.sc->executedSql().value(0);
    EXPECT_TRUE(sql.contains("KALM.dodeliPravice(ukaz)"));
    EXPECT_TRUE(sql.contains("'DODELIPRAVICE'"));
    EXPECT_FALSE(sql.contains("XXXXX"));
    EXPECT_EQ(grantFailureMessage(request(QStringLiteral("kalm")), g),
              "Rights of KALM to ZDR failed on: KUPCI, PCK");
}

TEST(GrantPass, TooManyFailuresKeepTheMarkerOutOfTheObjectList)
{
    ReplayFixture f;
    f.connect(QStringLiteral("KALM"));
    QString out;
    // Exactly kGrantFailureLimit names are followed by the marker line.
    for (int i = 0; i < kGrantFailureLimit; ++i)
        out += QStringLiteral("T%1\r\n").arg(i);
    out += grantFailureMarker() + "\r\n";
    f.sc->expectMatch(kDirect)
        .setsOut("VIZHOD", db::Value::text(out))
        .setsOut("VOBJEKTI", db::Value::integer(90));
    const GrantResult g = runGrantPass(f.session, request(QStringLiteral("KALM")), QStringLiteral("KALM"));
    // The marker line is not counted as an object, so the list stops at the limit while the
    // message still ends with the marker text.
    EXPECT_EQ(g.failedObjects.size(), kGrantFailureLimit);
    EXPECT_EQ(grantFailureMarker(), QString::fromUtf8(" VEČ KOT 50 NAPAK"));
    EXPECT_TRUE(grantFailureMessage(request(QStringLiteral("KALM")), g).endsWith("VEČ KOT 50 NAPAK"));
}

TEST(GrantPass, NoObjectFoundIsAnErrorNamingOwnerFilterAndTypes)
{
    ReplayFixture f;
    f.connect(QStringLiteral("KALM"));
    // An OK status with zero objects is still an error; the message names the owner, filter and
    // type list so the user can see why nothing matched.
    f.sc->expectMatch(kOwner)
        .setsOut("VIZHOD", db::Value::text("OK"))
        .setsOut("VOBJEKTI", db::Value::integer(0));
    // KALMM differs from the session user KALM, so the owner-procedure variant is sent.
    GrantRequest r = request(QStringLiteral("KALMM"));
    r.filter = QStringLiteral("XY%");
    const GrantResult g = runGrantPass(f.session, r, QStringLiteral("KALM"));
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.status, "ERRORS");
    EXPECT_TRUE(g.message.contains("KALMM"));
    EXPECT_TRUE(g.message.contains("XY%"));
    EXPECT_TRUE(g.message.contains("PACKAGE BODY"));
}

TEST(GrantPass, AFailingBlockGivesTheWholePassMessageAndTheServers)
{
    // Each variant prefixes its own line to the server's error text, and no failed objects are
    // listed because the block raised instead of returning.
    const struct {
        const char* connected;
        const char* pattern;
        const char* start;
    } cases[] = {
        {"SYSTEM", "(?s).*dodeliPravice.*", "PROCEDURE KALM.DODELIPRAVICE NE OBSTAJA !\r\n"},
        {"KALM", "(?s).*DBMS_SQL.*", "NAPAKA PRI KLICANJU PROCEDURE ZA DODELJEVANJU PRAVIC!\r\n"},
    };
    for (const auto& c : cases) {
        ReplayFixture f;
        f.connect(QString::fromUtf8(c.connected));
        f.sc->expectMatch(QString::fromUtf8(c.pattern))
            .fails(
                6550,
                "ORA-06550: line 40, column 7:\nPLS-00201: identifier 'KALM.DODELIPRAVICE' must be declared");
        const GrantResult g =
            runGrantPass(f.session, request(QStringLiteral("KALM")), QString::fromUtf8(c.connected));
        EXPECT_FALSE(g.ok);
        EXPECT_EQ(g.status, "ERRORS");
        EXPECT_TRUE(g.message.startsWith(QString::fromUtf8(c.start))) << g.message.toStdString();
        EXPECT_TRUE(g.message.contains("PLS-00201"));
        EXPECT_TRUE(g.failedObjects.isEmpty());
    }
}

TEST(GrantPass, ARefusedValueSendsNothing)
{
    const struct {
        const char* owner;
        const char* grantee;
        const char* rights;
    } cases[] = {
        {"KALM", "ZDR TO PUBLIC", "ALL"},         {"KALM", "", "ALL"},
        {"KALM); DROP USER X; --", "ZDR", "ALL"}, {"", "ZDR", "ALL"},
        {"KALM", "ZDR", "ALL ON X TO Y"},
    };
    for (const auto& c : cases) {
        ReplayFixture f;
        f.connect(QStringLiteral("KALM"));
        GrantRequest r = request(QString::fromUtf8(c.owner), QString::fromUtf8(c.grantee));
        r.rights = QString::fromUtf8(c.rights);
        const GrantResult g = runGrantPass(f.session, r, QStringLiteral("KALM"));
        EXPECT_FALSE(g.ok);
        EXPECT_FALSE(g.sent);
        EXPECT_FALSE(g.message.isEmpty());
        EXPECT_TRUE(f.sc->executedSql().isEmpty()) << c.owner << " / " << c.grantee;
    }
}
