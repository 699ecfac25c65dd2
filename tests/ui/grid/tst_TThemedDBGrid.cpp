/*
 * Tests a themed database grid: batched row loading from a replayed query, grey NULL painting,
 * first-line cell text, column-width fitting, mouse-wheel row movement, title hot and pressed
 * states, row indicator marks, and column widths kept across re-runs. Most tests build a
 * GridFixture, which opens a Replay query, gives it to a ResultModel with a batch size and shows
 * the grid at 600 by 300 so rows and sections have real geometry. Painting tests grab a widget
 * into an image and classify its pixels with shadesIn. Pure rule functions are checked directly
 * through data-driven rows. Round trips are read back from the Replay's fetches(), one entry per
 * fetch giving the rows it returned.
 */
#include "GridTestSupport.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/IGridUtils.h"
#include "ui/grid/ResultModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>
#include <stdexcept>

using namespace gridtest;
using vexa::ui::AdjustGridColumns;
using vexa::ui::Indicator;
using vexa::ui::RecordState;
using vexa::ui::ResultModel;
using vexa::ui::TitleState;
using vexa::ui::TThemedDBGrid;

namespace {

// A result made to be looked at: N is NULL everywhere, BORN a date, REMARK long texts, AMOUNT a number
// that is NULL in odd rows.
ResultSet looks(int count)
{
    ResultSet rs;
    rs.columns = {{QStringLiteral("N"), ColumnType::Text},
                  {QStringLiteral("BORN"), ColumnType::Date},
                  {QStringLiteral("REMARK"), ColumnType::Text},
                  {QStringLiteral("AMOUNT"), ColumnType::Number}};
    // Each row's day is 1 + i % 28, so it stays in 1..28 whatever the count. The remark repeats
    // its text 30 times, so it is far wider than the grid. AMOUNT is "i.25" in even rows and NULL
    // in odd rows because i % 2 is non-zero there: row 0 holds 0.25 and row 1 is NULL.
    for (int i = 0; i < count; ++i)
        rs.rows.push_back({Value(), Value::date(QDateTime(QDate(2024, 2, 1 + i % 28), QTime(9, 0), Qt::UTC)),
                           Value::text(QStringLiteral("remark %1 ").arg(i).repeated(30)),
                           i % 2 ? Value() : Value::decimal(QStringLiteral("%1.25").arg(i))});
    return rs;
}

// A grid showing a query of the test instance, shown so that it has a size.
struct GridFixture {
    // db is declared first so it is built before the model and grid that use its query, and
    // destroyed after them.
    Replay db;
    ResultModel model;
    TThemedDBGrid grid;

    // batchRows is both the query's fetch size and the model's batch size, so one model batch is
    // one round trip. The query is opened before the model takes it, and the model is set before
    // the grid shows it. processEvents then lets the first layout, paint and fetch happen before
    // the test looks.
    explicit GridFixture(const ResultSet& rows, int batchRows = 100) : db(rows)
    {
        db.query->setFetchSize(batchRows);
        db.query->open();
        model.setBatchRows(batchRows);
        model.setQuery(db.query.get());
        grid.setModel(&model);
        grid.resize(600, 300);
        grid.show();
        QCoreApplication::processEvents();
    }
};

// left starts at INT_MAX and right at -1, so when no grey pixel is found left stays greater than
// right.
struct Shades {
    int grey = 0; // pixels of light grey, as silver text gives
    int dark = 0; // pixels of dark text
    int left = INT_MAX;
    int right = -1;
};

// Counts pixels inside rect, edges included because QRect's bottom() and right() are inclusive. A
// gray level below 120 counts as dark, 120 to 235 as grey, and 236 or more as background. Only
// grey pixels widen left and right, so the extent measures the silver text alone: a black pixel
// (0) adds to dark only, and a white one (255) is ignored.
Shades shadesIn(const QImage& image, const QRect& rect)
{
    Shades s;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int g = qGray(c.rgb());
            if (g < 120) {
                ++s.dark;
            } else if (g < 236) {
                ++s.grey;
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
        }
    }
    return s;
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // sendEvent delivers synchronously, so widget state can be checked right after the call.
    // button is the button that changed; buttons are those held after the event. A press therefore
    // passes Left and Left, a drag passes NoButton and Left, and a release passes Left and
    // NoButton.
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void sendWheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers)
{
    // A fixed point inside the viewport. The delta goes into the vertical angle delta, where 120
    // is one notch and a negative value turns the wheel down. The pixel delta is empty and the
    // direction is not inverted.
    const QPointF pos(20, 20);
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Stands for any other model a grid may show: fetching more fails with the given exception once armed.
class FailingModel : public QStandardItemModel {
public:
    // Ten rows by two columns, each item reading "cell r" for its row r.
    explicit FailingModel(QString message) : QStandardItemModel(10, 2), m_message(std::move(message))
    {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 2; ++c)
                setItem(r, c, new QStandardItem(QStringLiteral("cell %1").arg(r)));
    }
    bool armed = false;
    // canFetchMore follows armed, so fetchMore, and its exception, is reached only after the test
    // arms the model.
    bool canFetchMore(const QModelIndex&) const override { return armed; }
    void fetchMore(const QModelIndex&) override { throw std::runtime_error(m_message.toStdString()); }

private:
    QString m_message;
};

} // namespace

