/*
 * Cuts editor text into units at "/" lines, then reads each unit's head (CREATE ... kind
 * [owner.]name, or a DECLARE/BEGIN block) with anchored regular expressions. It also maps line and
 * column numbers of server errors back to editor positions, lists the procedures and functions of
 * a package source, and rewrites a stored source's first line for compiling. codeOnly is the
 * shared line lexer: its LexState carries open comments and strings from one line to the next.
 * cutUnits uses it to find a trigger's block, and listMembers uses it before tokenizing.
 */
#include "PlsqlParser.h"

#include "core/common/SqlStringUtils.h"
#include "core/shell/MainUtilities.h"

#include <QRegularExpression>
#include <algorithm>

namespace vexa::plsql {

namespace {

// One capture: a double-quoted name with no quote or line break inside, or a run of letters,
// digits, _, $ and #.
const QString kNamePattern = QStringLiteral(R"(("[^"\r\n]+"|[A-Za-z0-9_$#]+))");

// A name as the dictionary holds it: quoted as written, unquoted in upper case.
QString dictionaryName(const QString& name)
{
    // "\"MyPkg\"" gives MyPkg; an unquoted mypkg gives MYPKG.
    if (name.startsWith(QLatin1Char('"')) && name.size() >= 2)
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

using common::skipBlanksAndComments;

UnitKind kindOf(const QString& keyword)
{
    // simplified() collapses inner blanks, so "package   body" still maps to PackageBody.
    const QString k = keyword.simplified().toUpper();
    if (k == QLatin1String("PACKAGE BODY"))
        return UnitKind::PackageBody;
    if (k == QLatin1String("PACKAGE"))
        return UnitKind::Package;
    if (k == QLatin1String("PROCEDURE"))
        return UnitKind::Procedure;
    if (k == QLatin1String("FUNCTION"))
        return UnitKind::Function;
    if (k == QLatin1String("TRIGGER"))
        return UnitKind::Trigger;
    if (k == QLatin1String("TYPE BODY"))
        return UnitKind::TypeBody;
    if (k == QLatin1String("TYPE"))
        return UnitKind::Type;
    if (k == QLatin1String("VIEW"))
        return UnitKind::View;
    // Any other word after CREATE, such as TABLE or SEQUENCE, lands here.
    return UnitKind::OtherCreate;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Whether `word` (upper case) stands as a whole word in the upper-cased code of a line.
bool containsWord(const QString& upperCode, const QString& word)
{
    // Every occurrence is tried, and each must have no word character on either side, so BEGINNING
    // does not count as BEGIN.
    for (qsizetype at = upperCode.indexOf(word); at >= 0; at = upperCode.indexOf(word, at + 1)) {
        const bool before = at == 0 || !isWordChar(upperCode.at(at - 1));
        const qsizetype end = at + word.size();
        const bool after = end >= upperCode.size() || !isWordChar(upperCode.at(end));
        if (before && after)
            return true;
    }
    return false;
}

} // namespace

QString kindName(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Package:
        return QStringLiteral("PACKAGE");
    case UnitKind::PackageBody:
        return QStringLiteral("PACKAGE BODY");
    case UnitKind::Procedure:
        return QStringLiteral("PROCEDURE");
    case UnitKind::Function:
        return QStringLiteral("FUNCTION");
    case UnitKind::Trigger:
        return QStringLiteral("TRIGGER");
    case UnitKind::Type:
        return QStringLiteral("TYPE");
    case UnitKind::TypeBody:
        return QStringLiteral("TYPE BODY");
    case UnitKind::View:
        return QStringLiteral("VIEW");
    case UnitKind::OtherCreate:
    case UnitKind::AnonymousBlock:
    case UnitKind::Unknown:
        break;
    }
    // OtherCreate, AnonymousBlock and Unknown have no dictionary kind name and give an empty
    // string.
    return QString();
}

bool keepsLastSemicolon(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Package:
    case UnitKind::PackageBody:
    case UnitKind::Procedure:
    case UnitKind::Function:
    case UnitKind::Trigger:
    case UnitKind::Type:
    case UnitKind::TypeBody:
    case UnitKind::AnonymousBlock:
        return true;
    case UnitKind::View:
    case UnitKind::OtherCreate:
    case UnitKind::Unknown:
        break;
    }
    // View, OtherCreate and Unknown go through shell::f_venPodpicje in statementText.
    return false;
}

UnitHead readHead(const QString& text)
{
    // Group 1 is the kind, group 2 the first name, and group 3 the optional second name after a
    // dot. The optional words must come in this fixed order.
    static const QRegularExpression create(
        QStringLiteral(R"(CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:NON)?EDITIONABLE\s+)?(?:(?:NO)?FORCE\s+)?)"
                       R"((PACKAGE\s+BODY|TYPE\s+BODY|[A-Za-z_]+)\s+)") +
            kNamePattern + QStringLiteral(R"((?:\s*\.\s*)") + kNamePattern + QStringLiteral(")?"),
        QRegularExpression::CaseInsensitiveOption);
    // DECLARE or BEGIN only as a whole word: the lookahead rejects BEGINX.
    static const QRegularExpression block(QStringLiteral(R"((DECLARE|BEGIN)(?![A-Za-z0-9_$#]))"),
                                          QRegularExpression::CaseInsensitiveOption);

    UnitHead head;
    const qsizetype start = skipBlanksAndComments(text);
    const auto lineAndColumn = [&text](qsizetype at, int* line, int* column) {
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        *line = int(text.left(at).count(QLatin1Char('\n')));
        *column = int(at - lineStart);
    };
    // The anchor makes the head match only at `start`, so a CREATE further down the text is
    // ignored.
    const QRegularExpressionMatch m = create.match(text, start, QRegularExpression::NormalMatch,
                                                   QRegularExpression::AnchorAtOffsetMatchOption);
    if (m.hasMatch()) {
        head.kind = kindOf(m.captured(1));
        // Two names mean owner.name; with one name the owner stays empty.
        if (m.capturedLength(3) > 0) {
            head.owner = dictionaryName(m.captured(2));
            head.name = dictionaryName(m.captured(3));
        } else {
            head.name = dictionaryName(m.captured(2));
        }
        // The position taken is the kind keyword's, not CREATE's, so kindColumn counts everything
        // before the kind.
        lineAndColumn(m.capturedStart(1), &head.createLine, &head.kindColumn);
        return head;
    }
    if (block
            .match(text, start, QRegularExpression::NormalMatch,
                   QRegularExpression::AnchorAtOffsetMatchOption)
            .hasMatch()) {
        head.kind = UnitKind::AnonymousBlock;
        lineAndColumn(start, &head.createLine, &head.kindColumn);
    }
    // Anything else stays Unknown with line and column 0.
    return head;
}

QString PlsqlUnit::statementText() const
{
    QString text;
    // Every line, the last included, ends with CR LF.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    if (keepsLastSemicolon(head.kind))
        return text;
    return shell::f_venPodpicje(text);
}

int PlsqlUnit::editorLineOfError(int serverLine) const
{
    // A unit with no lines maps every error to its first editor line.
    if (editorLines.empty())
        return firstLine;
    const int base = head.kind == UnitKind::Trigger ? triggerOffset : head.createLine;
    const int index = std::clamp(base + std::max(serverLine, 1) - 1, 0, int(editorLines.size()) - 1);
    return editorLines[std::size_t(index)];
}

int PlsqlUnit::editorLineOfStatement(int statementLine) const
{
    if (editorLines.empty())
        return firstLine;
    const int index = std::clamp(statementLine - 1, 0, int(editorLines.size()) - 1);
    return editorLines[std::size_t(index)];
}

int PlsqlUnit::editorColumnOfError(int serverLine, int position) const
{
    // Only the first server line of a non-trigger is shifted. On "CREATE OR REPLACE PACKAGE ..."
    // kindColumn is 18, so position 5 becomes 23.
    if (head.kind != UnitKind::Trigger && serverLine == 1)
        return position + head.kindColumn;
    return position;
}

std::vector<PlsqlUnit> cutUnits(const QStringList& lines)
{
    std::vector<PlsqlUnit> units;
    PlsqlUnit current;
    // Reads the head of the gathered lines, finds a trigger's block, stores the unit, and starts a
    // new one at `nextStart`. A unit with no lines is not stored.
    const auto finish = [&units, &current](int nextStart) {
        if (!current.lines.isEmpty()) {
            current.head = readHead(current.lines.join(QLatin1Char('\n')));
            if (current.head.kind == UnitKind::Trigger) {
                // The dictionary counts a trigger's lines from its block, not from CREATE.
                current.triggerOffset = current.head.createLine;
                LexState state = LexState::Code;
                for (int i = 0; i < current.lines.size(); ++i) {
                    // codeOnly runs on every line, including those before createLine, so a comment
                    // or string opened earlier is still tracked when the search starts.
                    const QString code = codeOnly(current.lines.at(i), &state).toUpper();
                    if (i < current.head.createLine)
                        continue;
                    if (containsWord(code, QStringLiteral("DECLARE")) ||
                        containsWord(code, QStringLiteral("BEGIN"))) {
                        // The first line at or after CREATE whose code holds DECLARE or BEGIN.
                        // Without one, triggerOffset stays at createLine.
                        current.triggerOffset = i;
                        break;
                    }
                }
            }
            units.push_back(std::move(current));
        }
        // A fresh unit is needed because `current` was moved from.
        current = PlsqlUnit();
        current.firstLine = nextStart;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Only a "/" in the first column ends a unit, and that line belongs to no unit; " /" is
        // kept as code.
        if (line.startsWith(QLatin1Char('/')) && !line.startsWith(QLatin1String("/*"))) {
            finish(i + 1);
            continue;
        }
        // Blank lines are left out of the unit, but editorLines keeps the real editor index of
        // every line that is kept.
        if (line.trimmed().isEmpty())
            continue;
        current.lines << line;
        current.editorLines.push_back(i);
    }
    // Flushes the last unit. For {"begin null; end;", "/", "", "/"} one unit results, because the
    // second "/" finishes an empty one.
    finish(int(lines.size()));
    return units;
}

QString codeOnly(const QString& line, LexState* state)
{
    // Reads from `line` and writes spaces into the copy `out`, so every column stays where it was.
    QString out = line;
    qsizetype i = 0;
    while (i < out.size()) {
        if (*state == LexState::Comment) {
            const qsizetype end = line.indexOf(QLatin1String("*/"), i);
            const qsizetype stop = end < 0 ? line.size() : end + 2;
            for (qsizetype k = i; k < stop; ++k)
                out[k] = QLatin1Char(' ');
            i = stop;
            if (end >= 0)
                *state = LexState::Code;
            continue;
        }
        if (*state == LexState::String) {
            // A doubled quote closes the string and at once opens a new one, so 'it''s' is blanked
            // whole.
            const qsizetype end = line.indexOf(QLatin1Char('\''), i);
            const qsizetype stop = end < 0 ? line.size() : end + 1;
            for (qsizetype k = i; k < stop; ++k)
                out[k] = QLatin1Char(' ');
            i = stop;
            if (end >= 0)
                *state = LexState::Code;
            continue;
        }
        const QChar c = line.at(i);
        // "--" blanks the rest of the line and leaves the state at Code.
        if (c == QLatin1Char('-') && QStringView(line).mid(i, 2) == QLatin1String("--")) {
            for (qsizetype k = i; k < out.size(); ++k)
                out[k] = QLatin1Char(' ');
            break;
        }
        if (c == QLatin1Char('/') && QStringView(line).mid(i, 2) == QLatin1String("/*")) {
            *state = LexState::Comment;
            out[i] = out[i + 1] = QLatin1Char(' ');
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            *state = LexState::String;
            out[i] = QLatin1Char(' ');
            ++i;
            continue;
        }
        ++i;
    }
    return out;
}

std::vector<Member> listMembers(const QStringList& lines)
{
    // Only what the search below looks at is kept: the keywords it names, the brackets and separators,
    // and the word after PROCEDURE or FUNCTION. Long sources have hundreds of thousands of other words.
    enum class Kind { Word, Quoted, Procedure, Function, Is, As, Open, Close, End };
    struct Token {
        Kind kind;
        int line;
        QString text; // the name after PROCEDURE or FUNCTION: upper case, or as written when quoted
    };
    const auto keyword = [](QStringView word) {
        const auto is = [word](const char* k) {
            return word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        };
        // Switching on length keeps most words from being compared at all.
        switch (word.size()) {
        case 2:
            return is("IS") ? Kind::Is : is("AS") ? Kind::As : Kind::Word;
        case 8:
            return is("FUNCTION") ? Kind::Function : Kind::Word;
        case 9:
            return is("PROCEDURE") ? Kind::Procedure : Kind::Word;
        default:
            return Kind::Word;
        }
    };
    std::vector<Token> tokens;
    // True right after PROCEDURE or FUNCTION; the next word or quoted name then keeps its text as
    // the member's name.
    const auto afterHead = [&tokens] {
        return !tokens.empty() &&
               (tokens.back().kind == Kind::Procedure || tokens.back().kind == Kind::Function);
    };
    LexState state = LexState::Code;
    for (int n = 0; n < lines.size(); ++n) {
        const QString code = codeOnly(lines.at(n), &state);
        for (qsizetype i = 0; i < code.size();) {
            const QChar c = code.at(i);
            if (isWordChar(c)) {
                qsizetype end = i;
                while (end < code.size() && isWordChar(code.at(end)))
                    ++end;
                const QStringView word = QStringView(code).mid(i, end - i);
                const Kind kind = keyword(word);
                if (afterHead())
                    tokens.push_back({kind, n, word.toString().toUpper()});
                else if (kind != Kind::Word || tokens.empty() || tokens.back().kind != Kind::Word)
                    tokens.push_back({kind, n, QString()});
                i = end;
            } else if (c == QLatin1Char('"')) {
                // A quoted name keeps its case without the quotes; an unclosed quote runs to the
                // end of the line.
                const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
                const qsizetype stop = end < 0 ? code.size() : end + 1;
                tokens.push_back({Kind::Quoted, n, afterHead() ? code.mid(i + 1, stop - i - 2) : QString()});
                i = stop;
            } else {
                if (c == QLatin1Char('('))
                    tokens.push_back({Kind::Open, n, QString()});
                else if (c == QLatin1Char(')'))
                    tokens.push_back({Kind::Close, n, QString()});
                else if (c == QLatin1Char(';') || c == QLatin1Char(','))
                    tokens.push_back({Kind::End, n, QString()});
                ++i;
            }
        }
    }

    std::vector<Member> declarations;
    std::vector<Member> definitions;
    // The last token has no following token to be a name, so it is not examined.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != Kind::Procedure && t.kind != Kind::Function)
            continue;
        const Token& name = tokens[i + 1];
        // A keyword, a bracket or a separator is no name; an empty quoted one is none either.
        if (name.text.isEmpty())
            continue;
        // A definition reaches IS or AS before the ";" or "," that ends a declaration.
        bool definition = false;
        // Parenthesis depth keeps the commas of a parameter list from ending the search. "FUNCTION
        // f(a NUMBER, b NUMBER) RETURN NUMBER IS" reaches IS and is a definition, while "PROCEDURE
        // p(x NUMBER);" ends at ";" as a declaration.
        int depth = 0;
        for (std::size_t k = i + 2; k < tokens.size(); ++k) {
            const Kind x = tokens[k].kind;
            if (x == Kind::Open)
                ++depth;
            else if (x == Kind::Close)
                depth = std::max(0, depth - 1);
            else if (depth == 0 && x == Kind::End)
                break;
            else if (depth == 0 && (x == Kind::Is || x == Kind::As)) {
                definition = true;
                break;
            }
        }
        Member m{t.kind == Kind::Procedure ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION"),
                 name.text, t.line};
        (definition ? definitions : declarations).push_back(m);
    }
    // A body source gives only its definitions and a spec only its declarations, each in source
    // order.
    return definitions.empty() ? declarations : definitions;
}

QString rewriteFirstLine(const QString& line, const QString& owner)
{
    // Group 1 is an optional CREATE prefix, group 2 the kind, group 3 the first name, group 4 the
    // dot with its blanks, and group 5 the second name. The match is anchored to the line's start.
    static const QRegularExpression head(
        QStringLiteral(R"(^(CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:NON)?EDITIONABLE\s+)?)?)"
                       R"((PACKAGE\s+BODY|TYPE\s+BODY|PACKAGE|PROCEDURE|FUNCTION|TRIGGER|TYPE)\s+)") +
            kNamePattern + QStringLiteral(R"((\s*\.\s*)") + kNamePattern + QStringLiteral(")?"),
        QRegularExpression::CaseInsensitiveOption);
    // Case-sensitive: only an upper-case plain owner is used as it stands, so "SCOTT" stays SCOTT,
    // while "scott" becomes "\"scott\"".
    static const QRegularExpression plainName(QStringLiteral(R"(^[A-Z][A-Z0-9_$#]*$)"));

    qsizetype lead = 0;
    // Leading whitespace is dropped from the result.
    while (lead < line.size() && line.at(lead).isSpace())
        ++lead;
    const QString text = line.mid(lead);
    const QRegularExpressionMatch m = head.match(text);
    // CREATE must be a whole word, so CREATED does not count.
    const bool hasCreate = text.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) &&
                           (text.size() == 6 || !isWordChar(text.at(6)));
    if (!m.hasMatch())
        return hasCreate ? text : QStringLiteral("CREATE OR REPLACE  ") + text;

    const auto upperName = [](const QString& name) {
        return name.startsWith(QLatin1Char('"')) ? name : name.toUpper();
    };
    QString out = m.captured(1).toUpper() + m.captured(2).toUpper();
    // The blanks between the kind and the name are copied as written.
    out += text.mid(m.capturedEnd(2), m.capturedStart(3) - m.capturedEnd(2));
    if (m.capturedLength(5) > 0) {
        out += upperName(m.captured(3)) + text.mid(m.capturedEnd(3), m.capturedStart(5) - m.capturedEnd(3)) +
               upperName(m.captured(5));
    } else {
        const QString o = plainName.match(owner).hasMatch()
                              ? owner
                              : QLatin1Char('"') + QString(owner).remove(QLatin1Char('"')) + QLatin1Char('"');
        // For example, "procedure p(x number)" with owner scott becomes "CREATE OR REPLACE
        // PROCEDURE \"scott\".P(x number)".
        out += o + QLatin1Char('.') + upperName(m.captured(3));
    }
    // Everything after the name keeps its case.
    out += text.mid(m.capturedEnd(0));
    return m.capturedLength(1) > 0 ? out : QStringLiteral("CREATE OR REPLACE  ") + out;
}

} // namespace vexa::plsql
