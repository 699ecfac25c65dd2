/*
 * Grants or revokes rights on every matching object of one owner by sending one anonymous PL/SQL
 * block, then turns its outcome into a GrantResult. runGrantPass checks owner, grantee and rights
 * first, so a refused request sends nothing. It sends the direct block when the owner is the
 * connected user, and otherwise the block that passes each statement to the owner's dodeliPravice.
 * The block answers through vObjekti, the number of objects found, and vIzhod, either OK or the
 * names that failed. grantFailureMessage condenses a result to one line.
 */
#include "GrantRights.h"

#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::scripts {

namespace {

// The block ends its output lines with CHR(13)||CHR(10), and the results are split on this same
// pair.
const QString kCrLf = QStringLiteral("\r\n");

// The part before and after the step that runs one statement; the two variants differ only there and in
// the objects they leave out.
QString block(const QString& excluded, const QString& runStatement)
{
    // Each statement runs in its own BEGIN ... EXCEPTION block, so a failure adds the object's
    // name to izhod and the loop goes on. Once failures exceed kGrantFailureLimit, the marker is
    // added and the loop exits. Tables get the requested rights and every other type gets EXECUTE.
    // INSTR(:vTip, object_type) is a substring test, so "TABLE,PROCEDURE" selects both types. The
    // first arg fills %1 and %2; each later arg fills the lowest marker left, %3 then %4.
    return QStringLiteral("DECLARE\n"
                          "  TYPE tObj IS RECORD (tip VARCHAR2(30), ime VARCHAR2(128));\n"
                          "  TYPE tObjs IS TABLE OF tObj INDEX BY PLS_INTEGER;\n"
                          "  objs tObjs;\n"
                          "  akc VARCHAR2(10) := UPPER(:vAkcija);\n"
                          "  prep VARCHAR2(10) := ' TO ';\n"
                          "  ukaz VARCHAR2(1000);\n"
                          "  izhod VARCHAR2(32767) := '';\n"
                          "  napak PLS_INTEGER := 0;\n"
                          "  c INTEGER;\n"
                          "BEGIN\n"
                          "  :vObjekti := 0;\n"
                          "  IF akc IS NULL OR akc NOT IN ('GRANT', 'REVOKE') THEN\n"
                          "    :vIzhod := 'ACTION IS GRANT OR REVOKE!';\n"
                          "    RETURN;\n"
                          "  END IF;\n"
                          "  IF akc = 'REVOKE' THEN\n"
                          "    prep := ' FROM ';\n"
                          "  END IF;\n"
                          "  SELECT object_type, object_name BULK COLLECT INTO objs FROM all_objects\n"
                          "   WHERE owner = :vLastnik AND object_name LIKE UPPER(:vFilter)\n"
                          "     AND INSTR(:vTip, object_type) > 0 AND object_name NOT IN (%1)\n"
                          "   ORDER BY object_type, object_name;\n"
                          "  :vObjekti := objs.COUNT;\n"
                          "  FOR i IN 1 .. objs.COUNT LOOP\n"
                          "    IF objs(i).tip = 'TABLE' THEN\n"
                          "      ukaz := akc || ' ' || :vPravice || ' ON ';\n"
                          "    ELSE\n"
                          "      ukaz := akc || ' EXECUTE ON ';\n"
                          "    END IF;\n"
                          "    ukaz := ukaz || DBMS_ASSERT.ENQUOTE_NAME(objs(i).ime, FALSE) || prep\n"
                          "            || DBMS_ASSERT.SIMPLE_SQL_NAME(:vUporabnik);\n"
                          "    BEGIN\n"
                          "%2"
                          "    EXCEPTION WHEN OTHERS THEN\n"
                          "      napak := napak + 1;\n"
                          "      IF napak > %3 THEN\n"
                          "        izhod := izhod || '%4' || CHR(13) || CHR(10);\n"
                          "        EXIT;\n"
                          "      END IF;\n"
                          "      izhod := izhod || objs(i).ime || CHR(13) || CHR(10);\n"
                          "    END;\n"
                          "  END LOOP;\n"
                          "  IF napak = 0 THEN\n"
                          "    :vIzhod := 'OK';\n"
                          "  ELSE\n"
                          "    :vIzhod := izhod;\n"
                          "  END IF;\n"
                          "END;")
        .arg(excluded, runStatement)
        .arg(kGrantFailureLimit)
        .arg(grantFailureMarker());
}

// Placed before the database error when the whole block fails. The owner variant names the owner's
// procedure, and the direct variant uses a fixed text.
QString wholePassMessage(bool ownerVariant, const QString& owner)
{
    // The business system's own texts; they exist in Slovenian only.
    return ownerVariant ? QStringLiteral("PROCEDURE ") + owner + QStringLiteral(".DODELIPRAVICE NE OBSTAJA !")
                        : QStringLiteral("NAPAKA PRI KLICANJU PROCEDURE ZA DODELJEVANJU PRAVIC!");
}

// Builds a refusal with status ERRORS and the check's message; nothing reaches the database.
GrantResult refused(const QString& message)
{
    GrantResult r;
    r.status = QStringLiteral("ERRORS");
    r.message = message;
    return r;
}

} // namespace

