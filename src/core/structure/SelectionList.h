#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::common {
class IniFile;
}

namespace vexa::structure {

// The favourite tables of the structure browser, kept in section SELECTED of the settings file: for entry n
// (from 1) S_TABn = table + "." + owner, S_COLn = the chosen columns joined by ",", S_FILTn = the row filter;
// S_STEVILO = the number of entries.
struct SelectionEntry {
    QString text; // table + "." + owner
    QString columns;
    QString filter;

    // Split at the first "."; without a point the whole text is the table.
    QString table() const;
    QString owner() const;
    QStringList columnList() const;
};

QString selectionText(const QString& table, const QString& owner);

// Entries with an empty text are skipped; a count larger than the entries present loads those present.
std::vector<SelectionEntry> loadSelection(const common::IniFile& ini);
// Replaces the section by the entries with a non-empty text; the caller saves the file.
void storeSelection(common::IniFile& ini, const std::vector<SelectionEntry>& entries);

} // namespace vexa::structure
