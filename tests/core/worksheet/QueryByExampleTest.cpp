/*
 * Checks buildQueryByExample, which takes one criterion text per result column and wraps the base
 * query as a subquery named qbe with a where clause. Each value is sent as a named bind, and the
 * builder also returns readable condition texts for the window. Table-driven tests compare the
 * exact SQL, the readable list and a compact rendering of the binds. Refusals must set ok false,
 * give the failing column's index and leave sql and binds empty. Further tests cover
 * parseNumberText on its own and a replayed session, where bindQueryByExample attaches the binds
 * to a db::Query before it opens.
 */
#include "core/worksheet/QueryByExample.h"

#include "QtPrinters.h"
#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::worksheet;

namespace {

// Every expected sql embeds this text verbatim between "select * from (\n" and "\n) qbe".
const QString kBase = QStringLiteral("select e.rowid, e.ime, e.starost, e.rojen, e.koda from oseba e");
// Passed to every build. A date refusal quotes this format, and readable conditions print dates in
// its day-first order: typed 2026-01-31 shows as 31.01.2026.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// Indices used by the tests: 0 ROWID, 1 IME (text), 2 STAROST (number), 3 ROJEN (date), 4 KODA
// (text). SLIKA at 5 and OPIS at 6 are the types refused as unsearchable. A fresh list is returned
// on each call.
QList<db::ColumnInfo> columns()
{
    return {{"ROWID", db::ColumnType::RowId},    {"IME", db::ColumnType::Text},
            {"STAROST", db::ColumnType::Number}, {"ROJEN", db::ColumnType::Date},
            {"KODA", db::ColumnType::Text},      {"SLIKA", db::ColumnType::LongBinary},
            {"OPIS", db::ColumnType::Long}};
}

// Criteria with one text under column `column`.
QStringList under(int column, const QString& text)
{
    // One entry per column of columns(). The blank ones are skipped, as the whitespace-only entry
    // in SeveralColumns shows, so exactly one condition results.
    QStringList c(columns().size(), QString());
    c[column] = text;
    return c;
}

// Renders the binds in order as name=kind:value, joined by single spaces: t text, d date, x
// decimal, n anything else (the integers here). It gives an empty string when there are no binds,
// which is what the IS NULL cases expect.
QString bindsText(const QbeQuery& q)
{
    QStringList out;
    for (const QbeBind& b : q.binds) {
        const QString kind = b.value.kind() == db::Value::Kind::Text      ? "t"
                             : b.value.kind() == db::Value::Kind::Date    ? "d"
                             : b.value.kind() == db::Value::Kind::Decimal ? "x"
                                                                          : "n";
        // Dates are printed in a fixed year-first form, independent of kDateFormat, so a date
        // typed without a time shows 00:00:00.
        const QString v = b.value.kind() == db::Value::Kind::Date
                              ? b.value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              : b.value.toString();
        out << QStringLiteral("%1=%2:%3").arg(b.name, kind, v);
    }
    return out.join(QStringLiteral(" "));
}

} // namespace

