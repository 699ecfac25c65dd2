/*
 * Tests the stored-object browser. objectListBinds turns the owner and the user's name and text
 * filters into bind values. listObjects and readSource run fixed SQL through a ReplayFixture
 * session that checks the statement text and binds. editableSource turns fetched source into an
 * owner-qualified CREATE OR REPLACE script, and trigger source is rebuilt from separate
 * description, WHEN clause and body columns.
 */
#include "core/plsql/StructureBrowser.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::plsql;
using vexa::testing::ReplayFixture;

TEST(StructureBrowser, FiltersBecomeLikePatterns)
{
    const struct {
        const char* name;
        const char* text;
        const char* objekt;
        const char* filter;
    } cases[] = {
        {"", "", "%", "ALL"},
        {"pck_", "%", "PCK_%", "ALL"},
        {" pck ", "commit", "PCK%", "%COMMIT%"},
        {"", "%raise", "%", "%RAISE%"},
    };
    for (const auto& c : cases) {
        // The owner is upper-cased. The name is trimmed and upper-cased and gets a trailing %, so
        // " pck " gives "PCK%" and an empty name gives "%". The text gets % on both sides without
        // doubling a leading %, so "%raise" gives "%RAISE%". An empty text gives "ALL".
        const ObjectListBinds b = objectListBinds(QStringLiteral("kalm"), c.name, c.text);
        EXPECT_EQ(b.upor, "KALM");
        EXPECT_EQ(b.objekt, QString::fromUtf8(c.objekt)) << c.name;
        EXPECT_EQ(b.filter, QString::fromUtf8(c.filter)) << c.text;
    }
}

TEST(StructureBrowser, ListsObjectsWithTheFilterBound)
{
    ReplayFixture f;
    f.connect();
    db::ResultSet rs;
    rs.columns = {{"OBJECT_TYPE"}, {"OBJECT_NAME"}, {"TIMESTAMP"}};
    rs.rows.push_back({db::Value::text("PACKAGE BODY"), db::Value::text("PCK_X"), db::Value::text("t")});
    rs.rows.push_back({db::Value::text("PROCEDURE"), db::Value::text("P"), db::Value::text("t")});
    // The expected statement is objectListSql joined with spaces, so listObjects must send exactly
    // that text with FILTER and OBJEKT as computed.
    f.sc->expect(objectListSql().join(' '))
        .withBind("FILTER", db::Value::text("%COMMIT%"))
        .withBind("OBJEKT", db::Value::text("P%"))
        .returns(rs);
    // Objects come back in result-set order with type and name taken from their columns.
    const std::vector<StoredObject> objects = listObjects(f.session, objectListBinds("KALM", "p", "commit"));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].type, "PACKAGE BODY");
    EXPECT_EQ(objects[1].name, "P");
}

TEST(StructureBrowser, StoredSourceOpensAsACreateStatement)
{
    ReplayFixture f;
    f.connect();
    f.sc->expect(sourceSql().join(' '))
        .withBind("TIP", db::Value::text("PACKAGE BODY"))
        .returns(vexa::testing::oneColumn("TEXT", {db::Value::text("PACKAGE BODY PCK_X IS\n"),
                                             db::Value::text("  x VARCHAR2(5) := 'Abc';\n"),
                                             db::Value::text("END;")}));
    // readSource drops the trailing newline of each fetched line.
    const QStringList source = readSource(f.session, "KALM", {"PACKAGE BODY", "PCK_X"});
    EXPECT_EQ(source, (QStringList{"PACKAGE BODY PCK_X IS", "  x VARCHAR2(5) := 'Abc';", "END;"}));
    // Only the first line changes: it gains a CREATE OR REPLACE prefix followed by two spaces, and
    // PCK_X becomes KALM.PCK_X, while later lines stay as fetched.
    EXPECT_EQ(editableSource(source, "KALM"), (QStringList{"CREATE OR REPLACE  PACKAGE BODY KALM.PCK_X IS",
                                                           "  x VARCHAR2(5) := 'Abc';", "END;"}));
}

TEST(StructureBrowser, TriggerIsRebuiltWithItsOwnerAndWhenClause)
{
    ReplayFixture f;
    f.connect();
    db::ResultSet rs;
    // TRIGGER_BODY is declared as a LONG column, fetched alongside the description and WHEN
    // clause.
    rs.columns = {{"TRIGGER_NAME"}, {"DESCRIPTION"}, {"WHEN_CLAUSE"}, {"TRIGGER_BODY", db::ColumnType::Long}};
    rs.rows.push_back({db::Value::text("TRG_O"),
                       db::Value::text("trg_o\nBEFORE INSERT ON orders\nFOR EACH ROW\n"),
                       db::Value::text("new.qty > 0"), db::Value::text("BEGIN\n  :new.id := 1;\nEND;\n")});
    // Triggers use their own query bound by owner as UPOR, not the source query used for packages.
    f.sc->expect(triggerSql().join(' ')).withBind("UPOR", db::Value::text("KALM")).returns(rs);
    const QStringList source = readSource(f.session, "KALM", {"TRIGGER", "TRG_O"});
    // The lower-case name on the description's first line becomes KALM.TRG_O, the WHEN clause gets
    // its own parenthesised line before the body, and the body's lines follow without the trailing
    // empty one.
    EXPECT_EQ(editableSource(source, "KALM"),
              (QStringList{"CREATE OR REPLACE TRIGGER KALM.TRG_O", "BEFORE INSERT ON orders", "FOR EACH ROW",
                           "WHEN (new.qty > 0)", "BEGIN", "  :new.id := 1;", "END;"}));
}
