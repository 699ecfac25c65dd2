/*
 * Reads, checks, saves and deletes rows of the installation register VEXA_UTIL.VEXA_INST through a
 * db::Session, mapping each row to a RegisterEntry. readRegister fills each entry together with
 * its ROWID, and saveRegisterEntry and deleteRegisterEntry later use that ROWID as the key; an
 * entry with an empty rowId is inserted instead. registerEntryProblem is the check to run before
 * saving, because the statements themselves do not test required fields or column lengths. Both
 * writers commit on success, and the saver also rolls back and rethrows on failure.
 */
#include "InstallationRegister.h"

#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::scripts {

namespace {

// Uses the "vexa::scripts" translation context, which Installations.cpp uses as well, so messages
// from both files share translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

QString text(const db::Query& q, const char* column)
{
    const int i = q.fieldIndex(QLatin1String(column));
    // Gives an empty string both when the column is missing from the result (fieldIndex below 0)
    // and when its value is null, so callers cannot tell the two apart.
    return i < 0 || q.value(i).isNull() ? QString() : q.value(i).toString();
}

// Binds every field except the rowid: the update path binds :vrstica itself, and the insert has no
// such placeholder.
void bindFields(db::Statement& st, const RegisterEntry& e)
{
    st.bind(QStringLiteral("descr"), db::Value::text(e.desc));
    st.bind(QStringLiteral("inst"), db::Value::text(e.instance));
    st.bind(QStringLiteral("ver"), db::Value::text(e.version));
    st.bind(QStringLiteral("cur"), db::Value::text(e.current));
    // An invalid, never-set date binds a default db::Value, so INST_LAST is written as null; a set
    // date is sent as its midnight.
    st.bind(QStringLiteral("zadnja"), e.last.isValid() ? db::Value::date(e.last.startOfDay()) : db::Value());
    st.bind(QStringLiteral("datoteke"), db::Value::text(e.files));
    // INST_INIT is the only field passed through a declared LongText variable, and
    // registerEntryProblem sets it no length limit.
    st.declareVariable(QStringLiteral("init"), db::BindType::LongText);
    st.setVariable(QStringLiteral("init"), db::Value::text(e.init));
    st.bind(QStringLiteral("os"), db::Value::text(e.os));
    st.bind(QStringLiteral("arhiv"), db::Value::text(e.save));
    st.bind(QStringLiteral("nasveti"), db::Value::text(e.hints));
}

} // namespace

std::vector<RegisterEntry> readRegister(db::Session& session, const QString& search)
{
    db::Query q(session);
    q.setSql(QStringList{QStringLiteral("select xxx.*,xxx.rowid from vexa_util.vexa_inst xxx"),
                         QStringLiteral("where inst_desc like :uporabnik")});
    // The search is a prefix match: "AB" becomes "AB%", and an empty search becomes "%". A lone
    // "%" is passed unchanged and matches every non-null INST_DESC.
    q.bind(QStringLiteral("uporabnik"),
           db::Value::text(search == QLatin1String("%") ? search : search + "%"));
    q.setFetchSize(1000);
    q.open();
    std::vector<RegisterEntry> out;
    for (; !q.eof(); q.next()) {
        RegisterEntry e;
        // ROWID is selected explicitly after xxx.*, and it is the key that saveRegisterEntry and
        // deleteRegisterEntry receive back later.
        e.rowId = text(q, "ROWID");
        e.desc = text(q, "INST_DESC");
        e.instance = text(q, "INST_INSTANCE");
        e.version = text(q, "INST_VERSION");
        e.current = text(q, "INST_CURRENT");
        // INST_LAST is read as a date-time and only its date is kept. An absent or null value
        // leaves last invalid, and bindFields turns that back into null.
        const int last = q.fieldIndex(QStringLiteral("INST_LAST"));
        if (last >= 0 && !q.value(last).isNull())
            e.last = q.value(last).toDateTime().date();
        e.files = text(q, "INST_FILES");
        e.init = text(q, "INST_INIT");
        e.os = text(q, "INST_OS");
        e.save = text(q, "INST_SAVE");
        e.hints = text(q, "INST_HINTS");
        out.push_back(std::move(e));
    }
    return out;
}

QString registerEntryProblem(const RegisterEntry& e)
{
    if (e.desc.trimmed().isEmpty())
        return tr("The installation needs a name");
    if (e.instance.trimmed().isEmpty())
        return tr("The installation needs its Oracle instance");
    // Each row refers to the entry's own strings by reference, so building the table copies no
    // text.
    const struct {
        const QString& value;
        int max;
        const char* what;
    } limits[] = {{e.desc, 50, "INST_DESC"},       {e.instance, 4, "INST_INSTANCE"},
                  {e.version, 50, "INST_VERSION"}, {e.current, 30, "INST_CURRENT"},
                  {e.files, 2000, "INST_FILES"},   {e.os, 2000, "INST_OS"},
                  {e.save, 2000, "INST_SAVE"},     {e.hints, 2000, "INST_HINTS"}};
    // Checks run in table order and stop at the first breach, so a 60-character desc with a
    // 5-character instance reports only INST_DESC. Sizes count QString UTF-16 units, not bytes.
    for (const auto& l : limits) {
        if (l.value.size() > l.max)
            return tr("%1 holds at most %2 characters").arg(QLatin1String(l.what)).arg(l.max);
    }
    return QString();
}

void saveRegisterEntry(db::Session& session, const RegisterEntry& e)
{
    db::Statement st(session);
    // An empty rowId marks an entry no read produced, so it is inserted; otherwise the existing
    // row is updated in place by ROWID.
    if (e.rowId.isEmpty()) {
        st.setSql(QStringList{
            QStringLiteral("insert into vexa_util.vexa_inst (inst_desc, inst_instance, inst_version, "
                           "inst_current, inst_last, inst_files, inst_init, inst_os, inst_save, inst_hints)"),
            QStringLiteral("values (:descr, :inst, :ver, :cur, :zadnja, :datoteke, :init, :os, :arhiv, "
                           ":nasveti)")});
    } else {
        st.setSql(QStringList{
            QStringLiteral("update vexa_util.vexa_inst set inst_desc=:descr, inst_instance=:inst, "
                           "inst_version=:ver, inst_current=:cur, inst_last=:zadnja, inst_files=:datoteke,"),
            QStringLiteral("  inst_init=:init, inst_os=:os, inst_save=:arhiv, inst_hints=:nasveti"),
            QStringLiteral("where rowid=:vrstica")});
        st.bind(QStringLiteral("vrstica"), db::Value::text(e.rowId));
    }
    bindFields(st, e);
    // Commit and rollback bracket the single statement, so any exception undoes it and reaches the
    // caller unchanged.
    try {
        st.execute();
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
}

void deleteRegisterEntry(db::Session& session, const RegisterEntry& e)
{
    db::Statement st(session);
    st.setSql(QStringLiteral("delete vexa_util.vexa_inst where rowid=:vrstica"));
    st.bind(QStringLiteral("vrstica"), db::Value::text(e.rowId));
    // An error from execute propagates before the commit, and nothing here rolls back.
    st.execute();
    session.commit();
}

QString operatingSystemTemplate()
{
    // Three labelled lines separated by CR LF, left for the user to fill in.
    return QStringLiteral("OS                   :   \r\nHARD DISK    :   \r\nMEMORY        :  \r\n");
}

} // namespace vexa::scripts
