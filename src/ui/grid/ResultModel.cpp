#include "ResultModel.h"

#include "GridRoles.h"
#include "core/worksheet/ScriptRun.h"

#include <QMetaObject>
#include <exception>

namespace vexa::ui {

namespace {

QVariant nativeValue(const db::Value& v)
{
    using Kind = db::Value::Kind;
    switch (v.kind()) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
        return QVariant(v.toInt());
    case Kind::Float:
        return QVariant(v.toDouble());
    case Kind::Date:
        return QVariant(v.toDateTime());
    case Kind::Binary:
        return QVariant(v.toBytes());
    case Kind::Text:
    case Kind::Decimal:
        break;
    }
    return QVariant(v.toString());
}

} // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

ResultModel::~ResultModel() = default;

void ResultModel::attach(db::Query* query)
{
    m_query = query;
    m_failed = false;
    m_fetchError.clear();
    m_columns = (query && query->isOpen()) ? query->columns() : QList<db::ColumnInfo>();
    m_store.reset(int(m_columns.size()));
    m_shownRows = 0;
    if (!m_query || !m_query->isOpen())
        return;
    std::exception_ptr failure;
    if (m_fetchAll || m_query->fetchAll()) {
        m_query->setFetchSize(allBatchRows());
        while (!failure && canFetchMore() && takeRows(allBatchRows(), &failure) > 0) {
        }
    } else {
        // The query has fetched its first batch when it opened; what is missing comes in batches of ours.
        m_query->setFetchSize(m_batchRows);
        takeRows(m_batchRows, &failure);
    }
    m_query->setFetchSize(m_batchRows);
    // Called within a model reset: views learn of the rows when the reset ends.
    m_shownRows = m_store.rowCount();
    if (failure)
        std::rethrow_exception(failure);
}

void ResultModel::setQuery(db::Query* query)
{
    beginResetModel();
    try {
        attach(query);
    } catch (const db::OraError& e) {
        endResetModel();
        const QString message = e.message();
        QMetaObject::invokeMethod(
            this, [this, message] { Q_EMIT fetchFailed(message); }, Qt::QueuedConnection);
        return;
    }
    endResetModel();
}

void ResultModel::open()
{
    if (!m_query)
        return;
    beginResetModel();
    m_columns.clear();
    m_store.reset(0);
    m_shownRows = 0;
    try {
        m_query->setFetchAll(false);
        m_query->setFetchSize(m_fetchAll ? allBatchRows() : m_batchRows);
        m_query->open();
        attach(m_query);
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

void ResultModel::setDateFormat(const QString& format)
{
    if (format == m_dateFormat)
        return;
    m_dateFormat = format;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int ResultModel::rowIdColumn() const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].type == db::ColumnType::RowId)
            return c;
    }
    return -1;
}

const db::Value* ResultModel::overriddenValue(int, int) const
{
    return nullptr;
}

void ResultModel::rowValuesChanged(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool ResultModel::isNull(int row, int column) const
{
    if (const db::Value* v = overriddenValue(row, column))
        return v->isNull();
    return m_store.isNull(row, column);
}

db::Value ResultModel::value(int row, int column) const
{
    if (const db::Value* v = overriddenValue(row, column))
        return *v;
    return m_store.value(row, column);
}

QString ResultModel::displayText(int row, int column) const
{
    if (const db::Value* v = overriddenValue(row, column))
        return worksheet::valueText(*v, m_dateFormat);
    return m_store.text(row, column, m_dateFormat);
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return isNull(index.row(), index.column()) ? QVariant()
                                                   : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole:
        return nativeValue(value(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        // Numbers line up on their last digit, as in every report the users know.
        return m_columns[index.column()].type == db::ColumnType::Number
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    case IsNullRole:
        return isNull(index.row(), index.column());
    default:
        return QVariant();
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[section].name;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

bool ResultModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_query && m_query->isOpen() && !m_failed && !m_query->exhausted();
}

void ResultModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QString message;
    try {
        fetchRows(m_batchRows);
        return;
    } catch (const db::OraError& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
        m_failed = true;
        m_fetchError = message;
    }
    QMetaObject::invokeMethod(
        this, [this, message] { Q_EMIT fetchFailed(message); }, Qt::QueuedConnection);
}

int ResultModel::takeRows(int maxRows, std::exception_ptr* failure)
{
    std::vector<db::Row> rows;
    rows.reserve(std::size_t(std::min(maxRows, m_query->fetchSize())));
    try {
        m_query->takeRows(maxRows, rows);
    } catch (const db::OraError& e) {
        m_failed = true;
        m_fetchError = e.message();
        *failure = std::current_exception();
    }
    m_store.append(rows);
    return int(rows.size());
}

void ResultModel::announceRows()
{
    if (m_store.rowCount() <= m_shownRows)
        return;
    beginInsertRows(QModelIndex(), m_shownRows, m_store.rowCount() - 1);
    m_shownRows = m_store.rowCount();
    endInsertRows();
}

int ResultModel::fetchRows(int maxRows)
{
    if (maxRows <= 0 || !canFetchMore())
        return 0;
    std::exception_ptr failure;
    const int added = takeRows(maxRows, &failure);
    announceRows();
    if (failure)
        std::rethrow_exception(failure);
    return added;
}

void ResultModel::fetchAllRows()
{
    if (!canFetchMore())
        return;
    // One notice for all the rows: a view told of every batch would rebuild its row sections a
    // thousand times for a million rows.
    m_query->setFetchSize(allBatchRows());
    std::exception_ptr failure;
    while (!failure && canFetchMore() && takeRows(allBatchRows(), &failure) > 0) {
    }
    m_query->setFetchSize(m_batchRows);
    announceRows();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vexa::ui
