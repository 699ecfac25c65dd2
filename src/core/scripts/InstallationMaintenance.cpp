/*
 * Maintains one installation's scripts and schemas: it reads an import log for the triggers the
 * import could not create and runs them again, rebuilds invalid objects from the dictionary,
 * compiles the audit files, copies a user's VEXA_EXS into the repository, and counts or deletes
 * stored scripts. ImportLogScanner keeps its state between addLine calls, and finish must come
 * last to flush a trigger still open. The passes that work inside an installation log on to `tmp`
 * with loginToInstallation and rewrite each statement with shell::zamenjave. They end with
 * endInstallationSession and turn Oracle errors into a masked MaintenanceOutcome message.
 * deleteCondition builds the where text, and bindCondition binds exactly its names for both the
 * count and the delete.
 */
#include "InstallationMaintenance.h"

#include "core/common/Platform.h"
#include "core/common/SecretMask.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vexa::scripts {

namespace {

// Translates under the context "vexa::scripts", so every message of these passes shares one
// translation context.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

// Lines of a log trigger and of rebuilt source are joined with CR LF.
const QString kCrLf = QStringLiteral("\r\n");
// UTF-16 needles: the search for them in each line is what a long log costs.
constexpr QStringView kCreateTrigger(u"CREATE TRIGGER");
constexpr QStringView kBegin(u"BEGIN");
constexpr QStringView kEnd(u"END;");
// A line longer than this makes the next line a continuation: a 77-character line sets
// m_continued, a 76-character one does not.
constexpr int kWrapWidth = 76;

// Gives the line back unchanged when it holds no double quote; otherwise strips every one, so
// CREATE TRIGGER "A"."T" becomes CREATE TRIGGER A.T.
QString withoutQuotes(const QString& line)
{
    if (!line.contains(QLatin1Char('"')))
        return line;
    QString out = line;
    out.remove(QLatin1Char('"'));
    return out;
}

// An empty or blank field also counts, since the loop over an empty trimmed string never returns
// false: "", "  " and "%%" all mean no condition.
bool onlyPercent(const QString& field)
{
    const QString t = field.trimmed();
    for (const QChar c : t) {
        if (c != QLatin1Char('%'))
            return false;
    }
    return true;
}

// Adds a '/' only when `dir` ends in neither separator, so "c:\importlog" and "K.log" give
// "c:\importlog/K.log". When no file matches ignoring case, the built path comes back anyway.
QString logFile(const QString& dir, const QString& name)
{
    QString folder = dir;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    const QString path = folder + name;
    const QString found = common::findFileIgnoringCase(path);
    return found.isEmpty() ? path : found;
}

} // namespace

// ---- The import log ------------------------------------------------------------------------------------

void ImportLogScanner::closeCurrent(bool finished)
{
    // After the move m_inside is false, so the lines that follow are ignored until the next CREATE
    // TRIGGER.
    m_current.finished = finished;
    m_triggers.push_back(std::move(m_current));
    m_current = {};
    m_inside = false;
}

void ImportLogScanner::addLine(const QString& raw)
{
    // This match is case-sensitive, unlike BEGIN and END;, and runs on the raw line. The return
    // keeps the CREATE TRIGGER line itself from being counted as a BEGIN.
    if (raw.contains(kCreateTrigger)) {
        // A trigger still open here never found the END; of its BEGIN (or had none): it is reported, and
        // the next one is not swallowed by it.
        if (m_inside)
            closeCurrent(false);
        m_current.statement = withoutQuotes(raw);
        m_current.firstLine = m_current.statement;
        m_inside = true;
        m_depth = 0;
        m_continued = false;
        return;
    }
    if (!m_inside)
        return;
    // Counted on the raw line, at most once per line however many BEGINs it holds.
    if (raw.contains(kBegin, Qt::CaseInsensitive))
        ++m_depth;
    const QString line = withoutQuotes(raw);
    const bool hasEnd = line.contains(kEnd, Qt::CaseInsensitive);
    bool finished = false;
    // Only the END; that takes the depth from 1 to 0 finishes: BEGIN (1), BEGIN (2), END; (to 1),
    // END; (to 0, finished). An END; at depth 0 takes it to -1, and that trigger then needs
    // another BEGIN first.
    if (hasEnd) {
        finished = m_depth == 1;
        --m_depth;
    }
    // A continuation drops its first character and the blanks after it: after an 80-character
    // line, " ␣␣ABC" appends "ABC" with no line break. A continuation that holds END; is appended
    // after CR LF instead.
    if (m_continued && !hasEnd) {
        qsizetype from = 1;
        while (from < line.size() && line.at(from) == QLatin1Char(' '))
            ++from;
        m_current.statement += QStringView(line).mid(from);
    } else {
        m_current.statement += kCrLf;
        m_current.statement += line;
    }
    // Measured after the quotes are removed, so the quotes do not count toward the wrap width.
    m_continued = line.size() > kWrapWidth;
    if (finished)
        closeCurrent(true);
}

