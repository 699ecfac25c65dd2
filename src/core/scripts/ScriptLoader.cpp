#include "ScriptLoader.h"

#include "ScriptRepository.h"
#include "core/common/Platform.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <utility>
#include <vector>

namespace vexa::scripts {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMaxVariables = 20;
// The declaration is read from its tenth character, and only this much of it.
constexpr int kDeclarationLength = 200;

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::scripts", text);
}

// Blanks, tabs, line breaks and the other control characters, as the files' own tools trim them.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

QStringView trimmedView(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlankOrControl(s[b]))
        ++b;
    while (e > b && isBlankOrControl(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString trimmed(QString s)
{
    const QStringView v = trimmedView(s);
    if (v.size() == s.size())
        return s;
    const qsizetype from = v.data() - s.constData();
    s.truncate(from + v.size());
    s.remove(0, from);
    return s;
}

enum class LineKind { EndOfStatement, Comment, Text };

LineKind classify(QStringView line)
{
    for (QChar c : line) {
        if (isBlankOrControl(c))
            continue;
        if (c == QLatin1Char('/'))
            return LineKind::EndOfStatement;
        break;
    }
    return line.startsWith(QLatin1String("--")) ? LineKind::Comment : LineKind::Text;
}

bool startsWithUpper(const QString& text, QLatin1String word)
{
    return text.startsWith(word, Qt::CaseInsensitive);
}

struct Variable {
    QString name; // upper case
    QString value;
};

// A declaration's name and value: the name runs to the next blank; the value is the rest, or the text
// between the first double quote of the rest and the next one (to the end when there is no second).
Variable parseDeclaration(const QString& text)
{
    const QStringView decl =
        QStringView(text).mid(std::min<qsizetype>(9, text.size())).left(kDeclarationLength);
    qsizetype i = 0;
    while (i < decl.size() && isBlankOrControl(decl[i]))
        ++i;
    qsizetype nameEnd = i;
    while (nameEnd < decl.size() && !isBlankOrControl(decl[nameEnd]))
        ++nameEnd;
    Variable v;
    v.name = decl.mid(i, nameEnd - i).toString().toUpper();
    if (nameEnd >= decl.size())
        return v;
    const QStringView rest = decl.mid(nameEnd + 1);
    const qsizetype q1 = rest.indexOf(QLatin1Char('"'));
    if (q1 < 0) {
        v.value = rest.toString();
        return v;
    }
    const qsizetype q2 = rest.indexOf(QLatin1Char('"'), q1 + 1);
    v.value = (q2 < 0 ? rest.mid(q1 + 1) : rest.mid(q1 + 1, q2 - q1 - 1)).toString();
    return v;
}

// Whether `text` at `at` holds `name` without regard to case. Names are upper case and nearly always ASCII:
// that case is compared here directly; anything else is left to Qt's case folding.
bool nameAt(QStringView text, qsizetype at, QStringView name)
{
    const QChar* const t = text.data() + at;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t a = t[i].unicode();
        const char16_t b = name[i].unicode();
        if (a >= 0x80 || b >= 0x80)
            return text.mid(at, name.size()).compare(name, Qt::CaseInsensitive) == 0;
        if (a != b && !(a >= u'a' && a <= u'z' && a - (u'a' - u'A') == b) &&
            !(b >= u'a' && b <= u'z' && b - (u'a' - u'A') == a))
            return false;
    }
    return true;
}

// The next placeholder at or after `from`, without regard to case, or -1. Every ':' is a candidate, so the
// scan is one tight loop rather than a search call per candidate: a text of nothing but ':' costs the same.
qsizetype nextPlaceholder(QStringView text, QStringView placeholder, qsizetype from)
{
    const QStringView name = placeholder.mid(1);
    const QChar* const t = text.data();
    const qsizetype last = text.size() - placeholder.size();
    for (qsizetype p = from; p <= last; ++p) {
        if (t[p] == u':' && nameAt(text, p + 1, name))
            return p;
    }
    return -1;
}

// Copies a run of characters inline: between two placeholders the runs are short, and a library call per
// run would cost more than the run itself.
QChar* copyRun(const QChar* from, qsizetype n, QChar* to)
{
    if (n > 64)
        return std::copy_n(from, n, to);
    for (qsizetype i = 0; i < n; ++i)
        to[i] = from[i];
    return to + n;
}

// Each occurrence is replaced once, in declaration order: a later variable's placeholders are replaced also
// inside the values of earlier ones, but a value is never searched for its own placeholder. Each variable
// costs a pass that counts its placeholders and one that writes the text into a string of its final size,
// so the cost is linear in the text it produces. Returns the name of the variable whose replacement would
// make the text longer than `limit`, or an empty string.
QString replacePlaceholders(QString& text, const std::vector<Variable>& variables, qsizetype limit)
{
    for (const Variable& v : variables) {
        if (v.name.isEmpty())
            continue;
        const QString placeholder = QLatin1Char(':') + v.name + QLatin1Char(':');
        const qsizetype width = placeholder.size();
        qsizetype count = 0;
        for (qsizetype p = nextPlaceholder(text, placeholder, 0); p >= 0;
             p = nextPlaceholder(text, placeholder, p + width))
            ++count;
        if (count == 0)
            continue;
        const qsizetype size = text.size() + count * (v.value.size() - width);
        if (size > limit)
            return v.name;
        QString out(size, Qt::Uninitialized);
        QChar* to = out.data();
        const QChar* const from = text.constData();
        qsizetype done = 0;
        for (qsizetype p = nextPlaceholder(text, placeholder, 0); p >= 0;
             p = nextPlaceholder(text, placeholder, done)) {
            to = copyRun(from + done, p - done, to);
            to = copyRun(v.value.constData(), v.value.size(), to);
            done = p + width;
        }
        copyRun(from + done, text.size() - done, to);
        text = std::move(out);
    }
    return QString();
}

struct Condition {
    bool valid = false; // false: no "#ENDIF"
    bool inverted = false;
    int count = 1;
    QString condition;
    QString governed;
};

Condition parseCondition(const QString& text)
{
    Condition c;
    qsizetype at = 3;
    if (startsWithUpper(text, QLatin1String("#IFNOT"))) {
        at = 6;
        c.inverted = true;
    }
    // The count follows the directive directly and runs to the first blank or CR.
    qsizetype tokenEnd = at;
    while (tokenEnd < text.size() && text[tokenEnd] != QLatin1Char(' ') &&
           text[tokenEnd] != QLatin1Char('\r'))
        ++tokenEnd;
    bool isNumber = false;
    const int n = QStringView(text).mid(at, tokenEnd - at).toInt(&isNumber);
    if (isNumber) {
        c.count = n;
        at = tokenEnd;
    }
    const qsizetype endif = text.indexOf(QLatin1String("#ENDIF"), at, Qt::CaseInsensitive);
    if (endif < 0)
        return c;
    c.valid = true;
    c.condition = trimmedView(QStringView(text).mid(at, endif - at)).toString();
    // "#ENDIF" ends its line; the governed statement starts after the line break and any leading blanks.
    qsizetype g = endif + 6;
    while (g < text.size() && isBlankOrControl(text[g]))
        ++g;
    c.governed = text.mid(g);
    return c;
}

// The state of one load: the statement being gathered, the counter, the declared variables and the effect
// of the last condition.
class Cutter {
    Q_DECLARE_TR_FUNCTIONS(vexa::scripts::Cutter)

public:
    Cutter(const LoaderOptions& options, const LoaderCallbacks& callbacks)
        : m_options(options), m_callbacks(callbacks)
    {
    }

    // False once the load has stopped. A list's lines are shared, a text's lines are copied out of it only
    // when they join a statement.
    bool addLine(const QString& line)
    {
        return add(line, [&line] { return line; });
    }
    bool addLine(QStringView line)
    {
        return add(line, [line] { return line.toString(); });
    }

    LoadResult result()
    {
        if (m_result.ok) {
            m_result.stored = m_counter;
            m_result.statements = m_statements;
            // Text after the last "/" line is no statement; the file most likely lacks that line.
            if (m_pendingFirstLine > 0)
                m_result.trailingLine = m_pendingFirstLine;
        }
        return m_result;
    }

private:
    template <typename MakeLine> bool add(QStringView line, MakeLine makeLine)
    {
        ++m_lineNumber;
        switch (classify(line)) {
        case LineKind::EndOfStatement:
            return endStatement();
        case LineKind::Comment:
            return true;
        case LineKind::Text:
            if (m_pendingFirstLine == 0 && !trimmedView(line).isEmpty() &&
                !trimmedView(line).startsWith(QLatin1String("--")))
                m_pendingFirstLine = m_lineNumber;
            m_chars += line.size();
            m_lines.append(makeLine());
            return true;
        }
        return true;
    }

    bool endStatement()
    {
        if (m_pendingFirstLine > 0)
            ++m_statements;
        m_pendingFirstLine = 0;
        const bool goOn = process();
        m_lines.clear();
        m_chars = 0;
        return goOn;
    }

    bool stop(const QString& message, int failedCounter)
    {
        m_result.ok = false;
        m_result.stored = m_counter;
        m_result.failedCounter = failedCounter;
        m_result.message = message;
        return false;
    }

    bool process()
    {
        QString text;
        text.reserve(m_chars + 2 * m_lines.size());
        for (const QString& line : std::as_const(m_lines)) {
            text += line;
            text += kCrLf;
        }
        if (m_options.moreInstall)
            text = shell::zamenjave(text, QStringLiteral("SKRIPTA"), m_options.userAsKalm,
                                    m_options.userAsDuzezo);
        text = trimmed(std::move(text));

        // A declaration is never stored and leaves the store flag as it was, but it still counts towards a
        // condition's pending count.
        if (startsWithUpper(text, QLatin1String("#DECLARE"))) {
            if (m_variables.size() >= kMaxVariables) {
                return stop(tr("TOO MANY #DECLARE VARIABLES (AT MOST 20), THE LOAD STOPS AT:") + kCrLf + text,
                            0);
            }
            m_variables.push_back(parseDeclaration(text));
        } else {
            if (!m_variables.empty() && text.contains(QLatin1String(":VAR_"))) {
                QString replaced = text;
                const QString culprit =
                    replacePlaceholders(replaced, m_variables, m_options.maxStatementChars);
                if (!culprit.isEmpty()) {
                    // One call with both values: a name may itself hold "%2".
                    const QString megabytes =
                        QString::number(2 * m_options.maxStatementChars / (1024 * 1024));
                    return stop(tr("REPLACING :%1: MAKES THE STATEMENT LARGER THAN %2 MB, THE LOAD STOPS AT:")
                                        .arg(culprit, megabytes) +
                                    kCrLf + text,
                                0);
                }
                text = std::move(replaced);
            }
            if (startsWithUpper(text, QLatin1String("#IF"))) {
                Condition c = parseCondition(text);
                if (!c.valid)
                    return stop(tr("#IF WITHOUT #ENDIF, THE LOAD STOPS AT:") + kCrLf + text, 0);
                const bool result = m_callbacks.condition ? m_callbacks.condition(c.condition) : false;
                m_storeFlag = c.inverted ? !result : result;
                m_pending = c.count;
                text = std::move(c.governed);
            }
            if (m_pending <= 0)
                m_storeFlag = true;
            if (m_storeFlag && text.size() > 5) {
                if (m_callbacks.plsqlFile && text.startsWith(QLatin1String("#PL/SQL#")))
                    m_callbacks.plsqlFile(plsqlFileName(text));
                const int counter = m_counter + 1;
                if (m_callbacks.store) {
                    const CutStatement statement{counter, text, m_lines};
                    const QString message = m_callbacks.store(statement);
                    if (!message.isEmpty())
                        return stop(message, counter);
                }
                m_counter = counter;
            }
        }
        if (m_pending > 0)
            --m_pending;
        return true;
    }

    const LoaderOptions& m_options;
    const LoaderCallbacks& m_callbacks;
    QStringList m_lines;
    qsizetype m_chars = 0;
    int m_lineNumber = 0;
    int m_pendingFirstLine = 0; // first line with text of the statement being gathered; 0 while none
    int m_statements = 0;       // statements with text that a "/" line ended, stored or not
    int m_counter = 0;
    int m_pending = 0;
    bool m_storeFlag = false;
    std::vector<Variable> m_variables;
    LoadResult m_result;
};

} // namespace

