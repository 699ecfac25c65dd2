#include "Texts.h"

#include <QCoreApplication>

namespace vexa::shell {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::shell", text);
}

} // namespace

bool isSlovenian(const QString& currLanguage)
{
    return currLanguage == QLatin1String("SLO");
}

SharedTexts sharedTexts(const QString& currLanguage)
{
    SharedTexts t;
    t.nizError = tr("ERROR");
    t.nizStart = tr("Start");
    t.nizStop = tr("STOP");
    t.nizCommit = tr("COMMIT");
    t.nizRollback = tr("ROLLBACK");
    t.nizExit = tr("E&xit");
    t.nizSave = tr("&Save");
    t.nizRefresh = tr("&Refresh");
    // English shows nothing after a finished job; the source text exists only to carry the Slovenian one.
    t.nizDone = isSlovenian(currLanguage) ? tr("Done.") : QString();
    t.nizMain = tr("PL/SQL Editor");
    t.nizErrorRB = tr("ERROR ON PUTING");
    t.napakaRestricted = tr("ERROR ON RESTRICTED SESSION");
    t.nizRestricted = tr("There are non restricted sessions!  Terminate script execution?");
    t.nizEnd = tr("DO YOU REALY WANT TO END PROGRAM?");
    t.nizWrongVer = tr("WRONG VERSION");
    t.nizWrongVerLast = tr("LAST VERSION:");
    t.nizWrongVerAll = tr("ALLOVED VERSIONS:");
    t.nizMissingRights =
        tr("CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !");
    return t;
}

QString accessDeniedText()
{
    return tr("ACCESS DENIED ");
}

QString clientMissingText()
{
    return tr("ORACLE CLIENT NOT AVAILABLE ");
}

QString noAccessRightText(const QString& user)
{
    return QStringLiteral("Uporabnik ") + user + QStringLiteral(" nima pravice za dostop.");
}

} // namespace vexa::shell
