// A fake Oracle client for the tests of the OCI backend: a shared library that exports the OCI functions the
// backend resolves, built from the program's own declarations, and answers from a script. It behaves as the
// client and server would where the backend depends on it: exact attribute widths, raw NUMBER and DATE
// bytes, error records and parse offsets, success with info, array and piecewise fetches, binds that must
// exist in the statement, the transaction state, DBMS_OUTPUT, a call that waits for OCIBreak. Misuse of the
// interface (a wrong handle type, a prepared statement freed instead of released, a break on the running
// call's error handle) is counted as a violation for the tests to check.

#include "FakeOciControl.h"
#include "FakeRaw.h"
#include "FakeScript.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#if defined(_WIN32)
#define VEXA_FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define VEXA_FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace vexa::oracle::oci;
using namespace vexa::fakeoci;

namespace vexa::fakeoci {

constexpr std::uint32_t kMagic = 0x0C1FA4E5;

struct HandleBase {
    explicit HandleBase(ub4 t) : type(t) {}
    virtual ~HandleBase() { magic = 0; }
    std::uint32_t magic = kMagic;
    ub4 type;
};

struct Record {
    int code;
    QString message;
};

} // namespace vexa::fakeoci

// The opaque handles of the interface, completed here.
namespace vexa::oracle::oci {

struct OCIEnv : HandleBase {
    OCIEnv() : HandleBase(OCI_HTYPE_ENV) {}
};

struct OCIError : HandleBase {
    OCIError() : HandleBase(OCI_HTYPE_ERROR) {}
    std::vector<Record> records;
};

struct OCIServer : HandleBase {
    OCIServer() : HandleBase(OCI_HTYPE_SERVER) {}
    bool attached = false;
    QString database;
};

struct OCISession : HandleBase {
    OCISession() : HandleBase(OCI_HTYPE_SESSION) {}
    QString user;
    QByteArray password;
    bool active = false;
    bool lost = false;
    ub4 mode = 0;
    bool inTransaction = false;
    bool outputEnabled = false;
    QStringList output;
};

struct OCISvcCtx : HandleBase {
    OCISvcCtx() : HandleBase(OCI_HTYPE_SVCCTX) {}
    OCIServer* server = nullptr;
    OCISession* session = nullptr;
    bool running = false;
    OCIError* runningErr = nullptr;
    bool breakRequested = false;
    bool pendingBreak = false;
};

struct OCIBind : HandleBase {
    OCIBind() : HandleBase(OCI_HTYPE_BIND) {}
    QString name;
    void* value = nullptr;
    sb8 size = 0;
    ub2 dty = 0;
    sb2* ind = nullptr;
    ub4* alen = nullptr;
    ub2* rcode = nullptr;
};

struct OCIDefine : HandleBase {
    OCIDefine() : HandleBase(OCI_HTYPE_DEFINE) {}
    void* value = nullptr;
    sb8 size = 0;
    ub2 dty = 0;
    sb2* ind = nullptr;
    ub4* rlen = nullptr;
    ub2* rcode = nullptr;
    bool dynamic = false;
    void* context = nullptr;
    OCICallbackDefine callback = nullptr;
};

struct OCIStmt : HandleBase {
    OCIStmt() : HandleBase(OCI_HTYPE_STMT) {}
    bool prepared = false; // from OCIStmtPrepare2, given back with OCIStmtRelease
    OCISvcCtx* svc = nullptr;
    QString sql;
    ub2 stmtType = 0;
    std::map<QString, std::unique_ptr<OCIBind>> binds;
    std::map<ub4, std::unique_ptr<OCIDefine>> defines;
    std::shared_ptr<Table> result;
    bool executed = false;
    bool exhausted = false;
    std::size_t position = 0;
    std::optional<ErrorDef> fetchError;
    ub2 parseOffset = 0;
    ub8 rowCount = 0;
    ub4 rowsFetched = 0;
    ub4 prefetch = 1;
};

struct OCIParam : HandleBase {
    OCIParam() : HandleBase(OCI_DTYPE_PARAM) {}
    ColumnDef column;
};

} // namespace vexa::oracle::oci

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::map<std::string, long long> counters;
    QString lastViolation;
    QJsonArray log;
    std::set<const void*> live;
};

// A program that a test starts (the batch program) cannot call vexaFakeOci_load: it is given its script
// in the file that VEXA_FAKEOCI_SCRIPT names.
State* newState()
{
    auto* s = new State;
    const QString file = qEnvironmentVariable("VEXA_FAKEOCI_SCRIPT");
    QFile f(file);
    if (!file.isEmpty() && f.open(QIODevice::ReadOnly)) {
        QString why;
        if (std::shared_ptr<Script> script = loadScript(f.readAll(), &why))
            s->script = std::move(script);
        else
            qWarning("fake OCI: %s: %s", qPrintable(file), qPrintable(why));
    }
    return s;
}

// Never destroyed: handles may be freed by the program's static destructors after ours would have run.
State& state()
{
    static State* s = newState();
    return *s;
}

long long& counter(const char* name)
{
    return state().counters[name];
}

void violation(const QString& what)
{
    ++counter("violations");
    state().lastViolation = what;
}

template <typename T> T* track(T* h)
{
    state().live.insert(h);
    return h;
}

template <typename T> sword untrack(T* h)
{
    state().live.erase(h);
    delete h;
    return OCI_SUCCESS;
}

// The handle behind a pointer, when it is a live handle of that type.
template <typename T> T* as(const void* p, ub4 type)
{
    if (!p || !state().live.count(p))
        return nullptr;
    auto* h = static_cast<T*>(const_cast<HandleBase*>(static_cast<const HandleBase*>(p)));
    return h->magic == kMagic && h->type == type ? h : nullptr;
}

QString oraText(int code, const char* text)
{
    return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(QLatin1String(text));
}

sword fail(OCIError* err, int code, const QString& message, const QStringList& more = {})
{
    if (err) {
        err->records.clear();
        err->records.push_back({code, message});
        static const QRegularExpression codeOf(QStringLiteral("^[A-Z]{3}-(\\d+)"));
        for (const QString& m : more)
            err->records.push_back({codeOf.match(m).captured(1).toInt(), m});
    }
    return OCI_ERROR;
}

sword fail(OCIError* err, const ErrorDef& e)
{
    return fail(err, e.code, e.message, e.records);
}

sword withInfo(OCIError* err, const ErrorDef& e)
{
    fail(err, e);
    return OCI_SUCCESS_WITH_INFO;
}

sword badHandle(const char* call)
{
    violation(QStringLiteral("%1: not a live handle of the right type").arg(QLatin1String(call)));
    return OCI_INVALID_HANDLE;
}

// ---- statements ----

QString firstWord(const QString& sql, int skip = 0)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z_]+"));
    QRegularExpressionMatchIterator it = word.globalMatch(sql);
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        if (i == skip)
            return m.captured(0).toLower();
    }
    return QString();
}

