<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::scripts::ScriptRunner</name>
    <message>
        <source> DOESN&apos;T  EXISTS !</source>
        <translation> NE OBSTAJA !</translation>
    </message>
    <message>
        <source>The connection to the database was lost while statement %1 was running:
%2
Its outcome is unknown. No later statement was run; after reconnecting, a new run starts again with this statement.</source>
        <translation>Povezava z bazo je bila prekinjena med izvajanjem ukaza %1:
%2
Izid ukaza ni znan. Nadaljnji ukazi niso bili izvedeni; po ponovni prijavi se novo izvajanje začne s tem ukazom.</translation>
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
</context>
</TS>
