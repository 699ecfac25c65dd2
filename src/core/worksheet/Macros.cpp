/*
 * Reads and writes the editors' macro file. parseMacroText turns its lines into MacroTables, which
 * hold shortcut keys with their texts and pop-up macros with their captions, and writeMacroText
 * turns tables back into file text; parseMacroBytes and loadMacroFile decode bytes or a file
 * first. One set of tables is loaded on first use and shared under one mutex, and resetMacroTables
 * retires it so the next preberiMacroTipke call reads the file again. prepareInsertTemplate fills
 * each ":?" in a macro body with a short clipboard word, fetched through the reader that
 * setClipboardReader installs.
 */
#include "Macros.h"

#include "core/common/TextCodec.h"
#include "core/shell/MainUtilities.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <memory>

namespace vexa::worksheet {

namespace {

const QString crlf = QStringLiteral("\r\n");

// One mutex guards both the shared tables and the clipboard reader; as a function-local static it
// is built on first use, before any caller can lock it.
QMutex& sharedMutex()
{
    static QMutex m;
    return m;
}

std::unique_ptr<MacroTables>& sharedTables()
{
    static std::unique_ptr<MacroTables> tables;
    return tables;
}

// Stays empty until setClipboardReader is called, and getClipboard then returns an empty text.
std::function<QString()>& clipboardReader()
{
    static std::function<QString()> reader;
    return reader;
}

} // namespace

QString MacroTables::shortcutText(QChar key) const
{
    const int i = int(mcKeys.indexOf(key));
    return i >= 0 && i < shortcutTexts.size() ? shortcutTexts.at(i) : QString();
}

MacroTables parseMacroText(const QString& text, bool withLimits)
{
    MacroTables t;
    // CR LF, a lone CR and a lone LF all end a line, so a file split here reads the same whichever
    // line ends it was saved with.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The line break that ends the last line does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    enum class Target { None, Shortcut, Macro };
    Target target = Target::None;
    QStringList body;
    // Stores the collected body lines into the entry opened last; it runs before each new "#" or
    // "/" line and once after the loop. Example: lines "#a", "x", "y", "/Cap", "z" give key "a"
    // with text "x\r\ny" and macro "Cap" with text "z".
    const auto flush = [&]() {
        const QString joined = body.join(crlf);
        if (target == Target::Shortcut)
            t.shortcutTexts.last() = joined;
        else if (target == Target::Macro)
            t.macros.back().text = joined;
        body.clear();
    };

    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#'))) {
            flush();
            // A "#" without a key cannot be typed, nor can a key outside the 16-bit range (half of it
            // would be kept); taking it would shift every later key onto the wrong text, so it and its
            // body are left out.
            if (line.size() < 2 || line.at(1).isSurrogate() ||
                (withLimits && t.mcKeys.size() >= MacroTables::maxShortcuts)) {
                // Only a drop caused by the limit is counted; a bare "#" or a surrogate key is
                // skipped without a count.
                if (line.size() >= 2 && !line.at(1).isSurrogate())
                    ++t.droppedShortcuts;
                target = Target::None;
                continue;
            }
            // mcKeys and shortcutTexts always grow together, so index i of one matches index i of
            // the other, which shortcutText relies on.
            t.mcKeys += line.at(1);
            t.shortcutTexts << QString();
            target = Target::Shortcut;
        } else if (line.startsWith(QLatin1Char('/'))) {
            flush();
            if (withLimits && int(t.macros.size()) >= MacroTables::maxMacros) {
                ++t.droppedMacros;
                target = Target::None;
                continue;
            }
            // mid(1, maxCaption) keeps at most 50 characters after the "/"; the rest of the
            // caption is lost.
            t.macros.push_back({line.mid(1, MacroTables::maxCaption), QString()});
            target = Target::Macro;
        } else if (target != Target::None) {
            body << line;
        }
    }
    flush();
    return t;
}

MacroTables parseMacroBytes(const QByteArray& bytes, bool withLimits)
{
    return parseMacroText(common::decodeText(bytes), withLimits);
}

