#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

// One entry of the installation register VEXA_UTIL.VEXA_INST: a free description of a customer's
// installation.
struct RegisterEntry {
    QString rowId;    // empty for an entry not saved yet
    QString desc;     // INST_DESC, required
    QString instance; // INST_INSTANCE, required, at most 4 characters
    QString version;
    QString current;
    QDate last;
    QString files;
    QString init;
    QString os;
    QString save;
    QString hints;
};

// The entries whose INST_DESC is like `search` + "%" ("%" alone for all). Throws OraError.
std::vector<RegisterEntry> readRegister(db::Session& session, const QString& search);
// Why the entry cannot be saved (a required field empty, a field longer than its column); empty when it can.
QString registerEntryProblem(const RegisterEntry& e);
// Inserts (no rowId) or updates (by rowId) the entry with bound values and commits. Throws OraError.
void saveRegisterEntry(db::Session& session, const RegisterEntry& e);
// Deletes the entry by its rowId and commits. Throws OraError.
void deleteRegisterEntry(db::Session& session, const RegisterEntry& e);

// The text "Operating System" starts from when INST_OS is empty.
QString operatingSystemTemplate();

} // namespace vexa::scripts
