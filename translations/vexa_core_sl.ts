<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::batch</name>
    <message>
        <source>The command file %1 does not exist</source>
        <translation>Ukazna datoteka %1 ne obstaja</translation>
    </message>
    <message>
        <source>No database given for CONNECT</source>
        <translation>Za CONNECT ni podane baze</translation>
    </message>
    <message>
        <source>Error at line %1, position %2</source>
        <translation>Napaka v vrstici %1, na mestu %2</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>Opozorilo: %1</translation>
    </message>
    <message>
        <source>1 row processed</source>
        <translation>obdelana 1 vrstica</translation>
    </message>
    <message>
        <source>%1 rows processed</source>
        <translation>obdelanih vrstic: %1</translation>
    </message>
    <message>
        <source>The connect string has no user name: use USER/PASSWORD@DATABASE</source>
        <translation>Niz za prijavo nima uporabnika: uporabite UPORABNIK/GESLO@BAZA</translation>
    </message>
    <message>
        <source>The password in the connect string has no closing quote</source>
        <translation>Geslo v nizu za prijavo nima zaključnega narekovaja</translation>
    </message>
    <message>
        <source>Unexpected text after the quoted password in the connect string</source>
        <translation>Nepričakovano besedilo za geslom v narekovajih v nizu za prijavo</translation>
    </message>
    <message>
        <source>No SQL statement to execute</source>
        <translation>Ni stavka SQL za izvedbo</translation>
    </message>
    <message>
        <source>Transaction rolled back: a one-shot run keeps no change unless its statement commits it</source>
        <translation>Transakcija preklicana: enkratni zagon ne ohrani sprememb, razen če jih stavek sam potrdi</translation>
    </message>
    <message>
        <source>CONNECT takes the user, the password and the database separated by blanks: write the line as CONNECT user password database</source>
        <translation>CONNECT sprejme uporabnika, geslo in bazo, ločene s presledki: vrstico zapišite kot CONNECT uporabnik geslo baza</translation>
    </message>
    <message>
        <source>VERSION needs the owner</source>
        <translation>VERSION potrebuje lastnika</translation>
    </message>
    <message>
        <source>VERSION needs the version file</source>
        <translation>VERSION potrebuje datoteko verzij</translation>
    </message>
    <message>
        <source>The version file %1 was not found</source>
        <translation>Datoteke verzij %1 ni mogoče najti</translation>
    </message>
    <message>
        <source>The versions match, but %1 could not be renamed to %2: %3</source>
        <translation>Verzije se ujemajo, vendar datoteke %1 ni mogoče preimenovati v %2: %3</translation>
    </message>
    <message>
        <source>COMPARE needs the reference structure file</source>
        <translation>COMPARE potrebuje primerjalno datoteko strukture</translation>
    </message>
    <message>
        <source>COMPARE needs the file for the current structure</source>
        <translation>COMPARE potrebuje datoteko za trenutno strukturo</translation>
    </message>
    <message>
        <source>The reference structure file %1 was not found</source>
        <translation>Primerjalne datoteke strukture %1 ni mogoče najti</translation>
    </message>
    <message>
        <source>The folder of %1 does not exist</source>
        <translation>Mapa datoteke %1 ne obstaja</translation>
    </message>
    <message>
        <source>The structure was not generated: %1</source>
        <translation>Struktura ni bila kreirana: %1</translation>
    </message>
    <message>
        <source>no differences, %1 sections compared</source>
        <translation>ni razlik, primerjanih sekcij: %1</translation>
    </message>
    <message>
        <source>%1 objects differ, written to %2</source>
        <translation>objektov z razlikami: %1, zapisano v %2</translation>
    </message>
    <message>
        <source>REFRESH needs the refresh script</source>
        <translation>REFRESH potrebuje skripto za osvežitev</translation>
    </message>
    <message>
        <source>The refresh script %1 was not found</source>
        <translation>Skripte za osvežitev %1 ni mogoče najti</translation>
    </message>
    <message>
        <source>REFRESH needs a connected session</source>
        <translation>REFRESH potrebuje povezano sejo</translation>
    </message>
    <message>
        <source>The refresh session could not log on: %1</source>
        <translation>Seja za osvežitev se ni mogla prijaviti: %1</translation>
    </message>
    <message>
        <source>IZVEDISQL needs the script file</source>
        <translation>IZVEDISQL potrebuje datoteko skripte</translation>
    </message>
    <message>
        <source>The script file %1 was not found</source>
        <translation>Datoteke skripte %1 ni mogoče najti</translation>
    </message>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>Mapa %1 ne obstaja</translation>
    </message>
    <message>
        <source>%1; log %2</source>
        <translation>%1; dnevnik %2</translation>
    </message>
    <message>
        <source>External credentials are given as /@ALIAS (or / alone), with no user and no password</source>
        <translation>Zunanje poverilnice se podajo kot /@ALIAS (ali samo /), brez uporabnika in brez gesla</translation>
    </message>
    <message>
        <source>Password for %1@%2: </source>
        <translation>Geslo za %1@%2: </translation>
    </message>
    <message>
        <source>No password was given for %1</source>
        <translation>Za %1 ni bilo podano geslo</translation>
    </message>
    <message>
        <source>No password for %1: set the environment variable %2, or run from a terminal to be asked for it</source>
        <translation>Ni gesla za %1: nastavite spremenljivko okolja %2 ali program zaženite v terminalu, da vas vpraša zanj</translation>
    </message>
    <message>
        <source>%1 on %2 (%3, process %4), started %5</source>
        <translation>%1 na %2 (%3, proces %4), začetek %5</translation>
    </message>
    <message>
        <source>the run lock %1 could not be taken, so another run on this database is not kept out (is EXECUTE on DBMS_LOCK granted?): %2</source>
        <translation>zaklepa teka %1 ni bilo mogoče dobiti, zato drug tek na tej bazi ni izključen (ali je dodeljena pravica EXECUTE na DBMS_LOCK?): %2</translation>
    </message>
    <message>
        <source>Another run holds the run lock %1 of this database: %2</source>
        <translation>Zaklep teka %1 te baze drži drug tek: %2</translation>
    </message>
    <message>
        <source>Another run holds the run lock %1 of this database; who holds it could not be read%2</source>
        <translation>Zaklep teka %1 te baze drži drug tek; kdo ga drži, ni bilo mogoče prebrati%2</translation>
    </message>
    <message>
        <source>the run lock %1 could not be taken (DBMS_LOCK answered %2), so another run on this database is not kept out</source>
        <translation>zaklepa teka %1 ni bilo mogoče dobiti (DBMS_LOCK je odgovoril %2), zato drug tek na tej bazi ni izključen</translation>
    </message>
    <message>
        <source>tables validated: %1</source>
        <translation>preverjenih tabel: %1</translation>
    </message>
    <message>
        <source>further tables failed: %1</source>
        <translation>neuspešnih še drugih tabel: %1</translation>
    </message>
    <message>
        <source>rows in INVALID_ROWS: %1</source>
        <translation>vrstic v INVALID_ROWS: %1</translation>
    </message>
    <message>
        <source>the validation was cancelled</source>
        <translation>validacija je bila prekinjena</translation>
    </message>
    <message>
        <source>CHECK_TABLES would commit the open work of %1; commit or roll it back first</source>
        <translation>CHECK_TABLES bi potrdil odprte spremembe (%1); najprej jih potrdite ali prekličite</translation>
    </message>
    <message>
        <source>the main session</source>
        <translation>glavna seja</translation>
    </message>
    <message>
        <source>logon failed, no status written: %1</source>
        <translation>prijava ni uspela, stanje ni zapisano: %1</translation>
    </message>
    <message>
        <source>status %1 not written</source>
        <translation>stanje %1 ni zapisano</translation>
    </message>
    <message>
        <source>, %1 commands, %2 failed</source>
        <translation>, ukazov: %1, neuspešnih: %2</translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation>, preskočenih: %1</translation>
    </message>
    <message>
        <source>%1 installations, %2 failed</source>
        <translation>Instalacij: %1, neuspešnih: %2</translation>
    </message>