ub2 statementType(const QString& sql)
{
    static const std::map<QString, ub2> types = {
        {QStringLiteral("select"), OCI_STMT_SELECT},
        {QStringLiteral("with"), OCI_STMT_SELECT},
        {QStringLiteral("update"), OCI_STMT_UPDATE},
        {QStringLiteral("delete"), OCI_STMT_DELETE},
        {QStringLiteral("insert"), OCI_STMT_INSERT},
        {QStringLiteral("create"), OCI_STMT_CREATE},
        {QStringLiteral("drop"), OCI_STMT_DROP},
        {QStringLiteral("alter"), OCI_STMT_ALTER},
        {QStringLiteral("begin"), OCI_STMT_BEGIN},
        {QStringLiteral("declare"), OCI_STMT_DECLARE},
        {QStringLiteral("call"), OCI_STMT_CALL},
        {QStringLiteral("merge"), OCI_STMT_MERGE},
        {QStringLiteral("rollback"), 17},
        {QStringLiteral("commit"), 21},
    };
    const auto it = types.find(firstWord(sql));
    return it == types.end() ? 0 : it->second;
}

bool isDdl(const QString& sql)
{
    static const QStringList ddl = {QStringLiteral("create"),  QStringLiteral("drop"),
                                    QStringLiteral("alter"),   QStringLiteral("truncate"),
                                    QStringLiteral("grant"),   QStringLiteral("revoke"),
                                    QStringLiteral("comment"), QStringLiteral("rename")};
    const QString first = firstWord(sql);
    if (first == QLatin1String("alter")) {
        const QString second = firstWord(sql, 1);
        return second != QLatin1String("session") && second != QLatin1String("system");
    }
    return ddl.contains(first);
}

// The bind placeholders of a statement, upper case, as the server finds them: outside literals, quoted
// names and comments, and not the ":" of ":=".
std::set<QString> placeholders(const QString& sql)
{
    std::set<QString> names;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1].isLetter()) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') ||
                             sql[j] == QLatin1Char('$') || sql[j] == QLatin1Char('#')))
                ++j;
            names.insert(sql.mid(i + 1, j - i - 1).toUpper());
            i = j - 1;
        }
    }
    return names;
}

