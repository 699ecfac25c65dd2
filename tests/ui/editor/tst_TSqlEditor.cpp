#include "ui/editor/TSqlEditor.h"

#include <QSignalSpy>
#include <QtTest>

// QScintilla's headers use Qt's plain keywords, which this program switches off.
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

using vexa::ui::TSqlEditor;

class TestTSqlEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setLinesKeepsEveryLine_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("one empty line") << QStringList{QString()} << QStringList{QString()};
        QTest::newRow("blank lines kept") << QStringList{"a", "", "", "b"} << QStringList{"a", "", "", "b"};
        QTest::newRow("not Latin-1") << QStringList{"čšž ĆĐ", "€ 💾 end"} << QStringList{"čšž ĆĐ", "€ 💾 end"};
        QTest::newRow("line ends inside a line")
            << QStringList{"a\r\nb", "c\rd"} << QStringList{"a", "b", "c", "d"};
    }
    void setLinesKeepsEveryLine()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, read);
        TSqlEditor editor;
        editor.setLines({"old text", "to be replaced"});
        QSignalSpy changed(&editor, &TSqlEditor::textChanged);
        editor.setLines(given);
        QCOMPARE(editor.lines(), read);
        QCOMPARE(editor.lineCount(), read.size());
        QCOMPARE(changed.count(), 1);
    }

    void loadedTextIsNotUndoneAndEditsStillAre()
    {
        TSqlEditor editor;
        editor.setLines({"first"});
        editor.setLines({"second"});
        auto* sci = qobject_cast<QsciScintilla*>(editor.textWidget());
        QVERIFY(sci);
        QVERIFY(!sci->isUndoAvailable());
        // A read-only view is still read-only after a load, and an editable one still records edits.
        editor.setReadOnly(true);
        editor.setLines({"third"});
        QVERIFY(editor.isReadOnly());
        editor.setReadOnly(false);
        QSignalSpy changed(&editor, &TSqlEditor::textChanged);
        editor.setCursorPosition(1, 6);
        editor.insertAtCursor(QStringLiteral("!"));
        QCOMPARE(editor.lines(), QStringList{"third!"});
        QVERIFY(changed.count() > 0);
        QVERIFY(sci->isUndoAvailable());
        sci->undo();
        QCOMPARE(editor.lines(), QStringList{"third"});
    }
};

QTEST_MAIN(TestTSqlEditor)
#include "tst_TSqlEditor.moc"
