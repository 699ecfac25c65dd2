/*
 * Turns the worksheet editor's lines into one statement to run, classifies it, and composes the
 * texts the window shows around a run. prepareStatementText joins the lines with CR LF and drops
 * leading blanks, line breaks and "--" lines, counting what it dropped so editorErrorLocation can
 * map a server error back to the editor. classifyStatement turns a DESC into a dictionary query
 * with text binds and sets the verb flags that choose the grid or the output text. The running
 * helpers catch db::OraError into RunOutcome, while the error, compile-error, completion, timing
 * and statistics helpers only build lines or values. MacroKeyState is a state machine that must
 * get keyPress and keyRelease in event order; it holds a macro key back until a release, another
 * key or a long enough auto-repeat decides what it types.
 */
#include "Worksheet.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <algorithm>
#include <limits>

namespace vexa::worksheet {

namespace {

// Line end used to join the editor lines, and searched for when a DESC name or a comment line is
// cut off.
const QString crlf = QStringLiteral("\r\n");

} // namespace

// ---- Preparing and classifying the statement ------------------------------------------------------------

PreparedStatement prepareStatementText(const QStringList& editorLines)
{
    // The last line gets CR LF as well, so the text always ends with it and the comment branch
    // below always finds the end of its line.
    QString text;
    for (const QString& line : editorLines)
        text += line + crlf;

    PreparedStatement out;
    int start = 0;
    int blanks = 0; // blanks dropped since the last dropped line
    // Blanks, then line breaks, then "--" are tested until none matches; a tab or any other
    // character stops the loop. Example: lines "  ", "-- x", "  select 1" give skippedLines 2,
    // skippedColumns 2 and text "select 1\r\n".
    for (;;) {
        if (start < text.size() && text.at(start) == QLatin1Char(' ')) {
            ++start;
            ++blanks;
            continue;
        }
        if (text.mid(start, 2) == crlf) {
            // Blanks of a dropped line do not count, so skippedColumns holds only those in front
            // of the statement's first line.
            start += 2;
            blanks = 0;
            ++out.skippedLines;
            continue;
        }
        if (text.mid(start, 2) == QLatin1String("--")) {
            // Every line ends with CR LF, so a comment line always has its end.
            const int end = text.indexOf(crlf, start);
            // Skips the comment and its CR LF; a comment after blanks on the same line is also
            // dropped whole.
            start = end + 2;
            blanks = 0;
            ++out.skippedLines;
            continue;
        }
        break;
    }
    out.text = text.mid(start);
    out.skippedColumns = blanks;
    return out;
}

QString prepareStatement(const QStringList& editorLines)
{
    return prepareStatementText(editorLines).text;
}

std::pair<int, int> editorErrorLocation(const PreparedStatement& prepared, int line, int position)
{
    // Zero or negative lines, including the 0/0 of "no location", come back unchanged.
    if (line <= 0)
        return {line, position};
    const int editorLine = line + prepared.skippedLines;
    // Only the first statement line lost blanks, and position 0 stays 0. Example: skippedLines 2,
    // skippedColumns 2, server 1/5 gives editor 3/7.
    const int editorPosition = line == 1 && position > 0 ? position + prepared.skippedColumns : position;
    return {editorLine, editorPosition};
}

Classification classifyStatement(const QString& prepared)
{
    Classification c;
    c.sql = prepared;
    // Only the first four characters are tested, in any case. The name is then taken from the
    // sixth character on, at most 200 characters.
    if (prepared.left(4).toUpper() == QLatin1String("DESC")) {
        c.describe = true;
        // Left-trimmed only: the name ends at the end of its line.
        QString name = prepared.mid(5, 200);
        int i = 0;
        while (i < name.size() && name.at(i).isSpace())
            ++i;
        name = name.mid(i).toUpper();
        const int eol = name.indexOf(crlf);
        if (eol >= 0)
            name.truncate(eol);

        QString condition;
        // "DESC scott.emp" gives binds lastnik=SCOTT and tabela=EMP; without a dot the owner is
        // the connected user.
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            condition = QStringLiteral("owner=:lastnik and table_name=:tabela");
            c.binds.emplace_back(QStringLiteral("lastnik"), name.left(dot));
            c.binds.emplace_back(QStringLiteral("tabela"), name.mid(dot + 1));
        } else {
            condition = QStringLiteral("owner=user and table_name=:tabela");
            c.binds.emplace_back(QStringLiteral("tabela"), name);
        }
        // c.sql becomes the dictionary query, while the verb flags below still test the prepared
        // text, so a DESC gets gridWay only through describe.
        c.sql = QStringLiteral(
                    "select substr(column_name,1,20) column_name,substr(data_type,1,20) data_type,"
                    "decode(data_type,'NUMBER',data_precision,data_length) data_length,"
                    "decode(data_type,'NUMBER',data_scale,null) data_precision,nullable,data_default \n"
                    " from all_tab_columns \n") +
                QStringLiteral("where ") + condition + QStringLiteral(" order by column_id");
    }
    const QString f = prepared.left(6).toUpper();
    // A statement starting with WITH is treated as a query.
    c.lSelect = f == QLatin1String("SELECT") || f.left(4) == QLatin1String("WITH");
    c.lUpdate = f == QLatin1String("UPDATE");
    c.lDelete = f == QLatin1String("DELETE");
    c.lInsert = f == QLatin1String("INSERT");
    c.gridWay = c.describe || c.lSelect;
    // Searches the statement that will run, which for a DESC is the describe query.
    c.containsRowid = c.sql.toUpper().contains(QLatin1String("ROWID"));
    return c;
}

