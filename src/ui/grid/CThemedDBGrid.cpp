#include "CThemedDBGrid.h"

#include "GridRoles.h"
#include "IGridUtils.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

namespace vexa::ui {

namespace {

constexpr int kIndicatorWidth = 12;
constexpr int kArrowSize = 5;
constexpr int kWheelNotch = 120;

// The hand-drawn current-row arrow: a white arrow one pixel to the right under a black one, so that the
// black arrow gets a light edge on any background.
void drawArrow(QPainter& painter, const QRect& cell)
{
    const int top = cell.top() + (cell.height() - 2 * kArrowSize) / 2;
    const auto triangle = [&](int left, const QColor& colour) {
        const QPolygon points({QPoint(left, top), QPoint(left + kArrowSize, top + kArrowSize),
                               QPoint(left, top + 2 * kArrowSize)});
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawPolygon(points);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    triangle(cell.left() + 4, Qt::white);
    triangle(cell.left() + 3, Qt::black);
    painter.restore();
}

QList<QPixmap> makeIndicators()
{
    // Drawn here rather than loaded: the pictures must match the hand-drawn arrow and need no files.
    const QSize size(9, 11);
    QList<QPixmap> pictures;
    for (int i = 0; i < 5; ++i) {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        switch (Indicator(i)) {
        case Indicator::Arrow:
            p.drawPolygon(QPolygon({QPoint(2, 0), QPoint(7, 5), QPoint(2, 10)}));
            break;
        case Indicator::Edit: // a text cursor: the row is being changed
            p.drawLine(4, 1, 4, 9);
            p.drawLine(2, 0, 3, 0);
            p.drawLine(5, 0, 6, 0);
            p.drawLine(2, 10, 3, 10);
            p.drawLine(5, 10, 6, 10);
            break;
        case Indicator::Insert: // an asterisk: a new row
            p.drawLine(4, 2, 4, 8);
            p.drawLine(1, 5, 7, 5);
            p.drawLine(2, 3, 6, 7);
            p.drawLine(2, 7, 6, 3);
            break;
        case Indicator::MultiDot:
            p.drawEllipse(QRect(2, 3, 4, 4));
            break;
        case Indicator::MultiArrow:
            p.drawPolygon(QPolygon({QPoint(0, 1), QPoint(4, 5), QPoint(0, 9)}));
            p.drawEllipse(QRect(5, 4, 3, 3));
            break;
        case Indicator::None:
            break;
        }
        pictures.append(pixmap);
    }
    return pictures;
}

// Paints cells as the grid has always drawn them: the text 2 pixels in from the aligned edge (fitting
// adds 6 pixels to the widest text and relies on it), and the grey "null" of a NULL value.
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        if (index.data(IsNullRole).toBool()) {
            paintNullCell(*painter, opt.rect, opt.displayAlignment, opt.font);
            return;
        }
        if (text.isEmpty())
            return;
        const QRect textRect = opt.rect.adjusted(2, 0, -2, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(opt.rect, Qt::IntersectClip);
        // One line per cell; a cut text ends in an ellipsis so that nobody takes it for the whole value.
        const QString shown =
            QFontMetrics(opt.font).elidedText(gridCellLine(text), Qt::ElideRight, textRect.width());
        painter->drawText(textRect,
                          int(opt.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter |
                              Qt::TextSingleLine,
                          shown);
        painter->restore();
    }
};

} // namespace

QString gridCellLine(const QString& text)
{
    // The item delegate hands a value's line feeds over as Unicode line separators.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n\\x{2028}\\x{2029}]"));
    const qsizetype end = text.indexOf(lineEnd);
    if (end < 0)
        return text;
    return text.left(end).append(kMoreLinesMark);
}

TitleState titleStateFor(bool pressedColumn, bool allowTitleClick, bool underMouse)
{
    if (pressedColumn && allowTitleClick)
        return TitleState::Pressed;
    return underMouse ? TitleState::Hot : TitleState::Normal;
}

Indicator indicatorFor(bool currentRow, RecordState state, bool inSelection)
{
    if (currentRow) {
        switch (state) {
        case RecordState::Edit:
            return Indicator::Edit;
        case RecordState::Insert:
            return Indicator::Insert;
        case RecordState::Browse:
            break;
        }
        return Indicator::Arrow;
    }
    return inSelection ? Indicator::MultiDot : Indicator::None;
}

int wheelStep(Qt::KeyboardModifiers modifiers, int visibleRows)
{
    if (modifiers & Qt::ControlModifier)
        return std::max(visibleRows - 1, 1);
    if (modifiers & Qt::ShiftModifier)
        return 1;
    return 2;
}

// The title row: header items in normal, hot or pressed state, and the mouse tracking behind them.
class ThemedTitleHeader : public QHeaderView {
public:
    explicit ThemedTitleHeader(TThemedDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        // Clicks are the grid's (titleClicked), not Qt's column selection.
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionsMovable(true);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Within the grip margin of a resizable section edge, where a press starts sizing rather than a click.
    bool onBorder(const QPoint& pos) const
    {
        const int visual = visualIndexAt(pos.x());
        if (visual < 0)
            return false;
        const int logical = logicalIndex(visual);
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int left = sectionViewportPosition(logical);
        if (pos.x() > left + sectionSize(logical) - grip)
            return sectionResizeMode(logical) == Interactive;
        if (pos.x() < left + grip) {
            for (int v = visual - 1; v >= 0; --v) {
                const int before = logicalIndex(v);
                if (!isSectionHidden(before))
                    return sectionResizeMode(before) == Interactive;
            }
        }
        return false;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.section = logicalIndex;
        opt.orientation = Qt::Horizontal;
        const TitleState state = m_grid->titleState(logicalIndex);
        // A pressed item sits one pixel in from its neighbours. Normal and hot items keep the section's
        // own rectangle: widened, they would cover the separator that the style draws at their edge.
        QRect itemRect = rect;
        if (state == TitleState::Pressed) {
            itemRect = rect.adjusted(1, -1, -1, 1);
            opt.state |= QStyle::State_Sunken | QStyle::State_On;
        } else {
            opt.state |= QStyle::State_Raised;
            if (state == TitleState::Hot)
                opt.state |= QStyle::State_MouseOver;
        }
        opt.rect = itemRect;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        // Not every style draws hot and pressed header items differently; the user must see both.
        if (state == TitleState::Hot) {
            QColor tint = palette().color(QPalette::Highlight);
            tint.setAlpha(40);
            painter->fillRect(itemRect, tint);
        } else if (state == TitleState::Pressed) {
            painter->fillRect(itemRect, QColor(0, 0, 0, 45));
        }

        QAbstractItemModel* m = model();
        const QString caption = m ? m->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        const QVariant alignmentData =
            m ? m->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole) : QVariant();
        const Qt::Alignment alignment =
            alignmentData.isValid() ? Qt::Alignment(alignmentData.toInt()) : defaultAlignment();
        const QVariant fontData = m ? m->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole) : QVariant();
        painter->setFont(fontData.isValid() ? fontData.value<QFont>() : font());
        painter->setPen(palette().color(QPalette::ButtonText));
        const QRect textRect = rect.adjusted(2, 0, -2, 0);
        painter->setClipRect(rect, Qt::IntersectClip);
        painter->drawText(textRect,
                          int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                          caption);
        painter->restore();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_grid->titlePressed(event->position().toPoint(), event->button(),
                             onBorder(event->position().toPoint()));
        QHeaderView::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_grid->titleMoved(event->position().toPoint(), event->buttons());
        QHeaderView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Decided before Qt ends a column move, which would otherwise look like a click.
        const int clicked = m_grid->titleReleased(event->position().toPoint(), event->button());
        QHeaderView::mouseReleaseEvent(event);
        if (clicked >= 0)
            Q_EMIT m_grid->titleClicked(clicked);
    }

