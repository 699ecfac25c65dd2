#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::worksheet {

// A query result as lines of the output text ("Convert select results into string"): ">>>", the column
// labels each followed by three blanks, a line of 80 "-", then each row's display texts joined by
// `separator` (the column separator of the settings, already turned into characters by pretvoriDescriptor).
QStringList resultAsText(const QStringList& labels, const std::vector<QStringList>& rows,
                         const QString& separator);

} // namespace vexa::worksheet
