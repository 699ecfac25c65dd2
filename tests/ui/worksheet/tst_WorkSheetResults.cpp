// The worksheet's result page, history and explain plan on the test instance: editing a ROWID result and
// writing it on Commit, the large-value viewer, the memo, the copy into the output text, the live form of
// a query, the history ring and table, and the explain plan with its refusals and errors.

#include "WorkSheetFixture.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/shell/Messenger.h"
#include "ui/worksheet/EditableResultModel.h"
#include "ui/worksheet/TfmGetPict.h"
#include "ui/worksheet/TfmWorkSheet.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <deque>
#include <memory>

using namespace vexa;
using ui::TfmWorkSheet;

namespace {

struct Col {
    const char* name;
    db::ColumnType type;
};

// Builds a ResultSet with each Col as a column, keeping its Latin-1 name and type, and each value
// vector as a row, in order. Rows are not checked against the column count, so each caller keeps
// them the same width; people(), for example, gives three columns and three values per row.
db::ResultSet table(const std::vector<Col>& columns, const std::vector<std::vector<db::Value>>& values)
{
    db::ResultSet rs;
    for (const Col& c : columns)
        rs.columns.push_back({QString::fromLatin1(c.name), c.type});
    for (const auto& r : values)
        rs.rows.push_back(r);
    return rs;
}

// A text Value from UTF-8, so literals with non-ASCII characters keep them.
db::Value txt(const char* s)
{
    return db::Value::text(QString::fromUtf8(s));
}

// Short names for the two column types most tables here use.
const db::ColumnType T = db::ColumnType::Text;
const db::ColumnType N = db::ColumnType::Number;

// The people result that the editing tests change: two rows keyed by their ROWID.
db::ResultSet people()
{
    // ROWID comes first as a RowId column, so the editing tests find names at column 1 and ages at
    // column 2. Row 0 is keyed AAAR1 and row 1 is keyed AAAR2.
    return table({{"ROWID", db::ColumnType::RowId}, {"IME", T}, {"STAROST", N}},
                 {{txt("AAAR1"), txt("Ana"), db::Value::integer(30)},
                  {txt("AAAR2"), txt("Bor"), db::Value::integer(41)}});
}

// A history table of KALM: pointer row "2", two statements, the other slots empty.
db::ResultSet savedHistory()
{
    // Row 0 holds the pointer as text ("2"), rows 1 and 2 hold the two statements, and every row
    // carries the owner KALM.
    std::vector<std::vector<db::Value>> slots{
        {db::Value::integer(0), txt("2"), txt("KALM")},
        {db::Value::integer(1), txt("select 1 from dual"), txt("KALM")},
        {db::Value::integer(2), txt("select 2\nfrom dual"), txt("KALM")}};
    // Slots 3 through 100 get a null statement, so the table has 101 rows in all, numbered 0 to
    // 100.
    for (int z = 3; z <= 100; ++z)
        slots.push_back({db::Value::integer(z), db::Value(), txt("KALM")});
    return table({{"HIST_ZPST", N}, {"HIST_UKAZ", T}, {"HIST_USER", T}}, slots);
}

// A worksheet fixture whose history load returns `history`. By default that is an empty table with
// the three history columns, so the ring starts with no statements; tests that need saved
// statements assign it before open().
struct Fixture : test::WorkSheetFixture {
    db::ResultSet history = table({{"HIST_ZPST", N}, {"HIST_UKAZ", T}, {"HIST_USER", T}}, {});

    using WorkSheetFixture::WorkSheetFixture;
    ~Fixture()
    {
        // Questions left unanswered by the test are answered No when the window closes.
        messenger.answers.clear();
    }

    // Registers the two reads the window makes when it opens, then opens it. The first is the
    // v$sess_io read, answered with one row of ones. The second is the history load, bound to
    // lastnik KALM and answered with `history`.
    void open()
    {
        // expectMatch takes a pattern, so the `$` of the view name is escaped.
        sc->expectMatch(QStringLiteral("v\\$sess_io"))
            .returns(table({{"BLOCK_GETS", N},
                            {"CONSISTENT_GETS", N},
                            {"PHYSICAL_READS", N},
                            {"BLOCK_CHANGES", N},
                            {"CONSISTENT_CHANGES", N}},
                           {{db::Value::integer(1), db::Value::integer(1), db::Value::integer(1),
                             db::Value::integer(1), db::Value::integer(1)}}));
        // Anchored at the start, so this matches only the full history read and not other
        // statements that name the table.
        sc->expectMatch(QStringLiteral("^select \\* from vexa_util\\.vexa_hist"))
            .withBind(QStringLiteral("lastnik"), txt("KALM"))
            .returns(history);
        openWindow();
    }

    // Statements the window sent beyond those every run sends.
    QStringList sent() const { return sentBesidesEveryRun(true); }
    // The call names from the replay transcript, in order. Tests compare positions in this list,
    // for example checking that the last "commit" comes after the last "execute".
    QStringList calls() const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript())
            out << e.call;
        return out;
    }
    // The worksheet's editable result model, which is the model every result test inspects and
    // changes.
    ui::EditableResultModel* model() const { return ws->editModel(); }
    // Finds a tool button by object name; it gives null if the window has no such child.
    QToolButton* button(const char* name) const { return ws->findChild<QToolButton*>(QLatin1String(name)); }
    QPushButton* push(const char* name) const { return ws->findChild<QPushButton*>(QLatin1String(name)); }
    // Double-clicks the centre of the grid cell at (row, column), found through the view's visual
    // rectangle for that model index.
    void doubleClick(int row, int column)
    {
        ui::TThemedDBGrid* grid = ws->dbgWork();
        const QRect r = grid->visualRect(model()->index(row, column));
        // A real double-click starts with a press, which the view needs to see first.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

} // namespace

// Result page, viewer, memo, output, live query, history and explain plan tests, each on its own
// Fixture.
class TestWorkSheetResults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowIdResultIsEditableOthersAreNot_data();
    void rowIdResultIsEditableOthersAreNot();
    void commitWritesTheEditByRowIdAndCommits();
    void rollbackDropsTheEdit();
    void failedWriteKeepsTheEdits();
    void newStatementAsksAboutPendingEdits();
    void navigatorInsertsDeletesAndRefreshes();
    void doubleClickOpensTheViewerOnlyForLargeValues();
    void viewerLoadsFilesOnlyIntoAnEditableResult();
    void titleClickTogglesTheMemo();
    void resultIntoOutputText();
    void makeQueryLive();
    void historyRingFromTheTableAndAfterStatements();
    void historyLoadFailureIsReported();
    void privateConnectLoadsTheHistoryAgain();
    void historyPageListsAndEdits();
    void saveToHistoryRefusedInTransaction_data();
    void saveToHistoryRefusedInTransaction();
    void explainShowsThePlanOrTheError();
    void explainRefusedInTransaction();
    void queryByExampleMenuShowsItsButtons_data();
    void queryByExampleMenuShowsItsButtons();
    void queryByExampleRunsTheQueryWithBoundCriteria();
    void queryByExampleRefusesABadCriterionAndRunsNothing();
    void queryByExampleErrorIsShownOnTheTextSent();
    void screenshots();
};