TEST(QueryByExample, EachFormBecomesAConditionWithBinds)
{
    // Each case puts one typed criterion under one column and gives the single condition, readable
    // text and binds it must produce.
    const struct {
        int column;
        // On ROJEN, a value without a time compares trunc(ROJEN); a value with a time, even
        // 00:00:00, compares the column itself. In BETWEEN, one timed end drops trunc for both
        // ends. Single-digit days and yyyy-MM-dd are read too.
        QString typed;
        // The typed text is trimmed. A % or _ turns = into like, while a quoted text always uses =
        // and keeps its % literal. Keywords such as NULL, LIKE and NOT match in any case. Words
        // that merely begin with them (Nullsson, INDIGO, Notranjska) stay plain values.
        QString where;    // the condition as sent
        // Texts are quoted with inner quotes doubled, as in 'O''Brien'. Numbers are written bare
        // with a dot (typed -2,5 shows as -2.5). Dates compared by day are wrapped in trunc().
        QString readable; // as the window shows it
        // Empty for the IS NULL forms, which take no value. A number with a fraction becomes a
        // decimal (x), a small whole number an integer (n), and an explicit like on STAROST binds
        // text. The text with a quote, parenthesis and comment marker travels whole as one bind.
        QString binds;
    } cases[] = {
        {1, "Ana", "qbe.\"IME\" = :VEXA_QBE_1", "IME = 'Ana'", "VEXA_QBE_1=t:Ana"},
        {1, "  Ana Marija  ", "qbe.\"IME\" = :VEXA_QBE_1", "IME = 'Ana Marija'", "VEXA_QBE_1=t:Ana Marija"},
        {1, "A%", "qbe.\"IME\" like :VEXA_QBE_1", "IME like 'A%'", "VEXA_QBE_1=t:A%"},
        {1, "UPG_1", "qbe.\"IME\" like :VEXA_QBE_1", "IME like 'UPG_1'", "VEXA_QBE_1=t:UPG_1"},
        {1, "'50%'", "qbe.\"IME\" = :VEXA_QBE_1", "IME = '50%'", "VEXA_QBE_1=t:50%"},
        {1, "'O''Brien'", "qbe.\"IME\" = :VEXA_QBE_1", "IME = 'O''Brien'", "VEXA_QBE_1=t:O'Brien"},
        {1, "'>5'", "qbe.\"IME\" = :VEXA_QBE_1", "IME = '>5'", "VEXA_QBE_1=t:>5"},
        {1, "not like 'x%'", "qbe.\"IME\" not like :VEXA_QBE_1", "IME not like 'x%'", "VEXA_QBE_1=t:x%"},
        {1, "Like B%", "qbe.\"IME\" like :VEXA_QBE_1", "IME like 'B%'", "VEXA_QBE_1=t:B%"},
        {1, "in ('a,b', c , 'd')", "qbe.\"IME\" in (:VEXA_QBE_1, :VEXA_QBE_2, :VEXA_QBE_3)",
         "IME in ('a,b', 'c', 'd')", "VEXA_QBE_1=t:a,b VEXA_QBE_2=t:c VEXA_QBE_3=t:d"},
        {1, "NULL", "qbe.\"IME\" is null", "IME is null", ""},
        {1, "is not null", "qbe.\"IME\" is not null", "IME is not null", ""},
        {1, "not null", "qbe.\"IME\" is not null", "IME is not null", ""},
        {1, "Nullsson", "qbe.\"IME\" = :VEXA_QBE_1", "IME = 'Nullsson'", "VEXA_QBE_1=t:Nullsson"},
        {1, "INDIGO", "qbe.\"IME\" = :VEXA_QBE_1", "IME = 'INDIGO'", "VEXA_QBE_1=t:INDIGO"},
        {1, "Notranjska", "qbe.\"IME\" = :VEXA_QBE_1", "IME = 'Notranjska'", "VEXA_QBE_1=t:Notranjska"},
        {1, "x'); drop table y --", "qbe.\"IME\" = :VEXA_QBE_1", "IME = 'x''); drop table y --'",
         "VEXA_QBE_1=t:x'); drop table y --"},
        {2, "30", "qbe.\"STAROST\" = :VEXA_QBE_1", "STAROST = 30", "VEXA_QBE_1=n:30"},
        {2, ">= 18", "qbe.\"STAROST\" >= :VEXA_QBE_1", "STAROST >= 18", "VEXA_QBE_1=n:18"},
        {2, "!=4", "qbe.\"STAROST\" <> :VEXA_QBE_1", "STAROST <> 4", "VEXA_QBE_1=n:4"},
        {2, "<-2,5", "qbe.\"STAROST\" < :VEXA_QBE_1", "STAROST < -2.5", "VEXA_QBE_1=x:-2.5"},
        {2, "12345678901234567890.25", "qbe.\"STAROST\" = :VEXA_QBE_1", "STAROST = 12345678901234567890.25",
         "VEXA_QBE_1=x:12345678901234567890.25"},
        {2, "between 18 and 65", "qbe.\"STAROST\" between :VEXA_QBE_1 and :VEXA_QBE_2",
         "STAROST between 18 and 65", "VEXA_QBE_1=n:18 VEXA_QBE_2=n:65"},
        {2, "not in (1,2)", "qbe.\"STAROST\" not in (:VEXA_QBE_1, :VEXA_QBE_2)", "STAROST not in (1, 2)",
         "VEXA_QBE_1=n:1 VEXA_QBE_2=n:2"},
        {2, "like 4%", "qbe.\"STAROST\" like :VEXA_QBE_1", "STAROST like '4%'", "VEXA_QBE_1=t:4%"},
        {3, "13.12.2026 10:30:00", "qbe.\"ROJEN\" = :VEXA_QBE_1", "ROJEN = 13.12.2026 10:30:00",
         "VEXA_QBE_1=d:2026-12-13 10:30:00"},
        {3, "13.12.2026", "trunc(qbe.\"ROJEN\") = :VEXA_QBE_1", "trunc(ROJEN) = 13.12.2026",
         "VEXA_QBE_1=d:2026-12-13 00:00:00"},
        {3, "13.12.2026 00:00:00", "qbe.\"ROJEN\" = :VEXA_QBE_1", "ROJEN = 13.12.2026 00:00:00",
         "VEXA_QBE_1=d:2026-12-13 00:00:00"},
        {3, "> 2026-01-31", "trunc(qbe.\"ROJEN\") > :VEXA_QBE_1", "trunc(ROJEN) > 31.01.2026",
         "VEXA_QBE_1=d:2026-01-31 00:00:00"},
        {3, "between 1.1.2026 and 31.12.2026", "trunc(qbe.\"ROJEN\") between :VEXA_QBE_1 and :VEXA_QBE_2",
         "trunc(ROJEN) between 01.01.2026 and 31.12.2026",
         "VEXA_QBE_1=d:2026-01-01 00:00:00 VEXA_QBE_2=d:2026-12-31 00:00:00"},
        {3, "between 01.01.2026 and 31.12.2026 12:00:00", "qbe.\"ROJEN\" between :VEXA_QBE_1 and :VEXA_QBE_2",
         "ROJEN between 01.01.2026 and 31.12.2026 12:00:00",
         "VEXA_QBE_1=d:2026-01-01 00:00:00 VEXA_QBE_2=d:2026-12-31 12:00:00"},
        {0, "AAAR1", "qbe.\"ROWID\" = :VEXA_QBE_1", "ROWID = 'AAAR1'", "VEXA_QBE_1=t:AAAR1"},
    };
    // SCOPED_TRACE labels every failure in this iteration with the typed text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case builds from fresh criteria, so bind numbering starts again at VEXA_QBE_1.
        const QbeQuery q = buildQueryByExample(kBase, columns(), under(c.column, c.typed), kDateFormat);
        // ASSERT ends the whole test at the first refused case and prints the builder's error.
        ASSERT_TRUE(q.ok) << q.error.toStdString();
        // Column references use the wrapper alias qbe and the reported name in double quotes.
        EXPECT_EQ(q.sql, "select * from (\n" + kBase + "\n) qbe\nwhere " + c.where);
        EXPECT_EQ(q.conditions, QStringList{c.readable});
        EXPECT_EQ(bindsText(q), c.binds);
    }
}

