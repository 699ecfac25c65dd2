// The OCI backend against the fake client: what the contract suite does not reach.
#include "oracle/oci/OciBackend.h"

#include "FakeClient.h"
#include "QtPrinters.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "oracle/oci/OciConnection.h"
#include "oracle/oci/OciCursor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstring>
#include <gtest/gtest.h>

namespace vexa::test {
namespace {

using namespace vexa::db;
using namespace vexa::oracle::oci;
using oracle::OciBackend;
using oracle::OciConnection;

class OciBackendTest : public ::testing::Test {
protected:
    void SetUp() override { fake().reset(); }
    void TearDown() override
    {
        EXPECT_EQ(fake().counter("violations"), 0) << fake().lastViolation().toStdString();
    }

    static FakeClient& fake() { return FakeClient::get(); }

    std::unique_ptr<Session> connect(const QJsonObject& script, ConnectMode mode = ConnectMode::Normal)
    {
        fake().load(script);
        auto s = std::make_unique<Session>(std::make_unique<OciBackend>(fake().library()), "test");
        s->setLogon("KALM", "secret", "PROD", mode);
        s->connect();
        return s;
    }

    static QJsonObject query(const QString& sql, const QJsonArray& columns, const QJsonArray& rows)
    {
        QJsonObject s = statement(sql);
        s.insert("columns", columns);
        s.insert("rows", rows);
        return s;
    }

    static OraError failureOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const OraError& e) {
            return e;
        }
        ADD_FAILURE() << "the call did not fail";
        return OraError();
    }
};

// OCIAttrGet writes an attribute's exact width; the backend reads each into a variable of the type
// OciApi.h gives it. The bytes written are found by poisoning the buffer twice with different patterns.
template <typename A> int writtenWidth(const Functions& f, const void* handle, ub4 type, OCIError* err)
{
    unsigned char a[16];
    unsigned char b[16];
    std::memset(a, 0xA5, sizeof a);
    std::memset(b, 0x5A, sizeof b);
    if (f.attrGet(handle, type, a, nullptr, A::id, err) != OCI_SUCCESS ||
        f.attrGet(handle, type, b, nullptr, A::id, err) != OCI_SUCCESS)
        return -1;
    int width = 0;
    for (int i = 0; i < 16; ++i) {
        if (a[i] != 0xA5 || b[i] != 0x5A)
            width = i + 1;
    }
    return width;
}

