<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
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
    <name>vexa::common::OracleNames</name>
    <message>
        <source>%1 "%2" is not a valid Oracle name (letters, digits, _, $ and #, beginning with a letter)</source>
        <translation>%1 "%2" ni veljavno Oracle ime (črke, števke, _, $ in #, na začetku črka)</translation>
    </message>
</context>
<context>
    <name>vexa::shell::AppState</name>
    <message>
        <source>'%1' is not a valid integer value (%2 in section [%3] of %4)</source>
        <translation>'%1' ni veljavno celo število (%2 v razdelku [%3] datoteke %4)</translation>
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
    <name>vexa::ui::TfmConnect</name>
    <message>
        <source>User:</source>
        <translation>Uporabnik:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Geslo:</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Baza:</translation>
    </message>
    <message>
        <source>Save </source>
        <translation>Shrani:</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>Prijava</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>Izhod</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmMain</name>
    <message>
        <source>PL/SQL Editor</source>
        <translation>PL/SQL urejevalnik</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datoteka</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Konec</translation>
    </message>
    <message>
        <source>&amp;Connect/Setup</source>
        <translation>&amp;Prijava/Odjava</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>Prijava</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>Odjava</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Nastavitve</translation>
    </message>
    <message>
        <source>User Comments</source>
        <translation>Komentarji</translation>
    </message>
    <message>
        <source>Restricted Session ON</source>
        <translation>Omejitev prijav na Oracle</translation>
    </message>
    <message>
        <source>Restricted Session OFF</source>
        <translation>Sprostitev prijav na Oracle</translation>
    </message>
    <message>
        <source>C&amp;heck tables</source>
        <translation>Preveri tabele</translation>
    </message>
    <message>
        <source>&amp;WorkSheet</source>
        <translation>P&amp;oizvedbe</translation>
    </message>
    <message>
        <source>&amp;Normal</source>
        <translation>Klasične</translation>
    </message>
    <message>
        <source>&amp;Script</source>
        <translation>Skripta</translation>
    </message>
    <message>
        <source>Master-Detail</source>
        <translation>Oče/otrok</translation>
    </message>
    <message>
        <source>System Jobs</source>
        <translation>Sistemska opravila</translation>
    </message>
    <message>
        <source>Auditing</source>
        <translation>Auditing</translation>
    </message>
    <message>
        <source>&amp;Version</source>
        <translation>&amp;Verzije</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Version Check</source>
        <translation>Verzije</translation>
    </message>
    <message>
        <source>Instalations</source>
        <translation>Instalacije</translation>
    </message>
    <message>
        <source>Edit P&amp;L </source>
        <translation>&amp;Urejevalnik</translation>
    </message>
    <message>
        <source>execute &amp;Script</source>
        <translation>&amp;Skripte</translation>
    </message>
    <message>
        <source>Stru&amp;ctures</source>
        <translation>S&amp;trukture</translation>
    </message>
    <message>
        <source>&amp;Tables</source>
        <translation>Tabele</translation>
    </message>
    <message>
        <source>PL/SQL blocks</source>
        <translation>PL/SQL bloki</translation>
    </message>
    <message>
        <source>Grant/Revoke rigjts</source>
        <translation>Pravice</translation>
    </message>
    <message>
        <source>&amp;Utilities</source>
        <translation>Ra&amp;zno</translation>
    </message>
    <message>
        <source>Show KALMIRA log</source>
        <translation>Prikaži KALMIRA log</translation>
    </message>
    <message>
        <source>Large RB Online</source>
        <translation>Velik RB Online</translation>
    </message>
    <message>
        <source>Refresh &amp;Tables</source>
        <translation>Osveževanje tabel</translation>
    </message>
    <message>
        <source>Show logins under...</source>
        <translation>Predolge prijave</translation>
    </message>
    <message>
        <source>C&amp;ompare</source>
        <translation>Primerjava struktur</translation>
    </message>
    <message>
        <source>&amp;SQLUtil</source>
        <translation>Razni programi</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Pomoč</translation>
    </message>
    <message>
        <source>Show Oracle's file</source>
        <translation>Prikaži Oracle datoteko</translation>
    </message>
    <message>
        <source>&amp;Errors</source>
        <translation>&amp;Napake</translation>
    </message>
    <message>
        <source>Show Unrestricted sessions</source>
        <translation>Prikaz nedovoljenih prijav</translation>
    </message>
    <message>
        <source>Search for disabled constraints</source>
        <translation>Iskanje ukinjenih konstraintov</translation>
    </message>
    <message>
        <source>Tables-reccount</source>
        <translation>Tabele-pomožni progami</translation>
    </message>
    <message>
        <source>Oracle-view </source>
        <translation>Oracle-pregled</translation>
    </message>
    <message>
        <source>&amp;Repair table</source>
        <translation>Popravi Tabelo</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Zaklepanje</translation>
    </message>
    <message>
        <source>Generate Replace procedure</source>
        <translation>generiraj Replace proceduro</translation>
    </message>
    <message>
        <source>Kalmira LOG activities</source>
        <translation>Prijava/Odjava</translation>
    </message>
    <message>
        <source>Pipes</source>
        <translation>Pipe</translation>
    </message>
    <message>
        <source>Search for disabled triggers</source>
        <translation>Iskanje ukinjenih triggerjev</translation>
    </message>
    <message>
        <source>Table's length</source>
        <translation>Dolžine tabel</translation>
    </message>
    <message>
        <source>Instalations for more users</source>
        <translation>Več uporabnikov-hosting</translation>
    </message>
    <message>
        <source>System Params</source>
        <translation>Sistemski parametri</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Kocka</translation>
    </message>
    <message>
        <source>Connect to Database</source>
        <translation>Prijava</translation>
    </message>
    <message>
        <source>Work Sheet</source>
        <translation>Poizvedbe</translation>
    </message>
    <message>
        <source>WorkSheet-SCRIPT</source>
        <translation>Poizvedbe-skripta</translation>
    </message>
    <message>
        <source>Master/Detail Form</source>
        <translation>Poizvedbe-Oče/otrok</translation>
    </message>
    <message>
        <source>Edit PL/SQL Script</source>
        <translation>Urejevalnik PL/SQL skript</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verzije</translation>
    </message>
    <message>
        <source>Execute Script</source>
        <translation>Izvajanje Skript</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Pregled napak</translation>
    </message>
    <message>
        <source>Table Structures</source>
        <translation>Strukture tabel,podatki,odvisnosti,indeksi</translation>
    </message>
    <message>
        <source>PL/SQL structures</source>
        <translation>Strukture PL/SQL blokov</translation>
    </message>
    <message>
        <source>Minimize/Maximize Main Form</source>
        <translation>Zmanjševanje glavne forme</translation>
    </message>
    <message>
        <source>Select Window</source>
        <translation>Prikaz odprtih oken</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod iz programa</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>Še ni na voljo</translation>
    </message>
    <message>
        <source>Commit current transaction</source>
        <translation>Shrani trenutno transakcijo?</translation>
    </message>
</context>
<context>
    <name>vexa::common::Kript</name>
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
        <source>The DES cipher is not available: OpenSSL's legacy provider could not be loaded.</source>
        <translation>Šifra DES ni na voljo: ponudnika legacy knjižnice OpenSSL ni bilo mogoče naložiti.</translation>
    </message>
    <message>
        <source>The login data could not be enciphered.</source>
        <translation>Podatkov za prijavo ni bilo mogoče šifrirati.</translation>
    </message>
    <message>
        <source>The saved login data cannot be read with this key.</source>
        <translation>Shranjenih podatkov za prijavo s tem ključem ni mogoče prebrati.</translation>
    </message>
    <message>
        <source>The saved login data cannot be written.</source>
        <translation>Shranjenih podatkov za prijavo ni mogoče zapisati.</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TMessageForm</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Da</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Ne</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Prekliči</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>Pre&amp;kini</translation>
    </message>
    <message>
        <source>&amp;Repeat</source>
        <translation>Po&amp;novi</translation>
    </message>
    <message>
        <source>&amp;Ignore</source>
        <translation>Prez&amp;ri</translation>
    </message>
    <message>
        <source>A&amp;ll</source>
        <translation>&amp;Vse</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Po&amp;moč</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Popravi</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmComments</name>
    <message>
        <source>User Comments</source>
        <translation>Uporabniške pripombe</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmCompare</name>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Odpri</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Izhod</translation>
    </message>
</context>
</TS>