// A bound value as text, to compare with the script and to log: NULL as an invalid QJsonValue.
QJsonValue boundValue(const OCIBind& b)
{
    if (b.ind && *b.ind == OCI_IND_NULL)
        return QJsonValue(QJsonValue::Null);
    const char* p = static_cast<const char*>(b.value);
    const qsizetype len = b.alen ? qsizetype(*b.alen) : qsizetype(b.size);
    switch (b.dty) {
    case SQLT_INT: {
        qint64 v = 0;
        if (b.size == 8)
            std::memcpy(&v, p, 8);
        else if (b.size == 4) {
            qint32 w = 0;
            std::memcpy(&w, p, 4);
            v = w;
        }
        return QString::number(v);
    }
    case SQLT_FLT: {
        double d = 0;
        std::memcpy(&d, p, sizeof d);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case SQLT_NUM:
        return numberText(QByteArray(p, len)).value_or(QStringLiteral("<bad NUMBER>"));
    case SQLT_DAT:
        return dateText(QByteArray(p, 7)).value_or(QStringLiteral("<bad DATE>"));
    case SQLT_RSET:
        return QStringLiteral("<cursor>");
    default:
        return QString::fromUtf8(p, len);
    }
}

QString scriptText(const QJsonValue& v)
{
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// Writes a scripted value into an out variable as the server would; false (with the error set) when it does
// not fit, which a PL/SQL block raises as ORA-06502.
bool writeOut(OCIBind& b, const QJsonValue& v, OCIError* err)
{
    if (v.isNull()) {
        if (b.ind)
            *b.ind = OCI_IND_NULL;
        if (b.alen)
            *b.alen = 0;
        return true;
    }
    QByteArray bytes;
    switch (b.dty) {
    case SQLT_INT: {
        const qint64 i = qint64(v.toDouble());
        bytes = QByteArray(reinterpret_cast<const char*>(&i), 8).left(qsizetype(b.size));
        break;
    }
    case SQLT_FLT: {
        const double d = v.isString() ? v.toString().toDouble() : v.toDouble();
        bytes = QByteArray(reinterpret_cast<const char*>(&d), sizeof d);
        break;
    }
    case SQLT_NUM:
        bytes = numberBytes(scriptText(v)).value_or(QByteArray());
        break;
    case SQLT_DAT:
        bytes = dateBytes(v.toString()).value_or(QByteArray());
        break;
    default:
        bytes = scriptText(v).toUtf8();
        if (b.dty == SQLT_STR)
            bytes.append('\0');
        break;
    }
    if (bytes.size() > b.size) {
        fail(err, 6502, oraText(6502, "PL/SQL: numeric or value error: character string buffer too small"));
        return false;
    }
    std::memcpy(b.value, bytes.constData(), std::size_t(bytes.size()));
    if (b.alen)
        *b.alen = ub4(b.dty == SQLT_STR ? bytes.size() - 1 : bytes.size());
    if (b.ind)
        *b.ind = OCI_IND_NOTNULL;
    if (b.rcode)
        *b.rcode = 0;
    return true;
}

std::shared_ptr<Table> singleCell(const char* column, const QString* text)
{
    auto t = std::make_shared<Table>();
    ColumnDef c;
    c.name = column;
    c.type = SQLT_CHR;
    c.size = 4000;
    c.charSize = 4000;
    t->columns.push_back(c);
    if (text) {
        const QByteArray b = text->toUtf8();
        t->addCell(&b);
    } else {
        t->addCell(nullptr);
    }
    return t;
}

// The server's side of the block the backend reads DBMS_OUTPUT with: the same packing, done here in C++.
sword readOutputBlock(OCIStmt& s, OCISession& session, OCIError* err)
{
    ++counter("outputReads");
    static const QRegularExpression roomOf(QStringLiteral("l_room constant pls_integer := (\\d+)"));
    const QRegularExpressionMatch m = roomOf.match(s.sql);
    if (!m.hasMatch())
        return fail(err, 6550, oraText(6550, "line 1, column 1: the fake knows no such output block"));
    const int room = m.captured(1).toInt();
    QString lines;
    int packed = 0; // characters, as LENGTH counts them
    QJsonValue spill = QJsonValue(QJsonValue::Null);
    int spilled = 0;
    int done = 0;
    for (;;) {
        if (session.output.isEmpty()) {
            done = 1;
            break;
        }
        const QString line = session.output.takeFirst();
        const int length = int(line.toUcs4().size());
        if (packed + 5 + length > room) {
            spill = line.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(line);
            spilled = 1;
            break;
        }
        lines += QStringLiteral("%1").arg(length, 5, 10, QLatin1Char('0')) + line;
        packed += 5 + length;
    }
    const std::pair<const char*, QJsonValue> outs[] = {
        {"LINES", lines.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(lines)},
        {"SPILL", spill},
        {"SPILLED", spilled},
        {"DONE", done},
    };
    for (const auto& [name, value] : outs) {
        const auto it = s.binds.find(QLatin1String(name));
        if (it == s.binds.end())
            return fail(err, 1008, oraText(1008, "not all variables bound"));
        if (!writeOut(*it->second, value, err))
            return OCI_ERROR;
    }
    return OCI_SUCCESS;
}

void applyTransaction(OCISession& session, const OCIStmt& s, const StatementDef* def, bool succeeded)
{
    if (def && def->transaction && succeeded) {
        session.inTransaction = *def->transaction;
        return;
    }
    if (isDdl(s.sql)) { // committed before it runs, even when it then fails
        session.inTransaction = false;
        return;
    }
    if (!succeeded)
        return;
    static const QRegularExpression forUpdate(QStringLiteral("\\bfor\\s+update\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString first = firstWord(s.sql);
    if (s.stmtType == OCI_STMT_UPDATE || s.stmtType == OCI_STMT_DELETE || s.stmtType == OCI_STMT_INSERT ||
        s.stmtType == OCI_STMT_MERGE || first == QLatin1String("lock") ||
        (s.stmtType == OCI_STMT_SELECT && forUpdate.match(s.sql).hasMatch()))
        session.inTransaction = true;
    else if (first == QLatin1String("commit") ||
             (first == QLatin1String("rollback") && firstWord(s.sql, 1) != QLatin1String("to")))
        session.inTransaction = false;
}

bool compatible(ub2 column, ub2 dty)
{
    switch (column) {
    case SQLT_NUM:
        return dty == SQLT_NUM;
    case SQLT_DAT:
        return dty == SQLT_DAT;
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_RDD:
    case SQLT_TIMESTAMP:
    case SQLT_LNG:
    case SQLT_CLOB:
        return dty == SQLT_CHR || dty == SQLT_STR || dty == SQLT_LNG;
    case SQLT_BIN:
    case SQLT_LBI:
    case SQLT_BLOB:
        return dty == SQLT_BIN || dty == SQLT_LBI;
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT:
        return dty == SQLT_BDOUBLE;
    default:
        return false;
    }
}

// Copies one cell into row `row` of a define; true when it had to be cut.
bool fillFixed(OCIDefine& d, const Table& t, std::size_t tableRow, std::size_t col, ub4 row)
{
    char* dest = static_cast<char*>(d.value) + std::size_t(d.size) * row;
    sb2* ind = d.ind ? d.ind + row : nullptr;
    ub4* rlen = d.rlen ? d.rlen + row : nullptr;
    ub2* rcode = d.rcode ? d.rcode + row : nullptr;
    if (t.isNull(tableRow, col)) {
        if (ind)
            *ind = OCI_IND_NULL;
        if (rlen)
            *rlen = 0;
        if (rcode)
            *rcode = 1405;
        return false;
    }
    const int len = t.length(tableRow, col);
    const sb8 room = d.dty == SQLT_STR ? d.size - 1 : d.size;
    const bool cut = len > room;
    const int n = cut ? int(room) : len;
    std::memcpy(dest, t.data(tableRow, col), std::size_t(n));
    if (d.dty == SQLT_STR)
        dest[n] = '\0';
    if (ind)
        *ind = cut ? sb2(len > 32767 ? -2 : len) : OCI_IND_NOTNULL;
    if (rlen)
        *rlen = ub4(n);
    if (rcode)
        *rcode = cut ? 1406 : 0;
    return cut;
}

// Hands one cell to a dynamic define piece by piece; false (with the error set) when the callback refuses.
bool fillDynamic(OCIDefine& d, const Table& t, std::size_t tableRow, std::size_t col, ub4 row, OCIError* err)
{
    const bool isNull = t.isNull(tableRow, col);
    const char* src = isNull ? nullptr : t.data(tableRow, col);
    std::size_t left = isNull ? 0 : std::size_t(t.length(tableRow, col));
    ub1 piece = OCI_FIRST_PIECE;
    for (;;) {
        void* buffer = nullptr;
        ub4* length = nullptr;
        void* ind = nullptr;
        ub2* rcode = nullptr;
        ++counter("callbacks");
        const sb4 rc = d.callback(d.context, &d, row, &buffer, &length, &piece, &ind, &rcode);
        if (rc != OCI_CONTINUE) {
            fail(err, 24343, oraText(24343, "user defined callback error"));
            return false;
        }
        if (!buffer || !length || !ind || (!isNull && *length == 0)) {
            violation(QStringLiteral("a dynamic define callback gave no buffer, length or indicator"));
            fail(err, 24343, oraText(24343, "user defined callback error"));
            return false;
        }
        const std::size_t n = std::min<std::size_t>(left, *length);
        if (n)
            std::memcpy(buffer, src, n);
        src += n;
        left -= n;
        *length = ub4(n);
        *static_cast<sb2*>(ind) = isNull ? OCI_IND_NULL : OCI_IND_NOTNULL;
        if (rcode)
            *rcode = isNull ? 1405 : 0;
        if (left == 0)
            return true;
        piece = OCI_NEXT_PIECE;
    }
}

const StatementDef* findRule(const Script& script, const OCIStmt& s, QString* mismatch)
{
    const QString sql = collapse(s.sql);
    for (const StatementDef& def : script.statements) {
        if (def.sql != sql)
            continue;
        bool fits = true;
        for (const auto& [name, want] : def.expectBinds) {
            const auto it = s.binds.find(name);
            const QJsonValue got =
                it == s.binds.end() ? QJsonValue(QJsonValue::Undefined) : boundValue(*it->second);
            const bool same =
                want.isNull() ? got.isNull()
                              : (!got.isNull() && !got.isUndefined() && got.toString() == scriptText(want));
            if (!same) {
                *mismatch = QStringLiteral("bind %1 is %2, the script expects %3")
                                .arg(name, got.isNull() ? QStringLiteral("NULL") : got.toString(),
                                     want.isNull() ? QStringLiteral("NULL") : scriptText(want));
                fits = false;
                break;
            }
        }
        if (fits)
            return &def;
    }
    return nullptr;
}

void logExecute(const OCIStmt& s, ub4 iters)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("sql"), s.sql);
    entry.insert(QStringLiteral("iters"), double(iters));
    QJsonObject binds;
    QJsonObject types;
    for (const auto& [name, b] : s.binds) {
        binds.insert(name, boundValue(*b));
        types.insert(name, QJsonArray{double(b->dty), double(b->size)});
    }
    entry.insert(QStringLiteral("binds"), binds);
    entry.insert(QStringLiteral("bindTypes"), types);
    state().log.append(entry);
}

int copyText(const QByteArray& text, char* buffer, int size)
{
    if (buffer && size > 0) {
        const int n = std::min<int>(size - 1, int(text.size()));
        std::memcpy(buffer, text.constData(), std::size_t(n));
        buffer[n] = '\0';
    }
    return int(text.size());
}

OCISession* liveSession(OCISvcCtx* svc)
{
    OCISession* s = svc ? as<OCISession>(svc->session, OCI_HTYPE_SESSION) : nullptr;
    return s && s->active && !s->lost ? s : nullptr;
}

} // namespace

// ---- the interface ----

VEXA_FAKE_EXPORT sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, void*, void* (*)(void*, std::size_t),
                                       void* (*)(void*, void*, std::size_t), void (*)(void*, void*),
                                       std::size_t, void**, ub2 charset, ub2 ncharset)
{
    std::lock_guard lock(state().mutex);
    ++counter("envCreated");
    counter("envMode") = mode;
    counter("envCharset") = charset;
    counter("envNcharset") = ncharset;
    *envhpp = track(new OCIEnv);
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, std::size_t xtramemSz,
                                      void**)
{
    std::lock_guard lock(state().mutex);
    if (!as<OCIEnv>(parenth, OCI_HTYPE_ENV) || !hndlpp)
        return badHandle("OCIHandleAlloc");
    if (xtramemSz != 0)
        violation(QStringLiteral("OCIHandleAlloc asked for extra memory"));
    switch (type) {
    case OCI_HTYPE_ERROR:
        *hndlpp = track(new OCIError);
        break;
    case OCI_HTYPE_SVCCTX:
        *hndlpp = track(new OCISvcCtx);
        break;
    case OCI_HTYPE_STMT:
        *hndlpp = track(new OCIStmt);
        break;
    case OCI_HTYPE_SERVER:
        *hndlpp = track(new OCIServer);
        break;
    case OCI_HTYPE_SESSION:
        *hndlpp = track(new OCISession);
        break;
    default:
        violation(QStringLiteral("OCIHandleAlloc of handle type %1").arg(type));
        return OCI_INVALID_HANDLE;
    }
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIHandleFree(void* hndlp, ub4 type)
{
    std::lock_guard lock(state().mutex);
    switch (type) {
    case OCI_HTYPE_ENV:
        if (auto* h = as<OCIEnv>(hndlp, type))
            return untrack(h);
        break;
    case OCI_HTYPE_ERROR:
        if (auto* h = as<OCIError>(hndlp, type))
            return untrack(h);
        break;
    case OCI_HTYPE_SVCCTX:
        if (auto* h = as<OCISvcCtx>(hndlp, type))
            return untrack(h);
        break;
    case OCI_HTYPE_SERVER:
        if (auto* h = as<OCIServer>(hndlp, type)) {
            if (h->attached)
                violation(QStringLiteral("a server handle was freed while attached"));
            return untrack(h);
        }
        break;
    case OCI_HTYPE_SESSION:
        if (auto* h = as<OCISession>(hndlp, type)) {
            if (h->active && !h->lost)
                violation(QStringLiteral("a session handle was freed while its session was open"));
            return untrack(h);
        }
        break;
    case OCI_HTYPE_STMT:
        if (auto* h = as<OCIStmt>(hndlp, type)) {
            if (h->prepared)
                violation(QStringLiteral("a statement from OCIStmtPrepare2 was freed instead of released"));
            return untrack(h);
        }
        break;
    default:
        break;
    }
    return badHandle("OCIHandleFree");
}

VEXA_FAKE_EXPORT sword OCIDescriptorFree(void* descp, ub4 type)
{
    std::lock_guard lock(state().mutex);
    auto* p = as<OCIParam>(descp, OCI_DTYPE_PARAM);
    if (!p || type != OCI_DTYPE_PARAM)
        return badHandle("OCIDescriptorFree");
    untrack(p);
    return OCI_SUCCESS;
}

namespace {

template <typename T> sword put(void* attributep, ub4* sizep, T value)
{
    // Exactly the attribute's width: a reader with a wider variable sees whatever it held before.
    std::memcpy(attributep, &value, sizeof value);
    if (sizep)
        *sizep = sizeof value;
    return OCI_SUCCESS;
}

sword illegalAttribute(OCIError* err, ub4 attr, ub4 handleType)
{
    return fail(err, 24315,
                oraText(24315, "illegal attribute type") +
                    QStringLiteral(" (%1 on handle type %2)").arg(attr).arg(handleType));
}

} // namespace

VEXA_FAKE_EXPORT sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep,
                                  ub4 attrtype, OCIError* errhp)
{
    std::lock_guard lock(state().mutex);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!err || !attributep)
        return badHandle("OCIAttrGet");
    err->records.clear();
    switch (trghndltyp) {
    case OCI_HTYPE_STMT: {
        OCIStmt* s = as<OCIStmt>(trgthndlp, trghndltyp);
        if (!s)
            return badHandle("OCIAttrGet");
        switch (attrtype) {
        case OCI_ATTR_STMT_TYPE:
            return put<ub2>(attributep, sizep, s->stmtType);
        case OCI_ATTR_PARAM_COUNT:
            return put<ub4>(attributep, sizep, s->result ? ub4(s->result->columns.size()) : 0);
        case OCI_ATTR_PARSE_ERROR_OFFSET:
            return put<ub2>(attributep, sizep, s->parseOffset);
        case OCI_ATTR_ROW_COUNT:
            return put<ub4>(attributep, sizep, ub4(s->rowCount));
        case OCI_ATTR_UB8_ROW_COUNT:
            return put<ub8>(attributep, sizep, s->rowCount);
        case OCI_ATTR_ROWS_FETCHED:
            return put<ub4>(attributep, sizep, s->rowsFetched);
        case OCI_ATTR_PREFETCH_ROWS:
            return put<ub4>(attributep, sizep, s->prefetch);
        default:
            return illegalAttribute(err, attrtype, trghndltyp);
        }
    }
    case OCI_DTYPE_PARAM: {
        OCIParam* p = as<OCIParam>(trgthndlp, trghndltyp);
        if (!p)
            return badHandle("OCIAttrGet");
        const ColumnDef& c = p->column;
        switch (attrtype) {
        case OCI_ATTR_DATA_TYPE:
            return put<ub2>(attributep, sizep, c.type);
        case OCI_ATTR_DATA_SIZE:
            return put<ub2>(attributep, sizep, c.size);
        case OCI_ATTR_NAME:
            *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(c.name.constData());
            if (sizep)
                *sizep = ub4(c.name.size());
            return OCI_SUCCESS;
        case OCI_ATTR_PRECISION:
            return put<sb2>(attributep, sizep, c.precision);
        case OCI_ATTR_SCALE:
            return put<sb1>(attributep, sizep, c.scale);
        case OCI_ATTR_IS_NULL:
            return put<ub1>(attributep, sizep, c.nullable ? 1 : 0);
        case OCI_ATTR_CHAR_SIZE:
            return put<ub2>(attributep, sizep, c.charSize);
        default:
            return illegalAttribute(err, attrtype, trghndltyp);
        }
    }
    case OCI_HTYPE_SESSION: {
        OCISession* s = as<OCISession>(trgthndlp, trghndltyp);
        if (!s)
            return badHandle("OCIAttrGet");
        if (attrtype == OCI_ATTR_TRANSACTION_IN_PROGRESS && !state().script->noTransactionAttribute)
            return put<boolean>(attributep, sizep, s->inTransaction ? 1 : 0);
        return illegalAttribute(err, attrtype, trghndltyp);
    }
    default:
        return illegalAttribute(err, attrtype, trghndltyp);
    }
}

