<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::db::Scenario</name>
    <message>
        <source>This instance answers only the statements it was prepared for; it has no answer for &quot;%1&quot;. It can answer:</source>
        <translation>Ta instanca odgovarja samo na stavke, za katere je bila pripravljena; za &quot;%1&quot; nima odgovora. Odgovori na:</translation>
    </message>
</context>
<context>
    <name>vexa::app::CommandLine</name>
    <message>
        <source>--demo and --replay cannot be used together: the demo is a scenario of its own</source>
        <translation>--demo in --replay ne gresta skupaj: demo je scenarij zase</translation>
    </message>
    <message>
        <source>the demo instance is not installed: looked for %1</source>
        <translation>demo instanca ni nameščena: iskano je bilo %1</translation>
    </message>
</context>
</TS>
