// The headless program speaks the language its command file asks for, from the translations that the
// engines' library carries.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the settings and the command file into a temporary folder, runs the program on "@" plus
// the file, and returns its standard output.
QString runCommandFile(const QByteArray& commands)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath("MONITOR.INI");
    const QString file = dir.filePath("cmd.txt");
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(settings, "[PL/SQL]\nCURR_ERR_FILE=" + dir.filePath("vexa.err").toUtf8() + "\n");
    write(file, commands);
    QProcess p;
    p.start(QStringLiteral(VEXA_BATCH_PROGRAM),
            {"--settings", settings, "--replay", VEXA_TEST_DATA_DIR "/scenarios/batch_commands.json",
             "@" + file});
    // A run longer than 30 seconds fails this expectation, and whatever output was read by then is
    // returned.
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(BatchLanguage, LanguageLineOfTheCommandFileChoosesTheMessages)
{
    const struct {
        const char* language;
        QString line;
        QString refused;
    } cases[] = {
        {"ANG", "line 3 OWNER KALM: OK", "LARGERB takes ON or OFF, not \"YES\""},
        {"SLO", "vrstica 3 OWNER KALM: OK", "LARGERB sprejme ON ali OFF, ne \"YES\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString out = runCommandFile(QByteArray("LANGUAGE ") + c.language +
                                           "\nCONNECT kalm secret prod\nOWNER kalm\nLARGERB yes\n");
        EXPECT_TRUE(out.contains(c.line)) << out.toStdString();
        EXPECT_TRUE(out.contains(c.refused)) << out.toStdString();
    }
}
