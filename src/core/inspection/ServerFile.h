#pragma once

#include <QString>

namespace vexa::db {
class Session;
}

namespace vexa::inspection {

// The text the server's file reader answers for a file it cannot open, and the mark after a cut text.
inline constexpr const char* kCannotOpenFile = "NE MOREM ODPRETI DATOTEKE ";
inline constexpr const char* kFileTooLarge = "PREVELIKA DATOTEKA";

// The anonymous block that reads `:datoteka` of the server directory `:direktorij` into `:retNiz`: each
// line after CR LF, cut before 32000 characters.
QString serverFileBlock();

struct ServerFileResult {
    bool ok = false;
    QString message;
    QString text;
};

// Reads the file on the server. The block's own answers (cannot open, cut) are text, not failures.
ServerFileResult readServerFile(db::Session& session, const QString& directory, const QString& file);

// The server's default directory (`getPot`). Throws OraError.
QString defaultServerDirectory(db::Session& session);

} // namespace vexa::inspection