// Two queries select ROWID, spelled differently; the third has no ROWID. The expected edit state
// follows only from whether ROWID is selected.
void TestWorkSheetResults::rowIdResultIsEditableOthersAreNot_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("editable");
    QTest::newRow("rowid") << "select rowid, ime, starost from osebe" << true;
    QTest::newRow("rowid in any case") << "select RowId, ime, starost from osebe" << true;
    QTest::newRow("no rowid") << "select ime, starost from osebe" << false;
}

// When the row is not editable, the ROWID column is removed from the columns and from every row,
// so the result matches the query without rowid. The name then sits at column 0 instead of 1. A
// refused setData leaves Commit and Rollback disabled.
void TestWorkSheetResults::rowIdResultIsEditableOthersAreNot()
{
    QFETCH(QString, sql);
    QFETCH(bool, editable);
    Fixture f;
    db::ResultSet rs = people();
    if (!editable) {
        rs.columns.erase(rs.columns.begin());
        for (auto& r : rs.rows)
            r.erase(r.begin());
    }
    f.sc->expect(sql).returns(rs);
    f.open();
    f.run(sql);
    QCOMPARE(f.page(), int(TfmWorkSheet::Grid));
    QCOMPARE(f.ws->editableResult(), editable);
    QCOMPARE(f.button("nvInsert")->isEnabled(), editable);
    const QModelIndex name = f.model()->index(0, editable ? 1 : 0);
    QCOMPARE(bool(f.model()->flags(name) & Qt::ItemIsEditable), editable);
    // The ROWID itself is never a value to change.
    if (editable)
        QVERIFY(!(f.model()->flags(f.model()->index(0, 0)) & Qt::ItemIsEditable));
    // setData reports whether the change was taken; on the read-only result it returns false and
    // the value stays.
    QCOMPARE(f.model()->setData(name, QStringLiteral("Bojan")), editable);
    QCOMPARE(f.ws->btCommit()->isEnabled(), editable);
    QCOMPARE(f.ws->btRollback()->isEnabled(), editable);
}

// The expected update allows the column name quoted or not. It binds the new value as v1 and the
// row's ROWID as rid: row 1 is Bor, keyed AAAR2, so rid is AAAR2.
void TestWorkSheetResults::commitWritesTheEditByRowIdAndCommits()
{
    Fixture f;
    const QString sql = QStringLiteral("select rowid, ime, starost from osebe");
    f.sc->expect(sql).returns(people());
    f.sc->expectMatch(QStringLiteral("(?i)^update osebe set \"?ime\"?=:v1 where rowid=:rid$"))
        .withBind(QStringLiteral("v1"), txt("Bojan"))
        .withBind(QStringLiteral("rid"), txt("AAAR2"))
        .processes(1);
    f.open();
    f.run(sql);
    QVERIFY(f.model()->setData(f.model()->index(1, 1), QStringLiteral("Bojan")));
    // Shown at once, written only on Commit.
    QCOMPARE(f.model()->index(1, 1).data().toString(), QStringLiteral("Bojan"));
    QVERIFY(!f.sent().join('\n').contains("update"));
    // Commit sends the pending update and then commits. The checks below show one update, a commit
    // after the last execute, no open transaction, Commit disabled and no changes left.
    QTest::mouseClick(f.ws->btCommit(), Qt::LeftButton);
    // An empty list means the replay found nothing left unmatched.
    QCOMPARE(f.sc->unmatched(), QStringList());
    QCOMPARE(f.sent().filter("update").size(), 1);
    QVERIFY(f.calls().lastIndexOf("commit") > f.calls().lastIndexOf("execute"));
    QVERIFY(!f.session.inTransaction());
    QVERIFY(!f.ws->btCommit()->isEnabled());
    QVERIFY(!f.model()->hasChanges());
    QCOMPARE(f.model()->index(1, 1).data().toString(), QStringLiteral("Bojan"));
    QCOMPARE(f.messenger.errors, QStringList());
}

// Age 30 is changed to 31 and then rolled back, so the model shows 30 again and records a rollback
// call.
void TestWorkSheetResults::rollbackDropsTheEdit()
{
    Fixture f;
    const QString sql = QStringLiteral("select rowid, ime, starost from osebe");
    f.sc->expect(sql).returns(people());
    f.open();
    f.run(sql);
    QVERIFY(f.model()->setData(f.model()->index(0, 2), QStringLiteral("31")));
    QCOMPARE(f.model()->index(0, 2).data().toString(), QStringLiteral("31"));
    QTest::mouseClick(f.ws->btRollback(), Qt::LeftButton);
    QCOMPARE(f.model()->index(0, 2).data().toString(), QStringLiteral("30"));
    QVERIFY(!f.model()->hasChanges());
    QVERIFY(!f.ws->btCommit()->isEnabled());
    QVERIFY(f.calls().contains("rollback"));
    // Nothing was written, and a later Commit has nothing to write.
    QTest::mouseClick(f.ws->btCommit(), Qt::LeftButton);
    // After the rollback Commit has nothing to write, so the only statement sent beyond the usual
    // ones is the select.
    QCOMPARE(f.sent(), QStringList{sql});
}

// The update fails with code 1. Exactly one error reaches the messenger and it carries the ORA
// text. The edit stays pending and Commit stays enabled, and no commit call is made.
void TestWorkSheetResults::failedWriteKeepsTheEdits()
{
    Fixture f;
    const QString sql = QStringLiteral("select rowid, ime, starost from osebe");
    f.sc->expect(sql).returns(people());
    f.sc->expectMatch(QStringLiteral("(?i)^update osebe"))
        .fails(1, QStringLiteral("ORA-00001: unique constraint (KALM.OSEBE_UK) violated"));
    f.open();
    f.run(sql);
    QVERIFY(f.model()->setData(f.model()->index(0, 1), QStringLiteral("Bor")));
    QTest::mouseClick(f.ws->btCommit(), Qt::LeftButton);
    QCOMPARE(f.messenger.errors.size(), 1);
    QVERIFY(f.messenger.errors.first().contains("ORA-00001"));
    QVERIFY(f.model()->hasChanges());
    QCOMPARE(f.model()->index(0, 1).data().toString(), QStringLiteral("Bor"));
    QVERIFY(f.ws->btCommit()->isEnabled());
    QVERIFY(!f.calls().contains("commit"));
}

