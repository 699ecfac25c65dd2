// The audit panel on the test instance: what activation reads, the job strip's actions and refusals, and a
// slow job read that the panel neither waits for nor repeats.
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/jobs/AuditControl.h"
#include "core/jobs/JobControl.h"
#include "core/shell/AppState.h"
#include "ui/jobs/JobStrip.h"
#include "ui/jobs/TfmAudit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace vexa;
using namespace vexa::ui;

namespace {

// Builds a result set whose column names come from `columns`. A null QString becomes an SQL null
// and any other string becomes text, so the partner row's two `QString()` cells reach the panel as
// null trigger and status.
db::ResultSet rows(const QStringList& columns, const std::vector<QStringList>& values)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c});
    for (const QStringList& r : values) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(v.isNull() ? db::Value() : db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

// Holds the shared setup for one test: a replay scenario behind a connected session, the app state
// that names the connection, the recorded messages, and the switches that can stall the job-row
// read.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    // Counts calls to the confirm callback, so a test can prove that a refusal came before any
    // dialog.
    int confirmations = 0;
    // While `hold` is set, the job-row handler releases `started` and then blocks on `gate`, which
    // tells the test that a read is in progress and keeps it there.
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>(0);

    // `jobUser` becomes the job row's LOG_USER, while the connection user stays KALM, so passing
    // another name makes the job belong to someone else.
    explicit Env(const QString& jobUser = QStringLiteral("KALM"))
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
        // The leading caret anchors the pattern at the start of the statement. The single FALSE
        // row is what the parameter combo shows after activation.
        sc->expectMatch("^select val1_107 from kalm.pr107par where attr_007 ='Auditing'")
            .returns(rows({"VAL1_107"}, {{"FALSE"}}));
        // The first table has a trigger and a status, and the second has neither. This gives the
        // two line shapes compared against meTables.
        sc->expect(jobs::auditTablesSql())
            .returns(rows({"OWNER", "TABLE_NAME", "BASE_NAME", "TRIGGER_NAME", "STATUS"},
                          {{"VEXA_AUDIT", "AUD_ARTIKLI", "ARTIKLI", "AUDIT_ARTIKLI", "ENABLED"},
                           {"VEXA_AUDIT", "AUD_PARTNER", "PARTNER", QString(), QString()}}));
        // The ENABLED and DISABLED counts, 12 and 3, land in laEnabled and laDisabled.
        sc->expectMatch("^select status,count\\(\\*\\) stevilo from all_triggers")
            .returns(rows({"STATUS", "STEVILO"}, {{"ENABLED", "12"}, {"DISABLED", "3"}}));
        // The job row answers at once, or, while `hold` is set, once `gate` lets it.
        sc->expect(jobs::jobRowSql(jobs::Server::Audit, jobs::Generation::Classic))
            .handle([this, jobUser](const db::ReplayCall&) {
                // `started` is released before `gate` is taken, so the test learns the read has
                // begun before it sends more requests.
                if (hold->load()) {
                    started->release();
                    gate->acquire();
                }
                db::ReplayResponse r;
                r.result = rows({"JOB", "LOG_USER", "NEXT_DATE", "BROKEN", "WHAT", "FAILURES"},
                                {{"42", jobUser, "14.12.2026 10:00:00", "N",
                                  "begin kalm.pckAuditServer.server; end;", "0"}});
                return r;
            });
    }
    // Builds the panel with a confirm callback that always agrees and gives the reason "hangs"
    // only when a reason is needed. It then reads everything and waits for both the read signal
    // and the end of all calls. A timeout only warns, so the test's own checks report the failure.
    std::unique_ptr<TfmAudit> open()
    {
        TfmAudit::Options o;
        o.messenger = &messages;
        o.confirm = [this](bool needsReason) {
            ++confirmations;
            return jobs::Confirmation{true, QStringLiteral("Novak Ana"),
                                      needsReason ? QStringLiteral("hangs") : QString()};
        };
        auto w = std::make_unique<TfmAudit>(session, state, std::move(o));
        // The spy is made before refreshAll, so a readDone emitted during the refresh is not
        // missed.
        QSignalSpy read(w.get(), &TfmAudit::readDone);
        w->show();
        w->refreshAll();
        if (!read.wait(5000))
            qWarning("the panel did not read");
        if (!QTest::qWaitFor([&w] { return !w->busy(); }, 5000))
            qWarning("the panel's calls did not end");
        return w;
    }
    // Counts the executed statements that contain `part`. Tests compare this count before and
    // after an action instead of relying on an absolute number.
    int sent(const QString& part) const { return int(sc->executedSql().filter(part).size()); }
};

} // namespace

