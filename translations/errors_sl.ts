<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::scripts::InvalidObjects</name>
    <message>
        <source>Owner</source>
        <translation>Lastnik</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a type of object that can be compiled or dropped here</source>
        <translation>&quot;%1&quot; ni vrsta objekta, ki ga tu lahko prevedemo ali brišemo</translation>
    </message>
    <message>
        <source>The object has no name</source>
        <translation>Objekt nima imena</translation>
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
        <source>Drop %1 %2?</source>
        <translation>Briši %1 %2?</translation>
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
</context>
</TS>
