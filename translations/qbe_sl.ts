<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sl_SI">
<context>
    <name>vexa::worksheet::QueryByExample</name>
    <message>
        <source>a quote is not closed</source>
        <translation>narekovaj ni zaprt</translation>
    </message>
    <message>
        <source>text follows the closing quote</source>
        <translation>za zaključnim narekovajem je še besedilo</translation>
    </message>
    <message>
        <source>a value is missing</source>
        <translation>manjka vrednost</translation>
    </message>
    <message>
        <source>the list must stand in parentheses</source>
        <translation>seznam mora biti v oklepajih</translation>
    </message>
    <message>
        <source>the list has an empty item</source>
        <translation>seznam ima prazen element</translation>
    </message>
    <message>
        <source>list items must be separated by commas</source>
        <translation>elementi seznama morajo biti ločeni z vejicami</translation>
    </message>
    <message>
        <source>a list may hold at most %1 values</source>
        <translation>seznam ima lahko največ %1 vrednosti</translation>
    </message>
    <message>
        <source>BETWEEN needs two values joined by AND</source>
        <translation>BETWEEN potrebuje dve vrednosti, povezani z AND</translation>
    </message>
    <message>
        <source>IS must be followed by NULL or NOT NULL</source>
        <translation>za IS mora stati NULL ali NOT NULL</translation>
    </message>
    <message>
        <source>NOT must be followed by NULL, LIKE, IN or BETWEEN</source>
        <translation>za NOT mora stati NULL, LIKE, IN ali BETWEEN</translation>
    </message>
    <message>
        <source>&apos;&apos; is an empty text, which the server keeps as NULL; write NULL to find empty values</source>
        <translation>&apos;&apos; je prazen niz, ki ga strežnik hrani kot NULL; za prazne vrednosti vpiši NULL</translation>
    </message>
    <message>
        <source>%1 is not a number</source>
        <translation>%1 ni število</translation>
    </message>
    <message>
        <source>%1 is not a date in the form %2</source>
        <translation>%1 ni datum v obliki %2</translation>
    </message>
    <message>
        <source>Column %1, criterion %2: %3.</source>
        <translation>Stolpec %1, pogoj %2: %3.</translation>
    </message>
    <message>
        <source>values of this type cannot be searched</source>
        <translation>po vrednostih te vrste ni mogoče iskati</translation>
    </message>
    <message>
        <source>the column has no name that a condition could use; give it an alias</source>
        <translation>stolpec nima imena, ki bi ga pogoj lahko uporabil; daj mu vzdevek</translation>
    </message>
    <message>
        <source>LIKE compares texts; write the date with = or BETWEEN</source>
        <translation>LIKE primerja nize; datum vpiši z = ali BETWEEN</translation>
    </message>
    <message>
        <source>A query with FOR UPDATE cannot be searched by example; run it without FOR UPDATE.</source>
        <translation>Poizvedbe s FOR UPDATE ni mogoče filtrirati po vzorcu; izvedi jo brez FOR UPDATE.</translation>
    </message>
    <message>
        <source>The result has more than one column named %1; give them aliases to search it by example.</source>
        <translation>Rezultat ima več stolpcev z imenom %1; za iskanje po vzorcu jim daj vzdevke.</translation>
    </message>
    <message>
        <source>value: equal (a text with % or _ is a pattern)
&apos;value&apos;: exactly this text
= &lt;&gt; &lt; &gt; &lt;= &gt;= value
LIKE pattern, NOT LIKE pattern
IN (value, value, ...), NOT IN (...)
BETWEEN value AND value
NULL, NOT NULL
A date without a time finds the whole day.</source>
        <translation>vrednost: enako (niz z % ali _ je vzorec)
&apos;vrednost&apos;: natanko ta niz
= &lt;&gt; &lt; &gt; &lt;= &gt;= vrednost
LIKE vzorec, NOT LIKE vzorec
IN (vrednost, vrednost, ...), NOT IN (...)
BETWEEN vrednost AND vrednost
NULL, NOT NULL
Datum brez ure najde cel dan.</translation>
    </message>
</context>
<context>
    <name>vexa::ui::TfmWorkSheet</name>
    <message>
        <source>Enter query by example</source>
        <translation>Vnos pogojev lokalne poizvedbe</translation>
    </message>
    <message>
        <source>Execute query by example</source>
        <translation>Izvedi lokalno poizvedbo</translation>
    </message>
    <message>
        <source>Query by example: %1</source>
        <translation>Lokalna poizvedba: %1</translation>
    </message>
    <message>
        <source>Values of this type cannot be searched.</source>
        <translation>Po vrednostih te vrste ni mogoče iskati.</translation>
    </message>
</context>
</TS>
