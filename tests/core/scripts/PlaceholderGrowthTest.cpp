// Placeholder replacement must stay linear in the text it produces, and a file built to grow a statement
// without bound must stop the load quickly with a message, not exhaust time or memory.
#include "TextsApp.h"
#include "core/common/TextCodec.h"
#include "core/scripts/ScriptLoader.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

using namespace vexa::scripts;

namespace {

struct Loaded {
    LoadResult result;
    QStringList stored;
};

Loaded cutText(const QString& text)
{
    Loaded run;
    LoaderCallbacks cb;
    cb.store = [&run](const CutStatement& s) {
        run.stored << s.text;
        return QString();
    };
    run.result = cutScriptText(text, LoaderOptions(), cb);
    return run;
}

QString chainedFile()
{
    QFile f(QStringLiteral(VEXA_TEST_DATA_DIR "/chained_declarations.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return vexa::common::decodeText(f.readAll());
}

} // namespace

TEST(PlaceholderGrowth, ChainedDeclarationsStopTheLoadWithinASecond)
{
    QElapsedTimer t;
    t.start();
    const Loaded run = cutText(chainedFile());
    const qint64 ms = t.elapsed();

    EXPECT_LT(ms, 1000);
    EXPECT_FALSE(run.result.ok);
    EXPECT_EQ(run.result.stored, 0);
    EXPECT_EQ(run.result.failedCounter, 0) << "no statement was stored or refused by the server";
    EXPECT_TRUE(run.stored.isEmpty());
    // The declaration whose replacement passes the limit, and the statement as the file has it.
    EXPECT_TRUE(run.result.message.startsWith(
        "REPLACING :VAR_E: MAKES THE STATEMENT LARGER THAN 64 MB, THE LOAD STOPS AT:\r\n"))
        << run.result.message.left(200).toStdString();
    EXPECT_TRUE(run.result.message.endsWith("select ':VAR_A:' from dual")) << run.result.message.size();
}

TEST(PlaceholderGrowth, ManyPlaceholdersInOneStatementAreReplacedInOnePass)
{
    // 400,000 placeholders took minutes when each replacement moved the rest of the text.
    constexpr int n = 400000;
    QString statement = QStringLiteral("select ");
    QString expected = statement;
    for (int i = 0; i < n; ++i) {
        statement += i % 2 ? QStringLiteral(":var_x:,") : QStringLiteral(":VAR_X:,");
        expected += QStringLiteral("ab,");
    }
    statement += QStringLiteral("1 from dual");
    expected += QStringLiteral("1 from dual");

    QElapsedTimer t;
    t.start();
    const Loaded run =
        cutText(QStringLiteral("#DECLARE VAR_X ab\n/\n") + statement + QStringLiteral("\n/\n"));
    EXPECT_LT(t.elapsed(), 5000);
    ASSERT_TRUE(run.result.ok) << run.result.message.left(200).toStdString();
    ASSERT_EQ(run.stored.size(), 1);
    EXPECT_TRUE(run.stored[0] == expected);
}

TEST(PlaceholderGrowth, TheLimitStopsOnlyTheStatementThatPassesIt)
{
    // Through four links a 64-character value is copied 27^4 times (about 34 M characters, past the limit
    // of 32 Mi); through three it is copied 27^3 times and the statement loads.
    QStringList lines;
    const char* const names[] = {"VAR_A", "VAR_B", "VAR_C", "VAR_D", "VAR_E"};
    for (int i = 0; i < 4; ++i) {
        lines << QStringLiteral("#DECLARE %1 \"%2\"")
                     .arg(names[i], QStringLiteral(":%1:").arg(names[i + 1]).repeated(27))
              << "/";
    }
    lines << "#DECLARE VAR_E \"" + QString(64, 'v') + "\""
          << "/"
          << "select ':VAR_B:' from dual"
          << "/"
          << "select ':VAR_A:' from dual"
          << "/";
    Loaded run;
    LoaderCallbacks cb;
    cb.store = [&run](const CutStatement& s) {
        run.stored << QString::number(s.text.size());
        return QString();
    };
    run.result = cutScript(lines, LoaderOptions(), cb);
    ASSERT_EQ(run.stored.size(), 1);
    EXPECT_EQ(run.stored[0], QString::number(19 + 27 * 27 * 27 * 64));
    EXPECT_FALSE(run.result.ok);
    EXPECT_EQ(run.result.stored, 1);
    EXPECT_TRUE(run.result.message.startsWith("REPLACING :VAR_E:"))
        << run.result.message.left(200).toStdString();
}

TEST(PlaceholderGrowth, SlovenianMessage)
{
    vexa::test::TextsApp texts;
    ASSERT_TRUE(texts.slovenian());
    const Loaded run = cutText(chainedFile());
    EXPECT_TRUE(run.result.message.startsWith(
        QString::fromUtf8("ZAMENJAVA :VAR_E: NAREDI STAVEK VEČJI OD 64 MB, NALAGANJE SE USTAVI PRI:")))
        << run.result.message.left(200).toStdString();
    texts.english();
}
