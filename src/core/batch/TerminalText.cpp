/*
 * Prepares text for the terminal in two modes. Messages keep their line breaks and tabs, while
 * result fields escape them so that a row stays on one line. Both modes mask secrets first and
 * then pass through escaped(). escaped() returns a text with no control character, DEL or
 * backslash unchanged, and otherwise rebuilds it character by character.
 */
#include "TerminalText.h"

#include "core/common/SecretMask.h"

namespace vexa::batch {

namespace {

enum class Breaks { Keep, Escape };

void appendHex(QString& out, char16_t c)
{
    // Only the low byte is written, which covers every character sent here (below 0x20, or 0x7f):
    // 0x1b becomes "\x1b".
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\x");
    out += QLatin1Char(digits[(c >> 4) & 0xf]);
    out += QLatin1Char(digits[c & 0xf]);
}

QString escaped(const QString& text, Breaks breaks)
{
    // The fast path returns the text unchanged when nothing would be rewritten.
    bool clean = true;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\') {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (breaks == Breaks::Escape) {
            switch (c) {
            case u'\\':
                out += QLatin1String("\\\\");
                continue;
            case u'\t':
                out += QLatin1String("\\t");
                continue;
            case u'\n':
                out += QLatin1String("\\n");
                continue;
            case u'\r':
                out += QLatin1String("\\r");
                continue;
            default:
                break;
            }
        } else {
            // In Keep mode a lone CR is hex-escaped: "a\rb" becomes "a\x0db", while "a\r\nb" is
            // kept; backslashes stay as they are.
            const bool lineEnd = c == u'\n' || (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n');
            if (lineEnd || c == u'\t' || c == u'\\') {
                out += QChar(c);
                continue;
            }
        }
        if (c < 0x20 || c == 0x7f)
            appendHex(out, c);
        else
            out += QChar(c);
    }
    return out;
}

} // namespace

QString terminalText(const QString& text)
{
    return escaped(common::maskSecrets(text), Breaks::Keep);
}

QStringList terminalFields(const QStringList& fields)
{
    // The whole row is masked before any field is escaped.
    QStringList out = common::maskSecrets(fields);
    for (QString& f : out)
        f = escaped(f, Breaks::Escape);
    return out;
}

} // namespace vexa::batch
