<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::batch::Batch</name>
    <message>
        <source>The command file %1 does not exist</source>
        <translation>Ukazna datoteka %1 ne obstaja</translation>
    </message>
    <message>
        <source>No database given for CONNECT</source>
        <translation>Za CONNECT ni podane baze</translation>
    </message>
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
        <source>Could not check whether the scripts %1 have run on this database</source>
        <translation>Ni bilo mogoče preveriti, ali so se skripte %1 izvedle na tej bazi</translation>
    </message>
    <message>
        <source>Written to %1</source>
        <translation>Zapisano v %1</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Ni mogoče pisati %1: %2</translation>
    </message>
</context>
<context>
    <name>vexa::db::BackendProvider</name>
    <message>
        <source>--replay and --record name the same file %1: record into another file</source>
        <translation>--replay in --record navajata isto datoteko %1: posnemite v drugo datoteko</translation>
    </message>
</context>
</TS>
