<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::ui::TfmWorkSheet</name>
    <message>
        <source>History owner:</source>
        <translation>Lastnik zgodovine:</translation>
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
</context>
</TS>
