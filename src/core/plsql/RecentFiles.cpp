/*
 * Keeps a list of recently opened files in section EDITPL of an ini file. Each entry is stored
 * under HFILE1, HFILE2 ... as "ime/dir/datumUra". load reads the keys in order into m_entries.
 * record and remove change only the list in memory and re-sort it newest first, and save rewrites
 * the whole section from it. When the ini file fails to load or save, its error is kept in
 * m_error.
 */
#include "RecentFiles.h"

#include "core/common/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vexa::plsql {

namespace {

const QString kSection = QStringLiteral("EDITPL");

QString keyOf(int number)
{
    return QStringLiteral("HFILE") + QString::number(number);
}

// On Windows both the name and the directory compare case-insensitively.
bool sameFile(const RecentFile& a, const QString& ime, const QString& dir)
{
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return a.ime.compare(ime, cs) == 0 && a.dir.compare(dir, cs) == 0;
}

} // namespace

QString RecentFiles::stamp(const QDateTime& when)
{
    // A fixed-width, year-first stamp sorts as text in time order; sortNewestFirst and the
    // oldest-entry search in record compare these strings directly.
    return when.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

std::optional<RecentFile> RecentFiles::parseValue(const QString& value)
{
    // The first "/" ends ime and the last starts datumUra, so the directory may hold slashes:
    // "a.sql/d/e/s" gives dir "d/e". A leading "/", or a single one, is rejected.
    const qsizetype first = value.indexOf(QLatin1Char('/'));
    const qsizetype last = value.lastIndexOf(QLatin1Char('/'));
    if (first <= 0 || last == first)
        return std::nullopt;
    RecentFile f;
    f.ime = value.left(first);
    f.dir = value.mid(first + 1, last - first - 1);
    f.datumUra = value.mid(last + 1);
    return f;
}

QString RecentFiles::valueOf(const RecentFile& file)
{
    return file.ime + QLatin1Char('/') + file.dir + QLatin1Char('/') + file.datumUra;
}

bool RecentFiles::storable(const RecentFile& file)
{
    const QString value = valueOf(file);
    // An ime or stamp holding "/" would not parse back the same way; such entries are skipped by
    // save.
    if (file.ime.isEmpty() || file.ime.contains(QLatin1Char('/')) || file.datumUra.contains(QLatin1Char('/')))
        return false;
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.trimmed() != value)
        return false;
    return !(value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')));
}

bool RecentFiles::load()
{
    m_entries.clear();
    common::IniFile ini(m_path);
    if (!ini.load()) {
        m_error = ini.error();
        return false;
    }
    // Reading stops at the first missing key; an unparsable value is skipped without stopping.
    for (int n = 1; n <= kMaxEntries; ++n) {
        const std::optional<QString> value = ini.value(kSection, keyOf(n));
        if (!value)
            break;
        if (std::optional<RecentFile> f = parseValue(*value))
            m_entries.push_back(*f);
    }
    return true;
}

bool RecentFiles::save()
{
    common::IniFile ini(m_path);
    if (!ini.load()) {
        m_error = ini.error();
        return false;
    }
    // Entries are renumbered from 1 and unstorable ones are left out, so the keys have no gap for
    // load to stop at.
    ini.removeSection(kSection);
    int n = 0;
    for (const RecentFile& f : m_entries) {
        if (storable(f))
            ini.writeString(kSection, keyOf(++n), valueOf(f));
    }
    if (!ini.save()) {
        m_error = ini.error();
        return false;
    }
    return true;
}

void RecentFiles::record(const QString& filePath, const QDateTime& now)
{
    const QFileInfo info(filePath);
    QString dir = QDir::toNativeSeparators(info.absolutePath());
    // The stored directory always ends with a separator, in native form.
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    const QString ime = info.fileName();
    const QString when = stamp(now);
    auto known = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const RecentFile& f) { return sameFile(f, ime, dir); });
    // A known file only gets a new stamp. When the list is full, the entry with the smallest stamp
    // is replaced.
    if (known != m_entries.end()) {
        known->datumUra = when;
    } else if (int(m_entries.size()) < kMaxEntries) {
        m_entries.push_back({ime, dir, when});
    } else {
        auto oldest = std::min_element(
            m_entries.begin(), m_entries.end(),
            [](const RecentFile& a, const RecentFile& b) { return a.datumUra < b.datumUra; });
        *oldest = {ime, dir, when};
    }
    sortNewestFirst();
}

void RecentFiles::remove(int index)
{
    // An index out of range is ignored, but the list is still sorted.
    if (index >= 0 && index < int(m_entries.size()))
        m_entries.erase(m_entries.begin() + index);
    sortNewestFirst();
}

void RecentFiles::sortNewestFirst()
{
    // A stable sort keeps entries with equal stamps in their present order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const RecentFile& a, const RecentFile& b) { return a.datumUra > b.datumUra; });
}

} // namespace vexa::plsql
