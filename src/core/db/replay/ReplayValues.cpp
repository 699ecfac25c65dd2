#include "ReplayValues.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace vexa::db::replay {

namespace {
// Far beyond Oracle's NUMBER range; only keeps a hostile exponent from producing endless zeros.
constexpr int MaxExponent = 400;

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isNullish(const Value& v)
{
    return v.isNull() || (v.kind() == Value::Kind::Text && v.toString().isEmpty());
}

std::optional<QDateTime> dateOf(const Value& v)
{
    if (v.kind() == Value::Kind::Date)
        return v.toDateTime();
    if (v.kind() == Value::Kind::Text)
        return parseDateText(v.toString().trimmed());
    return std::nullopt;
}
} // namespace

QString bindKey(const QString& name)
{
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return key.toUpper();
}

std::optional<QString> canonicalDecimal(const QString& text, bool allowExponent)
{
    const QString s = text.trimmed();
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');

    QString digits;
    qsizetype intDigits = 0;
    for (; i < n && isDigit(s[i]); ++i, ++intDigits)
        digits += s[i];
    if (i < n && s[i] == QLatin1Char('.')) {
        for (++i; i < n && isDigit(s[i]); ++i)
            digits += s[i];
    }
    if (digits.isEmpty())
        return std::nullopt;

    qsizetype exponent = 0;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        if (!allowExponent)
            return std::nullopt;
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            expNegative = s[i++] == QLatin1Char('-');
        const qsizetype start = i;
        for (; i < n && isDigit(s[i]); ++i) {
            exponent = exponent * 10 + (s[i].unicode() - u'0');
            if (exponent > MaxExponent)
                return std::nullopt;
        }
        if (i == start)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // The value is 0.<digits> * 10^point; drop the zeros that carry no information on either side.
    qsizetype point = intDigits + exponent;
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
        ++lead;
    digits.remove(0, lead);
    point -= lead;
    while (!digits.isEmpty() && digits.back() == QLatin1Char('0'))
        digits.chop(1);
    if (digits.isEmpty())
        return QStringLiteral("0");

    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

std::optional<QString> decimalFromDouble(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    return canonicalDecimal(QString::number(d, 'e', QLocale::FloatingPointShortest), true);
}

std::optional<QString> numberOf(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
        return QString::number(v.toInt());
    case Value::Kind::Float:
        return decimalFromDouble(v.toDouble());
    case Value::Kind::Decimal:
    case Value::Kind::Text:
        return canonicalDecimal(v.toString(), true);
    default:
        return std::nullopt;
    }
}

Value numberValue(const QString& canonical)
{
    if (!canonical.contains(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 i = canonical.toLongLong(&ok);
        if (ok)
            return Value::integer(i);
    }
    return Value::decimal(canonical);
}

QDateTime makeDate(const QDate& d, const QTime& t)
{
    // Oracle DATEs have no zone: local time, like every other date the program shows. A wall-clock time
    // that the local zone skips (a daylight-saving gap) still has to stand for itself.
    QDateTime dt(d, t);
    if (!dt.isValid())
        dt = QDateTime(d, t, Qt::UTC);
    return dt;
}

std::optional<QDateTime> parseDateText(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2}):(\\d{2}))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = m.hasCaptured(4)
                           ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                           : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return makeDate(date, time);
}

bool bindValueMatches(const Value& want, const Value& got)
{
    if (isNullish(want) || isNullish(got))
        return isNullish(want) && isNullish(got);
    if (want.isNumeric() || got.isNumeric()) {
        const std::optional<QString> a = numberOf(want);
        const std::optional<QString> b = numberOf(got);
        return a && b && *a == *b;
    }
    if (want.kind() == Value::Kind::Date || got.kind() == Value::Kind::Date) {
        // Compared as wall-clock digits: the time zone a QDateTime carries means nothing to an Oracle DATE.
        const std::optional<QDateTime> a = dateOf(want);
        const std::optional<QDateTime> b = dateOf(got);
        return a && b && a->isValid() && b->isValid() && a->date() == b->date() && a->time() == b->time();
    }
    if (want.kind() == Value::Kind::Binary || got.kind() == Value::Kind::Binary)
        return want.toBytes() == got.toBytes();
    return want.toString() == got.toString();
}

bool convertForBind(const Value& v, BindType type, Value* out)
{
    if (v.isNull()) {
        *out = Value();
        return true;
    }
    switch (type) {
    case BindType::Text:
    case BindType::LongText:
        if (v.kind() == Value::Kind::Text)
            *out = v;
        else
            *out = Value::text(numberOf(v).value_or(v.toString()));
        return true;
    case BindType::Integer: {
        const std::optional<QString> n = numberOf(v);
        bool ok = false;
        const qint64 i = n ? n->toLongLong(&ok) : 0;
        if (ok)
            *out = Value::integer(i);
        return ok;
    }
    case BindType::Float: {
        const std::optional<QString> n = numberOf(v);
        if (!n)
            return false;
        // An exact decimal stays exact, as the Oracle client binds it as a NUMBER.
        *out = v.kind() == Value::Kind::Decimal ? v : Value::real(n->toDouble());
        return true;
    }
    case BindType::Date: {
        const std::optional<QDateTime> d = dateOf(v);
        if (!d || !d->isValid())
            return false;
        *out = Value::date(*d);
        return true;
    }
    case BindType::Cursor:
        break;
    }
    return false;
}

} // namespace vexa::db::replay