std::vector<LogTrigger> ImportLogScanner::finish()
{
    // A trigger still open is kept as unfinished rather than lost. Moving the list out leaves the
    // scanner empty and ready for another log.
    if (m_inside)
        closeCurrent(false);
    std::vector<LogTrigger> out = std::move(m_triggers);
    m_triggers.clear();
    return out;
}

std::vector<LogTrigger> scanImportLog(const QStringList& lines)
{
    ImportLogScanner scanner;
    for (const QString& line : lines)
        scanner.addLine(line);
    return scanner.finish();
}

QString defaultImportLogDir()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\importlog\\");
#else
    return QDir::homePath() + QStringLiteral("/importlog/");
#endif
}

QString kalmImportLog(const QString& dir, const Installation& inst)
{
    return logFile(dir, inst.userKalm + QStringLiteral(".log"));
}

QString duzezoImportLog(const QString& dir, const Installation& inst)
{
    return logFile(dir, QStringLiteral("f") + inst.userDuzezo.mid(1) + QStringLiteral(".log"));
}

QStringList repairFromLog(db::Session& session, const std::vector<LogTrigger>& triggers,
                          const QString& userKalm, const QString& userDuzezo, const std::atomic<bool>* stop)
{
    // The stop flag is read before each trigger; after a stop, the triggers not yet reached are
    // not listed. Unfinished triggers are reported without being sent.
    QStringList nok;
    for (const LogTrigger& t : triggers) {
        if (stop && *stop)
            break;
        if (!t.finished) {
            nok << QStringLiteral("NOK:  ") + t.firstLine;
            continue;
        }
        // An OraError is caught per trigger, so one failure does not end the pass; other
        // exceptions leave the function.
        try {
            db::Statement st(session);
            st.setSql(shell::zamenjave(t.statement, QStringLiteral("SKRIPTA"), userKalm, userDuzezo));
            st.execute();
            // A trigger created with compile errors does not work either.
            if (st.warning())
                nok << QStringLiteral("NOK:  ") + t.firstLine;
        } catch (const db::OraError&) {
            nok << QStringLiteral("NOK:  ") + t.firstLine;
        }
    }
    return nok;
}

// ---- Rebuilt DDL ---------------------------------------------------------------------------------------

