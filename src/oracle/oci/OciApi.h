#pragma once

// Our own declarations of the part of the Oracle Call Interface this program uses: handle types, the integer
// types of the interface, the constants and the signatures of the functions, written from Oracle's OCI
// reference. The client library is loaded at run time, so nothing here is linked against; the fake client
// the tests load is built from these same declarations.

#include <cstddef>
#include <cstdint>

namespace vexa::oracle::oci {

// The interface's integer types, by their fixed widths.
using sword = std::int32_t;
using ub1 = std::uint8_t;
using sb1 = std::int8_t;
using ub2 = std::uint16_t;
using sb2 = std::int16_t;
using ub4 = std::uint32_t;
using sb4 = std::int32_t;
using ub8 = std::uint64_t;
using sb8 = std::int64_t;
using OraText = unsigned char;
// OCI's `boolean` is a C int, not a byte: an attribute of this type fills four bytes.
using boolean = int;

// Opaque handles. The real library never shows their layout; the fake one defines them for itself.
struct OCIEnv;
struct OCIError;
struct OCISvcCtx;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCIServer;
struct OCISession;
struct OCIParam;
struct OCISnapshot;

// ---- return codes ----
inline constexpr sword OCI_SUCCESS = 0;
inline constexpr sword OCI_SUCCESS_WITH_INFO = 1;
inline constexpr sword OCI_NEED_DATA = 99;
inline constexpr sword OCI_NO_DATA = 100;
inline constexpr sword OCI_ERROR = -1;
inline constexpr sword OCI_INVALID_HANDLE = -2;
// What a dynamic define callback returns to let the fetch go on.
inline constexpr sb4 OCI_CONTINUE = -24200;

// ---- modes ----
inline constexpr ub4 OCI_DEFAULT = 0;
inline constexpr ub4 OCI_THREADED = 0x1;       // OCIEnvNlsCreate
inline constexpr ub4 OCI_NTV_SYNTAX = 1;       // OCIStmtPrepare2 language
inline constexpr ub4 OCI_CRED_RDBMS = 1;       // OCISessionBegin credentials
inline constexpr ub4 OCI_CRED_EXT = 2;         // the client's external credentials (wallet, OS user)
inline constexpr ub4 OCI_SYSDBA = 0x2;         // OCISessionBegin mode
inline constexpr ub4 OCI_DYNAMIC_FETCH = 0x2;  // OCIDefineByPos2 mode
inline constexpr ub4 OCI_DESCRIBE_ONLY = 0x10; // OCIStmtExecute mode
inline constexpr ub2 OCI_FETCH_NEXT = 0x2;     // OCIStmtFetch2 orientation

// Pieces of a piecewise (dynamic) fetch.
inline constexpr ub1 OCI_ONE_PIECE = 0;
inline constexpr ub1 OCI_FIRST_PIECE = 1;
inline constexpr ub1 OCI_NEXT_PIECE = 2;
inline constexpr ub1 OCI_LAST_PIECE = 3;

// Indicator of a NULL value.
inline constexpr sb2 OCI_IND_NULL = -1;
inline constexpr sb2 OCI_IND_NOTNULL = 0;

// Character set id of AL32UTF8, for OCIEnvNlsCreate.
inline constexpr ub2 AL32UTF8_CHARSET_ID = 873;

// ---- handle and descriptor types ----
inline constexpr ub4 OCI_HTYPE_ENV = 1;
inline constexpr ub4 OCI_HTYPE_ERROR = 2;
inline constexpr ub4 OCI_HTYPE_SVCCTX = 3;
inline constexpr ub4 OCI_HTYPE_STMT = 4;
inline constexpr ub4 OCI_HTYPE_BIND = 5;
inline constexpr ub4 OCI_HTYPE_DEFINE = 6;
inline constexpr ub4 OCI_HTYPE_SERVER = 8;
inline constexpr ub4 OCI_HTYPE_SESSION = 9;
inline constexpr ub4 OCI_DTYPE_PARAM = 53;

// ---- statement types (OCI_ATTR_STMT_TYPE) ----
inline constexpr ub2 OCI_STMT_SELECT = 1;
inline constexpr ub2 OCI_STMT_UPDATE = 2;
inline constexpr ub2 OCI_STMT_DELETE = 3;
inline constexpr ub2 OCI_STMT_INSERT = 4;
inline constexpr ub2 OCI_STMT_CREATE = 5;
inline constexpr ub2 OCI_STMT_DROP = 6;
inline constexpr ub2 OCI_STMT_ALTER = 7;
inline constexpr ub2 OCI_STMT_BEGIN = 8;
inline constexpr ub2 OCI_STMT_DECLARE = 9;
inline constexpr ub2 OCI_STMT_CALL = 10;
inline constexpr ub2 OCI_STMT_MERGE = 16;

// ---- external data types (SQLT_) ----
inline constexpr ub2 SQLT_CHR = 1;
inline constexpr ub2 SQLT_NUM = 2;
inline constexpr ub2 SQLT_INT = 3;
inline constexpr ub2 SQLT_FLT = 4;
inline constexpr ub2 SQLT_STR = 5;
inline constexpr ub2 SQLT_VNU = 6;
inline constexpr ub2 SQLT_LNG = 8;
inline constexpr ub2 SQLT_VCS = 9;
inline constexpr ub2 SQLT_RID = 11;
inline constexpr ub2 SQLT_DAT = 12;
inline constexpr ub2 SQLT_BFLOAT = 21;
inline constexpr ub2 SQLT_BDOUBLE = 22;
inline constexpr ub2 SQLT_BIN = 23;
inline constexpr ub2 SQLT_LBI = 24;
inline constexpr ub2 SQLT_AFC = 96;
inline constexpr ub2 SQLT_AVC = 97;
inline constexpr ub2 SQLT_IBFLOAT = 100;
inline constexpr ub2 SQLT_IBDOUBLE = 101;
inline constexpr ub2 SQLT_RDD = 104;
inline constexpr ub2 SQLT_NTY = 108;
inline constexpr ub2 SQLT_REF = 110;
inline constexpr ub2 SQLT_CLOB = 112;
inline constexpr ub2 SQLT_BLOB = 113;
inline constexpr ub2 SQLT_BFILE = 114;
inline constexpr ub2 SQLT_RSET = 116;
inline constexpr ub2 SQLT_JSON = 119;
inline constexpr ub2 SQLT_ODT = 156;
inline constexpr ub2 SQLT_TIMESTAMP = 187;
inline constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
inline constexpr ub2 SQLT_INTERVAL_YM = 189;
inline constexpr ub2 SQLT_INTERVAL_DS = 190;
inline constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;

// ---- attributes ----
// Several numbers mean different things on different handles (6 is a column's scale and a service context's
// server, 7 a column's nullability and a service context's session).
inline constexpr ub4 OCI_ATTR_DATA_SIZE = 1;
inline constexpr ub4 OCI_ATTR_DATA_TYPE = 2;
inline constexpr ub4 OCI_ATTR_NAME = 4;
inline constexpr ub4 OCI_ATTR_PRECISION = 5;
inline constexpr ub4 OCI_ATTR_SCALE = 6;
inline constexpr ub4 OCI_ATTR_SERVER = 6;
inline constexpr ub4 OCI_ATTR_SESSION = 7;
inline constexpr ub4 OCI_ATTR_IS_NULL = 7;
inline constexpr ub4 OCI_ATTR_ROW_COUNT = 9;
inline constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;
inline constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;
inline constexpr ub4 OCI_ATTR_USERNAME = 22;
inline constexpr ub4 OCI_ATTR_PASSWORD = 23;
inline constexpr ub4 OCI_ATTR_STMT_TYPE = 24;
inline constexpr ub4 OCI_ATTR_PARSE_ERROR_OFFSET = 129;
inline constexpr ub4 OCI_ATTR_ROWS_FETCHED = 197;
inline constexpr ub4 OCI_ATTR_CHAR_SIZE = 286;
inline constexpr ub4 OCI_ATTR_UB8_ROW_COUNT = 457;
inline constexpr ub4 OCI_ATTR_TRANSACTION_IN_PROGRESS = 484;

// The width of a scalar attribute is part of the interface: OCIAttrGet writes exactly that many bytes, so
// the variable read into must have exactly this type. A wider variable keeps stale upper bytes (the parse
// error offset is a ub2, and a ub4 read of it is garbage above 65535 and on big-endian machines altogether);
// a narrower one is overwritten past its end.
template <ub4 Id, typename T> struct Attribute {
    static constexpr ub4 id = Id;
    using type = T;
};

namespace attr {
// On a column's parameter descriptor (implicit describe after execute).
using DataType = Attribute<OCI_ATTR_DATA_TYPE, ub2>;
using DataSize = Attribute<OCI_ATTR_DATA_SIZE, ub2>;
using Precision = Attribute<OCI_ATTR_PRECISION, sb2>; // sb2 in an implicit describe (ub1 in an explicit one)
using Scale = Attribute<OCI_ATTR_SCALE, sb1>;
using IsNull = Attribute<OCI_ATTR_IS_NULL, ub1>;
using CharSize = Attribute<OCI_ATTR_CHAR_SIZE, ub2>;
// On a statement.
using StmtType = Attribute<OCI_ATTR_STMT_TYPE, ub2>;
using ParamCount = Attribute<OCI_ATTR_PARAM_COUNT, ub4>;
using ParseErrorOffset = Attribute<OCI_ATTR_PARSE_ERROR_OFFSET, ub2>;
using RowCount = Attribute<OCI_ATTR_ROW_COUNT, ub4>;
using Ub8RowCount = Attribute<OCI_ATTR_UB8_ROW_COUNT, ub8>;
using RowsFetched = Attribute<OCI_ATTR_ROWS_FETCHED, ub4>;
using PrefetchRows = Attribute<OCI_ATTR_PREFETCH_ROWS, ub4>;
// On a session.
using TransactionInProgress = Attribute<OCI_ATTR_TRANSACTION_IN_PROGRESS, boolean>;
} // namespace attr

// ---- functions ----
// The callback of a dynamic define: OCI asks it for a buffer for each piece of a column value.
using OCICallbackDefine = sb4 (*)(void* octxp, OCIDefine* defnp, ub4 iter, void** bufpp, ub4** alenpp,
                                  ub1* piecep, void** indpp, ub2** rcodep);

using OCIEnvNlsCreateFn = sword (*)(OCIEnv** envhpp, ub4 mode, void* ctxp,
                                    void* (*malocfp)(void* ctxp, std::size_t size),
                                    void* (*ralocfp)(void* ctxp, void* memptr, std::size_t newsize),
                                    void (*mfreefp)(void* ctxp, void* memptr), std::size_t xtramemSz,
                                    void** usrmempp, ub2 charset, ub2 ncharset);
using OCIHandleAllocFn = sword (*)(const void* parenth, void** hndlpp, ub4 type, std::size_t xtramemSz,
                                   void** usrmempp);
using OCIHandleFreeFn = sword (*)(void* hndlp, ub4 type);
using OCIDescriptorFreeFn = sword (*)(void* descp, ub4 type);
using OCIAttrGetFn = sword (*)(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep,
                               ub4 attrtype, OCIError* errhp);
using OCIAttrSetFn = sword (*)(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                               OCIError* errhp);
using OCIParamGetFn = sword (*)(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos);
using OCIServerAttachFn = sword (*)(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblinkLen,
                                    ub4 mode);
using OCIServerDetachFn = sword (*)(OCIServer* srvhp, OCIError* errhp, ub4 mode);
using OCISessionBeginFn = sword (*)(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt,
                                    ub4 mode);
using OCISessionEndFn = sword (*)(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
using OCIStmtPrepare2Fn = sword (*)(OCISvcCtx* svchp, OCIStmt** stmtp, OCIError* errhp, const OraText* stmt,
                                    ub4 stmtLen, const OraText* key, ub4 keyLen, ub4 language, ub4 mode);
using OCIStmtReleaseFn = sword (*)(OCIStmt* stmtp, OCIError* errhp, const OraText* key, ub4 keyLen, ub4 mode);
// The "2" forms take 64-bit buffer sizes and 32-bit length arrays (the older forms have 16-bit lengths,
// too short for a 32767-byte PL/SQL string).
using OCIBindByName2Fn = sword (*)(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp,
                                   const OraText* placeholder, sb4 placehLen, void* valuep, sb8 valueSz,
                                   ub2 dty, void* indp, ub4* alenp, ub2* rcodep, ub4 maxarrLen, ub4* curelep,
                                   ub4 mode);
using OCIDefineByPos2Fn = sword (*)(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position,
                                    void* valuep, sb8 valueSz, ub2 dty, void* indp, ub4* rlenp, ub2* rcodep,
                                    ub4 mode);
using OCIDefineDynamicFn = sword (*)(OCIDefine* defnp, OCIError* errhp, void* octxp, OCICallbackDefine ocbfp);
using OCIStmtExecuteFn = sword (*)(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                                   const OCISnapshot* snapIn, OCISnapshot* snapOut, ub4 mode);
using OCIStmtFetch2Fn = sword (*)(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation,
                                  sb4 scrollOffset, ub4 mode);
using OCIErrorGetFn = sword (*)(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp,
                                ub4 bufsiz, ub4 type);
using OCITransCommitFn = sword (*)(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
using OCITransRollbackFn = sword (*)(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
using OCIBreakFn = sword (*)(void* hndlp, OCIError* errhp);
using OCIResetFn = sword (*)(void* hndlp, OCIError* errhp);
using OCIServerReleaseFn = sword (*)(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype,
                                     ub4* version);

// Every function the backend resolves, in one table.
struct Functions {
    OCIEnvNlsCreateFn envNlsCreate = nullptr;
    OCIHandleAllocFn handleAlloc = nullptr;
    OCIHandleFreeFn handleFree = nullptr;
    OCIDescriptorFreeFn descriptorFree = nullptr;
    OCIAttrGetFn attrGet = nullptr;
    OCIAttrSetFn attrSet = nullptr;
    OCIParamGetFn paramGet = nullptr;
    OCIServerAttachFn serverAttach = nullptr;
    OCIServerDetachFn serverDetach = nullptr;
    OCISessionBeginFn sessionBegin = nullptr;
    OCISessionEndFn sessionEnd = nullptr;
    OCIStmtPrepare2Fn stmtPrepare2 = nullptr;
    OCIStmtReleaseFn stmtRelease = nullptr;
    OCIBindByName2Fn bindByName2 = nullptr;
    OCIDefineByPos2Fn defineByPos2 = nullptr;
    OCIDefineDynamicFn defineDynamic = nullptr;
    OCIStmtExecuteFn stmtExecute = nullptr;
    OCIStmtFetch2Fn stmtFetch2 = nullptr;
    OCIErrorGetFn errorGet = nullptr;
    OCITransCommitFn transCommit = nullptr;
    OCITransRollbackFn transRollback = nullptr;
    OCIBreakFn breakCall = nullptr;
    OCIResetFn reset = nullptr;
    OCIServerReleaseFn serverRelease = nullptr;
};

// Calls `visit(slot, exportedName)` for each entry of the table: the one list of what the client library
// must export, for the loader and for the tests.
template <typename Visitor> void forEachFunction(Functions& f, Visitor&& visit)
{
    visit(f.envNlsCreate, "OCIEnvNlsCreate");
    visit(f.handleAlloc, "OCIHandleAlloc");
    visit(f.handleFree, "OCIHandleFree");
    visit(f.descriptorFree, "OCIDescriptorFree");
    visit(f.attrGet, "OCIAttrGet");
    visit(f.attrSet, "OCIAttrSet");
    visit(f.paramGet, "OCIParamGet");
    visit(f.serverAttach, "OCIServerAttach");
    visit(f.serverDetach, "OCIServerDetach");
    visit(f.sessionBegin, "OCISessionBegin");
    visit(f.sessionEnd, "OCISessionEnd");
    visit(f.stmtPrepare2, "OCIStmtPrepare2");
    visit(f.stmtRelease, "OCIStmtRelease");
    visit(f.bindByName2, "OCIBindByName2");
    visit(f.defineByPos2, "OCIDefineByPos2");
    visit(f.defineDynamic, "OCIDefineDynamic");
    visit(f.stmtExecute, "OCIStmtExecute");
    visit(f.stmtFetch2, "OCIStmtFetch2");
    visit(f.errorGet, "OCIErrorGet");
    visit(f.transCommit, "OCITransCommit");
    visit(f.transRollback, "OCITransRollback");
    visit(f.breakCall, "OCIBreak");
    visit(f.reset, "OCIReset");
    visit(f.serverRelease, "OCIServerRelease");
}

} // namespace vexa::oracle::oci