VEXA_FAKE_EXPORT sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                                  OCIError* errhp)
{
    std::lock_guard lock(state().mutex);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!err)
        return badHandle("OCIAttrSet");
    err->records.clear();
    if (trghndltyp == OCI_HTYPE_SVCCTX) {
        OCISvcCtx* svc = as<OCISvcCtx>(trgthndlp, trghndltyp);
        if (!svc)
            return badHandle("OCIAttrSet");
        if (attrtype == OCI_ATTR_SERVER && as<OCIServer>(attributep, OCI_HTYPE_SERVER)) {
            svc->server = static_cast<OCIServer*>(attributep);
            return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_SESSION && as<OCISession>(attributep, OCI_HTYPE_SESSION)) {
            svc->session = static_cast<OCISession*>(attributep);
            return OCI_SUCCESS;
        }
    } else if (trghndltyp == OCI_HTYPE_SESSION) {
        OCISession* s = as<OCISession>(trgthndlp, trghndltyp);
        if (!s)
            return badHandle("OCIAttrSet");
        const QByteArray value(static_cast<const char*>(attributep), qsizetype(size));
        if (attrtype == OCI_ATTR_USERNAME) {
            s->user = QString::fromUtf8(value);
            return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_PASSWORD) {
            s->password = value;
            return OCI_SUCCESS;
        }
    } else if (trghndltyp == OCI_HTYPE_STMT) {
        OCIStmt* s = as<OCIStmt>(trgthndlp, trghndltyp);
        if (!s)
            return badHandle("OCIAttrSet");
        if (attrtype == OCI_ATTR_PREFETCH_ROWS) {
            if (size != 0 && size != sizeof(ub4))
                violation(QStringLiteral("OCI_ATTR_PREFETCH_ROWS set with %1 bytes").arg(size));
            std::memcpy(&s->prefetch, attributep, sizeof(ub4));
            counter("lastPrefetch") = s->prefetch;
            return OCI_SUCCESS;
        }
    }
    return illegalAttribute(err, attrtype, trghndltyp);
}

