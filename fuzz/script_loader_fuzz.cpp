// Script files come from the sites and from the vendor's build: cutting them must never crash or hang, the
// stored numbers must run 1..n without gaps, and cutting the whole text must give exactly what cutting its
// lines gives.
#include "core/common/TextCodec.h"
#include "core/scripts/ScriptLoader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace vexa::scripts;

namespace {

struct Stored {
    int counter;
    QString text;
    QStringList lines;
    bool operator==(const Stored& o) const
    {
        return counter == o.counter && text == o.text && lines == o.lines;
    }
};

struct Outcome {
    LoadResult result;
    std::vector<Stored> stored;
    QStringList conditions;
    QStringList plsqlFiles;
};

LoaderCallbacks callbacksFor(Outcome& out, int failAt)
{
    LoaderCallbacks cb;
    // A stub server: the answer depends only on the condition's text, so both runs see the same answers.
    cb.condition = [&out](const QString& condition) {
        out.conditions << condition;
        return (qHash(condition) & 1u) != 0;
    };
    cb.store = [&out, failAt](const CutStatement& s) {
        out.stored.push_back({s.counter, s.text, s.lines});
        return s.counter == failAt ? QStringLiteral("refused") : QString();
    };
    cb.plsqlFile = [&out](const QString& name) { out.plsqlFiles << name; };
    return cb;
}

// A regular expression would refuse text with unpaired surrogates, which decoded files can hold.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    lines << line;
    return lines;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkOutcome(const Outcome& o, int failAt)
{
    for (std::size_t i = 0; i < o.stored.size(); ++i) {
        check(o.stored[i].counter == int(i) + 1);
        check(o.stored[i].text.size() > 5);
    }
    const int n = int(o.stored.size());
    if (o.result.ok) {
        check(o.result.stored == n && o.result.failedCounter == 0 && o.result.message.isEmpty());
    } else if (o.result.failedCounter > 0) {
        check(o.result.failedCounter == failAt && n == failAt && o.result.stored == failAt - 1);
        check(o.result.message == QLatin1String("refused"));
    } else {
        check(o.result.stored == n && !o.result.message.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the options: more-installation mode and at which number a store fails.
    const std::uint8_t mode = data[0];
    LoaderOptions options;
    options.moreInstall = (mode & 1u) != 0;
    options.userAsKalm = QStringLiteral("KALM_2");
    options.userAsDuzezo = QStringLiteral("D");
    // Chained declarations reach any limit in a few lines; a small one keeps each input fast under the
    // sanitizers, and the logic at the limit is the same at any size.
    options.maxStatementChars = 1024 * 1024;
    const int failAt = (mode >> 1) & 7u; // 0: every store succeeds
    const QString text =
        vexa::common::decodeText(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));

    Outcome whole;
    const LoaderCallbacks wholeCallbacks = callbacksFor(whole, failAt);
    whole.result = cutScriptText(text, options, wholeCallbacks);
    checkOutcome(whole, failAt);

    Outcome byLines;
    const LoaderCallbacks lineCallbacks = callbacksFor(byLines, failAt);
    byLines.result = cutScript(splitLines(text), options, lineCallbacks);
    checkOutcome(byLines, failAt);

    check(whole.stored == byLines.stored);
    check(whole.conditions == byLines.conditions);
    check(whole.plsqlFiles == byLines.plsqlFiles);
    check(whole.result.ok == byLines.result.ok && whole.result.stored == byLines.result.stored &&
          whole.result.failedCounter == byLines.result.failedCounter &&
          whole.result.message == byLines.result.message);
    for (const Stored& s : whole.stored) {
        if (s.text.startsWith(QLatin1String("#PL/SQL#")))
            check(plsqlFileName(s.text).size() <= 100);
    }
    return 0;
}
