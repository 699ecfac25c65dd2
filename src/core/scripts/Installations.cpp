/*
 * Manages installations kept in VEXA_UTIL.VEXA_INSTALATIONS: reading them, proposing a new one,
 * creating and altering their Oracle users through generated DDL, granting rights inside the
 * installation's own schemas, keeping their end users in VEXA_INST_USERS, and recording script run
 * status. DDL is first built as a DdlPlan, whose user names must pass as plain unquoted names and
 * whose passwords are put in double quotes; executeDdlPlan then runs each statement and gathers
 * masked error texts into an InstallationOutcome. Work inside an installation uses a separate tmp
 * session: loginToInstallation replaces that session's logon, and endInstallationSession must
 * close it afterwards. Writes report failures as outcomes, while the plain queries let OraError
 * through.
 */
#include "Installations.h"

#include "core/common/OracleNames.h"
#include "core/common/SecretMask.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/ServerObjects.h"

namespace vexa::scripts {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

const QString kCrLf = QStringLiteral("\r\n");

QString text(const db::Query& q, const char* column)
{
    const int i = q.fieldIndex(QLatin1String(column));
    return i < 0 || q.value(i).isNull() ? QString() : q.value(i).toString();
}

Installation installationFrom(const db::Query& q)
{
    Installation inst;
    // USERINDEX is read through field() directly. Every other column goes through text(), so
    // columns missing from a narrower select, such as the one in najdiglavnegaUserja, come back
    // empty.
    inst.userIndex = int(q.field(QStringLiteral("USERINDEX")).toInt());
    inst.userName = text(q, "USERNAME");
    inst.fullName = text(q, "FULLNAME");
    inst.instance = text(q, "INSTANCE");
    inst.userKalm = text(q, "USER_KALM");
    inst.passKalm = text(q, "PASS_KALM");
    inst.userDuzezo = text(q, "USER_DUZEZO");
    inst.passDuzezo = text(q, "PASS_DUZEZO");
    inst.lastScriptStatus = text(q, "LASTSCRIPTSTATUS");
    // A missing or null LASTSCRIPTDATE leaves lastScriptDate as an invalid QDateTime.
    const int date = q.fieldIndex(QStringLiteral("LASTSCRIPTDATE"));
    if (date >= 0 && !q.value(date).isNull())
        inst.lastScriptDate = q.value(date).toDateTime();
    return inst;
}

// A user name goes into DDL as it stands, so only a plain Oracle name may.
std::optional<QString> userProblem(const QString& user)
{
    // Only names that common::isUnquotedName accepts pass. Any other name gets the message that
    // refuses the whole plan.
    if (common::isUnquotedName(user))
        return std::nullopt;
    return common::invalidNameMessage(tr("User"), user);
}

// A password is written between double quotes, which keeps its case and any character but the quote.
std::optional<QString> passwordProblem(const QString& user, const QString& password)
{
    // An empty password is refused here, before it can become IDENTIFIED BY "".
    if (password.isEmpty())
        return tr("The password of %1 is empty").arg(user);
    if (password.contains(QLatin1Char('"')))
        return tr("The password of %1 holds a double quote, which an Oracle password cannot").arg(user);
    return std::nullopt;
}

QString quotedPassword(const QString& password)
{
    // The quotes keep the case as typed: the password Ab1 is set as "Ab1", not AB1.
    return QLatin1Char('"') + password + QLatin1Char('"');
}

// The plan has no statements and ok is false, so executeDdlPlan returns its message without
// contacting the server.
DdlPlan refused(const QString& message)
{
    DdlPlan plan;
    plan.ok = false;
    plan.message = message;
    return plan;
}

QString maskAfterIdentifiedBy(const QString& text)
{
    static const QLatin1String kBy("IDENTIFIED BY ");
    // Keeps the text up to and including IDENTIFIED BY and replaces everything after it with ***.
    // For example, CREATE USER X IDENTIFIED BY "pw" default tablespace ... becomes CREATE USER X
    // IDENTIFIED BY ***, dropping the tablespace tail too. The search ignores case, so the
    // lower-case statement from createEndUserDdl matches as well.
    const qsizetype at = text.indexOf(kBy, 0, Qt::CaseInsensitive);
    if (at >= 0)
        return text.left(at + kBy.size()) + QStringLiteral("***");
    // Statements without that phrase, such as GRANT or DROP, go through the general masker
    // instead.
    return common::maskSecrets(text);
}

// Inserts without committing; the caller commits or rolls back. The session passed in decides
// which database receives the row: addEndUser uses the main session, importIsecUsers the
// installation session.
void insertEndUserRow(db::Session& session, int userIndex, const QString& name)
{
    db::Statement insert(session);
    insert.setSql(QStringList{QStringLiteral("insert into vexa_util.vexa_inst_users"),
                              QStringLiteral(" (userIndex,userName)"), QStringLiteral("values"),
                              QStringLiteral("(:IDX,:UPOR)")});
    insert.bind(QStringLiteral("IDX"), db::Value::integer(userIndex));
    insert.bind(QStringLiteral("UPOR"), db::Value::text(name));
    insert.execute();
}

void rollbackQuietly(db::Session& session)
{
    // Only an OraError from the rollback is swallowed, so the caller can still report the original
    // failure.
    try {
        session.rollback();
    } catch (const db::OraError&) {
        // The failure being reported matters more.
    }
}

QString loginFailure(const QString& instance, const QString& user)
{
    return QStringLiteral("Neuspešna prijava na instanco:") + instance + QStringLiteral("  uporabnik:") +
           user;
}

} // namespace