LoaderOptions loaderOptionsOf(const shell::AppState& state)
{
    LoaderOptions o;
    o.moreInstall = state.currMoreInstall;
    o.userAsKalm = state.currUserAsKalm;
    o.userAsDuzezo = state.currUserAsDuzezo;
    return o;
}

bool auditRewriteOf(const shell::AppState& state)
{
    return !state.p_hostAudit.isEmpty() && state.p_hostAudit != QLatin1String("N");
}

QString nizErrorAdd()
{
    return tr("ERROR ON ADDING SCRIPT   Number:");
}

LoadResult cutScript(const QStringList& lines, const LoaderOptions& options, const LoaderCallbacks& callbacks)
{
    Cutter cutter(options, callbacks);
    for (const QString& line : lines) {
        if (!cutter.addLine(line))
            break;
    }
    return cutter.result();
}

LoadResult cutScriptText(const QString& text, const LoaderOptions& options, const LoaderCallbacks& callbacks)
{
    Cutter cutter(options, callbacks);
    const QChar* const data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != QLatin1Char('\n') && data[end] != QLatin1Char('\r'))
            ++end;
        if (!cutter.addLine(QStringView(data + start, end - start)))
            break;
        if (end < size && data[end] == QLatin1Char('\r') && end + 1 < size &&
            data[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return cutter.result();
}

QString plsqlFileName(const QString& statement)
{
    return trimmedView(QStringView(statement).mid(std::min<qsizetype>(8, statement.size())).left(100))
        .toString();
}

QString resolvePlsqlFile(const QString& fileName, const QString& scriptDir)
{
    if (fileName.isEmpty())
        return fileName;
    // Written at Windows sites: "\" separates folders there, and the file system ignores case.
    QString path = fileName;
#ifndef Q_OS_WIN
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    if (QDir::isRelativePath(path) && !scriptDir.isEmpty())
        path = QDir(scriptDir).filePath(path);
    path = QDir::cleanPath(path);
    const QString found = common::findFileIgnoringCase(path);
    return found.isEmpty() ? path : found;
}

bool rewritePlsqlFile(const QString& path)
{
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();
    common::TextEncoding encoding = common::TextEncoding::Utf8;
    const QString text = common::decodeText(bytes, &encoding);
    const QString rewritten = shell::f_venPodpicje(text);
    if (rewritten == text)
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray outBytes = common::encodeText(rewritten, encoding);
    if (out.write(outBytes) != outBytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString insertStatement(bool dateOwnerColumns)
{
    return QStringLiteral(
               " insert into vexa_util.vexa_exs (script_name,script_counter,script_stat,script_cont,"
               "script_err") +
           (dateOwnerColumns ? QStringLiteral(",script_owner,script_date") : QString()) +
           QStringLiteral(") values (:script_name,:script_counter,'N',:script_cont,null") +
           (dateOwnerColumns ? QStringLiteral(",:script_owner,sysdate") : QString()) + QStringLiteral(")");
}

bool hasDateOwnerColumns(db::Session& session)
{
    db::Query q(session);
    q.setSql(QStringList{QStringLiteral("   select count(*)  stevec from all_tab_columns"),
                         QStringLiteral("where owner='VEXA_UTIL' and table_name='VEXA_EXS' and "),
                         QStringLiteral("          column_name in ('SCRIPT_OWNER','SCRIPT_DATE')")});
    q.open();
    const bool both = !q.eof() && q.field(QStringLiteral("STEVEC")).toInt() == 2;
    q.close();
    return both;
}

int countScriptRows(db::Session& session, const QString& scriptName, const QString& owner)
{
    db::Query q(session);
    openScriptRows(q,
                   {QStringLiteral("select count(*)  stevilo "), QStringLiteral("  from vexa_util.vexa_exs"),
                    QStringLiteral("  where script_name=:skripta")},
                   scriptName, owner);
    const int n = q.eof() ? 0 : int(q.field(QStringLiteral("STEVILO")).toInt());
    q.close();
    return n;
}

bool evaluateCondition(db::Session& session, const QString& condition)
{
    try {
        bool result = true;
        if (condition.toUpper().contains(QLatin1String("REZULTAT"))) {
            db::Query q(session);
            q.setSql(condition);
            q.open();
            result = false;
            if (!q.eof() && q.fieldCount() > 0) {
                bool isInteger = false;
                const qint64 v = q.value(0).toInt(&isInteger);
                result = isInteger && v != 0;
            }
            q.close();
        } else {
            db::Statement st(session);
            st.setSql(condition);
            st.execute();
        }
        session.commit();
        return result;
    } catch (const db::OraError&) {
        return false;
    }
}

LoadResult loadScript(db::Session& session, const QStringList& lines, const LoaderOptions& options,
                      const StoreOptions& store)
{
    db::Statement insert(session);
    insert.setSql(insertStatement(store.dateOwnerColumns));
    insert.declareVariable(QStringLiteral("script_name"), db::BindType::Text);
    insert.declareVariable(QStringLiteral("script_counter"), db::BindType::Integer);
    insert.declareVariable(QStringLiteral("script_cont"), db::BindType::LongText);
    insert.setVariable(QStringLiteral("script_name"), db::Value::text(store.scriptName));
    if (store.dateOwnerColumns) {
        insert.declareVariable(QStringLiteral("script_owner"), db::BindType::Text);
        insert.setVariable(QStringLiteral("script_owner"), db::Value::text(store.owner.toUpper()));
    }

    LoaderCallbacks callbacks;
    callbacks.condition = [&session](const QString& condition) {
        return evaluateCondition(session, condition);
    };
    if (store.auditRewrite) {
        // Failures are ignored on purpose: the statement is stored as usual and runs the file as it is.
        callbacks.plsqlFile = [&store](const QString& fileName) {
            rewritePlsqlFile(resolvePlsqlFile(fileName, store.scriptDir));
        };
    }
    callbacks.store = [&session, &insert](const CutStatement& statement) -> QString {
        try {
            insert.setVariable(QStringLiteral("script_counter"), db::Value::integer(statement.counter));
            insert.setVariable(QStringLiteral("script_cont"), db::Value::text(statement.text));
            insert.execute();
            session.commit();
            return QString();
        } catch (const db::OraError& e) {
            try {
                session.rollback();
            } catch (const db::OraError&) {
                // A lost session has nothing left to roll back; the insert's own error is what matters.
            }
            return nizErrorAdd() + QString::number(statement.counter) + kCrLf + statement.lines.join(kCrLf) +
                   kCrLf + e.message();
        }
    };
    return cutScript(lines, options, callbacks);
}

} // namespace vexa::scripts