const QStringList& grantableRights()
{
    static const QStringList rights = {
        QStringLiteral("ALL"),    QStringLiteral("ALL PRIVILEGES"), QStringLiteral("SELECT"),
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"),         QStringLiteral("DELETE"),
        QStringLiteral("ALTER"),  QStringLiteral("INDEX"),          QStringLiteral("REFERENCES"),
        QStringLiteral("READ"),   QStringLiteral("DEBUG"),          QStringLiteral("FLASHBACK"),
    };
    return rights;
}

CheckedText checkGranteeOrOwner(const QString& what, const QString& name)
{
    // The name is trimmed and upper-cased first, so " hr " passes as HR; runGrantPass compares and
    // binds this form.
    const QString value = name.trimmed().toUpper();
    if (value.isEmpty())
        return {
            false, QCoreApplication::translate("vexa::scripts::GrantRights", "%1 is empty").arg(what), {}};
    // Only unquoted names pass, which is what lets runGrantPass write the owner straight into the
    // block's text.
    if (!common::isUnquotedName(value))
        return {false, common::invalidNameMessage(what, name.trimmed()), {}};
    return {true, {}, value};
}

CheckedText checkRights(const QString& rights)
{
    QStringList words;
    // Each comma-separated item is simplified, upper-cased and looked up. Example: "select, all
    // privileges" becomes "SELECT,ALL PRIVILEGES". "SELECT," fails on its empty last item, and an
    // empty string is one empty item, so it fails too. Duplicates are kept.
    for (const QString& item : rights.split(QLatin1Char(','))) {
        const QString word = item.simplified().toUpper();
        if (!grantableRights().contains(word)) {
            const QString shown =
                word.isEmpty() ? QCoreApplication::translate("vexa::scripts::GrantRights", "an empty item")
                               : QLatin1Char('"') + word + QLatin1Char('"');
            return {false,
                    QCoreApplication::translate("vexa::scripts::GrantRights", "Rights: %1 is not one of %2")
                        .arg(shown, grantableRights().join(QStringLiteral(", "))),
                    {}};
        }
        words << word;
    }
    return {true, {}, words.join(QLatin1Char(','))};
}

QString grantStatement(bool revoke, const QString& rights, const QString& objectType,
                       const QString& objectName, const QString& grantee)
{
    // Builds the statement that the block builds for each object. Example: (false, "SELECT",
    // "TABLE", "EMP", "HR") gives GRANT SELECT ON "EMP" TO HR. A non-table gets EXECUTE ON, and a
    // revoke uses FROM.
    QString s = revoke ? QStringLiteral("REVOKE") : QStringLiteral("GRANT");
    s += objectType == QLatin1String("TABLE") ? QLatin1Char(' ') + rights + QStringLiteral(" ON ")
                                              : QStringLiteral(" EXECUTE ON ");
    QString quoted = objectName;
    // Double quotes inside the name are doubled, so the quoted name is used exactly, case
    // included. The grantee is appended as given.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    s += QLatin1Char('"') + quoted + QLatin1Char('"');
    s += revoke ? QStringLiteral(" FROM ") : QStringLiteral(" TO ");
    return s + grantee;
}

QString grantFailureMarker()
{
    // The block writes this text, and runGrantPass and grantFailureMessage compare lines with it,
    // so all three depend on this one function. It starts with a space, which grantFailureMessage
    // trims.
    return QStringLiteral(" VEČ KOT %1 NAPAK").arg(kGrantFailureLimit);
}

QString grantBlockDirect()
{
    // DBMS_SQL.PARSE runs a DDL statement such as GRANT while parsing it, so no execute call
    // follows. On an error the cursor is closed and the error is raised again for the per-object
    // handler to count.
    return block(QStringLiteral("'PCKSEMAPHORSERVER'"),
                 QStringLiteral("      c := DBMS_SQL.OPEN_CURSOR;\n"
                                "      BEGIN\n"
                                "        DBMS_SQL.PARSE(c, ukaz, DBMS_SQL.V7);\n"
                                "      EXCEPTION WHEN OTHERS THEN\n"
                                "        DBMS_SQL.CLOSE_CURSOR(c);\n"
                                "        RAISE;\n"
                                "      END;\n"
                                "      DBMS_SQL.CLOSE_CURSOR(c);\n"));
}