VEXA_FAKE_EXPORT sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos)
{
    std::lock_guard lock(state().mutex);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    OCIStmt* s = as<OCIStmt>(hndlp, OCI_HTYPE_STMT);
    if (!err || !s || htype != OCI_HTYPE_STMT || !parmdpp)
        return badHandle("OCIParamGet");
    err->records.clear();
    if (!s->executed || !s->result)
        return fail(err, 24338, oraText(24338, "statement handle not executed"));
    if (pos < 1 || pos > s->result->columns.size())
        return fail(err, 24334, oraText(24334, "no descriptor for this position"));
    auto* p = track(new OCIParam);
    p->column = s->result->columns[pos - 1];
    *parmdpp = p;
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink,
                                       sb4 dblinkLen, ub4)
{
    std::lock_guard lock(state().mutex);
    OCIServer* srv = as<OCIServer>(srvhp, OCI_HTYPE_SERVER);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!srv || !err)
        return badHandle("OCIServerAttach");
    err->records.clear();
    srv->database = QString::fromUtf8(reinterpret_cast<const char*>(dblink), dblinkLen);
    srv->attached = true;
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4)
{
    std::lock_guard lock(state().mutex);
    OCIServer* srv = as<OCIServer>(srvhp, OCI_HTYPE_SERVER);
    if (!srv || !as<OCIError>(errhp, OCI_HTYPE_ERROR))
        return badHandle("OCIServerDetach");
    srv->attached = false;
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt,
                                       ub4 mode)
{
    std::lock_guard lock(state().mutex);
    OCISvcCtx* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    OCISession* s = as<OCISession>(usrhp, OCI_HTYPE_SESSION);
    if (!svc || !err || !s)
        return badHandle("OCISessionBegin");
    err->records.clear();
    const bool external = credt == OCI_CRED_EXT;
    if (credt != OCI_CRED_RDBMS && !external)
        violation(QStringLiteral("OCISessionBegin with credentials %1").arg(credt));
    counter("sessionCredentials") = credt;
    // The client refuses external credentials on a session that was given a user or a password.
    if (external && (!s->user.isEmpty() || !s->password.isEmpty())) {
        violation(QStringLiteral("OCISessionBegin with external credentials and a user or password"));
        return fail(err, 1017, oraText(1017, "invalid username/password; logon denied"));
    }
    if (!svc->server || !svc->server->attached)
        return fail(err, 24327, oraText(24327, "need explicit attach before authenticating a user"));
    counter("sessionMode") = mode;
    const Script& script = *state().script;
    std::optional<ErrorDef> warning;
    if (script.hasLogons) {
        const LogonDef* rule = nullptr;
        for (const LogonDef& l : script.logons) {
            if (l.external != external)
                continue;
            const bool userFits = l.user.isEmpty() || l.user.compare(s->user, Qt::CaseInsensitive) == 0;
            const bool dbFits =
                l.database.isEmpty() || l.database.compare(svc->server->database, Qt::CaseInsensitive) == 0;
            if (userFits && dbFits) {
                rule = &l;
                break;
            }
        }
        if (!rule || (!rule->password.isEmpty() && rule->password.toUtf8() != s->password))
            return fail(err, 1017, oraText(1017, "invalid username/password; logon denied"));
        if (rule->error)
            return fail(err, *rule->error);
        warning = rule->warning;
    }
    s->active = true;
    s->lost = false;
    s->mode = mode;
    s->inTransaction = false;
    s->outputEnabled = false;
    s->output.clear();
    return warning ? withInfo(err, *warning) : OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4)
{
    std::lock_guard lock(state().mutex);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    OCISession* s = as<OCISession>(usrhp, OCI_HTYPE_SESSION);
    if (!as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX) || !err || !s)
        return badHandle("OCISessionEnd");
    err->records.clear();
    const bool wasLost = s->lost;
    s->active = false;
    s->inTransaction = false;
    s->output.clear();
    if (wasLost)
        return fail(err, 3114, oraText(3114, "not connected to ORACLE"));
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmtp, OCIError* errhp,
                                       const OraText* stmt, ub4 stmtLen, const OraText* key, ub4,
                                       ub4 language, ub4)
{
    std::lock_guard lock(state().mutex);
    OCISvcCtx* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!svc || !err || !stmtp || !stmt)
        return badHandle("OCIStmtPrepare2");
    err->records.clear();
    if (key)
        violation(QStringLiteral("OCIStmtPrepare2 with a cache key"));
    if (language != OCI_NTV_SYNTAX)
        violation(QStringLiteral("OCIStmtPrepare2 with language %1").arg(language));
    auto* s = track(new OCIStmt);
    s->prepared = true;
    s->svc = svc;
    s->sql = QString::fromUtf8(reinterpret_cast<const char*>(stmt), qsizetype(stmtLen));
    s->stmtType = statementType(s->sql);
    *stmtp = s;
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIStmtRelease(OCIStmt* stmtp, OCIError* errhp, const OraText*, ub4, ub4)
{
    std::lock_guard lock(state().mutex);
    OCIStmt* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    if (!s || !as<OCIError>(errhp, OCI_HTYPE_ERROR))
        return badHandle("OCIStmtRelease");
    if (!s->prepared)
        violation(QStringLiteral("OCIStmtRelease of a statement that OCIHandleAlloc made"));
    untrack(s);
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIBindByName2(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp,
                                      const OraText* placeholder, sb4 placehLen, void* valuep, sb8 valueSz,
                                      ub2 dty, void* indp, ub4* alenp, ub2* rcodep, ub4 maxarrLen,
                                      ub4* curelep, ub4)
{
    std::lock_guard lock(state().mutex);
    OCIStmt* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err || !bindpp || !placeholder)
        return badHandle("OCIBindByName2");
    err->records.clear();
    QString name = QString::fromUtf8(reinterpret_cast<const char*>(placeholder), placehLen).toUpper();
    if (!name.startsWith(QLatin1Char(':')))
        violation(QStringLiteral("bind name without its colon: ") + name);
    else
        name.remove(0, 1);
    if (!placeholders(s->sql).count(name))
        return fail(err, 1036, oraText(1036, "illegal variable name/number"));
    if (maxarrLen != 0 || curelep)
        violation(QStringLiteral("array bind of ") + name);
    const bool sizeOk = dty == SQLT_INT   ? (valueSz == 4 || valueSz == 8)
                        : dty == SQLT_FLT ? (valueSz == 4 || valueSz == 8)
                        : dty == SQLT_DAT ? valueSz == 7
                        : dty == SQLT_NUM ? (valueSz > 0 && valueSz <= 22)
                        : dty == SQLT_RSET
                            ? (valuep && as<OCIStmt>(*static_cast<OCIStmt**>(valuep), OCI_HTYPE_STMT))
                            : valueSz > 0;
    if (!sizeOk)
        violation(QStringLiteral("bind %1 of type %2 with %3 bytes").arg(name).arg(dty).arg(valueSz));
    auto b = std::make_unique<OCIBind>();
    b->name = name;
    b->value = valuep;
    b->size = valueSz;
    b->dty = dty;
    b->ind = static_cast<sb2*>(indp);
    b->alen = alenp;
    b->rcode = rcodep;
    *bindpp = b.get();
    s->binds[name] = std::move(b);
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIDefineByPos2(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position,
                                       void* valuep, sb8 valueSz, ub2 dty, void* indp, ub4* rlenp,
                                       ub2* rcodep, ub4 mode)
{
    std::lock_guard lock(state().mutex);
    OCIStmt* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err || !defnpp)
        return badHandle("OCIDefineByPos2");
    err->records.clear();
    if (!s->executed || !s->result)
        return fail(err, 24338, oraText(24338, "statement handle not executed"));
    if (position < 1 || position > s->result->columns.size())
        return fail(err, 1007, oraText(1007, "variable not in select list"));
    const ColumnDef& c = s->result->columns[position - 1];
    if (!compatible(c.type, dty))
        return fail(err, 932, oraText(932, "inconsistent datatypes"));
    const bool dynamic = mode == OCI_DYNAMIC_FETCH;
    if (!dynamic && (!valuep || valueSz <= 0 || !indp))
        violation(QStringLiteral("define of column %1 without a buffer or indicator").arg(position));
    auto d = std::make_unique<OCIDefine>();
    d->value = valuep;
    d->size = valueSz;
    d->dty = dty;
    d->ind = static_cast<sb2*>(indp);
    d->rlen = rlenp;
    d->rcode = rcodep;
    d->dynamic = dynamic;
    *defnpp = d.get();
    s->defines[position] = std::move(d);
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIDefineDynamic(OCIDefine* defnp, OCIError* errhp, void* octxp,
                                        OCICallbackDefine ocbfp)
{
    std::lock_guard lock(state().mutex);
    if (!defnp || defnp->magic != kMagic || defnp->type != OCI_HTYPE_DEFINE ||
        !as<OCIError>(errhp, OCI_HTYPE_ERROR))
        return badHandle("OCIDefineDynamic");
    if (!defnp->dynamic)
        violation(QStringLiteral("OCIDefineDynamic on a define without OCI_DYNAMIC_FETCH"));
    defnp->context = octxp;
    defnp->callback = ocbfp;
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4,
                                      const OCISnapshot*, OCISnapshot*, ub4 mode)
{
    State& st = state();
    std::unique_lock lock(st.mutex);
    OCISvcCtx* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    OCIStmt* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!svc || !s || !err)
        return badHandle("OCIStmtExecute");
    err->records.clear();
    ++counter("executes");
    if (mode != OCI_DEFAULT)
        violation(QStringLiteral("OCIStmtExecute with mode %1").arg(mode));
    OCISession* session = liveSession(svc);
    if (!session)
        return fail(err, 3114, oraText(3114, "not connected to ORACLE"));
    if (svc->pendingBreak) {
        svc->pendingBreak = false;
        return fail(err, 1013, oraText(1013, "user requested cancel of current operation"));
    }
    if (!isDdl(s->sql)) {
        for (const QString& name : placeholders(s->sql)) {
            if (!s->binds.count(name))
                return fail(err, 1008, oraText(1008, "not all variables bound"));
        }
    }
    if (s->stmtType == OCI_STMT_SELECT && iters != 0 && s->defines.empty())
        return fail(err, 24374, oraText(24374, "define not done before fetch or execute and fetch"));
    if (s->stmtType != OCI_STMT_SELECT && iters == 0)
        return fail(err, 24333, oraText(24333, "zero iteration count"));
    logExecute(*s, iters);

    s->executed = false;
    s->exhausted = false;
    s->result.reset();
    s->fetchError.reset();
    s->position = 0;
    s->rowCount = 0;
    s->rowsFetched = 0;
    s->parseOffset = 0;
    s->defines.clear();

    QString mismatch;
    const StatementDef* def = findRule(*st.script, *s, &mismatch);
    const QString lower = s->sql.toLower();
    if (!def) {
        if (lower.contains(QLatin1String("dbms_output.get_line"))) {
            return readOutputBlock(*s, *session, err);
        } else if (lower.contains(QLatin1String("dbms_output.enable"))) {
            session->outputEnabled = true;
            return OCI_SUCCESS;
        } else if (lower.contains(QLatin1String("dbms_output.disable"))) {
            session->outputEnabled = false;
            session->output.clear();
            return OCI_SUCCESS;
        } else if (lower.contains(QLatin1String("dbms_transaction.local_transaction_id"))) {
            const QString id = QStringLiteral("7.12.3456");
            s->result = singleCell("LOCAL_TRANSACTION_ID", session->inTransaction ? &id : nullptr);
            s->executed = true;
            return OCI_SUCCESS;
        } else if (lower.contains(QLatin1String("from v$version"))) {
            const QString banner = st.script->serverRelease.section(QLatin1Char('\n'), 0, 0);
            s->result = singleCell("BANNER", &banner);
            s->executed = true;
            return OCI_SUCCESS;
        }
        if (!mismatch.isEmpty())
            return fail(err, 1008, QStringLiteral("ORA-01008: fake OCI: ") + mismatch);
        return fail(err, 900,
                    oraText(900, "invalid SQL statement") + QStringLiteral(" (fake OCI has no script for: ") +
                        s->sql.simplified().left(200) + QLatin1Char(')'));
    }

    if (def->block) {
        svc->running = true;
        svc->runningErr = err;
        ++counter("blocked");
        st.changed.notify_all();
        st.changed.wait_for(lock, std::chrono::seconds(60), [&] { return svc->breakRequested; });
        --counter("blocked");
        svc->running = false;
        svc->runningErr = nullptr;
        const bool broken = svc->breakRequested;
        svc->breakRequested = false;
        if (!broken)
            return fail(err, 99999,
                        QStringLiteral("fake OCI: the call waited 60 s for a break that never came"));
        return fail(err, 1013, oraText(1013, "user requested cancel of current operation"));
    }
    if (def->lostSession) {
        session->lost = true;
        session->inTransaction = false;
        return fail(err, 3113, oraText(3113, "end-of-file on communication channel"));
    }
    if (session->outputEnabled)
        session->output += def->output;
    if (def->error && !def->error->atFetch) {
        s->parseOffset = ub2(def->error->offset);
        applyTransaction(*session, *s, def, false);
        return fail(err, *def->error);
    }
    for (const auto& [name, value] : def->out) {
        const auto it = s->binds.find(name);
        if (it == s->binds.end())
            return fail(err, 99998,
                        QStringLiteral("fake OCI: the script sets %1, which is not bound").arg(name));
        if (!writeOut(*it->second, value, err))
            return OCI_ERROR;
    }
    for (const auto& [name, table] : def->cursors) {
        const auto it = s->binds.find(name);
        if (it == s->binds.end() || it->second->dty != SQLT_RSET)
            return fail(err, 99998, QStringLiteral("fake OCI: %1 is not bound as a cursor").arg(name));
        OCIStmt* target = as<OCIStmt>(*static_cast<OCIStmt**>(it->second->value), OCI_HTYPE_STMT);
        if (!target)
            return badHandle("OCIStmtExecute (cursor variable)");
        target->svc = svc;
        target->stmtType = OCI_STMT_SELECT;
        target->result = table;
        target->executed = true;
        target->exhausted = false;
        target->position = 0;
        target->defines.clear();
    }
    s->rowCount = ub8(def->rowsProcessed);
    if (s->stmtType == OCI_STMT_SELECT) {
        s->result = def->result ? def->result : std::make_shared<Table>();
        s->executed = true;
        if (def->error && def->error->atFetch)
            s->fetchError = def->error;
    }
    applyTransaction(*session, *s, def, true);
    return def->warning ? withInfo(err, *def->warning) : OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4, ub4)
{
    std::lock_guard lock(state().mutex);
    OCIStmt* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!s || !err)
        return badHandle("OCIStmtFetch2");
    err->records.clear();
    ++counter("fetches");
    counter("lastFetchRows") = nrows;
    counter("maxFetchRows") = std::max<long long>(counter("maxFetchRows"), nrows);
    if (orientation != OCI_FETCH_NEXT)
        violation(QStringLiteral("OCIStmtFetch2 with orientation %1").arg(orientation));
    if (!s->executed || !s->result)
        return fail(err, 24338, oraText(24338, "statement handle not executed"));
    if (!liveSession(s->svc))
        return fail(err, 3114, oraText(3114, "not connected to ORACLE"));
    if (s->svc->pendingBreak) {
        s->svc->pendingBreak = false;
        return fail(err, 1013, oraText(1013, "user requested cancel of current operation"));
    }
    if (s->exhausted)
        return fail(err, 1002, oraText(1002, "fetch out of sequence"));
    const Table& t = *s->result;
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        const auto it = s->defines.find(ub4(c + 1));
        if (it == s->defines.end())
            return fail(err, 24374, oraText(24374, "define not done before fetch or execute and fetch"));
        if (it->second->dynamic && !it->second->callback)
            return fail(err, 24374, oraText(24374, "define not done before fetch or execute and fetch"));
    }
    s->rowsFetched = 0;
    if (nrows == 0) { // cancels the cursor
        s->exhausted = true;
        return OCI_SUCCESS;
    }
    bool cut = false;
    ub4 row = 0;
    for (; row < nrows && s->position < t.rowCount(); ++row, ++s->position) {
        if (s->fetchError && s->position >= s->fetchError->afterRows) {
            s->rowsFetched = row;
            s->exhausted = true;
            return fail(err, *s->fetchError);
        }
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            OCIDefine& d = *s->defines[ub4(c + 1)];
            if (d.dynamic) {
                if (!fillDynamic(d, t, s->position, c, row, err)) {
                    s->rowsFetched = row;
                    return OCI_ERROR;
                }
            } else {
                cut = fillFixed(d, t, s->position, c, row) || cut;
            }
        }
    }
    s->rowsFetched = row;
    s->rowCount += row;
    if (row < nrows) {
        s->exhausted = true;
        return OCI_NO_DATA;
    }
    if (cut) {
        fail(err, 24345, oraText(24345, "A Truncation or null fetch error occurred"));
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp,
                                   ub4 bufsiz, ub4 type)
{
    std::lock_guard lock(state().mutex);
    OCIError* err = as<OCIError>(hndlp, OCI_HTYPE_ERROR);
    if (!err || type != OCI_HTYPE_ERROR)
        return badHandle("OCIErrorGet");
    if (recordno < 1 || recordno > err->records.size())
        return OCI_NO_DATA;
    const Record& r = err->records[recordno - 1];
    if (errcodep)
        *errcodep = r.code;
    // As the client does: each record's text ends in a line break.
    copyText((r.message + QLatin1Char('\n')).toUtf8(), reinterpret_cast<char*>(bufp), int(bufsiz));
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4)
{
    std::lock_guard lock(state().mutex);
    OCISvcCtx* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    if (!svc || !err)
        return badHandle("OCITransCommit");
    err->records.clear();
    OCISession* s = liveSession(svc);
    if (!s)
        return fail(err, 3114, oraText(3114, "not connected to ORACLE"));
    s->inTransaction = false;
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags)
{
    return OCITransCommit(svchp, errhp, flags); // the same to the state the fake keeps
}