    bool viewportEvent(QEvent* event) override
    {
        if (event->type() == QEvent::Leave)
            m_grid->titleLeft();
        return QHeaderView::viewportEvent(event);
    }

private:
    TThemedDBGrid* m_grid;
};

// The indicator column: plain fixed cells with the current-row mark and the multi-selection dots.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(TThemedDBGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

    QSize sizeHint() const override { return QSize(kIndicatorWidth, defaultSectionSize()); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        const Indicator mark = m_grid->indicator(logicalIndex);
        if (mark == Indicator::Arrow) {
            drawArrow(*painter, rect);
        } else if (mark != Indicator::None) {
            const QPixmap& picture = m_grid->ourIndicators()[int(mark)];
            const QPoint at(rect.left() + (rect.width() - picture.width()) / 2,
                            rect.top() + (rect.height() - picture.height()) / 2);
            painter->drawPixmap(at, picture);
        }
        painter->restore();
    }

    // Rows are not numbered; the width stays that of the marks whatever the model says.
    QSize sectionSizeFromContents(int) const override { return QSize(kIndicatorWidth, defaultSectionSize()); }

private:
    TThemedDBGrid* m_grid;
};

TThemedDBGrid::TThemedDBGrid(QWidget* parent) : QTableView(parent), m_ourIndicators(makeIndicators())
{
    auto* titles = new ThemedTitleHeader(this);
    setHorizontalHeader(titles);
    setVerticalHeader(new IndicatorHeader(this));
    setItemDelegate(new GridCellDelegate(this));
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    applyRowHeight();
    connect(titles, &QHeaderView::sectionResized, this, &TThemedDBGrid::columnResized);
    connect(titles, &QHeaderView::sectionMoved, this, &TThemedDBGrid::titleMoveEnded);
}

