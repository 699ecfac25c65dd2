#include "SqlStringUtils.h"

namespace vexa::common {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

QStringList splitDelimitedText(const QString& text, QChar delimiter)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && isBlank(text.at(p)))
        ++p;
    while (p < n) {
        QString item;
        if (text.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text.at(p) == QLatin1Char('"')) {
                    if (p + 1 < n && text.at(p + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && !isBlank(text.at(p)) && text.at(p) != delimiter && text.at(p).unicode() != 0)
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        while (p < n && isBlank(text.at(p)))
            ++p;
        if (p < n && text.at(p) == delimiter) {
            if (p + 1 == n)
                items << QString();
            do {
                ++p;
            } while (p < n && isBlank(text.at(p)));
        } else if (p < n && text.at(p).unicode() == 0) {
            break;
        }
    }
    return items;
}

QString TVexaSqlHelper::String2SQlString(const QString& text, QChar delimiter)
{
    QStringList items = splitDelimitedText(text, delimiter);
    for (QString& item : items)
        item = QLatin1Char('\'') + QString(item).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    return items.join(delimiter);
}

qsizetype skipBlanksAndComments(const QString& text, qsizetype from)
{
    qsizetype i = from;
    for (;;) {
        while (i < text.size() && text.at(i).unicode() <= 0x20)
            ++i;
        if (text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? text.size() : end + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else {
            return i;
        }
    }
}

} // namespace vexa::common
