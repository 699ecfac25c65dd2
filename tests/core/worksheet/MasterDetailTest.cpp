// The master-detail viewer's engine: the definition file, the master's parameters, the select list, the
// link of a detail to its master's key and the binds a detail takes from the master row.

#include "core/worksheet/MasterDetail.h"

#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::ReplayFixture;

namespace {

// The fields of each level are owner, master table, table and query. Level 0 has no master and
// takes the parameters SVRSTA and ILETO. Level 1 is linked to DOKUMENTI through DOK_ID, and level
// 2 is left unused.
MdqDefinition twoLevels()
{
    MdqDefinition d;
    d.levels[0] = {"KALM", "", "DOKUMENTI",
                   "SELECT\n*\nFROM KALM.DOKUMENTI\nwhere vrsta like :SVRSTA and leto=:ILETO"};
    d.levels[1] = {"KALM", "DOKUMENTI", "POSTAVKE",
                   "SELECT\nID,DOK_ID,ROWID\nFROM KALM.POSTAVKE\nWHERE DOK_ID=:DOK_ID"};
    return d;
}

QStringList names(const ParameterScan& scan)
{
    QStringList out;
    for (const MasterParameter& p : scan.parameters)
        out << p.name;
    return out;
}

} // namespace

// A saved level writes owner, master and table, then the query lines, all with CRLF, and ends with
// a "#" line. Both the text and the file must read back equal to the definition.
TEST(MdqFile, RoundTripOfTwoLevels)
{
    const MdqDefinition d = twoLevels();
    const QString text = mdqText(d);
    EXPECT_TRUE(text.startsWith("KALM\r\n\r\nDOKUMENTI\r\nSELECT\r\n*\r\n"));
    // The unused third level: empty owner, master, table and one empty query line.
    EXPECT_TRUE(text.endsWith("#\r\n\r\n\r\n\r\n\r\n#\r\n"));
    EXPECT_EQ(parseMdq(text), d);
    EXPECT_TRUE(parseMdq(text).levels[1].used());
    EXPECT_FALSE(parseMdq(text).levels[2].used());

    QTemporaryDir dir;
    const QString path = dir.filePath("def.mdq");
    ASSERT_TRUE(saveMdqFile(path, d).ok);
    const MdqFileResult loaded = loadMdqFile(path);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.definition, d);
    // masterLevelOf takes and returns level numbers counted from 1, so level 2's master DOKUMENTI
    // is level 1.
    EXPECT_EQ(masterLevelOf(loaded.definition, 2), 1);
    // Parameters come back in the order they first appear in the query.
    EXPECT_EQ(names(scanParameters(loaded.definition.levels[0].query)), QStringList({"SVRSTA", "ILETO"}));
}

TEST(MdqFile, AQueryReadsBackWithItsLastEmptyLineAndEitherLineBreak)
{
    // A query ending in an empty line lost it when written, so a file read back differently.
    for (const QString& query : {QStringLiteral("select 1\nfrom dual\n"), QStringLiteral("\n\nx"),
                                 QStringLiteral("select 1\r\nfrom dual\rwhere 1=1")}) {
        MdqDefinition d;
        d.levels[0] = {"KALM", "", "T", query};
        const MdqDefinition back = parseMdq(mdqText(d));
        QString expected = query;
        expected.replace("\r\n", "\n").replace('\r', '\n');
        // A lone "\r" and "\r\n" both read back as "\n". A second round trip must not change the
        // definition again.
        EXPECT_EQ(back.levels[0].query, expected) << query.toStdString();
        EXPECT_EQ(parseMdq(mdqText(back)), back) << query.toStdString();
    }
}

// A file cut short leaves the missing fields empty, and a level without a closing "#" is still
// kept. Only a line that is exactly "#" ends a level, so "# " stays part of the query.
TEST(MdqFile, OddFilesReadAsFarAsTheyGo)
{
    const struct {
        const char* what;
        QString text;
        MdqLevel first;
        MdqLevel second;
    } cases[] = {
        {"empty file", "", {}, {}},
        {"cut after the owner", "KALM", {"KALM", "", "", ""}, {}},
        {"no end marker", "KALM\n\nT\nselect 1\nfrom dual", {"KALM", "", "T", "select 1\nfrom dual"}, {}},
        {"LF only, blank query", "A\n\nT\n\n#\nB\nT\nU\nq\n#\n", {"A", "", "T", ""}, {"B", "T", "U", "q"}},
        {"a line \"# \" is query text", "A\n\nT\nx\n# \ny\n#\n", {"A", "", "T", "x\n# \ny"}, {}},
    };
    for (const auto& c : cases) {
        const MdqDefinition d = parseMdq(c.text);
        EXPECT_EQ(d.levels[0], c.first) << c.what;
        EXPECT_EQ(d.levels[1], c.second) << c.what;
    }
}

