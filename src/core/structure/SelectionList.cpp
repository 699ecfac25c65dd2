#include "SelectionList.h"

#include "core/common/IniFile.h"

namespace vexa::structure {

namespace {
const QString kSection = QStringLiteral("SELECTED");
}

QString SelectionEntry::table() const
{
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

QString SelectionEntry::owner() const
{
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QStringList SelectionEntry::columnList() const
{
    return columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString selectionText(const QString& table, const QString& owner)
{
    return table + QLatin1Char('.') + owner;
}

std::vector<SelectionEntry> loadSelection(const common::IniFile& ini)
{
    std::vector<SelectionEntry> out;
    const int count = ini.readInt(kSection, QStringLiteral("S_STEVILO"), 0);
    // A count beyond the keys present must not make the loop run for ever: no entry can exist past the
    // number of keys in the section.
    const int limit = std::min(count, int(ini.keys(kSection).size()));
    for (int n = 1; n <= limit; ++n) {
        SelectionEntry e;
        e.text = ini.readString(kSection, QStringLiteral("S_TAB%1").arg(n));
        if (e.text.isEmpty())
            continue;
        e.columns = ini.readString(kSection, QStringLiteral("S_COL%1").arg(n));
        e.filter = ini.readString(kSection, QStringLiteral("S_FILT%1").arg(n));
        out.push_back(e);
    }
    return out;
}

void storeSelection(common::IniFile& ini, const std::vector<SelectionEntry>& entries)
{
    ini.removeSection(kSection);
    int n = 0;
    for (const SelectionEntry& e : entries) {
        if (e.text.isEmpty())
            continue;
        ++n;
        ini.writeString(kSection, QStringLiteral("S_TAB%1").arg(n), e.text);
        ini.writeString(kSection, QStringLiteral("S_COL%1").arg(n), e.columns);
        // A filter typed over several lines is kept on one: the file holds one line per key.
        QString filter = e.filter;
        filter.replace(QLatin1String("\r\n"), QLatin1String(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        filter.replace(QLatin1Char('\r'), QLatin1Char(' '));
        ini.writeString(kSection, QStringLiteral("S_FILT%1").arg(n), filter);
    }
    ini.writeInt(kSection, QStringLiteral("S_STEVILO"), n);
}

} // namespace vexa::structure