// Running a new statement with an edit pending asks "Commit current transaction". The two answers
// below lead to different ends.
void TestWorkSheetResults::newStatementAsksAboutPendingEdits()
{
    Fixture f;
    const QString sql = QStringLiteral("select rowid, ime, starost from osebe");
    f.sc->expect(sql).returns(people());
    f.sc->expect(QStringLiteral("select 1 from dual")).returns(table({{"1", N}}, {{db::Value::integer(1)}}));
    f.sc->expectMatch(QStringLiteral("(?i)^update osebe"))
        .fails(1, QStringLiteral("ORA-00001: unique constraint (KALM.OSEBE_UK) violated"));
    f.open();
    f.run(sql);
    QVERIFY(f.model()->setData(f.model()->index(0, 1), QStringLiteral("Bor")));
    // Yes, but the write fails: nothing runs and the change stays.
    f.messenger.answers = {true};
    f.run(QStringLiteral("select 1 from dual"));
    QCOMPARE(f.messenger.questions, QStringList{"Commit current transaction"});
    QVERIFY(f.model()->hasChanges());
    QCOMPARE(f.sent().filter("select 1 from dual").size(), 0);
    // No: the change is dropped and the statement runs.
    f.messenger.answers = {false};
    f.run(QStringLiteral("select 1 from dual"));
    QCOMPARE(f.sent().filter("select 1 from dual").size(), 1);
    QVERIFY(!f.model()->hasChanges());
    QCOMPARE(f.model()->rowCount(), 1);
}

// Refresh, Delete and Insert on the navigator, with all of them written by a single Commit.
void TestWorkSheetResults::navigatorInsertsDeletesAndRefreshes()
{
    Fixture f;
    const QString sql = QStringLiteral("select rowid, ime, starost from osebe");
    f.sc->expect(sql).returns(people());
    // The row read again by its ROWID comes back changed by someone else.
    f.sc->expectMatch(QStringLiteral("(?i)rowid = :rid"))
        .withBind(QStringLiteral("rid"), txt("AAAR1"))
        .returns(table({{"ROWID", db::ColumnType::RowId}, {"IME", T}, {"STAROST", N}},
                       {{txt("AAAR1"), txt("Ana Marija"), db::Value::integer(30)}}));
    f.sc->expectMatch(QStringLiteral("(?i)^delete from osebe where rowid=:rid$"))
        .withBind(QStringLiteral("rid"), txt("AAAR2"))
        .processes(1);
    // The insert lists only the column given a value, ime, and binds it as v1.
    f.sc->expectMatch(QStringLiteral("(?i)^insert into osebe \\(\"?ime\"?\\) values \\(:v1\\)$"))
        .withBind(QStringLiteral("v1"), txt("Cene"))
        .processes(1);
    f.open();
    f.run(sql);
    ui::TThemedDBGrid* grid = f.ws->dbgWork();

    // Refresh works on the current row, so row 0 is made current. Its pending change "Ana X" is
    // replaced by the value read again, and no change remains.
    grid->setCurrentIndex(f.model()->index(0, 1));
    f.model()->setData(f.model()->index(0, 1), QStringLiteral("Ana X"));
    f.button("nvRefresh")->click();
    QCOMPARE(f.model()->index(0, 1).data().toString(), QStringLiteral("Ana Marija"));
    QVERIFY(!f.model()->hasChanges());

    grid->setCurrentIndex(f.model()->index(1, 1));
    // Delete marks row 1 (AAAR2) as deleted rather than removing it, and that alone enables
    // Commit.
    f.button("nvDelete")->click();
    QVERIFY(f.model()->isDeletedRow(1));
    QVERIFY(f.ws->btCommit()->isEnabled());

    // Insert appends a third row and makes it current, at index 2.
    f.button("nvInsert")->click();
    QCOMPARE(f.model()->rowCount(), 3);
    QCOMPARE(grid->currentIndex().row(), 2);
    QVERIFY(f.model()->setData(f.model()->index(2, 1), QStringLiteral("Cene")));

    QTest::mouseClick(f.ws->btCommit(), Qt::LeftButton);
    QCOMPARE(f.sc->unmatched(), QStringList());
    QCOMPARE(f.messenger.errors, QStringList());
    // Commit sent exactly one delete and one insert, matched without regard to case, and left no
    // changes.
    QCOMPARE(f.sent()
                 .filter(QRegularExpression("^(delete|insert)", QRegularExpression::CaseInsensitiveOption))
                 .size(),
             2);
    QVERIFY(!f.model()->hasChanges());
}

// A number, a Long and a LongBinary column, with an 8×6 red PNG made in memory as the binary
// value. Double-clicking the number opens no viewer. The Long opens a text view with "Load text".
// The binary opens a picture of 8×6 with "Load Image".
void TestWorkSheetResults::doubleClickOpensTheViewerOnlyForLargeValues()
{
    Fixture f;
    QByteArray png;
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const QString sql = QStringLiteral("select id, opis, slika from dokumenti");
    f.sc->expect(sql).returns(
        table({{"ID", N}, {"OPIS", db::ColumnType::Long}, {"SLIKA", db::ColumnType::LongBinary}},
              {{db::Value::integer(7), txt("prva vrstica\ndruga"), db::Value::binary(png)}}));
    // What the viewer showed at each opening: whether it was a picture, its text, its pixmap size,
    // the load button's label and popravljanje.
    struct Seen {
        bool picture;
        QString text;
        QSize size;
        QString load;
        bool editable;
    };
    std::vector<Seen> seen;
    // Stands in for showing the viewer. It records what it sees and closes the viewer at once, so
    // the double-click returns.
    f.hooks.showViewer = [&seen](ui::TfmGetPict& v) {
        seen.push_back(
            {v.pImage, v.memo() ? v.memo()->toPlainText() : QString(),
             v.picture() && !v.picture()->pixmap().isNull() ? v.picture()->pixmap().size() : QSize(),
             v.btLoad()->text(), v.popravljanje});
        v.close();
    };
    f.open();
    f.run(sql);
    f.doubleClick(0, 0);
    QVERIFY(seen.empty());
    f.doubleClick(0, 1);
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY(!seen[0].picture);
    QCOMPARE(seen[0].text, QStringLiteral("prva vrstica\ndruga"));
    QCOMPARE(seen[0].load, QStringLiteral("Load text"));
    // The result has no ROWID, so the viewer opens with popravljanje false.
    QVERIFY(!seen[0].editable);
    f.doubleClick(0, 2);
    QCOMPARE(seen.size(), std::size_t(2));
    QVERIFY(seen[1].picture);
    QCOMPARE(seen[1].size, QSize(8, 6));
    QCOMPARE(seen[1].load, QStringLiteral("Load Image"));
    // Nothing was changed by looking.
    QVERIFY(!f.ws->btCommit()->isEnabled());
}

