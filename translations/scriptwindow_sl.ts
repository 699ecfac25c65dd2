<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::ui::TfmScript</name>
    <message>
        <source>The script %1 is stored, but its run did not finish: %2 of %3 statements not executed, %4 failed.

Resume it now (run the statements not executed)?</source>
        <translation>Skripta %1 je shranjena, a njeno izvajanje se ni končalo: %2 od %3 ukazov neizvedenih, %4 neuspelih.

Jo želite nadaljevati (izvesti neizvedene ukaze)?</translation>
    </message>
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
        <source>Cannot read the script file %1.</source>
        <translation>Datoteke skripte %1 ni mogoče prebrati.</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>STOP</translation>
    </message>
    <message>
        <source>&amp;Commit</source>
        <translation>POTRDI</translation>
    </message>
    <message>
        <source>&amp;Rollback</source>
        <translation>NAZAJ</translation>
    </message>
</context>
</TS>