void bindClassification(db::Statement& st, const Classification& c)
{
    for (const auto& [name, value] : c.binds)
        st.bind(name, db::Value::text(value));
}

// ---- Running ------------------------------------------------------------------------------------------

RunOutcome failedOutcome(const db::OraError& e)
{
    RunOutcome out;
    // The rows processed stay 0 in a failed outcome.
    out.napakaT = true;
    out.errorL = e.line();
    out.errorP = e.position();
    out.errorMSG = e.message();
    out.cancelled = e.isCancelled();
    return out;
}

RunOutcome openQuery(db::Query& query)
{
    try {
        query.open();
        // A default RunOutcome means success with no rows processed.
        return {};
    } catch (const db::OraError& e) {
        return failedOutcome(e);
    }
}

RunOutcome executeStatement(db::Statement& statement)
{
    try {
        statement.execute();
        RunOutcome out;
        out.iRowsProcessed = statement.rowsProcessed();
        return out;
    } catch (const db::OraError& e) {
        return failedOutcome(e);
    }
}

db::Value readServerTime(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringLiteral("select  sysdate cas from dual"));
    q.open();
    // An empty result is reported as ORA-01403, so callers handle a single kind of error.
    if (q.eof())
        throw db::OraError(1403, QStringLiteral("ORA-01403: no data found"));
    return q.field(QStringLiteral("CAS"));
}

// ---- Error display ------------------------------------------------------------------------------------

QStringList messageLines(const QString& message)
{
    QStringList out;
    QString rest = message;
    int lf;
    // Splits at LF only; a CR stays in its line. The empty line goes before the last part, so
    // "ORA-1\nORA-2" gives "ORA-1", "", "ORA-2", and a text ending in LF ends with the empty line.
    while ((lf = rest.indexOf(QLatin1Char('\n'))) >= 0) {
        out << rest.left(lf);
        rest = rest.mid(lf + 1);
    }
    out << QString();
    if (!rest.isEmpty())
        out << rest;
    return out;
}

QStringList errorDisplayLines(const QStringList& editorLines, int line, int position, const QString& message)
{
    QStringList out;
    // Without a location the editor lines and the marker are left out.
    if (line != 0 || position != 0) {
        static const QString stops = QStringLiteral(" ,()+-/*\r\n");
        for (int i = 0; i < editorLines.size(); ++i) {
            out << editorLines.at(i);
            // The server's line is 1-based, hence i + 1.
            if (i + 1 != line)
                continue;
            const QString& text = editorLines.at(i);
            // Position is 1-based and taken as at least 1.
            const int from = std::max(position, 1) - 1;
            int stars = 0;
            // Stars cover the word from the position up to a stop character, the line end or 19
            // characters. Example: "select x from dula" at position 15 gives 14 blanks and "****".
            while (stars < 19 && from + stars < text.size() && !stops.contains(text.at(from + stars)))
                ++stars;
            out << QString(from, QLatin1Char(' ')) + QString(stars, QLatin1Char('*'));
        }
        out << QString();
    }
    out << messageLines(message);
    return out;
}

