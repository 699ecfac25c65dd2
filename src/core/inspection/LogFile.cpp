/*
 * Turns the log text that readLogText collects from the server, piece by piece, into a LogFile
 * that holds the text once and indexes it by offsets. The constructor splits the text into lines
 * and groups each block of "##" lines under the header line above it. column, descriptionLines,
 * find and saveText all read the text again through those offsets, and column derives its fields
 * from the "/"-separated header. logKinds and logDirectory are small helpers for the setting of
 * log kinds and for the server's log directory parameter.
 */
#include "LogFile.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::inspection {

namespace {

// The line end of description() and saveText(), whatever line ends the log text itself uses.
const QString kCrLf = QStringLiteral("\r\n");

// The part of `header` between the n-th "/" and the next one (n from 1); the rest of the line when no
// further "/" follows, empty when the line has fewer than n.
QStringView field(QStringView header, int n)
{
    // For "d/u/a", n=1 gives "u", n=2 gives "a" (no further slash, so the rest of the line) and
    // n=3 gives empty, because the third search finds no slash.
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype slash = header.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            return {};
        from = slash + 1;
    }
    const qsizetype end = header.indexOf(QLatin1Char('/'), from);
    return end < 0 ? header.mid(from) : header.mid(from, end - from);
}

} // namespace

LogFile::LogFile(QString text, const QString& month, const QString& year)
    : m_text(std::move(text)), m_month(month), m_year(year)
{
    // A text collected piece by piece holds room for more; the viewer keeps it for as long as it is open.
    m_text.squeeze();
    struct Line {
        int start;
        int length;
    };
    std::vector<Line> lines;
    const int n = int(m_text.size());
    int start = 0;
    // i runs up to n inclusive so that the last line is emitted even without a trailing newline; a
    // CR before the LF is dropped, so "a\r\nb" yields "a" and "b".
    for (int i = 0; i <= n; ++i) {
        if (i == n || m_text.at(i) == QLatin1Char('\n')) {
            int end = i;
            if (end > start && m_text.at(end - 1) == QLatin1Char('\r'))
                --end;
            lines.push_back({start, end - start});
            start = i + 1;
        }
    }
    // A final line break leaves an empty last line; a file without one still ends in an entry.
    if (!lines.empty() && lines.back().length == 0)
        lines.pop_back();

    bool pending = false;
    int descStart = 0;
    int descEnd = 0;
    // Walking from the last line back, the "##" lines below a header are seen before the header:
    // descEnd is fixed at the lowest of them and descStart moves up to the highest, so the header
    // then gets the whole block. Entries are therefore stored in reverse file order. Any line not
    // starting with "##", an empty one included, becomes an entry, and "##" lines above the first
    // header belong to no entry.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (line(it->start, it->length).startsWith(QLatin1String("##"))) {
            if (!pending)
                descEnd = it->start + it->length;
            descStart = it->start;
            pending = true;
            continue;
        }
        LogEntry e;
        e.headerStart = it->start;
        e.headerLength = it->length;
        // Without a description both offsets sit just past the header, which gives an empty range.
        e.descriptionStart = pending ? descStart : it->start + it->length;
        e.descriptionEnd = pending ? descEnd : e.descriptionStart;
        m_entries.push_back(e);
        pending = false;
    }
}

QString LogFile::column(int i, int column) const
{
    const LogEntry& e = entry(i);
    const QStringView header = line(e.headerStart, e.headerLength);
    switch (column) {
    // Example: header "xx07 08:30:00/U1/LOGIN" has its first slash at 13, so the time is mid(5, 8)
    // = "08:30:00" and the cell reads " 07.<month>.<year>  08:30:00"; a slash before position 5
    // gives an empty time rather than a negative length.
    case 0: {
        const qsizetype slash = header.indexOf(QLatin1Char('/'));
        const QStringView time = header.size() > 5
                                     ? header.mid(5, slash < 0 ? -1 : std::max<qsizetype>(0, slash - 5))
                                     : QStringView();
        return QLatin1Char(' ') + header.mid(2, 2).toString() + QLatin1Char('.') + m_month +
               QLatin1Char('.') + m_year + QStringLiteral("  ") + time.toString();
    }
    case 1:
        // The user and the action are the second and third "/" fields, each indented by two
        // spaces.
        return QStringLiteral("  ") + field(header, 1).toString();
    case 2:
        return QStringLiteral("  ") + field(header, 2).toString();
    default:
        return {};
    }
}

QStringList LogFile::descriptionLines(int i) const
{
    const LogEntry& e = entry(i);
    QStringList out;
    if (e.descriptionEnd <= e.descriptionStart)
        return out;
    const QStringView range = line(e.descriptionStart, e.descriptionEnd - e.descriptionStart);
    // The range runs from the start of the first "##" line to the end of the last, so splitting on
    // LF gives every line between them with its "##" prefix kept, and the CR of CR LF text is
    // chopped.
    for (QStringView l : range.split(QLatin1Char('\n'))) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        out << l.toString();
    }
    return out;
}