// ---- Queries ------------------------------------------------------------------------------------------

std::vector<Installation> readInstallations(db::Session& session)
{
    db::Query q(session);
    // Ordered by userIndex; newInstallation does not rely on this order and asks for
    // max(userIndex) itself.
    q.setSql(QStringLiteral("select * from VEXA_UTIL.VEXA_INSTALATIONS order by userIndex"));
    q.open();
    std::vector<Installation> out;
    for (; !q.eof(); q.next())
        out.push_back(installationFrom(q));
    return out;
}

Installation defaultInstallation(int lastIndex, const QString& largestInstance)
{
    Installation inst;
    // Proposes the next index and names built from it: lastIndex 7 gives userIndex 8, userName and
    // userKalm RARO8, and userDuzezo FZAS8. Passwords stay empty, so createInstallationUsers skips
    // both users until passwords are filled in.
    inst.userIndex = lastIndex + 1;
    // The alphabetically largest instance name from the table is proposed.
    inst.instance = largestInstance;
    inst.userName = QStringLiteral("RARO") + QString::number(inst.userIndex);
    inst.userKalm = inst.userName;
    inst.userDuzezo = QStringLiteral("FZAS") + QString::number(inst.userIndex);
    return inst;
}

Installation newInstallation(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringList{QStringLiteral("select max(userIndex) userIndex , max(instance) instance"),
                         QStringLiteral("from vexa_util.vexa_instalations")});
    q.open();
    // An aggregate without group by still returns one row, so an empty table yields null maxima.
    // The null check below turns that into index 0, giving a first index of 1 and an empty
    // instance.
    if (q.eof())
        return defaultInstallation(0, QString());
    const db::Value& last = q.field(QStringLiteral("USERINDEX"));
    return defaultInstallation(last.isNull() ? 0 : int(last.toInt()), text(q, "INSTANCE"));
}

// ---- DDL ----------------------------------------------------------------------------------------------

DdlPlan createInstallationUserDdl(const QString& user, const QString& password)
{
    // Refuses before building anything: the name check runs first, then the password checks.
    if (const auto p = userProblem(user))
        return refused(*p);
    if (const auto p = passwordProblem(user, password))
        return refused(*p);
    DdlPlan plan;
    // Builds three statements in order: create, role grants, then system privileges. Because
    // executeDdlPlan keeps going after a failure, a failed CREATE USER is also followed by failed
    // grants in the report.
    plan.statements << QStringLiteral("CREATE USER ") + user + QStringLiteral(" IDENTIFIED BY ") +
                           quotedPassword(password) +
                           QStringLiteral(" default tablespace kalm_pr  temporary tablespace temp")
                    << QStringLiteral("GRANT CONNECT,ZDR,DBA TO ") + user
                    << QStringLiteral(
                           "GRANT EXECUTE ANY PROCEDURE,SELECT ANY DICTIONARY,SELECT ANY TABLE,"
                           "UNLIMITED TABLESPACE,UPDATE ANY TABLE,DELETE ANY TABLE,INSERT ANY TABLE,"
                           "CREATE SEQUENCE,DROP ANY SEQUENCE TO ") +
                           user;
    return plan;
}

