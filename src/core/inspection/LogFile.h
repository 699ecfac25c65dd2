#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

namespace vexa::db {
class Session;
}

namespace vexa::inspection {

// One entry of a log file: a header line and the "##" description lines that follow it. Both are offsets
// into the one collected text, so a file of any size is held once.
struct LogEntry {
    int headerStart = 0;
    int headerLength = 0;
    int descriptionStart = 0; // the first description line
    int descriptionEnd = 0;   // just past the last one (equal to the start when there is none)
};

// The parsed log of one month: the text and its entries, newest first.
class LogFile {
public:
    LogFile() = default;
    LogFile(QString text, const QString& month, const QString& year);

    int size() const { return int(m_entries.size()); }
    const QString& text() const { return m_text; }
    const LogEntry& entry(int i) const { return m_entries.at(std::size_t(i)); }

    // The grid's three columns of entry i: date and time, user, action.
    QString column(int i, int column) const;
    // The description lines of entry i, in file order, each followed by CR LF.
    QString description(int i) const;
    // The description lines of entry i without their line ends.
    QStringList descriptionLines(int i) const;

    // The index of the next entry after `from` (wrapping at the end) whose columns or description hold
    // `needle` without regard to case; -1 when none does.
    int find(const QString& needle, int from) const;

    // The saved form: the headings and every entry, three columns joined by a tab, each followed by the
    // non-empty lines of its description prefixed by a tab; lines end in CR LF.
    QString saveText(const QStringList& headings) const;

private:
    QStringView line(int start, int length) const { return QStringView(m_text).mid(start, length); }

    QString m_text;
    QString m_month;
    QString m_year;
    std::vector<LogEntry> m_entries;
};

// The request of one log read; `duration` is sent as the integer the box holds ("0" when it holds none).
struct LogRequest {
    QString year;
    QString month;
    QString kind;
    QString filter; // sent in upper case
    QString duration;
};

struct LogReadResult {
    bool ok = false;
    QString message;
    bool notReadable = false; // the server answered "NOK"
    bool stopped = false;
    QString text;
    int pieces = 0;
};

// Calls the server's log reader until it answers "END", appending each piece. "NOK" fails with the text
// that names the two places where the log directory is configured. `stop` is read between pieces;
// `progress` receives the characters collected so far.
LogReadResult readLogText(db::Session& session, const LogRequest& request, const std::atomic<bool>& stop,
                          const std::function<void(qint64)>& progress = {});

// The log kinds of the setting: a comma list, items trimmed and empty ones dropped.
QStringList logKinds(const QString& setting);

// The server's log directory, upper-cased; empty when the parameter is not set. Throws OraError.
QString logDirectory(db::Session& session);

// The message shown when the server cannot read the log file.
QString logNotReadableMessage();

} // namespace vexa::inspection
