#include "OciConnection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <vector>

namespace vexa::oracle {

using namespace oci;
using db::OraError;
using db::OraWarning;

namespace {

// Large enough for a PL/SQL compile error with its source line; a longer record is cut by the client.
constexpr ub4 kErrorTextSize = 4096;
// A client that keeps handing out records is broken; stop reading somewhere.
constexpr ub4 kMaxErrorRecords = 64;

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::oracle::OciConnection", text);
}

struct Records {
    int code = 0;
    QStringList messages;
};

Records readRecords(const Functions& fn, OCIError* err)
{
    Records r;
    if (!err)
        return r;
    std::vector<OraText> buffer(kErrorTextSize);
    for (ub4 record = 1; record <= kMaxErrorRecords; ++record) {
        sb4 code = 0;
        buffer[0] = 0;
        if (fn.errorGet(err, record, nullptr, &code, buffer.data(), kErrorTextSize, OCI_HTYPE_ERROR) !=
            OCI_SUCCESS)
            break;
        buffer[kErrorTextSize - 1] = 0;
        const char* text = reinterpret_cast<const char*>(buffer.data());
        // Each record ends in a line break of its own; the records are joined with one.
        QString message = QString::fromUtf8(text).trimmed();
        if (record == 1)
            r.code = code;
        if (message.isEmpty())
            message = QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
        r.messages << message;
    }
    return r;
}

// The parse error offset counts bytes of the statement as it was sent, in UTF-8; the layer counts
// characters.
int characterOffset(const QString& sql, int byteOffset)
{
    const QByteArray utf8 = sql.toUtf8();
    if (byteOffset >= utf8.size())
        return byteOffset - int(utf8.size()) + int(sql.size());
    return int(QString::fromUtf8(utf8.constData(), byteOffset).size());
}

} // namespace

// ---- OciStmtHandle ----

OciStmtHandle::OciStmtHandle(std::shared_ptr<OciConnection> connection, OCIStmt* handle, Kind kind)
    : m_connection(std::move(connection)), m_handle(handle), m_kind(kind)
{
    m_connection->adopt(this);
}

OciStmtHandle::~OciStmtHandle()
{
    std::lock_guard lock(m_connection->handleMutex());
    releaseLocked();
    m_connection->forget(this);
}

void OciStmtHandle::releaseLocked()
{
    if (!m_handle)
        return;
    const Functions& fn = m_connection->fn();
    if (m_kind == Kind::Prepared)
        fn.stmtRelease(m_handle, m_connection->err(), nullptr, 0, OCI_DEFAULT);
    else
        fn.handleFree(m_handle, OCI_HTYPE_STMT);
    m_handle = nullptr;
}

// ---- OciConnection ----

OciConnection::OciConnection(std::shared_ptr<const OciLibrary> library) : m_library(std::move(library)) {}

OciConnection::~OciConnection()
{
    close();
}

void OciConnection::adopt(OciStmtHandle* h)
{
    std::lock_guard lock(m_handleMutex);
    m_statements.insert(h);
}

void OciConnection::forget(OciStmtHandle* h)
{
    m_statements.erase(h);
}

void OciConnection::open(const db::ConnectParams& params)
{
    const Functions& f = fn();
    OCIEnv* envh = env();
    auto alloc = [&](void** out, ub4 type, const char* what) {
        const sword rc = f.handleAlloc(envh, out, type, 0, nullptr);
        if (rc != OCI_SUCCESS) {
            freeHandles();
            throw OraError(db::errors::NoClientSupport,
                           tr("The Oracle client could not allocate a %1 handle (status %2)")
                               .arg(QLatin1String(what))
                               .arg(rc));
        }
    };
    alloc(reinterpret_cast<void**>(&m_err), OCI_HTYPE_ERROR, "error");
    alloc(reinterpret_cast<void**>(&m_breakErr), OCI_HTYPE_ERROR, "error");
    alloc(reinterpret_cast<void**>(&m_server), OCI_HTYPE_SERVER, "server");
    alloc(reinterpret_cast<void**>(&m_svc), OCI_HTYPE_SVCCTX, "service context");
    alloc(reinterpret_cast<void**>(&m_session), OCI_HTYPE_SESSION, "session");

    try {
        const QByteArray database = params.database.toUtf8();
        check(f.serverAttach(m_server, m_err, reinterpret_cast<const OraText*>(database.constData()),
                             sb4(database.size()), OCI_DEFAULT),
              "OCIServerAttach");
        m_attached = true;
        check(f.attrSet(m_svc, OCI_HTYPE_SVCCTX, m_server, 0, OCI_ATTR_SERVER, m_err), "OCIAttrSet");

        // No user and no password ("/", "/@ALIAS") is Oracle's own way of asking for the client's external
        // credentials: a wallet entry for the alias, or the operating system's user.
        const bool external = params.user.isEmpty() && params.password.isEmpty();
        if (!external) {
            QByteArray user = params.user.toUtf8();
            QByteArray password = params.password.toUtf8();
            check(f.attrSet(m_session, OCI_HTYPE_SESSION, user.data(), ub4(user.size()), OCI_ATTR_USERNAME,
                            m_err),
                  "OCIAttrSet");
            const sword setPassword = f.attrSet(m_session, OCI_HTYPE_SESSION, password.data(),
                                                ub4(password.size()), OCI_ATTR_PASSWORD, m_err);
            // The client has its own copy now; ours does not linger in freed memory.
            password.fill('\0');
            check(setPassword, "OCIAttrSet");
        }
        const ub4 mode = params.mode == db::ConnectMode::SysDba ? OCI_SYSDBA : OCI_DEFAULT;
        const sword begun =
            check(f.sessionBegin(m_svc, m_err, m_session, external ? OCI_CRED_EXT : OCI_CRED_RDBMS, mode),
                  "OCISessionBegin");
        m_sessionBegun = true;
        // ORA-28002, the password will expire soon: the logon stands, the warning is kept for the caller.
        if (begun == OCI_SUCCESS_WITH_INFO)
            m_logonWarning = warning();
        check(f.attrSet(m_svc, OCI_HTYPE_SVCCTX, m_session, 0, OCI_ATTR_SESSION, m_err), "OCIAttrSet");
    } catch (const OraError&) {
        close();
        throw;
    }
    m_open = true;
}