TEST(QueryByExample, SeveralColumnsAreJoinedWithAndInColumnOrder)
{
    QStringList criteria(columns().size(), QString());
    // Entries are set out of order to show that conditions follow the column index. The blank IME
    // entry is skipped. Binds are numbered across columns in that order, so KODA's value is
    // VEXA_QBE_3.
    criteria[4] = "K%";
    criteria[2] = "in (1, 2)";
    criteria[1] = "   ";
    const QbeQuery q = buildQueryByExample(kBase, columns(), criteria, kDateFormat);
    ASSERT_TRUE(q.ok);
    // Every condition after the first starts a new line with two spaces and "and".
    EXPECT_TRUE(q.sql.endsWith("where qbe.\"STAROST\" in (:VEXA_QBE_1, :VEXA_QBE_2)\n"
                               "  and qbe.\"KODA\" like :VEXA_QBE_3"))
        << q.sql.toStdString();
    EXPECT_EQ(q.conditions, (QStringList{"STAROST in (1, 2)", "KODA like 'K%'"}));
}

TEST(QueryByExample, NoCriteriaRunsTheQueryAsItIs)
{
    // A list shorter than the columns is accepted. When every entry is blank, the base comes back
    // unchanged and unwrapped, and filtered() is false.
    const QbeQuery q = buildQueryByExample(kBase, columns(), QStringList{"", " ", ""}, kDateFormat);
    ASSERT_TRUE(q.ok);
    EXPECT_FALSE(q.filtered());
    EXPECT_EQ(q.sql, kBase);
    EXPECT_TRUE(q.binds.empty());
}

