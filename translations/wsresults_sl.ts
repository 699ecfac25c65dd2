<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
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
    <name>vexa::worksheet::Explain</name>
    <message>
        <source>ERROR ON:</source>
        <translation>Napaka na:</translation>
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
</TS>