</context>
<context>
    <name>vexa::batch::Batch</name>
    <message>
        <source>Invalid objects remain in %1</source>
        <translation>V %1 ostajajo neveljavni objekti</translation>
    </message>
</context>
<context>
    <name>vexa::batch::BatchRunner</name>
    <message>
        <source>The logon failed</source>
        <translation>Prijava ni uspela</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Lastnik</translation>
    </message>
    <message>
        <source>The script %1 did not run without errors</source>
        <translation>Skripta %1 se ni izvedla brez napak</translation>
    </message>
    <message>
        <source>Invalid objects remain in %1</source>
        <translation>V %1 ostajajo neveljavni objekti</translation>
    </message>
    <message>
        <source>%1: not available in this build</source>
        <translation>%1: v tej izdaji ni na voljo</translation>
    </message>
    <message>
        <source>The audit database is not configured: the database link VEXAAUDT of KALM or the audit parameter that names it is missing</source>
        <translation>Baza za revizijo ni nastavljena: manjka povezava VEXAAUDT sheme KALM ali parameter revizije, ki jo navaja</translation>
    </message>
    <message>
        <source>LARGERB takes ON or OFF, not "%1"</source>
        <translation>LARGERB sprejme ON ali OFF, ne "%1"</translation>
    </message>
    <message>
        <source>RESTRICTEDLOGIN takes ENABLE or DISABLE, not "%1"</source>
        <translation>RESTRICTEDLOGIN sprejme ENABLE ali DISABLE, ne "%1"</translation>
    </message>
    <message>
        <source>RESTRICTEDLOGIN takes STOP or nothing after %1, not "%2"</source>
        <translation>RESTRICTEDLOGIN za %1 sprejme STOP ali nič, ne "%2"</translation>
    </message>
    <message>
        <source>Stopped: there are sessions of users without the restricted session privilege</source>
        <translation>Ustavljeno: obstajajo prijave uporabnikov brez pravice za omejeno prijavo</translation>
    </message>
    <message>
        <source>None of the scripts %1 has run on this database</source>
        <translation>Na tej bazi se ni izvedla nobena od skript %1</translation>
    </message>
    <message>
        <source>Written to %1</source>
        <translation>Zapisano v %1</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Ni mogoče pisati %1: %2</translation>
    </message>
    <message>
        <source>unknown command %1, ignored</source>
        <translation>neznan ukaz %1, prezrt</translation>
    </message>
    <message>
        <source>line %1: the parameters are longer than %2 characters; the command was not run</source>
        <translation>vrstica %1: parametri so daljši od %2 znakov; ukaz ni bil izveden</translation>
    </message>
    <message>
        <source>CONNECT names the database %1, but this run works on %2: a command file reaches one database (use an instance file for several)</source>
        <translation>CONNECT navaja bazo %1, to izvajanje pa dela na %2: ukazna datoteka doseže eno bazo (za več baz uporabite datoteko instanc)</translation>
    </message>
    <message>
        <source>Could not check whether the scripts %1 have run on this database: %2</source>
        <translation>Ni bilo mogoče preveriti, ali so se skripte %1 izvedle na tej bazi: %2</translation>
    </message>
    <message>
        <source>The rights of %1 were not granted</source>
        <translation>Pravice za %1 niso bile dodeljene</translation>
    </message>
    <message>
        <source>another run took the run lock during the new logon</source>
        <translation>med novo prijavo je zaklep teka vzel drug tek</translation>
    </message>
    <message>
        <source>The file vecInstalacij in %1 is missing or empty: no installation was run</source>
        <translation>Datoteke vecInstalacij v %1 ni ali je prazna: nobena instalacija ni bila izvedena</translation>
    </message>
    <message>
        <source>The logon failed: no installation was run</source>
        <translation>Prijava ni uspela: nobena instalacija ni bila izvedena</translation>
    </message>
    <message>
        <source>The installations cannot be read: %1</source>
        <translation>Instalacij ni mogoče prebrati: %1</translation>
    </message>
    <message>
        <source>VEXA_UTIL.VEXA_INSTALATIONS holds no installation: nothing was run</source>
        <translation>VEXA_UTIL.VEXA_INSTALATIONS nima nobene instalacije: nič ni bilo izvedeno</translation>
    </message>
    <message>
        <source>The versions match, but %1 could not be renamed to %2: %3</source>
        <translation>Verzije se ujemajo, vendar %1 ni bilo mogoče preimenovati v %2: %3</translation>
    </message>
    <message>
        <source>renamed to %1</source>
        <translation>preimenovano v %1</translation>
    </message>
    <message>
        <source>%1: skipped, not carried out in a run over installations</source>
        <translation>%1: preskočeno, pri izvajanju po instalacijah se ne izvaja</translation>
    </message>
    <message>
        <source>SCRIPT runs as the installation's user %1 or %2, not as %3</source>
        <translation>SCRIPT se izvaja kot uporabnik instalacije %1 ali %2, ne kot %3</translation>
    </message>
    <message>
        <source>VERSION needs the owner</source>
        <translation>VERSION potrebuje lastnika</translation>
    </message>
    <message>
        <source>The version file %1 was not found</source>
        <translation>Datoteke verzij %1 ni</translation>
    </message>
</context>
<context>
    <name>vexa::batch::HeadlessHost</name>
    <message>
        <source>The logon of "%1" has no password or no database, and without a display nobody can give them</source>
        <translation>Prijava "%1" nima gesla ali baze, brez zaslona pa ju nihče ne more vnesti</translation>
    </message>
    <message>
        <source>line %1 </source>
        <translation>vrstica %1 </translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>opozorilo: %1</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>vrstica %1: %2</translation>
    </message>
    <message>
        <source>not run</source>
        <translation>ni izvedeno</translation>
    </message>
    <message numerus="yes">
        <source>warning: the script made %n object(s) of %1 invalid: %2</source>
        <translation>
            <numerusform>opozorilo: skripta je %n objekt lastnika %1 naredila neveljaven: %2</numerusform>
            <numerusform>opozorilo: skripta je %n objekta lastnika %1 naredila neveljavna: %2</numerusform>
            <numerusform>opozorilo: skripta je %n objekte lastnika %1 naredila neveljavne: %2</numerusform>
            <numerusform>opozorilo: skripta je %n objektov lastnika %1 naredila neveljavnih: %2</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vexa::batch::InspectionCommands</name>
    <message>
        <source>The folder %1 does not exist</source>
        <translation>Mapa %1 ne obstaja</translation>
    </message>
    <message>
        <source>written %1 and %2</source>
        <translation>zapisano %1 in %2</translation>
    </message>
    <message>
        <source>written with findings: %1</source>
        <translation>zapisano z ugotovitvami: %1</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Uporabnik</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Akcija</translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n vnos</numerusform>
            <numerusform>%n vnosa</numerusform>
            <numerusform>%n vnosi</numerusform>
            <numerusform>%n vnosov</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vexa::batch::RunReport</name>
    <message>
        <source>cannot create the report folder %1</source>
        <translation>mape poročil %1 ni mogoče ustvariti</translation>
    </message>
    <message>
        <source>cannot write the run report %1: %2</source>
        <translation>poročila teka %1 ni mogoče zapisati: %2</translation>
    </message>
</context>
<context>
    <name>vexa::common</name>
    <message>
        <source>The DES cipher is not available: OpenSSL's legacy provider could not be loaded.</source>
        <translation>Šifra DES ni na voljo: ponudnika legacy knjižnice OpenSSL ni bilo mogoče naložiti.</translation>
    </message>
</context>
<context>
    <name>vexa::common::IniFile</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Ni mogoče brati %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Ni mogoče pisati %1: %2</translation>
    </message>
    <message>
        <source>A settings name or value may not hold a line break: [%1] %2</source>
        <translation>Ime ali vrednost nastavitve ne sme vsebovati preloma vrstice: [%1] %2</translation>
    </message>
