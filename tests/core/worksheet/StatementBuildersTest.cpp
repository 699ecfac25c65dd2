// The worksheet's statement builders: the call block, the select statement with its filters and list
// lines, and the dictionary reads behind them.

#include "core/worksheet/StatementBuilders.h"

#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;
using vexa::testing::ReplayFixture;

namespace {

// Builds an all-Text result set; a null QString in a row becomes a null Value.
db::ResultSet textRows(const QStringList& names, const std::vector<QStringList>& rows)
{
    db::ResultSet rs;
    for (const QString& n : names)
        rs.columns.push_back({n, db::ColumnType::Text});
    for (const QStringList& r : rows) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(v.isNull() ? db::Value() : db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

// Makes a ParameterRow from name, type, direction and value. The value defaults to empty, which
// the call block treats as no value.
ParameterRow param(const char* name, const char* type, const char* inOut, const char* value = "")
{
    return {QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(inOut),
            QString::fromUtf8(value)};
}

} // namespace

TEST(CallBlock, Cases)
{
    const QString nl = "\n";
    // Each named argument of a call starts on a new line indented by eight blanks.
    const QString pad = nl + QString(8, ' ');
    const struct {
        const char* what;
        QString name;
        std::vector<ParameterRow> rows;
        QString block;
    } cases[] = {
        {"procedure without parameters", "scott.P", {}, "-- scott.P\nbegin \n  scott.P();\nend;"},
        {"function of NUMBER with an empty NUMBER argument",
         "scott.F",
         {param("", "number", "OUT"), param("N", "number", "IN")},
         "-- scott.F\nbegin \n  dbms_output.put_line( to_char(scott.F(" + pad + "N=> NULL  )));\nend;"},
        {"VARCHAR2 OUT parameter declared and passed by name",
         "scott.P",
         {param("P", "varchar2", "OUT", "x")},
         "-- scott.P\nDECLARE \n  P varchar2(200):='x' ;\nbegin \n  scott.P(" + pad + "P=> P);\nend;"},
        {"a quote inside values is doubled",
         "scott.P",
         {param("A", "varchar2", "IN", "O'Brien"), param("B", "varchar2", "IN OUT", "it's")},
         "-- scott.P\nDECLARE \n  B varchar2(200):='it''s' ;\nbegin \n  scott.P(" + pad + "A=> 'O''Brien'," +
             pad + "B=> B);\nend;"},
        {"function of VARCHAR2 is not wrapped in to_char",
         "kalm.PCK.NAME",
         {param("", "varchar2", "OUT"), param("ID", "number", "IN", "5")},
         "-- kalm.PCK.NAME\nbegin \n  dbms_output.put_line( kalm.PCK.NAME(" + pad + "ID=> 5  ));\nend;"},
        {"BOOLEAN result printed through case, BOOLEAN OUT declared BOOLEAN",
         "kalm.F",
         {param("", "pl/sql boolean", "OUT"), param("OK", "pl/sql boolean", "OUT")},
         "-- kalm.F\nDECLARE \n  OK BOOLEAN :=NULL;\nbegin \n  dbms_output.put_line( case kalm.F(" + pad +
             "OK=> OK  ) when true then 'TRUE' when false then 'FALSE' else 'NULL' end);\nend;"},
        {"function without parameters",
         "kalm.F",
         {param("", "date", "OUT")},
         "-- kalm.F\nbegin \n  dbms_output.put_line( to_char(kalm.F()));\nend;"},
        {"DATE arguments and OUT defaults: to_date, 0 only for numbers",
         "kalm.P",
         {param("D", "date", "IN", "1.2.2024"), param("E", "date", "IN"),
          param("DO", "date", "IN OUT", "3.4.2024"), param("N", "number", "OUT"), param("R", "raw", "OUT"),
          param("C", "char", "OUT", "y")},
         "-- kalm.P\nDECLARE \n  DO date :=to_date('3.4.2024','DD.MM.YYYY');\n  N number :=0;\n  R raw "
         ":=NULL;\n"
         "  C char :='y';\nbegin \n  kalm.P(" +
             pad + "D=> to_date('1.2.2024','DD.MM.YYYY')," + pad + "E=> NULL," + pad + "DO=> DO," + pad +
             "N=> N," + pad + "R=> R," + pad + "C=> C);\nend;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(callBlock(c.name, c.rows), c.block) << c.what;
}

TEST(CallBlock, NodeTextsAndCallNames)
{
    // Judging by the argument binds below, the five parts are owner, package, name, overload and
    // kind.
    Callable standalone{"SCOTT", "", "P", "", "PROCEDURE"};
    // An all-upper-case owner is lower-cased in both texts. The node text of a packaged subprogram
    // is only its name.
    EXPECT_EQ(standalone.nodeText(), "scott.P");
    EXPECT_EQ(standalone.callName(), "scott.P");
    Callable sub{"KALM", "PCKX", "GET", "2", ""};
    EXPECT_EQ(sub.nodeText(), "GET");
    // Prepared twice: the call name comes from the kept parts, never from a node text already prefixed.
    EXPECT_EQ(sub.callName(), "kalm.PCKX.GET");
    EXPECT_EQ(sub.callName(), "kalm.PCKX.GET");
    EXPECT_EQ((PackageNode{"KALM", "PCKX", {}}.text()), "kalm.PCKX");
    Callable odd{"Mixed", "", "p", "", "PROCEDURE"};
    // A name that is not all upper case is quoted, so "Mixed" keeps its case in the call.
    EXPECT_EQ(odd.callName(), "\"Mixed\".\"p\"");
}

TEST(CallBlock, TreeGroupsPackagesAndKeepsOverloads)
{
    ReplayFixture f;
    // Both the owner and the object filter get a trailing "%".
    f.sc->expect(objectsSql().join('\n'))
        .withBind("UPOR", db::Value::text("KALM%"))
        .withBind("OBJEKT", db::Value::text("GET%"))
        .returns(textRows({"OWNER", "OBJECT_TYPE", "OBJECT_NAME", "TIMESTAMP"},
                          {{"KALM", "FUNCTION", "GETF", "x"}, {"KALM", "PROCEDURE", "GETP", "x"}}));
    // The rows are grouped by consecutive owner and package name. KALM.PCKB and KALM2.PCKB
    // therefore form two packages, giving three in all. Both GETX overloads stay in PCKA as
    // separate subprograms.
    f.sc->expect(packagesSql().join('\n'))
        .returns(textRows({"OWNER", "PACKAGE_NAME", "OBJECT_NAME", "OVERLOAD"},
                          {{"KALM", "PCKA", "GETX", "1"},
                           {"KALM", "PCKA", "GETX", "2"},
                           {"KALM", "PCKB", "GETY", QString()},
                           {"KALM2", "PCKB", "GETY", QString()}}));
    f.connect();
    const CallableTree tree = readCallables(f.session, "KALM", "GET");
    ASSERT_EQ(tree.functions.size(), 1u);
    ASSERT_EQ(tree.procedures.size(), 1u);
    EXPECT_EQ(tree.functions[0].nodeText(), "kalm.GETF");
    // A package is a run of rows with the same owner and package name.
    ASSERT_EQ(tree.packages.size(), 3u);
    ASSERT_EQ(tree.packages[0].subprograms.size(), 2u);
    EXPECT_EQ(tree.packages[0].subprograms[1].overload, "2");
    EXPECT_EQ(tree.packages[2].text(), "kalm2.PCKB");
}

TEST(CallBlock, ParametersOfOneOverloadOrOfAStandaloneOne)
{
    ReplayFixture f;
    f.sc->expect(argumentsSql().join('\n'))
        .withBind("OBJEKT", db::Value::text("GETX"))
        .withBind("PACK", db::Value::text("PCKA"))
        .withBind("OVERLOAD", db::Value::text("2"))
        .returns(textRows({"ARGUMENT_NAME", "DATA_TYPE", "DEFAULT_VALUE", "IN_OUT"},
                          {{QString(), "NUMBER", QString(), "OUT"}, {"ID", "VARCHAR2", QString(), "IN"}}));
    // For a standalone callable the package is bound as a null value, not an empty string, and no
    // overload is bound.
    f.sc->expect(argumentsSql().join('\n'))
        .withBind("OBJEKT", db::Value::text("P"))
        .withBind("PACK", db::Value())
        .returns(textRows({"ARGUMENT_NAME", "DATA_TYPE", "DEFAULT_VALUE", "IN_OUT"},
                          {{QString(), QString(), QString(), "IN"}}));
    f.connect();
    const std::vector<ParameterRow> rows = readParameters(f.session, {"KALM", "PCKA", "GETX", "2", ""});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "");
    // Data types come back lower-cased, and the nameless result row is kept first.
    EXPECT_EQ(rows[1].dataType, "varchar2");
    // The one row of a procedure without parameters is no parameter.
    EXPECT_TRUE(readParameters(f.session, {"SCOTT", "", "P", "", "PROCEDURE"}).empty());
    // data_level=0 limits the read to top-level arguments.
    EXPECT_TRUE(argumentsSql().join(' ').contains("data_level=0"));
}

TEST(SelectBuilder, FilterConditions)
{
    const struct {
        const char* column;
        const char* type;
        const char* filter;
        const char* condition;
    } cases[] = {
        {"COL", "VARCHAR2", "%AB%", "COL like '%AB%'"},
        {"COL", "NUMBER", ">5", "COL>5"},
        {"COL", "NUMBER", "5", "COL=5"},
        {"COL", "NUMBER", "", ""},
        {"COL", "CHAR", "O'B", "COL='O''B'"},
        {"COL", "VARCHAR2", "<>'X'", "COL<>'X'"},
        {"D", "DATE", "1.2.2024", "to_char(D,'DD.MM.YYYY')='1.2.2024'"},
        {"D", "DATE", "%.2024", "to_char(D,'DD.MM.YYYY') like '%.2024'"},
        {"D", "DATE", ">=01.01.2024", "D>=to_date('01.01.2024','DD.MM.YYYY')"},
        {"D", "DATE", "< '01.01.2024'", "D<to_date('01.01.2024','DD.MM.YYYY')"},
        {"Mixed", "NUMBER", "1", "\"Mixed\"=1"},
    };
    // Filter rules: a "%" turns the filter into like. A leading operator is kept and attached to
    // the column; otherwise "=" is used. Character values are quoted with doubled quotes. A DATE
    // is compared as a DD.MM.YYYY string unless an operator leads, in which case the value, with
    // its quotes stripped, goes through to_date. An empty filter gives no condition.
    for (const auto& c : cases)
        EXPECT_EQ(filterCondition(c.column, c.type, c.filter), QString::fromUtf8(c.condition)) << c.filter;
}

TEST(SelectBuilder, Statements)
{
    std::vector<ColumnRow> cols(3);
    cols[0].name = "ID";
    cols[0].dataType = "NUMBER";
    cols[1].name = "NAZIV ";
    // The trailing blank in "NAZIV " must be trimmed: the select list shows "naziv" and the where
    // clause shows "NAZIV".
    cols[1].dataType = "VARCHAR2";
    cols[2].name = "DATUM";
    cols[2].dataType = "DATE";

    // With no column shown the list is "*". The rowid form aliases the table as xxx and appends
    // rowid. The lower-case owner "o" is upper-cased in the from line.
    EXPECT_EQ(selectStatement("o", "T", cols, true),
              QStringList({"select ", "xxx.*,rowid", " from O.T xxx"}));
    EXPECT_EQ(selectStatement("O", "T", cols, false), QStringList({"select ", "*", " from O.T"}));

    cols[0].shown = true;
    cols[1].shown = true;
    cols[1].filter = "%AB%";
    cols[0].filter = ">5";
    // The statement comes back as a head, the list lines, the from line, and a where line only
    // when a filter is set. Conditions follow column order, so ID leads although its filter was
    // set second.
    EXPECT_EQ(selectStatement("O", "T", cols, false),
              QStringList({"select ", "id,naziv", " from O.T", "where ID>5 and NAZIV like '%AB%'"}));
    EXPECT_EQ(selectStatement("O", "T", cols, true),
              QStringList({"select ", "xxx.id,xxx.naziv,rowid", " from O.T xxx",
                           "where ID>5 and NAZIV like '%AB%'"}));
}

TEST(SelectBuilder, LongListsWrapAtNinetyCharacters)
{
    std::vector<ColumnRow> cols;
    for (int i = 0; i < 40; ++i) {
        ColumnRow c;
        // Each name is 16 characters, so with the "xxx." prefix and a comma every item is 21 wide.
        c.name = QString("COLUMN_NUMBER_%1").arg(i, 2, 10, QChar('0'));
        c.dataType = "NUMBER";
        c.shown = true;
        cols.push_back(c);
    }
    const QStringList lines = selectStatement("O", "T", cols, true);
    // The list lines sit between "select " and the from line; there is no where line because no
    // filter is set.
    const QStringList list = lines.mid(1, lines.size() - 2);
    ASSERT_GT(list.size(), 1);
    QStringList joined;
    for (const QString& l : list) {
        EXPECT_LE(l.size(), kSelectListWidth) << l.toStdString();
        joined << l;
    }
    // Nothing is lost or split inside a name: the lines put together are the whole list.
    QStringList expected;
    for (const ColumnRow& c : cols)
        expected << "xxx." + c.name.toLower();
    expected << "rowid";
    EXPECT_EQ(joined.join(QString()), expected.join(','));
    // The next column would not have fitted on any full line.
    for (int i = 0; i + 1 < list.size(); ++i) {
        ASSERT_TRUE(list[i + 1].startsWith(',')) << "a continued line starts with its comma";
        const QString firstPiece = "," + list[i + 1].section(',', 1, 1);
        // This checks greedy filling. With a width of 90, the first line holds four items in 83
        // characters, because a fifth would make it 104.
        EXPECT_GT(list[i].size() + firstPiece.size(), kSelectListWidth);
    }
}

TEST(SelectBuilder, DictionaryReadsBindUpperCase)
{
    ReplayFixture f;
    // The table read upper-cases both filters and adds "%" to the table filter only; the column
    // read binds the exact table name.
    f.sc->expect(tablesSql().join('\n'))
        .withBind("UPOR", db::Value::text("KALM"))
        .withBind("TABELA", db::Value::text("ART%"))
        .returns(textRows({"OWNER", "TABLE_NAME", "TABLESPACE_NAME"}, {{"KALM", "ARTIKLI", "USERS"}}));
    f.sc->expect(tableColumnsSql().join('\n'))
        .withBind("UPOR", db::Value::text("KALM"))
        .withBind("TABELA", db::Value::text("ARTIKLI"))
        .returns(textRows({"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE",
                           "NULLABLE", "DATA_DEFAULT"},
                          {{"ID", "NUMBER", "22", "10", "0", "N", QString()},
                           {"NAZIV", "VARCHAR2", "40", QString(), QString(), "Y", "'x' \n"}}));
    f.connect();
    EXPECT_EQ(readTableNames(f.session, "kalm", "art"), QStringList({"ARTIKLI"}));
    const std::vector<ColumnRow> cols = readColumns(f.session, "kalm", "artikli");
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0].precision, "10");
    // The trailing blank and newline of the dictionary default are trimmed, and a column read from
    // the dictionary starts out not shown.
    EXPECT_EQ(cols[1].defaultValue, "'x'");
    EXPECT_FALSE(cols[1].shown);
}
