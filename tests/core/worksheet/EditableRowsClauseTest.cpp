// Quoted column names can hold any character, "%1" included: the DML built from them must name exactly
// those columns.
#include "core/worksheet/EditableRows.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;

TEST(EditableRowsClauses, ColumnNamesHoldingPlaceholdersOfArgAreKept)
{
    EditTarget target;
    target.ok = true;
    target.dmlName = "KALM.\"T%1\"";
    target.columnNames = {"\"A%1\"", "\"B%2 %1\"", "C"};
    const std::map<int, db::Value> values{
        {0, db::Value::text("x")}, {1, db::Value::text("y")}, {2, db::Value::integer(1)}};

    EXPECT_EQ(RowEdits::updateSql(target, values),
              "update KALM.\"T%1\" set \"A%1\"=:v1,\"B%2 %1\"=:v2,C=:v3 where rowid=:rid");
    EXPECT_EQ(RowEdits::insertSql(target, values),
              "insert into KALM.\"T%1\" (\"A%1\",\"B%2 %1\",C) values (:v1,:v2,:v3)");
}
