<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::batch::BatchHost</name>
    <message>
        <source>warning: %1</source>
        <translation>opozorilo: %1</translation>
    </message>
</context>
<context>
    <name>vexa::ui::BuilderHelpPage</name>
    <message>
        <source>Hints</source>
        <translation>Namigi</translation>
    </message>
    <message>
        <source>Queries</source>
        <translation>Poizvedbe</translation>
    </message>
</context>
<context>
    <name>vexa::ui::CallBuilderPage</name>
    <message>
        <source>User:</source>
        <translation>Upor:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ime:</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
    <message>
        <source>&amp;Prepare Statement</source>
        <translation>&amp;Pripravi stavek</translation>
    </message>
    <message>
        <source>Overload %1</source>
        <translation>Različica %1</translation>
    </message>
    <message>
        <source>A statement is running; try again when it has ended.</source>
        <translation>Stavek se izvaja; poskusite znova, ko se konča.</translation>
    </message>
</context>
<context>
    <name>vexa::ui::EditPLTools</name>
    <message>
        <source>Structure</source>
        <translation>Struktura</translation>
    </message>
    <message>
        <source>Tables (structure)</source>
        <translation>Tabele(strukture)</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Predefinirani teksti</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datoteka</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Odpri datototeko</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Upor.:</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabela:</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Stolpec</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Dolžina</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Preberi</translation>
    </message>
    <message>
        <source>Table construct.</source>
        <translation>Konstrainti</translation>
    </message>
    <message>
        <source>Table Ref.</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>Template:</source>
        <translation>&amp;Predloga</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Išči</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Opis:</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nov</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Popravi</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Shrani</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>p&amp;Rekini</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopiraj</translation>
    </message>
    <message>
        <source>The template has no code.</source>
        <translation>Predloga nima šifre.</translation>
    </message>
    <message>
        <source>Line:</source>
        <translation>Vrsta:</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Datoteka:</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Šifra</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Opis</translation>
    </message>
</context>
<context>
    <name>vexa::ui::GuiBatchHost</name>
    <message>
        <source>The program was ended at the logon</source>
        <translation>Program je bil končan ob prijavi</translation>
    </message>
    <message>
        <source>The batch run was stopped</source>
        <translation>Paketno izvajanje je bilo ustavljeno</translation>
    </message>
    <message>
        <source>the main session</source>
        <translation>glavna seja</translation>
    </message>
</context>
<context>
    <name>vexa::ui::JobStrip</name>
    <message>
        <source>&amp;Start Semaphor Server</source>
        <translation>Start Semaforjev</translation>
    </message>
    <message>
        <source>&amp;Start Audit Server</source>
        <translation>Start AUDITINGA</translation>
    </message>
    <message>
        <source>&amp;Stop Semaphor Server</source>
        <translation>Stop Semaforjev</translation>
    </message>
    <message>
        <source>&amp;Stop Audit Server</source>
        <translation>Stop AUDITINGA</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Stop job</source>
        <translation>Nasilno ustavi</translation>
    </message>
    <message>
        <source>JOB : </source>
        <translation>OPRAVILO:</translation>
    </message>
    <message>
        <source>User : </source>
        <translation>Uporabnik :</translation>
    </message>
    <message>
        <source>Start Date: </source>
        <comment>lock</comment>
        <translation>Začetek :</translation>
    </message>
    <message>
        <source>Start Date: </source>
        <comment>audit</comment>
        <translation>Start Date: </translation>
    </message>
    <message>
        <source>State:</source>
        <translation>Stanje :</translation>
    </message>
    <message>
        <source>Broken :</source>
        <translation>Ukinjen :</translation>
    </message>
    <message>
        <source>Auto refresh</source>
        <translation>Samodejno osveževanje</translation>
    </message>
</context>
<context>
    <name>vexa::ui::QueryByExamplePanel</name>
    <message>
        <source>Values of this type cannot be searched.</source>
        <translation>Po vrednostih te vrste ni mogoče iskati.</translation>
    </message>
</context>
<context>
    <name>vexa::ui::ScriptDeletePage</name>
    <message>
        <source>DELETE CHOSEN SCRIPTS</source>
        <translation>BRISANJE IZBRANIH SKRIPT</translation>
    </message>
    <message>
        <source>THERE ARE NO CHOOSEN SCRIPTS !</source>
        <translation>NI IZBRANIH SKRIPT !</translation>
    </message>
    <message>
        <source>DELETE CHOOSEN SCRIPTS</source>
        <translation>BRISANJE IZBRANIH SKRIPT</translation>
    </message>
</context>
<context>
    <name>vexa::ui::ScriptSearchPage</name>
    <message>
        <source>N - NOT EXECUTED</source>
        <translation>N - NEIZVRŠENI</translation>
    </message>
    <message>
        <source>X - EXECUTED</source>
        <translation>X - IZVRŠENI</translation>
    </message>
    <message>
        <source>D - DELETED</source>
        <translation>D - BRISANI</translation>
    </message>
    <message>
        <source>E - ERRORS</source>
        <translation>E - NAPAKE</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>VSI</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Script:</source>
        <translation>Skripta:</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Napaka:</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>Vsebina:</translation>
    </message>
    <message>
        <source>Type: </source>
        <translation> Tip:</translation>
    </message>
</context>
<context>
    <name>vexa::ui::ScriptStatisticsPage</name>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
    <message>
        <source>&amp;Show Script</source>
        <translation>Prikaži skripto</translation>
    </message>
    <message>
        <source>Scripts with Not Executed</source>
        <translation>Skripte z neizvršenimi ukazi</translation>
    </message>
    <message>
        <source>Script with Errors</source>
        <translation>Skripte z ukazi z napakami</translation>
    </message>
    <message>
        <source>Script with Deleted</source>
        <translation>Skripte z brisanimi ukazi</translation>
    </message>
    <message>
        <source>Script filter :</source>
        <translation>Filter za ime skripte:</translation>
    </message>
    <message>
        <source>Script</source>
        <translation>Skripta</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Uporabnik</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Not Executed</source>
        <translation>Neizvedene</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Napake</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Brisane</translation>
    </message>
</context>
<context>
    <name>vexa::ui::SelectBuilderPage</name>
    <message>
        <source>User:</source>
        <translation>Upor:</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabela:</translation>
    </message>
    <message>
        <source>Live query</source>
        <translation>"Live" stavek</translation>
    </message>
    <message>
        <source>Statement</source>
        <translation>Stavek</translation>
    </message>
    <message>
        <source>A statement is running; try again when it has ended.</source>
        <translation>Stavek se izvaja; poskusite znova, ko se konča.</translation>
    </message>
</context>
<context>
    <name>vexa::ui::SmallJobStrip</name>
    <message>
        <source>&amp;Start Job</source>
        <translation>Vključi opravilo</translation>
    </message>
    <message>
        <source>&amp;Stop Job</source>
        <translation>Zaključi opravilo</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>JOB : </source>
        <translation>Opravilo:</translation>
    </message>
    <message>
        <source>User : </source>
        <translation>Uporabnik :</translation>
    </message>
    <message>
        <source>Last Date: </source>
        <translation>Zadnji datum:</translation>
    </message>
    <message>
        <source>Next Date: </source>
        <translation>Naslednji datum:</translation>
    </message>
    <message>
        <source>Broken :</source>
        <translation>Ukinjen :</translation>
    </message>
</context>
<context>
    <name>vexa::ui::StructureUi</name>
    <message>
        <source>The main session holds uncommitted changes (here or in a worksheet).
The statement commits them. Continue?</source>
        <translation>Glavna seja ima nepotrjene spremembe (tu ali v delovnem listu).
