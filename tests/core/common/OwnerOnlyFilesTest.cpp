// Settings (with their password store), transcripts and error reports are for their owner only, whether the
// program creates them or rewrites a file another tool left readable by everyone.
#include "core/common/IniFile.h"
#include "core/common/Platform.h"
#include "core/db/Transcript.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr QFileDevice::Permissions kWorldReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

bool ownerOnly(const QString& path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner) &&
           !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                  QFileDevice::WriteOther));
}

} // namespace

TEST(OwnerOnlyFiles, CreatedAndRewrittenFilesAreOwnerOnly)
{
#ifdef Q_OS_UNIX
    const std::pair<const char*, std::function<bool(const QString&)>> writers[] = {
        {"MONITOR.INI",
         [](const QString& path) {
             common::IniFile ini(path);
             ini.load();
             ini.writeString("PARAMETERS", "LANGUAGE", "SLO");
             return ini.save();
         }},
        {"transcript.jsonl", [](const QString& path) { return db::TranscriptWriter(path).ok(); }},
        {"plain.txt",
         [](const QString& path) {
             QFile f(path);
             return common::openOwnerOnly(f, QIODevice::WriteOnly | QIODevice::Truncate) && f.write("x") == 1;
         }},
    };
    for (const auto& [name, write] : writers) {
        QTemporaryDir dir;
        const QString created = dir.filePath(name);
        ASSERT_TRUE(write(created)) << name;
        EXPECT_TRUE(ownerOnly(created)) << name << " created";

        const QString existing = dir.filePath(QStringLiteral("old_") + name);
        {
            QFile f(existing);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[PARAMETERS]\r\nUSERS=1\r\n");
        }
        ASSERT_TRUE(QFile::setPermissions(existing, kWorldReadable));
        ASSERT_FALSE(ownerOnly(existing));
        ASSERT_TRUE(write(existing)) << name;
        EXPECT_TRUE(ownerOnly(existing)) << name << " rewritten";
    }
#else
    GTEST_SKIP() << "owners and permission bits are a POSIX matter";
#endif
}
