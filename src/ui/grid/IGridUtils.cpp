#include "IGridUtils.h"

#include "CThemedDBGrid.h"
#include "GridRoles.h"
#include "ResultModel.h"
#include "core/db/OraError.h"
#include "ui/dialogs/IDialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <exception>
#include <typeinfo>
#include <vector>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace vexa::ui {

namespace {

constexpr int kPadding = 6;
constexpr int kFitRows = 100;

// A harmless failure of the data access the program once used; the sites never saw it in a message box
// and should not start to.
const QString kIgnoredMessage =
    QStringLiteral("Multiple-step operation generated errors. Check each status value");

QString exceptionClassName(const std::exception& e)
{
    if (dynamic_cast<const db::OraError*>(&e))
        return QStringLiteral("OraError");
    QString name = QString::fromLatin1(typeid(e).name());
#if defined(__GNUG__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    if (status == 0 && demangled)
        name = QString::fromLatin1(demangled);
    std::free(demangled);
#endif
    // A class name as the users know it: "bad_alloc", not "std::bad_alloc" or "class std::bad_alloc".
    const qsizetype colon = name.lastIndexOf(QStringLiteral("::"));
    if (colon >= 0)
        name = name.mid(colon + 2);
    const qsizetype blank = name.lastIndexOf(u' ');
    return blank >= 0 ? name.mid(blank + 1) : name;
}

QString exceptionMessage(const std::exception& e)
{
    if (const auto* ora = dynamic_cast<const db::OraError*>(&e))
        return ora->message();
    return QString::fromLocal8Bit(e.what());
}

// Restores what fitting changes for its duration, however it ends.
class FitGuard {
public:
    explicit FitGuard(QTableView* grid) : m_grid(grid), m_updates(grid->updatesEnabled())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_grid->setUpdatesEnabled(false);
    }
    ~FitGuard()
    {
        m_grid->setUpdatesEnabled(m_updates);
        QApplication::restoreOverrideCursor();
    }
    FitGuard(const FitGuard&) = delete;
    FitGuard& operator=(const FitGuard&) = delete;

private:
    QTableView* m_grid;
    bool m_updates;
};

// Makes sure the model holds `rows` rows, or all it has when fewer; throws what fetching throws.
void fetchUpTo(QAbstractItemModel* model, const QModelIndex& root, int rows)
{
    auto* result = qobject_cast<ResultModel*>(model);
    while (model->rowCount(root) < rows && model->canFetchMore(root)) {
        const int before = model->rowCount(root);
        if (result)
            result->fetchRows(rows - before); // throws, unlike fetchMore()
        else
            model->fetchMore(root);
        if (model->rowCount(root) == before)
            break;
    }
}

} // namespace

int textWidth(const QFont& font, const QString& text)
{
    // Measured against an image rather than the screen, so that the result is the same with no window
    // shown and on the offscreen platform.
    static const QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetrics(font, &scratch).horizontalAdvance(text);
}

void paintNullCell(QPainter& painter, const QRect& cellRect, Qt::Alignment columnAlignment, const QFont& font)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(192, 192, 192)); // silver
    const int width = textWidth(font, kNullText);
    QRect textRect = cellRect;
    if (columnAlignment & Qt::AlignRight)
        textRect.setLeft(cellRect.right() + 1 - 3 - width);
    else if (columnAlignment & Qt::AlignHCenter)
        textRect.setLeft(cellRect.left() + (cellRect.width() - width) / 2);
    else
        textRect.setLeft(cellRect.left() + 2);
    textRect.setWidth(width);
    painter.setClipRect(cellRect, Qt::IntersectClip);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kNullText);
    painter.restore();
}

int fitColumnWidth(int startWidth, int titleTextWidth, int widestCellText, int capPercent, int gridWidth)
{
    int width = startWidth <= 0 ? startWidth : titleTextWidth + kPadding;
    if (widestCellText >= 0)
        width = std::max(width, widestCellText + kPadding);
    if (capPercent > 0)
        width = std::min(width, gridWidth * capPercent / 100);
    return width;
}

QString adjustGridColumnsErrorText(const QString& className, const QString& message)
{
    if (message.contains(kIgnoredMessage))
        return QString();
    return QStringLiteral("NAPAKA AdjustGridColumns: ") + className + QStringLiteral(": ") + message;
}

void AdjustGridColumns(QTableView* grid, int startWidth, int capPercent, const GridErrorSink& onError)
{
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    const QModelIndex root = grid ? grid->rootIndex() : QModelIndex();
    if (!model || model->columnCount(root) <= 0)
        return;

    const QModelIndex current = grid->currentIndex();
    const int firstShownRow = grid->verticalScrollBar()->value();
    QString error;
    {
        FitGuard guard(grid);
        try {
            const int columns = model->columnCount(root);
            const QFont titleFont = grid->horizontalHeader()->font();
            std::vector<int> titleWidths(std::size_t(columns), 0);
            std::vector<int> widest(std::size_t(columns), -1);
            for (int c = 0; c < columns; ++c)
                titleWidths[std::size_t(c)] =
                    textWidth(titleFont, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());

            fetchUpTo(model, root, kFitRows);
            const int rows = std::min(model->rowCount(root), kFitRows);
            const QFont cellFont = grid->font();
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const QModelIndex index = model->index(r, c, root);
                    const QString text = index.data(IsNullRole).toBool()
                                             ? kNullText
                                             : gridCellLine(index.data(Qt::DisplayRole).toString());
                    widest[std::size_t(c)] = std::max(widest[std::size_t(c)], textWidth(cellFont, text));
                }
            }

            const int minimum = grid->horizontalHeader()->minimumSectionSize();
            QList<int> widths;
            for (int c = 0; c < columns; ++c) {
                const int width = fitColumnWidth(startWidth, titleWidths[std::size_t(c)],
                                                 widest[std::size_t(c)], capPercent, grid->width());
                // A column fitted to nothing must not vanish: it keeps the header's least width.
                widths.append(std::max(width, minimum));
            }
            if (auto* themed = qobject_cast<TThemedDBGrid*>(grid)) {
                themed->setColumnWidths(widths);
            } else {
                for (int c = 0; c < columns; ++c) {
                    if (!grid->isColumnHidden(c))
                        grid->setColumnWidth(c, widths[c]);
                }
            }

            // The current row stays the current row, on the same line of the screen.
            if (current.isValid() && grid->currentIndex() != current)
                grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
            grid->verticalScrollBar()->setValue(firstShownRow);
        } catch (const std::exception& e) {
            error = adjustGridColumnsErrorText(exceptionClassName(e), exceptionMessage(e));
        }
    }
    if (error.isEmpty())
        return;
    if (onError)
        onError(error);
    else
        MessageDlg(error, MsgDlgType::Error, MsgDlgBtn::OK, 0, grid);
}

} // namespace vexa::ui
