#include "IniFile.h"

#include "Platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <climits>

namespace vexa::common {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::common::IniFile", text);
}

} // namespace

std::optional<int> leadingInteger(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    const int first = i;
    qint64 n = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        // Windows lets the number wrap; a settings value that long is a mistake, so it stops at the limit.
        if (n < qint64(INT_MAX) + 1)
            n = n * 10 + (text[i].unicode() - '0');
        ++i;
    }
    if (i == first)
        return std::nullopt;
    if (negative)
        return int(std::max(-n, qint64(INT_MIN)));
    return int(std::min(n, qint64(INT_MAX)));
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::Line IniFile::classify(const QString& raw)
{
    Line line;
    line.raw = raw;
    const QString t = raw.trimmed();
    if (t.startsWith(QLatin1Char('['))) {
        const int close = t.indexOf(QLatin1Char(']'));
        line.header = true;
        line.section = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        line.keyLine = true;
        line.key = t.left(eq).trimmed();
    }
    return line;
}

void IniFile::parse(const QString& text)
{
    m_lines.clear();
    m_modified = false;
    if (text.contains(QLatin1String("\r\n")))
        m_newline = QStringLiteral("\r\n");
    else if (text.contains(QLatin1Char('\n')))
        m_newline = QStringLiteral("\n");
    else
        m_newline = QStringLiteral("\r\n");
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_endsWithNewline = t.isEmpty() || t.endsWith(QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    if (text.isEmpty())
        return;
    const QStringList rows = t.split(QLatin1Char('\n'));
    m_lines.reserve(rows.size());
    for (const QString& r : rows)
        m_lines.push_back(classify(r));
}

QString IniFile::text() const
{
    QString out;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].raw;
        if (i + 1 < m_lines.size() || m_endsWithNewline)
            out += m_newline;
    }
    return out;
}

bool IniFile::load()
{
    m_error.clear();
    QFile f(m_path);
    if (!f.exists()) {
        parse(QString());
        m_encoding = TextEncoding::Utf8;
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = tr("Cannot read %1: %2").arg(m_path, f.errorString());
        parse(QString());
        return false;
    }
    TextEncoding enc;
    const QString text = decodeText(f.readAll(), &enc);
    parse(text);
    m_encoding = enc;
    return true;
}

bool IniFile::save()
{
    m_error.clear();
    TextEncoding used;
    const QByteArray bytes = encodeText(text(), m_encoding, &used);
    QSaveFile f(m_path);
    if (!openOwnerOnly(f, QIODevice::WriteOnly)) {
        m_error = tr("Cannot write %1: %2").arg(m_path, f.errorString());
        return false;
    }
    f.write(bytes);
    if (!f.commit()) {
        m_error = tr("Cannot write %1: %2").arg(m_path, f.errorString());
        return false;
    }
    m_encoding = used;
    m_modified = false;
    return true;
}

int IniFile::findSection(const QString& section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].header && sameName(m_lines[i].section, section))
            return int(i);
    }
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < int(m_lines.size()) && !m_lines[i].header)
        ++i;
    return i;
}

int IniFile::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].keyLine && sameName(m_lines[i].key, key))
            return i;
    }
    return -1;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return value(section, key).has_value();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const int k = findKey(header, key);
    if (k < 0)
        return std::nullopt;
    const QString& raw = m_lines[k].raw;
    QString v = raw.mid(raw.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    return value(section, key).value_or(def);
}

int IniFile::readInt(const QString& section, const QString& key, int def) const
{
    const std::optional<QString> v = value(section, key);
    if (!v)
        return def;
    return leadingInteger(*v).value_or(def);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // A line break would end the line early and turn the rest of the value into keys or sections of its own.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || key.contains(QLatin1Char('=')) ||
        section.contains(QLatin1Char(']')) || key.trimmed().isEmpty()) {
        m_error = tr("A settings name or value may not hold a line break: [%1] %2").arg(section, key);
        return false;
    }
    m_modified = true;
    const int header = findSection(section);
    if (header < 0) {
        m_lines.push_back(classify(QLatin1Char('[') + section + QLatin1Char(']')));
        m_lines.push_back(classify(key + QLatin1Char('=') + value));
        return true;
    }
    const int k = findKey(header, key);
    if (k >= 0) {
        // The name keeps its spelling in the file; only the value changes.
        m_lines[k] = classify(m_lines[k].key + QLatin1Char('=') + value);
        return true;
    }
    // After the section's last non-blank line, so that the blank line before the next section stays there.
    int at = sectionEnd(header);
    while (at > header + 1 && m_lines[at - 1].raw.trimmed().isEmpty())
        --at;
    m_lines.insert(m_lines.begin() + at, classify(key + QLatin1Char('=') + value));
    return true;
}

bool IniFile::writeInt(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    const int k = findKey(header, key);
    if (k < 0)
        return;
    m_lines.erase(m_lines.begin() + k);
    m_modified = true;
}

void IniFile::removeSection(const QString& section)
{
    const int header = findSection(section);
    if (header < 0)
        return;
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
    m_modified = true;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines) {
        if (l.header && !out.contains(l.section, Qt::CaseInsensitive))
            out << l.section;
    }
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (m_lines[i].keyLine && !m_lines[i].key.isEmpty() &&
            !out.contains(m_lines[i].key, Qt::CaseInsensitive))
            out << m_lines[i].key;
    }
    return out;
}

} // namespace vexa::common