QString rebuiltSourceDdl(const QStringList& sourceLines)
{
    // Each all_source row is one line of the object's source, and the first starts with the type
    // and name, so the prefix makes it a CREATE OR REPLACE statement. With no rows the result is
    // the bare prefix, not an empty string.
    QString out = QStringLiteral("CREATE OR REPLACE ");
    for (const QString& line : sourceLines) {
        // all_source keeps each line's own line feed.
        QString l = line;
        // Strips every trailing LF and CR before adding CR LF, so "END;\n" becomes "END;\r\n".
        while (l.endsWith(QLatin1Char('\n')) || l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        out += l + kCrLf;
    }
    return out;
}

QString rebuiltTriggerDdl(const QString& description, const QString& whenClause, const QString& body)
{
    // A blank WHEN clause adds no line; otherwise it goes on its own line as WHEN ( … ) between
    // the description and the body.
    QString out = QStringLiteral("CREATE OR REPLACE TRIGGER ") + description.trimmed() + kCrLf;
    if (!whenClause.trimmed().isEmpty())
        out += QStringLiteral("WHEN (") + whenClause.trimmed() + QLatin1Char(')') + kCrLf;
    return out + body;
}

QString rebuiltViewDdl(const QString& viewName, const QString& text)
{
    return QStringLiteral("CREATE OR REPLACE VIEW ") + viewName + QStringLiteral(" AS ") + text;
}

QString rebuiltDdl(db::Session& session, const QString& owner, const QString& name, const QString& type)
{
    // The type is compared as given, upper case as all_objects reports it.
    const bool trigger = type == QLatin1String("TRIGGER");
    if (trigger || type == QLatin1String("VIEW")) {
        db::Query q(session);
        // Triggers are looked up by table_owner, the owner of the triggered table; views by owner.
        q.setSql(trigger ? QStringList{QStringLiteral("select * from all_triggers"),
                                       QStringLiteral("where table_owner=:upor and trigger_name=:objekt")}
                         : QStringList{QStringLiteral("select * from all_views"),
                                       QStringLiteral("where owner=:upor and view_name=:objekt")});
        q.bind(QStringLiteral("upor"), db::Value::text(owner));
        q.bind(QStringLiteral("objekt"), db::Value::text(name));
        q.open();
        if (q.eof())
            return QString();
        if (!trigger)
            return rebuiltViewDdl(q.field(QStringLiteral("VIEW_NAME")).toString(),
                                  q.field(QStringLiteral("TEXT")).toString());
        // The column is looked up by index, so a missing WHEN_CLAUSE column, like a null value,
        // gives an empty clause and no WHEN line.
        const int when = q.fieldIndex(QStringLiteral("WHEN_CLAUSE"));
        return rebuiltTriggerDdl(q.field(QStringLiteral("DESCRIPTION")).toString(),
                                 when < 0 || q.value(when).isNull() ? QString() : q.value(when).toString(),
                                 q.field(QStringLiteral("TRIGGER_BODY")).toString());
    }
    db::Query q(session);
    // Every other type is read line by line from all_source in line order.
    q.setSql(QStringList{QStringLiteral("select text from all_source"),
                         QStringLiteral("  where owner=:upor and name=:objekt and type=:tip"),
                         QStringLiteral("order by line")});
    q.bind(QStringLiteral("upor"), db::Value::text(owner));
    q.bind(QStringLiteral("objekt"), db::Value::text(name));
    q.bind(QStringLiteral("tip"), db::Value::text(type));
    q.open();
    QStringList lines;
    for (; !q.eof(); q.next())
        lines << q.value(0).toString();
    return rebuiltSourceDdl(lines);
}

// ---- Scripts per installation and their deletion -------------------------------------------------------

QString orderColumn(const QString& item)
{
    // Only these three exact items map to their own columns; "INDEX" and any other text fall
    // through to UserIndex.
    if (item == QLatin1String("UPORABNIK"))
        return QStringLiteral("userName");
    if (item == QLatin1String("ZADNJA SKRIPTA"))
        return QStringLiteral("LastScriptDate");
    if (item == QLatin1String("INSTANCA"))
        return QStringLiteral("Instance");
    return QStringLiteral("UserIndex");
}

// Letters come in a fixed order: executed and not executed give "XN", all three give "XEN".
QString statusLetters(bool executed, bool withErrors, bool notExecuted)
{
    QString s;
    if (executed)
        s += QLatin1Char('X');
    if (withErrors)
        s += QLatin1Char('E');
    if (notExecuted)
        s += QLatin1Char('N');
    return s;
}

DeleteCondition deleteCondition(const QString& smallerThan, const QString& equal, const QString& dateUpTo)
{
    DeleteCondition c;
    QStringList parts;
    // Each field that is not "no condition" adds one clause. The name-like field gets a '%'
    // appended, so "AB" matches every name that starts with AB.
    if (!onlyPercent(smallerThan)) {
        c.upTo = smallerThan.trimmed();
        parts << QStringLiteral("script_name <= :doImena");
    }
    if (!onlyPercent(equal)) {
        c.like = equal.trimmed() + QLatin1Char('%');
        parts << QStringLiteral("script_name like :imeKot");
    }
    if (!onlyPercent(dateUpTo)) {
        const QString t = dateUpTo.trimmed();
        // The second format takes days and months without a leading zero.
        QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        // A date that does not parse returns at once with ok false and an empty where, so
        // deleteScripts refuses it.
        if (!d.isValid()) {
            c.ok = false;
            c.message = tr("\"%1\" is not a date (DD.MM.YYYY)").arg(t);
            return c;
        }
        c.date = d;
        parts << QStringLiteral("script_date <= :datum");
    }
    // When every field is blank or "%", where stays empty and any() is false.
    if (!parts.isEmpty())
        c.where = QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    return c;
}

} // namespace vexa::scripts