DdlPlan alterPasswordDdl(const QString& user, const QString& password)
{
    if (const auto p = userProblem(user))
        return refused(*p);
    if (const auto p = passwordProblem(user, password))
        return refused(*p);
    DdlPlan plan;
    plan.statements << QStringLiteral("ALTER USER ") + user + QStringLiteral(" IDENTIFIED BY ") +
                           quotedPassword(password);
    return plan;
}

DdlPlan createEndUserDdl(const QString& user)
{
    if (const auto p = userProblem(user))
        return refused(*p);
    DdlPlan plan;
    // An end user starts with its own name, quoted, as its password, so I3ANA's first password is
    // exactly I3ANA.
    plan.statements << QStringLiteral("create user ") + user + QStringLiteral(" identified by ") +
                           quotedPassword(user) +
                           QStringLiteral(" default tablespace kalm_pr  temporary tablespace temp")
                    << QStringLiteral("grant connect to ") + user;
    return plan;
}

DdlPlan dropUserDdl(const QString& user)
{
    if (const auto p = userProblem(user))
        return refused(*p);
    DdlPlan plan;
    // Without CASCADE, Oracle refuses to drop a user who owns objects, and that error becomes the
    // outcome.
    plan.statements << QStringLiteral("DROP USER ") + user;
    return plan;
}

QString ddlErrorText(const QString& statement, const QString& serverMessage)
{
    // Masks the password in the statement and, when the server sent a message, adds it on a new CR
    // LF line.
    QString out = QStringLiteral("NAPAKA: ") + maskAfterIdentifiedBy(statement);
    if (!serverMessage.isEmpty())
        out += kCrLf + common::maskSecrets(serverMessage);
    return out;
}

InstallationOutcome executeDdl(db::Session& session, const QString& statement, bool report)
{
    try {
        db::Statement st(session);
        st.setSql(statement);
        st.execute();
        return InstallationOutcome::success();
    } catch (const db::OraError& e) {
        // With report false, a failed statement counts as success. executeDdlPlan always passes
        // true.
        if (!report)
            return InstallationOutcome::success();
        return InstallationOutcome::failure(ddlErrorText(statement, e.message()));
    }
}

InstallationOutcome executeDdlPlan(db::Session& session, const DdlPlan& plan)
{
    // A refused plan is returned as a failure with its message, and nothing is executed.
    if (!plan.ok)
        return InstallationOutcome::failure(plan.message);
    QStringList failures;
    // Every statement runs even after an earlier one fails, and all failure texts are joined by CR
    // LF into one outcome.
    for (const QString& statement : plan.statements) {
        const InstallationOutcome o = executeDdl(session, statement, true);
        if (!o.ok)
            failures << o.message;
    }
    return failures.isEmpty() ? InstallationOutcome::success()
                              : InstallationOutcome::failure(failures.join(kCrLf));
}

InstallationOutcome createInstallationUsers(db::Session& session, const Installation& inst)
{
    QStringList failures;
    const std::pair<QString, QString> users[] = {{inst.userKalm, inst.passKalm},
                                                 {inst.userDuzezo, inst.passDuzezo}};
    for (const auto& [user, password] : users) {
        // A user with no name or no password is skipped silently. A half-filled installation
        // therefore creates only its complete user, and with no complete user the call succeeds
        // doing nothing.
        if (user.isEmpty() || password.isEmpty())
            continue;
        const InstallationOutcome o = executeDdlPlan(session, createInstallationUserDdl(user, password));
        if (!o.ok)
            failures << o.message;
    }
    return failures.isEmpty() ? InstallationOutcome::success()
                              : InstallationOutcome::failure(failures.join(kCrLf));
}

