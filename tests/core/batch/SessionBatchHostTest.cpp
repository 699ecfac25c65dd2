#include "core/batch/SessionBatchHost.h"

#include "ReplayFixture.h"
#include "core/batch/BatchRunner.h"
#include "core/shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::batch;

namespace {

// The tools are not this host's business; the session's part is.
class SessionOnlyHost : public SessionBatchHost {
public:
    using SessionBatchHost::SessionBatchHost;
    QStringList errors;
    HostOutcome logon(bool, bool) override { return HostOutcome::failure("no logon here"); }
    HostOutcome runScript(const QString&, const QString&) override { return HostOutcome::failure("no"); }
    HostOutcome recompileInvalidObjects(const QString&) override { return HostOutcome::failure("no"); }
    void showError(const QString& message) override { errors << message; }
};

TEST(SessionBatchHost, CommandsReachTheDatabaseAsStatements)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile f(dir.filePath("cmd.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RESTRICTEDLOGIN ENABLE STOP\nLARGERB ON big_rb\nLASTVERSIONCHECK upg_1,upg_2\n"
                "RESTRICTEDLOGIN DISABLE\n");
    }
    vexa::testing::ReplayFixture f;
    db::ResultSet sessions;
    sessions.columns = {{"USERNAME", db::ColumnType::Text},
                        {"OSUSER", db::ColumnType::Text},
                        {"TERMINAL", db::ColumnType::Text},
                        {"PROGRAM", db::ColumnType::Text}};
    f.sc->expect("ALTER SYSTEM ENABLE RESTRICTED SESSION").processes(0);
    f.sc->expectMatch("from v\\$session").returns(sessions);
    f.sc->expect(" select KALM.PCKLogParam.CanUseLargeRB largeRB from dual")
        .returns(vexa::testing::oneColumn("LARGERB", {db::Value::text("D")}));
    const QString activate = "begin vexa_util.activateLARGERB(:segment,:smer); end;";
    f.sc->expect(activate)
        .withBind("SEGMENT", db::Value::text("BIG_RB"))
        .withBind("SMER", db::Value::text("ONLINE"))
        .processes(1);
    f.sc->expect(activate)
        .withBind("SEGMENT", db::Value::text("BIG_RB"))
        .withBind("SMER", db::Value::text("OFFLINE"))
        .processes(1);
    f.sc->expectMatch("from vexa_util.vexa_exs")
        .withBind("DOVOLJENO", db::Value::text(",UPG_1,UPG_2,"))
        .returns(vexa::testing::count("NASEL", 1));
    f.sc->expect("ALTER SYSTEM DISABLE RESTRICTED SESSION").processes(0);
    f.connect();

    shell::AppState state;
    state.declRunParam = true;
    state.runParamType = "@cmd.txt";
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    SessionOnlyHost host(f.session, state);
    RunnerSettings settings;
    settings.errorFile = dir.filePath("vexa_sql.err");
    const BatchResult r = BatchRunner(host, state, settings).IzvediCeloSkripto();
    QDir::setCurrent(previous);

    EXPECT_TRUE(r.ok) << host.errors.join('\n').toStdString();
    EXPECT_TRUE(r.closeAtEnd);
    EXPECT_EQ(state.currLargeRB, "N");
    EXPECT_FALSE(host.largeRBMenuChecked());
    EXPECT_TRUE(f.sc->unusedRules().isEmpty()) << f.sc->unusedRules().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(settings.errorFile));
}

} // namespace
