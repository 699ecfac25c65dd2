#pragma once

#include <QString>
#include <QStringList>

namespace vexa::db {
class Session;
}

namespace vexa::scripts {

// Granting or revoking one right on every object of an owner, in one server call: an anonymous block walks
// the owner's objects and runs a GRANT or REVOKE for each. When the owner is the connected user the block
// runs the statements itself; for another owner it hands each one to that schema's procedure
// dodeliPravice, which the business system provides and which runs it with the owner's rights.
//
// The owner, the grantee and the rights end up in statement text, so they are checked here before anything
// is sent; the filter and the type list only ever travel as bind variables.

struct GrantRequest {
    QString filter = QStringLiteral("%");
    QString types = QStringLiteral("TABLE,PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY");
    QString rights = QStringLiteral("ALL");
    QString grantee = QStringLiteral("ZDR");
    QString owner;
    bool revoke = false;
};

// The right words the Rights field may hold, upper case.
const QStringList& grantableRights();

// A typed name after its check: `value` upper-cased and trimmed when ok, else `message` says why not.
struct CheckedText {
    bool ok = false;
    QString message;
    QString value;
};

// Owner and grantee: an unquoted Oracle name, upper-cased. `what` names the field in the message.
CheckedText checkGranteeOrOwner(const QString& what, const QString& name);
// A comma list of words from grantableRights() (blanks around and inside words do not matter); the value is
// the words joined by ",". Anything else, an empty item or an empty list included, is refused.
CheckedText checkRights(const QString& rights);

// The statement the block builds for one object: a table gets the rights, every other type EXECUTE. The
// object name is quoted as the block quotes it. Mirrors the server side so that its rules can be tested.
QString grantStatement(bool revoke, const QString& rights, const QString& objectType,
                       const QString& objectName, const QString& grantee);

// The failures after which the block stops, and the marker it then appends.
constexpr int kGrantFailureLimit = 50;
QString grantFailureMarker(); // " VEČ KOT 50 NAPAK"

// The two variants of the block. Binds: :vFilter, :vTip, :vPravice, :vLastnik, :vUporabnik, :vAkcija (in,
// text), :vIzhod (out, long text: "OK" or the failed names, one per CR LF line), :vObjekti (out, integer:
// the objects found). The owner variant holds "XXXXX" where the owner's schema goes.
QString grantBlockDirect();
QString grantBlockOwner();

// What one pass reports. `status` is "OK" or "ERRORS"; `message` the text the window shows under it (the
// failed list, the whole-pass message followed by the server's, a refusal or "no object").
struct GrantResult {
    bool ok = false;
    QString status;
    QString message;
    QStringList failedObjects;
    int objects = 0;
    bool sent = false; // false when a check refused the request before anything went to the server
};

// One pass. `connectedUser` decides the variant (compared without regard to case).
GrantResult runGrantPass(db::Session& session, const GrantRequest& request, const QString& connectedUser);

// What the GRANT command asks for: every object ("%") of `owner`, default types and rights, granted to
// `grantee`.
GrantRequest batchGrantRequest(const QString& owner, const QString& grantee);

// The GRANT command's failure text, the same for every host: what failed and why.
QString grantFailureMessage(const GrantRequest& request, const GrantResult& result);

} // namespace vexa::scripts