#ifndef VEXA_FAKEOCI_NO_BREAK
VEXA_FAKE_EXPORT sword OCIBreak(void* hndlp, OCIError* errhp)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    OCISvcCtx* svc = as<OCISvcCtx>(hndlp, OCI_HTYPE_SVCCTX);
    if (!svc || !as<OCIError>(errhp, OCI_HTYPE_ERROR))
        return badHandle("OCIBreak");
    ++counter("breaks");
    if (svc->running) {
        if (errhp == svc->runningErr)
            violation(QStringLiteral("OCIBreak used the error handle of the call it breaks"));
        svc->breakRequested = true;
        st.changed.notify_all();
    } else {
        // Nothing runs: the break reaches the server anyway and spoils the next call unless reset.
        svc->pendingBreak = true;
    }
    return OCI_SUCCESS;
}
#endif

VEXA_FAKE_EXPORT sword OCIReset(void* hndlp, OCIError* errhp)
{
    std::lock_guard lock(state().mutex);
    OCISvcCtx* svc = as<OCISvcCtx>(hndlp, OCI_HTYPE_SVCCTX);
    if (!svc || !as<OCIError>(errhp, OCI_HTYPE_ERROR))
        return badHandle("OCIReset");
    ++counter("resets");
    svc->pendingBreak = false;
    return OCI_SUCCESS;
}

