#pragma once

#include <QString>

namespace vexa::shell {

// The texts that several windows show. English is the source; the Slovenian ones come from the installed
// translator (context "vexa::shell::Texts"), so build them after the language is chosen.
struct SharedTexts {
    QString nizError;
    QString nizStart;
    QString nizStop;
    QString nizCommit;
    QString nizRollback;
    QString nizExit;
    QString nizSave;
    QString nizRefresh;
    QString nizDone;
    QString nizMain;
    QString nizErrorRB;
    QString napakaRestricted;
    QString nizRestricted;
    QString nizEnd;
    QString nizWrongVer;
    QString nizWrongVerLast;
    QString nizWrongVerAll;
    QString nizMissingRights;
};

// Slovenian exactly when the language setting is "SLO"; "slo" or anything else is English.
bool isSlovenian(const QString& currLanguage);

// `currLanguage` is needed for the one text that is empty in English ("done").
SharedTexts sharedTexts(const QString& currLanguage);

// The logon's refusal prefix (`napakaConn`), "ACCESS DENIED " in English.
QString accessDeniedText();
// The headline of a logon that could not start because no Oracle client library can be used: not a refusal.
QString clientMissingText();

// Texts the logon shows in one language only.
inline constexpr const char* kEmptyPasswordOrDatabase = "Prazno geslo ali baza!";
QString noAccessRightText(const QString& user); // "Uporabnik <user> nima pravice za dostop."
inline constexpr const char* kWrongDateFormat = "Wrong DATE FORMAT";

} // namespace vexa::shell