QString grantBlockOwner()
{
    // The procedure itself is also left out of the objects, and each statement goes to it as text.
    return block(QStringLiteral("'PCKSEMAPHORSERVER', 'DODELIPRAVICE'"),
                 QStringLiteral("      XXXXX.dodeliPravice(ukaz);\n"));
}

GrantResult runGrantPass(db::Session& session, const GrantRequest& request, const QString& connectedUser)
{
    const CheckedText owner = checkGranteeOrOwner(
        QCoreApplication::translate("vexa::scripts::GrantRights", "Owner"), request.owner);
    if (!owner.ok)
        return refused(owner.message);
    const CheckedText grantee = checkGranteeOrOwner(
        QCoreApplication::translate("vexa::scripts::GrantRights", "Grantee"), request.grantee);
    if (!grantee.ok)
        return refused(grantee.message);
    const CheckedText rights = checkRights(request.rights);
    if (!rights.ok)
        return refused(rights.message);

    // Both names are compared trimmed and upper-cased, so a connected user "hr" with owner HR
    // takes the direct block.
    const bool ownerVariant = owner.value != connectedUser.trimmed().toUpper();
    QString sql = ownerVariant ? grantBlockOwner() : grantBlockDirect();
    if (ownerVariant)
        sql.replace(QStringLiteral("XXXXX"), owner.value); // a checked name, nothing else goes there

    db::Statement st(session);
    st.setSql(sql);
    st.bind(QStringLiteral("vFilter"), db::Value::text(request.filter));
    st.bind(QStringLiteral("vTip"), db::Value::text(request.types));
    st.bind(QStringLiteral("vPravice"), db::Value::text(rights.value));
    st.bind(QStringLiteral("vLastnik"), db::Value::text(owner.value));
    st.bind(QStringLiteral("vUporabnik"), db::Value::text(grantee.value));
    st.bind(QStringLiteral("vAkcija"),
            db::Value::text(request.revoke ? QStringLiteral("REVOKE") : QStringLiteral("GRANT")));
    st.declareVariable(QStringLiteral("vIzhod"), db::BindType::LongText, db::BindDirection::Out);
    st.declareVariable(QStringLiteral("vObjekti"), db::BindType::Integer, db::BindDirection::Out);

    GrantResult r;
    // From here on the block has been sent. Status stays ERRORS unless the pass returns OK for at
    // least one object.
    r.sent = true;
    r.status = QStringLiteral("ERRORS");
    try {
        st.execute();
    } catch (const db::OraError& e) {
        r.message = wholePassMessage(ownerVariant, owner.value) + kCrLf + e.message();
        return r;
    }
    const QString out = st.variable(QStringLiteral("vIzhod")).toString();
    r.objects = int(st.variable(QStringLiteral("vObjekti")).toInt());
    // OK with zero objects means the filter matched nothing, so it is reported as a failure with
    // its own message.
    if (out == QLatin1String("OK")) {
        if (r.objects == 0) {
            r.message = QCoreApplication::translate("vexa::scripts::GrantRights",
                                                    "No object of %1 matches the filter \"%2\" and the types "
                                                    "\"%3\"; nothing was granted or revoked")
                            .arg(owner.value, request.filter, request.types);
            return r;
        }
        r.ok = true;
        r.status = QStringLiteral("OK");
        return r;
    }
    r.message = out;
    // Any other vIzhod is split on CRLF, and the marker and action-error lines are dropped,
    // leaving only the names of the failed objects.
    for (const QString& line : out.split(kCrLf, Qt::SkipEmptyParts)) {
        if (line != grantFailureMarker() && line != QLatin1String("ACTION IS GRANT OR REVOKE!"))
            r.failedObjects << line;
    }
    return r;
}

GrantRequest batchGrantRequest(const QString& owner, const QString& grantee)
{
    GrantRequest r;
    r.owner = owner;
    r.grantee = grantee;
    return r;
}

QString grantFailureMessage(const GrantRequest& request, const GrantResult& result)
{
    if (result.ok)
        return {};
    // Without failed objects, the message is a whole-pass or check error, joined onto one line
    // with spaces.
    if (result.failedObjects.isEmpty())
        return result.message.split(kCrLf, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    QString text =
        QCoreApplication::translate("vexa::scripts::GrantRights", "Rights of %1 to %2 failed on: %3")
            .arg(request.owner.trimmed().toUpper(), request.grantee.trimmed().toUpper(),
                 result.failedObjects.join(QStringLiteral(", ")));
    // The trimmed marker shows that the block stopped at the failure limit, so the list may be
    // incomplete.
    if (result.message.contains(grantFailureMarker()))
        text += QLatin1Char(' ') + grantFailureMarker().trimmed();
    return text;
}

} // namespace vexa::scripts