TThemedDBGrid::~TThemedDBGrid() = default;

void TThemedDBGrid::setModel(QAbstractItemModel* newModel)
{
    if (QAbstractItemModel* old = model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(newModel);
    m_previousColumns = m_columns;
    restoreColumns();
    if (!newModel)
        return;
    // Connected after the header's own handlers, so the header has rebuilt its sections when these run.
    connect(newModel, &QAbstractItemModel::modelAboutToBeReset, this, &TThemedDBGrid::rememberColumns);
    connect(newModel, &QAbstractItemModel::modelReset, this, &TThemedDBGrid::restoreColumns);
    connect(newModel, &QAbstractItemModel::columnsAboutToBeInserted, this, &TThemedDBGrid::rememberColumns);
    connect(newModel, &QAbstractItemModel::columnsInserted, this, &TThemedDBGrid::restoreColumns);
    connect(newModel, &QAbstractItemModel::columnsAboutToBeRemoved, this, &TThemedDBGrid::rememberColumns);
    connect(newModel, &QAbstractItemModel::columnsRemoved, this, &TThemedDBGrid::restoreColumns);
}

void TThemedDBGrid::setAllowTitleClick(bool allow)
{
    m_allowTitleClick = allow;
    horizontalHeader()->viewport()->update();
}

void TThemedDBGrid::setRecordState(RecordState state)
{
    if (state == m_recordState)
        return;
    m_recordState = state;
    updateIndicators();
}

TitleState TThemedDBGrid::titleState(int logicalColumn) const
{
    const int column = gridColumn(logicalColumn);
    if (column < 0)
        return TitleState::Normal;
    return titleStateFor(m_paintInfo.colPressed && m_paintInfo.colPressedIdx == column, m_allowTitleClick,
                         m_paintInfo.mouseInCol == column);
}

Indicator TThemedDBGrid::indicator(int row) const
{
    const QModelIndex current = currentIndex();
    const bool multi = selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
    const bool selected = multi && selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
    return indicatorFor(current.isValid() && current.row() == row, m_recordState, selected);
}

bool TThemedDBGrid::indicatorShown() const
{
    return !verticalHeader()->isHidden();
}

int TThemedDBGrid::gridColumn(int logicalColumn) const
{
    const int visual = horizontalHeader()->visualIndex(logicalColumn);
    if (visual < 0)
        return -1;
    return visual + (indicatorShown() ? 1 : 0);
}

int TThemedDBGrid::logicalColumn(int gridColumn) const
{
    const int visual = gridColumn - (indicatorShown() ? 1 : 0);
    if (visual < 0 || visual >= horizontalHeader()->count())
        return -1;
    return horizontalHeader()->logicalIndex(visual);
}

int TThemedDBGrid::visibleRowCount() const
{
    const int height = viewport()->height();
    const int rowSize = std::max(verticalHeader()->defaultSectionSize(), 1);
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    int row = rowAt(0);
    if (row < 0)
        return height / rowSize;
    int count = 0;
    int bottom = 0;
    for (; row < rows; ++row) {
        if (isRowHidden(row))
            continue;
        const int end = rowViewportPosition(row) + rowHeight(row);
        if (end > height)
            return count;
        ++count;
        bottom = end;
    }
    // Fewer rows than the area holds: the rest would be rows of the usual height.
    return count + (height - bottom) / rowSize;
}

void TThemedDBGrid::moveCurrentBy(int rows)
{
    QAbstractItemModel* m = model();
    const QModelIndex root = rootIndex();
    if (!m || rows == 0 || m->rowCount(root) == 0)
        return;
    const QModelIndex current = currentIndex();
    const int from = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : 0;
    while (column < m->columnCount(root) - 1 && isColumnHidden(column))
        ++column;
    const int target = from + rows;
    while (target >= m->rowCount(root) && m->canFetchMore(root)) {
        const int before = m->rowCount(root);
        m->fetchMore(root);
        if (m->rowCount(root) == before)
            break;
    }
    const int row = std::clamp(target, 0, m->rowCount(root) - 1);
    if (current.isValid() && row == from)
        return;
    // A multi-row selection is the user's; moving the current row must not undo it.
    const bool multi = selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::NoUpdate;
    if (!multi && selectionMode() != NoSelection) {
        flags = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == SelectRows)
            flags |= QItemSelectionModel::Rows;
    }
    selectionModel()->setCurrentIndex(m->index(row, column, root), flags);
}

