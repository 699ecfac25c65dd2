<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::ui::TfmWorkSheet</name>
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
        <translation>Naredi &quot;live&quot; poizvedbo</translation>
    </message>
    <message>
        <source>Make Query Live</source>
        <comment>hint</comment>
        <translation>&quot;Live&quot; poizvedba</translation>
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
        <source>WorkSheet</source>
        <translation>SQL Poizvedbe</translation>
    </message>
</context>
</TS>