// ---- Compile errors ---------------------------------------------------------------------------------

QStringList compileErrorSql(const QString& oracleVersion)
{
    // The version is compared as a string: "8" or any two-character version such as "10" selects
    // the position# and type# columns, while "7" selects the older names.
    const bool current = oracleVersion.size() > 1 || oracleVersion > QLatin1String("7");
    return {current ? QStringLiteral("select  o.name object, e.line line,e.position# position,e.text text")
                    : QStringLiteral("select  o.name object, e.line line,e.position position,e.text text"),
            QStringLiteral(" from sys.obj$ o, sys.error$ e"),
            QStringLiteral(" where o.obj#=e.obj#"),
            current ? QStringLiteral(" and  o.type# in (4,7,8,9,11,12)")
                    : QStringLiteral(" and  o.type in (4,7,8,9,11,12)"),
            QStringLiteral(" and o.owner#=userenv('SCHEMAID')"),
            QStringLiteral(" and o.mtime >= :trenCas"),
            QStringLiteral(" order by o.name,line")};
}

QStringList formatCompileErrors(const std::vector<CompileErrorRow>& rows)
{
    QStringList out;
    if (rows.empty())
        return out;
    // The query orders by object name, so the first object's rows come first and together.
    const QString& first = rows.front().object;
    for (const CompileErrorRow& r : rows) {
        if (r.object != first)
            break;
        out << QString::number(r.line) + QLatin1Char('/') + QString::number(r.position) << r.text;
    }
    return out;
}

CompileErrors listCompileErrors(db::Session& session, const QString& oracleVersion, const db::Value& since)
{
    CompileErrors out;
    try {
        db::Query q(session);
        q.setSql(compileErrorSql(oracleVersion));
        // Declared as a date so that `since` binds as a date.
        q.declareVariable(QStringLiteral("trenCas"), db::BindType::Date);
        q.setVariable(QStringLiteral("trenCas"), since);
        q.open();
        // Only the first object is shown, so reading stops at the first row of another one.
        while (!q.eof()) {
            CompileErrorRow r;
            r.object = q.field(QStringLiteral("OBJECT")).toString();
            // Stops reading at the first row of a second object, since only the first object is
            // shown.
            if (!out.rows.empty() && r.object != out.rows.front().object)
                break;
            r.line = q.field(QStringLiteral("LINE")).toInt();
            r.position = q.field(QStringLiteral("POSITION")).toInt();
            r.text = q.field(QStringLiteral("TEXT")).toString();
            out.rows.push_back(r);
            q.next();
        }
    } catch (const db::OraError& e) {
        out.readFailed = true;
        out.error = e.message();
        // After a failure no rows are kept, so lines is empty and any() is false; readFailed and
        // error carry the failure.
        out.rows.clear();
    }
    out.lines = formatCompileErrors(out.rows);
    return out;
}

QString missingDictionaryText()
{
    return QStringLiteral("SELECT ANY DICTIONARY privileg is missing");
}

// ---- Completion ---------------------------------------------------------------------------------------

bool listsCompileErrors(const Classification& c)
{
    // Every classification except UPDATE lists compile errors.
    return !c.lUpdate;
}

QStringList completionLines(const NonQueryCompletion& c)
{
    QStringList out;
    if (!c.failed) {
        // Order: the done text, then the echoed lines with ">" and a blank line, then rows
        // processed for INSERT, UPDATE or DELETE.
        out << c.nizDone;
        if (c.echo) {
            for (const QString& line : c.editorLines)
                out << QLatin1Char('>') + line;
            out << QString();
        }
        const Classification& k = c.classification;
        if (k.lInsert || k.lUpdate || k.lDelete)
            out << QString::number(c.rowsProcessed) + QStringLiteral(" rows processed");
    }
    // all_of is true for an empty list, so a failed completion with empty output still gets
    // "Statement processed".
    const bool emptySoFar =
        c.outputEmpty && std::all_of(out.cbegin(), out.cend(), [](const QString& s) { return s.isEmpty(); });
    if (emptySoFar)
        out << QStringLiteral("Statement processed");
    return out;
}

