#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vexa::plsql {

// One file of the PL/SQL editor's recent list.
struct RecentFile {
    QString ime;      // file name without folder
    QString dir;      // folder, ending with the separator
    QString datumUra; // last use, "yyyy.MM.dd hh:mm:ss" so that the text sorts in time order

    QString fullPath() const { return dir + ime; }
    bool operator==(const RecentFile&) const = default;
};

// The 25 files the PL/SQL editor used last, kept in section [EDITPL] of PL_SQL.INI as HFILE1..HFILE25,
// each "name/folder/time", newest first.
class RecentFiles {
public:
    static constexpr int kMaxEntries = 25;

    explicit RecentFiles(QString iniPath) : m_path(std::move(iniPath)) {}

    // Reads the list (a missing file is an empty list); stops at the first missing key. False with error().
    bool load();
    // Rewrites the section from the list, keeping the rest of the file. False with error().
    bool save();
    const QString& error() const { return m_error; }

    const std::vector<RecentFile>& entries() const { return m_entries; }
    // Records a use of the file at `now`: a known file gets the new time, a new one is added, or replaces
    // the oldest when the list is full. The list is then sorted newest first.
    void record(const QString& filePath, const QDateTime& now);
    void remove(int index);

    static QString stamp(const QDateTime& when);
    // The value's name runs to its first "/", its time from its last one: folders may hold "/".
    static std::optional<RecentFile> parseValue(const QString& value);
    static QString valueOf(const RecentFile& file);
    // Whether the entry reads back as it was written (the INI reader trims values and drops quotes).
    static bool storable(const RecentFile& file);

private:
    void sortNewestFirst();

    QString m_path;
    QString m_error;
    std::vector<RecentFile> m_entries;
};

} // namespace vexa::plsql