VEXA_FAKE_EXPORT sword OCIServerRelease(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype,
                                        ub4* version)
{
    std::lock_guard lock(state().mutex);
    OCIError* err = as<OCIError>(errhp, OCI_HTYPE_ERROR);
    OCISvcCtx* svc = as<OCISvcCtx>(hndlp, OCI_HTYPE_SVCCTX);
    if (!err || !svc || hndltype != OCI_HTYPE_SVCCTX)
        return badHandle("OCIServerRelease");
    err->records.clear();
    if (state().script->noServerRelease)
        return fail(err, 24315, oraText(24315, "illegal attribute type"));
    if (!liveSession(svc))
        return fail(err, 3114, oraText(3114, "not connected to ORACLE"));
    copyText(state().script->serverRelease.toUtf8(), reinterpret_cast<char*>(bufp), int(bufsz));
    if (version)
        *version = 0x13300000;
    return OCI_SUCCESS;
}

// ---- controls ----

VEXA_FAKE_EXPORT int vexaFakeOci_load(const char* json, char* error, int errorSize)
{
    QString why;
    std::shared_ptr<Script> script = loadScript(QByteArray(json), &why);
    if (!script) {
        copyText(why.toUtf8(), error, errorSize);
        return -1;
    }
    std::lock_guard lock(state().mutex);
    state().script = std::move(script);
    return 0;
}