InstallationOutcome changeInstallationPasswords(db::Session& session, const Installation& inst,
                                                const QString& oldPassKalm, const QString& oldPassDuzezo)
{
    QStringList failures;
    const std::tuple<QString, QString, QString> users[] = {{inst.userKalm, inst.passKalm, oldPassKalm},
                                                           {inst.userDuzezo, inst.passDuzezo, oldPassDuzezo}};
    for (const auto& [user, password, old] : users) {
        // Only users whose password differs from the old value get an ALTER. A new password that
        // is empty but differs still reaches passwordProblem and fails there.
        if (user.isEmpty() || password == old)
            continue;
        const InstallationOutcome o = executeDdlPlan(session, alterPasswordDdl(user, password));
        if (!o.ok)
            failures << o.message;
    }
    return failures.isEmpty() ? InstallationOutcome::success()
                              : InstallationOutcome::failure(failures.join(kCrLf));
}

// ---- The installation's own session --------------------------------------------------------------------

InstallationOutcome loginToInstallation(db::Session& tmp, const Installation& inst, SchemaKind kind,
                                        const QString& applicationUser)
{
    // Disconnects first so one tmp session can serve either schema; the logon is replaced on every
    // call.
    tmp.disconnect();
    const bool kalm = kind == SchemaKind::Kalm;
    const QString user = kalm ? inst.userKalm : inst.userDuzezo;
    tmp.setLogon(user, kalm ? inst.passKalm : inst.passDuzezo, inst.instance);
    try {
        tmp.connect();
    } catch (const db::OraError&) {
        // The server error is dropped in favour of a fixed message naming the instance and user,
        // so the attempted password never reaches the text.
        return InstallationOutcome::failure(loginFailure(inst.instance, user));
    }
    // Only a Kalm session gets shell::initParam with the application user.
    if (kalm)
        shell::initParam(tmp, applicationUser, true);
    return InstallationOutcome::success();
}

void endInstallationSession(db::Session& tmp)
{
    // Rolls back only a live connection, discarding uncommitted work from the installation
    // session; a failed rollback still leads to the disconnect.
    if (tmp.isConnected()) {
        try {
            tmp.rollback();
        } catch (const db::OraError&) {
            // The session goes in any case.
        }
    }
    tmp.disconnect();
}

QString chooseInstallation(shell::AppState& state, const Installation& inst, bool kalmOwner)
{
    // Sets only the four credentials, unlike setCurrentInstallation, which also sets index and
    // instance. Returns the chosen owner's name.
    state.currUserAsKalm = inst.userKalm;
    state.currPassAsKalm = inst.passKalm;
    state.currUserAsDuzezo = inst.userDuzezo;
    state.currPassAsDuzezo = inst.passDuzezo;
    return kalmOwner ? inst.userKalm : inst.userDuzezo;
}

// ---- Rights --------------------------------------------------------------------------------------------

QString groupName(const QString& userKalm)
{
    // Replaces the first character with G, so RARO8 becomes GARO8; an empty name gives just G.
    return QStringLiteral("G") + userKalm.mid(1);
}

std::vector<RightsCall> rightsCalls(const QString& kind, const Installation& inst)
{
    // GRUPE makes one call, as the Kalm user in mode U. USERJI logs on as Kalm with GX and then as
    // Duzezo with X. Any other kind returns no calls, so setRights only ends the session.
    if (kind == QLatin1String("GRUPE"))
        return {{SchemaKind::Kalm, inst.userKalm, QStringLiteral("U")}};
    if (kind == QLatin1String("USERJI"))
        return {{SchemaKind::Kalm, inst.userKalm, QStringLiteral("GX")},
                {SchemaKind::Duzezo, inst.userDuzezo, QStringLiteral("X")}};
    return {};
}