</context>
<context>
    <name>vexa::common::Kript</name>
    <message>
        <source>The saved login data cannot be written.</source>
        <translation>Shranjenih podatkov za prijavo ni mogoče zapisati.</translation>
    </message>
</context>
<context>
    <name>vexa::common::OracleNames</name>
    <message>
        <source>%1 "%2" is not a valid Oracle name (letters, digits, _, $ and #, beginning with a letter)</source>
        <translation>%1 "%2" ni veljavno Oracle ime (črke, števke, _, $ in #, na začetku črka)</translation>
    </message>
</context>
<context>
    <name>vexa::common::TKript</name>
    <message>
        <source>A password cannot be stored without a database alias.</source>
        <translation>Gesla ni mogoče shraniti brez vzdevka baze.</translation>
    </message>
    <message>
        <source>A password cannot be stored without a user name.</source>
        <translation>Gesla ni mogoče shraniti brez imena uporabnika.</translation>
    </message>
    <message>
        <source>The stored password is longer than 15 characters and was not written by this program.</source>
        <translation>Shranjeno geslo je daljše od 15 znakov in ga ni zapisal ta program.</translation>
    </message>
    <message>
        <source>This password holds characters that the password store cannot keep.</source>
        <translation>Geslo vsebuje znake, ki jih shramba gesel ne more hraniti.</translation>
    </message>
    <message>
        <source>The login data could not be enciphered.</source>
        <translation>Podatkov za prijavo ni bilo mogoče šifrirati.</translation>
    </message>
    <message>
        <source>The saved login data cannot be read with this key.</source>
        <translation>Shranjenih podatkov za prijavo s tem ključem ni mogoče prebrati.</translation>
    </message>
</context>
<context>
    <name>vexa::db::BackendProvider</name>
    <message>
        <source>No Oracle client support is built yet: this program cannot reach an Oracle database. Use --replay FILE to run on a scenario file.</source>
        <translation>Podpora za odjemalca Oracle še ni vgrajena: program ne more doseči baze Oracle. Z --replay DATOTEKA teče na datoteki scenarija.</translation>
    </message>
    <message>
        <source>Cannot write the transcript file %1: %2</source>
        <translation>Datoteke zapisa klicev %1 ni mogoče pisati: %2</translation>
    </message>
    <message>
        <source>Cannot write the recording file %1: %2</source>
        <translation>Datoteke posnetka %1 ni mogoče pisati: %2</translation>
    </message>
    <message>
        <source>--replay and --record name the same file %1: record into another file</source>
        <translation>--replay in --record navajata isto datoteko %1: posnemite v drugo datoteko</translation>
    </message>
</context>
<context>
    <name>vexa::db::Scenario</name>
    <message>
        <source>This instance answers only the statements it was prepared for; it has no answer for "%1". It can answer:</source>
        <translation>Ta instanca odgovarja samo na stavke, za katere je bila pripravljena; za "%1" nima odgovora. Odgovori na:</translation>
    </message>
</context>
<context>
    <name>vexa::inspection::LogFile</name>
    <message>
        <source>Check existence of file ! (PR107PAR-LogDirPath  or in INITxxx.ORA : UTL_FILE_DIR=xxxxx </source>
        <translation>Preveri obstoj datoteke ! (PR107PAR-LogDirPath  ali v INITxxx.ORA : UTL_FILE_DIR=xxxxx </translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Ustavljeno</translation>
    </message>
</context>
<context>
    <name>vexa::inspection::LoginActivity</name>
    <message>
        <source>Row %1: the values cannot be added</source>
        <translation>Vrstica %1: vrednosti ni mogoče sešteti</translation>
    </message>
    <message>
        <source>The login list has no column %1</source>
        <translation>Seznam prijav nima stolpca %1</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Ustavljeno</translation>
    </message>
</context>
<context>
    <name>vexa::inspection::Pipes</name>
    <message>
        <source>Rights problem! Connect as SYS user!</source>
        <translation>Nimate pravic za brisanje! Prijavite se kot SYS uporabnik!</translation>
    </message>
    <message>
        <source>Incorrect date (DD.MM.YYYY  HH:MI)!</source>
        <translation>Napačen datum (DD.MM.LLLL  UU:MI)!</translation>
    </message>
</context>
<context>
    <name>vexa::inspection::SystemCheck</name>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Datoteke %1 ni bilo mogoče zapisati: %2</translation>
    </message>
    <message>
        <source>The file %1 could not be read</source>
        <translation>Datoteke %1 ni bilo mogoče prebrati</translation>
    </message>
    <message>
        <source>The system check was stopped; no file was written</source>
        <translation>Pregled sistema je bil ustavljen; nobena datoteka ni bila zapisana</translation>
    </message>
</context>
<context>
    <name>vexa::jobs</name>
    <message>
        <source>Cannot start semaphor server !</source>
        <comment>lock</comment>
        <translation>Zagon semaforjev NEUSPEŠEN !</translation>
    </message>
    <message>
        <source>Cannot start audit server !</source>
        <comment>audit</comment>
        <translation>AUDIT zagon NEUSPEŠEN !</translation>
    </message>
    <message>
        <source>Cannot stop semaphor server !</source>
        <comment>lock</comment>
        <translation>Ustavljanje semaforjev NEUSPEŠNO !</translation>
    </message>
    <message>
        <source>Cannot stop audit server !</source>
        <comment>audit</comment>
        <translation>Ustavljanje auditiranja NEUSPEŠNO !</translation>
    </message>
    <message>
        <source>JOB IS STOPPED !</source>
        <comment>lock</comment>
        <translation>PROCES JE USTAVLJEN!</translation>
    </message>
    <message>
        <source>JOB JE UGASNJEN!</source>
        <comment>audit</comment>
        <translation>PROCES USTAVLJEN!</translation>
    </message>
    <message>
        <source>JOB SE UGAŠA. POČAKAJ IN OSVEŽI PODATKE...</source>
        <translation>PROCES NI USTAVLJEN !</translation>
    </message>
    <message>
        <source>The action was not confirmed.</source>
        <translation>Dejanje ni bilo potrjeno.</translation>
    </message>
    <message>
        <source>User %1 need EXECUTE ANY PROCEDURE privilegee</source>
        <translation>Uporabnik %1 potrebuje EXECUTE ANY PROCEDURE pravico</translation>
    </message>
    <message>
        <source>No job is shown.</source>
        <translation>Nobeno opravilo ni prikazano.</translation>
    </message>
    <message>
        <source>JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !</source>
        <translation>PROCESS LAHKO USTAVI SAMO UPORABNIK, KI GA JE KREIRAL !</translation>
    </message>
    <message>
        <source>The job %1 is no job number.</source>
        <translation>Opravilo %1 nima številke opravila.</translation>
    </message>
    <message>
        <source>The audit parameter is TRUE or FALSE, not "%1".</source>
        <translation>Parameter auditiranja je TRUE ali FALSE, ne "%1".</translation>
    </message>
    <message>
        <source>The parameter Auditing does not exist in KALM.PR107PAR.</source>
        <translation>Parameter Auditing ne obstaja v KALM.PR107PAR.</translation>
    </message>
    <message>
        <source>STOP THE JOB? </source>
        <comment>analysis</comment>
        <translation>ALI ZARES NASILNO USTAVLJAŠ PROCESS?</translation>
    </message>
    <message>
        <source>JOB STOPPED !</source>
        <comment>analysis</comment>
        <translation>PROCES USTAVLJEN !</translation>
    </message>
    <message>
        <source>JOB IS NOT STOPED !</source>
        <comment>analysis</comment>
        <translation>PROCES NI USTAVLJEN!</translation>
    </message>
    <message>
        <source>Starting Job?</source>
        <comment>table lengths</comment>
        <translation>POTRDI ZAGON OPRAVILA ZA DOLŽINE TABEL !</translation>
    </message>
    <message>
        <source>STOP THE JOB? </source>
        <comment>table lengths</comment>
        <translation>ALI ZARES USTAVLJAŠ PROCESS?</translation>
    </message>
    <message>
        <source>%1 is TRUE or FALSE, not "%2".</source>
        <translation>%1 je TRUE ali FALSE, ne "%2".</translation>
    </message>
    <message>
        <source>%1 is a whole number of minutes, not "%2".</source>
        <translation>%1 je celo število minut, ne "%2".</translation>
    </message>
    <message>
        <source>The locking mode is one of %1, not "%2".</source>
        <translation>Način zaklepanja je eden od %1, ne "%2".</translation>
    </message>
    <message>
        <source>Job_queue_processes is a whole number from 0 to 1000, not "%1".</source>
        <translation>Job_queue_processes je celo število od 0 do 1000, ne "%1".</translation>
    </message>
    <message>
        <source>There is no parameter row to save.</source>
        <translation>Ni vrstice parametrov, ki bi jo lahko shranil.</translation>
    </message>
    <message>
        <source>Wrong DATE !</source>
        <translation>Napačen datum !</translation>
    </message>
    <message>
        <source>Date :</source>
        <translation>Datum&gt;=</translation>
    </message>
    <message>
        <source>Date:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Nr.:</source>
        <translation>Nr.:</translation>
    </message>
    <message>
        <source>is a whole number, not "%1".</source>
        <translation>je celo število, ne "%1".</translation>
    </message>
</context>
<context>
    <name>vexa::plsql</name>
    <message>
        <source>Open transaction. Compiling is not available!</source>
        <translation>Odprta transakcija. Prevajanje ni možno!</translation>
    </message>
    <message>
        <source>%1.%2 was created with compilation errors, but they could not be read.</source>
        <translation>%1.%2 je ustvarjen z napakami prevajanja, ki jih ni bilo mogoče prebrati.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Ne morem pisati %1: %2</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>ne morem brati %1: %2</translation>
    </message>
    <message>
        <source>%1 holds nothing to compile</source>
        <translation>%1 nima ničesar za prevajanje</translation>
    </message>
    <message>
        <source>(block)</source>
        <translation>(blok)</translation>
    </message>
    <message>
        <source>not compiled</source>
        <translation>ni prevedeno</translation>
    </message>
    <message>
        <source>%1 units, %2 compiled, %3 with errors or failed</source>
        <translation>%1 enot, %2 prevedenih, %3 z napakami ali neuspešnih</translation>
    </message>
    <message>
        <source>, %1 not sent</source>
        <translation>, %1 neposlanih</translation>
    </message>
    <message>
        <source>Template %1 does not exist.</source>
        <translation>Predloga %1 ne obstaja.</translation>
    </message>
</context>
<context>
    <name>vexa::scripts</name>
    <message>
        <source>ERROR ON ADDING SCRIPT   Number:</source>
        <translation>NAPAKA PRI DODAJANJU SKRIPTE   Številka:</translation>
    </message>
    <message>
        <source>statement %1 failed: %2</source>
        <translation>ukaz %1 ni uspel: %2</translation>
    </message>
    <message>
        <source>%1 of %2 statements failed</source>
        <translation>neuspelih ukazov: %1 od %2</translation>
    </message>
    <message>
        <source>%1 statements run</source>
        <translation>izvedenih ukazov: %1</translation>
    </message>
    <message>
        <source>SCRIPT needs the name of a script</source>
        <translation>SCRIPT potrebuje ime skripte</translation>
    </message>
    <message>
        <source>already stored (%1 statements), not run again</source>
        <translation>že shranjena (%1 ukazov), ni ponovno izvedena</translation>
    </message>
    <message>
        <source>%1 is stored, but its run did not finish: %2 of %3 statements not executed (N), %4 failed (E). Look at the failed statements in the script window and set those that are to run again to not executed, then resume the script (vexa_sql_batch --resume, or Resume in the window), which runs the statements not executed.</source>
        <translation>%1 je shranjena, a njeno izvajanje se ni končalo: %2 od %3 ukazov neizvedenih (N), %4 neuspelih (E). V oknu skript preglejte neuspele ukaze in tiste, ki naj se izvedejo znova, označite kot neizvedene, nato nadaljujte skripto (vexa_sql_batch --resume ali Nadaljuj v oknu), ki izvede neizvedene ukaze.</translation>
    </message>
    <message>
        <source>Cannot read the script file %1.</source>
        <translation>Datoteke skripte %1 ni mogoče prebrati.</translation>
    </message>
    <message>
        <source>The script file %1 holds no statement: no line begins with "/"</source>
        <translation>Datoteka skripte %1 nima nobenega ukaza: nobena vrstica se ne začne z "/"</translation>
    </message>
    <message>
        <source>the text from line %1 of %2 follows the last "/" line: it is no statement and was not stored</source>
        <translation>besedilo od vrstice %1 datoteke %2 sledi zadnji vrstici "/": ni ukaz in ni bilo shranjeno</translation>
    </message>
    <message>
        <source>%1; %2 statements are still recorded as failed (E)</source>
        <translation>%1; %2 ukazov je še zapisanih kot neuspelih (E)</translation>
    </message>
    <message numerus="yes">
        <source>, %n failure(s) tolerated (a drop of an index, a constraint or a TMP_ table)</source>
        <translation>
            <numerusform>, %n napaka dopuščena (brisanje indeksa, omejitve ali tabele TMP_)</numerusform>
            <numerusform>, %n napaki dopuščeni (brisanje indeksa, omejitve ali tabele TMP_)</numerusform>
            <numerusform>, %n napake dopuščene (brisanje indeksa, omejitve ali tabele TMP_)</numerusform>
            <numerusform>, %n napak dopuščenih (brisanje indeksa, omejitve ali tabele TMP_)</numerusform>
        </translation>
    </message>
    <message>
        <source>stopped by the user after %1 of %2 statements</source>
        <translation>ustavil uporabnik po %1 od %2 ukazov</translation>
    </message>
    <message>
        <source>DEFINE SCRIPT NAME!</source>
        <translation>Definiraj ime skripte!</translation>
    </message>
    <message>
        <source>SCRIPT IS PREPARED</source>
        <translation>Skripta je pripravljena</translation>
    </message>
    <message>
        <source>Entry %1: the file %2 cannot be read</source>
        <translation>Vnos %1: datoteke %2 ni mogoče prebrati</translation>
    </message>
    <message>
        <source>Choose the folder of the script</source>
        <translation>Izberi mapo skripte</translation>
    </message>
    <message>
        <source>The script %1 cannot be written: %2</source>
        <translation>Skripte %1 ni mogoče zapisati: %2</translation>
    </message>
    <message>
        <source>The file %1 does not exist</source>
        <translation>Datoteka %1 ne obstaja</translation>
    </message>
    <message>
        <source>The file %1 cannot be read</source>
        <translation>Datoteke %1 ni mogoče prebrati</translation>
    </message>
    <message>
        <source>Not compiled</source>
        <translation>Ni prevedeno</translation>
    </message>
    <message>
        <source>%1, line %2: expected type#name#version#timestamp#</source>
        <translation>%1, vrstica %2: pričakovano tip#ime#verzija#čas#</translation>
    </message>
    <message>
        <source>Cannot read the version file %1: %2</source>
        <translation>Datoteke verzij %1 ni mogoče prebrati: %2</translation>
    </message>
    <message>
        <source>Cannot write the version file %1: %2</source>
        <translation>Datoteke verzij %1 ni mogoče zapisati: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Ni mogoče pisati %1: %2</translation>
    </message>
    <message>
        <source>not EXIST</source>
        <translation>ne OBSTAJA</translation>
    </message>
    <message>
        <source>The version file has no line of the types %1</source>
        <translation>Datoteka verzij nima nobene vrstice tipov %1</translation>
    </message>
    <message>
        <source>1 object differs from the version file</source>
        <translation>1 objekt se razlikuje od datoteke verzij</translation>
    </message>
    <message>
        <source>%1 objects differ from the version file</source>
        <translation>Število objektov, ki se razlikujejo od datoteke verzij: %1</translation>
    </message>
    <message>
        <source>%1 %2 expected %3 found %4</source>
        <translation>%1 %2 pričakovano %3 najdeno %4</translation>
    </message>
    <message>
        <source>the file holds #IF or #IFNOT conditions</source>
        <translation>datoteka vsebuje pogoje #IF ali #IFNOT</translation>
    </message>
    <message>
        <source>the file of %1 differs from the statements stored for it: %2 of %3 statements differ, the first is statement %4 (the file has %5 statements, the repository %6); the stored statements are what runs</source>
        <translation>datoteka skripte %1 se razlikuje od zanjo shranjenih ukazov: razlikuje se %2 od %3 ukazov, prvi je ukaz %4 (datoteka ima %5 ukazov, repozitorij %6); izvedejo se shranjeni ukazi</translation>
    </message>
    <message>
        <source>"%1" is not a date (DD.MM.YYYY)</source>
        <translation>"%1" ni datum (DD.MM.YYYY)</translation>
    </message>
    <message>
        <source>Compiled with errors: %1</source>
        <translation>Prevedeno z napakami: %1</translation>
    </message>
    <message>
        <source>cannot be read</source>
        <translation>ni mogoče prebrati</translation>
    </message>
    <message>
        <source>%1 owns no table VEXA_EXS: nothing to copy</source>
        <translation>%1 nima svoje tabele VEXA_EXS: ničesar ni za prepis</translation>
    </message>
    <message>
        <source>The installation needs a name</source>
        <translation>Instalacija potrebuje ime</translation>
    </message>
    <message>
        <source>The installation needs its Oracle instance</source>
        <translation>Instalacija potrebuje instanco Oracla</translation>
    </message>
    <message>
        <source>%1 holds at most %2 characters</source>
        <translation>%1 sprejme največ %2 znakov</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Uporabnik</translation>
    </message>
    <message>
        <source>The password of %1 is empty</source>
        <translation>Geslo uporabnika %1 je prazno</translation>
    </message>
    <message>
        <source>The password of %1 holds a double quote, which an Oracle password cannot</source>
        <translation>Geslo uporabnika %1 vsebuje dvojni narekovaj, ki ga geslo v Oraclu ne more imeti</translation>
    </message>
    <message>
        <source>The status of installation %1 was not written: no such installation</source>
        <translation>Stanje instalacije %1 ni zapisano: te instalacije ni</translation>
    </message>
    <message>
        <source>The status of installation %1 was not written: %2</source>
        <translation>Stanje instalacije %1 ni zapisano: %2</translation>
    </message>
</context>
<context>
    <name>vexa::scripts::Cutter</name>
    <message>
        <source>TOO MANY #DECLARE VARIABLES (AT MOST 20), THE LOAD STOPS AT:</source>
        <translation>PREVEČ SPREMENLJIVK #DECLARE (NAJVEČ 20), NALAGANJE SE USTAVI PRI:</translation>
    </message>
    <message>
        <source>#IF WITHOUT #ENDIF, THE LOAD STOPS AT:</source>
        <translation>#IF BREZ #ENDIF, NALAGANJE SE USTAVI PRI:</translation>
    </message>
    <message>
        <source>REPLACING :%1: MAKES THE STATEMENT LARGER THAN %2 MB, THE LOAD STOPS AT:</source>
        <translation>ZAMENJAVA :%1: NAREDI STAVEK VEČJI OD %2 MB, NALAGANJE SE USTAVI PRI:</translation>
    </message>
</context>
<context>
    <name>vexa::scripts::GrantRights</name>
    <message>
        <source>%1 is empty</source>
        <translation>%1 je prazen</translation>
    </message>
    <message>
        <source>an empty item</source>
        <translation>prazen element</translation>
    </message>
    <message>
        <source>Rights: %1 is not one of %2</source>
        <translation>Pravice: %1 ni med %2</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Lastnik</translation>
    </message>
    <message>
        <source>Grantee</source>
        <translation>Uporabnik</translation>
    </message>
    <message>
        <source>No object of %1 matches the filter "%2" and the types "%3"; nothing was granted or revoked</source>
        <translation>Noben objekt lastnika %1 ne ustreza filtru "%2" in tipom "%3"; nobena pravica ni bila dodana ali odvzeta</translation>
    </message>
    <message>
        <source>Rights of %1 to %2 failed on: %3</source>
        <translation>Pravice lastnika %1 za %2 niso uspele na: %3</translation>
    </message>
</context>
<context>
    <name>vexa::scripts::InvalidObjects</name>
    <message>
        <source>"%1" is not a type of object that can be compiled or dropped here</source>
        <translation>"%1" ni vrsta objekta, ki ga tu lahko prevedemo ali brišemo</translation>
    </message>
    <message>
        <source>The object has no name</source>
        <translation>Objekt nima imena</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Lastnik</translation>
    </message>
</context>
<context>
    <name>vexa::scripts::ScriptRunner</name>
    <message>
        <source> DOESN'T  EXISTS !</source>
        <translation> NE OBSTAJA !</translation>
    </message>
    <message>
        <source>Statement %1 of %2 has no row to record its outcome in.</source>
        <translation>Ukaz %1 skripte %2 nima zapisa, v katerega bi se shranil izid.</translation>
    </message>
    <message>
        <source>Statement %1 of %2 is no longer in the table; its outcome was not recorded.</source>
        <translation>Ukaza %1 skripte %2 ni več v tabeli; izid ni bil zapisan.</translation>
    </message>
    <message>
        <source>The outcome of statement %1 of %2 could not be recorded: %3</source>
        <translation>Izida ukaza %1 skripte %2 ni bilo mogoče zapisati: %3</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 ni mogoče prebrati: %2</translation>
    </message>
    <message>
        <source>The statements of %1 could not be read: %2</source>
        <translation>Ukazov skripte %1 ni bilo mogoče prebrati: %2</translation>
    </message>
    <message>
        <source>The connection to the database was lost while statement %1 was running:
%2
Its outcome is unknown and it is still recorded as not executed (N). No later statement was run. After reconnecting, check what it did, then resume the script (Execute All in the script window, or vexa_sql_batch --resume), which starts again with this statement.</source>
        <translation>Povezava z bazo je bila prekinjena med izvajanjem ukaza %1:
%2
Izid ukaza ni znan. Zapisan je še kot neizveden (N). Nadaljnji ukazi niso bili izvedeni. Po ponovni prijavi preverite, kaj je ukaz naredil, nato nadaljujte skripto (Izvedi vse v oknu skript ali vexa_sql_batch --resume), ki se začne znova s tem ukazom.</translation>
    </message>
    <message>
        <source>The connection to the database was lost while statement %1 was running:
%2
The statement and its record are committed together, so after reconnecting its row in the script tells what happened: still not executed (N) means nothing of it was kept; executed (X) or failed (E) means it ran and the record is exact. No later statement was run. Resume the script (Execute All in the script window, or vexa_sql_batch --resume), which starts again with the first statement still not executed.</source>
        <translation>Povezava z bazo je bila prekinjena med izvajanjem ukaza %1:
%2
Ukaz in njegov zapis se potrdita skupaj, zato po ponovni prijavi vrstica ukaza v skripti pove, kaj se je zgodilo: še neizveden (N) pomeni, da od ukaza ni ostalo nič; izveden (X) ali neuspešen (E) pomeni, da se je izvedel in je zapis točen. Nadaljnji ukazi niso bili izvedeni. Nadaljujte skripto (Izvedi vse v oknu skript ali vexa_sql_batch --resume), ki se začne znova s prvim še neizvedenim ukazom.</translation>
    </message>
</context>
<context>
    <name>vexa::scripts::TableUtilities</name>
    <message>
        <source>Give the owner of the tables</source>
        <translation>Vnesite lastnika tabel</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Lastnik</translation>
    </message>
    <message>
        <source>Number is incorrect</source>
        <translation>Številka je napačna</translation>
    </message>
</context>
<context>
    <name>vexa::scripts::VersionComparison</name>
    <message>
        <source>%1 objects compared, %2 without a version marker</source>
        <translation>Primerjanih objektov: %1, brez oznake verzije: %2</translation>
    </message>
</context>
<context>
    <name>vexa::shell</name>
    <message>
        <source>'%1' is not a valid integer value (%2 in section [%3] of %4)</source>
        <translation>'%1' ni veljavno celo število (%2 v razdelku [%3] datoteke %4)</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>NAPAKA</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Začni</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>COMMIT</source>
        <translation>POTRDI</translation>
    </message>
    <message>
        <source>ROLLBACK</source>
        <translation>NAZAJ</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Izhod</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Shrani</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Narejeno.</translation>
    </message>
    <message>
        <source>PL/SQL Editor</source>
        <translation>PL/SQL urejevalnik</translation>
    </message>
    <message>
        <source>ERROR ON PUTING</source>
        <translation>NAPAKA PRI POSTAVLJANJU</translation>
    </message>
    <message>
        <source>ERROR ON RESTRICTED SESSION</source>
        <translation>NAPAKA PRI DOVOLJENJU ZA PRIJAVO!</translation>
    </message>
    <message>
        <source>There are non restricted sessions!  Terminate script execution?</source>
        <translation>Obstajajo nezaželjene prijave! Prekinitev izvajanja skripte?</translation>
    </message>
    <message>
        <source>DO YOU REALY WANT TO END PROGRAM?</source>
        <translation>ALI RES HOČETE ZAKLJUČITI PROGRAM?</translation>
    </message>
    <message>
        <source>WRONG VERSION</source>
        <translation>NAPAČNA VERZIJA</translation>
    </message>
    <message>
        <source>LAST VERSION:</source>
        <translation>ZADNJA VERZIJA:</translation>
    </message>
    <message>
        <source>ALLOVED VERSIONS:</source>
        <translation>DOVOLJENE VERZIJE:</translation>
    </message>
    <message>
        <source>CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !</source>
        <translation>Preveri  SELECT ANY DICTIONARY(OD 10G)  ali  SELECT ANY TABLE(DO 10G)  pravico !</translation>
    </message>
    <message>
        <source>ACCESS DENIED </source>
        <translation>NEDOVOLJEN DOSTOP </translation>
    </message>
    <message>
        <source>ORACLE CLIENT NOT AVAILABLE </source>
        <translation>ORACLE ODJEMALEC NI NA VOLJO </translation>
    </message>
    <message>
        <source>Open transaction. Saving is not available!</source>
        <translation>Odprta transakcija. Shranjevanje ni možno!</translation>
    </message>
    <message>
        <source>Parameter table VEXA_UTIL.KALMIRASYS doesn't exists</source>
        <translation>Tabela parametrov VEXA_UTIL.KALMIRASYS ne obstaja!</translation>
    </message>
    <message>
        <source>After # there must be a valid number</source>
        <translation>Po znaku # mora biti število</translation>
    </message>
    <message>
        <source>ShortCuts/Macros successfuly saved</source>
        <translation>Okrajšave/Makroji uspešno shranjeni</translation>
    </message>
    <message>
        <source>Error on Writing to file </source>
        <translation>Napaka pri shranjevanje v datoteko:  </translation>
    </message>
    <message>
        <source>Top: "%1" is not a whole number.</source>
        <translation>Vrh: "%1" ni celo število.</translation>
    </message>
    <message>
        <source>Left: "%1" is not a whole number.</source>
        <translation>Levo: "%1" ni celo število.</translation>
    </message>
    <message>
        <source>Shortcut %1 has no key.</source>
        <translation>Okrajšava %1 nima tipke.</translation>
    </message>
    <message>
        <source>Shortcut %1 ("%2")</source>
        <translation>Okrajšava %1 ("%2")</translation>
    </message>
    <message>
        <source>%1: a key is one character.</source>
        <translation>%1: tipka je en sam znak.</translation>
    </message>
    <message>
        <source>%1: the key is used twice.</source>
        <translation>%1: tipka je uporabljena dvakrat.</translation>
    </message>
    <message>
        <source>%1: a line of the text begins with "#" or "/".</source>
        <translation>%1: vrstica besedila se začne z "#" ali "/".</translation>
    </message>
    <message>
        <source>Macro %1 ("%2")</source>
        <translation>Makro %1 ("%2")</translation>
    </message>
    <message>
        <source>%1: the caption is longer than %2 characters.</source>
        <translation>%1: napis je daljši od %2 znakov.</translation>
    </message>
    <message>
        <source>%1: the caption has a line break.</source>
        <translation>%1: napis ima prelom vrstice.</translation>
    </message>
    <message>
        <source>%1 shortcuts and %2 macros past the editors' limits (%3 and %4) are kept in the file but not offered in the editors.</source>
        <translation>Okrajšave (%1) in makroji (%2) nad mejo urejevalnikov (%3 in %4) ostanejo v datoteki, v urejevalnikih pa jih ni.</translation>
    </message>
</context>
<context>
    <name>vexa::shell::AfterLogon</name>
    <message>
        <source>The audit tables were not found</source>
        <translation>Tabel za revizijo ni bilo mogoče najti</translation>
    </message>
</context>
<context>
    <name>vexa::shell::Logon</name>
    <message>
        <source>The session holds uncommitted changes: commit or roll them back first.</source>
        <translation>Seja ima nepotrjene spremembe: najprej jih potrdite ali zavrzite.</translation>
    </message>
    <message>
        <source>No settings file is known.</source>
        <translation>Datoteka z nastavitvami ni znana.</translation>
    </message>
</context>
<context>
    <name>vexa::shell::Texts</name>
    <message>
        <source>ERROR ON RESTRICTED SESSION</source>
        <translation>NAPAKA PRI DOVOLJENJU ZA PRIJAVO!</translation>
    </message>
    <message>
        <source>The mode must be ENABLE or DISABLE, not "%1".</source>
        <translation>Način mora biti ENABLE ali DISABLE, ne "%1".</translation>
    </message>
</context>
<context>
    <name>vexa::shell::Transactions</name>
    <message>
        <source>Main session</source>
        <translation>Glavna seja</translation>
    </message>
</context>
<context>
    <name>vexa::structure</name>
    <message>
        <source>The script could not be saved into %1: %2</source>
        <translation>Skripte ni bilo mogoče shraniti v %1: %2</translation>
    </message>
    <message>
        <source>%1 is missing</source>
        <translation>%1 manjka</translation>
    </message>
    <message>
        <source>Database link</source>
        <translation>Povezava na bazo</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Lastnik</translation>
    </message>
    <message>
        <source>columns</source>
        <translation>kolone</translation>
    </message>
    <message>
        <source>referenced key</source>
        <translation>ključ, na katerega kaže</translation>
    </message>
    <message>
        <source>delete rule</source>
        <translation>pravilo brisanja</translation>
    </message>
    <message>
        <source>deferral</source>
        <translation>odložitev preverjanja</translation>
    </message>
    <message>
        <source>status</source>
        <translation>status</translation>
    </message>
    <message>
        <source>%1 differs from what was read before: %2</source>
        <translation>%1 se razlikuje od prej prebranega: %2</translation>
    </message>
    <message>
        <source>DOES NOT EXISTS</source>
        <translation>NE OBSTAJA</translation>
    </message>
    <message>
        <source>NOT EQUAL</source>
        <translation>NI ENAKO</translation>
    </message>
    <message>
        <source>SHEMAS ARE EQUAL</source>
        <translation>NI RAZLIK</translation>
    </message>
    <message>
        <source>MORE THAN 500 ERRORS</source>
        <translation>VEČ KOT 500 NAPAK</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Ni mogoče brati %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Ni mogoče pisati %1: %2</translation>
    </message>
    <message>
        <source>CREATING</source>
        <translation>KREIRANJE</translation>
    </message>
    <message>
        <source>PREPARING SCRIPT</source>
        <translation>PRIPRAVA SHEME</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Ustavljeno</translation>
    </message>
    <message>
        <source>The structure package returned no line and no end</source>
        <translation>Paket strukture ni vrnil ne vrstice ne konca</translation>
    </message>
    <message>
        <source>%1 of %2 refresh blocks failed</source>
        <translation>Neuspešnih blokov osvežitve: %1 od %2</translation>
    </message>
    <message>
        <source>The refresh left its changes uncommitted: commit or roll them back</source>
        <translation>Osvežitev je pustila nepotrjene spremembe: potrdite ali prekličite jih</translation>
    </message>
    <message>
        <source>The refresh script holds no block</source>
        <translation>Skripta za osvežitev nima nobenega bloka</translation>
    </message>
    <message>
        <source>The refresh script %1 cannot be read: %2</source>
        <translation>Skripte za osvežitev %1 ni mogoče prebrati: %2</translation>
    </message>
    <message>
        <source>Some of indexes are broken !</source>
        <translation>Nekateri indexi na tabeli so pokvarjeni !</translation>
    </message>
    <message>
        <source>Table does not exists</source>
        <translation>Tabela ne obstaja</translation>
    </message>
    <message>
        <source>Counting</source>
        <translation>Štetje zapisov</translation>
    </message>
    <message>
        <source>The search was stopped</source>
        <translation>Iskanje je bilo prekinjeno</translation>
    </message>
    <message>
        <source>"%1" is not one of Oracle's scalar types</source>
        <translation>"%1" ni eden od Oraclovih skalarnih tipov</translation>
    </message>
    <message>
        <source>The length must be a positive whole number, not "%1"</source>
        <translation>Dolžina mora biti pozitivno celo število, ne "%1"</translation>
    </message>
    <message>
        <source>Old and New must both be given</source>
        <translation>Staro in Novo morata biti podana</translation>
    </message>
    <message>
        <source>PROCEDURE %1_%2.sql  IS CREATED !</source>
        <translation>PROCEDURA %1_%2.sql  JE KREIRANA !</translation>
    </message>
    <message>
        <source>line %1: "%2" is not a sign and three names (owner, table, column)</source>
        <translation>vrstica %1: "%2" ni znak in tri imena (lastnik, tabela, kolona)</translation>
    </message>
    <message>
        <source>No row lies before the damage: nothing to move</source>
        <translation>Pred napako ni nobenega zapisa: ničesar ni za prenos</translation>
    </message>
    <message>
        <source>The index %1 has no columns</source>
        <translation>Indeks %1 nima kolon</translation>
    </message>
    <message>
        <source>Nothing was moved, both tables are as they were: %1</source>
        <translation>Nič ni bilo preneseno, obe tabeli sta ostali nespremenjeni: %1</translation>
    </message>
    <message>
        <source>New table</source>
        <translation>Nova tabela</translation>
    </message>
    <message>
        <source>The table %1 exists already</source>
        <translation>Tabela %1 že obstaja</translation>
    </message>
    <message>
        <source>Rows moved: %1, left in the damaged table: %2</source>
        <translation>Prenesenih zapisov: %1, ostalo v pokvarjeni tabeli: %2</translation>
    </message>
    <message>
        <source>(stopped; the rows moved so far are committed)</source>
        <translation>(ustavljeno; doslej preneseni zapisi so potrjeni)</translation>
    </message>
    <message>
        <source>Validation failed</source>
        <translation>Validacija ni uspela</translation>
    </message>
    <message>
        <source>Owner is empty!</source>
        <translation>Lastnik je prazen!</translation>
    </message>
    <message>
        <source>END OF ANALYZING TABLES</source>
        <translation>KONEC ANALIZIRANJA TABEL</translation>
    </message>
    <message>
        <source>The owner %1 does not exist</source>
        <translation>Lastnik %1 ne obstaja</translation>
    </message>
    <message>
        <source>INVALID_ROWS could not be emptied or created: %1</source>
        <translation>Tabele INVALID_ROWS ni bilo mogoče izprazniti ali ustvariti: %1</translation>
    </message>
    <message>
        <source>%1: validation failed: %2</source>
        <translation>%1: validacija ni uspela: %2</translation>
    </message>
    <message>
        <source>%1: skipped, the table is gone: %2</source>
        <translation>%1: izpuščeno, tabele ni več: %2</translation>
    </message>
    <message>
        <source>%1.%2: invalid row %3</source>
        <translation>%1.%2: neveljaven zapis %3</translation>
    </message>
</context>
<context>
    <name>vexa::structure::DisabledKeys</name>
    <message>
        <source>The columns of %1 and of the key it references do not pair up</source>
        <translation>Kolone %1 in ključa, na katerega kaže, se ne ujemajo</translation>
    </message>
</context>
<context>
    <name>vexa::structure::RefreshScriptRunner</name>
    <message numerus="yes">
        <source>%n refresh block(s) ran</source>
        <translation>
            <numerusform>izveden %n blok osvežitve</numerusform>
            <numerusform>izvedena %n bloka osvežitve</numerusform>
            <numerusform>izvedeni %n bloki osvežitve</numerusform>
            <numerusform>izvedenih %n blokov osvežitve</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vexa::structure::StructureComparer</name>
    <message>
        <source>DESTINATION IS EMPTY</source>
        <translation>PRAZNA TRENUTNA SHEMA</translation>
    </message>
    <message>
        <source>SOURCE IS EMPTY</source>
        <translation>PRAZNA PRIMERJALNA SHEMA</translation>
    </message>
    <message>
        <source>The reference structure holds no section: nothing was compared</source>
        <translation>Primerjalna struktura nima nobene sekcije: nič ni bilo primerjano</translation>
    </message>
</context>
<context>
    <name>vexa::worksheet</name>
    <message>
        <source>a quote is not closed</source>
        <translation>narekovaj ni zaprt</translation>
    </message>
    <message>
        <source>text follows the closing quote</source>
        <translation>za zaključnim narekovajem je še besedilo</translation>
    </message>
    <message>
        <source>a value is missing</source>
        <translation>manjka vrednost</translation>
    </message>
    <message>
        <source>the list must stand in parentheses</source>
        <translation>seznam mora biti v oklepajih</translation>
    </message>
    <message>
        <source>the list has an empty item</source>
        <translation>seznam ima prazen element</translation>
    </message>
    <message>
        <source>list items must be separated by commas</source>
        <translation>elementi seznama morajo biti ločeni z vejicami</translation>
    </message>
    <message>
        <source>a list may hold at most %1 values</source>
        <translation>seznam ima lahko največ %1 vrednosti</translation>
    </message>
    <message>
        <source>BETWEEN needs two values joined by AND</source>
        <translation>BETWEEN potrebuje dve vrednosti, povezani z AND</translation>
    </message>
    <message>
        <source>IS must be followed by NULL or NOT NULL</source>
        <translation>za IS mora stati NULL ali NOT NULL</translation>
    </message>
    <message>
        <source>NOT must be followed by NULL, LIKE, IN or BETWEEN</source>
        <translation>za NOT mora stati NULL, LIKE, IN ali BETWEEN</translation>
    </message>
    <message>
        <source>'' is an empty text, which the server keeps as NULL; write NULL to find empty values</source>
        <translation>'' je prazen niz, ki ga strežnik hrani kot NULL; za prazne vrednosti vpiši NULL</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 ni število</translation>
    </message>
    <message>
        <source>%1 is not a date in the form %2</source>
        <translation>%1 ni datum v obliki %2</translation>
    </message>
    <message>
        <source>Column %1, criterion %2: %3.</source>
        <translation>Stolpec %1, pogoj %2: %3.</translation>
    </message>
    <message>
        <source>values of this type cannot be searched</source>
        <translation>po vrednostih te vrste ni mogoče iskati</translation>
    </message>
    <message>
        <source>the column has no name that a condition could use; give it an alias</source>
        <translation>stolpec nima imena, ki bi ga pogoj lahko uporabil; daj mu vzdevek</translation>
    </message>
    <message>
        <source>LIKE compares texts; write the date with = or BETWEEN</source>
        <translation>LIKE primerja nize; datum vpiši z = ali BETWEEN</translation>
    </message>
    <message>
        <source>A query with FOR UPDATE cannot be searched by example; run it without FOR UPDATE.</source>
        <translation>Poizvedbe s FOR UPDATE ni mogoče filtrirati po vzorcu; izvedi jo brez FOR UPDATE.</translation>
    </message>
    <message>
        <source>The result has more than one column named %1; give them aliases to search it by example.</source>
        <translation>Rezultat ima več stolpcev z imenom %1; za iskanje po vzorcu jim daj vzdevke.</translation>
    </message>
    <message>
        <source>value: equal (a text with % or _ is a pattern)
'value': exactly this text
= &lt;&gt; &lt; &gt; &lt;= &gt;= value
LIKE pattern, NOT LIKE pattern
IN (value, value, ...), NOT IN (...)
BETWEEN value AND value
NULL, NOT NULL
A date without a time finds the whole day.</source>
        <translation>vrednost: enako (niz z % ali _ je vzorec)
'vrednost': natanko ta niz
= &lt;&gt; &lt; &gt; &lt;= &gt;= vrednost
LIKE vzorec, NOT LIKE vzorec
IN (vrednost, vrednost, ...), NOT IN (...)
BETWEEN vrednost AND vrednost
NULL, NOT NULL
Datum brez ure najde cel dan.</translation>
    </message>
    <message>
        <source>Statements run: %1 of %2, failed: %3, elapsed: %4 s</source>
        <translation>Izvedenih ukazov: %1 od %2, neuspešnih: %3, čas: %4 s</translation>
    </message>
    <message>
        <source>The script file %1 cannot be read: %2</source>
        <translation>Datoteke skripte %1 ni mogoče prebrati: %2</translation>
    </message>
    <message>
        <source>The log %1 cannot be written: %2</source>
        <translation>Dnevnika %1 ni mogoče zapisati: %2</translation>
    </message>
    <message>
        <source>The run was stopped before statement %1.</source>
        <translation>Izvajanje je bilo ustavljeno pred ukazom %1.</translation>
    </message>
    <message>
        <source>The run was stopped while statement %1 was read.</source>
        <translation>Izvajanje je bilo ustavljeno med branjem ukaza %1.</translation>
    </message>
    <message>
        <source>The run was stopped at statement %1.</source>
        <translation>Izvajanje je bilo ustavljeno pri ukazu %1.</translation>
    </message>
    <message>
        <source>The session was lost at statement %1; the run stopped.</source>
        <translation>Seja je bila izgubljena pri ukazu %1; izvajanje se je ustavilo.</translation>
    </message>
    <message>
        <source>The script left a transaction open; it was rolled back.</source>
        <translation>Skripta je pustila odprto transakcijo; preklicana je bila.</translation>
    </message>
    <message>
        <source>The transaction left open could not be rolled back: %1</source>
        <translation>Odprte transakcije ni bilo mogoče preklicati: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n statement(s) failed; the first, number %1: %2</source>
        <translation>
            <numerusform>%n ukaz ni uspel; prvi, številka %1: %2</numerusform>
            <numerusform>%n ukaza nista uspela; prvi, številka %1: %2</numerusform>
            <numerusform>%n ukazi niso uspeli; prvi, številka %1: %2</numerusform>
            <numerusform>%n ukazov ni uspelo; prvi, številka %1: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>The session was lost; the run stopped</source>
        <translation>Seja je bila izgubljena; izvajanje se je ustavilo</translation>
    </message>
    <message>
        <source>The run was stopped</source>
        <translation>Izvajanje je bilo ustavljeno</translation>
    </message>
    <message>
        <source>The script left a transaction open; it was rolled back</source>
        <translation>Skripta je pustila odprto transakcijo; preklicana je bila</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Lastnik</translation>
    </message>
    <message>
        <source>Database link</source>
        <translation>Povezava na bazo</translation>
    </message>
    <message>
        <source>A line of a query is "#", which ends a level in the file: the definition cannot be saved.</source>
        <translation>Vrstica poizvedbe je "#", ki v datoteki konča nivo: definicije ni mogoče shraniti.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Datoteke %1 ni mogoče zapisati: %2</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Datoteke %1 ni mogoče prebrati: %2</translation>
    </message>
    <message>
        <source>VARIABLE MUST BEGIN WITH I(integer),S(string)!</source>
        <translation>Prva črka spremenljivke je I(število),S(niz)!</translation>
    </message>
    <message>
        <source>The master query may have at most %1 parameters; :%2 is one more.</source>
        <translation>Glavna poizvedba ima lahko največ %1 parametre; :%2 je odveč.</translation>
    </message>
    <message>
        <source>%1 must be a whole number, not "%2".</source>
        <translation>%1 mora biti celo število, ne "%2".</translation>
    </message>
    <message>
        <source>The master query does not select %1, which the detail follows.</source>
        <translation>Glavna poizvedba ne izbere stolpca %1, po katerem se ravna podrejena.</translation>
    </message>
</context>
<context>
    <name>vexa::worksheet::EditableRows</name>
    <message>
        <source>The result cannot be edited: it does not come from exactly one table.</source>
        <translation>Rezultata ni mogoče popravljati: ne izhaja iz natanko ene tabele.</translation>
    </message>
    <message>
        <source>The result cannot be edited: its columns cannot be matched with the query.</source>
        <translation>Rezultata ni mogoče popravljati: njegovih stolpcev ne morem povezati s poizvedbo.</translation>
    </message>
    <message>
        <source>The result cannot be edited: it does not carry the ROWID of its rows.</source>
        <translation>Rezultata ni mogoče popravljati: ne vsebuje ROWID svojih vrstic.</translation>
    </message>
    <message>
        <source>The row with ROWID %1 no longer exists: it was deleted in the meantime.</source>
        <translation>Vrstica z ROWID %1 ne obstaja več: medtem je bila zbrisana.</translation>
    </message>
    <message>
        <source>Column %1 of the result cannot be edited.</source>
        <translation>Stolpca %1 rezultata ni mogoče popravljati.</translation>
    </message>
    <message>
        <source>A row to be inserted holds no value.</source>
        <translation>Nova vrstica nima nobene vrednosti.</translation>
    </message>
</context>
<context>
    <name>vexa::worksheet::Explain</name>
    <message>
        <source>ERROR ON:</source>
        <translation>Napaka na:</translation>
    </message>
</context>
<context>
    <name>vexa::worksheet::History</name>
    <message>
        <source>NO HISTORY TABLE (VEXA_UTIL.VEXA_HIST) DEFINED</source>
        <translation>Tabela za zgodovino ne obstaja (VEXA_UTIL.VEXA_HIST)</translation>
    </message>
    <message>
        <source>FIRST CLOSE CURRENT TRANSACTION!</source>
        <translation>Najprej zapri trenutno transakcijo!</translation>
    </message>
</context>
<context>
    <name>vexa::worksheet::LiveQuery</name>
    <message>
        <source>The query cannot be made live: the change would fall inside a string, a quoted name or a comment.</source>
        <translation>Poizvedbe ne morem pretvoriti v LIVE: sprememba bi padla v niz, ime v narekovajih ali komentar.</translation>
    </message>
    <message>
        <source>The query cannot be made live: its FROM list holds more than one table.</source>
        <translation>Poizvedbe ne morem pretvoriti v LIVE: v seznamu FROM je več kot ena tabela.</translation>
    </message>
    <message>
        <source>The query cannot be made live: its FROM clause cannot be read.</source>
        <translation>Poizvedbe ne morem pretvoriti v LIVE: dela FROM ne znam prebrati.</translation>
    </message>
</context>
</TS>