void TThemedDBGrid::setColumnWidths(const QList<int>& widths)
{
    const int columns = model() ? std::min(int(widths.size()), model()->columnCount(rootIndex())) : 0;
    int changes = 0;
    for (int c = 0; c < columns; ++c) {
        if (!isColumnHidden(c) && columnWidth(c) != widths[c])
            ++changes;
    }
    // One repaint for all the columns instead of one for each.
    const bool batch = changes > 1 && updatesEnabled();
    if (batch)
        setUpdatesEnabled(false);
    for (int c = 0; c < columns; ++c) {
        if (!isColumnHidden(c) && columnWidth(c) != widths[c])
            setColumnWidth(c, widths[c]);
    }
    if (batch)
        setUpdatesEnabled(true);
}

void TThemedDBGrid::wheelEvent(QWheelEvent* event)
{
    finishEditing();
    if (!canTakeFocus()) {
        event->ignore();
        return;
    }
    // Some platforms turn Shift+wheel into a sideways turn; it still means "one row" here.
    int delta = event->angleDelta().y();
    if (delta == 0 && (event->modifiers() & Qt::ShiftModifier))
        delta = event->angleDelta().x();
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / kWheelNotch;
    m_wheelRemainder -= notches * kWheelNotch;
    if (notches != 0)
        moveCurrentBy(-notches * wheelStep(event->modifiers(), visibleRowCount()));
    event->accept();
}

void TThemedDBGrid::finishEditing()
{
    if (state() != EditingState)
        return;
    // The typed value is kept, as when the user moves to another row by keyboard; dropping it on a turn
    // of the wheel would lose work without a word.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool TThemedDBGrid::canTakeFocus() const
{
    return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus;
}

void TThemedDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    updateIndicators();
}

void TThemedDBGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    updateIndicators();
}

void TThemedDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