TEST(QueryByExample, CommentOnTheLastLineCannotSwallowTheConditions)
{
    // The base ends in a line comment followed by blank lines.
    const QString base = "select a from t -- the whole table\n\n";
    const QbeQuery q = buildQueryByExample(base, {{"A", db::ColumnType::Text}}, {"x"}, kDateFormat);
    ASSERT_TRUE(q.ok);
    // The trailing blank lines are dropped and ")" starts its own line, so the -- comment ends at
    // its line end and cannot hide ") qbe" or the where clause.
    EXPECT_EQ(q.sql,
              "select * from (\nselect a from t -- the whole table\n) qbe\nwhere qbe.\"A\" = :VEXA_QBE_1");
}

TEST(QueryByExample, RefusalsNameTheColumnAndRunNothing)
{
    const struct {
        int column;
        QString typed;
        // Each message starts with the column name and the criterion as typed, then the reason.
        QString error;
    } cases[] = {
        {2, "abc", "Column STAROST, criterion abc: 'abc' is not a number."},
        {2, "between 1 and x", "Column STAROST, criterion between 1 and x: 'x' is not a number."},
        {2, "between 5", "Column STAROST, criterion between 5: BETWEEN needs two values joined by AND."},
        {3, "yesterday",
         "Column ROJEN, criterion yesterday: 'yesterday' is not a date in the form "
         "dd.MM.yyyy HH:mm:ss."},
        {3, "like 2026%",
         "Column ROJEN, criterion like 2026%: LIKE compares texts; write the date with = or "
         "BETWEEN."},
        {1, "'abc", "Column IME, criterion 'abc: a quote is not closed."},
        {1, "'a' b", "Column IME, criterion 'a' b: text follows the closing quote."},
        {1, "in (a, , b)", "Column IME, criterion in (a, , b): the list has an empty item."},
        {1, "in a, b", "Column IME, criterion in a, b: the list must stand in parentheses."},
        {1, "in ('a' 'b')", "Column IME, criterion in ('a' 'b'): list items must be separated by commas."},
        {1, "''",
         "Column IME, criterion '': '' is an empty text, which the server keeps as NULL; write NULL "
         "to find empty values."},
        {1, ">", "Column IME, criterion >: a value is missing."},
        {1, "not 5", "Column IME, criterion not 5: NOT must be followed by NULL, LIKE, IN or BETWEEN."},
        {1, "is empty", "Column IME, criterion is empty: IS must be followed by NULL or NOT NULL."},
        {5, "x", "Column SLIKA, criterion x: values of this type cannot be searched."},
        {6, "x", "Column OPIS, criterion x: values of this type cannot be searched."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QbeQuery q = buildQueryByExample(kBase, columns(), under(c.column, c.typed), kDateFormat);
        EXPECT_FALSE(q.ok);
        EXPECT_EQ(q.error, c.error);
        // q.column is the index given to under(), identifying the refused column.
        EXPECT_EQ(q.column, c.column);
        // Nothing is built on a refusal, so there is nothing that could be run.
        EXPECT_TRUE(q.sql.isEmpty());
        EXPECT_TRUE(q.binds.empty());
    }
}

TEST(QueryByExample, ListsAreLimitedToWhatTheServerTakes)
{
    QStringList items;
    for (int i = 0; i < 1000; ++i)
        items << QString::number(i);
    // Exactly 1000 items are accepted, each as its own bind.
    QbeQuery q = buildQueryByExample(kBase, columns(), under(2, "in (" + items.join(',') + ")"), kDateFormat);
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.binds.size(), 1000u);
    // The 1001st item makes the same criterion fail with the limit message.
    items << "1000";
    q = buildQueryByExample(kBase, columns(), under(2, "in (" + items.join(',') + ")"), kDateFormat);
    EXPECT_FALSE(q.ok);
    EXPECT_TRUE(q.error.endsWith("a list may hold at most 1000 values.")) << q.error.toStdString();
}