VEXA_FAKE_EXPORT void vexaFakeOci_reset()
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    st.script = std::make_shared<Script>();
    const long long envs = st.counters["envCreated"];
    const long long envMode = st.counters["envMode"];
    const long long charset = st.counters["envCharset"];
    const long long ncharset = st.counters["envNcharset"];
    st.counters.clear();
    // The environment is made once per process; what it was made with stays readable.
    st.counters["envCreated"] = envs;
    st.counters["envMode"] = envMode;
    st.counters["envCharset"] = charset;
    st.counters["envNcharset"] = ncharset;
    st.lastViolation.clear();
    st.log = QJsonArray();
}

VEXA_FAKE_EXPORT long long vexaFakeOci_counter(const char* name)
{
    State& st = state();
    std::lock_guard lock(st.mutex);
    const std::string n(name);
    auto countLive = [&](auto keep) {
        long long count = 0;
        for (const void* p : st.live) {
            if (keep(static_cast<const HandleBase*>(p)))
                ++count;
        }
        return count;
    };
    if (n == "liveHandles")
        return countLive([](const HandleBase* h) { return h->type != OCI_HTYPE_ENV; });
    if (n == "liveStatements")
        return countLive([](const HandleBase* h) { return h->type == OCI_HTYPE_STMT; });
    if (n == "liveDescriptors")
        return countLive([](const HandleBase* h) { return h->type == OCI_DTYPE_PARAM; });
    const auto it = st.counters.find(n);
    return it == st.counters.end() ? 0 : it->second;
}

VEXA_FAKE_EXPORT int vexaFakeOci_lastViolation(char* buffer, int size)
{
    std::lock_guard lock(state().mutex);
    return copyText(state().lastViolation.toUtf8(), buffer, size);
}

VEXA_FAKE_EXPORT int vexaFakeOci_log(char* buffer, int size)
{
    std::lock_guard lock(state().mutex);
    return copyText(QJsonDocument(state().log).toJson(QJsonDocument::Compact), buffer, size);
}

VEXA_FAKE_EXPORT int vexaFakeOci_waitBlocked(int timeoutMs)
{
    State& st = state();
    std::unique_lock lock(st.mutex);
    return st.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return st.counters["blocked"] > 0; })
               ? 1
               : 0;
}

// The exports must have exactly the signatures the backend calls them with.
static_assert(std::is_same_v<decltype(&OCIEnvNlsCreate), OCIEnvNlsCreateFn>);
static_assert(std::is_same_v<decltype(&OCIHandleAlloc), OCIHandleAllocFn>);
static_assert(std::is_same_v<decltype(&OCIHandleFree), OCIHandleFreeFn>);
static_assert(std::is_same_v<decltype(&OCIDescriptorFree), OCIDescriptorFreeFn>);
static_assert(std::is_same_v<decltype(&OCIAttrGet), OCIAttrGetFn>);
static_assert(std::is_same_v<decltype(&OCIAttrSet), OCIAttrSetFn>);
static_assert(std::is_same_v<decltype(&OCIParamGet), OCIParamGetFn>);
static_assert(std::is_same_v<decltype(&OCIServerAttach), OCIServerAttachFn>);
static_assert(std::is_same_v<decltype(&OCIServerDetach), OCIServerDetachFn>);
static_assert(std::is_same_v<decltype(&OCISessionBegin), OCISessionBeginFn>);
static_assert(std::is_same_v<decltype(&OCISessionEnd), OCISessionEndFn>);
static_assert(std::is_same_v<decltype(&OCIStmtPrepare2), OCIStmtPrepare2Fn>);
static_assert(std::is_same_v<decltype(&OCIStmtRelease), OCIStmtReleaseFn>);
static_assert(std::is_same_v<decltype(&OCIBindByName2), OCIBindByName2Fn>);
static_assert(std::is_same_v<decltype(&OCIDefineByPos2), OCIDefineByPos2Fn>);
static_assert(std::is_same_v<decltype(&OCIDefineDynamic), OCIDefineDynamicFn>);
static_assert(std::is_same_v<decltype(&OCIStmtExecute), OCIStmtExecuteFn>);
static_assert(std::is_same_v<decltype(&OCIStmtFetch2), OCIStmtFetch2Fn>);
static_assert(std::is_same_v<decltype(&OCIErrorGet), OCIErrorGetFn>);
static_assert(std::is_same_v<decltype(&OCITransCommit), OCITransCommitFn>);
static_assert(std::is_same_v<decltype(&OCITransRollback), OCITransRollbackFn>);
static_assert(std::is_same_v<decltype(&OCIReset), OCIResetFn>);
static_assert(std::is_same_v<decltype(&OCIServerRelease), OCIServerReleaseFn>);
static_assert(std::is_same_v<decltype(&vexaFakeOci_load), LoadFn>);
static_assert(std::is_same_v<decltype(&vexaFakeOci_reset), ResetFn>);
static_assert(std::is_same_v<decltype(&vexaFakeOci_counter), CounterFn>);
static_assert(std::is_same_v<decltype(&vexaFakeOci_log), TextFn>);
static_assert(std::is_same_v<decltype(&vexaFakeOci_waitBlocked), WaitBlockedFn>);
#ifndef VEXA_FAKEOCI_NO_BREAK
static_assert(std::is_same_v<decltype(&OCIBreak), OCIBreakFn>);
#endif