// A query line of exactly "#" would end the level when read back, so the save is refused and the
// message quotes the hash. The file already on disk still loads as before. A missing file fails to
// load, and a missing folder fails to save.
TEST(MdqFile, SaveRefusesAQueryLineOfAHashAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("def.mdq");
    ASSERT_TRUE(saveMdqFile(path, twoLevels()).ok);
    MdqDefinition bad = twoLevels();
    bad.levels[1].query = "select 1\n#\nfrom dual";
    const MdqFileResult r = saveMdqFile(path, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("\"#\""));
    EXPECT_EQ(loadMdqFile(path).definition, twoLevels());
    EXPECT_FALSE(loadMdqFile(dir.filePath("missing.mdq")).ok);
    EXPECT_FALSE(saveMdqFile(dir.filePath("no/such/dir/x.mdq"), twoLevels()).ok);
}

TEST(MasterParameters, Scanner)
{
    const struct {
        const char* sql;
        bool ok;
        QStringList names;
    } cases[] = {
        {"select * from t where naziv like :SNAME", true, {"SNAME"}},
        {"select * from t where naziv like :sname||'%'", true, {"SNAME"}},
        {"select to_char(d,'HH24:MI') from t where id=:IID", true, {"IID"}},
        {"select * from t where d > :MX", false, {}},
        {"select * from t where a=:IA and b=:SB and c=:IA and d=:SB", true, {"IA", "SB"}},
        {"select * from t where a=:IA and b=:IB and c=:IC and d=:ID", false, {}},
        {"select \"A:B\" from t -- :x\n where a=:IA /* :y */", true, {"IA"}},
        {"select * from t where a=:", false, {}},
        {"select * from t where a='unterminated :x", true, {}},
        {"select 1 from dual", true, {}},
    };
    for (const auto& c : cases) {
        const ParameterScan scan = scanParameters(c.sql);
        EXPECT_EQ(scan.ok, c.ok) << c.sql;
        EXPECT_EQ(names(scan), c.names) << c.sql;
    }
    EXPECT_EQ(scanParameters("where d > :MX").message, "VARIABLE MUST BEGIN WITH I(integer),S(string)!");
    EXPECT_TRUE(scanParameters("where a=:IA and b=:IB and c=:IC and d=:ID").message.contains(":ID"));
    const MasterParameter name{"SNAME"};
    EXPECT_EQ(name.label(), "NAME:");
    EXPECT_EQ(name.defaultValue(), "%");
    EXPECT_EQ(MasterParameter{"ILETO"}.defaultValue(), "0");
}

// Text values bind as given, while integer values are trimmed and read as numbers. "20x" or an
// empty integer fails, and the message names the parameter without its type letter.
TEST(MasterParameters, BarValuesBindWithTheirTypes)
{
    const std::vector<MasterParameter> params{{"SNAME"}, {"ILETO"}};
    const ParameterBind good = bindParameters(params, {"AB%", " 2026 "});
    ASSERT_TRUE(good.ok);
    EXPECT_EQ(good.binds[0].second, db::Value::text("AB%"));
    EXPECT_EQ(good.binds[1].second, db::Value::integer(2026));
    const ParameterBind bad = bindParameters(params, {"AB%", "20x"});
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.message.contains("LETO")) << bad.message.toStdString();
    EXPECT_FALSE(bindParameters(params, {"AB%", ""}).ok);
}

