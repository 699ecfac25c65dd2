#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QTableView>

namespace vexa::ui {

// What a cell shows of a value: its first line, and when more lines follow, the first line and a mark
// that says so (the memo under the grid shows the whole value).
inline constexpr QStringView kMoreLinesMark = u" \u21b5\u2026";
QString gridCellLine(const QString& text);

// The record state an editing layer reports to the grid: it picks the mark beside the current row.
enum class RecordState { Browse, Edit, Insert };

enum class TitleState { Normal, Hot, Pressed };

// The marks of the indicator column; also the order of TThemedDBGrid::ourIndicators().
enum class Indicator { Arrow, Edit, Insert, MultiDot, MultiArrow, None };

// How a title is drawn: pressed only while titles take clicks, else hot under the mouse.
TitleState titleStateFor(bool pressedColumn, bool allowTitleClick, bool underMouse);
// The mark of one row: current rows show the record state, other rows the multi-selection dot.
Indicator indicatorFor(bool currentRow, RecordState state, bool inSelection);
// Rows one wheel notch moves: 2, 1 with Shift, a page less one row with Ctrl.
int wheelStep(Qt::KeyboardModifiers modifiers, int visibleRows);

// Mouse tracking of the title row. Column numbers count the indicator column when it is shown, so the
// first data column is 1 then; -1 means none.
struct PaintInfo {
    int mouseInCol = -1;
    bool colPressed = false;
    int colPressedIdx = -1;
    bool colSizing = false;
    bool colMoving = false;
};

// The data grid of every window: themed titles with hot and pressed states, an indicator column with the
// current-row mark, grey "null" in NULL cells, the wheel moving the current row, and column widths that
// are kept by field name when the rows are read again.
class TThemedDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool AllowTitleClick READ allowTitleClick WRITE setAllowTitleClick)

public:
    // A column as the grid remembers it between results.
    struct GridColumn {
        QString fieldName;
        int width = 0;
    };

    explicit TThemedDBGrid(QWidget* parent = nullptr);
    ~TThemedDBGrid() override;

    void setModel(QAbstractItemModel* model) override;

    bool allowTitleClick() const { return m_allowTitleClick; }
    void setAllowTitleClick(bool allow);

    RecordState recordState() const { return m_recordState; }
    void setRecordState(RecordState state);

    const PaintInfo& paintInfo() const { return m_paintInfo; }
    // The title cell last hovered or pressed as (grid column, 0); (-1, -1) for none.
    QPoint trackedCell() const { return m_cell; }
    TitleState titleState(int logicalColumn) const;
    Indicator indicator(int row) const;
    // Grid column number of a model column (counting the indicator column), -1 when it has none.
    int gridColumn(int logicalColumn) const;
    int logicalColumn(int gridColumn) const;
    bool indicatorShown() const;

    // Data rows that fit the visible area entirely.
    int visibleRowCount() const;
    // Moves the current row by `rows` (negative: back), fetching more rows when it runs past the last one.
    void moveCurrentBy(int rows);

    const QList<GridColumn>& gridColumns() const { return m_columns; }
    // Sets the widths of the model's columns in one update; hidden columns are left alone.
    void setColumnWidths(const QList<int>& widths);

    // The five indicator pictures, in the order of Indicator.
    const QList<QPixmap>& ourIndicators() const { return m_ourIndicators; }

Q_SIGNALS:
    void titleClicked(int logicalColumn);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void changeEvent(QEvent* event) override;

private:
    friend class ThemedTitleHeader;
    friend class IndicatorHeader;

    void finishEditing();
    void rememberColumns();
    void restoreColumns();
    void columnResized(int logicalColumn, int oldWidth, int newWidth);
    void updateTitle(int gridColumn);
    void updateIndicators();
    void applyRowHeight();
    bool canTakeFocus() const;

    // Title mouse tracking, driven by the title header.
    void titlePressed(const QPoint& pos, Qt::MouseButton button, bool onBorder);
    void titleMoved(const QPoint& pos, Qt::MouseButtons buttons);
    // Returns the column clicked (pressed and released on the same title), -1 for none.
    int titleReleased(const QPoint& pos, Qt::MouseButton button);
    void titleLeft();
    void titleMoveEnded();

    QList<QPixmap> m_ourIndicators;
    PaintInfo m_paintInfo;
    QPoint m_cell{-1, -1};
    QPoint m_pressPos;
    bool m_pressOnTitle = false;
    bool m_allowTitleClick = true;
    RecordState m_recordState = RecordState::Browse;
    QList<GridColumn> m_columns;
    QList<GridColumn> m_previousColumns;
    bool m_restoringColumns = false;
    int m_wheelRemainder = 0;
};

} // namespace vexa::ui
