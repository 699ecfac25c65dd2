/*
 * Tests the macro file format and the helpers built on it. parseMacroText splits text into
 * shortcut keys, each marked by a "#key" line, and popup macros, each marked by a "/caption" line,
 * with the following lines as the body. writeMacroText writes the tables back, and loadMacroFile
 * reads a code page 1250 file. preberiMacroTipke keeps the tables it read until resetMacroTables.
 * prepareInsertTemplate and popupMacroText fill the ":?" marks of a text with a clipboard word.
 */
#include "core/worksheet/Macros.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa::worksheet;

// The line before the first marker is dropped. "#sxyz" keeps only its first character as the key,
// so the keys are "sqw". Body lines are joined with CRLF without a trailing break, and the blank
// line inside "Count rows" stays. A marker with no body gives an empty text, and LF-only lines
// read the same way.
TEST(MacroFile, ShortcutsAndPopupsWithTheirBodies)
{
    const QString text = "stray line\r\n"
                         "#sxyz\r\n"
                         "select *\r\n"
                         "from :?\r\n"
                         "/Count rows\r\n"
                         "select count(*)\r\n"
                         "\r\n"
                         "from t\r\n"
                         "#q\r\n"
                         "/Empty\r\n"
                         "#w\n"
                         "where\n";
    const MacroTables t = parseMacroText(text);
    EXPECT_EQ(t.mcKeys, "sqw");
    EXPECT_EQ(t.shortcutTexts, QStringList({"select *\r\nfrom :?", "", "where"}));
    ASSERT_EQ(t.nrMacros(), 2);
    EXPECT_EQ(t.macros[0].caption, "Count rows");
    EXPECT_EQ(t.macros[0].text, "select count(*)\r\n\r\nfrom t");
    EXPECT_EQ(t.macros[1].caption, "Empty");
    EXPECT_EQ(t.macros[1].text, "");
    EXPECT_EQ(t.shortcutText('w'), "where");
    EXPECT_EQ(t.shortcutText('z'), "");
}

// The keyless "#" is dropped together with its body. Keys and texts therefore stay paired by
// index, and b still maps to "B".
TEST(MacroFile, KeylessShortcutIsLeftOutSoLaterKeysKeepTheirTexts)
{
    const MacroTables t = parseMacroText("#a\r\nA\r\n#\r\nlost\r\n#b\r\nB\r\n");
    EXPECT_EQ(t.mcKeys, "ab");
    EXPECT_EQ(t.shortcutText('b'), "B");
}

TEST(MacroFile, KeyOutsideSixteenBitsIsLeftOutWhole)
{
    // Half of the character would be a key nobody can type, and saved back it would not be the same.
    const MacroTables t = parseMacroText(QStringLiteral("#a\r\nA\r\n#\U0001F600\r\nlost\r\n#b\r\nB\r\n"));
    // Dropping a key that cannot be typed is not counted in droppedShortcuts, which only the size
    // limits raise.
    EXPECT_EQ(t.mcKeys, "ab");
    EXPECT_EQ(t.shortcutText('b'), "B");
    EXPECT_EQ(t.droppedShortcuts, 0);
}

// Sixty shortcuts with keys from U+0100 on keep the first 50 and count 10 as dropped. Thirty
// popups keep 25 and drop 5. Each caption, "macro N " plus 60 c's, is cut to 50 characters.
TEST(MacroFile, LimitsCutLongFiles)
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QString("#%1\r\nkey %2\r\n").arg(QChar(0x100 + i)).arg(i);
    for (int i = 0; i < 30; ++i)
        text += QString("/macro %1 %2\r\nbody %1\r\n").arg(i).arg(QString(60, 'c'));
    const MacroTables t = parseMacroText(text);
    EXPECT_EQ(t.mcKeys.size(), 50);
    EXPECT_EQ(t.shortcutTexts.size(), 50);
    EXPECT_EQ(t.shortcutTexts.last(), "key 49");
    EXPECT_EQ(t.droppedShortcuts, 10);
    EXPECT_EQ(t.nrMacros(), 25);
    EXPECT_EQ(t.droppedMacros, 5);
    EXPECT_EQ(t.macros[24].text, "body 24");
    EXPECT_EQ(t.macros[0].caption.size(), 50);
    EXPECT_TRUE(t.macros[0].caption.startsWith("macro 0 ccc"));
}

