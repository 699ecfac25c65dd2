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
Its outcome is unknown and it is still recorded as not executed (N). No later statement was run. After reconnecting, check what it did, then resume the script (Execute All in the script window, or vexa_sql_batch --resume), which starts again with this statement.</source>
        <translation>Povezava z bazo je bila prekinjena med izvajanjem ukaza %1:
%2
Izid ukaza ni znan. Zapisan je še kot neizveden (N). Nadaljnji ukazi niso bili izvedeni. Po ponovni prijavi preverite, kaj je ukaz naredil, nato nadaljujte skripto (Izvedi vse v oknu skript ali vexa_sql_batch --resume), ki se začne znova s tem ukazom.</translation>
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
<context>
    <name>vexa::scripts::AutomaticRun</name>
    <message>
        <source>SCRIPT needs the name of a script</source>
        <translation>SCRIPT potrebuje ime skripte</translation>
    </message>
    <message>
        <source>already stored (%1 statements), not run again</source>
        <translation>že shranjena (%1 ukazov), ni ponovno izvedena</translation>
    </message>
    <message>
        <source>%1 statements run</source>
        <translation>izvedenih ukazov: %1</translation>
    </message>
    <message>
        <source>statement %1 failed: %2</source>
        <translation>ukaz %1 ni uspel: %2</translation>
    </message>
    <message>
        <source>%1 of %2 statements failed</source>
        <translation>neuspelih ukazov: %1 od %2</translation>
    </message>
    <message>
        <source>Cannot read the script file %1.</source>
        <translation>Datoteke skripte %1 ni mogoče prebrati.</translation>
    </message>
    <message>
        <source>The script file %1 holds no statement: no line begins with &quot;/&quot;</source>
        <translation>Datoteka skripte %1 nima nobenega ukaza: nobena vrstica se ne začne z &quot;/&quot;</translation>
    </message>
    <message>
        <source>the text from line %1 of %2 follows the last &quot;/&quot; line: it is no statement and was not stored</source>
        <translation>besedilo od vrstice %1 datoteke %2 sledi zadnji vrstici &quot;/&quot;: ni ukaz in ni bilo shranjeno</translation>
    </message>
    <message>
        <source>%1; %2 statements are still recorded as failed (E)</source>
        <translation>%1; %2 ukazov je še zapisanih kot neuspelih (E)</translation>
    </message>
    <message>
        <source>%1 is stored, but its run did not finish: %2 of %3 statements not executed (N), %4 failed (E). Look at the failed statements in the script window and set those that are to run again to not executed, then resume the script (vexa_sql_batch --resume, or Resume in the window), which runs the statements not executed.</source>
        <translation>%1 je shranjena, a njeno izvajanje se ni končalo: %2 od %3 ukazov neizvedenih (N), %4 neuspelih (E). V oknu skript preglejte neuspele ukaze in tiste, ki naj se izvedejo znova, označite kot neizvedene, nato nadaljujte skripto (vexa_sql_batch --resume ali Nadaljuj v oknu), ki izvede neizvedene ukaze.</translation>
    </message>
</context>
</TS>
