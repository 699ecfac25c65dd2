// The SCRIPT command carried out by the script window (the window program) and by the host without a
// display: the same script on the same repository makes the same calls, from the first count to the last
// record.

#include "ExsTable.h"
#include "RecordingMessenger.h"
#include "core/batch/HeadlessHost.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "ui/scripts/TfmScript.h"
#include "ui/shell/Messenger.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

using namespace vexa;

namespace {

// One database with its repository table, a script folder and the settings file.
struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    test::ExsTable exs;
    shell::AppState state;
    QTemporaryDir dir;

    explicit Site(const QByteArray& script)
    {
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.currentScriptDir = dir.path();
        state.settingsPath = dir.filePath(QStringLiteral("MONITOR.INI"));
        write(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\n");
        write(QStringLiteral("upg_70.sql"), script);
        // The window's own start-up query; the run itself is what is compared.
        sc->expect(QStringLiteral("select * from v$rollstat  where usn in\n"
                                  " (select usn  from v$rollname where name=:largeRB)"))
            .returns(db::ResultSet{});
        sc->expect(QStringLiteral("create table h1 (x number)")).processes(0);
        sc->expect(QStringLiteral("create index h1_i on h1 (y)"))
            .fails(904, QStringLiteral("ORA-00904: \"Y\": invalid identifier"));
        exs.attach(*sc);
    }
    void write(const QString& name, const QByteArray& text) const
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Every call from the first count of the script's rows to the last status record, with its binds.
    QStringList commandCalls() const
    {
        QStringList calls;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            QString line = e.call + QLatin1Char(' ') + e.sql.simplified();
            for (const db::BindValue& b : e.binds)
                line += QStringLiteral(" :%1=%2").arg(b.name, b.value.isNull() ? QStringLiteral("NULL")
                                                                               : b.value.toString());
            calls << line;
        }
        const auto first = std::find_if(calls.begin(), calls.end(), [](const QString& c) {
            return c.contains(QLatin1String("stevilo"));
        });
        const auto last = std::find_if(calls.rbegin(), calls.rend(), [](const QString& c) {
            return c.contains(QLatin1String("update vexa_util.vexa_exs"));
        });
        if (first == calls.end() || last == calls.rend())
            return {};
        return QStringList(first, last.base());
    }
};

// Closes, every `ms`, the script windows that are not running anything.
void closeIdleWindows(QTimer& timer, int ms)
{
    QObject::connect(&timer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* script = qobject_cast<ui::TfmScript*>(w);
            if (script && !script->isRunning())
                script->close();
        }
    });
    timer.start(ms);
}

// The window of a SCRIPT command, opened as the batch opens it; waits, handling events, until it has gone.
std::optional<scripts::AutomaticRunResult> runInWindow(db::Session& session, shell::AppState& state,
                                                       ui::TfmScript::Hooks hooks, const QString& dir)
{
    std::optional<scripts::AutomaticRunResult> end;
    ui::TfmScript::openAutomatic(session, state, shell::sharedTexts(QStringLiteral("ANG")), std::move(hooks),
                                 QStringLiteral("UPG_70"), dir, nullptr,
                                 [&end](const scripts::AutomaticRunResult& r) { end = r; });
    if (!QTest::qWaitFor([&end] { return end.has_value(); }, 60000))
        qFatal("the script window did not go");
    return end;
}

} // namespace

class TestScriptCommandHosts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void windowAndHeadlessRunsMakeTheSameCalls_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("clean") << QByteArray("create table h1 (x number)\n/\n");
        QTest::newRow("stops at an error") << QByteArray(
            "create table h1 (x number)\n/\ncreate index h1_i on h1 (y)\n/\ncreate table h2 (x number)\n/\n");
    }

    void windowAndHeadlessRunsMakeTheSameCalls()
    {
        QFETCH(QByteArray, script);

        Site window(script);
        test::RecordingMessenger messages; // installs itself while it lives
        ui::TfmScript::Hooks hooks;
        hooks.errorDialog = [](QWidget*, const QString&) {};
        // A window that stays open for the operator is closed here, as the operator would.
        QTimer closer;
        closeIdleWindows(closer, 200);
        const std::optional<scripts::AutomaticRunResult> end =
            runInWindow(window.session, window.state, hooks, window.dir.path());
        closer.stop();
        QVERIFY(end);
        const scripts::AutomaticRunResult& shown = *end;

        Site headless(script);
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        batch::HeadlessHost host(headless.session, headless.state, out, err);
        const batch::HostOutcome reported = host.runScript(QStringLiteral("UPG_70"), headless.dir.path());

        const QStringList calls = window.commandCalls();
        QVERIFY2(calls.size() > 4, qPrintable(calls.join(u'\n')));
        QCOMPARE(calls.join(u'\n'), headless.commandCalls().join(u'\n'));
        QCOMPARE(window.exs.statuses(QStringLiteral("UPG_70")),
                 headless.exs.statuses(QStringLiteral("UPG_70")));
        QCOMPARE(shown.ok, reported.ok);
        QCOMPARE(shown.message, reported.message);
        QCOMPARE(window.state.pExecuteScriptNapaka, headless.state.pExecuteScriptNapaka);
    }

    void windowAsksToResumeAnUnfinishedScript_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::newRow("Resume") << true;
        QTest::newRow("No") << false;
    }

    // The earlier run lost its connection at statement 2: the window asks, and only a Yes runs what is
    // left; the script file is not stored again either way.
    void windowAsksToResumeAnUnfinishedScript()
    {
        QFETCH(bool, resume);
        Site site("create table h0 (x number)\n/\ncreate table h1 (x number)\n/\n");
        site.exs.addScript(QStringLiteral("UPG_70"), {QStringLiteral("create table h0 (x number)"),
                                                      QStringLiteral("create table h1 (x number)")});
        site.exs.setStatus(QStringLiteral("UPG_70"), 1, QStringLiteral("X"));
        test::RecordingMessenger messages;
        messages.answers = {resume};
        QTimer closer;
        closeIdleWindows(closer, 3000);
        const std::optional<scripts::AutomaticRunResult> end =
            runInWindow(site.session, site.state, {}, site.dir.path());
        QVERIFY(end);
        const scripts::AutomaticRunResult& r = *end;
        QCOMPARE(messages.questions.size(), 1);
        QVERIFY(messages.questions.front().contains(QStringLiteral("1 of 2 statements not executed")));
        QCOMPARE(r.ok, resume);
        QCOMPARE(site.state.pExecuteScriptNapaka, !resume);
        QCOMPARE(site.exs.statuses(QStringLiteral("UPG_70")),
                 resume ? QStringLiteral("XX") : QStringLiteral("XN"));
        QCOMPARE(messages.errors.size(), resume ? 0 : 1);
        QVERIFY(!site.sc->executedSql().join(u'\n').contains(QStringLiteral("insert into vexa_util")));
    }
};

QTEST_MAIN(TestScriptCommandHosts)
#include "tst_ScriptCommandHosts.moc"
