<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::scripts::ScriptLoader</name>
    <message>
        <source>ERROR ON ADDING SCRIPT   Number:</source>
        <translation>NAPAKA PRI DODAJANJU SKRIPTE   Številka:</translation>
    </message>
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
</TS>