Ukaz jih potrdi. Nadaljujem?</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TFmDolTabel</name>
    <message>
        <source>Calculate Tables size</source>
        <translation>Izračunaj dolžine tabel</translation>
    </message>
    <message>
        <source>SETUP</source>
        <translation>NASTAVITVE</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
    <message>
        <source>Owners:</source>
        <translation>Lastniki:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>Dan:</translation>
    </message>
    <message>
        <source>From  (hour): </source>
        <translation>OD  (ura):</translation>
    </message>
    <message>
        <source>To  (hour) :</source>
        <translation>DO  (ura):</translation>
    </message>
    <message>
        <source>Records &gt;:</source>
        <translation>Zapisov&gt; :</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Prekliči</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Wrong DATE !</source>
        <translation>Napačen datum !</translation>
    </message>
    <message>
        <source>"%1" is no whole number.</source>
        <translation>"%1" ni celo število.</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TFmSetup</name>
    <message>
        <source>Date Format</source>
        <translation>Format dat:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Uporabnik:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Geslo:</translation>
    </message>
    <message>
        <source>Password VEXA_UTIL:</source>
        <translation>Geslo VEXA_UTIL:</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Strežnik:</translation>
    </message>
    <message>
        <source>Kalmira User:</source>
        <translation>Kalmira upor:</translation>
    </message>
    <message>
        <source>Lang:</source>
        <translation>Jezik:</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Current Font:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>Descriptor(ASC)</source>
        <translation>Ločilo (ASC)</translation>
    </message>
    <message>
        <source>Master/Detail: Current dir:</source>
        <translation>Master/Detail: Tren.direktorij:</translation>
    </message>
    <message>
        <source>Master/Detail: Current file:</source>
        <translation>Master/Detail: Tren.datoteka:</translation>
    </message>
    <message>
        <source>Part SQL: Current dir:</source>
        <translation>Delni SQL: Tren.direktorij:</translation>
    </message>
    <message>
        <source>Part SQL: Current file:</source>
        <translation>Delni SQL: Tren.datoteka:</translation>
    </message>
    <message>
        <source>Edit PL/SQL: Current dir:</source>
        <translation>Ažuriranje PL/SQL blokov: Tren.direktorij:</translation>
    </message>
    <message>
        <source>Version Check: User:</source>
        <translation>Test verzije: Upor.:</translation>
    </message>
    <message>
        <source>Version Check: Type:</source>
        <translation>Test verzije: Tip:</translation>
    </message>
    <message>
        <source>Version Check: File:</source>
        <translation>Test verzije: Datoteka:</translation>
    </message>
    <message>
        <source>Last Ver.:</source>
        <translation>Zad.ver.:</translation>
    </message>
    <message>
        <source>Current Project:</source>
        <translation>Trenutni projekt:</translation>
    </message>
    <message>
        <source>Current Type:</source>
        <translation>Trenutni tip:</translation>
    </message>
    <message>
        <source>Script: Current dir:</source>
        <translation>Skripte: Tren.direktorij:</translation>
    </message>
    <message>
        <source>Script: Current file:</source>
        <translation>Skripte: Tren.datoteka:</translation>
    </message>
    <message>
        <source>Macro File:</source>
        <translation>Makro dat.:</translation>
    </message>
    <message>
        <source>Refresh Dir:</source>
        <translation>Osveževalni dir.:</translation>
    </message>
    <message>
        <source>Compare Dir:</source>
        <translation>Primerjalni dir.:</translation>
    </message>
    <message>
        <source>Top:</source>
        <translation>Vrh:</translation>
    </message>
    <message>
        <source>Left:</source>
        <translation>Levo:</translation>
    </message>
    <message>
        <source>Comment FIle Dir:</source>
        <translation>Dir.za komentarje:</translation>
    </message>
    <message>
        <source>Large RB name:</source>
        <translation>Ime za LARGERB:</translation>
    </message>
    <message>
        <source>Show Log:</source>
        <translation>LOG parametri:</translation>
    </message>
    <message>
        <source>Loader:</source>
        <translation>Nalagalnik:</translation>
    </message>
    <message>
        <source>KALMIRA dir:</source>
        <translation>KALMIRA dir.:</translation>
    </message>
    <message>
        <source>Cube comp:</source>
        <translation>Cube podj.:</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Nastavitve</translation>
    </message>
    <message>
        <source>File</source>
        <translation>&amp;Datoteka</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>&amp;Shrani</translation>
    </message>
    <message>
        <source>Params</source>
        <translation>&amp;Parametri</translation>
    </message>
    <message>
        <source>Shortcuts/Macros</source>
        <translation>&amp;Okrajšave/makroji</translation>
    </message>
    <message>
        <source>ShortCuts</source>
        <translation>Okrajšave</translation>
    </message>
    <message>
        <source>Macros-PopUp</source>
        <translation>Makroji</translation>
    </message>
    <message>
        <source>Special</source>
        <translation>&amp;Specialne nastavitve</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>S&amp;premeni</translation>
    </message>
    <message>
        <source>Edit PL Font:</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Force OCI:</source>
        <translation>OCI</translation>
    </message>
    <message>
        <source>Charset:</source>
        <translation>Nabor znakov:</translation>
    </message>
    <message>
        <source>Save </source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>Minimized Main Screen</source>
        <translation>Minimiziran ekran</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nov</translation>
    </message>
    <message>
        <source>New Macro</source>
        <translation>Nov makro</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Briši</translation>
    </message>
    <message>
        <source>Delete Macro</source>
        <translation>Briši makro</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Tipka</translation>
    </message>
    <message>
        <source>ShortCut Value</source>
        <translation>Vrednost okrajšave</translation>
    </message>
    <message>
        <source>PopUp Text</source>
        <translation>Besedilo makroja</translation>
    </message>
    <message>
        <source>You can type Tabulator as   #9</source>
        <translation>Tabulator izberete z nizom #9 </translation>
    </message>
    <message>
        <source>All parameters are in table    VEXA_UTIL.Kalmira.sys</source>
        <translation>Vse nastavitve so v tabeli   VEXA_UTIL.KalmiraSys</translation>
    </message>
    <message>
        <source>Oracle Version:</source>
        <translation>Verzija Oracla</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Okrajšave</translation>
    </message>
    <message>
        <source>Macro</source>
        <translation>Makroji</translation>
    </message>
    <message>
        <source>Not connected: the parameter table cannot be written.</source>
        <translation>Ni povezave: v tabelo parametrov ni mogoče pisati.</translation>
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
    <name>vexa::ui::TfmAbout</name>
    <message>
        <source>About PL-SQL Editor</source>
        <translation>O programu PL-SQL Editor</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Verzija %1</translation>
    </message>
    <message>
        <source>Oracle sessions through the Oracle client loaded at run time</source>
        <translation>Seje Oracle prek odjemalca Oracle, naloženega ob zagonu</translation>
    </message>
    <message>
        <source>Settings in MONITOR.INI, main window, logon dialog and logon checks</source>
        <translation>Nastavitve v MONITOR.INI, glavno okno, prijavno okno in preverjanja ob prijavi</translation>
    </message>
    <message>
        <source>Saved login data, password store and password selectors</source>
        <translation>Shranjeni prijavni podatki, shramba gesel in izbirniki gesel</translation>
    </message>
    <message>
        <source>Shared message and confirmation dialogs, user comments</source>
        <translation>Skupna okna za sporočila in potrditve, komentarji uporabnikov</translation>
    </message>
    <message>
        <source>vexa_sql_batch: the command files run unattended, without a display</source>
        <translation>vexa_sql_batch: ukazne datoteke tečejo brez nadzora, brez zaslona</translation>
    </message>
    <message>
        <source>Windows and tools of this build</source>
        <translation>Okna in orodja te izdaje</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verzija</translation>
    </message>
    <message>
        <source>Utility schema VEXA_UTIL</source>
        <translation>Pomožna shema VEXA_UTIL</translation>
    </message>
    <message>
        <source>VEXA_UTIL.KALMIRASYS (SYSSPREM, SYSVRED, SYSOPIS): the program's parameters</source>
        <translation>VEXA_UTIL.KALMIRASYS (SYSSPREM, SYSVRED, SYSOPIS): parametri programa</translation>
    </message>
    <message>
        <source>vexa_util.CanUseLargeRB and vexa_util.activateLARGERB: the large rollback segment</source>
        <translation>vexa_util.CanUseLargeRB in vexa_util.activateLARGERB: velik rollback segment</translation>
    </message>
    <message>
        <source>VEXA_UTIL.VEXA_EXS: the statements of the stored scripts and their states</source>
        <translation>VEXA_UTIL.VEXA_EXS: stavki shranjenih skript in njihova stanja</translation>
    </message>
    <message>
        <source>vexa_util.vexa_hist: the worksheet's statement history</source>
        <translation>vexa_util.vexa_hist: zgodovina stavkov poizvedb</translation>
    </message>
    <message>
        <source>Business system schema KALM</source>
        <translation>Shema poslovnega sistema KALM</translation>
    </message>
    <message>
        <source>KALM.ISEC_USERS (USER__ID, USERNAME, USERDEF1, USERADMI): users and their rights</source>
        <translation>KALM.ISEC_USERS (USER__ID, USERNAME, USERDEF1, USERADMI): uporabniki in njihove pravice</translation>
    </message>
    <message>
        <source>KALM.pckLogParam (getUser, initParam): the application user of a session</source>
        <translation>KALM.pckLogParam (getUser, initParam): uporabnik aplikacije v seji</translation>
    </message>
    <message>
        <source>Files beside the program</source>
        <translation>Datoteke ob programu</translation>
    </message>
    <message>
        <source>MONITOR.INI: settings; sections BAZA_&lt;alias&gt; hold the password store, section PASSWORDS the site's selector passwords and login key</source>
        <translation>MONITOR.INI: nastavitve; razdelki BAZA_&lt;alias&gt; hranijo shrambo gesel, razdelek PASSWORDS gesla izbirnikov in prijavni ključ lokacije</translation>
    </message>
    <message>
        <source>VEXA_SQL.MCR (CURR_MACRO_FILE): shortcuts and pop-up macros</source>
        <translation>VEXA_SQL.MCR (CURR_MACRO_FILE): bližnjice in makri v pojavnem meniju</translation>
    </message>
    <message>
        <source>Files elsewhere</source>
        <translation>Druge datoteke</translation>
    </message>
    <message>
        <source>sqlComm.txt in the comment folder (CURR_COMMENT_DIR): user comments</source>
        <translation>sqlComm.txt v mapi komentarjev (CURR_COMMENT_DIR): komentarji uporabnikov</translation>
    </message>
    <message>
        <source>Oracle client</source>
        <translation>Odjemalec Oracle</translation>
    </message>
    <message>
        <source>The Oracle client library (OCI) and its net service names</source>
        <translation>Knjižnica odjemalca Oracle (OCI) in njena imena omrežnih storitev</translation>
    </message>
    <message>
        <source>Instalation Hints</source>
        <translation>Navodila za namestitev</translation>
    </message>
    <message>
        <source>vexa_sql [options] [batch parameters]</source>
        <translation>vexa_sql [opcije] [paketni parametri]</translation>
    </message>
    <message>
        <source>--help: show the options</source>
        <translation>--help: izpiše opcije</translation>
    </message>
    <message>
        <source>--version: show the version</source>
        <translation>--version: izpiše verzijo</translation>
    </message>
    <message>
        <source>--replay FILE: the test instance of a scenario file</source>
        <translation>--replay DATOTEKA: testna instanca iz datoteke scenarija</translation>
    </message>
    <message>
        <source>--transcript FILE: every database call, one JSON line each</source>
        <translation>--transcript DATOTEKA: vsak klic baze, vsak v svoji vrstici JSON</translation>
    </message>
    <message>
        <source>--record FILE: record the calls to the database as a scenario</source>
        <translation>--record DATOTEKA: klice baze zapiše kot scenarij</translation>
    </message>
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
        <source>Script directives (script files)</source>
        <translation>Direktive skript (datoteke skript)</translation>
    </message>
    <message>
        <source>A line beginning with / ends a statement; a line beginning with -- in the first column is dropped</source>
        <translation>Vrstica, ki se začne z /, zaključi ukaz; vrstica z -- v prvem stolpcu se izpusti</translation>
    </message>
    <message>
        <source>#DECLARE NAME value (or "value"): a variable; :NAME: in later statements of the file takes its value (at most 20)</source>
        <translation>#DECLARE IME vrednost (ali "vrednost"): spremenljivka; :IME: v naslednjih ukazih datoteke dobi njeno vrednost (največ 20)</translation>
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
        <source>Start Parameters</source>
        <translation>Zagonski parametri</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Izhod</translation>
    </message>
    <message>
        <source>GRANT owner grantee: grant the rights on every object of the owner to the grantee; the objects that failed are listed and fail the command</source>
        <translation>GRANT lastnik uporabnik: dodeli pravice na vseh objektih lastnika uporabniku; neuspeli objekti so navedeni in ukaz ne uspe</translation>
    </message>
    <message>
        <source>VERSION file owner [types]: compare the owner's PL/SQL objects with file.VER; on a match the file becomes file.COP, on a difference the window stays open</source>
        <translation>VERSION datoteka lastnik [tipi]: primerja PL/SQL objekte lastnika z datoteka.VER; ob ujemanju datoteka postane datoteka.COP, ob razliki okno ostane odprto</translation>
    </message>
    <message>
        <source>SISTEM [file]: the system check; the report and the copy of the backup history are written in the folder of the file (default the report folder), a finding marks its name with !, a check that did not finish fails</source>
        <translation>SISTEM [datoteka]: pregled sistema; poročilo in kopija zgodovine shranjevanj se zapišeta v mapo datoteke (privzeto v mapo poročil), ugotovitev označi ime z !, nedokončan pregled je napaka</translation>
    </message>
    <message>
        <source>SHOWLOG kind: this month's log of the kind in the log viewer; a log that cannot be read fails the command</source>
        <translation>SHOWLOG tip: dnevnik tega meseca izbranega tipa v pregledovalniku dnevnika; dnevnik, ki ga ni mogoče prebrati, je napaka ukaza</translation>
    </message>
    <message>
        <source>COMPARE reference current [differences]: generate the structure of KALM's tables into current, compare it with the reference and write the differences report; differences do not fail the command</source>
        <translation>COMPARE referenca trenutna [razlike]: ustvari strukturo tabel KALM v datoteko trenutna, jo primerja z referenco in zapiše poročilo o razlikah; razlike ukaza ne označijo kot neuspešnega</translation>
    </message>
    <message>
        <source>REFRESH file: run the refresh script (.RFS) in the refresh window, block by block; the window stays open with the errors; without a display every block needs COMMIT=TRUE</source>
        <translation>REFRESH datoteka: izvede skripto za osvežitev (.RFS) v oknu za osvežitev, blok za blokom; okno ostane odprto z napakami; brez zaslona mora imeti vsak blok COMMIT=TRUE</translation>
    </message>
    <message>
        <source>IZVEDISQL file: run the statements of the script file and write the run log (report kind QU); a failed statement fails the command</source>
        <translation>IZVEDISQL datoteka: izvedi ukaze datoteke skripte in zapiši dnevnik izvajanja (poročilo vrste QU); neuspešen ukaz pomeni neuspeh ukaza</translation>
    </message>
    <message>
        <source>CHECK_TABLES [owner|NULL] [filter|NULL] [CASCADE]: validate the structure of the owner's tables whose names begin with the filter (default the current owner, every table); a failed table or a row in INVALID_ROWS fails the command</source>
        <translation>CHECK_TABLES [lastnik|NULL] [filter|NULL] [CASCADE]: validacija strukture lastnikovih tabel, katerih imena se začnejo s filtrom (privzeto trenutni lastnik, vse tabele); neuspela tabela ali zapis v INVALID_ROWS pomeni neuspeh ukaza</translation>
    </message>
    <message>
        <source>@MU_FILE [USER [PASSWORD [SERVER]]]: the commands once per installation of VEXA_UTIL.VEXA_INSTALATIONS (the file vecInstalacij in the current folder marks the instance); each installation gets the status X or E</source>
        <translation>@MU_DATOTEKA [UPORABNIK [GESLO [STREŽNIK]]]: ukazi enkrat za vsako instalacijo iz VEXA_UTIL.VEXA_INSTALATIONS (datoteka vecInstalacij v trenutni mapi označi instanco); vsaka instalacija dobi stanje X ali E</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmAly</name>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmAudit</name>
    <message>
        <source>Auditing param:</source>
        <translation>Audit parameter:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Spremeni</translation>
    </message>
    <message>
        <source>Enabled Audit Triggers : </source>
        <translation>Enabled Audit Triggers : </translation>
    </message>
    <message>
        <source>Disabled  Audit Triggers : </source>
        <translation>Disabled  Audit Triggers : </translation>
    </message>
    <message>
        <source>Enable Triggers</source>
        <translation>Enable Triggers</translation>
    </message>
    <message>
        <source>Disable Triggers</source>
        <translation>Disable Triggers</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Izhod</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmBeriFile</name>
    <message>
        <source>Read  Oracle's file</source>
        <translation>Prikaži Oracle datoteko</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Direktorij</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Datoteka</translation>
    </message>
    <message>
        <source>&amp;Read</source>
        <translation>&amp;Beri</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>&amp;Konec</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmCheckVersion</name>
    <message>
        <source>Check VERSION of PL/SQL BLOCKS and EXISTENCE of OBJECTS</source>
        <translation>PREVERJANJE VERZIJ PL/SQL OBJEKTOV</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Version File:</source>
        <translation>Datoteka:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tip:</translation>
    </message>
    <message>
        <source>&amp;Compare</source>
        <translation>&amp;Primerjaj</translation>
    </message>
    <message>
        <source>&amp;Show Version</source>
        <translation>&amp;Verzije</translation>
    </message>
    <message>
        <source>Create &amp;Ver.File</source>
        <translation>&amp;Kreiraj dat.</translation>
    </message>
    <message>
        <source>Compare Timestamp</source>
        <translation>Časovna primerjava</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>&amp;Izhod</translation>
    </message>
    <message>
        <source>Object Type</source>
        <translation>Tip objekta</translation>
    </message>
    <message>
        <source>Object Name</source>
        <translation>Ime Objekta</translation>
    </message>
    <message>
        <source>Expected Version</source>
        <translation>Pričakovana verzija</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verzija</translation>
    </message>
    <message>
        <source>PREPARING</source>
        <translation>PRIPRAVLJAM</translation>
    </message>
    <message>
        <source>Object Versions are Equal</source>
        <translation>Verzije objektov so enake!</translation>
    </message>
    <message>
        <source>Creating New Version File. Are You Sure?</source>
        <translation>Kreiranje nove verzije. Ali si prepričan?</translation>
    </message>
    <message>
        <source>CREATING</source>
        <translation>KREIRAM</translation>
    </message>
    <message>
        <source>File is Prepared</source>
        <translation>Datoteka je pripravljena</translation>
    </message>
    <message>
        <source>The version check window was closed before its comparison ended</source>
        <translation>Okno preverjanja verzij je bilo zaprto, preden se je primerjava končala</translation>
    </message>
    <message>
        <source>Save Differences</source>
        <translation>Shrani razlike</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Besedilne datoteke (*.txt);;Vse datoteke (*)</translation>
    </message>
    <message>
        <source>Save &amp;Differences</source>
        <translation>Shrani &amp;razlike</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmCmpStru</name>
    <message>
        <source>Compare structure</source>
        <translation>Primerjanje struktur</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>Datoteka</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Prikaži primerjalno shemo</translation>
    </message>
    <message>
        <source>Show Current</source>
        <translation>Prikaži trenutno shemo</translation>
    </message>
    <message>
        <source>Create </source>
        <translation>Kreiraj shemo</translation>
    </message>
    <message>
        <source>&amp;Compare</source>
        <translation>Primerjaj</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Izhod</translation>
    </message>
    <message>
        <source>Open original script</source>
        <translation>Prikaži primerjalno shemo</translation>
    </message>
    <message>
        <source>Open current script</source>
        <translation>Prikaži trenutno shemo</translation>
    </message>
    <message>
        <source>Create script</source>
        <translation>Kreiraj shemo</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Primerjaj shemi</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>Datoteka:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Upor:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ime:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tip:</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Kreiraj</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ustavi</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Prava:</translation>
    </message>
    <message>
        <source>Original:</source>
        <translation>Trenutna:</translation>
    </message>
    <message>
        <source>Compare</source>
        <comment>button</comment>
        <translation>&amp;Primerjaj</translation>
    </message>
    <message>
        <source>&amp;Save differences</source>
        <translation>Shrani razlike</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>TIP</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>IME</translation>
    </message>
    <message>
        <source>SOURCE   --&gt;  ORIGINAL</source>
        <translation>NEPRAVILNO   --&gt;  PRAVILNO</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>PRIMERJALNA SHEMA</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>TRENUTNA SHEMA</translation>
    </message>
    <message>
        <source>CREATE SOURCE</source>
        <translation>KREIRAJ PRIMERJALNO SHEMO</translation>
    </message>
    <message>
        <source>COMPARE STRUCTURE</source>
        <translation>PRIMERJAVA SHEM</translation>
    </message>
    <message>
        <source>The structure comparison window was closed before the comparison ended</source>
        <translation>Okno primerjave struktur je bilo zaprto, preden se je primerjava končala</translation>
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
<context>
    <name>vexa::ui::TfmConnect</name>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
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
    <name>vexa::ui::TfmCreateScript</name>
    <message>
        <source>CREATE SCRIPT</source>
        <translation>KREIRANJE SKRIPTE</translation>
    </message>
    <message>
        <source>Script Name:</source>
        <translation>Ime skripte:</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>Mapa:</translation>
    </message>
    <message>
        <source>&amp;Generate Script</source>
        <translation>Generiraj skripto</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmDisRef</name>
    <message>
        <source>Disabled referencies</source>
        <translation>Nevklopljeni konstrainti</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>TABLE:</source>
        <translation>Tabela:</translation>
    </message>
    <message>
        <source>Column:</source>
        <translation>Kolona:</translation>
    </message>
    <message>
        <source>&amp;Errors</source>
        <translation>&amp;Napake</translation>
    </message>
    <message>
        <source>Copy query</source>
        <translation>Kopiraj poizvedbo v clipboard</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>&amp;Vklop</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>&amp;Izhod</translation>
    </message>
    <message>
        <source>Searching</source>
        <translation>Iščem</translation>
    </message>
    <message>
        <source>Enabling</source>
        <translation>Vklop konstrainta</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmDisTrigg</name>
    <message>
        <source>Disabled Triggers</source>
        <translation>Triggerji</translation>
    </message>
    <message>
        <source>Owner: </source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Izklopljeni</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Vklopljeni</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
    <message>
        <source>&amp;Enable</source>
        <translation>&amp;Vklopi</translation>
    </message>
    <message>
        <source>&amp;Disable</source>
        <translation>&amp;Izklopi</translation>
    </message>
    <message>
        <source>Show Memo</source>
        <translation>Prikaži trigger</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>&amp;Zapri</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmEditPL</name>
    <message>
        <source>Edit PL/SQL</source>
        <translation>PL/SQL Urejevalnik</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Briši</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Naloži</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nova datoteka</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Shrani kot</translation>
    </message>
    <message>
        <source>Compile</source>
        <translation>Prevedi</translation>
    </message>
    <message>
        <source>Status of objects</source>
        <translation>Napake</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Orodja</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation>Napake</translation>
    </message>
    <message>
        <source>&amp;Close Errors</source>
        <translation>Zapri napake</translation>
    </message>
    <message>
        <source>Line:</source>
        <translation>Vrsta:</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>Datoteka:</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Save Changes</translation>
    </message>
    <message>
        <source>File does not exists</source>
        <translation>Datoteka ne obstaja</translation>
    </message>
    <message>
        <source>NO ACTIVE FILE!  USE "SAVE AS" OPTION</source>
        <translation>Ni aktivne datoteke!  Izberi "SHRANI KOT" OPCIJO</translation>
    </message>
    <message>
        <source>Break</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Unit %1 of %2</source>
        <translation>Enota %1 od %2</translation>
    </message>
    <message>
        <source>Show each unit before it is sent</source>
        <translation>Pokaži vsako enoto, preden se pošlje</translation>
    </message>
    <message>
        <source>Close tools</source>
        <translation>Zapri orodja</translation>
    </message>
    <message>
        <source>Unit %1</source>
        <translation>Enota %1</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmErrors</name>
    <message>
        <source>Status of Procedures,Functions,Triggers...</source>
        <translation>Stanje PL/SQL blokov</translation>
    </message>
    <message>
        <source>INVALID OBJECTS</source>
        <translation>OBJEKTI Z NAPAKAMI</translation>
    </message>
    <message>
        <source>OBJECTS STATE</source>
        <translation>OBJEKTI-STANJE,ZADNJI POPRAVKI</translation>
    </message>
    <message>
        <source>ERRORS</source>
        <translation>NAPAKE</translation>
    </message>
    <message>
        <source>ERROR ON DROPPING</source>
        <translation>NAPAKA PRI BRISANJE OBJEKTA</translation>
    </message>
    <message>
        <source>DROPED</source>
        <translation>BRISAN</translation>
    </message>
    <message>
        <source>Invalid objects</source>
        <translation>Objekti z napakami</translation>
    </message>
    <message>
        <source>Status of Procedures,Functions,Triggers</source>
        <translation>Status objektov</translation>
    </message>
    <message>
        <source>User Errors</source>
        <translation>Napake</translation>
    </message>
    <message>
        <source>Compile</source>
        <translation>Prevedi trenuten objekt</translation>
    </message>
    <message>
        <source>Recompile All</source>
        <translation>Prevedi vse objekte</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Vrstni red</translation>
    </message>
    <message>
        <source>type</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Ime</translation>
    </message>
    <message>
        <source>last modification</source>
        <translation>Zadnji popravek</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>z napakami</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Išči:</translation>
    </message>
    <message>
        <source>&amp;Drop object</source>
        <translation>Briši objekt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Drop %1 %2?</source>
        <translation>Briši %1 %2?</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmGrantAll</name>
    <message>
        <source>Grant/Revoke Rights </source>
        <translation>Pravice</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tip:</translation>
    </message>
    <message>
        <source>Rights</source>
        <translation>Pravice:</translation>
    </message>
    <message>
        <source>Grantee:</source>
        <translation>Uporabnik:</translation>
    </message>
    <message>
        <source>Grant</source>
        <translation>Dodaj</translation>
    </message>
    <message>
        <source>Revoke</source>
        <translation>Odvzemi</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Začni</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>&amp;Izhod</translation>
    </message>
    <message>
        <source>The rights window was closed before its pass ran</source>
        <translation>Okno za pravice je bilo zaprto, preden se je prehod izvedel</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmInstUsers</name>
    <message>
        <source>Users Instalation Parameters</source>
        <translation>Parametri instalacij uporabnikov</translation>
    </message>
    <message>
        <source>Instalation:</source>
        <translation>Instalacija:</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
    <message>
        <source>Oracle Instance:</source>
        <translation>Instanca:</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Verzija:</translation>
    </message>
    <message>
        <source>Last Version:</source>
        <translation>Zadnja verzija:</translation>
    </message>
    <message>
        <source>Last Instalation:</source>
        <translation>Zadnja instalacija:</translation>
    </message>
    <message>
        <source>Parameters&amp;Files</source>
        <translation>Parametri</translation>
    </message>
    <message>
        <source>Oracle Init File</source>
        <translation>Init.ora datoteka</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Operacijski sistem</translation>
    </message>
    <message>
        <source>Archiving</source>
        <translation>Arhiviranje</translation>
    </message>
    <message>
        <source>Instalation Hints</source>
        <translation>Instalacijski dodatki</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Vstavi</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Uredi</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Prekliči</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Briši</translation>
    </message>
    <message>
        <source>Finish Transaction!</source>
        <translation>Finish Transaction!</translation>
    </message>
    <message>
        <source>"%1" is not a date (DD.MM.YYYY)</source>
        <translation>"%1" ni datum (DD.MM.YYYY)</translation>
    </message>
    <message>
        <source>Delete the installation %1?</source>
        <translation>Brišem instalacijo %1?</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmLock</name>
    <message>
        <source>Browse current actions</source>
        <translation>Trenutne akcije</translation>
    </message>
    <message>
        <source>Action history</source>
        <translation>Zgodovina zaklepanj</translation>
    </message>
    <message>
        <source>Locking parameters</source>
        <translation>Parametri za zaklepanje</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Rezultati</translation>
    </message>
    <message>
        <source>Connection : </source>
        <translation>Povezava : </translation>
    </message>
    <message>
        <source>Type : </source>
        <translation>Objekt : </translation>
    </message>
    <message>
        <source>User :</source>
        <translation>User :</translation>
    </message>
    <message>
        <source>Content: </source>
        <translation>Content: </translation>
    </message>
    <message>
        <source>Semaphor</source>
        <translation>Semafor</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>&amp;Prepare</source>
        <translation>Pripravi</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>Prikaži</translation>
    </message>
    <message>
        <source>&amp;Erase current connection</source>
        <translation>Briši semaforje tren.povezave</translation>
    </message>
    <message>
        <source>Check summary</source>
        <translation>Poglej seštevek</translation>
    </message>
    <message>
        <source>All : </source>
        <translation>Vseh:</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Nazaj</translation>
    </message>
    <message>
        <source>Connection :</source>
        <translation>Povezava:</translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Tip:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Vrednost:</translation>
    </message>
    <message>
        <source>Date :</source>
        <translation>Datum&gt;=</translation>
    </message>
    <message>
        <source>Ura od :</source>
        <translation>Ura od :</translation>
    </message>
    <message>
        <source>Ura do :</source>
        <translation>Ura do :</translation>
    </message>
    <message>
        <source>Duration&gt;=</source>
        <translation>Trajanje&gt;=</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Prepare</source>
        <translation>Pripravi</translation>
    </message>
    <message>
        <source>Prepare fro print</source>
        <translation>Prepare fro print</translation>
    </message>
    <message>
        <source>Double click - take value</source>
        <translation>Double click - take value</translation>
    </message>
    <message>
        <source>Lock (Z#)</source>
        <translation>Zakleni (Z#)</translation>
    </message>
    <message>
        <source>Unlock (O#)</source>
        <translation>Odkleni (O#)</translation>
    </message>
    <message>
        <source>Unlock Immediate (D#)</source>
        <translation>Odkleni nasilno (D#)</translation>
    </message>
    <message>
        <source>Unlock All (F#)</source>
        <translation>Odkleni vse  (F#)</translation>
    </message>
    <message>
        <source>Check (S#)</source>
        <translation>Preveri status semaforjev (S#)</translation>
    </message>
    <message>
        <source>Show (P#)</source>
        <translation>Prikaz semaforjev  (P#)</translation>
    </message>
    <message>
        <source>End (K#)</source>
        <translation> (K#)</translation>
    </message>
    <message>
        <source>Interest (AI#)</source>
        <translation>Notifikacija (AI#)</translation>
    </message>
    <message>
        <source>Delete (AB#)</source>
        <translation>Brisanje notifikacije (AB#)</translation>
    </message>
    <message>
        <source>Enable Alarm (AE#)</source>
        <translation>Alarmi vklopljeni (AE#)</translation>
    </message>
    <message>
        <source>DisableAlarm (AD#)</source>
        <translation>Alarmi izklopljeni (AD#)</translation>
    </message>
    <message>
        <source>Show (AS#)</source>
        <translation>Prikaz alarmov (AS#)</translation>
    </message>
    <message>
        <source>Notify (AA#)</source>
        <translation>Notify (AA#)</translation>
    </message>
    <message>
        <source>Delete log &lt;</source>
        <translation>Briši log &lt;</translation>
    </message>
    <message>
        <source>Delete log &lt;</source>
        <comment>button</comment>
        <translation>Briši</translation>
    </message>
    <message>
        <source>&amp;Delete complete Log</source>
        <translation>Brisanje celotnih logov</translation>
    </message>
    <message>
        <source>&amp;List all open Locks</source>
        <translation>Prikaz odprtih semaforjev</translation>
    </message>
    <message>
        <source>&amp;Detailed statistic</source>
        <translation>&amp;Detailed statistic</translation>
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
        <source>is a whole number of seconds, not "%1".</source>
        <translation>je celo število sekund, ne "%1".</translation>
    </message>
    <message>
        <source>The first %1 rows are shown.</source>
        <translation>Prikazanih je prvih %1 vrstic.</translation>
    </message>
    <message>
        <source>First, prepare data with Refresh button !</source>
        <translation>Najprej pripravi podatke z gumbom Osveži !</translation>
    </message>
    <message>
        <source>Wrong DATE !</source>
        <translation>Napačen datum !</translation>
    </message>
    <message>
        <source>aiLockingMode  : </source>
        <translation>aiLockingMode  : </translation>
    </message>
    <message>
        <source>LockEnabled  : </source>
        <translation>LockEnabled  : </translation>
    </message>
    <message>
        <source>AlarmEnabled  : </source>
        <translation>AlarmEnabled  : </translation>
    </message>
    <message>
        <source>aiLockingDurationTime  : </source>
        <translation>aiLockingDurationTime  : </translation>
    </message>
    <message>
        <source>minutes (min. 10)</source>
        <translation>minutes (min. 10)</translation>
    </message>
    <message>
        <source>aiLockingCleaningPeriod : </source>
        <translation>aiLockingCleaningPeriod : </translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>aiLockingPreserveLocks  : </source>
        <translation>aiLockingPreserveLocks  : </translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Job_queue_processes : </source>
        <translation>Job_queue_processes : </translation>
    </message>
    <message>
        <source>Save (Change)</source>
        <translation>Spremeni</translation>
    </message>
    <message>
        <source>Change job_queue_processes from %1 to %2?</source>
        <translation>Spremenim job_queue_processes iz %1 v %2?</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmLongLogins</name>
    <message>
        <source>Logins smaller than...</source>
        <translation>Prijave daljše kot...</translation>
    </message>
    <message>
        <source>Logins smaller from :</source>
        <translation>Prijave manjše od:</translation>
    </message>
    <message>
        <source>(DD.MM.YYYY)</source>
        <translation>DD.MM.LLLL</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmMain</name>
    <message>
        <source>The saved login data cannot be cleared</source>
        <translation>Shranjenih podatkov za prijavo ni mogoče izbrisati</translation>
    </message>
    <message>
        <source>Commit current transaction</source>
        <translation>Shrani trenutno transakcijo?</translation>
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
        <source>&amp;WorkSheet</source>
        <translation>P&amp;oizvedbe</translation>
    </message>
    <message>
        <source>&amp;Normal</source>
        <translation>Klasične</translation>
    </message>
    <message>
        <source>Master-Detail</source>
        <translation>Oče/otrok</translation>
    </message>
    <message>
        <source>&amp;Script</source>
        <translation>Skripta</translation>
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
        <source>&amp;Errors</source>
        <translation>&amp;Napake</translation>
    </message>
    <message>
        <source>&amp;Utilities</source>
        <translation>Ra&amp;zno</translation>
    </message>
    <message>
        <source>Large RB Online</source>
        <translation>Velik RB Online</translation>
    </message>
    <message>
        <source>Kalmira LOG activities</source>
        <translation>Prijava/Odjava</translation>
    </message>
    <message>
        <source>Show KALMIRA log</source>
        <translation>Prikaži KALMIRA log</translation>
    </message>
    <message>
        <source>Show Oracle's file</source>
        <translation>Prikaži Oracle datoteko</translation>
    </message>
    <message>
        <source>Pipes</source>
        <translation>Pipe</translation>
    </message>
    <message>
        <source>System Params</source>
        <translation>Sistemski parametri</translation>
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
        <source>Show Unrestricted sessions</source>
        <translation>Prikaz nedovoljenih prijav</translation>
    </message>
    <message>
        <source>Show logins under...</source>
        <translation>Predolge prijave</translation>
    </message>
    <message>
        <source>Refresh &amp;Tables</source>
        <translation>Osveževanje tabel</translation>
    </message>
    <message>
        <source>C&amp;ompare</source>
        <translation>Primerjava struktur</translation>
    </message>
    <message>
        <source>C&amp;heck tables</source>
        <translation>Preveri tabele</translation>
    </message>
    <message>
        <source>&amp;Repair table</source>
        <translation>Popravi Tabelo</translation>
    </message>
    <message>
        <source>Search for disabled constraints</source>
        <translation>Iskanje ukinjenih konstraintov</translation>
    </message>
    <message>
        <source>Search for disabled triggers</source>
        <translation>Iskanje ukinjenih triggerjev</translation>
    </message>
    <message>
        <source>&amp;SQLUtil</source>
        <translation>Razni programi</translation>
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
        <source>Generate Replace procedure</source>
        <translation>generiraj Replace proceduro</translation>
    </message>
    <message>
        <source>Instalations for more users</source>
        <translation>Več uporabnikov-hosting</translation>
    </message>
    <message>
        <source>System Jobs</source>
        <translation>Sistemska opravila</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Zaklepanje</translation>
    </message>
    <message>
        <source>Auditing</source>
        <translation>Auditing</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Kocka</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Table's length</source>
        <translation>Dolžine tabel</translation>
    </message>
    <message>
        <source>Analyze table</source>
        <translation>Analiza tabele</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Pomoč</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Konec</translation>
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
        <source>Master/Detail Form</source>
        <translation>Poizvedbe-Oče/otrok</translation>
    </message>
    <message>
        <source>WorkSheet-SCRIPT</source>
        <translation>Poizvedbe-skripta</translation>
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
</context>
<context>
    <name>vexa::ui::TfmPipes</name>
    <message>
        <source>Editing Pipes</source>
        <translation>Ažuriranje pipe sistema</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Uporabnik:</translation>
    </message>
    <message>
        <source>Pipe:</source>
        <translation>Pipa:</translation>
    </message>
    <message>
        <source>Sort:</source>
        <translation>Sortiranje:</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Uporabnik</translation>
    </message>
    <message>
        <source>Pipe</source>
        <translation>Pipa</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>Only hanging pipes</source>
        <translation>Samo viseče pipe</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Osveži</translation>
    </message>
    <message>
        <source>&amp;Close Pipe</source>
        <translation>&amp;Zapri pipo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>&amp;Konec</translation>
    </message>
    <message>
        <source>Delete pipe ?</source>
        <translation>Brisanje ?</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmProject</name>
    <message>
        <source>PROJECT</source>
        <translation>PROJEKTI</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>Še ni na voljo</translation>
    </message>
    <message>
        <source>PROJECT : </source>
        <translation>PROJEKT</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tip:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ime:</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Išči:</translation>
    </message>
    <message>
        <source>Insert records into project</source>
        <translation>Dodaj v projekt</translation>
    </message>
    <message>
        <source>Delete record from project</source>
        <translation>Briši iz projekta</translation>
    </message>
    <message>
        <source>Compile Current Script</source>
        <translation>Prevedi izbrani PL/SQL blok</translation>
    </message>
    <message>
        <source>Compile All Scripts</source>
        <translation>Prevedi vse</translation>
    </message>
    <message>
        <source>Edit/Compile Script</source>
        <translation>Ažuriranje</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Napake</translation>
    </message>
    <message>
        <source>Generate Script</source>
        <translation>Kreiranje skripte</translation>
    </message>
    <message>
        <source>Grants</source>
        <translation>Pravice</translation>
    </message>
    <message>
        <source>Check Version of PL/SQL blocks</source>
        <translation>Testiranje verzij PL/SQL blokov</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
    <message>
        <source>DEFINE </source>
        <translation>DEFINIRAJ </translation>
    </message>
    <message>
        <source>ACTIVE PROJECT  </source>
        <translation>AKTIVNI PROJEKT  </translation>
    </message>
    <message>
        <source>ACTIVE TYPE </source>
        <translation>AKTIVNI TIP  </translation>
    </message>
    <message>
        <source>The file %1 does not exist</source>
        <translation>Datoteka %1 ne obstaja</translation>
    </message>
    <message>
        <source>Choose Type</source>
        <translation>Izberi tip</translation>
    </message>
    <message>
        <source>EDIT : </source>
        <translation>AŽURIRAJ : </translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmRepairTable</name>
    <message>
        <source>Repair table</source>
        <translation>Popravi tabelo</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabela:</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ponovi</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Konec</translation>
    </message>
    <message>
        <source>DBMS_REPAIR method</source>
        <translation>DBMS_REPAIR metoda</translation>
    </message>
    <message>
        <source>COPY method</source>
        <translation>Ročna metoda</translation>
    </message>
    <message>
        <source>&amp;Find Error</source>
        <translation>Išči napake</translation>
    </message>
    <message>
        <source>Repaired records : </source>
        <translation>Popravljenih zapisov:</translation>
    </message>
    <message>
        <source>New table: </source>
        <translation>Nova tabela:</translation>
    </message>
    <message>
        <source>Create New Table</source>
        <translation>Kreiranje nove tabele</translation>
    </message>
    <message>
        <source>Use Index:</source>
        <translation>Uporabi index:</translation>
    </message>
    <message>
        <source>Add  Records</source>
        <translation>Dodaj zapise</translation>
    </message>
    <message>
        <source>Deleting records</source>
        <translation>Brisanje zapisov</translation>
    </message>
    <message>
        <source>No parameters</source>
        <translation>Pomanjkljivi podatki</translation>
    </message>
    <message>
        <source>Copying records</source>
        <translation>Kopiranje ostalih zapisov</translation>
    </message>
    <message>
        <source>End of copying records</source>
        <translation>Kopiranje zapisov končano</translation>
    </message>
    <message>
        <source>End of creating table</source>
        <translation>Tabela je kreirana</translation>
    </message>
    <message>
        <source>No rows were counted: there is nothing to search</source>
        <translation>Preštetih zapisov ni: ničesar ni za iskanje</translation>
    </message>
    <message>
        <source>Every one of the %1 rows could be read</source>
        <translation>Vseh %1 zapisov je bilo mogoče prebrati</translation>
    </message>
    <message>
        <source>Rownum&lt; must be a positive whole number, not "%1"</source>
        <translation>Rownum&lt; mora biti pozitivno celo število, ne "%1"</translation>
    </message>
    <message>
        <source>Rows moved: %1, left: %2</source>
        <translation>Prenesenih zapisov: %1, ostalo: %2</translation>
    </message>
    <message>
        <source>The table %1 does not exist</source>
        <translation>Tabela %1 ne obstaja</translation>
    </message>
    <message>
        <source>%1 is no index of %2</source>
        <translation>%1 ni indeks tabele %2</translation>
    </message>
    <message>
        <source>%1 is no column of the index %2</source>
        <translation>%1 ni kolona indeksa %2</translation>
    </message>
    <message>
        <source>FIX_CORRUPT_BLOCKS marks the corrupt blocks that Find Error found: the rows in them will no longer be read. Mark them?</source>
        <translation>FIX_CORRUPT_BLOCKS označi pokvarjene bloke, ki jih je našlo iskanje napak: zapisov v njih ne bo več mogoče brati. Jih označim?</translation>
    </message>
    <message>
        <source>Stop the move after the current row? The rows moved so far are committed.</source>
        <translation>Ustavim prenos po trenutnem zapisu? Doslej preneseni zapisi bodo potrjeni.</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmSQLPart</name>
    <message>
        <source>WorkSheet-SCRIPT</source>
        <translation>WorkSheet-SCRIPT</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datoteka</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>Naloži</translation>
    </message>
    <message>
        <source>&amp;Save As</source>
        <translation>Shrani kot</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>Nova</translation>
    </message>
    <message>
        <source>&amp;Execute</source>
        <translation>&amp;Izvedi</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Konec</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>Izvedi</translation>
    </message>
    <message>
        <source>Execute Current Statement</source>
        <translation>Izvedi</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Prejšnji ukaz</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Naslednji ukaz</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Ažuriranje</translation>
    </message>
    <message>
        <source>Edit SQL Statements</source>
        <translation>Ažuriranje</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Brisanje</translation>
    </message>
    <message>
        <source>Clear Text</source>
        <translation>Brisanje</translation>
    </message>
    <message>
        <source>Execute all</source>
        <translation>Izvedi vse</translation>
    </message>
    <message>
        <source>Execute all scripts</source>
        <translation>Izvajanje vseh ukazov</translation>
    </message>
    <message>
        <source>Break</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Break the running statement</source>
        <translation>Prekini tekoči ukaz</translation>
    </message>
    <message>
        <source>Commit</source>
        <translation>Potrdi</translation>
    </message>
    <message>
        <source>Rollback</source>
        <translation>Prekliči</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Vstavi</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Briši</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Rezultat</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Tekst</translation>
    </message>
    <message>
        <source>Clear text buffer?</source>
        <translation>Brisanje teksta ?</translation>
    </message>
    <message>
        <source>Running...</source>
        <translation>Izvajanje...</translation>
    </message>
    <message>
        <source>END</source>
        <translation>KONEC</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2</source>
        <translation>Datoteke %1 ni mogoče prebrati: %2</translation>
    </message>
    <message>
        <source>The file %1 cannot be written: %2</source>
        <translation>Datoteke %1 ni mogoče zapisati: %2</translation>
    </message>
    <message>
        <source>The worksheet-script window was closed before its run ended</source>
        <translation>Okno WorkSheet-SCRIPT je bilo zaprto, preden se je izvajanje končalo</translation>
    </message>
    <message>
        <source>Commit current transaction?</source>
        <translation>Potrdi transakcijo?</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmScript</name>
    <message>
        <source>EXECUTE SCRIPT</source>
        <translation>IZVAJANJE SKRIPT</translation>
    </message>
    <message>
        <source>ENTER ACTIVE SCRIPT</source>
        <translation>VNESI AKTIVNO SKRIPTO</translation>
    </message>
    <message>
        <source>SCRIPT IS NOT EMPTY :</source>
        <translation>SKRIPTA NI PRAZNA :</translation>
    </message>
    <message>
        <source>RECORDS</source>
        <translation>ZAPISOV</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>VSI</translation>
    </message>
    <message>
        <source>No file defined!</source>
        <translation>Definiraj datoteko!</translation>
    </message>
    <message>
        <source>SCRIPTS EXECUTED OK</source>
        <translation>USPEŠNO IZVEDENE SKRIPTE</translation>
    </message>
    <message>
        <source>SCRIPTS EXECUTED NOK</source>
        <translation>NEUSPEŠNO IZVEDENE SKRIPTE</translation>
    </message>
    <message>
        <source>SCRIPT EXECUTED OK</source>
        <translation>USPEŠNO IZVEDENA SKRIPTA</translation>
    </message>
    <message>
        <source>SCRIPT EXECUTED NOK</source>
        <translation>NEUSPEŠNO IZVEDENA SKRIPTA</translation>
    </message>
    <message>
        <source>Open script from file</source>
        <translation>Odpri datoteko</translation>
    </message>
    <message>
        <source>Execute script</source>
        <translation>Izvedi</translation>
    </message>
    <message>
        <source>Delete scripts</source>
        <translation>Brisanje skript</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Iskanje</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>Errors</source>
        <translation>Napake</translation>
    </message>
    <message>
        <source>Large RB ONLINE</source>
        <translation>Velik RB ONLINE</translation>
    </message>
    <message>
        <source>Last version:</source>
        <translation>Zadnja verzija:</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
    <message>
        <source>ACTIVE SCRIPT:</source>
        <translation>Aktivna skripta:</translation>
    </message>
    <message>
        <source>Filt./Error:</source>
        <translation>Flt/Napaka</translation>
    </message>
    <message>
        <source>Type: </source>
        <translation> Tip:</translation>
    </message>
    <message>
        <source>N - NOT EXECUTED</source>
        <translation>N - NEIZVRŠENI</translation>
    </message>
    <message>
        <source>X - EXECUTED</source>
        <translation>X - IZVRŠENI</translation>
    </message>
    <message>
        <source>D - DELETED</source>
        <translation>D - BRISANI</translation>
    </message>
    <message>
        <source>E - ERRORS</source>
        <translation>E - NAPAKE</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Script:</source>
        <translation>Skripta:</translation>
    </message>
    <message>
        <source>&amp;Put into Table</source>
        <translation>Shrani v tabelo</translation>
    </message>
    <message>
        <source>&amp;Save Script</source>
        <translation>Shrani skripto</translation>
    </message>
    <message>
        <source>Execute Current Script</source>
        <translation>Izvedi trenutno skripto</translation>
    </message>
    <message>
        <source>Execute All</source>
        <translation>Izvedi vse skripte</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>Break on error</source>
        <translation>Stop na nap.</translation>
    </message>
    <message>
        <source>Thread</source>
        <translation>ozadje</translation>
    </message>
    <message>
        <source>Mess</source>
        <translation>Spor</translation>
    </message>
    <message>
        <source>&amp;Commit</source>
        <translation>POTRDI</translation>
    </message>
    <message>
        <source>&amp;Rollback</source>
        <translation>NAZAJ</translation>
    </message>
    <message>
        <source>Script number:</source>
        <translation>Številka skripte:</translation>
    </message>
    <message>
        <source>Errors:</source>
        <translation>Napaka</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Ni mogoče pisati %1: %2</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Narejeno.</translation>
    </message>
    <message>
        <source>The script %1 is stored, but its run did not finish: %2 of %3 statements not executed, %4 failed.

Resume it now (run the statements not executed)?</source>
        <translation>Skripta %1 je shranjena, a njeno izvajanje se ni končalo: %2 od %3 ukazov neizvedenih, %4 neuspelih.

Jo želite nadaljevati (izvesti neizvedene ukaze)?</translation>
    </message>
    <message>
        <source>Filter on skripts</source>
        <translation>Filter na skripte</translation>
    </message>
    <message>
        <source>Set status to deleted (on current script)</source>
        <translation>Postavi status brisan na trenutni skripti</translation>
    </message>
    <message>
        <source>Delete choosen scripts(permanet)</source>
        <translation>Postavi status brisan na vse izbranih skriptah</translation>
    </message>
    <message>
        <source>Set status "NOT EXECUTED" on choosen scripts</source>
        <translation>Postavi status neizvedeno na vseh izbranih skriptah</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Briši</translation>
    </message>
    <message>
        <source>CHANGE STATUS TO NOT EXECUTED?</source>
        <translation>SPREMENI STATUS NA NEIZVRŠENO?</translation>
    </message>
    <message>
        <source>DELETE (PERMANENT)?</source>
        <translation>BRISANJE (DOKONČNO)?</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmShowLog</name>
    <message>
        <source>Check connections</source>
        <translation>&amp;Preveri prijavljene</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ustavi</translation>
    </message>
    <message>
        <source>Cnt</source>
        <translation>Štev</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Upor</translation>
    </message>
    <message>
        <source>OSuser</source>
        <translation>OSupor</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>Postaja</translation>
    </message>
    <message>
        <source>DateFrom</source>
        <translation>DatumOD</translation>
    </message>
    <message>
        <source>DateTO</source>
        <translation>DatumDO</translation>
    </message>
    <message>
        <source>Stat</source>
        <translation>Stat</translation>
    </message>
    <message>
        <source>Module(Ver)</source>
        <translation>Modul(Ver)</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Trajanje</translation>
    </message>
    <message>
        <source>LoginFrom</source>
        <translation>LoginFrom</translation>
    </message>
    <message>
        <source>Log_conn</source>
        <translation>Povezava</translation>
    </message>
    <message>
        <source>Incorrect date: %1 (DD.MM.YYYY)</source>
        <translation>Napačen datum: %1 (DD.MM.LLLL)</translation>
    </message>
    <message>
        <source>CONNECTION CHANGED</source>
        <translation>POVEZAVA NI AKTIVNA</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmSysCheck</name>
    <message>
        <source>Oracle check</source>
        <translation>ORACLE - pregled</translation>
    </message>
    <message>
        <source>SISTEM,ORACLE VIEW</source>
        <translation>PREGLED SISTEMA,ORACLE BAZE</translation>
    </message>
    <message>
        <source>Backup file (SHRANI.SHR) </source>
        <translation>Datoteka za iskanje (SHRANI.SHR)</translation>
    </message>
    <message>
        <source>Disk free space</source>
        <translation>Zasedenost diskov</translation>
    </message>
    <message>
        <source>Disabled constraints</source>
        <translation>Ukinjeni konstrainti</translation>
    </message>
    <message>
        <source>Nr.of records in tables</source>
        <translation>Število zapisov v tabelah</translation>
    </message>
    <message>
        <source>Save to:</source>
        <translation>Shrani v:</translation>
    </message>
    <message>
        <source>save SHRANI.SHR to:</source>
        <translation>SHRANI.SHR kopiraj v:</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Začni</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ustavi</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>&amp;Konec</translation>
    </message>
    <message>
        <source>Enter the names of both files.</source>
        <translation>Vpišite imeni obeh datotek.</translation>
    </message>
    <message>
        <source>The system check window was closed before its check ended</source>
        <translation>Okno pregleda sistema je bilo zaprto, preden se je pregled končal</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmTableStru</name>
    <message>
        <source>Table structure</source>
        <translation>TABELE-strukture,podatki...</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Upor.:</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabela:</translation>
    </message>
    <message>
        <source>Column:</source>
        <translation>Polje:</translation>
    </message>
    <message>
        <source>Search columns</source>
        <translation>Iskanje kolon</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Izbira</translation>
    </message>
    <message>
        <source>Tables</source>
        <translation>Tabele</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Struktura</translation>
    </message>
    <message>
        <source>Constraints</source>
        <translation>Konstrainti</translation>
    </message>
    <message>
        <source>D A T A</source>
        <translation>P O D A T K I</translation>
    </message>
    <message>
        <source>Dependencies</source>
        <translation>Odvisnosti</translation>
    </message>
    <message>
        <source>Enable/Disable</source>
        <translation>Ukini/Dovoli</translation>
    </message>
    <message>
        <source>Indexes</source>
        <translation>Indeksi</translation>
    </message>
    <message>
        <source>References</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>Triggers</source>
        <translation>Trigerji</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Prik.</translation>
    </message>
    <message>
        <source>Column name</source>
        <translation>Ime polja</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>Len</source>
        <translation>Dol</translation>
    </message>
    <message>
        <source>Prec</source>
        <translation>Dec</translation>
    </message>
    <message>
        <source>Null</source>
        <translation>Prazno</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Komentar</translation>
    </message>
    <message>
        <source>id</source>
        <translation>Zap.št</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Prednast.</translation>
    </message>
    <message>
        <source>Index Name</source>
        <translation>Indeks</translation>
    </message>
    <message>
        <source>Columns</source>
        <comment>index columns</comment>
        <translation>Polje</translation>
    </message>
    <message>
        <source>Constraint Name</source>
        <translation>Konstraint</translation>
    </message>
    <message>
        <source>Primary Key / Value</source>
        <translation>Primarni ključ /Vrednost</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Drop option</source>
        <translation>Tip brisanja</translation>
    </message>
    <message>
        <source>Prepare Script</source>
        <translation>Pripravi skripto</translation>
    </message>
    <message>
        <source>Disable References</source>
        <translation>Izklopi reference</translation>
    </message>
    <message>
        <source>Enable References</source>
        <translation>Vklopi reference</translation>
    </message>
    <message>
        <source>Drop References</source>
        <translation>Briši reference</translation>
    </message>
    <message>
        <source>Create References</source>
        <translation>Kreiraj reference</translation>
    </message>
    <message>
        <source>SUCCESFULL</source>
        <translation>USPEŠNO</translation>
    </message>
    <message>
        <source>UNSUCCESFULL</source>
        <translation>NEUSPEŠNO</translation>
    </message>
    <message>
        <source>Script is saved into </source>
        <translation>Skripta je shranjena v datoteko </translation>
    </message>
    <message>
        <source>Drop the changes not posted?</source>
        <translation>Zavržem spremembe, ki niso shranjene?</translation>
    </message>
    <message>
        <source>Drop constraint %1 of %2.%3?</source>
        <translation>Brišem konstraint %1 tabele %2.%3?</translation>
    </message>
    <message>
        <source>Drop index %1.%2?</source>
        <translation>Brišem indeks %1.%2?</translation>
    </message>
    <message>
        <source>The keys are not as they were before:</source>
        <translation>Ključi niso taki, kot so bili prej:</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmValiStru</name>
    <message>
        <source>Owner:</source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Analyze selected table</source>
        <translation>Analiza izbrane tabele</translation>
    </message>
    <message>
        <source>Analyze all tables</source>
        <translation>Analiza vseh tabel</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Cascade</source>
        <translation>Kaskadno</translation>
    </message>
    <message>
        <source>ANALYZE TABLE:</source>
        <translation>ANALIZIRANJE TABELE:</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>&amp;Popravi</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Izhod</translation>
    </message>
    <message>
        <source>The owner %1 does not exist</source>
        <translation>Lastnik %1 ne obstaja</translation>
    </message>
    <message>
        <source>The validation was cancelled</source>
        <translation>Validacija je bila prekinjena</translation>
    </message>
    <message>
        <source>The validation window was closed before the validation ended</source>
        <translation>Okno validacije je bilo zaprto, preden se je validacija končala</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmVexaLog</name>
    <message>
        <source>&amp;Save</source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Show KALMIRA Log File</source>
        <translation>Prikaži VEXALOG datoteko</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Tip:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>Leto:</translation>
    </message>
    <message>
        <source>Month:</source>
        <translation>Mesec:</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Trajanje:</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Išči:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ustavi</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Konec</translation>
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
    <message>
        <source>"%1" was not found.</source>
        <translation>"%1" ni najden.</translation>
    </message>
    <message>
        <source>The log window was closed before its log was read</source>
        <translation>Okno dnevnika je bilo zaprto, preden je bil dnevnik prebran</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmWorkSheet</name>
    <message>
        <source>Block gets:</source>
        <translation>Block gets:</translation>
    </message>
    <message>
        <source>Consistent gets:</source>
        <translation>Consistent gets:</translation>
    </message>
    <message>
        <source>Physical reads:</source>
        <translation>Physical reads:</translation>
    </message>
    <message>
        <source>Consistent changes:</source>
        <translation>Consistent changes:</translation>
    </message>
    <message>
        <source>Block changes:</source>
        <translation>Block changes:</translation>
    </message>
    <message>
        <source>ERROR on CREATING THREAD!!! Leave Woorksheet!</source>
        <translation>Napaka pri kreiranju niti!!! Zapusti formo!</translation>
    </message>
    <message>
        <source>Error on statistic!</source>
        <translation>Napaka na statistikah!</translation>
    </message>
    <message>
        <source>Error on closing form !</source>
        <translation>Napaka pri zapiranju forme!</translation>
    </message>
    <message>
        <source>Commit current transaction</source>
        <translation>Shrani trenutno transakcijo?</translation>
    </message>
    <message>
        <source>String is not DELPHI Query like string</source>
        <translation>Niz ni tipa DELPHI SQL !</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>izvedi</translation>
    </message>
    <message>
        <source>Break</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Prijava/Odjava</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Prijava</translation>
    </message>
    <message>
        <source>&amp;Disconnect</source>
        <translation>&amp;Odjava</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>O&amp;dpri</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Shrani</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>Shrani &amp;kot</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>P&amp;rikaz</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Podatki</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistike</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Izhodni ekran</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Nastavitve</translation>
    </message>
    <message>
        <source>Statistics Screen ON</source>
        <translation>Vklop okna za stat.</translation>
    </message>
    <message>
        <source>QueryAllRecords</source>
        <translation>Zajem vseh zapisov</translation>
    </message>
    <message>
        <source>QueryByExample</source>
        <translation>Lokalne poizvedbe</translation>
    </message>
    <message>
        <source>Enter query by example</source>
        <translation>Vnos pogojev lokalne poizvedbe</translation>
    </message>
    <message>
        <source>Execute query by example</source>
        <translation>Izvedi lokalno poizvedbo</translation>
    </message>
    <message>
        <source>DBMS_Output</source>
        <translation>Prikaz DBMS_OUTPUT</translation>
    </message>
    <message>
        <source>Clear Output ON</source>
        <translation>Brisanje ekrana</translation>
    </message>
    <message>
        <source>Echo ON</source>
        <translation>Eho VKLOPLJEN</translation>
    </message>
    <message>
        <source>Large RB ONLINE</source>
        <translation>LARGERB ONLINE</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Dodatki</translation>
    </message>
    <message>
        <source>Prepare Select Statement</source>
        <translation>Pripravi SQL stavek</translation>
    </message>
    <message>
        <source>Func/Proc/Package parameters</source>
        <translation>Funkcije/Procedure</translation>
    </message>
    <message>
        <source>CovertDelphiString</source>
        <translation>Pretvori Delphi niz</translation>
    </message>
    <message>
        <source>Make Query Live</source>
        <comment>menu</comment>
        <translation>"Live" poizvedba</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Zgodovina</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoč</translation>
    </message>
    <message>
        <source>Convert select results into string</source>
        <translation>Pretvori v niz</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Prejšnji ukaz</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Naslednji ukaz</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Briši</translation>
    </message>
    <message>
        <source>Explain</source>
        <translation>Razloži potek poizvedbe</translation>
    </message>
    <message>
        <source>Make Query Live</source>
        <comment>hint</comment>
        <translation>"Live" poizvedba</translation>
    </message>
    <message>
        <source>Save command to history</source>
        <translation>Shrani poizvedbo</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Čas:</translation>
    </message>
    <message>
        <source>STATISTICS:</source>
        <translation>STATISTIKE</translation>
    </message>
    <message>
        <source>Insert record</source>
        <translation>Vstavi zapis</translation>
    </message>
    <message>
        <source>Delete record</source>
        <translation>Briši zapis</translation>
    </message>
    <message>
        <source>Edit record</source>
        <translation>Uredi zapis</translation>
    </message>
    <message>
        <source>Refresh record</source>
        <translation>Osveži zapis</translation>
    </message>
    <message>
        <source>WorkSheet %1</source>
        <translation>SQL Poizvedbe %1</translation>
    </message>
    <message>
        <source>WorkSheet</source>
        <translation>SQL Poizvedbe</translation>
    </message>
    <message>
        <source>Query by example: %1</source>
        <translation>Lokalna poizvedba: %1</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmplSQLStru</name>
    <message>
        <source>PL/SQL Block structures</source>
        <translation>PL/SQL bloki</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Owner:</source>
        <translation>Upor.:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ime:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Tekst:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Shrani</translation>
    </message>
    <message>
        <source>Edit, compile</source>
        <translation>Uredi, prevedi</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Izhod</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmtableUtil</name>
    <message>
        <source>Save report</source>
        <translation>Shrani poročilo</translation>
    </message>
    <message>
        <source>Text files (*.txt);;All files (*)</source>
        <translation>Besedilne datoteke (*.txt);;Vse datoteke (*)</translation>
    </message>
    <message>
        <source>Tables-Utilities</source>
        <translation>Tabele- pomožni programi</translation>
    </message>
    <message>
        <source>Owner: </source>
        <translation>Lastnik:</translation>
    </message>
    <message>
        <source>Table:</source>
        <translation>Tabela:</translation>
    </message>
    <message>
        <source>Records &gt;= :</source>
        <translation>Zapisov &gt;:</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Konec</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Osveži</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Ustavi</translation>
    </message>
    <message>
        <source>Break</source>
        <translation>Prekini</translation>
    </message>
    <message>
        <source>Reccounts</source>
        <translation>Št.Zapisov</translation>
    </message>
    <message>
        <source>Last Updates</source>
        <translation>Zadnja ažuriranja</translation>
    </message>
    <message>
        <source>Stopped after table %1 of %2</source>
        <translation>Ustavljeno po tabeli %1 od %2</translation>
    </message>
    <message>
        <source>table %1 of %2</source>
        <translation>tabela %1 od %2</translation>
    </message>
</context>
<context>
    <name>vexa::ui::ToolLook</name>
    <message>
        <source>%1: not available yet</source>
        <translation>%1: še ni na voljo</translation>
    </message>
</context>
<context>
    <name>vexa::ui::WorkSheetHistoryPage</name>
    <message>
        <source>History owner:</source>
        <translation>Lastnik zgodovine:</translation>
    </message>
    <message>
        <source>Refresh History</source>
        <translation>Osveži zgodovino</translation>
    </message>
    <message>
        <source>Update Current History Sentence</source>
        <translation>Popravi trenutni stavek zgodovine</translation>
    </message>
    <message>
        <source>Delete Last History Sentence</source>
        <translation>Briši zadnji stavek zgodovine</translation>
    </message>
</context>
</TS>