// ---- Passes inside one installation ---------------------------------------------------------------------

namespace vexa::scripts {

namespace {

// Each value is non-empty exactly when its clause was added: a trimmed field that is not only "%"
// is never empty. The names bound here therefore match the where text, and an unmatched bind
// cannot arise.
void bindCondition(db::Statement& st, const DeleteCondition& c)
{
    if (!c.upTo.isEmpty())
        st.bind(QStringLiteral("doImena"), db::Value::text(c.upTo));
    if (!c.like.isEmpty())
        st.bind(QStringLiteral("imeKot"), db::Value::text(c.like));
    if (c.date)
        st.bind(QStringLiteral("datum"), db::Value::date(c.date->startOfDay()));
}

struct InvalidObject {
    QString name;
    QString type;
};

// Poz puts GETSEQUENCE first, since '@' sorts before letters, then package specs, then bodies,
// then the rest. Specs are thus rebuilt before their bodies and the objects that use them.
std::vector<InvalidObject> invalidObjectsOf(db::Session& session, const QString& owner)
{
    db::Query q(session);
    q.setSql(QStringList{
        QStringLiteral("select object_name,object_type,status,"),
        QStringLiteral("          decode(object_Name,'GETSEQUENCE','@',"),
        QStringLiteral("          decode(object_type,'PACKAGE','A',"),
        QStringLiteral("          decode(object_type,'PACKAGE BODY','B','C'))) poz"),
        QStringLiteral("from all_objects"),
        QStringLiteral("where  owner=:lastnik and  status='INVALID'   and  "),
        QStringLiteral(
            "    object_type in ('FUNCTION','PACKAGE','PACKAGE BODY','PROCEDURE','TRIGGER','VIEW') "
            "order by Poz,object_type,object_name"),
    });
    q.bind(QStringLiteral("lastnik"), db::Value::text(owner));
    q.open();
    std::vector<InvalidObject> out;
    for (; !q.eof(); q.next())
        out.push_back({q.field(QStringLiteral("OBJECT_NAME")).toString(),
                       q.field(QStringLiteral("OBJECT_TYPE")).toString()});
    return out;
}

} // namespace

MaintenanceOutcome rebuildInvalidObjects(db::Session& main, db::Session& tmp, const Installation& inst,
                                         bool kalm, shell::AppState& state, const std::atomic<bool>* stop)
{
    MaintenanceOutcome r;
    // The two user fields are saved here so that they can be put back once the loop ends.
    const QString keptKalm = state.currUserAsKalm;
    const QString keptDuzezo = state.currUserAsDuzezo;
    const QString user = kalm ? inst.userKalm : inst.userDuzezo;
    const InstallationOutcome logon =
        loginToInstallation(tmp, inst, kalm ? SchemaKind::Kalm : SchemaKind::Duzezo, state.CurrentUserRuv);
    if (!logon.ok) {
        r.ok = false;
        r.message = logon.message;
        return r;
    }
    try {
        // The list is read on `tmp` as the installation user, the source through `main`. An
        // OraError anywhere ends the loop, and the objects already rebuilt stay rebuilt.
        for (const InvalidObject& o : invalidObjectsOf(tmp, user)) {
            if (stop && *stop)
                break;
            const QString ddl = rebuiltDdl(main, user, o.name, o.type);
            // An empty DDL means a trigger or view that was not found; it is skipped without
            // counting.
            if (ddl.isEmpty())
                continue;
            db::Statement st(tmp);
            st.setSql(shell::zamenjave(ddl, QStringLiteral("SKRIPTA"), inst.userKalm, inst.userDuzezo));
            st.execute();
            // `done` counts every executed statement, those that compiled with errors included.
            // Each of those is also listed as "TYPE USER.NAME".
            ++r.done;
            if (st.warning())
                r.failures << o.type + QLatin1Char(' ') + user + QLatin1Char('.') + o.name;
        }
    } catch (const db::OraError& e) {
        r.ok = false;
        r.message = common::maskSecrets(e.message());
    }
    state.currUserAsKalm = keptKalm;
    state.currUserAsDuzezo = keptDuzezo;
    endInstallationSession(tmp);
    // Compile failures make the outcome fail, but an Oracle error message already set is kept in
    // place of the list.
    if (!r.failures.isEmpty()) {
        r.ok = false;
        if (r.message.isEmpty())
            r.message = tr("Compiled with errors: %1").arg(r.failures.join(QStringLiteral(", ")));
    }
    return r;
}

QStringList auditFiles()
{
    return {
        QStringLiteral("PckaudclMU.sql"), QStringLiteral("PcbaudclMU.sql"), QStringLiteral("au101up0.sql"),
        QStringLiteral("AU210REQ.sql"),   QStringLiteral("au231con.sql"),   QStringLiteral("au232po0.sql"),
        QStringLiteral("au260ak0.sql"),   QStringLiteral("AU262ST0.SQL"),   QStringLiteral("AU267PS0.SQL"),
        QStringLiteral("au500DG0.sql"),   QStringLiteral("au500HC0.SQL"),   QStringLiteral("au500lab.sql"),
        QStringLiteral("au513pb0.sql")};
}

MaintenanceOutcome compileAuditObjects(db::Session& main, db::Session& tmp, const Installation& inst,
                                       const QString& procFolder, const QString& applicationUser,
                                       const std::atomic<bool>* stop)
{
    MaintenanceOutcome r;
    const InstallationOutcome logon = loginToInstallation(tmp, inst, SchemaKind::Kalm, applicationUser);
    if (!logon.ok) {
        r.ok = false;
        r.message = logon.message;
        return r;
    }
    // A missing or unreadable file, a compile warning and an OraError are each recorded against
    // the file, and the loop goes on with the next file. Only a clean compile adds to `done`.
    const auto compileFile = [&](const QString& name) {
        const QString path = common::findFileIgnoringCase(QDir(procFolder).filePath(name));
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            r.failures << name + QStringLiteral(": ") + tr("cannot be read");
            return;
        }
        try {
            db::Statement st(tmp);
            st.setSql(shell::zamenjave(common::decodeText(file.readAll()), QStringLiteral("SKRIPTA"),
                                       inst.userKalm, inst.userDuzezo));
            st.execute();
            if (st.warning())
                r.failures << name + QStringLiteral(": ") + st.warning()->message;
            else
                ++r.done;
        } catch (const db::OraError& e) {
            r.failures << name + QStringLiteral(": ") + common::maskSecrets(e.message());
        }
    };
    // The trigger BTPR107PAR is dropped through `main` before bt107par.sql is compiled, and the
    // package PCKAUDITSERVER before the audit files.
    executeDdl(main, QStringLiteral("DROP TRIGGER ") + inst.userKalm + QStringLiteral(".BTPR107PAR"), false);
    compileFile(QStringLiteral("bt107par.sql"));
    executeDdl(main, QStringLiteral("drop package ") + inst.userKalm + QStringLiteral(".PCKAUDITSERVER"),
               false);
    for (const QString& name : auditFiles()) {
        if (stop && *stop)
            break;
        compileFile(name);
    }
    endInstallationSession(tmp);
    r.ok = r.failures.isEmpty();
    // The window shows this fixed text, followed by the failure count when there were failures.
    r.message = QStringLiteral("Prevedene procedure in triggerji za Audit  ");
    if (!r.ok)
        r.message += QStringLiteral(" z ") + QString::number(r.failures.size()) + QStringLiteral(" napak");
    return r;
}