// The letters in :narediGrupe pick the phases. G creates the role, grants it and iGrupa to both
// owners, and revokes ZDR from them. X grants ALL on tables and views, or EXECUTE on code, owned
// by :uporabnik to the role, except PCKSEMAPHORSERVER. U grants the role and iGrupa to each
// registered end user. Each dynamic statement swallows its own error, so an existing role or a
// failed grant never stops the rest.
QString rightsBlockSql()
{
    // Every name reaches the dynamic statements quoted, the users as binds: nothing read from a table or a
    // box can change what a statement does.
    return QStringList{
        QStringLiteral("declare"),
        QStringLiteral("  g varchar2(200) := dbms_assert.enquote_name(:grupa, false);"),
        QStringLiteral("  k varchar2(200) := dbms_assert.enquote_name(:kalm, false);"),
        QStringLiteral("  d varchar2(200) := dbms_assert.enquote_name(:duzezo, false);"),
        QStringLiteral("  u varchar2(200) := :uporabnik;"),
        QStringLiteral("  m varchar2(10) := :narediGrupe;"),
        QStringLiteral("  procedure izvedi(s varchar2) is"),
        QStringLiteral("  begin"),
        QStringLiteral("    execute immediate s;"),
        QStringLiteral("  exception when others then null;"),
        QStringLiteral("  end;"),
        QStringLiteral("begin"),
        QStringLiteral("  if instr(m, 'G') > 0 then"),
        QStringLiteral("    izvedi('CREATE ROLE ' || g);"),
        QStringLiteral("    izvedi('GRANT ' || g || ' TO ' || k);"),
        QStringLiteral("    izvedi('GRANT ' || g || ' TO ' || d);"),
        QStringLiteral("    izvedi('GRANT iGrupa TO ' || k);"),
        QStringLiteral("    izvedi('GRANT iGrupa TO ' || d);"),
        QStringLiteral("    izvedi('REVOKE ZDR FROM ' || k);"),
        QStringLiteral("    izvedi('REVOKE ZDR FROM ' || d);"),
        QStringLiteral("  end if;"),
        QStringLiteral("  if instr(m, 'X') > 0 then"),
        QStringLiteral("    for o in (select object_name, object_type from all_objects where owner = u"),
        QStringLiteral("              and object_type in ('TABLE','PROCEDURE','FUNCTION','PACKAGE',"
                       "'PACKAGE BODY','VIEW')"),
        QStringLiteral("              and object_name <> 'PCKSEMAPHORSERVER') loop"),
        QStringLiteral("      if o.object_type in ('TABLE','VIEW') then"),
        QStringLiteral("        izvedi('GRANT ALL ON ' || dbms_assert.enquote_name(u, false) || '.' ||"),
        QStringLiteral("               dbms_assert.enquote_name(o.object_name, false) || ' TO ' || g);"),
        QStringLiteral("      else"),
        QStringLiteral("        izvedi('GRANT EXECUTE ON ' || dbms_assert.enquote_name(u, false) || '.' ||"),
        QStringLiteral("               dbms_assert.enquote_name(o.object_name, false) || ' TO ' || g);"),
        QStringLiteral("      end if;"),
        QStringLiteral("    end loop;"),
        QStringLiteral("  end if;"),
        QStringLiteral("  if instr(m, 'U') > 0 then"),
        QStringLiteral("    for r in (select username from vexa_util.vexa_inst_users where userindex in"),
        QStringLiteral("              (select userindex from vexa_util.vexa_instalations where username = u))"
                       " loop"),
        QStringLiteral(
            "      izvedi('GRANT ' || g || ' TO ' || dbms_assert.enquote_name(r.username, false));"),
        QStringLiteral("      izvedi('GRANT iGrupa TO ' || dbms_assert.enquote_name(r.username, false));"),
        QStringLiteral("    end loop;"),
        QStringLiteral("  end if;"),
        QStringLiteral("end;"),
    }
        .join(QLatin1Char('\n'));
}

