#include "core/shell/Texts.h"

#include "TextsApp.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <map>

using namespace vexa::shell;

namespace {

struct Expected {
    QString SharedTexts::*field;
    const char* english;
    const char* slovenian;
};

const Expected kTexts[] = {
    {&SharedTexts::nizError, "ERROR", "NAPAKA"},
    {&SharedTexts::nizStart, "Start", "Začni"},
    {&SharedTexts::nizStop, "STOP", "STOP"},
    {&SharedTexts::nizCommit, "COMMIT", "POTRDI"},
    {&SharedTexts::nizRollback, "ROLLBACK", "NAZAJ"},
    {&SharedTexts::nizExit, "E&xit", "&Izhod"},
    {&SharedTexts::nizSave, "&Save", "&Shrani"},
    {&SharedTexts::nizRefresh, "&Refresh", "&Osveži"},
    {&SharedTexts::nizDone, "", "Narejeno."},
    {&SharedTexts::nizMain, "PL/SQL Editor", "PL/SQL urejevalnik"},
    {&SharedTexts::nizErrorRB, "ERROR ON PUTING", "NAPAKA PRI POSTAVLJANJU"},
    {&SharedTexts::napakaRestricted, "ERROR ON RESTRICTED SESSION", "NAPAKA PRI DOVOLJENJU ZA PRIJAVO!"},
    {&SharedTexts::nizRestricted, "There are non restricted sessions!  Terminate script execution?",
     "Obstajajo nezaželjene prijave! Prekinitev izvajanja skripte?"},
    {&SharedTexts::nizEnd, "DO YOU REALY WANT TO END PROGRAM?", "ALI RES HOČETE ZAKLJUČITI PROGRAM?"},
    {&SharedTexts::nizWrongVer, "WRONG VERSION", "NAPAČNA VERZIJA"},
    {&SharedTexts::nizWrongVerLast, "LAST VERSION:", "ZADNJA VERZIJA:"},
    {&SharedTexts::nizWrongVerAll, "ALLOVED VERSIONS:", "DOVOLJENE VERZIJE:"},
    {&SharedTexts::nizMissingRights,
     "CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !",
     "Preveri  SELECT ANY DICTIONARY(OD 10G)  ali  SELECT ANY TABLE(DO 10G)  pravico !"},
};

} // namespace

TEST(SharedTexts, EnglishAndSlovenianValues)
{
    vexa::test::TextsApp texts;

    const SharedTexts english = sharedTexts("ANG");
    for (const Expected& e : kTexts)
        EXPECT_EQ(english.*e.field, QString::fromUtf8(e.english)) << e.english;
    EXPECT_EQ(accessDeniedText(), "ACCESS DENIED ");
    EXPECT_EQ(noAccessRightText("scott"), "Uporabnik scott nima pravice za dostop.");

    // The Slovenian texts live in the project's translation file.
    ASSERT_TRUE(texts.slovenian());

    const SharedTexts slovenian = sharedTexts("SLO");
    for (const Expected& e : kTexts)
        EXPECT_EQ(slovenian.*e.field, QString::fromUtf8(e.slovenian)) << e.english;
    EXPECT_EQ(accessDeniedText(), "NEDOVOLJEN DOSTOP ");
    EXPECT_EQ(noAccessRightText("scott"), "Uporabnik scott nima pravice za dostop.");
    EXPECT_EQ(sharedTexts("slo").nizDone, "") << "only SLO is Slovenian";
    texts.english();
}