class TestTfmAudit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The language is installed globally, so each test resets it to English and the next test does
    // not inherit Slovenian.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    void activationReadsEverythingAndTextsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // start button, change, refresh, job label
        QTest::newRow("english") << "ANG"
                                 << QStringList{"&Start Audit Server", "Change", "&Refresh", "JOB : "};
        QTest::newRow("slovenian") << "SLO"
                                   << QStringList{"Start AUDITINGA", "Spremeni", "&Osveži", "OPRAVILO:"};
    }
    void activationReadsEverythingAndTextsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        // Per this comparison, installLanguage returns true for SLO and false for ANG.
        QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
        Env env;
        std::unique_ptr<TfmAudit> w = env.open();
        QCOMPARE(w->windowTitle(), QStringLiteral("AUDIT KALM@PROD"));
        QCOMPARE(w->cbParameter()->currentText(), QStringLiteral("FALSE"));
        // Each table becomes owner.table, then the base table and the trigger with its status,
        // separated by double tabs. A table with a null trigger keeps only owner.table, and the
        // last line has no trailing newline.
        QCOMPARE(w->meTables()->toPlainText(),
                 QStringLiteral("VEXA_AUDIT.AUD_ARTIKLI\t\tARTIKLI\t\ttrigger:AUDIT_ARTIKLI (ENABLED)\n"
                                "VEXA_AUDIT.AUD_PARTNER"));
        QCOMPARE(w->laEnabled()->text(), QStringLiteral("12"));
        QCOMPARE(w->laDisabled()->text(), QStringLiteral("3"));
        QCOMPARE(w->findChild<QLineEdit*>("edJob")->text(), QStringLiteral("42"));
        QCOMPARE(w->findChild<QPushButton*>("btStart")->text(), texts[0]);
        QCOMPARE(w->findChild<QPushButton*>("btChange")->text(), texts[1]);
        QCOMPARE(w->findChild<QPushButton*>("btRefresh")->text(), texts[2]);
        QVERIFY(env.messages.errors.isEmpty());
        test::saveShot(w.get(), QStringLiteral("TfmAudit_%1.png").arg(language));
        // Every statement the panel sent must have met an expectation. Otherwise the unmatched
        // statements are printed.
        QVERIFY2(env.sc->unmatched().isEmpty(), qPrintable(env.sc->unmatched().join('\n')));
    }

    void forcedStopOfAnotherUsersJobIsRefusedBeforeTheDialog()
    {
        // The job belongs to SCOTT while the connection is KALM, so the stop must be refused on
        // ownership.
        Env env(QStringLiteral("SCOTT"));
        std::unique_ptr<TfmAudit> w = env.open();
        w->jobStrip()->btStopJobClick();
        QCOMPARE(env.messages.errors, QStringList{"JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !"});
        QCOMPARE(env.confirmations, 0);
        // Neither the confirmation nor any job-package call may happen before the refusal.
        QCOMPARE(env.sent("dbms_job"), 0);
    }

    void forcedStopBindsTheJobLogsAndReadsTheRowAgain()
    {
        Env env;
        // The stop block must bind the job number 42 read from the job row, and it reports one row
        // processed.
        env.sc->expect(jobs::forcedStopBlock(jobs::Server::Audit, jobs::Generation::Classic))
            .withBind("job", db::Value::integer(42))
            .processes(1);
        // The log binds the action name and the reason "hangs", which the confirm callback
        // supplies because a forced stop asks for a reason.
        env.sc->expect(jobs::jobLogSql(jobs::Server::Audit))
            .withBind("ACTION", db::Value::text("STOP JOB"))
            .withBind("RAZLOG", db::Value::text("hangs"))
            .processes(1);
        std::unique_ptr<TfmAudit> w = env.open();
        // Activation has already read the job row, so the later re-read is counted from this
        // baseline.
        const int readsBefore = env.sent("from dba_jobs");
        QSignalSpy done(w->jobStrip(), &JobStrip::actionDone);
        w->jobStrip()->btStopJobClick();
        QVERIFY(done.wait(5000));
        // The first argument of actionDone reports success.
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(env.confirmations, 1);
        QCOMPARE(env.messages.infos, QStringList{"JOB JE UGASNJEN!"});
        // The job row is read again half a second after the action.
        QTRY_COMPARE(env.sent("from dba_jobs"), readsBefore + 1);
        QVERIFY2(env.sc->unmatched().isEmpty(), qPrintable(env.sc->unmatched().join('\n')));
    }

    void aSlowJobReadIsNotWaitedForNorRepeated()
    {
        Env env;
        std::unique_ptr<TfmAudit> w = env.open();
        // The next job read hangs until released; the window stays responsive and merges further requests.
        env.hold->store(true);
        // The baseline includes the read made during open, so only the reads started below are
        // counted.
        const int before = env.sent("from dba_jobs");
        w->jobStrip()->refreshJob();
        // Waits until the handler is blocked inside the first read before asking again.
        QVERIFY(env.started->tryAcquire(1, 5000));
        w->jobStrip()->refreshJob();
        w->jobStrip()->refreshJob();
        // Lets the event loop run while the read is held, so the panel has time to handle both
        // requests before its busy state is checked.
        QTest::qWait(50);
        QVERIFY(w->jobStrip()->busy());
        env.hold->store(false);
        // Releasing more permits than needed, with `hold` already cleared, means no later read can
        // block.
        env.gate->release(10);
        QTRY_VERIFY(!w->jobStrip()->busy());
        // The two requests made while the read ran became one more read.
        QCOMPARE(env.sent("from dba_jobs"), before + 2);
    }
};

QTEST_MAIN(TestTfmAudit)
#include "tst_TfmAudit.moc"