InstallationOutcome setRights(db::Session& tmp, const Installation& inst, const QString& kind,
                              const QString& applicationUser)
{
    // Both owner names are checked before any logon; a bad name returns at once without touching
    // the tmp session.
    for (const QString& user : {inst.userKalm, inst.userDuzezo}) {
        if (const auto p = userProblem(user))
            return InstallationOutcome::failure(*p);
    }
    InstallationOutcome result;
    for (const RightsCall& call : rightsCalls(kind, inst)) {
        // Each call logs on afresh as the owner of the schema for that call, and the call's user
        // is bound as :uporabnik.
        const InstallationOutcome logon = loginToInstallation(tmp, inst, call.session, applicationUser);
        // A failed logon or block ends the loop, so later calls are not run and that failure is
        // the result.
        if (!logon.ok) {
            result = logon;
            break;
        }
        try {
            db::Statement st(tmp);
            st.setSql(rightsBlockSql());
            st.bind(QStringLiteral("grupa"), db::Value::text(groupName(inst.userKalm)));
            st.bind(QStringLiteral("kalm"), db::Value::text(inst.userKalm));
            st.bind(QStringLiteral("duzezo"), db::Value::text(inst.userDuzezo));
            st.bind(QStringLiteral("uporabnik"), db::Value::text(call.user));
            st.bind(QStringLiteral("narediGrupe"), db::Value::text(call.mode));
            st.execute();
        } catch (const db::OraError& e) {
            result = InstallationOutcome::failure(common::maskSecrets(e.message()));
            break;
        }
    }
    // Reached from every exit of the loop, so the tmp session is closed after success and after
    // failure alike.
    endInstallationSession(tmp);
    return result;
}

// ---- End users ----------------------------------------------------------------------------------------

QStringList endUsers(db::Session& session, int userIndex)
{
    db::Query q(session);
    q.setSql(QStringList{QStringLiteral("select rowid,xxx.* from vexa_util.vexa_inst_users xxx"),
                         QStringLiteral("where xxx.userIndex=:userIndex")});
    q.bind(QStringLiteral("userIndex"), db::Value::integer(userIndex));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << text(q, "USERNAME");
    return out;
}

InstallationOutcome addEndUser(db::Session& session, int userIndex, const QString& entered)
{
    // Trims and upper-cases the name before the check, so " ana " becomes ANA, the form in which
    // Oracle stores unquoted names.
    const QString name = entered.trimmed().toUpper();
    if (const auto p = userProblem(name))
        return InstallationOutcome::failure(*p);
    try {
        db::Query check(session);
        check.setSql(QStringList{QStringLiteral("select * from vexa_util.vexa_inst_users "),
                                 QStringLiteral("where userName=:upor")});
        check.bind(QStringLiteral("upor"), db::Value::text(name));
        check.open();
        // A name registered under any installation is refused, not just one under userIndex; the
        // message still shows the index that was passed in.
        if (!check.eof()) {
            return InstallationOutcome::failure(QStringLiteral("Izbrani uporabnik že obstaja ! Index: ") +
                                                QString::number(userIndex) + QStringLiteral("  ") + name);
        }
        db::Query exists(session);
        exists.setSql(QStringLiteral("select * from all_users where userName=:upor"));
        exists.bind(QStringLiteral("upor"), db::Value::text(name));
        exists.open();
        // The Oracle user is created only if all_users lacks it; an existing account is registered
        // as it is and keeps its password.
        if (exists.eof()) {
            const InstallationOutcome created = executeDdlPlan(session, createEndUserDdl(name));
            if (!created.ok)
                return created;
        }
        // Oracle commits DDL on its own, so the rollback in the handler can undo this row insert
        // but not a user created above.
        insertEndUserRow(session, userIndex, name);
        session.commit();
        // Success carries the normalised name, so the caller can show what was actually
        // registered.
        return InstallationOutcome::success(name);
    } catch (const db::OraError& e) {
        rollbackQuietly(session);
        return InstallationOutcome::failure(common::maskSecrets(e.message()));
    }
}