MaintenanceOutcome copyScriptTable(db::Session& tmp, const Installation& inst, const QString& applicationUser)
{
    MaintenanceOutcome r;
    const InstallationOutcome logon = loginToInstallation(tmp, inst, SchemaKind::Kalm, applicationUser);
    if (!logon.ok) {
        r.ok = false;
        r.message = logon.message;
        return r;
    }
    try {
        db::Query own(tmp);
        // user_tables lists only tables the user owns, so a synonym named VEXA_EXS does not count
        // as a source.
        own.setSql(QStringLiteral("select count(*) stevilo from user_tables where table_name='VEXA_EXS'"));
        own.open();
        if (own.eof() || own.field(QStringLiteral("STEVILO")).toInt() == 0) {
            r.ok = false;
            r.message = tr("%1 owns no table VEXA_EXS: nothing to copy").arg(inst.userKalm);
        } else {
            db::Query exists(tmp);
            // Any row of this owner already in the repository refuses the copy, so the same rows
            // are never copied twice.
            exists.setSql(QStringLiteral("select * from vexa_util.vexa_exs where script_owner=:upor"));
            exists.bind(QStringLiteral("upor"), db::Value::text(inst.userName));
            exists.open();
            if (!exists.eof()) {
                r.ok = false;
                r.message = QStringLiteral("Podatki že obstajajo v VEXA_UTIL.VEXA_EXS !!!");
            } else {
                db::Statement copy(tmp);
                // The block copies each row with the owner bound as :upor and the current date,
                // commits, then drops the user's VEXA_EXS and commits again.
                copy.setSql(QStringList{
                    QStringLiteral("DECLARE"), QStringLiteral("   CURSOR curEXS is select * from vexa_exs;"),
                    QStringLiteral("   rw curEXS%ROWTYPE;"), QStringLiteral("BEGIN"),
                    QStringLiteral("  OPEN curEXS;"), QStringLiteral("  LOOP"),
                    QStringLiteral("   FETCH curEXS INTO rw;"),
                    QStringLiteral("   EXIT WHEN curEXS%NOTFOUND;"),
                    QStringLiteral("   INSERT INTO vexa_util.vexa_exs"),
                    QStringLiteral("     (SCRIPT_NAME, SCRIPT_COUNTER, SCRIPT_STAT, SCRIPT_CONT, "),
                    QStringLiteral("      SCRIPT_ERR,SCRIPT_OWNER, SCRIPT_DATE)"), QStringLiteral("VALUES"),
                    QStringLiteral(
                        "     (rw.SCRIPT_NAME, rw.SCRIPT_COUNTER, rw.SCRIPT_STAT, rw.SCRIPT_CONT, "),
                    QStringLiteral("      rw.SCRIPT_ERR ,:upor,sysdate);"), QStringLiteral("  END loop;"),
                    QStringLiteral("  COMMIT;"), QStringLiteral("  EXECUTE immediate 'DROP TABLE VEXA_EXS';"),
                    QStringLiteral("  COMMIT;"), QStringLiteral("END;")});
                copy.bind(QStringLiteral("upor"), db::Value::text(inst.userName));
                copy.execute();
                r.message = QStringLiteral("Tabela VEXA_EXS prepisana");
            }
        }
    } catch (const db::OraError& e) {
        r.ok = false;
        r.message = common::maskSecrets(e.message());
    }
    endInstallationSession(tmp);
    return r;
}