TEST(QueryByExample, QueriesThatCannotStandInsideAnotherAreRefused)
{
    // Both columns would be referenced as qbe."ID" in the wrapper, so the builder refuses before
    // reading the criteria.
    const QList<db::ColumnInfo> twoIds{{"ID", db::ColumnType::Number}, {"ID", db::ColumnType::Number}};
    QbeQuery q = buildQueryByExample("select a.id, b.id from a, b", twoIds, {"1", ""}, kDateFormat);
    EXPECT_FALSE(q.ok);
    EXPECT_EQ(q.error,
              "The result has more than one column named ID; give them aliases to search it by example.");

    const QList<db::ColumnInfo> one{{"A", db::ColumnType::Text}};
    // FOR UPDATE at the level of this query is refused; the check below shows the words inside a
    // string literal are ignored.
    q = buildQueryByExample("select a from t for update", one, {"x"}, kDateFormat);
    EXPECT_FALSE(q.ok);
    EXPECT_EQ(q.error, "A query with FOR UPDATE cannot be searched by example; run it without FOR UPDATE.");
    // Inside a string or a subquery the words are no lock of this query.
    EXPECT_TRUE(buildQueryByExample("select a from t where b = 'for update'", one, {"x"}, kDateFormat).ok);

    // A name containing a double quote cannot be written as a quoted reference. The message still
    // names the column and criterion, like a criterion error.
    const QList<db::ColumnInfo> quoted{{"A\"B", db::ColumnType::Text}};
    q = buildQueryByExample("select 1 from t", quoted, {"x"}, kDateFormat);
    EXPECT_FALSE(q.ok);
    EXPECT_EQ(q.error,
              "Column A\"B, criterion x: the column has no name that a condition could use; give it an "
              "alias.");
}

TEST(QueryByExample, NumbersAreReadExactly)
{
    const struct {
        QString typed;
        std::optional<db::Value> want;
    } cases[] = {
        {"42", db::Value::integer(42)},
        {" +7 ", db::Value::integer(7)},
        {"-0,5", db::Value::decimal("-0.5")},
        {".25", db::Value::decimal(".25")},
        {"99999999999999999999", db::Value::decimal("99999999999999999999")},
        {"1e5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(parseNumberText(c.typed), c.want);
    }
}

TEST(QueryByExample, TheConditionsTravelAsBindVariables)
{
    vexa::testing::ReplayFixture f;
    // Expectations are added after connect() here; in other tests they come first.
    f.connect();
    const QbeQuery q = buildQueryByExample(kBase, columns(), under(2, "between 18 and 65"), kDateFormat);
    ASSERT_TRUE(q.ok);
    // The replay matches the exact built text and expects the two binds as integers at open.
    f.sc->expect(q.sql)
        .withBind("VEXA_QBE_1", db::Value::integer(18))
        .withBind("VEXA_QBE_2", db::Value::integer(65))
        .returns(vexa::testing::count("N", 1));
    db::Query query(f.session);
    query.setSql(q.sql);
    // Binds are attached after setSql and before open.
    bindQueryByExample(query, q);
    query.open();
    // The recorded value of the second bind reads back as the text 65.
    EXPECT_EQ(f.bindValue("qbe", "VEXA_QBE_2"), "65");
}

TEST(QueryByExample, RefusalsInSlovenian)
{
    test::TextsApp texts;
    // Assert that the Slovenian texts loaded; otherwise the comparison below would fail on English
    // text.
    ASSERT_TRUE(texts.slovenian());
    const QbeQuery q = buildQueryByExample(kBase, columns(), under(2, "abc"), kDateFormat);
    // English is restored right after the build, before the check, so the next tests see English
    // whatever the outcome.
    texts.english();
    EXPECT_EQ(q.error, QString::fromUtf8("Stolpec STAROST, pogoj abc: 'abc' ni število."));
}