InstallationOutcome removeEndUser(db::Session& session, int userIndex, const QString& name)
{
    // The user is dropped first; if that fails, the register row is left alone and the failure is
    // returned.
    const InstallationOutcome dropped = executeDdlPlan(session, dropUserDdl(name));
    if (!dropped.ok)
        return dropped;
    try {
        db::Statement del(session);
        del.setSql(
            QStringLiteral("delete vexa_util.vexa_inst_users where userIndex=:userIndex and userName=:upor"));
        del.bind(QStringLiteral("userIndex"), db::Value::integer(userIndex));
        del.bind(QStringLiteral("upor"), db::Value::text(name));
        del.execute();
        session.commit();
        return InstallationOutcome::success();
    } catch (const db::OraError& e) {
        return InstallationOutcome::failure(e.message());
    }
}

IsecImport importIsecUsers(db::Session& session, db::Session& tmp, const Installation& inst,
                           const QString& applicationUser)
{
    IsecImport result;
    const InstallationOutcome logon = loginToInstallation(tmp, inst, SchemaKind::Kalm, applicationUser);
    if (!logon.ok) {
        result.ok = false;
        result.message = logon.message;
        return result;
    }
    QStringList users;
    try {
        db::Query q(tmp);
        // Upper-cased isec_users names other than KALM, minus the names already registered for the
        // installation whose userName equals inst.userName.
        q.setSql(QStringList{
            QStringLiteral("select upper(username) uporabnik"), QStringLiteral("from isec_users"),
            QStringLiteral("where username not in ('KALM') "), QString(), QStringLiteral("minus"), QString(),
            QStringLiteral("select upper(username) uporabnik "),
            QStringLiteral(" from vexa_util.vexa_inst_users "), QStringLiteral(" where userindex in"),
            QStringLiteral("  ( select userIndex from vexa_util.vexa_instalations where "
                           "userName=:upor)")});
        q.bind(QStringLiteral("upor"), db::Value::text(inst.userName));
        q.open();
        for (; !q.eof(); q.next())
            users << text(q, "UPORABNIK");
    } catch (const db::OraError& e) {
        // The tmp session is closed before the early return as well.
        endInstallationSession(tmp);
        result.ok = false;
        result.message = e.message();
        return result;
    }
    for (const QString& user : users) {
        const QString newName = (QStringLiteral("I") + QString::number(inst.userIndex) + user).toUpper();
        // The Oracle user is created through the main session, while the register row and the
        // rename below go through tmp.
        const InstallationOutcome created = executeDdlPlan(session, createEndUserDdl(newName));
        if (!created.ok) {
            result.failed << user + QStringLiteral(": ") + created.message;
            continue;
        }
        try {
            // The row insert and the isec_users rename share one commit on tmp. A failure rolls
            // back both, but the user created above remains.
            insertEndUserRow(tmp, inst.userIndex, newName);
            db::Statement rename(tmp);
            rename.setSql(QStringList{QStringLiteral("update isec_users"),
                                      QStringLiteral("set userName=:uporNew"),
                                      QStringLiteral("where username=:uporOld")});
            rename.bind(QStringLiteral("uporNew"), db::Value::text(newName));
            rename.bind(QStringLiteral("uporOld"), db::Value::text(user));
            rename.execute();
            tmp.commit();
            result.imported << newName;
        } catch (const db::OraError& e) {
            rollbackQuietly(tmp);
            result.failed << user + QStringLiteral(": ") + common::maskSecrets(e.message());
        }
    }
    endInstallationSession(tmp);
    // ok only when no user failed; the message lists each failure on its own CR LF line.
    result.ok = result.failed.isEmpty();
    result.message = result.failed.join(kCrLf);
    return result;
}

