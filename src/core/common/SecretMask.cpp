#include "SecretMask.h"

namespace vexa::common {

namespace {

const QString kMasked = QStringLiteral("***");
const QLatin1String kIdentified("IDENTIFIED");

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Where the first word IDENTIFIED ends, or -1. A longer identifier that ends in the word (USER_IDENTIFIED)
// is not the keyword; what follows the word does not matter, so a comment glued to it changes nothing.
qsizetype endOfIdentified(const QString& text)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = text.indexOf(kIdentified, from, Qt::CaseInsensitive);
        if (p < 0)
            return -1;
        if (p == 0 || !isWordCharacter(text.at(p - 1)))
            return p + kIdentified.size();
        from = p + 1;
    }
}

} // namespace

QString unmaskedStart(const QString& text)
{
    const qsizetype end = endOfIdentified(text);
    return end < 0 ? QString() : text.left(end);
}

QString maskSecrets(const QString& text)
{
    const qsizetype end = endOfIdentified(text);
    if (end < 0 || end == text.size())
        return text;
    return text.left(end) + QLatin1Char(' ') + kMasked;
}

QStringList maskSecrets(const QStringList& lines)
{
    QStringList out = lines;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (endOfIdentified(out.at(i)) < 0)
            continue;
        out[i] = maskSecrets(out.at(i));
        for (qsizetype j = i + 1; j < out.size(); ++j)
            out[j] = kMasked;
        break;
    }
    return out;
}

QString maskLogonArgument(const QString& argument)
{
    qsizetype userFrom = 0;
    if (argument.startsWith(QLatin1String("USERID="), Qt::CaseInsensitive))
        userFrom = 7;
    const qsizetype slash = argument.indexOf(QLatin1Char('/'), userFrom);
    if (slash <= userFrom)
        return argument;
    // Another key (FILE=dir/x.dmp) is not a logon; a user name holds no blank either.
    for (qsizetype i = userFrom; i < slash; ++i) {
        const QChar c = argument.at(i);
        if (c == QLatin1Char('=') || c.isSpace())
            return argument;
    }
    const qsizetype at = argument.lastIndexOf(QLatin1Char('@'));
    const qsizetype end = at > slash ? at : argument.size();
    if (end == slash + 1)
        return argument; // no password
    return argument.left(slash + 1) + QStringLiteral("*****") + argument.mid(end);
}

QStringList maskLogonArguments(const QStringList& arguments)
{
    QStringList out;
    out.reserve(arguments.size());
    for (const QString& a : arguments)
        out << maskLogonArgument(a);
    return out;
}

} // namespace vexa::common
