<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
    <context>
        <name>vexa::ui::TfmAbout</name>
        <message>
            <source>The batch parameters follow the options</source>
            <translation>Paketni parametri sledijo opcijam</translation>
        </message>
        <message>
            <source>Batch parameters</source>
            <translation>Paketni parametri</translation>
        </message>
        <message>
            <source>@FILE [USER [PASSWORD [SERVER]]]: run the commands of a command file; USER, PASSWORD and SERVER fill in its first CONNECT line where it lacks them</source>
            <translation>@DATOTEKA [UPORABNIK [GESLO [STREŽNIK]]]: izvedi ukaze ukazne datoteke; UPORABNIK, GESLO in STREŽNIK dopolnijo njeno prvo vrstico CONNECT, kjer jih nima</translation>
        </message>
        <message>
            <source>@MU_FILE ...: a run over several installations (not available in this build)</source>
            <translation>@MU_DATOTEKA ...: izvajanje na več instalacijah (v tej izdaji ni na voljo)</translation>
        </message>
        <message>
            <source>COMMAND [P1 [P2 [P3]]]: run one command; the logon is interactive</source>
            <translation>UKAZ [P1 [P2 [P3]]]: izvedi en ukaz; prijava je ročna</translation>
        </message>
        <message>
            <source>USER PASSWORD-SELECTOR [SERVER]: an automatic logon only; the program ends after it</source>
            <translation>UPORABNIK IZBIRA-GESLA [STREŽNIK]: samo samodejna prijava; program se po njej konča</translation>
        </message>
        <message>
            <source>Command file</source>
            <translation>Ukazna datoteka</translation>
        </message>
        <message>
            <source>One command a line: the command word and up to three parameters separated by blanks</source>
            <translation>En ukaz v vrstici: ukazna beseda in do trije parametri, ločeni s presledki</translation>
        </message>
        <message>
            <source>A parameter in double quotes may hold blanks; commands and parameters are upper-cased</source>
            <translation>Parameter v dvojnih narekovajih lahko vsebuje presledke; ukazi in parametri se pretvorijo v velike črke</translation>
        </message>
        <message>
            <source>Empty lines and unknown commands are ignored</source>
            <translation>Prazne vrstice in neznani ukazi se prezrejo</translation>
        </message>
        <message>
            <source>instance.txt beside the program: the whole list runs once for each database alias in it</source>
            <translation>instance.txt poleg programa: celoten seznam se izvede enkrat za vsak alias baze v njej</translation>
        </message>
        <message>
            <source>When every command succeeded the program closes itself one second after the run; after a failure it stays open</source>
            <translation>Ko so vsi ukazi uspeli, se program sekundo po izvajanju sam zapre; po napaki ostane odprt</translation>
        </message>
        <message>
            <source>Commands</source>
            <translation>Ukazi</translation>
        </message>
        <message>
            <source>CONNECT user password server: log on; the first CONNECT line is the automatic logon of the start; server VEXAAUDT: the audit database</source>
            <translation>CONNECT uporabnik geslo strežnik: prijava; prva vrstica CONNECT je samodejna prijava ob zagonu; strežnik VEXAAUDT: baza za audit</translation>
        </message>
        <message>
            <source>OWNER owner: the owner the tools work on</source>
            <translation>OWNER lastnik: lastnik, nad katerim delajo orodja</translation>
        </message>
        <message>
            <source>LARGERB ON|OFF [segment]: the large rollback segment online or offline; it is taken offline at the end of the run</source>
            <translation>LARGERB ON|OFF [segment]: velik rollback segment online ali offline; na koncu izvajanja se izklopi</translation>
        </message>
        <message>
            <source>RESTRICTEDLOGIN ENABLE|DISABLE [STOP]: the restricted session; with STOP the program asks while users without the privilege are logged on</source>
            <translation>RESTRICTEDLOGIN ENABLE|DISABLE [STOP]: omejitev prijav; s STOP program sprašuje, dokler so prijavljeni uporabniki brez te pravice</translation>
        </message>
        <message>
            <source>SCRIPT name folder: load the script when it is not stored yet and run it in the script window</source>
            <translation>SCRIPT ime mapa: naloži skripto, če še ni shranjena, in jo izvedi v oknu skript</translation>
        </message>
        <message>
            <source>ERRORS [owner|AUDIT]: recompile the invalid objects of the owner (of the logged on user for AUDIT or none); the errors window stays open when some remain</source>
            <translation>ERRORS [lastnik|AUDIT]: prevedi neveljavne objekte lastnika (prijavljenega uporabnika pri AUDIT ali brez parametra); okno napak ostane odprto, če kateri ostanejo</translation>
        </message>
        <message>
            <source>LASTVERSIONCHECK name,name,...: when none of the scripts has run on the database, the list is written to the error file (CURR_ERR_FILE) and the list stops</source>
            <translation>LASTVERSIONCHECK ime,ime,...: če se na bazi ni izvedla nobena od skript, se seznam zapiše v datoteko napak (CURR_ERR_FILE) in izvajanje seznama se ustavi</translation>
        </message>
        <message>
            <source>IMPORT arguments: run the loader of CURR_LOADER with the arguments; an exit code other than 0 is a failure</source>
            <translation>IMPORT argumenti: zaženi nalagalnik iz CURR_LOADER z argumenti; izhodna koda, različna od 0, je napaka</translation>
        </message>
        <message>
            <source>Options of a command file</source>
            <translation>Nastavitve ukazne datoteke</translation>
        </message>
        <message>
            <source>LANGUAGE SLO|ANG: the language of this start</source>
            <translation>LANGUAGE SLO|ANG: jezik tega zagona</translation>
        </message>
        <message>
            <source>SAVELOGINDATA: save the login data after the logon of a CONNECT line with no password</source>
            <translation>SAVELOGINDATA: po prijavi z vrstico CONNECT brez gesla shrani podatke za prijavo</translation>
        </message>
        <message>
            <source>USELOGINDATA: a CONNECT line with no password logs on with the saved login data</source>
            <translation>USELOGINDATA: vrstica CONNECT brez gesla se prijavi s shranjenimi podatki za prijavo</translation>
        </message>
        <message>
            <source>CLEARLOGINDATA: clear the saved login data when the program ends</source>
            <translation>CLEARLOGINDATA: ob koncu programa izbriši shranjene podatke za prijavo</translation>
        </message>
        <message>
            <source>Not available in this build</source>
            <translation>V tej izdaji ni na voljo</translation>
        </message>
        <message>
            <source>VERSION, GRANT, COMPARE, CHECK_TABLES, SISTEM, IZVEDISQL, REFRESH, SHOWLOG: reported as not available; the program stays open</source>
            <translation>VERSION, GRANT, COMPARE, CHECK_TABLES, SISTEM, IZVEDISQL, REFRESH, SHOWLOG: javijo, da niso na voljo; program ostane odprt</translation>
        </message>
        <message>
            <source>Password of a CONNECT line</source>
            <translation>Geslo v vrstici CONNECT</translation>
        </message>
        <message>
            <source>1 to 5: the stored password, else the site's password SELECTOR1..5</source>
            <translation>1 do 5: shranjeno geslo, sicer geslo SELECTOR1..5 lokacije</translation>
        </message>
        <message>
            <source>X: the stored password only</source>
            <translation>X: samo shranjeno geslo</translation>
        </message>
        <message>
            <source>Y: the stored password, else the utility schema's password</source>
            <translation>Y: shranjeno geslo, sicer geslo sheme VEXA_UTIL</translation>
        </message>
        <message>
            <source>A before a selector (A1, AX): audit logon</source>
            <translation>A pred izbiro (A1, AX): prijava za audit</translation>
        </message>
        <message>
            <source>empty: the saved login data</source>
            <translation>prazno: shranjeni podatki za prijavo</translation>
        </message>
        <message>
            <source>anything else: the password itself</source>
            <translation>karkoli drugega: geslo samo</translation>
        </message>
            <message>
            <source>Script directives (script files)</source>
            <translation>Direktive skript (datoteke skript)</translation>
        </message>
        <message>
            <source>A line beginning with / ends a statement; a line beginning with -- in the first column is dropped</source>
            <translation>Vrstica, ki se začne z /, zaključi ukaz; vrstica z -- v prvem stolpcu se izpusti</translation>
        </message>
        <message>
            <source>#DECLARE NAME value (or &quot;value&quot;): a variable; :NAME: in later statements of the file takes its value (at most 20)</source>
            <translation>#DECLARE IME vrednost (ali &quot;vrednost&quot;): spremenljivka; :IME: v naslednjih ukazih datoteke dobi njeno vrednost (največ 20)</translation>
        </message>
        <message>
            <source>#IF[n] condition #ENDIF statement: the statement and the next n-1 are stored only when the condition runs without error (with REZULTAT: when its first column is not 0)</source>
            <translation>#IF[n] pogoj #ENDIF ukaz: ukaz in naslednjih n-1 se shranijo samo, če se pogoj izvede brez napake (z REZULTAT: če prvi stolpec ni 0)</translation>
        </message>
        <message>
            <source>#IFNOT[n] condition #ENDIF statement: the same with the condition inverted</source>
            <translation>#IFNOT[n] pogoj #ENDIF ukaz: enako z obrnjenim pogojem</translation>
        </message>
        <message>
            <source>#PL/SQL#file: the contents of the file run as one statement</source>
            <translation>#PL/SQL#datoteka: vsebina datoteke se izvede kot en ukaz</translation>
        </message>
        <message>
            <source>#ENABLE#[owner.]table, #DISABLE#[owner.]table: switch on or off the foreign keys that reference the table's primary key</source>
            <translation>#ENABLE#[lastnik.]tabela, #DISABLE#[lastnik.]tabela: vklop ali izklop tujih ključev, ki kažejo na primarni ključ tabele</translation>
        </message>
    </context>
    <context>
        <name>vexa::ui::GuiBatchHost</name>
        <message>
            <source>The program was ended at the logon</source>
            <translation>Program je bil končan ob prijavi</translation>
        </message>
        <message>
            <source>The errors window was closed</source>
            <translation>Okno napak je bilo zaprto</translation>
        </message>
    </context>
    <context>
        <name>vexa::ui::TfmMain</name>
        <message>
            <source>A run over several installations is not available in this build</source>
            <translation>Izvajanje na več instalacijah v tej izdaji ni na voljo</translation>
        </message>
        <message>
            <source>The saved login data cannot be cleared</source>
            <translation>Shranjenih podatkov za prijavo ni mogoče izbrisati</translation>
        </message>
    </context>
</TS>