InstallationOutcome deleteInstallation(db::Session& session, const Installation& inst)
{
    QStringList failures;
    try {
        // Every registered end user is dropped in turn; failures are collected, and the deletes
        // below run regardless.
        for (const QString& user : endUsers(session, inst.userIndex)) {
            const InstallationOutcome o = executeDdlPlan(session, dropUserDdl(user));
            if (!o.ok)
                failures << o.message;
        }
        // The three deletes share one transaction: scripts owned by inst.userName, then the
        // end-user rows, then the installation row. They are committed together or, after an
        // OraError, rolled back together.
        db::Statement exs(session);
        exs.setSql(QStringList{QStringLiteral("delete vexa_util.vexa_exs"),
                               QStringLiteral("where script_owner=:upor")});
        exs.bind(QStringLiteral("upor"), db::Value::text(inst.userName));
        exs.execute();
        db::Statement users(session);
        users.setSql(QStringList{QStringLiteral("delete vexa_util.vexa_inst_users "),
                                 QStringLiteral("where userIndex= :userIndex")});
        users.bind(QStringLiteral("userIndex"), db::Value::integer(inst.userIndex));
        users.execute();
        db::Statement row(session);
        row.setSql(QStringLiteral("delete vexa_util.vexa_instalations where userIndex= :userIndex"));
        row.bind(QStringLiteral("userIndex"), db::Value::integer(inst.userIndex));
        row.execute();
        session.commit();
    } catch (const db::OraError& e) {
        rollbackQuietly(session);
        failures << e.message();
    }
    return failures.isEmpty() ? InstallationOutcome::success()
                              : InstallationOutcome::failure(failures.join(kCrLf));
}

// ---- Runs across installations -------------------------------------------------------------------------

InstallationOutcome shraniMUStatus(db::Session& session, int userIndex, const QString& status,
                                   const QDateTime& when)
{
    try {
        db::Statement st(session);
        st.setSql(QStringList{QStringLiteral("update vexa_util.vexa_instalations"),
                              QStringLiteral("   set  lastScriptStatus=:status, lastScriptDate=:datum"),
                              QStringLiteral("where userIndex=:upor")});
        st.bind(QStringLiteral("status"), db::Value::text(status));
        st.bind(QStringLiteral("datum"), db::Value::date(when));
        st.bind(QStringLiteral("upor"), db::Value::integer(userIndex));
        st.execute();
        // Any row count other than one is rolled back rather than committed, and reported as no
        // such installation.
        if (st.rowsProcessed() != 1) {
            session.rollback();
            return InstallationOutcome::failure(
                tr("The status of installation %1 was not written: no such installation").arg(userIndex));
        }
        session.commit();
        return InstallationOutcome::success();
    } catch (const db::OraError& e) {
        return InstallationOutcome::failure(
            tr("The status of installation %1 was not written: %2").arg(userIndex).arg(e.message()));
    }
}

std::optional<Installation> najdiglavnegaUserja(db::Session& session, const QString& connUser)
{
    db::Query q(session);
    // Matches installations where connUser is a registered end user or one of the two owners. The
    // union removes duplicates, and the first row by userIndex is the result. Only six columns are
    // selected, so names, status and date in the result stay empty.
    q.setSql(QStringList{
        QStringLiteral("select * from ("),
        QStringLiteral("select instance,userIndex,user_KALM,USER_DUZEZO,pass_kalm,pass_duzezo"),
        QStringLiteral("  from  VEXA_UTIL.VEXA_INSTALATIONS "),
        QStringLiteral("  where userIndex in"),
        QStringLiteral("       (select userindex from VEXA_UTIL.VEXA_INST_USERS  where username=:upor )"),
        QString(),
        QStringLiteral("union"),
        QString(),
        QStringLiteral("select instance,userIndex,user_KALM,USER_DUZEZO,pass_kalm,pass_duzezo"),
        QStringLiteral("  from  VEXA_UTIL.VEXA_INSTALATIONS"),
        QStringLiteral("        where (user_kalm=:upor or user_duzezo=:upor)"),
        QStringLiteral(") order by userIndex"),
    });
    q.bind(QStringLiteral("upor"), db::Value::text(connUser));
    q.open();
    if (q.eof())
        return std::nullopt;
    return installationFrom(q);
}

void setCurrentInstallation(shell::AppState& state, const Installation& inst)
{
    // Records index and instance as well as the four credentials, unlike chooseInstallation.
    state.currUserIndex = inst.userIndex;
    state.currInstanceAs = inst.instance;
    state.currUserAsKalm = inst.userKalm;
    state.currPassAsKalm = inst.passKalm;
    state.currUserAsDuzezo = inst.userDuzezo;
    state.currPassAsDuzezo = inst.passDuzezo;
}

} // namespace vexa::scripts