// ---- Elapsed time ---------------------------------------------------------------------------------------

QString elapsedText(qint64 msecs, bool final)
{
    // Negative times count as 0. Example: 3723004 ms gives "01:02:03", and ":04" is appended when
    // final.
    msecs = std::max<qint64>(msecs, 0);
    const qint64 h = msecs / 3600000;
    const qint64 m = msecs / 60000 % 60;
    const qint64 s = msecs / 1000 % 60;
    const qint64 ms = msecs % 1000;
    const auto num = [](qint64 n) {
        // Only values below 10 are padded, so milliseconds show as "04", "40" or "400".
        return n < 10 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
    };
    QString out;
    if (h != 0)
        out += num(h) + QLatin1Char(':');
    if (m != 0 || h != 0)
        out += num(m) + QLatin1Char(':');
    out += num(s);
    if (final)
        out += QLatin1Char(':') + num(ms);
    return out;
}

// ---- Program string ---------------------------------------------------------------------------------

std::optional<QStringList> convertProgramString(const QString& text)
{
    static const QString longSep = QStringLiteral("#$D#$A");
    static const QString shortSep = QStringLiteral("#$A");
    // Text with only "#$A" separators is not converted.
    if (!text.contains(longSep))
        return std::nullopt;
    QStringList lines;
    QString rest = text;
    for (;;) {
        const int l = rest.indexOf(longSep);
        const int s = rest.indexOf(shortSep);
        if (l < 0 && s < 0)
            break;
        // "#$A" also occurs inside "#$D#$A", three characters later, so the long one wins a tie of starts.
        const bool isLong = l >= 0 && (s < 0 || l <= s);
        const int at = isLong ? l : s;
        // Between the opening quote and the closing quote just before the separator.
        lines << (at >= 2 ? rest.mid(1, at - 2) : QString());
        rest = rest.mid(at + (isLong ? longSep.size() : shortSep.size()));
    }
    // Trailing whitespace of the last part is cut before its quotes are removed.
    int end = rest.size();
    while (end > 0 && rest.at(end - 1).isSpace())
        --end;
    rest.truncate(end);
    if (rest.startsWith(QLatin1Char('\'')))
        rest = rest.size() >= 2 ? rest.mid(1, rest.size() - 2) : QString();
    lines << rest;
    return lines;
}

// ---- Session statistics -------------------------------------------------------------------------------

std::optional<SessionIo> readSessionIo(db::Session& session, int sid)
{
    try {
        db::Query q(session);
        // The session id is bound as an integer variable rather than written into the text.
        q.setSql(QStringLiteral("select * from v$sess_io where sid=:sid"));
        q.declareVariable(QStringLiteral("sid"), db::BindType::Integer);
        q.setVariable(QStringLiteral("sid"), db::Value::integer(sid));
        q.open();
        // No row means the session id is not (or no longer) valid: zeros would look like real figures.
        if (q.eof())
            return std::nullopt;
        SessionIo io;
        io.blockGets = q.field(QStringLiteral("BLOCK_GETS")).toInt();
        io.consistentGets = q.field(QStringLiteral("CONSISTENT_GETS")).toInt();
        io.physicalReads = q.field(QStringLiteral("PHYSICAL_READS")).toInt();
        io.blockChanges = q.field(QStringLiteral("BLOCK_CHANGES")).toInt();
        io.consistentChanges = q.field(QStringLiteral("CONSISTENT_CHANGES")).toInt();
        return io;
    } catch (const db::OraError&) {
        // Read errors and a missing row both give no value, so no counters are shown.
        return std::nullopt;
    }
}