TEST_F(OciBackendTest, AttributeWidthsAreTheDocumentedOnes)
{
    fake().load(
        script({query("select 1 as n from dual", {column("N", "number")}, QJsonArray{QJsonArray{1}})}));
    OciConnection c(fake().library());
    c.open(ConnectParams{"KALM", "secret", "PROD", ConnectMode::Normal});
    const Functions& f = c.fn();
    OCIStmt* stmt = nullptr;
    const QByteArray sql = "select 1 as n from dual";
    ASSERT_EQ(f.stmtPrepare2(c.svc(), &stmt, c.err(), reinterpret_cast<const OraText*>(sql.constData()),
                             ub4(sql.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
              OCI_SUCCESS);
    ASSERT_EQ(f.stmtExecute(c.svc(), stmt, c.err(), 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
    void* param = nullptr;
    ASSERT_EQ(f.paramGet(stmt, OCI_HTYPE_STMT, c.err(), &param, 1), OCI_SUCCESS);

    const struct {
        const char* name;
        int written;
        std::size_t declared;
    } cases[] = {
        {"STMT_TYPE", writtenWidth<attr::StmtType>(f, stmt, OCI_HTYPE_STMT, c.err()),
         sizeof(attr::StmtType::type)},
        {"PARAM_COUNT", writtenWidth<attr::ParamCount>(f, stmt, OCI_HTYPE_STMT, c.err()),
         sizeof(attr::ParamCount::type)},
        {"PARSE_ERROR_OFFSET", writtenWidth<attr::ParseErrorOffset>(f, stmt, OCI_HTYPE_STMT, c.err()),
         sizeof(attr::ParseErrorOffset::type)},
        {"ROW_COUNT", writtenWidth<attr::RowCount>(f, stmt, OCI_HTYPE_STMT, c.err()),
         sizeof(attr::RowCount::type)},
        {"UB8_ROW_COUNT", writtenWidth<attr::Ub8RowCount>(f, stmt, OCI_HTYPE_STMT, c.err()),
         sizeof(attr::Ub8RowCount::type)},
        {"ROWS_FETCHED", writtenWidth<attr::RowsFetched>(f, stmt, OCI_HTYPE_STMT, c.err()),
         sizeof(attr::RowsFetched::type)},
        {"PREFETCH_ROWS", writtenWidth<attr::PrefetchRows>(f, stmt, OCI_HTYPE_STMT, c.err()),
         sizeof(attr::PrefetchRows::type)},
        {"DATA_TYPE", writtenWidth<attr::DataType>(f, param, OCI_DTYPE_PARAM, c.err()),
         sizeof(attr::DataType::type)},
        {"DATA_SIZE", writtenWidth<attr::DataSize>(f, param, OCI_DTYPE_PARAM, c.err()),
         sizeof(attr::DataSize::type)},
        {"PRECISION", writtenWidth<attr::Precision>(f, param, OCI_DTYPE_PARAM, c.err()),
         sizeof(attr::Precision::type)},
        {"SCALE", writtenWidth<attr::Scale>(f, param, OCI_DTYPE_PARAM, c.err()), sizeof(attr::Scale::type)},
        {"IS_NULL", writtenWidth<attr::IsNull>(f, param, OCI_DTYPE_PARAM, c.err()),
         sizeof(attr::IsNull::type)},
        {"CHAR_SIZE", writtenWidth<attr::CharSize>(f, param, OCI_DTYPE_PARAM, c.err()),
         sizeof(attr::CharSize::type)},
        {"TRANSACTION_IN_PROGRESS",
         writtenWidth<attr::TransactionInProgress>(f, c.session(), OCI_HTYPE_SESSION, c.err()),
         sizeof(attr::TransactionInProgress::type)},
    };
    for (const auto& k : cases)
        EXPECT_EQ(std::size_t(k.written), k.declared) << k.name;
    // The documented widths themselves, where a mistake in the declarations would hide behind the fake.
    static_assert(sizeof(attr::ParseErrorOffset::type) == 2 && sizeof(attr::Ub8RowCount::type) == 8 &&
                  sizeof(attr::Scale::type) == 1 && sizeof(attr::Precision::type) == 2 &&
                  sizeof(attr::TransactionInProgress::type) == 4);

    f.descriptorFree(param, OCI_DTYPE_PARAM);
    f.stmtRelease(stmt, c.err(), nullptr, 0, OCI_DEFAULT);
    c.close();
    EXPECT_EQ(fake().counter("liveHandles"), 0);
}

TEST_F(OciBackendTest, ParseErrorOffsetBecomesLineAndCharacterPosition)
{
    // The server counts bytes of the UTF-8 text; positions count characters. Offsets past 255 need all 16
    // bits of the attribute.
    const QString wide = QString(150, QChar(0x17E)); // "ž", two bytes each
    const struct {
        QString sql;
        QString at; // the error points at its first occurrence
        int line;
        int position;
    } cases[] = {
        {"select *\nfrom vexa_missing", "vexa_missing", 2, 6},
        {"select *\r\nfrom vexa_missing", "vexa_missing", 2, 6},
        {"select '" + wide + "' from vexa_missing", "vexa_missing", 1, 8 + 150 + 7 + 1},
        {"select 1\nfrom dual\nwhere '" + wide + "' = x", "x", 3, 7 + 150 + 4 + 1},
        {"selec 1 from dual", "selec", 1, 1},
    };
    for (const auto& k : cases) {
        const int byteOffset = int(k.sql.left(k.sql.indexOf(k.at)).toUtf8().size());
        QJsonObject s = statement(k.sql);
        s.insert("error", error(904, "ORA-00904: invalid identifier", byteOffset));
        auto session = connect(script({s}));
        Statement st(*session);
        st.setSql(k.sql);
        const OraError e = failureOf([&] { st.execute(); });
        EXPECT_EQ(e.code(), 904);
        EXPECT_EQ(e.line(), k.line) << k.sql.left(40).toStdString();
        EXPECT_EQ(e.position(), k.position) << k.sql.left(40).toStdString();
    }
}

TEST_F(OciBackendTest, ErrorMessageHoldsEveryRecordAndTheFirstCode)
{
    QJsonObject s = statement("begin vexa_pkg.run; end;");
    QJsonObject e = error(20001, "ORA-20001: the job is locked");
    e.insert("records", QJsonArray{"ORA-06512: at \"KALM.VEXA_PKG\", line 12", "ORA-06512: at line 1"});
    s.insert("error", e);
    auto session = connect(script({s}));
    Statement st(*session);
    st.setSql("begin vexa_pkg.run; end;");
    const OraError err = failureOf([&] { st.execute(); });
    EXPECT_EQ(err.code(), 20001);
    EXPECT_EQ(err.message(), "ORA-20001: the job is locked\nORA-06512: at \"KALM.VEXA_PKG\", line 12\n"
                             "ORA-06512: at line 1");
    EXPECT_TRUE(session->isConnected());
}

TEST_F(OciBackendTest, ValuesAndNullsOfEveryColumnType)
{
    const QJsonArray columns = {
        column("N", "number"),  column("BIG", "number"),       column("T", "varchar2", 20),
        column("C", "char", 4), column("D", "date"),           column("R", "raw", 8),
        column("L", "long"),    column("BD", "binary_double"), column("TS", "timestamp"),
        column("RID", "rowid"), column("CL", "clob"),          column("BL", "blob")};
    const QJsonArray values = {"-12.5",
                               "123456789012345678901234567890.123",
                               QString::fromUtf8("Ljubljana čšž"),
                               "ab  ",
                               "1999-12-31 23:59:58",
                               QJsonObject{{"hex", "00ff10"}},
                               "long text",
                               0.25,
                               "29-FEB-24 01.45.10.000000 PM",
                               "AAAR3sAAEAAAACXAAA",
                               "clob text",
                               QJsonObject{{"hex", "cafe"}}};
    QJsonArray nulls;
    for (int i = 0; i < columns.size(); ++i)
        nulls.append(QJsonValue());
    auto session = connect(script({query("select * from vexa_types", columns, {values, nulls})}));

    Query q(*session);
    q.setSql("select * from vexa_types");
    q.open();
    const ColumnType types[] = {ColumnType::Number, ColumnType::Number, ColumnType::Text,
                                ColumnType::Text,   ColumnType::Date,   ColumnType::Binary,
                                ColumnType::Long,   ColumnType::Number, ColumnType::Other,
                                ColumnType::RowId,  ColumnType::Long,   ColumnType::LongBinary};
    ASSERT_EQ(q.fieldCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(q.columns()[i].type, types[i]) << q.columns()[i].name.toStdString();
    EXPECT_EQ(q.columns()[2].size, 20);

    EXPECT_EQ(q.field("N"), Value::decimal("-12.5"));
    EXPECT_EQ(q.field("BIG").toString(), "123456789012345678901234567890.123");
    EXPECT_EQ(q.field("T").toString(), QString::fromUtf8("Ljubljana čšž"));
    EXPECT_EQ(q.field("C").toString(), "ab  ");
    EXPECT_EQ(q.field("D").toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(q.field("D").toString(), "1999-12-31 23:59:58"); // the server's fields, whatever the zone
    EXPECT_EQ(q.field("R").toBytes(), QByteArray::fromHex("00ff10"));
    EXPECT_EQ(q.field("L").toString(), "long text");
    EXPECT_EQ(q.field("BD"), Value::real(0.25));
    EXPECT_EQ(q.field("TS").toString(), "29-FEB-24 01.45.10.000000 PM");
    EXPECT_EQ(q.field("RID").toString(), "AAAR3sAAEAAAACXAAA");
    EXPECT_EQ(q.field("CL").toString(), "clob text");
    EXPECT_EQ(q.field("BL").toBytes(), QByteArray::fromHex("cafe"));

    q.next();
    ASSERT_FALSE(q.eof());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(q.value(i).isNull()) << q.columns()[i].name.toStdString();
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_F(OciBackendTest, NumberColumnKeepsPrecisionScaleAndNullability)
{
    QJsonObject amount = column("AMOUNT", "number");
    amount.insert("precision", 12);
    amount.insert("scale", 2);
    amount.insert("nullable", false);
    auto session = connect(script({query("select amount from t", {amount, column("ANY", "number")}, {})}));
    Query q(*session);
    q.setSql("select amount from t");
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.columns()[0].precision, 12);
    EXPECT_EQ(q.columns()[0].scale, 2);
    EXPECT_FALSE(q.columns()[0].nullable);
    // An unconstrained NUMBER reports scale -127, which is no scale at all.
    EXPECT_EQ(q.columns()[1].precision, 0);
    EXPECT_EQ(q.columns()[1].scale, 0);
    EXPECT_TRUE(q.columns()[1].nullable);
}

TEST_F(OciBackendTest, LongValuesArriveWholeAcrossManyPieces)
{
    // An ASCII letter first puts the two-byte characters across each 64 KiB piece boundary.
    const QString text = QStringLiteral("x") + QString(100000, QChar(0x17E));
    QByteArray bytes(150000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    auto session = connect(script({query(
        "select id, txt, img from vexa_long order by id",
        {column("ID", "number"), column("TXT", "long"), column("IMG", "longraw")},
        {QJsonArray{1, text, QJsonObject{{"hex", QString::fromLatin1(bytes.toHex())}}},
         QJsonArray{2, QJsonValue(), QJsonValue()}, QJsonArray{3, "short", QJsonObject{{"hex", "01"}}}})}));

    Query q(*session);
    q.setSql("select id, txt, img from vexa_long order by id");
    q.setFetchSize(100);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(1).toString().size(), text.size());
    EXPECT_TRUE(q.value(1).toString() == text);
    EXPECT_TRUE(q.value(2).toBytes() == bytes);
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(2).isNull());
    q.next();
    EXPECT_EQ(q.value(1).toString(), "short");
    EXPECT_EQ(q.value(2).toBytes(), QByteArray::fromHex("01"));
    q.next();
    EXPECT_TRUE(q.eof());
    // Piece by piece means one row per fetch, and the long value took several pieces.
    EXPECT_EQ(fake().counter("maxFetchRows"), 1);
    EXPECT_GE(fake().counter("callbacks"), 4 + 3 + 4);
}

TEST_F(OciBackendTest, RowsComeInArraysOfTheFetchSize)
{
    QJsonArray rows;
    for (int i = 1; i <= 250; ++i)
        rows.append(QJsonArray{i, QStringLiteral("row %1").arg(i)});
    auto session = connect(script(
        {query("select n, t from vexa_rows", {column("N", "number"), column("T", "varchar2", 10)}, rows)}));
    Query q(*session);
    q.setSql("select n, t from vexa_rows");
    q.setFetchSize(100);
    q.open();
    EXPECT_EQ(fake().counter("lastPrefetch"), 100);
    std::vector<Row> got;
    EXPECT_EQ(q.takeRows(1000, got), 250);
    ASSERT_EQ(got.size(), 250u);
    EXPECT_EQ(got[249][0].toInt(), 250);
    EXPECT_EQ(got[249][1].toString(), "row 250");
    EXPECT_EQ(fake().counter("maxFetchRows"), 100);
    EXPECT_EQ(fake().counter("fetches"), 3); // 100, 100, then 50 and the end
}

TEST_F(OciBackendTest, ValueLongerThanItsColumnSaysSoInsteadOfCuttingIt)
{
    auto session = connect(script({query("select code from vexa_codes", {column("CODE", "varchar2", 2)},
                                         QJsonArray{QJsonArray{"far too long for two"}})}));
    Query q(*session);
    q.setSql("select code from vexa_codes");
    const OraError e = failureOf([&] { q.open(); });
    EXPECT_TRUE(e.message().contains("CODE")) << e.message().toStdString();
}

TEST_F(OciBackendTest, ColumnOfAnUnsupportedTypeIsNamed)
{
    auto session = connect(script(
        {query("select id, doc from vexa_files", {column("ID", "number"), column("DOC", "bfile")}, {})}));
    Query q(*session);
    q.setSql("select id, doc from vexa_files");
    const OraError e = failureOf([&] { q.open(); });
    EXPECT_TRUE(e.message().contains("DOC")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("BFILE")) << e.message().toStdString();
    EXPECT_EQ(fake().counter("liveStatements"), 0);
}

TEST_F(OciBackendTest, BindsGoWithTheirTypesAndOutValuesComeBack)
{
    const QString sql = "begin :t := upper(:t); :i := :i + 1; :f := :f * 2; :d := :d + 1; :n := :n; "
                        ":l := :l; :z := null; end;";
    QJsonObject s = statement(sql);
    s.insert("binds", QJsonObject{{"T", "abc"},
                                  {"I", "41"},
                                  {"F", "0.5"},
                                  {"D", "2024-02-28 10:00:00"},
                                  {"N", "12345678901234567890.5"},
                                  {"L", "long"},
                                  {"Z", "gone"}});
    s.insert("out", QJsonObject{{"T", "ABC"},
                                {"I", 42},
                                {"F", 1.0},
                                {"D", "2024-02-29 10:00:00"},
                                {"N", "12345678901234567891.5"},
                                {"L", "longer"},
                                {"Z", QJsonValue()}});
    auto session = connect(script({s}));

    Statement st(*session);
    st.setSql(sql);
    st.declareVariable("t", BindType::Text, BindDirection::InOut);
    st.declareVariable("i", BindType::Integer, BindDirection::InOut);
    st.declareVariable("f", BindType::Float, BindDirection::InOut);
    st.declareVariable("d", BindType::Date, BindDirection::InOut);
    st.declareVariable("n", BindType::Float, BindDirection::InOut);
    st.declareVariable("l", BindType::LongText, BindDirection::InOut);
    st.declareVariable("z", BindType::Text, BindDirection::InOut);
    st.setVariable("t", Value::text("abc"));
    st.setVariable("i", Value::integer(41));
    st.setVariable("f", Value::real(0.5));
    st.setVariable("d", Value::date(QDateTime(QDate(2024, 2, 28), QTime(10, 0))));
    st.setVariable("n", Value::decimal("12345678901234567890.5"));
    st.setVariable("l", Value::text("long"));
    st.setVariable("z", Value::text("gone"));
    st.execute();

    EXPECT_EQ(st.variable("t"), Value::text("ABC"));
    EXPECT_EQ(st.variable("i"), Value::integer(42));
    EXPECT_EQ(st.variable("f"), Value::real(1.0));
    EXPECT_EQ(st.variable("d").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    EXPECT_EQ(st.variable("n"), Value::decimal("12345678901234567891.5")); // every digit kept
    EXPECT_EQ(st.variable("l"), Value::text("longer"));
    EXPECT_TRUE(st.variable("z").isNull());

    // The types and buffer sizes the client saw: out text has room for a whole PL/SQL string.
    const QJsonObject types = fake().log().last().toObject().value("bindTypes").toObject();
    const std::pair<const char*, QJsonArray> expected[] = {
        {"T", {SQLT_CHR, 32767}}, {"I", {SQLT_INT, 8}},     {"F", {SQLT_FLT, 8}},     {"D", {SQLT_DAT, 7}},
        {"N", {SQLT_NUM, 22}},    {"L", {SQLT_LNG, 32767}}, {"Z", {SQLT_CHR, 32767}},
    };
    ASSERT_EQ(types.size(), 7);
    for (const auto& [name, want] : expected)
        EXPECT_EQ(types.value(name).toArray(), want) << name;
}

TEST_F(OciBackendTest, OnlyDeclaredVariablesAreBoundAndTheTextGoesAsItIs)
{
    const QString trigger = "create or replace trigger vexa_t_biu before insert on t for each row\n"
                            "begin :new.changed := sysdate; end;";
    auto session = connect(script({statement(trigger)}));
    Statement st(*session);
    st.setSql(trigger);
    st.execute();
    const QJsonObject entry = fake().log().last().toObject();
    EXPECT_EQ(entry.value("sql").toString(), trigger);
    EXPECT_TRUE(entry.value("binds").toObject().isEmpty());
    EXPECT_EQ(entry.value("iters").toInt(), 1);
}

TEST_F(OciBackendTest, ValueThatDoesNotFitItsDeclaredTypeIsRefusedBeforeTheServerSeesIt)
{
    auto session = connect(script({statement("begin null; end;")}));
    const struct {
        BindType type;
        Value value;
    } cases[] = {
        {BindType::Integer, Value::real(1.5)},
        {BindType::Integer, Value::text("twelve")},
        {BindType::Float, Value::text("a lot")},
        {BindType::Date, Value::text("yesterday")},
    };
    for (const auto& k : cases) {
        Statement st(*session);
        st.setSql("begin :v := :v; end;");
        st.declareVariable("v", k.type, BindDirection::InOut);
        st.setVariable("v", k.value);
        const OraError e = failureOf([&] { st.execute(); });
        EXPECT_EQ(e.code(), errors::UsageError) << k.value.toString().toStdString();
        EXPECT_TRUE(e.message().contains("V")) << e.message().toStdString();
    }
    EXPECT_EQ(fake().counter("executes"), 0);
    EXPECT_EQ(fake().counter("liveStatements"), 0);
}

TEST_F(OciBackendTest, CursorVariableComesBackAsAResultSet)
{
    QJsonObject s = statement("begin open :rc for select n from t; end;");
    s.insert("cursors", QJsonObject{{"RC", QJsonObject{{"columns", QJsonArray{column("N", "number")}},
                                                       {"rows", QJsonArray{QJsonArray{7}, QJsonArray{8}}}}}});
    auto session = connect(script({s}));
    Statement st(*session);
    st.setSql("begin open :rc for select n from t; end;");
    st.declareVariable("rc", BindType::Cursor, BindDirection::Out);
    st.execute();
    std::unique_ptr<Query> q = st.takeCursor("rc");
    ASSERT_EQ(q->fieldCount(), 1);
    EXPECT_EQ(q->value(0).toInt(), 7);
    q->next();
    EXPECT_EQ(q->value(0).toInt(), 8);
    q->next();
    EXPECT_TRUE(q->eof());
}

TEST_F(OciBackendTest, UnopenedCursorVariableFailsAtItsFirstFetch)
{
    auto session =
        connect(script({statement("begin if 1 = 0 then open :rc for select 1 from dual; end if; end;")}));
    Statement st(*session);
    st.setSql("begin if 1 = 0 then open :rc for select 1 from dual; end if; end;");
    st.declareVariable("rc", BindType::Cursor, BindDirection::Out);
    EXPECT_NO_THROW(st.execute());
    const OraError e = failureOf([&] { st.takeCursor("rc"); });
    EXPECT_EQ(e.code(), 24338);
}

TEST_F(OciBackendTest, LostSessionDisconnectsAndFreesEverything)
{
    QJsonObject lost = statement("select * from v$session");
    lost.insert("lostSession", true);
    auto session = connect(script({lost}));
    Query q(*session);
    q.setSql("select * from v$session");
    const OraError e = failureOf([&] { q.open(); });
    EXPECT_TRUE(e.isSessionLost());
    EXPECT_FALSE(session->isConnected());
    EXPECT_EQ(fake().counter("liveHandles"), 0);
    const OraError after = failureOf([&] { q.open(); });
    EXPECT_EQ(after.code(), errors::NotConnected);
}

TEST_F(OciBackendTest, ResultSetOutlivingItsConnectionFailsSafely)
{
    QJsonArray rows;
    for (int i = 0; i < 30; ++i)
        rows.append(QJsonArray{i});
    fake().load(script({query("select n from t", {column("N", "number")}, rows)}));
    auto backend = std::make_unique<OciBackend>(fake().library());
    backend->connect(ConnectParams{"KALM", "secret", "PROD", ConnectMode::Normal});
    ExecRequest req;
    req.sql = "select n from t";
    req.wantRows = true;
    req.prefetchRows = 10;
    ExecResult r = backend->execute(req);
    std::vector<Row> out;
    ASSERT_EQ(r.cursor->fetch(10, out), 10);

    backend->disconnect();
    EXPECT_EQ(fake().counter("liveHandles"), 0);
    const OraError e = failureOf([&] { r.cursor->fetch(10, out); });
    EXPECT_EQ(e.code(), errors::NotConnected);
    backend.reset();
    r.cursor.reset(); // the last owner of the connection's state goes after the backend
    EXPECT_EQ(out.size(), 10u);
}

TEST_F(OciBackendTest, BreakWithNothingRunningDoesNotCancelTheNextCall)
{
    auto session =
        connect(script({query("select 1 from dual", {column("1", "number")}, QJsonArray{QJsonArray{1}})}));
    // Straight to the backend: the session would not pass a break on with nothing running.
    session->backend().breakExecution();
    Query q(*session);
    q.setSql("select 1 from dual");
    EXPECT_NO_THROW(q.open());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(fake().counter("breaks"), 1);
    EXPECT_EQ(fake().counter("resets"), 1);
}

TEST_F(OciBackendTest, TransactionStateFromTheClientOrFromTheServer)
{
    for (const bool oldClient : {false, true}) {
        fake().reset();
        QJsonObject root = script({statement("update t set v = 1"), statement("commit")});
        root.insert("noTransactionAttribute", oldClient);
        auto session = connect(root);
        EXPECT_FALSE(session->inTransaction());
        Statement st(*session);
        st.setSql("update t set v = 1");
        st.execute();
        EXPECT_TRUE(session->inTransaction());
        st.setSql("commit");
        st.execute();
        EXPECT_FALSE(session->inTransaction());

        int asked = 0;
        for (const QJsonValue& e : fake().log())
            asked += e.toObject().value("sql").toString().contains("dbms_transaction.local_transaction_id");
        EXPECT_EQ(asked, oldClient ? 3 : 0) << (oldClient ? "old client" : "current client");
    }
}

TEST_F(OciBackendTest, ServerVersionFromTheClientOrFromVersionView)
{
    for (const bool fallback : {false, true}) {
        fake().reset();
        QJsonObject root = script({});
        root.insert("serverRelease", "Oracle Database 11g Release 11.2.0.4.0 - 64bit Production");
        root.insert("noServerRelease", fallback);
        auto session = connect(root);
        EXPECT_EQ(session->serverVersion(), "Oracle Database 11g Release 11.2.0.4.0 - 64bit Production");
        EXPECT_EQ(fake().log().size(), fallback ? 1 : 0);
    }
}

TEST_F(OciBackendTest, ManyOutputLinesTakeFewRoundTripsAndStayInOrder)
{
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("line %1 ").arg(i, 4, 10, QLatin1Char('0')) + QString(40, QLatin1Char('.'));
    lines.insert(500, QString());
    lines.insert(501, QString::fromUtf8("čšž \xF0\x9F\x98\x80 outside the basic plane"));
    lines.insert(1000, QString(9000, QLatin1Char('w'))); // longer than one round trip's room
    lines.insert(1001, QString());
    QJsonObject s = statement("begin vexa_report; end;");
    s.insert("output", QJsonArray::fromStringList(lines));
    auto session = connect(script({s}));
    session->enableOutput(1000000);
    Statement st(*session);
    st.setSql("begin vexa_report; end;");
    st.execute();
    EXPECT_EQ(session->readOutput(), lines);
    // About 100000 characters at 8000 a round trip, plus the long line on its own.
    EXPECT_LE(fake().counter("outputReads"), 16);
    EXPECT_TRUE(session->readOutput().isEmpty());
}

TEST_F(OciBackendTest, LogonFailuresWarningsAndSysdba)
{
    QJsonObject root = script({});
    QJsonObject expiring{{"user", "OLD"},
                         {"warning", error(28002, "ORA-28002: the password will expire within 3 days")}};
    root.insert("logons", QJsonArray{QJsonObject{{"user", "KALM"}, {"password", "secret"}}, expiring});
    fake().load(root);

    OciBackend backend(fake().library());
    const OraError e = failureOf([&] {
        backend.connect(ConnectParams{"KALM", "wrong-pw", "PROD", ConnectMode::Normal});
    });
    EXPECT_EQ(e.code(), 1017);
    EXPECT_FALSE(e.message().contains("wrong-pw"));
    EXPECT_FALSE(backend.isConnected());
    EXPECT_EQ(fake().counter("liveHandles"), 0);

    backend.connect(ConnectParams{"KALM", "secret", "PROD", ConnectMode::SysDba});
    EXPECT_EQ(fake().counter("sessionMode"), OCI_SYSDBA);
    EXPECT_FALSE(backend.logonWarning().has_value());
    backend.connect(ConnectParams{"old", "x", "PROD", ConnectMode::Normal});
    EXPECT_EQ(fake().counter("sessionMode"), OCI_DEFAULT);
    ASSERT_TRUE(backend.logonWarning().has_value());
    EXPECT_EQ(backend.logonWarning()->code, 28002);
    backend.disconnect();
    EXPECT_EQ(fake().counter("liveHandles"), 0);
}

// "/@ALIAS": no user and no password reach the client, which is asked for its external credentials; a
// wallet entry is not reached by a named logon, nor a named user by external credentials.
TEST_F(OciBackendTest, ExternalCredentialsReachSessionBeginWithoutUserOrPassword)
{
    QJsonObject root = script({});
    root.insert("logons", QJsonArray{QJsonObject{{"database", "WALLETDB"}, {"external", true}},
                                     QJsonObject{{"user", "KALM"}, {"password", "secret"}}});
    fake().load(root);
    const struct {
        ConnectParams params;
        long long credentials;
        bool connects;
    } cases[] = {
        {{"", "", "WALLETDB", ConnectMode::Normal}, OCI_CRED_EXT, true},
        {{"", "", "WALLETDB", ConnectMode::SysDba}, OCI_CRED_EXT, true},
        {{"", "", "PROD", ConnectMode::Normal}, OCI_CRED_EXT, false},
        {{"KALM", "secret", "WALLETDB", ConnectMode::Normal}, OCI_CRED_RDBMS, true},
        {{"SCOTT", "secret", "WALLETDB", ConnectMode::Normal}, OCI_CRED_RDBMS, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.user.toStdString() + "@" + c.params.database.toStdString());
        OciBackend backend(fake().library());
        if (c.connects) {
            backend.connect(c.params);
            EXPECT_TRUE(backend.isConnected());
            backend.disconnect();
        } else {
            EXPECT_EQ(failureOf([&] { backend.connect(c.params); }).code(), 1017);
        }
        EXPECT_EQ(fake().counter("sessionCredentials"), c.credentials);
        EXPECT_EQ(fake().counter("violations"), 0) << fake().lastViolation().toStdString();
    }
}

TEST_F(OciBackendTest, RowsProcessedBeyondThirtyTwoBits)
{
    QJsonObject s = statement("delete from vexa_log");
    s.insert("rowsProcessed", 5000000000.0);
    auto session = connect(script({s}));
    Statement st(*session);
    st.setSql("delete from vexa_log");
    st.execute();
    EXPECT_EQ(st.rowsProcessed(), 5000000000LL);
}

} // namespace
} // namespace vexa::test