// Shortcuts are written first, then popups, whatever the input order. The empty "#b" is written as
// a bare marker line, and reading the output back gives equal tables.
TEST(MacroFile, WriteThenReadGivesTheSameTables)
{
    const MacroTables t = parseMacroText("/P\r\npop\r\n#a\r\nline 1\r\nline 2\r\n#b\r\n/Q\r\nq\r\n");
    const QString written = writeMacroText(t);
    EXPECT_EQ(written, "#a\r\nline 1\r\nline 2\r\n#b\r\n/P\r\npop\r\n/Q\r\nq\r\n");
    const MacroTables back = parseMacroText(written);
    EXPECT_EQ(back.mcKeys, t.mcKeys);
    EXPECT_EQ(back.shortcutTexts, t.shortcutTexts);
    ASSERT_EQ(back.nrMacros(), 2);
    EXPECT_EQ(back.macros[1].caption, "Q");
    EXPECT_EQ(back.macros[1].text, "q");
}

TEST(MacroFile, LoadsCodePage1250AndSharesTablesUntilReset)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("VEXA_SQL.MCR");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("/\xe8rke\r\n\x9a\r\n#c\r\n\x8e\r\n"); // "Črke" "š" "Ž" in code page 1250
    }
    const MacroTables t = loadMacroFile(path);
    ASSERT_EQ(t.nrMacros(), 1);
    EXPECT_EQ(t.macros[0].caption, QString::fromUtf8("črke"));
    EXPECT_EQ(t.macros[0].text, QString::fromUtf8("š"));
    EXPECT_EQ(t.shortcutText('c'), QString::fromUtf8("Ž"));
    // A missing file gives empty tables, not an error.
    EXPECT_TRUE(loadMacroFile(dir.filePath("missing.MCR")).isEmpty());

    resetMacroTables();
    EXPECT_EQ(preberiMacroTipke(path).mcKeys, "c");
    // Read once per run: a later change of the file is seen only after a reset.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#d\r\nD\r\n");
    }
    EXPECT_EQ(preberiMacroTipke(path).mcKeys, "c");
    resetMacroTables();
    EXPECT_EQ(preberiMacroTipke(path).mcKeys, "d");
    // The last reset keeps later tests from seeing tables cached from this temporary file.
    resetMacroTables();
}

// Each ":?" takes the clipboard word, and the first mark gets it with a capital letter. With
// breaks on, the result is wrapped in "\r". An empty clipboard or one of 11 or more characters
// gives "?" for each mark, while 10 characters are still used. A clipboard holding ":?" leaves the
// template as it was.
TEST(PrepareInsertTemplate, ClipboardWordAndBreaks)
{
    struct Case {
        bool breaks;
        QString templ;
        QString clipboard;
        QString expected;
    };
    const std::vector<Case> cases = {
        {true, "v_:? := :?", "name", "\rv_Name := name\r"},
        {false, "v_:? := :?", "name", "v_Name := name"},
        {false, ":? x", "abc", "Abc x"},
        {false, "select :? from :?", "", "select ? from ?"},
        {false, "p(:?)", "12345678901", "p(?)"},
        {false, "p(:?)", "1234567890", "p(1234567890)"},
        {false, "no marks", "w", "no marks"},
        {false, "x :?:?", ":?", "x :?:?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prepareInsertTemplate(c.breaks, c.templ, c.clipboard), c.expected) << c.templ.toStdString();

    // Without a clipboard argument, the reader installed here supplies the word. An empty reader
    // gives "?".
    setClipboardReader([] { return QStringLiteral("tab"); });
    EXPECT_EQ(prepareInsertTemplate(false, "t_:?"), "t_Tab");
    // The empty reader is restored so later tests do not get "tab".
    setClipboardReader({});
    EXPECT_EQ(prepareInsertTemplate(false, "t_:?"), "t_?");
}

TEST(PopupMacroText, LineBreaksReducedAndSurrounded)
{
    const MacroTables t =
        parseMacroText("/Loop\r\nfor r in (select * from :?) loop\r\nnull;\r\nend loop;\r\n");
    // CRLF becomes "\r", the text is wrapped in "\r", and ":?" becomes "?" as with no clipboard
    // word. An index outside the macro list gives an empty text.
    EXPECT_EQ(popupMacroText(t, 0), "\rfor r in (select * from ?) loop\rnull;\rend loop;\r");
    EXPECT_EQ(popupMacroText(t, 1), "");
    EXPECT_EQ(popupMacroText(t, -1), "");
}