// The same text file is loaded through the viewer into a result without ROWID and then into one
// with it. The file-name hook offers the file only when the filter contains "*.txt".
void TestWorkSheetResults::viewerLoadsFilesOnlyIntoAnEditableResult()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("opis.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("nov opis\n");
    file.close();
    // In the read-only case the load gives one info message and leaves "star opis". In the
    // editable case the cell takes the file's text, trailing newline included, and Commit becomes
    // enabled.
    for (const bool editable : {false, true}) {
        Fixture f;
        const QString sql = editable ? QStringLiteral("select rowid, id, opis from dokumenti")
                                     : QStringLiteral("select id, opis from dokumenti");
        db::ResultSet rs =
            table({{"ID", N}, {"OPIS", db::ColumnType::Long}}, {{db::Value::integer(7), txt("star opis")}});
        // Putting ROWID first moves OPIS from column 1 to column 2, which is why `column` depends
        // on `editable`.
        if (editable) {
            rs.columns.insert(rs.columns.begin(), {QStringLiteral("ROWID"), db::ColumnType::RowId});
            rs.rows[0].insert(rs.rows[0].begin(), txt("AAAD1"));
        }
        f.sc->expect(sql).returns(rs);
        f.hooks.viewerFileName = [&file](QWidget*, const QString& filter) {
            return filter.contains("*.txt") ? file.fileName() : QString();
        };
        f.hooks.showViewer = [](ui::TfmGetPict& v) {
            v.btLoad()->click();
            v.close();
        };
        f.open();
        f.run(sql);
        const int column = editable ? 2 : 1;
        f.doubleClick(0, column);
        QCOMPARE(f.messenger.infos.size(), editable ? 0 : 1);
        QCOMPARE(f.model()->hasChanges(), editable);
        QCOMPARE(f.model()->index(0, column).data().toString(),
                 editable ? QStringLiteral("nov opis\n") : QStringLiteral("star opis"));
        QCOMPARE(f.ws->btCommit()->isEnabled(), editable);
        // Rolls back so no edit is pending when this pass's fixture is destroyed.
        if (editable)
            f.ws->btRollback()->click();
    }
}

// A title click shows the memo when it is hidden and hides it when it is shown. While shown, the
// memo follows the current cell: row 0, column 0 gives "Ana", and moving to row 1 gives "Bor".
void TestWorkSheetResults::titleClickTogglesTheMemo()
{
    Fixture f;
    const QString sql = QStringLiteral("select ime, starost from osebe");
    f.sc->expect(sql).returns(table({{"IME", T}, {"STAROST", N}},
                                    {{txt("Ana"), db::Value::integer(30)}, {txt("Bor"), db::Value()}}));
    f.open();
    f.run(sql);
    QVERIFY(!f.ws->dbMemo()->isVisible());
    f.ws->dbgWork()->setCurrentIndex(f.model()->index(0, 0));
    Q_EMIT f.ws->dbgWork()->titleClicked(0);
    QVERIFY(f.ws->dbMemo()->isVisible());
    QCOMPARE(f.ws->dbMemo()->toPlainText(), QStringLiteral("Ana"));
    f.ws->dbgWork()->setCurrentIndex(f.model()->index(1, 1));
    QCOMPARE(f.ws->dbMemo()->toPlainText(), QStringLiteral("Bor"));
    // Shown: any title hides it again.
    Q_EMIT f.ws->dbgWork()->titleClicked(1);
    QVERIFY(!f.ws->dbMemo()->isVisible());
    // Shown again on row 1, column 1, whose age is null, so the memo is empty.
    Q_EMIT f.ws->dbgWork()->titleClicked(1);
    QCOMPARE(f.ws->dbMemo()->toPlainText(), QString()); // NULL
}

// Convert writes the result as text into the output and switches to the Output page. The lines
// include ">>>", a header of each name followed by three spaces, a rule of 80 dashes, and
// tab-separated rows. A null prints as nothing after its tab, so Bor's row is "Bor\t".
void TestWorkSheetResults::resultIntoOutputText()
{
    Fixture f;
    f.state.currDescriptor = QStringLiteral("#9");
    const QString sql = QStringLiteral("select ime, starost from osebe");
    f.sc->expect(sql).returns(table({{"IME", T}, {"STAROST", N}},
                                    {{txt("Ana"), db::Value::integer(30)}, {txt("Bor"), db::Value()}}));
    f.open();
    f.run(sql);
    f.ws->meOutput()->clear();
    f.button("btConvert")->click();
    QCOMPARE(f.page(), int(TfmWorkSheet::Output));
    const QStringList lines = f.ws->meOutput()->lines();
    QVERIFY(lines.contains(QStringLiteral(">>>")));
    QVERIFY(lines.contains(QStringLiteral("IME   STAROST   ")));
    QVERIFY(lines.contains(QString(80, QLatin1Char('-'))));
    QVERIFY(lines.contains(QStringLiteral("Ana\t30")));
    QVERIFY(lines.contains(QStringLiteral("Bor\t")));
    // The conversion walks the rows and leaves the last one, row 1, current.
    QCOMPARE(f.ws->dbgWork()->currentIndex().row(), 1);
}

// Live form adds the FROM alias's rowid before the first select item. "select e.a from emp e"
// becomes "select e.rowid,e.a from emp e". A query with GROUP BY is left unchanged, and the
// refusal is shown as one info message.
void TestWorkSheetResults::makeQueryLive()
{
    Fixture f;
    f.open();
    f.ws->meWork()->setText(QStringLiteral("select e.a from emp e where e.a=1"));
    f.button("btLive")->click();
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select e.rowid,e.a from emp e where e.a=1"));
    f.ws->meWork()->setText(QStringLiteral("select a, count(*) from emp group by a"));
    f.ws->action("mmLive")->trigger();
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select a, count(*) from emp group by a"));
    QCOMPARE(f.messenger.infos, QStringList{"SQL stavek z GROUP BY ukazom ne morem pretvoriti v LIVE"});
}