int readSessionSid(db::Session& session)
{
    try {
        db::Query q(session);
        // The session's own id: a search of v$session by user could find another session of the same user.
        q.setSql(QStringLiteral("select sys_context('USERENV','SID') sid from dual"));
        q.open();
        if (q.eof())
            return -1;
        bool ok = false;
        const qint64 sid = q.field(QStringLiteral("SID")).toInt(&ok);
        // A value that is not a number, is negative or does not fit in an int gives -1.
        return ok && sid >= 0 && sid <= std::numeric_limits<int>::max() ? int(sid) : -1;
    } catch (const db::OraError&) {
        return -1;
    }
}

SessionIo ioDifference(const SessionIo& before, const SessionIo& after)
{
    // The differences are listed in the order SessionIo declares its fields.
    return {after.blockGets - before.blockGets, after.consistentGets - before.consistentGets,
            after.physicalReads - before.physicalReads, after.blockChanges - before.blockChanges,
            after.consistentChanges - before.consistentChanges};
}

// ---- Macro keys -------------------------------------------------------------------------------------

MacroKeyState::MacroKeyState(QString keys, QStringList texts, std::function<qint64()> msecs)
    : m_keys(std::move(keys)), m_texts(std::move(texts)), m_msecs(std::move(msecs))
{
}

// Takes the keys from mcKeys and their texts from shortcutTexts.
MacroKeyState::MacroKeyState(const MacroTables& tables, std::function<qint64()> msecs)
    : MacroKeyState(tables.mcKeys, tables.shortcutTexts, std::move(msecs))
{
}

int MacroKeyState::indexOf(QChar ch) const
{
    // A null character is never a macro key; a character missing from m_keys gives -1.
    return ch.isNull() ? -1 : int(m_keys.indexOf(ch));
}

void MacroKeyState::reset()
{
    m_held = QChar();
    m_used = false;
    m_armed = false;
    // -1 marks that no press time is held.
    m_pressedAt = -1;
}

MacroKeyState::Decision MacroKeyState::keyPress(QChar ch, bool isAutoRepeat)
{
    Decision d;
    const int key = indexOf(ch);
    // The key passes through after any unused held key has been typed as itself, and the state is
    // cleared.
    if (key < 0) {
        // An ordinary character: a held macro key was meant as itself.
        if (pending() && !m_used)
            d.insertText = QString(m_held);
        reset();
        d.passKey = true;
        return d;
    }
    // The same macro key pressed again while it is held.
    if (pending() && ch == m_held) {
        if (!isAutoRepeat && !m_used) {
            // A second press without a release in between (the release went elsewhere): the first
            // press was a plain character.
            d.insertText = QString(m_held);
            m_pressedAt = m_msecs();
            return d;
        }
        // The macro fires once, when armed or when more than thresholdMs have passed since the
        // press. Example: press at 1000, repeat at 1200 does nothing, repeat at 1300 inserts the
        // macro text.
        if (!m_used && (m_armed || double(m_msecs() - m_pressedAt) > thresholdMs)) {
            // A key without a text of its own inserts nothing, yet macro is still set and the key
            // counts as used.
            d.insertText = key < m_texts.size() ? m_texts.at(key) : QString();
            d.macro = true;
            m_used = true;
        }
        return d; // consumed: repeats never type the character
    }
    if (pending()) {
        // Another macro key while one is held: the held one was a plain character.
        if (!m_used)
            d.insertText = QString(m_held);
        // The new key is armed so its first repeat fires at once; its press time is not read.
        m_held = ch;
        m_used = false;
        m_armed = true;
        return d;
    }
    // A first press is held back and consumed; its time starts the threshold.
    m_held = ch;
    m_used = false;
    m_armed = false;
    m_pressedAt = m_msecs();
    return d;
}

QString MacroKeyState::keyRelease(bool ctrlOrAlt, bool isAutoRepeat)
{
    // Auto-repeat releases are ignored so that repeats keep the held state.
    if (isAutoRepeat)
        return QString();
    QString out;
    // An unused held key types itself on release unless Ctrl or Alt is down; the state is cleared
    // either way.
    if (pending() && !m_used && !ctrlOrAlt)
        out = QString(m_held);
    reset();
    return out;
}

} // namespace vexa::worksheet
