#include "ResultStore.h"

#include "core/worksheet/ScriptRun.h"

#include <QDateTime>
#include <algorithm>
#include <bit>
#include <limits>

namespace vexa::ui {

namespace packing {

namespace {
// Number word: mantissa * 64 + decimal flag * 32 + scale. 57 bits of mantissa hold every 17-digit decimal.
constexpr std::int64_t kMantissaLimit = std::int64_t(1) << 57;
constexpr int kMaxDecimalDigits = 17;
constexpr std::int64_t kMsPerDay = 86400000;
// Far beyond Oracle's years -4712..9999, near enough to keep the packed date well inside 63 bits.
constexpr qint64 kJulianDayLimit = 100000000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

bool packDecimal(const QString& digits, std::int64_t* word)
{
    // Only the one spelling that packedNumberText() gives back is packed; anything else ("007", "-0",
    // "1e5", ".5") is kept as it came.
    const qsizetype n = digits.size();
    const QChar* p = digits.constData();
    qsizetype i = 0;
    const bool negative = n > 0 && p[0] == u'-';
    if (negative)
        i = 1;
    const qsizetype wholeStart = i;
    while (i < n && p[i] >= u'0' && p[i] <= u'9')
        ++i;
    const qsizetype wholeLength = i - wholeStart;
    if (wholeLength == 0 || (wholeLength > 1 && p[wholeStart] == u'0'))
        return false;
    qsizetype scale = 0;
    if (i < n) {
        if (p[i] != u'.')
            return false;
        const qsizetype fractionStart = ++i;
        while (i < n && p[i] >= u'0' && p[i] <= u'9')
            ++i;
        scale = i - fractionStart;
        if (scale == 0)
            return false;
    }
    if (i != n || wholeLength + scale > kMaxDecimalDigits)
        return false;
    std::int64_t mantissa = 0;
    for (qsizetype k = wholeStart; k < n; ++k) {
        if (p[k] != u'.')
            mantissa = mantissa * 10 + (p[k].unicode() - u'0');
    }
    if (negative && mantissa == 0)
        return false;
    if (negative)
        mantissa = -mantissa;
    *word = mantissa * 64 + 32 + std::int64_t(scale);
    return true;
}

bool packInteger(qint64 value, std::int64_t* word)
{
    if (value <= -kMantissaLimit || value >= kMantissaLimit)
        return false;
    *word = value * 64;
    return true;
}

bool isPackedDecimal(std::int64_t word)
{
    return (word & 32) != 0;
}

QString packedNumberText(std::int64_t word)
{
    const std::int64_t mantissa = word >> 6;
    if (!isPackedDecimal(word))
        return QString::number(mantissa);
    const int scale = int(word & 31);
    std::uint64_t magnitude = mantissa < 0 ? std::uint64_t(-mantissa) : std::uint64_t(mantissa);
    // Digits from the right: the fraction (zero-padded to the scale), the point, then the whole part.
    char16_t buffer[32];
    int pos = 32;
    for (int k = 0; k < scale; ++k) {
        buffer[--pos] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    if (scale > 0)
        buffer[--pos] = u'.';
    do {
        buffer[--pos] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (mantissa < 0)
        buffer[--pos] = u'-';
    return QString(reinterpret_cast<const QChar*>(buffer + pos), 32 - pos);
}

db::Value unpackNumber(std::int64_t word)
{
    if (isPackedDecimal(word))
        return db::Value::decimal(packedNumberText(word));
    return db::Value::integer(word >> 6);
}

bool packDate(const QDateTime& dt, std::int64_t* word)
{
    const Qt::TimeSpec spec = dt.timeSpec();
    if (!dt.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC))
        return false;
    // date() and time() are the wall clock the value was made from: no zone conversion happens here.
    const qint64 day = dt.date().toJulianDay();
    if (day <= -kJulianDayLimit || day >= kJulianDayLimit)
        return false;
    const std::int64_t ms = day * kMsPerDay + dt.time().msecsSinceStartOfDay();
    *word = ms * 2 + (spec == Qt::UTC ? 1 : 0);
    return true;
}

QDateTime unpackDate(std::int64_t word)
{
    const bool utc = (word & 1) != 0;
    const std::int64_t ms = floorDiv(word, 2);
    const std::int64_t day = floorDiv(ms, kMsPerDay);
    const int msOfDay = int(ms - day * kMsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msOfDay),
                     utc ? Qt::UTC : Qt::LocalTime);
}

} // namespace packing

namespace {

constexpr int kChunkMask = ResultStore::kChunkRows - 1;
constexpr int kBitmapWords = ResultStore::kChunkRows / 64;

const db::Value& nullValue()
{
    static const db::Value v;
    return v;
}

void setBit(std::vector<std::uint64_t>& bits, int local)
{
    if (bits.empty())
        bits.assign(kBitmapWords, 0);
    bits[std::size_t(local) >> 6] |= std::uint64_t(1) << (local & 63);
}

bool testBit(const std::vector<std::uint64_t>& bits, int local)
{
    return !bits.empty() && (bits[std::size_t(local) >> 6] >> (local & 63) & 1) != 0;
}

template <typename T> std::size_t capacityBytes(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

QString displayText(const db::Value& v, const QString& dateFormat)
{
    return worksheet::valueText(v, dateFormat);
}

} // namespace

ResultStore::ResultStore(int columnCount)
{
    reset(columnCount);
}

void ResultStore::reset(int columnCount)
{
    m_columns.clear();
    m_columns.shrink_to_fit();
    m_columns.resize(std::size_t(std::max(columnCount, 0)));
    m_rows = 0;
}

void ResultStore::append(const db::Row& row)
{
    append(std::vector<db::Row>{row});
}

void ResultStore::append(const std::vector<db::Row>& rows)
{
    if (rows.empty())
        return;
    // Column by column: each pass writes into one column's arrays only, which keeps the writes together.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        Column& column = m_columns[c];
        int row = m_rows;
        for (const db::Row& values : rows) {
            const std::size_t chunk = std::size_t(row) >> kChunkShift;
            if (chunk == column.size())
                column.emplace_back();
            const int local = row & kChunkMask;
            const Segment* previous = chunk > 0 ? &column[chunk - 1] : nullptr;
            appendCell(column[chunk], local, c < values.size() ? values[c] : nullValue(), previous);
            if (local == kChunkMask)
                finish(column[chunk]);
            ++row;
        }
    }
    m_rows += int(rows.size());
}

void ResultStore::pad(Segment& seg, int local)
{
    const std::size_t want = std::size_t(local);
    if (seg.form == Form::Text) {
        if (seg.ends.size() < want)
            seg.ends.resize(want, seg.ends.empty() ? 0 : seg.ends.back());
    } else if (seg.form != Form::Unset) {
        if (seg.words.size() < want)
            seg.words.resize(want, 0);
    }
}

void ResultStore::finish(Segment& seg)
{
    seg.words.shrink_to_fit();
    seg.ends.shrink_to_fit();
    seg.chars.shrink_to_fit();
    seg.boxes.shrink_to_fit();
}

void ResultStore::appendCell(Segment& seg, int local, const db::Value& v, const Segment* previous)
{
    using Kind = db::Value::Kind;
    Form form = Form::Unset;
    std::int64_t word = 0;
    QString text;
    switch (v.kind()) {
    case Kind::Null:
        setBit(seg.nulls, local);
        return;
    case Kind::Integer: {
        const qint64 i = v.toInt();
        form = packing::packInteger(i, &word) ? Form::Number : Form::Integer;
        if (form == Form::Integer)
            word = i;
        break;
    }
    case Kind::Decimal:
        if (packing::packDecimal(v.toString(), &word))
            form = Form::Number;
        break;
    case Kind::Float:
        form = Form::Float;
        word = std::bit_cast<std::int64_t>(v.toDouble());
        break;
    case Kind::Date:
        if (packing::packDate(v.toDateTime(), &word))
            form = Form::Date;
        break;
    case Kind::Text:
        text = v.toString();
        if (text.size() <= kShortText)
            form = Form::Text;
        break;
    case Kind::Binary:
        break;
    }

    if (form != Form::Unset && seg.form == Form::Unset) {
        seg.form = form;
        // Chunks after the first are usually as large as the one before: size them once instead of
        // letting them grow by doubling.
        if (previous && previous->form == form) {
            if (form == Form::Text) {
                seg.ends.reserve(kChunkRows);
                seg.chars.reserve(previous->chars.size() + previous->chars.size() / 8);
            } else {
                seg.words.reserve(kChunkRows);
            }
        }
    }
    if (form == Form::Unset || form != seg.form) {
        setBit(seg.boxed, local);
        seg.boxes.emplace_back(std::uint16_t(local), v);
        return;
    }
    pad(seg, local);
    if (form == Form::Text) {
        const auto* units = reinterpret_cast<const char16_t*>(text.constData());
        seg.chars.insert(seg.chars.end(), units, units + text.size());
        seg.ends.push_back(std::uint32_t(seg.chars.size()));
    } else {
        seg.words.push_back(word);
    }
}

const ResultStore::Segment& ResultStore::segment(int row, int column) const
{
    return m_columns[std::size_t(column)][std::size_t(row) >> kChunkShift];
}

const db::Value* ResultStore::boxedValue(const Segment& seg, int local) const
{
    const auto it = std::lower_bound(seg.boxes.begin(), seg.boxes.end(), local,
                                     [](const auto& box, int l) { return int(box.first) < l; });
    return it != seg.boxes.end() && int(it->first) == local ? &it->second : nullptr;
}

bool ResultStore::isNull(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return true;
    return testBit(segment(row, column).nulls, row & kChunkMask);
}

db::Value ResultStore::value(int row, int column) const
{
    if (isNull(row, column))
        return db::Value();
    const Segment& seg = segment(row, column);
    const int local = row & kChunkMask;
    if (testBit(seg.boxed, local)) {
        const db::Value* v = boxedValue(seg, local);
        return v ? *v : db::Value();
    }
    const std::size_t i = std::size_t(local);
    switch (seg.form) {
    case Form::Number:
        return packing::unpackNumber(seg.words[i]);
    case Form::Integer:
        return db::Value::integer(seg.words[i]);
    case Form::Float:
        return db::Value::real(std::bit_cast<double>(seg.words[i]));
    case Form::Date:
        return db::Value::date(packing::unpackDate(seg.words[i]));
    case Form::Text: {
        const std::uint32_t start = i == 0 ? 0 : seg.ends[i - 1];
        return db::Value::text(QString(reinterpret_cast<const QChar*>(seg.chars.data() + start),
                                       qsizetype(seg.ends[i] - start)));
    }
    case Form::Unset:
        break;
    }
    return db::Value();
}

QString ResultStore::text(int row, int column, const QString& dateFormat) const
{
    if (isNull(row, column))
        return QString();
    const Segment& seg = segment(row, column);
    const int local = row & kChunkMask;
    const std::size_t i = std::size_t(local);
    if (testBit(seg.boxed, local)) {
        const db::Value* v = boxedValue(seg, local);
        return v ? displayText(*v, dateFormat) : QString();
    }
    switch (seg.form) {
    case Form::Number:
        return packing::packedNumberText(seg.words[i]);
    case Form::Integer:
        return QString::number(seg.words[i]);
    case Form::Date:
        return packing::unpackDate(seg.words[i]).toString(dateFormat);
    case Form::Float:
    case Form::Text:
        return value(row, column).toString();
    case Form::Unset:
        break;
    }
    return QString();
}

std::size_t ResultStore::bytesHeld() const
{
    std::size_t bytes = capacityBytes(m_columns);
    for (const Column& column : m_columns) {
        bytes += capacityBytes(column);
        for (const Segment& seg : column) {
            bytes += capacityBytes(seg.nulls) + capacityBytes(seg.boxed) + capacityBytes(seg.words) +
                     capacityBytes(seg.ends) + capacityBytes(seg.chars) + capacityBytes(seg.boxes);
            for (const auto& box : seg.boxes) {
                // A boxed text or RAW has its own heap block: its data and Qt's header of about 16 bytes.
                const db::Value::Kind kind = box.second.kind();
                if (kind == db::Value::Kind::Text || kind == db::Value::Kind::Decimal)
                    bytes += std::size_t(box.second.toString().size()) * 2 + 16;
                else if (kind == db::Value::Kind::Binary)
                    bytes += std::size_t(box.second.toBytes().size()) + 16;
            }
        }
    }
    return bytes;
}

} // namespace vexa::ui