DeleteCount countScriptsToDelete(db::Session& session, const DeleteCondition& condition)
{
    db::Query q(session);
    // Uses the same where text and binds as deleteScripts, so the numbers match what a delete
    // would take. With no row back, both counts stay 0.
    q.setSql(QStringLiteral(
                 "select count(distinct script_name) skripte, count(*) vrstice from vexa_util.vexa_exs") +
             condition.where);
    bindCondition(q, condition);
    q.open();
    DeleteCount c;
    if (!q.eof()) {
        c.scripts = int(q.field(QStringLiteral("SKRIPTE")).toInt());
        c.rows = int(q.field(QStringLiteral("VRSTICE")).toInt());
    }
    return c;
}

int deleteScripts(db::Session& session, const DeleteCondition& condition)
{
    // Never without a condition: that would empty the repository of every owner.
    if (!condition.ok || !condition.any())
        return 0;
    db::Statement st(session);
    // The where text begins with " where", so it attaches straight after the table name.
    st.setSql(QStringLiteral(" delete vexa_util.vexa_exs ") + condition.where);
    bindCondition(st, condition);
    // Commits only after the delete succeeds. On any exception the session rolls back and the
    // exception is thrown on, so no partial delete is left open.
    try {
        st.execute();
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
    return int(st.rowsProcessed());
}

} // namespace vexa::scripts
