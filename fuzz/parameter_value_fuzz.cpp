// Parameter values, their definitions and the date format come from the database and from what users
// type. Whatever the four texts, the check never fails badly, an empty value always passes, and a value
// that passes is of its type and, where allowed values are defined, one of them.
#include "core/common/TextCodec.h"
#include "core/inspection/SystemParameters.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "parameter_value_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // type, allowed values, value and date format, one a line.
    const QString text = common::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList parts = text.split(QLatin1Char('\n'));
    const QString type = parts.value(0);
    const QString allowed = parts.value(1);
    const QString value = parts.value(2);
    const QString format = parts.value(3);

    check(!inspection::checkParameterValue(type, allowed, QString(), format).has_value());
    const std::optional<QString> failure = inspection::checkParameterValue(type, allowed, value, format);
    if (failure) {
        check(failure->startsWith(QLatin1String("Vrednost:  '") + value + QLatin1Char('\'')));
        check(failure->endsWith(QLatin1Char('!')));
        return 0;
    }
    if (value.isEmpty())
        return 0;
    const QString letter = type.trimmed().left(1).toUpper();
    if (letter == QLatin1String("N")) {
        bool ok = false;
        (void)value.trimmed().toLongLong(&ok);
        check(ok);
    }
    if (letter == QLatin1String("D"))
        check(QDate::fromString(value.trimmed(), inspection::qtDateFormat(format)).isValid());
    // A value without a comma is one of the listed values (a value with commas may match a run of them).
    if (!allowed.isEmpty() && !value.contains(QLatin1Char(',')))
        check(allowed.split(QLatin1Char(',')).contains(value));
    return 0;
}
