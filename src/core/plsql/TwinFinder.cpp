/*
 * Finds the keyword that closes a selected opening PL/SQL keyword. ruleFor turns the selected word
 * into regular expressions for its openings and its closing. eventsOf lists where these match on
 * one line, sorted by column. findTwin walks the lines after the selection and adds each event's
 * delta to a depth that starts at 1 for the selection itself. The codeOnly lexer state is carried
 * from line to line, so comments and literals that span lines are skipped.
 */
#include "TwinFinder.h"

#include "PlsqlParser.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace vexa::plsql {

namespace {

// An opening or closing keyword found in a line.
struct Event {
    // Start of capture 1 in the upper-cased code line, +1 for an opening or -1 for a closing, and
    // the capture's length.
    qsizetype column;
    int delta;
    int length;
};

// Keywords must not touch name characters, so the IF in X_IF or IFX does not count.
const QString kNotName = QStringLiteral("(?<![A-Z0-9_$#])");
const QString kWordEnd = QStringLiteral("(?![A-Z0-9_$#])");

QRegularExpression pattern(const QString& p)
{
    return QRegularExpression(p);
}

struct Rule {
    std::vector<QRegularExpression> openings; // capture 1 (when present) is the keyword itself
    QRegularExpression closing;               // capture 1 is what gets selected
    bool plainParentheses = false;
};

std::optional<Rule> ruleFor(const QString& keyword)
{
    Rule r;
    const auto atLineStart = [](const QString& k) {
        // Without the multiline option, ^ matches only at the start of one line's code, so these
        // openings count only as the first word of a line.
        return pattern(QStringLiteral("^\\s*(") + k + QStringLiteral(")") + kWordEnd);
    };
    // A loop may carry its label after END LOOP.
    const QRegularExpression endLoop =
        pattern(kNotName + QStringLiteral(R"((END\s+LOOP)(?:\s+[A-Z0-9_$#"]+)?\s*;)"));
    if (keyword == QLatin1String("IF")) {
        // ELSE IF written as two words opens a nested IF, so its IF counts as an opening.
        r.openings = {atLineStart(QStringLiteral("IF")),
                      pattern(kNotName + QStringLiteral(R"(ELSE\s+(IF))") + kWordEnd)};
        r.closing = pattern(kNotName + QStringLiteral(R"((END\s+IF)\s*;)"));
    } else if (keyword == QLatin1String("OPEN")) {
        r.openings = {atLineStart(QStringLiteral("OPEN"))};
        // CLOSE names its cursor before the ";".
        r.closing = pattern(kNotName + QStringLiteral(R"((CLOSE)\s+[A-Z0-9_$#."]+\s*;)"));
    } else if (keyword == QLatin1String("LOOP")) {
        r.openings = {atLineStart(QStringLiteral("LOOP"))};
        r.closing = endLoop;
    } else if (keyword == QLatin1String("FOR")) {
        r.openings = {atLineStart(QStringLiteral("FOR"))};
        r.closing = endLoop;
    } else if (keyword == QLatin1String("BEGIN")) {
        r.openings = {atLineStart(QStringLiteral("BEGIN"))};
        // A block's END may repeat the unit's name; END IF, END LOOP and END CASE close other things.
        r.closing =
            pattern(kNotName +
                    QStringLiteral(R"((END)(?:\s+(?!(?:IF|LOOP|CASE)(?![A-Z0-9_$#]))[A-Z0-9_$#."]+)?\s*;)"));
    } else if (keyword == QLatin1String("(")) {
        r.plainParentheses = true;
    } else {
        return std::nullopt;
    }
    return r;
}

std::vector<Event> eventsOf(const Rule& rule, const QString& code)
{
    std::vector<Event> events;
    if (rule.plainParentheses) {
        for (qsizetype i = 0; i < code.size(); ++i) {
            if (code.at(i) == QLatin1Char('('))
                events.push_back({i, +1, 1});
            else if (code.at(i) == QLatin1Char(')'))
                events.push_back({i, -1, 1});
        }
        return events;
    }
    for (const QRegularExpression& opening : rule.openings) {
        QRegularExpressionMatchIterator it = opening.globalMatch(code);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            events.push_back({m.capturedStart(1), +1, int(m.capturedLength(1))});
        }
    }
    QRegularExpressionMatchIterator it = rule.closing.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        events.push_back({m.capturedStart(1), -1, int(m.capturedLength(1))});
    }
    // Merges openings and closings from the separate match passes into line order, so depth
    // changes in the order the keywords stand.
    std::sort(events.begin(), events.end(),
              [](const Event& a, const Event& b) { return a.column < b.column; });
    return events;
}

// Upper case that keeps every character where it was ("ß" would otherwise become two).
QString upperInPlace(const QString& text)
{
    QString out = text;
    // Upper-casing the whole string can change its length. Converting each character keeps every
    // column aligned with the line.
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

} // namespace

std::optional<TwinMatch> findTwin(const QStringList& lines, int selectionLine, const QString& selected)
{
    const std::optional<Rule> rule = ruleFor(selected.trimmed().toUpper());
    if (!rule || selectionLine < 0 || selectionLine >= lines.size())
        return std::nullopt;
    LexState state = LexState::Code;
    // The selected line and the lines before it are lexed only to bring the state to the start of
    // the next line, so only later lines can hold the twin.
    for (int i = 0; i <= selectionLine; ++i)
        codeOnly(lines.at(i), &state);
    int depth = 1;
    for (int i = selectionLine + 1; i < lines.size(); ++i) {
        const QString code = upperInPlace(codeOnly(lines.at(i), &state));
        // Example for IF: the next lines "IF b THEN", "END IF;" and "END IF;" take depth 1→2→1→0,
        // so the second END IF is returned.
        for (const Event& e : eventsOf(*rule, code)) {
            depth += e.delta;
            if (depth == 0)
                return TwinMatch{i, int(e.column), e.length};
        }
    }
    return std::nullopt;
}

} // namespace vexa::plsql