// QTest runs each private slot in turn. A slot named x_data supplies the rows that QFETCH reads in
// x.
class TestThemedGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // size is the row count; shown is the fetch list after showing, and scrolled is the list after
    // scrolling to the bottom. With 101 rows the first fetch returns 100 and scrolling fetches the
    // last 1, giving {100, 1}. With 100 rows the second fetch returns 0. With 1 row the first
    // fetch returns fewer than a batch and nothing more is fetched. With 5000 rows scrolling costs
    // only one more batch of 100.
    void firstScreenIsOneFetch_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<std::vector<qint64>>("shown");
        QTest::addColumn<std::vector<qint64>>("scrolled");
        QTest::newRow("1 row") << 1 << std::vector<qint64>{1} << std::vector<qint64>{1};
        QTest::newRow("100 rows") << 100 << std::vector<qint64>{100} << std::vector<qint64>{100, 0};
        QTest::newRow("101 rows") << 101 << std::vector<qint64>{100} << std::vector<qint64>{100, 1};
        QTest::newRow("5000 rows") << 5000 << std::vector<qint64>{100} << std::vector<qint64>{100, 100};
    }

    // However large the result, showing it costs one round trip; scrolling to the end costs one more.
    void firstScreenIsOneFetch()
    {
        QFETCH(int, size);
        QFETCH(std::vector<qint64>, shown);
        QFETCH(std::vector<qint64>, scrolled);

        GridFixture f(people(size));
        // Lets any queued fetch run before the counts are compared.
        QTest::qWait(20);
        QCOMPARE(f.db.fetches(), shown);
        // Only the first batch becomes rows until the view asks for more.
        QCOMPARE(f.model.rowCount(), std::min(size, 100));
        f.grid.scrollToBottom();
        QTest::qWait(20);
        QCOMPARE(f.db.fetches(), scrolled);
    }

    void nullCellsShowGreyNull()
    {
        // In looks(6), column N is NULL in every row, and column AMOUNT is NULL in odd rows.
        GridFixture f(looks(6));
        // visualRect is in viewport coordinates, so the rectangles index this grabbed image
        // directly.
        const QImage image = f.grid.viewport()->grab().toImage();
        const auto cell = [&](int row, int column) { return f.grid.visualRect(f.model.index(row, column)); };

        for (int row = 0; row < 4; ++row) {
            const Shades n = shadesIn(image, cell(row, 0));
            QVERIFY2(n.grey > 10 && n.dark == 0,
                     qPrintable(QStringLiteral("row %1: %2 grey, %3 dark").arg(row).arg(n.grey).arg(n.dark)));
            // The grey text must begin within 4 px of the cell's left edge.
            QVERIFY(n.left - cell(row, 0).left() <= 4); // left-aligned text column
        }
        // Row 1 is odd, so its AMOUNT is NULL. The number column should end its grey text 2 to 5
        // px before the cell's right edge.
        const Shades amount = shadesIn(image, cell(1, 3));
        QVERIFY(amount.grey > 10 && amount.dark == 0);
        QVERIFY(cell(1, 3).right() - amount.right >= 2); // right-aligned number column
        QVERIFY(cell(1, 3).right() - amount.right <= 5);
        QVERIFY(shadesIn(image, cell(0, 1)).dark > 10); // real values stay black
        QVERIFY(shadesIn(image, cell(0, 3)).dark > 10);
    }

    // A cell shows one line: the first, with a mark when more follow, whatever ends the lines.
    void cellShowsTheFirstLineAndMarksTheRest_data()
    {
        // The mark is appended whenever anything follows the first line break, even when only the
        // break itself follows, as in "only\n". CR LF counts as a single break. An empty first
        // line leaves only the mark. U+2028 is also treated as a break.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        const QString more = vexa::ui::kMoreLinesMark.toString();
        QTest::newRow("one line") << "select 1"
                                  << "select 1";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("LF") << "first\nsecond"
                            << "first" + more;
        QTest::newRow("CR LF") << "first\r\nsecond\r\nthird"
                               << "first" + more;
        QTest::newRow("CR alone") << "first\rsecond"
                                  << "first" + more;
        QTest::newRow("empty first line") << "\nsecond" << more;
        QTest::newRow("line break at the end") << "only\n"
                                               << "only" + more;
        // What the grid's item delegate receives for a value with line feeds.
        QTest::newRow("line separator")
            << QStringLiteral("create view v as\u2028  select 1") << "create view v as" + more;
    }
    void cellShowsTheFirstLineAndMarksTheRest()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(vexa::ui::gridCellLine(value), shown);
    }

    void nullPainterPlacesText_data()
    {
        // A gap is the expected distance in pixels between the text and that edge of the cell.
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<int>("leftGap");  // -1: not checked
        QTest::addColumn<int>("rightGap"); // -1: not checked
        QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) << 2 << -1;
        QTest::newRow("right") << Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter) << -1 << 3;
        QTest::newRow("centre") << Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter) << -1 << -1;
    }

    // Paints "null" into a 120 by 24 white image for a cell at (10, 2) of 100 by 20. The cell's
    // centre is therefore (59, 11), since QRect::center halves left+right and top+bottom.
    void nullPainterPlacesText()
    {
        QFETCH(Qt::Alignment, alignment);
        QFETCH(int, leftGap);
        QFETCH(int, rightGap);

        QImage image(120, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect cell(10, 2, 100, 20);
        const QFont font = QApplication::font();
        {
            // The painter lives in its own block, so painting is finished before pixels are read.
            QPainter painter(&image);
            vexa::ui::paintNullCell(painter, cell, alignment, font);
        }
        const Shades s = shadesIn(image, image.rect());
        QVERIFY(s.grey > 10);
        QCOMPARE(s.dark, 0);
        const int width = vexa::ui::textWidth(font, QStringLiteral("null"));
        // glyphs sit within their advance; a pixel of bearing either way
        if (leftGap >= 0)
            QVERIFY2(std::abs(s.left - (cell.left() + leftGap)) <= 1, qPrintable(QString::number(s.left)));
        // The right edge gets 2 px of tolerance, against 1 px on the left.
        if (rightGap >= 0)
            QVERIFY2(std::abs(s.right - (cell.right() - rightGap)) <= 2,
                     qPrintable(QString::number(s.right)));
        // For centred text, the midpoint of the grey extent must lie within 2 px of x = 59.
        if (leftGap < 0 && rightGap < 0)
            QVERIFY(std::abs((s.left + s.right) / 2 - cell.center().x()) <= 2);
        // The grey extent may not exceed the advance width of "null" by 2 px or more, so the text
        // is drawn once and unstretched.
        QVERIFY(s.right - s.left < width + 2);
        // vertically centred
        int top = INT_MAX;
        int bottom = -1;
        // Any non-background pixel counts here, grey or dark, so the whole glyph height sets top
        // and bottom.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 236) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QVERIFY(std::abs((top + bottom) / 2 - cell.center().y()) <= 3);
    }

    void fitColumnWidthRules_data()
    {
        // Read from the rows: the width is the larger of title (used only when start is positive)
        // and widest, plus 6. A cap above zero then limits it to gridWidth * cap / 100. For
        // example, max(40, 20) + 6 = 46, and 500 + 6 capped at 600 * 33 / 100 gives 198. With 601
        // the cap is still 198, because 19833 / 100 truncates. A widest of -1 means no rows: then
        // start -5 comes back unchanged, and start 100 gives the title's 46.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("widest");
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("gridWidth");
        QTest::addColumn<int>("width");
        QTest::newRow("title wins") << 100 << 40 << 20 << 0 << 600 << 46;
        QTest::newRow("cell wins") << 100 << 40 << 90 << 0 << 600 << 96;
        QTest::newRow("start 0 leaves the title out") << 0 << 40 << 20 << 0 << 600 << 26;
        QTest::newRow("negative start, no rows") << -5 << 40 << -1 << 0 << 600 << -5;
        QTest::newRow("positive start, no rows") << 100 << 40 << -1 << 0 << 600 << 46;
        QTest::newRow("capped") << 100 << 40 << 500 << 33 << 600 << 198;
        QTest::newRow("cap rounds down") << 100 << 40 << 500 << 33 << 601 << 198;
        QTest::newRow("cap above the width") << 100 << 40 << 20 << 33 << 600 << 46;
        QTest::newRow("negative cap is none") << 100 << 40 << 500 << -1 << 600 << 506;
    }

    void fitColumnWidthRules()
    {
        QFETCH(int, start);
        QFETCH(int, title);
        QFETCH(int, widest);
        QFETCH(int, cap);
        QFETCH(int, gridWidth);
        QFETCH(int, width);
        QCOMPARE(vexa::ui::fitColumnWidth(start, title, widest, cap, gridWidth), width);
    }

    void fittingMeasuresNullAndCaps()
    {
        GridFixture f(looks(20));
        // A cell is expected to need its text width plus 6 px, and here the text is the "null" a
        // NULL cell shows.
        const int nullWidth = vexa::ui::textWidth(f.grid.font(), QStringLiteral("null")) + 6;
        const int least = f.grid.horizontalHeader()->minimumSectionSize();

        // Reads up to 100 rows and caps each column at 33 percent of the grid's width; with a 600
        // px grid the cap is 198 px. Column N holds only NULLs, so its width is "null" plus
        // padding, but never below the header's minimum section size.
        AdjustGridColumns(&f.grid, 100, 33);
        QVERIFY(f.grid.columnWidth(0) >= nullWidth);
        QCOMPARE(f.grid.columnWidth(0), std::max(nullWidth, least));
        QCOMPARE(f.grid.columnWidth(2), f.grid.width() * 33 / 100);
        QVERIFY(f.grid.columnWidth(2) <= f.grid.width() / 3);
        // The date column is sized by its displayed text plus the same 6 px.
        const int born = vexa::ui::textWidth(f.grid.font(), QStringLiteral("01.02.2024")) + 6;
        QCOMPARE(f.grid.columnWidth(1), std::max(born, least));

        // Without a cap the long texts get their whole width; the grid remembers what fitting set.
        AdjustGridColumns(&f.grid, 0, 0);
        // displayText(19, 2) is the remark of the last of the 20 rows.
        const int remark = vexa::ui::textWidth(f.grid.font(), f.model.displayText(19, 2)) + 6;
        QVERIFY(f.grid.columnWidth(2) > f.grid.width() / 3);
        QVERIFY(f.grid.columnWidth(2) >= remark);
        // gridColumns() records the width that fitting gave the column.
        QCOMPARE(f.grid.gridColumns()[2].width, f.grid.columnWidth(2));
        QCOMPARE(f.grid.columnWidth(0), std::max(nullWidth, least));
    }

    void fittingReadsAtMost100Rows_data()
    {
        // longRow is the 0-based row whose NAME cell holds 120 W characters. Index 99 is the 100th
        // row, so it is measured; index 100 is the 101st, so it is not. counted says whether the
        // column grows to fit that text, and fetches lists the round trips expected in total.
        QTest::addColumn<int>("longRow");
        QTest::addColumn<int>("batch");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<std::vector<qint64>>("fetches");
        QTest::newRow("row 100 of 100 loaded") << 99 << 100 << true << std::vector<qint64>{100};
        QTest::newRow("row 101 of 100 loaded") << 100 << 100 << false << std::vector<qint64>{100};
        // With batches of 30, fitting must fetch to reach 100 rows, and the row expects four round
        // trips of 30.
        QTest::newRow("row 100, batches of 30") << 99 << 30 << true << std::vector<qint64>{30, 30, 30, 30};
        QTest::newRow("row 101, batches of 30") << 100 << 30 << false << std::vector<qint64>{30, 30, 30, 30};
    }

    void fittingReadsAtMost100Rows()
    {
        QFETCH(int, longRow);
        QFETCH(int, batch);
        QFETCH(bool, counted);
        QFETCH(std::vector<qint64>, fetches);

        ResultSet rs = people(5000);
        // Column 1 is NAME in people().
        rs.rows[std::size_t(longRow)][1] = Value::text(QString(120, u'W'));
        GridFixture f(rs, batch);
        QTest::qWait(20);
        AdjustGridColumns(&f.grid, 100, 0);
        QCOMPARE(f.model.rowCount(), std::max(100, batch));
        QCOMPARE(f.db.fetches(), fetches);
        const int wide = vexa::ui::textWidth(f.grid.font(), QString(120, u'W')) + 6;
        // The width matches the wide text exactly when that row was read, and stays narrower
        // otherwise.
        QCOMPARE(f.grid.columnWidth(1) == wide, counted);
        QVERIFY(f.grid.columnWidth(1) < wide || counted);
    }

    void fittingKeepsCurrentRowOnScreen_data()
    {
        // firstShown is the row at the top of the viewport and current is the current row. With
        // batch 30 only 30 rows are loaded at first, so fitting has to fetch more rows while the
        // view must stay put.
        QTest::addColumn<int>("batch");
        QTest::addColumn<int>("firstShown");
        QTest::addColumn<int>("current");
        QTest::newRow("all read rows loaded") << 100 << 55 << 60;
        QTest::newRow("fitting fetches") << 30 << 12 << 20;
    }

    void fittingKeepsCurrentRowOnScreen()
    {
        QFETCH(int, batch);
        QFETCH(int, firstShown);
        QFETCH(int, current);

        GridFixture f(people(1000), batch);
        // The current row is set before scrolling, so any scrolling done by setCurrentIndex cannot
        // move the top row the test then sets.
        f.grid.setCurrentIndex(f.model.index(current, 1));
        f.grid.verticalScrollBar()->setValue(firstShown);
        // The current row's pixel position is recorded, so the check after fitting covers the
        // view's exact offset and not just the top row.
        const int top = f.grid.visualRect(f.model.index(current, 1)).top();
        QCOMPARE(f.grid.rowAt(0), firstShown);

        AdjustGridColumns(&f.grid, 100, 33);
        QCOMPARE(f.grid.currentIndex(), f.model.index(current, 1));
        QCOMPARE(f.grid.rowAt(0), firstShown);
        QCOMPARE(f.grid.visualRect(f.model.index(current, 1)).top(), top);
        // Fitting must leave the grid with updates enabled.
        QVERIFY(f.grid.updatesEnabled());
    }

    void fittingReportsErrors_data()
    {
        // An empty failure means the Replay loses its session instead of a model throwing. report
        // is the one message expected through the callback; an empty report means none is expected
        // at all.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("report");
        QTest::newRow("lost session")
            << QString() << "NAPAKA AdjustGridColumns: OraError: ORA-03114: not connected to ORACLE";
        QTest::newRow("other failure") << "disk gone"
                                       << "NAPAKA AdjustGridColumns: runtime_error: disk gone";
        QTest::newRow("the one left unsaid")
            << "E: Multiple-step operation generated errors. Check each status value." << QString();
    }

    void fittingReportsErrors()
    {
        QFETCH(QString, failure);
        QFETCH(QString, report);

        // Batches of 30 leave more rows to fetch, so fitting reaches a fetch, and that fetch
        // fails.
        GridFixture f(people(500), 30);
        FailingModel other(failure);
        if (failure.isEmpty()) {
            f.db.loseSession();
        } else {
            // The armed FailingModel makes the grid's next fetch throw a runtime_error carrying
            // the failure text.
            f.grid.setModel(&other);
            other.armed = true;
        }
        const int before = f.grid.columnWidth(0);
        QStringList reports;
        // Each report the fitting code produces is collected here, so the test can compare the
        // exact list.
        AdjustGridColumns(&f.grid, 100, 33, [&](const QString& message) { reports << message; });
        QCOMPARE(reports, report.isEmpty() ? QStringList() : QStringList{report});
        // After a failure the widths stay as they were, updates are back on, and no override
        // cursor is left behind.
        QCOMPARE(f.grid.columnWidth(0), before);
        QVERIFY(f.grid.updatesEnabled());
        QVERIFY(!QApplication::overrideCursor());
        // other is destroyed before f, so the grid is detached first and is never left holding a
        // destroyed model.
        f.grid.setModel(nullptr);
    }

    void wheelMovesCurrentRow_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<bool>("focusable");
        QTest::addColumn<int>("start");
        // One plain notch moves 2 rows, with Shift 1 row, and with Ctrl a page of visible - 1
        // rows. From row 40, Ctrl up expects 40 - (visible - 1). Partial deltas add up: -60, -30
        // and -30 make one notch, while -60 alone moves nothing. Up from row 1 stops at row 0, and
        // a grid that cannot take focus does not move.
        QTest::addColumn<int>("pages"); // the expected row is start + pages * (visible rows - 1) + rows
        QTest::addColumn<int>("rows");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("down") << none << QList<int>{-120} << true << 10 << 0 << 2;
        QTest::newRow("up") << none << QList<int>{120} << true << 10 << 0 << -2;
        QTest::newRow("shift down") << shift << QList<int>{-120} << true << 10 << 0 << 1;
        QTest::newRow("shift up") << shift << QList<int>{120} << true << 10 << 0 << -1;
        QTest::newRow("ctrl down") << ctrl << QList<int>{-120} << true << 10 << 1 << 0;
        QTest::newRow("ctrl up") << ctrl << QList<int>{120} << true << 40 << -1 << 0;
        QTest::newRow("two notches at once") << none << QList<int>{-240} << true << 10 << 0 << 4;
        QTest::newRow("half notches add up") << shift << QList<int>{-60, -30, -30} << true << 10 << 0 << 1;
        QTest::newRow("half a notch is nothing") << none << QList<int>{-60} << true << 10 << 0 << 0;
        QTest::newRow("up at the top") << none << QList<int>{120} << true << 1 << 0 << -1;
        QTest::newRow("cannot take focus") << none << QList<int>{-120} << false << 10 << 0 << 0;
    }

    void wheelMovesCurrentRow()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QList<int>, deltas);
        QFETCH(bool, focusable);
        QFETCH(int, start);
        QFETCH(int, pages);
        QFETCH(int, rows);

        GridFixture f(people(1000));
        if (!focusable)
            f.grid.setFocusPolicy(Qt::NoFocus);
        f.grid.setCurrentIndex(f.model.index(start, 2));
        // visible counts only whole rows, using integer division of the viewport height by the row
        // height.
        const int visible = f.grid.viewport()->height() / f.grid.rowHeight(0);
        QVERIFY(visible > 3);
        QCOMPARE(f.grid.visibleRowCount(), visible);
        for (const int delta : deltas)
            sendWheel(f.grid.viewport(), delta, modifiers);
        QCOMPARE(f.grid.currentIndex(), f.model.index(start + pages * (visible - 1) + rows, 2));
    }

    // Row 99 is the last of the first 100 loaded rows, and one notch down moves 2 rows to row 101.
    // That row is past the loaded rows, so a second batch of 100 is fetched and rowCount becomes
    // 200.
    void wheelFetchesPastTheLoadedRows()
    {
        GridFixture f(people(1000));
        f.grid.setCurrentIndex(f.model.index(99, 0));
        sendWheel(f.grid.viewport(), -120, Qt::NoModifier);
        QCOMPARE(f.grid.currentIndex().row(), 101);
        QCOMPARE(f.model.rowCount(), 200);
        QCOMPARE(f.db.fetches(), (std::vector<qint64>{100, 100}));
    }

    // The wheel ends an edit in progress before it moves; the typed value is kept, not thrown away.
    void wheelKeepsTypedValue()
    {
        // A plain QStandardItemModel is enough here because editing needs no query.
        QStandardItemModel model(30, 2);
        TThemedDBGrid grid;
        grid.setModel(&model);
        grid.resize(400, 300);
        grid.show();
        const QModelIndex cell = model.index(3, 0);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(cell));
        QVERIFY(editor);
        editor->setText(QStringLiteral("typed"));
        // The wheel commits the editor into the model and closes it, then moves two rows from row
        // 3 to row 5.
        sendWheel(grid.viewport(), -120, Qt::NoModifier);
        QCOMPARE(model.data(cell).toString(), QStringLiteral("typed"));
        QVERIFY(!grid.indexWidget(cell));
        QCOMPARE(grid.currentIndex(), model.index(5, 0));
    }

    void titleStateRules_data()
    {
        // pressed counts only when title clicks are allowed. Otherwise the mouse being over the
        // title gives Hot, and nothing gives Normal.
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("underMouse");
        QTest::addColumn<TitleState>("state");
        QTest::newRow("pressed, clicks allowed") << true << true << false << TitleState::Pressed;
        QTest::newRow("pressed under mouse") << true << true << true << TitleState::Pressed;
        QTest::newRow("pressed, no clicks, under mouse") << true << false << true << TitleState::Hot;
        QTest::newRow("pressed, no clicks") << true << false << false << TitleState::Normal;
        QTest::newRow("under mouse") << false << true << true << TitleState::Hot;
        QTest::newRow("under mouse, no clicks") << false << false << true << TitleState::Hot;
        QTest::newRow("nothing") << false << true << false << TitleState::Normal;
    }

    void titleStateRules()
    {
        QFETCH(bool, pressed);
        QFETCH(bool, allow);
        QFETCH(bool, underMouse);
        QFETCH(TitleState, state);
        QCOMPARE(vexa::ui::titleStateFor(pressed, allow, underMouse), state);
    }

    void titlePressedUntilRelease_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("onBorder");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("click") << true << false << true;
        QTest::newRow("titles do not take clicks") << false << false << false;
        QTest::newRow("on the column border") << true << true << false;
    }

    void titlePressedUntilRelease()
    {
        QFETCH(bool, allow);
        QFETCH(bool, onBorder);
        QFETCH(bool, pressed);

        // The data rows cover an ordinary click, titles that do not take clicks, and a press on
        // the section border. A press on the border starts sizing instead of a press.
        GridFixture f(people(10));
        f.grid.setAllowTitleClick(allow);
        QSignalSpy clicks(&f.grid, &TThemedDBGrid::titleClicked);
        QHeaderView* header = f.grid.horizontalHeader();
        QWidget* titles = header->viewport();
        const int left = header->sectionViewportPosition(1);
        const QRect section(left, 0, header->sectionSize(1), titles->height());
        // One pixel inside the right edge of section 1 falls in the header's resize area.
        const QPoint at = onBorder ? QPoint(section.right() - 1, section.center().y()) : section.center();

        sendMouse(titles, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        // Each value in paintInfo() is one higher than the header's section index.
        QCOMPARE(f.grid.paintInfo().mouseInCol, 2); // the indicator column counts
        QCOMPARE(f.grid.titleState(1), TitleState::Hot);
        const QImage hot = titles->grab().toImage().copy(section);

        sendMouse(titles, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(f.grid.paintInfo().colPressed, pressed);
        QCOMPARE(f.grid.paintInfo().colPressedIdx, pressed ? 2 : -1);
        QCOMPARE(f.grid.paintInfo().colSizing, onBorder);
        QCOMPARE(f.grid.titleState(1), pressed ? TitleState::Pressed : TitleState::Hot);
        // A pressed title must paint differently from the hot one, and must look like it again
        // once released.
        QCOMPARE(titles->grab().toImage().copy(section) != hot, pressed);
        if (pressed)
            QCOMPARE(f.grid.trackedCell(), QPoint(2, 0));

        // still pressed while the button is held
        sendMouse(titles, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(f.grid.titleState(1), pressed ? TitleState::Pressed : TitleState::Hot);

        sendMouse(titles, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // The click is emitted on release, carrying the header's section index 1.
        QCOMPARE(clicks.count(), pressed ? 1 : 0);
        if (pressed)
            QCOMPARE(clicks.at(0).at(0).toInt(), 1);
        QCOMPARE(f.grid.paintInfo().colPressed, false);
        QCOMPARE(f.grid.paintInfo().colPressedIdx, -1);
        QCOMPARE(f.grid.paintInfo().colSizing, false);
        QCOMPARE(f.grid.titleState(1), TitleState::Hot);
        QCOMPARE(titles->grab().toImage().copy(section), hot);

        // Leaving the title area clears the tracked column and cell, so the title paints Normal.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(titles, &leave);
        QCOMPARE(f.grid.paintInfo().mouseInCol, -1);
        QCOMPARE(f.grid.trackedCell(), QPoint(-1, -1));
        QCOMPARE(f.grid.titleState(1), TitleState::Normal);
    }

    // A press that turns into dragging the column elsewhere is a move, not a click.
    void titleDragIsNoClick()
    {
        // Pressing in section 0 and releasing over section 2 drags the column, so colMoving is set
        // during the move and cleared on release.
        GridFixture f(people(10));
        QSignalSpy clicks(&f.grid, &TThemedDBGrid::titleClicked);
        QHeaderView* header = f.grid.horizontalHeader();
        QWidget* titles = header->viewport();
        const QPoint from(header->sectionViewportPosition(0) + 10, titles->height() / 2);
        const QPoint to(header->sectionViewportPosition(2) + 10, titles->height() / 2);
        sendMouse(titles, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendMouse(titles, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        QVERIFY(f.grid.paintInfo().colMoving);
        sendMouse(titles, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!f.grid.paintInfo().colMoving);
        // Section 0 no longer sits at visual position 0, so the drag really moved it.
        QVERIFY(header->visualIndex(0) != 0);
    }

    void indicatorRules_data()
    {
        // On the current row the state decides the mark: Arrow when browsing, Edit or Insert
        // otherwise. On any other row, selection alone gives MultiDot, whatever the state.
        QTest::addColumn<bool>("current");
        QTest::addColumn<RecordState>("state");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<Indicator>("mark");
        QTest::newRow("current row") << true << RecordState::Browse << false << Indicator::Arrow;
        QTest::newRow("current row, selected") << true << RecordState::Browse << true << Indicator::Arrow;
        QTest::newRow("editing") << true << RecordState::Edit << false << Indicator::Edit;
        QTest::newRow("inserting") << true << RecordState::Insert << true << Indicator::Insert;
        QTest::newRow("selected row") << false << RecordState::Edit << true << Indicator::MultiDot;
        QTest::newRow("other row") << false << RecordState::Insert << false << Indicator::None;
    }

    void indicatorRules()
    {
        QFETCH(bool, current);
        QFETCH(RecordState, state);
        QFETCH(bool, selected);
        QFETCH(Indicator, mark);
        QCOMPARE(vexa::ui::indicatorFor(current, state, selected), mark);
    }

    void indicatorMarksRows()
    {
        GridFixture f(people(50));
        QHeaderView* marks = f.grid.verticalHeader();
        // The vertical header serves as the 12 px indicator strip.
        QCOMPARE(marks->width(), 12);
        const auto section = [&](int row) {
            // The rectangle is shrunk by one pixel each way, so it stays inside its own row and
            // does not reach the next row.
            return QRect(0, marks->sectionViewportPosition(row), marks->width() - 1,
                         marks->sectionSize(row) - 1);
        };
        const auto picture = [&](int row) { return marks->viewport()->grab().toImage().copy(section(row)); };
        const auto darkIn = [&](int row) {
            return shadesIn(marks->viewport()->grab().toImage(), section(row)).dark;
        };

        f.grid.setCurrentIndex(f.model.index(3, 1));
        QVERIFY(darkIn(3) > 5);
        QCOMPARE(darkIn(2), 0);
        QCOMPARE(darkIn(4), 0);
        const QImage arrow = picture(3);

        // The edit mark must differ from the arrow, and going back to Browse must restore the
        // arrow exactly.
        f.grid.setRecordState(RecordState::Edit);
        QVERIFY(darkIn(3) > 5);
        QVERIFY(picture(3) != arrow);
        f.grid.setRecordState(RecordState::Browse);
        QCOMPARE(picture(3), arrow);

        f.grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
        f.grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        // Rows 5 and 7 are added to the selection while row 3 stays current.
        f.grid.selectionModel()->select(f.model.index(5, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        f.grid.selectionModel()->select(f.model.index(7, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(darkIn(5) > 0);
        QVERIFY(darkIn(7) > 0);
        QCOMPARE(darkIn(6), 0);
        QVERIFY(picture(5) != arrow);

        // moving the current row by wheel leaves the user's selection alone
        sendWheel(f.grid.viewport(), -120, Qt::NoModifier);
        QCOMPARE(f.grid.currentIndex().row(), 5);
        QVERIFY(f.grid.selectionModel()->isRowSelected(7, QModelIndex()));
        QCOMPARE(picture(5), arrow);
        QCOMPARE(darkIn(3), 0);
    }

    // Widths the user dragged stay with their columns when the query runs again.
    void columnWidthsKeptInStep()
    {
        GridFixture f(people(10));
        QHeaderView* header = f.grid.horizontalHeader();
        const int standard = header->defaultSectionSize();
        // Widths are recorded by field name, so the resized section is stored under NAME.
        header->resizeSection(1, 151); // what dragging the border does
        QCOMPARE(f.grid.gridColumns()[1].fieldName, QStringLiteral("NAME"));
        QCOMPARE(f.grid.gridColumns()[1].width, 151);

        // Re-running the same query keeps 151 for NAME, and column 0 keeps the header's default
        // size.
        f.model.open();
        QCOMPARE(f.grid.columnWidth(1), 151);
        QCOMPARE(f.grid.columnWidth(0), standard);

        // another result: columns of the same name keep their widths, each of two twins its own
        ResultSet twins;
        twins.columns = {{QStringLiteral("ID"), ColumnType::Number},
                         {QStringLiteral("ID"), ColumnType::Number},
                         {QStringLiteral("NAME"), ColumnType::Text},
                         {QStringLiteral("NEW"), ColumnType::Text}};
        // Columns are matched by name, and two columns with the same name are matched in order. So
        // the first ID takes the 77 just given to column 0 of the old result, the second ID gets
        // the default, NAME keeps 151, and the new column NEW gets the default.
        Replay other(twins, QStringLiteral("select id, id, name, new from twins"));
        other.query->open();
        header->resizeSection(0, 77);
        f.model.setQuery(other.query.get());
        QCOMPARE(f.grid.columnWidth(0), 77);
        QCOMPARE(f.grid.columnWidth(1), standard);
        QCOMPARE(f.grid.columnWidth(2), 151);
        QCOMPARE(f.grid.columnWidth(3), standard);
        // Once set, the second ID keeps 88 across a re-run, apart from the first ID's 77.
        header->resizeSection(1, 88);
        other.query->open();
        f.model.setQuery(other.query.get());
        QCOMPARE(f.grid.columnWidth(0), 77);
        QCOMPARE(f.grid.columnWidth(1), 88);

        // set together; hidden columns stay hidden
        f.grid.setColumnHidden(3, true);
        // Hidden column 3 stays hidden, and the widths given are recorded in gridColumns().
        f.grid.setColumnWidths({50, 60, 70, 80});
        QCOMPARE(f.grid.columnWidth(0), 50);
        QCOMPARE(f.grid.columnWidth(2), 70);
        QVERIFY(f.grid.isColumnHidden(3));
        QCOMPARE(f.grid.gridColumns()[2].width, 70);
        QVERIFY(f.grid.updatesEnabled());
        // other is destroyed before f, so the model drops its query first.
        f.model.setQuery(nullptr);
    }
};

// Creates the application object that widget tests need and runs every private slot of the test
// class.
QTEST_MAIN(TestThemedGrid)
#include "tst_TThemedDBGrid.moc"