// The saved table puts the newest statement in ring slot 100. Ctrl+P and Previous walk back to
// slot 1's statement and stay there at the empty slot, and Ctrl+N goes forward again.
void TestWorkSheetResults::historyRingFromTheTableAndAfterStatements()
{
    Fixture f;
    f.history = savedHistory();
    f.sc->expect(QStringLiteral("select 3 from dual")).returns(table({{"3", N}}, {{db::Value::integer(3)}}));
    f.open();
    QCOMPARE(f.messenger.errors, QStringList());
    QVERIFY(f.button("btPrevious")->isEnabled());
    QCOMPARE(f.ws->historyRing().slot(100), QStringLiteral("select 2\nfrom dual"));
    QWidget* editor = f.ws->meWork()->textWidget();
    // The newest saved statement first, then older ones; an empty slot stops the walk.
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 2\nfrom dual"));
    f.button("btPrevious")->click();
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 1 from dual"));
    f.button("btPrevious")->click();
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 1 from dual"));
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 2\nfrom dual"));

    // A statement run goes after the newest; the same text twice is kept once.
    f.run(QStringLiteral("select 3 from dual"));
    f.run(QStringLiteral("select 3 from dual"));
    QCOMPARE(f.ws->historyRing().iSQLUkazi(), 1);
    QCOMPARE(f.ws->historyRing().slot(1), QStringLiteral("select 3 from dual"));
    // Previous from an empty editor shows slot 100's statement, not the one just run.
    f.ws->meWork()->clear();
    f.button("btPrevious")->click();
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 2\nfrom dual"));
}