void TThemedDBGrid::applyRowHeight()
{
    // Dense rows, as a database grid has them: the text and a few pixels, not the style's roomy default.
    const int height = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(std::min(height, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(height);
}

void TThemedDBGrid::updateIndicators()
{
    verticalHeader()->viewport()->update();
}

void TThemedDBGrid::updateTitle(int)
{
    horizontalHeader()->viewport()->update();
}

void TThemedDBGrid::rememberColumns()
{
    m_previousColumns = m_columns;
}

void TThemedDBGrid::restoreColumns()
{
    m_columns.clear();
    QAbstractItemModel* m = model();
    if (!m)
        return;
    const int count = m->columnCount(rootIndex());
    QList<bool> used(m_previousColumns.size(), false);
    for (int c = 0; c < count; ++c) {
        const QString name = m->headerData(c, Qt::Horizontal).toString();
        int width = -1;
        // By name, each remembered column used once: two columns of one name keep their own widths.
        for (int i = 0; i < m_previousColumns.size(); ++i) {
            if (!used[i] && m_previousColumns[i].fieldName == name) {
                used[i] = true;
                width = m_previousColumns[i].width;
                break;
            }
        }
        // Qt's header keeps its section sizes by position through a reset; a column new to the grid must
        // not take over the width of whatever stood in its place before.
        if (width <= 0)
            width = horizontalHeader()->defaultSectionSize();
        if (horizontalHeader()->sectionSize(c) != width)
            horizontalHeader()->resizeSection(c, width);
        m_columns.append({name, width});
    }
}

void TThemedDBGrid::columnResized(int logicalColumn, int, int newWidth)
{
    if (logicalColumn >= 0 && logicalColumn < m_columns.size())
        m_columns[logicalColumn].width = newWidth;
}

void TThemedDBGrid::titlePressed(const QPoint& pos, Qt::MouseButton button, bool onBorder)
{
    m_pressPos = pos;
    m_pressOnTitle = false;
    if (button != Qt::LeftButton)
        return;
    if (onBorder) {
        m_paintInfo.colSizing = true;
        return;
    }
    const int logical = horizontalHeader()->logicalIndexAt(pos);
    if (logical < 0)
        return;
    m_pressOnTitle = true;
    if (!m_allowTitleClick)
        return;
    m_paintInfo.colPressed = true;
    m_paintInfo.colPressedIdx = gridColumn(logical);
    m_cell = QPoint(m_paintInfo.colPressedIdx, 0);
    updateTitle(m_paintInfo.colPressedIdx);
}

void TThemedDBGrid::titleMoved(const QPoint& pos, Qt::MouseButtons buttons)
{
    const int logical = horizontalHeader()->logicalIndexAt(pos);
    const int column = logical >= 0 ? gridColumn(logical) : -1;
    if (column != m_paintInfo.mouseInCol) {
        const int left = m_paintInfo.mouseInCol;
        m_paintInfo.mouseInCol = column;
        if (column >= 0 && !m_paintInfo.colPressed)
            m_cell = QPoint(column, 0);
        updateTitle(left);
        updateTitle(column);
    }
    if (m_pressOnTitle && (buttons & Qt::LeftButton) && horizontalHeader()->sectionsMovable() &&
        (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        m_paintInfo.colMoving = true;
}

int TThemedDBGrid::titleReleased(const QPoint& pos, Qt::MouseButton button)
{
    int clicked = -1;
    if (button == Qt::LeftButton && m_paintInfo.colPressed && !m_paintInfo.colMoving &&
        !m_paintInfo.colSizing) {
        const int logical = horizontalHeader()->logicalIndexAt(pos);
        if (logical >= 0 && gridColumn(logical) == m_paintInfo.colPressedIdx)
            clicked = logical;
    }
    m_paintInfo.colSizing = false;
    m_paintInfo.colMoving = false;
    m_paintInfo.colPressed = false;
    m_paintInfo.colPressedIdx = -1;
    m_cell = QPoint(-1, -1);
    m_pressOnTitle = false;
    horizontalHeader()->viewport()->update();
    viewport()->update();
    return clicked;
}

void TThemedDBGrid::titleLeft()
{
    updateTitle(m_cell.x());
    m_paintInfo = PaintInfo();
    m_cell = QPoint(-1, -1);
    m_pressOnTitle = false;
}

void TThemedDBGrid::titleMoveEnded()
{
    m_paintInfo.colMoving = false;
    horizontalHeader()->viewport()->update();
}

} // namespace vexa::ui
