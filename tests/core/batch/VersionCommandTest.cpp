#include "core/batch/VersionCommand.h"

#include "ReplayFixture.h"
#include "TextsApp.h"
#include "core/batch/RefreshCommand.h"
#include "core/batch/SessionBatchHost.h"
#include "core/scripts/VersionCheck.h"
#include "core/shell/AppState.h"
#include "core/structure/TableDictionary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::batch;

namespace {

class VersionHost : public SessionBatchHost {
public:
    using SessionBatchHost::SessionBatchHost;
    QStringList errors;
    HostOutcome logon(bool, bool) override { return HostOutcome::failure("no logon here"); }
    HostOutcome runScript(const QString&, const QString&) override { return HostOutcome::failure("no"); }
    HostOutcome recompileInvalidObjects(const QString&) override { return HostOutcome::failure("no"); }
    void showError(const QString& message) override { errors << message; }
};

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The database of KALM: a package with V01.05 and its body with V01.04.
void expectDatabase(db::Scenario& sc)
{
    db::ResultSet objects;
    objects.columns = {{"OBJECT_TYPE"}, {"OBJECT_NAME"}, {"TIMESTAMP"}};
    objects.rows.push_back(
        {db::Value::text("PACKAGE"), db::Value::text("PCK_X"), db::Value::text("2026-12-01")});
    objects.rows.push_back(
        {db::Value::text("PACKAGE BODY"), db::Value::text("PCK_X"), db::Value::text("2026-12-01")});
    sc.expectMatch("from all_objects").withBind("UPOR", db::Value::text("KALM")).returns(objects);
    db::ResultSet source;
    source.columns = {{"NAME"}, {"TYPE"}, {"TEXT"}};
    source.rows.push_back(
        {db::Value::text("PCK_X"), db::Value::text("PACKAGE"), db::Value::text("VEXA_VERSION := 'V01.05';")});
    source.rows.push_back({db::Value::text("PCK_X"), db::Value::text("PACKAGE BODY"),
                           db::Value::text("VEXA_VERSION := 'V01.04';")});
    sc.expectMatch("from all_source").withBind("UPOR", db::Value::text("KALM")).returns(source);
    db::ResultSet triggers;
    triggers.columns = {{"TRIGGER_NAME"}, {"TRIGGER_BODY", db::ColumnType::Long}};
    sc.expectMatch("from all_triggers").withBind("UPOR", db::Value::text("KALM")).returns(triggers);
}

} // namespace

TEST(VersionCommand, TheCopyIsNamedInTheCaseOfTheExtension)
{
    const struct {
        const char* path;
        const char* copy;
    } cases[] = {{"/d/OSN.VER", "/d/OSN.COP"},
                 {"/d/osn.ver", "/d/osn.cop"},
                 {"/d/Osn.Ver", "/d/Osn.Cop"},
                 {"/d.x/osn.vEr", "/d.x/osn.cOp"}};
    for (const auto& c : cases)
        EXPECT_EQ(versionCopyPath(c.path), c.copy) << c.path;
}

TEST(VersionCommand, AMatchRenamesTheFileOverTheOldCopy)
{
    QTemporaryDir dir;
    const QByteArray file = "PACKAGE#PCK_X#V01.05#2026-12-01#\r\nPACKAGE BODY#PCK_X#V01.04#2026-12-01#\r\n";
    write(dir.filePath("osn.ver"), file);
    write(dir.filePath("osn.cop"), "an older copy");
    vexa::testing::ReplayFixture f;
    f.connect(QStringLiteral("KALM"));
    expectDatabase(*f.sc);
    shell::AppState state;
    VersionHost host(f.session, state);
    // Command files upper-case their parameters: the file is found without regard to case.
    const HostOutcome o = runVersionCommand(host, state, dir.path() + "/OSN", "kalm", "");
    EXPECT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(o.message, "2 objects compared, 0 without a version marker");
    EXPECT_TRUE(state.VersionOK);
    EXPECT_FALSE(QFile::exists(dir.filePath("osn.ver")));
    EXPECT_EQ(read(dir.filePath("osn.cop")), file);
    EXPECT_TRUE(host.errors.isEmpty());
}

TEST(VersionCommand, ADifferenceOrAMissingPieceFailsAndLeavesTheFiles)
{
    const struct {
        const char* name;  // file name to create, empty for none
        const char* owner; // the command's second parameter
        const char* error; // in the message
        bool sent;         // the database was asked
    } cases[] = {
        {"OSN.VER", "KALM", "1 object differs", true},
        {"", "KALM", "was not found", false},
        {"OSN.VER", "", "VERSION needs the owner", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        QTemporaryDir dir;
        const QByteArray file = "PACKAGE#PCK_X#V01.05#t#\r\nPACKAGE BODY#PCK_X#V01.05#t#\r\n";
        if (*c.name)
            write(dir.filePath(c.name), file);
        write(dir.filePath("OSN.COP"), "an older copy");
        vexa::testing::ReplayFixture f;
        f.connect(QStringLiteral("KALM"));
        expectDatabase(*f.sc);
        shell::AppState state;
        state.VersionOK = true; // left from an earlier command
        VersionHost host(f.session, state);
        const HostOutcome o = runVersionCommand(host, state, dir.filePath("OSN"), c.owner, "ALL");
        EXPECT_FALSE(o.ok);
        EXPECT_TRUE(o.message.contains(c.error)) << o.message.toStdString();
        EXPECT_FALSE(state.VersionOK);
        EXPECT_EQ(read(dir.filePath("OSN.COP")), "an older copy");
        if (*c.name) {
            EXPECT_EQ(read(dir.filePath(c.name)), file);
        }
        EXPECT_EQ(f.sc->executedSql().isEmpty(), !c.sent);
        EXPECT_EQ(host.errors, c.sent
                                   ? QStringList{"VERSION: PACKAGE BODY PCK_X expected V01.05 found V01.04"}
                                   : QStringList{});
    }
}

// Texts of engines that look them up through a helper of their own come out in Slovenian too: the helper
// must ask the context the translation file keeps them in.
TEST(EngineTexts, HelpersLookUpTheContextOfTheTranslationFile)
{
    test::TextsApp app;
    ASSERT_TRUE(app.slovenian());
    vexa::testing::ReplayFixture f;
    f.connect(QStringLiteral("KALM"));
    shell::AppState state;
    VersionHost host(f.session, state);
    EXPECT_EQ(runVersionCommand(host, state, "OSN", "", "ALL").message, "VERSION potrebuje lastnika");
    EXPECT_TRUE(structure::checkLink("no link!").message.contains("Povezava na bazo"));
    scripts::VersionComparison compared;
    compared.compared = 3;
    EXPECT_EQ(compared.summary(), "Primerjanih objektov: 3, brez oznake verzije: 0");
    EXPECT_EQ(runRefreshCommand(host, "").message, "REFRESH potrebuje skripto za osvežitev");
    app.english();
}