QString LogFile::description(int i) const
{
    QString out;
    for (const QString& l : descriptionLines(i))
        out += l + kCrLf;
    return out;
}

int LogFile::find(const QString& needle, int from) const
{
    if (needle.isEmpty() || m_entries.empty())
        return -1;
    const int n = size();
    // The search starts just after `from` and wraps, so `from` itself is tested last: with 5
    // entries and from=3 the order is 4, 0, 1, 2, 3. A negative `from` starts at 0.
    for (int step = 1; step <= n; ++step) {
        const int i = ((from < 0 ? -1 : from) + step) % n;
        const LogEntry& e = entry(i);
        // Column 0 is tested as well as the raw header because its date is built from the month
        // and year and is not in the text.
        if (column(i, 0).contains(needle, Qt::CaseInsensitive) ||
            line(e.headerStart, e.headerLength).contains(needle, Qt::CaseInsensitive) ||
            line(e.descriptionStart, e.descriptionEnd - e.descriptionStart)
                .contains(needle, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString LogFile::saveText(const QStringList& headings) const
{
    QString out = headings.join(QLatin1Char('\t')) + kCrLf;
    for (int i = 0; i < size(); ++i) {
        out += column(i, 0) + QLatin1Char('\t') + column(i, 1) + QLatin1Char('\t') + column(i, 2) + kCrLf;
        // Empty description lines are left out of the saved form.
        for (const QString& l : descriptionLines(i)) {
            if (!l.isEmpty())
                out += QLatin1Char('\t') + l + kCrLf;
        }
    }
    return out;
}

QString logNotReadableMessage()
{
    return QCoreApplication::translate(
        "vexa::inspection::LogFile",
        "Check existence of file ! (PR107PAR-LogDirPath  or in INITxxx.ORA : UTL_FILE_DIR=xxxxx ");
}

LogReadResult readLogText(db::Session& session, const LogRequest& request, const std::atomic<bool>& stop,
                          const std::function<void(qint64)>& progress)
{
    LogReadResult r;
    bool numeric = false;
    // A duration that is empty or not an integer is sent as 0.
    const qint64 duration = request.duration.trimmed().toLongLong(&numeric);
    db::Statement st(session);
    st.setSql(
        QStringList{QStringLiteral("begin"),
                    QStringLiteral("   :retNiz:=kalm.pckOsnUtil.VEXA_showLog(:leto,:mesec,:tip,:flt,:cas);"),
                    QStringLiteral("end;")});
    st.declareVariable(QStringLiteral("retNiz"), db::BindType::LongText, db::BindDirection::Out);
    st.bind(QStringLiteral("leto"), db::Value::text(request.year));
    st.bind(QStringLiteral("mesec"), db::Value::text(request.month));
    st.bind(QStringLiteral("tip"), db::Value::text(request.kind));
    st.bind(QStringLiteral("flt"), db::Value::text(request.filter.toUpper()));
    st.bind(QStringLiteral("cas"), db::Value::integer(numeric ? duration : 0));
    try {
        // The same bound call is executed again and again, each execution returning the next piece
        // in retNiz; stop is checked before every call, so a stop takes effect between pieces.
        for (;;) {
            if (stop.load()) {
                r.stopped = true;
                r.message = QCoreApplication::translate("vexa::inspection::LogFile", "Stopped");
                return r;
            }
            st.execute();
            const db::Value v = st.variable(QStringLiteral("retNiz"));
            const QString piece = v.isNull() ? QString() : v.toString();
            // A reader that answers nothing would be called for ever: nothing is the end too.
            if (piece == QLatin1String("END") || v.isNull())
                break;
            // On "NOK" the text read so far is discarded and ok stays false.
            if (piece == QLatin1String("NOK")) {
                r.notReadable = true;
                r.message = logNotReadableMessage();
                r.text.clear();
                return r;
            }
            r.text += piece;
            ++r.pieces;
            if (progress)
                progress(r.text.size());
        }
    } catch (const db::OraError& e) {
        // A database error ends the read with its message, no text and ok false.
        r.message = e.message();
        r.text.clear();
        return r;
    }
    r.ok = true;
    return r;
}

QStringList logKinds(const QString& setting)
{
    QStringList out;
    for (const QString& item : setting.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QString logDirectory(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringLiteral("select val1_107  from kalm.pr107par  where attr_007='LogDirPath'"));
    q.open();
    // When no row holds the parameter the result is an empty string.
    return q.eof() ? QString() : q.value(0).toString().toUpper();
}

} // namespace vexa::inspection