MacroTables loadMacroFile(const QString& path, bool withLimits)
{
    QFile f(path);
    // A file that cannot be opened gives default tables, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseMacroBytes(f.readAll(), withLimits);
}

QString writeMacroText(const MacroTables& tables)
{
    QString out;
    for (int i = 0; i < tables.mcKeys.size(); ++i) {
        out += QLatin1Char('#') + tables.mcKeys.at(i) + crlf;
        // A key without a matching text is written as an empty shortcut.
        const QString text = i < tables.shortcutTexts.size() ? tables.shortcutTexts.at(i) : QString();
        // An empty body writes no line, so the entry reads back with an empty text.
        if (!text.isEmpty())
            out += text + crlf;
    }
    for (const PopupMacro& m : tables.macros) {
        out += QLatin1Char('/') + m.caption + crlf;
        if (!m.text.isEmpty())
            out += m.text + crlf;
    }
    return out;
}

const MacroTables& preberiMacroTipke(const QString& macroFile)
{
    QMutexLocker lock(&sharedMutex());
    std::unique_ptr<MacroTables>& tables = sharedTables();
    // The file is read only while no tables are held; later calls return the same tables whatever
    // macroFile they pass, until resetMacroTables. Loading uses the default limits.
    if (!tables)
        tables = std::make_unique<MacroTables>(loadMacroFile(macroFile));
    return *tables;
}

void resetMacroTables()
{
    QMutexLocker lock(&sharedMutex());
    // Callers may still hold a reference to the old tables; they stay valid until the program ends.
    static std::vector<std::unique_ptr<MacroTables>> retired;
    // Moving into retired leaves sharedTables() null, which makes the next preberiMacroTipke load
    // the file again.
    if (sharedTables())
        retired.push_back(std::move(sharedTables()));
}

void setClipboardReader(std::function<QString()> reader)
{
    QMutexLocker lock(&sharedMutex());
    clipboardReader() = std::move(reader);
}

QString getClipboard()
{
    // The reader is copied under the lock and called after the lock is released, so a reader that
    // itself calls a function locking this mutex does not block on it.
    std::function<QString()> reader;
    {
        QMutexLocker lock(&sharedMutex());
        reader = clipboardReader();
    }
    const QString text = reader ? reader() : QString();
    // Example: "a." passes unchanged, while an 11-character text gives an empty one.
    return text.size() <= 10 ? text : QString();
}

QString prepareInsertTemplate(bool insertBreaks, const QString& templ)
{
    return prepareInsertTemplate(insertBreaks, templ, getClipboard());
}

QString prepareInsertTemplate(bool insertBreaks, const QString& templ, const QString& clipboardText)
{
    const QString brk = insertBreaks ? QStringLiteral("\r") : QString();
    // The same limit holds when a caller passes clipboardText directly.
    const QString word =
        clipboardText.isEmpty() || clipboardText.size() > 10 ? QStringLiteral("?") : clipboardText;
    const QString capitalised = word.left(1).toUpper() + word.mid(1);

    QString body;
    int from = 0;
    int at;
    while ((at = templ.indexOf(QLatin1String(":?"), from)) >= 0) {
        body += templ.mid(from, at - from);
        // Example: with word "emp", "select :? from x:?" becomes "select emp from xEmp"; a ":?" at
        // position 0 also takes the capitalised form.
        body += at > 0 && templ.at(at - 1) == QLatin1Char(' ') ? word : capitalised;
        // Skipping both characters of ":?" means the inserted word is never scanned again, even
        // when it contains ":?".
        from = at + 2;
    }
    body += templ.mid(from);
    // No terminating NUL: in the editor it would end up in saved files and in the SQL sent to the server.
    return brk + body + brk;
}

QString popupMacroText(const MacroTables& tables, int index)
{
    // The index is 0-based and counts only the macros kept when the tables were parsed.
    if (index < 0 || index >= tables.nrMacros())
        return QString();
    return prepareInsertTemplate(true, shell::brezNL(tables.macros[std::size_t(index)].text));
}

} // namespace vexa::worksheet
