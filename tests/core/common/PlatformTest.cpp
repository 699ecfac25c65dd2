#include "core/common/Platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vexa::common::findFileIgnoringCase;

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

// Command files upper-case every parameter; on a case-sensitive file system the script must still be found.
TEST(FindFileIgnoringCase, FoldersAndNameInAnyCase)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    ASSERT_TRUE(QDir(root).mkpath("ops/Scripts"));
    touch(root + "/ops/Scripts/upg_1.sql");
    touch(root + "/ops/Scripts/twice.sql");
    touch(root + "/ops/Scripts/TWICE.sql");

    const QString wanted = root + "/ops/Scripts/upg_1.sql";
    EXPECT_EQ(findFileIgnoringCase(wanted), wanted) << "an existing path is itself";
    EXPECT_EQ(findFileIgnoringCase(root + "/OPS/SCRIPTS/UPG_1.SQL"), wanted);
    EXPECT_EQ(findFileIgnoringCase(root + "/OPS/SCRIPTS/./UPG_1.sql"), wanted);
    EXPECT_EQ(findFileIgnoringCase(root + "/OPS/SCRIPTS/Twice.sql"), "") << "two candidates: none is guessed";
    EXPECT_EQ(findFileIgnoringCase(root + "/OPS/SCRIPTS/UPG_2.SQL"), "");
    EXPECT_EQ(findFileIgnoringCase(root + "/OPS/SCRIPTS"), "") << "a folder is not a file";
    EXPECT_EQ(findFileIgnoringCase(""), "");

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + "/ops"));
    EXPECT_EQ(findFileIgnoringCase("SCRIPTS/UPG_1.SQL"), "Scripts/upg_1.sql")
        << "relative to the current folder";
    QDir::setCurrent(previous);
}
