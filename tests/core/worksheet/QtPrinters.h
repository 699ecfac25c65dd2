#pragma once

#include <QString>
#include <ostream>

// Readable failure messages: gtest would otherwise print a QString as raw bytes. Line breaks are shown
// escaped, since they matter in these texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    QString shown = s;
    shown.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    *os << '"' << shown.toStdString() << '"';
}
