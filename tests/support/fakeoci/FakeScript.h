#pragma once

#include "oracle/oci/OciApi.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// What the fake client answers, loaded from a JSON script. Format:
//
//   { "serverRelease": "Oracle Database 19c ...",
//     "noTransactionAttribute": true,      OCIAttrGet of the transaction flag fails, as in old clients
//     "noServerRelease": true,             OCIServerRelease fails
//     "logons": [{"user", "password", "database", "error": {...}, "warning": {...}}],   absent: any logon
//     works; "external": true in a logon makes it a wallet entry that only external credentials reach
//     "statements": [
//       { "sql": "select ...",               whitespace collapsed and case ignored when compared
//         "binds": {"X": 21},                values that must arrive, compared as text; null is NULL
//         "columns": [{"name", "type", "size", "charSize", "precision", "scale", "nullable"}],
//         "rows": [[...]],                   cells by column type: text as strings, numbers as JSON numbers
//         or
//                                            decimal strings, dates as "YYYY-MM-DD HH:MM:SS", raw bytes as
//                                            {"hex": "..."} (any type), null as NULL
//         "generate": {"count": n, "cells": [{"template": "name %1", "nullEvery": 3, "stepSeconds": 1}]},
//                                            n rows made from the row number (%1, from 0); for a date column
//                                            the template is the start and each row adds stepSeconds
//         "rowsProcessed": 3,
//         "out": {"RET": 42},                values written into the out variables
//         "cursors": {"RC": {"columns", "rows"}},
//         "output": ["line", ""],            DBMS_OUTPUT lines the statement prints
//         "error": {"code", "message", "offset", "records": ["more", ...], "atFetch": true, "afterRows": 2},
//         "warning": {"code", "message"},    success with info
//         "block": true,                     waits in OCIStmtExecute until OCIBreak, then ORA-01013
//         "lostSession": true,               ORA-03113 and the session is gone
//         "transaction": true|false } ] }    the transaction state afterwards, instead of the statement's
//         kind
//
// Column types: varchar2, char, number, date, rowid, raw, long, longraw, clob, blob, binary_double,
// binary_float, timestamp, bfile, object, or an SQLT_ number.
namespace vexa::fakeoci {

using namespace vexa::oracle::oci;

struct ColumnDef {
    QByteArray name;
    ub2 type = SQLT_CHR;
    ub2 size = 0;
    ub2 charSize = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    bool nullable = true;
};

// Rows kept as raw bytes in one block, so that a million of them stay small.
class Table {
public:
    std::vector<ColumnDef> columns;

    std::size_t rowCount() const { return columns.empty() ? 0 : m_lengths.size() / columns.size(); }
    void addCell(const QByteArray* bytes); // null for NULL
    bool isNull(std::size_t row, std::size_t col) const { return length(row, col) < 0; }
    const char* data(std::size_t row, std::size_t col) const;
    int length(std::size_t row, std::size_t col) const { return m_lengths[row * columns.size() + col]; }

private:
    std::vector<std::uint32_t> m_starts;
    std::vector<std::int32_t> m_lengths;
    QByteArray m_blob;
};

struct ErrorDef {
    int code = 0;
    QString message;
    int offset = 0;
    QStringList records; // further records after the first
    bool atFetch = false;
    std::size_t afterRows = 0;
};

struct StatementDef {
    QString sql; // collapsed, lower case
    std::map<QString, QJsonValue> expectBinds;
    std::shared_ptr<Table> result;
    qint64 rowsProcessed = 0;
    std::map<QString, QJsonValue> out;
    std::map<QString, std::shared_ptr<Table>> cursors;
    QStringList output;
    std::optional<ErrorDef> error;
    std::optional<ErrorDef> warning;
    bool block = false;
    bool lostSession = false;
    std::optional<bool> transaction;
};

struct LogonDef {
    QString user;
    QString password;
    QString database;
    bool external = false; // a wallet entry: only a logon with external credentials and no user fits
    std::optional<ErrorDef> error;
    std::optional<ErrorDef> warning;
};

struct Script {
    QString serverRelease = QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - "
                                           "Production\nVersion 19.3.0.0.0");
    bool noTransactionAttribute = false;
    bool noServerRelease = false;
    bool hasLogons = false;
    std::vector<LogonDef> logons;
    std::vector<StatementDef> statements;
};

QString collapse(const QString& sql);
std::shared_ptr<Script> loadScript(const QByteArray& json, QString* error);

} // namespace vexa::fakeoci
