/*
 * Tests buildReferences, which walks from a table to the keys its foreign keys reference and from
 * there onward, and buildDependencies, which lists one level of tables that reference a table's
 * primary key. FakeDictionary holds the keys and answers the session's dictionary queries through
 * the replay fixture. flatten and tree render a result as indented lines, so whole trees can be
 * compared as one string.
 */
#include "core/structure/ReferenceTree.h"

#include "FakeDictionary.h"
#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;
using vexa::testing::ReplayFixture;

namespace {

// The tree as indented lines, one per node, to compare whole trees at once.
void flatten(const std::vector<ReferenceNode>& nodes, int depth, QStringList& out)
{
    // Each level adds two spaces before the node's own text, children follow their parent
    // directly, and the output is ordered depth-first.
    for (const ReferenceNode& n : nodes) {
        out << QString(depth * 2, ' ') + n.text();
        flatten(n.children, depth + 1, out);
    }
}

QStringList tree(const ReferenceTreeResult& r)
{
    QStringList out;
    flatten(r.nodes, 0, out);
    return out;
}

} // namespace

TEST(ReferenceTree, EndsOnCyclesAndTellsOwnersApart)
{
    // A leading * marks a key whose table is already expanded elsewhere in the tree, the start
    // table included, so that node gets no children; a node without the mark starts with two
    // spaces of its own text.
    struct Case {
        const char* what;
        std::function<void(test::FakeDictionary&)> keys;
        QString table;
        QStringList expected;
    } cases[] = {
        {"self reference",
         [](test::FakeDictionary& d) {
             d.primaryKey("KALM", "NODE", "NODE_PK", {"ID"});
             d.foreignKey("KALM", "NODE", "NODE_PARENT", {"PARENT_ID"}, "KALM", "NODE_PK");
         },
         "NODE",
         {"* NODE_PK   NODE (KALM)  ID"}},
        {"two tables referencing each other",
         [](test::FakeDictionary& d) {
             d.primaryKey("KALM", "A", "A_PK", {"ID"});
             d.primaryKey("KALM", "B", "B_PK", {"ID", "VER"});
             d.foreignKey("KALM", "A", "A_B", {"B_ID", "B_VER"}, "KALM", "B_PK");
             d.foreignKey("KALM", "B", "B_A", {"A_ID"}, "KALM", "A_PK");
         },
         "A",
         {"  B_PK   B (KALM)  ID,VER", "  * A_PK   A (KALM)  ID"}},
        {"one table name in two owners",
         [](test::FakeDictionary& d) {
             // The same table and key names exist in KALM and KALM1 and must stay separate nodes:
             // KALM.PAR expands to a starred KALM1 key, and KALM1.PAR is expanded once, with GRAND
             // under it.
             d.primaryKey("KALM", "PAR", "PAR_PK", {"ID"});
             d.primaryKey("KALM1", "PAR", "PAR_PK", {"ID"});
             d.primaryKey("KALM1", "GRAND", "GRAND_PK", {"G"});
             d.foreignKey("KALM", "CHILD", "C_P1", {"P"}, "KALM", "PAR_PK");
             d.foreignKey("KALM", "CHILD", "C_P2", {"P2"}, "KALM1", "PAR_PK");
             d.foreignKey("KALM1", "PAR", "PAR_G", {"G"}, "KALM1", "GRAND_PK");
             d.foreignKey("KALM", "PAR", "PAR_X", {"X"}, "KALM1", "PAR_PK");
         },
         "CHILD",
         {"  PAR_PK   PAR (KALM)  ID", "  * PAR_PK   PAR (KALM1)  ID", "  PAR_PK   PAR (KALM1)  ID",
          "    GRAND_PK   GRAND (KALM1)  G"}},
        {"no foreign keys", [](test::FakeDictionary&) {}, "LONELY", {}},
    };
    for (const Case& c : cases) {
        ReplayFixture f;
        f.connect();
        test::FakeDictionary d;
        c.keys(d);
        d.answerReferencedKeys(*f.sc);
        const ReferenceTreeResult r = buildReferences(f.session, "KALM", c.table);
        ASSERT_TRUE(r.ok) << c.what;
        EXPECT_EQ(tree(r).join(QLatin1Char('\n')).toStdString(),
                  c.expected.join(QLatin1Char('\n')).toStdString())
            << c.what;
    }
}

// Each table is expanded with one query, even though every table in the chain also points at ROOT;
// T0 plus T1..T49 plus ROOT makes 51.
TEST(ReferenceTree, OneQueryPerExpandedTable)
{
    ReplayFixture f;
    f.connect();
    test::FakeDictionary d;
    // A chain T0 -> T1 -> ... -> T49, every table also pointing at a shared root.
    d.primaryKey("KALM", "ROOT", "ROOT_PK", {"ID"});
    for (int i = 0; i < 50; ++i) {
        const QString t = QStringLiteral("T%1").arg(i);
        d.primaryKey("KALM", t, t + "_PK", {"ID"});
        d.foreignKey("KALM", t, t + "_R", {"R"}, "KALM", "ROOT_PK");
        if (i < 49)
            d.foreignKey("KALM", t, t + "_N", {"N"}, "KALM", QStringLiteral("T%1_PK").arg(i + 1));
    }
    d.answerReferencedKeys(*f.sc);
    const ReferenceTreeResult r = buildReferences(f.session, "KALM", "T0");
    ASSERT_TRUE(r.ok);
    // T1..T49 and ROOT expanded once each, plus T0 itself.
    EXPECT_EQ(r.queries, 51);
    // The fixture's own log of executed SQL must match the count that the result reports.
    EXPECT_EQ(int(f.sc->executedSql().size()), 51);
}

TEST(ReferenceTree, StopsWhenAskedAndReportsErrors)
{
    ReplayFixture f;
    f.connect();
    // With the stop flag set before the call, the result reports cancelled; without a flag, the
    // failing dictionary query gives ok false and a message carrying the ORA text.
    std::atomic<bool> stop{true};
    f.sc->expectMatch("^select fk\\.constraint_name.*").fails(942, "ORA-00942: table or view does not exist");
    EXPECT_TRUE(buildReferences(f.session, "KALM", "T", &stop).cancelled);
    const ReferenceTreeResult r = buildReferences(f.session, "KALM", "T");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("ORA-00942"));
}

TEST(ReferenceTree, DependenciesOneLevel)
{
    ReplayFixture f;
    f.connect();
    test::FakeDictionary d;
    d.primaryKey("KALM", "PAR", "PAR_PK", {"ID", "VER"});
    d.foreignKey("KALM", "C1", "C1_P", {"P", "V"}, "KALM", "PAR_PK");
    d.foreignKey("DUZEZO", "C2", "C2_P", {"P", "V"}, "KALM", "PAR_PK");
    // GC references C1's key rather than PAR's, so it does not appear: only one level is read, and
    // C2 counts although its owner differs.
    d.foreignKey("KALM", "GC", "GC_C1", {"X"}, "KALM", "C1_P");
    d.answerDependencies(*f.sc);
    const DependencyTreeResult r = buildDependencies(f.session, "KALM", "PAR");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.nodes.size(), 1u);
    EXPECT_EQ(r.nodes[0].text(), "PAR_PK (KALM)   ID,VER");
    EXPECT_EQ(r.nodes[0].tables, QStringList({"C1", "C2"}));

    // A table whose key nothing references still gives ok, with an empty node list.
    const DependencyTreeResult none = buildDependencies(f.session, "KALM", "C2");
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.nodes.empty());
}