// Only whole items match, compared without regard to case and blanks, so ID is not taken out of
// IDX. "*" is replaced by the chosen column, and removing the last item leaves "*". In these
// cases, queryTemplate upper-cases the owner, and isEditableQuery asks for a rowid item.
TEST(SelectList, ToggleWholeItems)
{
    const struct {
        const char* list;
        const char* column;
        const char* result;
    } cases[] = {
        {"*", "ID", "ID"},       {"ID", "ID", "*"},       {"IDX,ID", "ID", "IDX"}, {"ID,IDX", "ID", "IDX"},
        {"IDX", "ID", "IDX,ID"}, {"A, b ,C", "B", "A,C"}, {"", "ID", "ID"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toggleColumn(c.list, c.column), QString(c.result)) << c.list << " " << c.column;
    EXPECT_EQ(toggleColumnInQuery("SELECT\nIDX,ID\nFROM KALM.T", "ID"), "SELECT\nIDX\nFROM KALM.T");
    EXPECT_EQ(queryTemplate("kalm", "T", ""), "SELECT\n*\nFROM KALM.T");
    EXPECT_EQ(queryTemplate("KALM", "T", "WHERE A=:A"), "SELECT\n*\nFROM KALM.T\nWHERE A=:A");
    EXPECT_TRUE(isEditableQuery("select t.*, rowid from t"));
    EXPECT_FALSE(isEditableQuery("select * from t"));
}

TEST(DetailLink, TwoColumnKeyFromTheDictionary)
{
    ReplayFixture f;
    // The replay expects the primary key query with binds UPOR and TABELA, and answers with two
    // key columns with their data types.
    f.sc->expect(primaryKeySql().join('\n'))
        .withBind("UPOR", db::Value::text("KALM"))
        .withBind("TABELA", db::Value::text("DOKUMENTI"))
        .returns(db::ResultSet{{{"COLUMN_NAME", db::ColumnType::Text}, {"DATA_TYPE", db::ColumnType::Text}},
                               {{db::Value::text("LETO"), db::Value::text("NUMBER")},
                                {db::Value::text("STEV"), db::Value::text("VARCHAR2")}}});
    f.connect();
    const DetailLink link = linkFromKey(readPrimaryKey(f.session, "KALM", "DOKUMENTI"));
    EXPECT_EQ(link.masterFields, QStringList({"LETO", "STEV"}));
    // The key columns become detail binds with the same names, joined by " and ".
    EXPECT_EQ(link.where, "WHERE LETO=:LETO and STEV=:STEV");
    EXPECT_EQ(queryTemplate("KALM", "POSTAVKE", link.where),
              "SELECT\n*\nFROM KALM.POSTAVKE\nWHERE LETO=:LETO and STEV=:STEV");
    // A table with no primary key gives no link and an empty WHERE.
    EXPECT_FALSE(linkFromKey({}).linked());
    EXPECT_EQ(linkFromKey({}).where, "");
}

// Master columns are found by name without regard to case, so "stev" matches STEV. Binds follow
// the key order and keep the value types from the master row. A key column missing from the row
// fails, and the message names it.
TEST(DetailLink, BindsComeFromTheMasterRowWithTheirTypes)
{
    const DetailLink link = linkFromKey({{"LETO", "NUMBER"}, {"STEV", "VARCHAR2"}});
    const DetailBinds b =
        detailBinds(link, {"stev", "NAZIV", "LETO"},
                    {db::Value::text("A-7"), db::Value::text("x"), db::Value::integer(2026)});
    ASSERT_TRUE(b.ok);
    ASSERT_EQ(b.binds.size(), 2u);
    EXPECT_EQ(b.binds[0].first, "LETO");
    EXPECT_EQ(b.binds[0].second, db::Value::integer(2026));
    EXPECT_EQ(b.binds[1].second, db::Value::text("A-7"));
    const DetailBinds missing = detailBinds(link, {"LETO"}, {db::Value::integer(1)});
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains("STEV"));
}

// The master is the level whose table equals the detail's master field, compared without regard to
// case, and the nearest earlier level wins. When none matches, and for the first level, the answer
// is 0.
TEST(DetailLink, TheMasterIsTheLevelOfTheChosenTable)
{
    MdqDefinition d;
    d.levels[0] = {"K", "", "A", "q"};
    d.levels[1] = {"K", "A", "B", "q"};
    d.levels[2] = {"K", "A", "C", "q"};
    EXPECT_EQ(masterLevelOf(d, 3), 1);
    d.levels[2].master = "B";
    EXPECT_EQ(masterLevelOf(d, 3), 2);
    d.levels[1].table = "A"; // the same table twice: the nearest level leads
    d.levels[2].master = "a";
    EXPECT_EQ(masterLevelOf(d, 3), 2);
    d.levels[2].master = "Z";
    EXPECT_EQ(masterLevelOf(d, 3), 0);
    EXPECT_EQ(masterLevelOf(d, 1), 0);
}