// The history read fails with 942. One error is reported with the NO HISTORY TABLE heading,
// Previous is disabled, and Ctrl+P leaves the editor empty.
void TestWorkSheetResults::historyLoadFailureIsReported()
{
    Fixture f;
    f.sc->expectMatch(QStringLiteral("^select \\* from vexa_util\\.vexa_hist"))
        .fails(942, QStringLiteral("ORA-00942: table or view does not exist"));
    f.open();
    QCOMPARE(f.messenger.errors.size(), 1);
    QVERIFY(f.messenger.errors.first().startsWith("NO HISTORY TABLE (VEXA_UTIL.VEXA_HIST) DEFINED"));
    QVERIFY(!f.button("btPrevious")->isEnabled());
    QTest::keyClick(f.ws->meWork()->textWidget(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.ws->meWork()->text(), QString());
}

// Connect through the private backend, which replays the same script under the name "own". The
// connect dialog hook logs on as SCOTT and connects.
void TestWorkSheetResults::privateConnectLoadsTheHistoryAgain()
{
    Fixture f;
    f.hooks.privateBackend = [&f] {
        return std::make_unique<db::ReplayBackend>(f.sc, QStringLiteral("own"));
    };
    f.hooks.connectDialog = [](db::Session& s, QWidget*) {
        s.setLogon(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("TEST"));
        s.connect();
    };
    // Answers the version reads made on connect with one banner row.
    f.sc->expectMatch(QStringLiteral("v\\$version|compatible|OracleVersion|pr107par|KALMIRASYS"))
        .returns(table({{"BANNER", T}}, {{txt("Oracle Database 19c Release 19.0.0.0.0 - Production")}}));
    // Accepts the NLS read with no result set given.
    f.sc->expectMatch(QStringLiteral("NLS_DATE_FORMAT"));
    f.history = savedHistory();
    f.open();
    f.ws->action("mmConnect")->trigger();
    // Both history reads are found by their call and SQL prefix in the transcript, and both came
    // from the osOracle session.
    QVERIFY(f.ws->tmpDataBase()->isConnected());
    QStringList loads;
    for (const db::TranscriptEntry& e : f.sc->transcript()) {
        if (e.call == "open" && e.sql.startsWith("select * from vexa_util.vexa_hist"))
            loads << e.session;
    }
    // Read again at the connect, still on the session used so far.
    QCOMPARE(loads, (QStringList{"osOracle", "osOracle"}));
    QTest::keyClick(f.ws->meWork()->textWidget(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 2\nfrom dual"));
}

// connUser is "kalm" but the list is bound as KALM, so the owner reaches the query in upper case.
// The list's first column is a short form; the statement and its number are kept in hidden
// columns.
void TestWorkSheetResults::historyPageListsAndEdits()
{
    Fixture f;
    f.state.connUser = QStringLiteral("kalm");
    const db::ResultSet list =
        table({{"SQL", T}, {"HIST_UKAZ", T}, {"HIST_ZPST", N}},
              {{txt("select 1 from dual"), txt("select 1 from dual"), db::Value::integer(1)},
               {txt("select 2  ..."), txt("select 2\nfrom dual"), db::Value::integer(2)}});
    f.sc->expectMatch(QStringLiteral("length\\(hist_ukaz\\)>5"))
        .withBind(QStringLiteral("lastnik"), txt("KALM"))
        .returns(list);
    // Update writes the editor's text into slot 2, bound as ukaz and zapst.
    f.sc->expectMatch(QStringLiteral("^update vexa_util\\.vexa_hist set hist_ukaz=:ukaz"))
        .withBind(QStringLiteral("ukaz"), txt("select 22 from dual"))
        .withBind(QStringLiteral("zapst"), db::Value::integer(2))
        .processes(1);
    // Delete runs a block that takes the slot number as zapUkaz.
    f.sc->expectMatch(QStringLiteral("^declare zadUkaz INTEGER;"))
        .withBind(QStringLiteral("zapUkaz"), db::Value::integer(2))
        .processes(1);
    f.sc->expectMatch(QStringLiteral("^select \\* from vexa_util\\.vexa_hist"))
        .withBind(QStringLiteral("lastnik"), txt("KALM"))
        .returns(table({{"HIST_ZPST", N}, {"HIST_UKAZ", T}, {"HIST_USER", T}}, {}));
    f.open();
    f.ws->meWork()->setText(QStringLiteral("select 99 from typed_not_run"));
    f.ws->action("mmHistory")->trigger();
    QCOMPARE(f.page(), int(TfmWorkSheet::History));
    ui::TThemedDBGrid* grid = f.ws->dbgHistory();
    QCOMPARE(f.ws->historyModel()->rowCount(), 2);
    // Opening the list leaves a statement typed but not run; only a row the user picks replaces it.
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 99 from typed_not_run"));
    QVERIFY(!grid->isColumnHidden(0));
    QVERIFY(grid->isColumnHidden(1));
    QVERIFY(grid->isColumnHidden(2));
    // Picking row 1 puts its full HIST_UKAZ, newline included, into the editor, not the shortened
    // "select 2  ...".
    grid->setCurrentIndex(f.ws->historyModel()->index(1, 0));
    QCOMPARE(f.ws->meWork()->text(), QStringLiteral("select 2\nfrom dual"));

    f.ws->meWork()->setText(QStringLiteral("select 22 from dual"));
    // The history update leaves the transaction open, so Commit becomes enabled and no commit call
    // is made.
    f.push("btUpdateHistory")->click();
    QVERIFY(f.ws->btCommit()->isEnabled());
    QVERIFY(!f.calls().contains("commit"));

    grid->setCurrentIndex(f.ws->historyModel()->index(1, 0));
    f.push("btDeleteHistory")->click();
    QVERIFY(f.ws->btCommit()->isEnabled());
    QCOMPARE(f.sc->unmatched(), QStringList());
    QCOMPARE(f.messenger.errors, QStringList());
    // The list was read again after the delete.
    QCOMPARE(f.sent().filter("length(hist_ukaz)>5").size(), 2);
}

// Each language's refusal message and history owner label.
void TestWorkSheetResults::saveToHistoryRefusedInTransaction_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("ownerLabel");
    QTest::newRow("English") << "ANG"
                             << "FIRST CLOSE CURRENT TRANSACTION!"
                             << "History owner:";
    QTest::newRow("Slovenian") << "SLO"
                               << "Najprej zapri trenutno transakcijo!"
                               << "Lastnik zgodovine:";
}

// Outside a transaction, saving runs the DECLARE block, bound with the editor text as niz, and
// commits after it. Once an update has opened a transaction, saving is refused with the language's
// message, no second block is sent and the transaction stays open.
void TestWorkSheetResults::saveToHistoryRefusedInTransaction()
{
    QFETCH(QString, language);
    QFETCH(QString, refusal);
    QFETCH(QString, ownerLabel);
    // The fixture opens the window in the language given by the row's code.
    Fixture f(language);
    f.sc->expect(QStringLiteral("update osebe set aktiven=1")).processes(2);
    f.sc->expectMatch(QStringLiteral("^DECLARE CURSOR cur"))
        .withBind(QStringLiteral("niz"), txt("select 5 from dual"))
        .processes(1);
    f.open();
    QCOMPARE(f.ws->findChild<QLabel*>("lbHistOwner")->text(), ownerLabel);
    f.ws->meWork()->setText(QStringLiteral("select 5 from dual"));
    f.button("btSaveHistory")->click();
    QCOMPARE(f.messenger.errors, QStringList());
    QCOMPARE(f.sent().filter("DECLARE").size(), 1);
    QVERIFY(f.calls().lastIndexOf("commit") > f.calls().lastIndexOf("execute"));
    QVERIFY(!f.session.inTransaction());

    f.run(QStringLiteral("update osebe set aktiven=1"));
    f.ws->meWork()->setText(QStringLiteral("select 5 from dual"));
    f.button("btSaveHistory")->click();
    QCOMPARE(f.messenger.errors, QStringList{refusal});
    QCOMPARE(f.sent().filter("DECLARE").size(), 1);
    QVERIFY(f.session.inTransaction());
}

// The plan table is truncated before each explain. The editor's text is explained as typed, so the
// trailing ";" reaches the server, and that form fails with 911 at an error offset. The error is
// headed "ERROR ON:" and the plan is not read. Without the ";" the plan lines are read in order
// and shown on the Explain page, and a commit is made.
void TestWorkSheetResults::explainShowsThePlanOrTheError()
{
    Fixture f;
    f.sc->expect(QStringLiteral("TRUNCATE TABLE VEXA_UTIL.VEXA_PLAN_TABLE"));
    f.sc->expectMatch(
            QStringLiteral("^EXPLAIN PLAN INTO VEXA_UTIL\\.VEXA_PLAN_TABLE FOR select \\* from emp;$"))
        .fails(911, QStringLiteral("ORA-00911: invalid character"), 60);
    f.sc->expectMatch(
        QStringLiteral("^EXPLAIN PLAN INTO VEXA_UTIL\\.VEXA_PLAN_TABLE FOR select \\* from emp$"));
    f.sc->expectMatch(QStringLiteral("zaporedje FROM vexa_util\\.vexa_plan_table"))
        .returns(table({{"ZAPOREDJE", T}},
                       {{txt("SELECT STATEMENT  Cost=3 ")}, {txt("      TABLE ACCESS FULL EMP")}}));
    f.open();
    f.ws->meWork()->setText(QStringLiteral("select * from emp;"));
    f.button("btExplain")->click();
    QCOMPARE(f.messenger.errors.size(), 1);
    QVERIFY(f.messenger.errors.first().startsWith("ERROR ON:"));
    QVERIFY(f.messenger.errors.first().contains("ORA-00911: invalid character"));
    QVERIFY(f.sent().filter("zaporedje").isEmpty());

    f.messenger.errors.clear();
    f.ws->meWork()->setText(QStringLiteral("select * from emp"));
    f.button("btExplain")->click();
    QCOMPARE(f.messenger.errors, QStringList());
    QCOMPARE(f.page(), int(TfmWorkSheet::Explain));
    QCOMPARE(f.ws->meExplain()->lines().mid(0, 2),
             (QStringList{"SELECT STATEMENT  Cost=3 ", "      TABLE ACCESS FULL EMP"}));
    QVERIFY(f.calls().contains("commit"));
}

// With a transaction open, Explain is refused with the English message and nothing is truncated.
void TestWorkSheetResults::explainRefusedInTransaction()
{
    Fixture f;
    f.sc->expect(QStringLiteral("update osebe set aktiven=1")).processes(2);
    f.open();
    f.run(QStringLiteral("update osebe set aktiven=1"));
    // Disabling both buttons first shows that the refusal itself enables Commit and Rollback
    // again.
    f.ws->btCommit()->setEnabled(false); // the refusal enables them again
    f.ws->btRollback()->setEnabled(false);
    f.ws->meWork()->setText(QStringLiteral("select * from emp"));
    f.button("btExplain")->click();
    QCOMPARE(f.messenger.errors, QStringList{"FIRST CLOSE CURRENT TRANSACTION!"});
    QVERIFY(f.ws->btCommit()->isEnabled());
    QVERIFY(f.ws->btRollback()->isEnabled());
    QVERIFY(f.sent().filter("TRUNCATE").isEmpty());
    QVERIFY(f.session.inTransaction());
}

// Pictures for a person to look at: VEXA_SCREENSHOT_DIR names the folder.
namespace {

// The base query and the text the query by example sends for it. The base query is wrapped as a
// subselect aliased qbe, and each criterion becomes a condition on the quoted column name with
// numbered binds VEXA_QBE_1, VEXA_QBE_2, joined by "and".
const QString kPeopleSql = QStringLiteral("select rowid, ime, starost from osebe");
const QString kPeopleQbe =
    QStringLiteral("select * from ( select rowid, ime, starost from osebe ) qbe "
                   "where qbe.\"IME\" like :VEXA_QBE_1 and qbe.\"STAROST\" >= :VEXA_QBE_2");

// The criterion cell's editor, opened by making the cell current.
QLineEdit* criterionEditor(TfmWorkSheet& ws, int column)
{
    // Clearing the current index first makes the view see a change even when the same cell was
    // already current, which opens its editor again.
    QTableView* view = ws.dbgQbe();
    view->setCurrentIndex(QModelIndex());
    view->setCurrentIndex(ws.qbeModel()->index(0, column));
    QLineEdit* editor = nullptr;
    // The view's last visible line edit under the viewport is taken as the open editor; the result
    // is null if none is visible.
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>()) {
        if (e->isVisible())
            editor = e;
    }
    return editor;
}

// Selecting all first makes the typed text replace any earlier criterion. QVERIFY here leaves only
// this helper on failure, so the caller goes on.
void typeCriterion(TfmWorkSheet& ws, int column, const QString& text)
{
    QLineEdit* editor = criterionEditor(ws, column);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

} // namespace

// Each language's QBE menu text and the tooltip of the enter button.
void TestWorkSheetResults::queryByExampleMenuShowsItsButtons_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("enterHint");
    QTest::newRow("English") << "ANG"
                             << "QueryByExample"
                             << "Enter query by example";
    QTest::newRow("Slovenian") << "SLO"
                               << "Lokalne poizvedbe"
                               << "Vnos pogojev lokalne poizvedbe";
}

// The QBE action is checkable and starts unchecked, with both QBE buttons hidden. Checking it
// shows them and widens the navigator from 104 to 156 pixels, 52 more for the two buttons.
// Unchecking hides them and restores 104.
void TestWorkSheetResults::queryByExampleMenuShowsItsButtons()
{
    QFETCH(QString, language);
    QFETCH(QString, menu);
    QFETCH(QString, enterHint);
    Fixture f(language);
    f.open();
    QAction* qbe = f.ws->action("mmQBE");
    QCOMPARE(qbe->text(), menu);
    QCOMPARE(f.button("nvEnterQBE")->toolTip(), enterHint);
    QVERIFY(qbe->isEnabled() && qbe->isCheckable() && !qbe->isChecked());
    QVERIFY(f.button("nvEnterQBE")->isHidden() && f.button("nvExecuteQBE")->isHidden());
    QCOMPARE(f.ws->dbNavigator()->width(), 104);
    qbe->trigger();
    QVERIFY(!f.button("nvEnterQBE")->isHidden() && !f.button("nvExecuteQBE")->isHidden());
    QCOMPARE(f.ws->dbNavigator()->width(), 156);
    // Nothing to search before a query has run.
    QVERIFY(!f.button("nvEnterQBE")->isEnabled());
    qbe->trigger();
    QVERIFY(f.button("nvEnterQBE")->isHidden());
    QCOMPARE(f.ws->dbNavigator()->width(), 104);
}

// "B%" on IME becomes a like condition with a text bind. ">= 40" on STAROST becomes ">=" with the
// integer 40. The restricted result keeps one row, Bor, keyed AAAR2.
void TestWorkSheetResults::queryByExampleRunsTheQueryWithBoundCriteria()
{
    Fixture f;
    f.sc->expect(kPeopleSql).returns(people());
    db::ResultSet bor = people();
    bor.rows.erase(bor.rows.begin());
    f.sc->expect(kPeopleQbe)
        .withBind(QStringLiteral("VEXA_QBE_1"), txt("B%"))
        .withBind(QStringLiteral("VEXA_QBE_2"), db::Value::integer(40))
        .returns(bor);
    f.sc->expectMatch(QStringLiteral("(?i)^update osebe set \"?starost\"?=:v1 where rowid=:rid$"))
        .withBind(QStringLiteral("v1"), db::Value::integer(42))
        .withBind(QStringLiteral("rid"), txt("AAAR2"))
        .processes(1);
    f.open();
    f.run(kPeopleSql);
    f.ws->action("mmQBE")->trigger();
    QVERIFY(f.button("nvEnterQBE")->isEnabled());
    f.button("nvEnterQBE")->click();
    QVERIFY(f.ws->qbeEntering());
    QVERIFY(f.ws->dbgQbe()->isVisible());
    QCOMPARE(f.ws->qbeModel()->headerData(2, Qt::Horizontal).toString(), "STAROST");
    // The ROWID is a value to search too; the navigator's editing waits while criteria are typed.
    QVERIFY(!f.button("nvInsert")->isEnabled());

    typeCriterion(*f.ws, 1, "B%");
    QLineEdit* age = criterionEditor(*f.ws, 2);
    QVERIFY(age);
    QTest::keyClicks(age, ">= 40");
    // statementCompleted's first argument is false after this run and true after the failed one in
    // the error test.
    QSignalSpy done(f.ws.data(), &TfmWorkSheet::statementCompleted);
    // Enter in the criterion runs the query by example.
    QTest::keyClick(age, Qt::Key_Return);
    QVERIFY(done.wait(5000));
    QCOMPARE(done.first().first().toBool(), false);
    QVERIFY(!f.ws->qbeEntering());
    QCOMPARE(f.sent().last(), kPeopleQbe);
    QCOMPARE(f.model()->rowCount(), 1);
    QCOMPARE(f.model()->displayText(0, 1), "Bor");
    QVERIFY(f.ws->lbQbe()->isVisible());
    // The description lists each criterion with its column name, joined by "; ".
    QCOMPARE(f.ws->lbQbe()->text(), "Query by example: IME like 'B%'; STAROST >= 40");
    // The editor and its history still hold the query as typed.
    QCOMPARE(f.ws->meWork()->text(), kPeopleSql);
    // iSQLUkazi gives the slot of the newest statement, which holds the base query and not the
    // wrapped text.
    const int written = f.ws->historyRing().iSQLUkazi();
    QCOMPARE(f.ws->historyRing().slot(written), kPeopleSql);

    // The restricted result is edited and written like the whole one.
    QVERIFY(f.ws->editableResult());
    // Age 42 on Bor is written by ROWID AAAR2, as in the whole result.
    QVERIFY(f.model()->setData(f.model()->index(0, 2), QStringLiteral("42")));
    f.ws->btCommitClick();
    QVERIFY(f.sent().last().startsWith("update osebe set", Qt::CaseInsensitive));

    // Back to the criteria: they are kept; emptied, the query runs whole and the description goes.
    f.button("nvEnterQBE")->click();
    QCOMPARE(f.ws->qbeModel()->item(0, 1)->text(), "B%");
    // With both criteria emptied, executing sends the base query unwrapped, brings back both rows
    // and hides the description.
    f.ws->qbeModel()->item(0, 1)->setText(QString());
    f.ws->qbeModel()->item(0, 2)->setText(QString());
    f.button("nvExecuteQBE")->click();
    QVERIFY(done.wait(5000));
    QCOMPARE(f.sent().last(), kPeopleSql);
    QCOMPARE(f.model()->rowCount(), 2);
    QVERIFY(f.ws->lbQbe()->isHidden());

    // Escape leaves the criteria without running anything.
    f.button("nvEnterQBE")->click();
    const int sentBefore = f.sent().size();
    // The first Escape closes the cell editor and the second leaves entering. Nothing is sent.
    QTest::keyClick(f.ws->dbgQbe(), Qt::Key_Escape); // closes the editor
    QTest::keyClick(f.ws->dbgQbe(), Qt::Key_Escape);
    QVERIFY(!f.ws->qbeEntering());
    QCOMPARE(f.sent().size(), sentBefore);
}

// "forty" in the number column is refused with one error naming the column and the criterion.
// Nothing is sent and no run starts. Entering stays open on column 2 over the unchanged two-row
// result.
void TestWorkSheetResults::queryByExampleRefusesABadCriterionAndRunsNothing()
{
    Fixture f;
    f.sc->expect(kPeopleSql).returns(people());
    f.open();
    f.run(kPeopleSql);
    f.ws->action("mmQBE")->trigger();
    f.button("nvEnterQBE")->click();
    typeCriterion(*f.ws, 2, "forty");
    const int sentBefore = f.sent().size();
    f.button("nvExecuteQBE")->click();
    QCOMPARE(f.messenger.errors, QStringList{"Column STAROST, criterion forty: 'forty' is not a number."});
    QCOMPARE(f.sent().size(), sentBefore);
    QVERIFY(!f.ws->isRunning());
    // The criteria stay open on the one refused.
    QVERIFY(f.ws->qbeEntering());
    QCOMPARE(f.ws->dbgQbe()->currentIndex().column(), 2);
    // The result under them is untouched.
    QCOMPARE(f.model()->rowCount(), 2);

    // A new query from the editor is a new base: its criteria start empty.
    f.sc->expect(QStringLiteral("select ime from osebe")).returns(table({{"IME", T}}, {{txt("Ana")}}));
    // A query run from the editor replaces the base. Its criteria row has that query's one column,
    // and it is empty.
    f.run(QStringLiteral("select ime from osebe"));
    QVERIFY(!f.ws->qbeEntering());
    f.button("nvEnterQBE")->click();
    QCOMPARE(f.ws->qbeModel()->columnCount(), 1);
    QCOMPARE(f.ws->qbeModel()->item(0, 0)->text(), QString());
}

// The failure's offset is the first place of qbe."IME", on the where line after "where ", so it is
// column 6 of the fourth shown line. The fifth line therefore starts with six spaces and then "*".
// The error page shows the text as sent, then the marker, then the ORA message.
void TestWorkSheetResults::queryByExampleErrorIsShownOnTheTextSent()
{
    Fixture f;
    f.sc->expect(kPeopleSql).returns(people());
    const QString sent = "select * from (\n" + kPeopleSql + "\n) qbe\nwhere qbe.\"IME\" = :VEXA_QBE_1";
    f.sc->expect(sent).fails(904, QStringLiteral("ORA-00904: \"QBE\".\"IME\": invalid identifier"),
                             int(sent.indexOf("qbe.\"IME\"")));
    f.open();
    f.run(kPeopleSql);
    f.ws->action("mmQBE")->trigger();
    f.button("nvEnterQBE")->click();
    typeCriterion(*f.ws, 1, "Ana");
    QSignalSpy done(f.ws.data(), &TfmWorkSheet::statementCompleted);
    f.button("nvExecuteQBE")->click();
    QVERIFY(done.wait(5000));
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(f.page(), int(TfmWorkSheet::Error));
    const QStringList shown = f.ws->meError()->lines();
    QCOMPARE(shown.mid(0, 4),
             (QStringList{"select * from (", kPeopleSql, ") qbe", "where qbe.\"IME\" = :VEXA_QBE_1"}));
    QVERIFY2(shown.at(4).startsWith(QStringLiteral("      *")), qPrintable(shown.at(4)));
    QVERIFY(shown.join('\n').contains("ORA-00904"));
    // After the failure the description stays hidden and the criteria can still be entered.
    QVERIFY(f.ws->lbQbe()->isHidden());
    // The criteria can be mended and run again.
    QVERIFY(f.button("nvEnterQBE")->isEnabled());
}

// Saves grabs of the window at 900×640: the edited result with the memo shown, the history page,
// the criteria row and the restricted result. It is skipped when VEXA_SCREENSHOT_DIR is unset.
void TestWorkSheetResults::screenshots()
{
    const QString dir = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("VEXA_SCREENSHOT_DIR is not set");
    Fixture f;
    const QString sql = QStringLiteral("select rowid, ime, starost from osebe");
    f.sc->expect(sql).returns(people());
    f.sc->expectMatch(QStringLiteral("length\\(hist_ukaz\\)>5"))
        .returns(table({{"SQL", T}, {"HIST_UKAZ", T}, {"HIST_ZPST", N}},
                       {{txt("select 1 from dual"), txt("select 1 from dual"), db::Value::integer(1)},
                        {txt("select ime  ..."), txt("select ime\nfrom osebe"), db::Value::integer(2)}}));
    f.open();
    f.ws->resize(900, 640);
    f.run(sql);
    f.model()->setData(f.model()->index(1, 1), QStringLiteral("Bojan"));
    f.ws->dbgWork()->setCurrentIndex(f.model()->index(1, 1));
    Q_EMIT f.ws->dbgWork()->titleClicked(1);
    QVERIFY(f.ws->grab().save(dir + "/worksheet_editable.png"));
    // Rolls back the shown edit before going on to the history page.
    f.ws->btRollback()->click();
    f.ws->action("mmHistory")->trigger();
    QVERIFY(f.ws->grab().save(dir + "/worksheet_history.png"));

    // Query by example: the criteria row, then the restricted result with its description.
    f.ws->action("mmQBE")->trigger();
    f.button("nvEnterQBE")->click();
    typeCriterion(*f.ws, 1, "B%");
    typeCriterion(*f.ws, 2, ">= 40");
    QVERIFY(f.ws->grab().save(dir + "/worksheet_qbe_entry.png"));
    db::ResultSet bor = people();
    bor.rows.erase(bor.rows.begin());
    f.sc->expect(kPeopleQbe).returns(bor);
    QSignalSpy done(f.ws.data(), &TfmWorkSheet::statementCompleted);
    f.button("nvExecuteQBE")->click();
    QVERIFY(done.wait(5000));
    QVERIFY(f.ws->grab().save(dir + "/worksheet_qbe_result.png"));
}

// Runs every slot of the class as one test executable.
QTEST_MAIN(TestWorkSheetResults)
#include "tst_WorkSheetResults.moc"
