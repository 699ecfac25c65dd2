// Texts the structure browser takes from the user and the settings file: the row filter (upper-cased outside
// quotes), the filter a click on a column title extends, and the entries of the selection list.
#include "core/common/IniFile.h"
#include "core/structure/SelectionList.h"
#include "core/structure/TableDictionary.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "structure_texts_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

void filterRules(const QString& filter)
{
    const QString up = structure::upperFilter(filter);
    check(up.size() == filter.size());
    check(structure::upperFilter(up) == up);
    // Inside quotes nothing changes; outside every character is its upper case.
    QChar quote;
    for (int i = 0; i < filter.size(); ++i) {
        const QChar c = filter.at(i);
        if (!quote.isNull()) {
            check(up.at(i) == c);
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            check(up.at(i) == c);
            quote = c;
        } else {
            check(up.at(i) == c.toUpper());
        }
    }
}

void titleRule(const QString& filter, const QString& field)
{
    const structure::TitleClick t = structure::titleClick(filter, field);
    if (!t.extendFilter)
        return;
    check(!filter.trimmed().isEmpty());
    check(t.filter.startsWith(filter));
    check(t.filter.endsWith(field) || t.filter.endsWith(field + QLatin1Char('=')));
}

void selectionRules(const QString& text)
{
    structure::SelectionEntry e{text, text, text};
    if (text.contains(QLatin1Char('.')))
        check(e.table() + QLatin1Char('.') + e.owner() == text);
    else
        check(e.table() == text && e.owner().isEmpty());
    common::IniFile ini;
    ini.parse(text);
    const std::vector<structure::SelectionEntry> loaded = structure::loadSelection(ini);
    structure::storeSelection(ini, loaded);
    check(structure::loadSelection(ini).size() <= loaded.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    filterRules(input);
    const int cut = input.indexOf(QLatin1Char('|'));
    if (cut >= 0)
        titleRule(input.left(cut), input.mid(cut + 1).trimmed());
    selectionRules(input);
    return 0;
}