void OciConnection::close()
{
    std::lock_guard lock(m_handleMutex);
    m_open = false;
    for (OciStmtHandle* h : m_statements)
        h->releaseLocked();
    m_statements.clear();
    const Functions& f = fn();
    // Failures here change nothing: the connection is being given up, and on a lost one they are expected.
    if (m_sessionBegun)
        f.sessionEnd(m_svc, m_err, m_session, OCI_DEFAULT);
    if (m_attached)
        f.serverDetach(m_server, m_err, OCI_DEFAULT);
    m_sessionBegun = false;
    m_attached = false;
    freeHandles();
}

void OciConnection::freeHandles()
{
    const Functions& f = fn();
    auto release = [&](auto*& h, ub4 type) {
        if (h)
            f.handleFree(h, type);
        h = nullptr;
    };
    release(m_session, OCI_HTYPE_SESSION);
    release(m_svc, OCI_HTYPE_SVCCTX);
    release(m_server, OCI_HTYPE_SERVER);
    release(m_breakErr, OCI_HTYPE_ERROR);
    release(m_err, OCI_HTYPE_ERROR);
}

OciConnection::Call::Call(OciConnection& c) : m_c(c)
{
    m_c.resetAfterBreak();
}

OciConnection::Call::~Call()
{
    m_c.resetAfterBreak();
}

void OciConnection::resetAfterBreak()
{
    if (!m_breakSent.exchange(false))
        return;
    std::lock_guard lock(m_handleMutex);
    if (m_svc && m_err)
        fn().reset(m_svc, m_err);
}

void OciConnection::sendBreak()
{
    std::lock_guard lock(m_handleMutex);
    if (!m_open || !m_svc || !m_breakErr)
        return;
    // Its own error handle: the running call owns m_err and writes its records there at this very moment.
    fn().breakCall(m_svc, m_breakErr);
    m_breakSent = true;
}

sword OciConnection::check(sword status, const char* call)
{
    if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO || status == OCI_NO_DATA)
        return status;
    fail(status, call);
}

void OciConnection::fail(sword status, const char* call, const QString& sql, OCIStmt* stmt)
{
    OraError e = errorFrom(fn(), m_err, status, call);
    if (stmt && status == OCI_ERROR) {
        ub2 offset = 0;
        if (getAttr<attr::ParseErrorOffset>(stmt, OCI_HTYPE_STMT, &offset) == OCI_SUCCESS)
            e.locate(sql, characterOffset(sql, offset));
    }
    if (e.isSessionLost())
        markLost();
    throw e;
}

OraWarning OciConnection::warning() const
{
    const Records r = readRecords(fn(), m_err);
    return OraWarning{r.code, r.messages.join(QLatin1Char('\n'))};
}

OraError OciConnection::errorFrom(const Functions& fn, OCIError* err, sword status, const char* call)
{
    if (status == OCI_INVALID_HANDLE) {
        return OraError(db::errors::UsageError,
                        tr("%1 was given an invalid handle").arg(QLatin1String(call)));
    }
    const Records r = readRecords(fn, err);
    if (r.messages.isEmpty()) {
        return OraError(
            db::errors::UsageError,
            tr("%1 failed with status %2 and no error message").arg(QLatin1String(call)).arg(status));
    }
    return OraError(r.code, r.messages.join(QLatin1Char('\n')));
}

} // namespace vexa::oracle
