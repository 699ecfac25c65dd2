/*
 * Turns a result's labels and row display texts into output lines: a ">>>" marker, a header of
 * labels each padded by three blanks, an 80-dash rule, then one joined line per row.
 */
#include "core/worksheet/ResultText.h"

namespace vexa::worksheet {

QStringList resultAsText(const QStringList& labels, const std::vector<QStringList>& rows,
                         const QString& separator)
{
    QStringList out;
    out.reserve(int(rows.size()) + 3);
    out << QStringLiteral(">>>");
    QString header;
    for (const QString& label : labels)
        header += label + QStringLiteral("   ");
    out << header << QString(80, QLatin1Char('-'));
    for (const QStringList& row : rows)
        out << row.join(separator);
    return out;
}

} // namespace vexa::worksheet
