// The cube, analysis, table-length and monitor panels on the test instance: their strips' texts and
// refusals, the cube's opening and counter, the table-length overview and the monitor's warnings.
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/jobs/SmallJobControl.h"
#include "core/shell/AppState.h"
#include "ui/jobs/SmallJobStrip.h"
#include "ui/jobs/TFmDolTabel.h"
#include "ui/jobs/TfmAly.h"
#include "ui/jobs/TfmKocka.h"
#include "ui/jobs/TfmVexaMonitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace vexa;
using namespace vexa::ui;

namespace {

// A null QString becomes a SQL null. An empty literal such as "" stays empty text.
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

// The job row every panel reads: number, owner, dates, broken flag, what, failures and total time.
const QStringList kJobColumns = {"JOB",    "LOG_USER", "LAST_DATE", "NEXT_DATE",
                                 "BROKEN", "WHAT",     "FAILURES",  "TOTAL_TIME"};

// Connected as KALM on PROD. The cube company contains an apostrophe, so the cube test can tell a
// bind from spliced text.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;

    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.currCubeCompany = QStringLiteral("O'NEIL d.o.o.");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
    }
    // The panel's job: none, or job 12 of `user`.
    void job(jobs::SmallPanel panel, const QString& user = QString())
    {
        // With a user, the answer is job 12, not broken, with the block begin x; end;. Without
        // one, the answer has no rows.
        sc->expect(jobs::smallJobRowSql(panel))
            .returns(rows(kJobColumns, user.isEmpty()
                                           ? std::vector<QStringList>{}
                                           : std::vector<QStringList>{
                                                 {"12", user, "", "", "N", "begin x; end;", "0", "1"}}));
    }
    // Builds the panel with the recorded messenger. Delete-on-close is turned off because the
    // unique_ptr owns the panel.
    template <typename W> std::unique_ptr<W> open()
    {
        SmallJobPanel::Options o;
        o.messenger = &messages;
        auto w = std::make_unique<W>(session, state, std::move(o));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        settle(w.get());
        return w;
    }
    // The 20 ms wait lets queued calls start. It then waits up to 5 s for the panel to be idle,
    // and only warns on a timeout so that the later checks still report.
    static void settle(SmallJobPanel* w)
    {
        QTest::qWait(20);
        if (!QTest::qWaitFor([w] { return !w->busy(); }, 5000))
            qWarning("the panel's calls did not end");
    }
    int sent(const QString& part) const { return int(sc->executedSql().filter(part).size()); }
    // Returns the binds of the last open or execute whose SQL contains part, with names
    // upper-cased. clear drops the binds of earlier matches.
    std::map<QString, QString> bindsOf(const QString& part) const
    {
        std::map<QString, QString> out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (!e.sql.contains(part) ||
                (e.call != QLatin1String("open") && e.call != QLatin1String("execute")))
                continue;
            out.clear();
            for (const db::BindValue& b : e.binds)
                out[b.name.toUpper()] = b.value.toString();
        }
        return out;
    }
    int commits() const
    {
        int n = 0;
        for (const db::TranscriptEntry& e : sc->transcript())
            n += e.call == QLatin1String("commit");
        return n;
    }
};

// A missing control ends the run with its name, instead of a null dereference.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

class TestSmallJobPanels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    void analysisTextsAndStartRefusals_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // start, stop, already running
        QTest::newRow("english") << "ANG"
                                 << QStringList{"&Start Job", "&Stop Job", "Cannot start audit server !"};
        QTest::newRow("slovenian") << "SLO"
                                   << QStringList{"Vključi opravilo", "Zaključi opravilo",
                                                  "AUDIT zagon NEUSPEŠEN !"};
    }
    // KALM without the privilege stops before the question; No sends nothing; a job already there is
    // the panel's start-failed text.
    void analysisTextsAndStartRefusals()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        common::installLanguage(language);
        Env env;
        env.job(jobs::SmallPanel::Analysis);
        // The privilege count answers 0 first and then 1, so only the first start is refused.
        env.sc->expect(jobs::privilegeSql())
            .returns(rows({"STEVILO"}, {{"0"}}))
            .then()
            .returns(rows({"STEVILO"}, {{"1"}}));
        // rez set to NOK makes the start report the panel's start-failed text.
        env.sc->expectMatch("VEXA_UTIL.VEXA_ANALYZE; end;").setsOut("rez", db::Value::text("NOK"));
        auto w = env.open<TfmAly>();
        QCOMPARE(child<QPushButton>(w.get(), "btStart")->text(), texts[0]);
        QCOMPARE(child<QPushButton>(w.get(), "btStopJob")->text(), texts[1]);
        test::saveShot(w.get(), QStringLiteral("TfmAly_%1.png").arg(language));
        QSignalSpy done(w->jobStrip(), &SmallJobStrip::actionDone);
        // The first click is refused on privilege, with an error naming EXECUTE ANY PROCEDURE and
        // no question asked.
        w->jobStrip()->btStartClick();
        QVERIFY(done.wait(5000));
        QCOMPARE(env.messages.questions.size(), 0);
        QCOMPARE(env.messages.errors.size(), 1);
        QVERIFY(env.messages.errors.first().contains("EXECUTE ANY PROCEDURE"));
        // The second click is answered No and sends nothing. The third is answered Yes and sends
        // the block once.
        env.messages.answers = {false, true};
        w->jobStrip()->btStartClick();
        QVERIFY(done.wait(5000));
        QCOMPARE(env.sent("VEXA_ANALYZE; end;"), 0);
        w->jobStrip()->btStartClick();
        QVERIFY(done.wait(5000));
        // Two questions, because the first click asked none.
        QCOMPARE(env.messages.questions, QStringList(2, "POTRDI ZAGON VEXA_ANALYZE !"));
        QCOMPARE(env.sent("VEXA_ANALYZE; end;"), 1);
        QCOMPARE(env.messages.errors.last(), texts[2]);
    }

    // At opening a process still marked running without a cube job is marked stopped; the company with a
    // quote is bound, never spliced; the forced stop asks, binds the job and commits.
    void cubeOpeningStartAndForcedStop()
    {
        Env env;
        env.job(jobs::SmallPanel::Cube, "KALM");
        // The server date 14.12.2026 becomes 14.12.2026 23:55 in edDate. The start block is
        // expected to bind that same text as Datum.
        env.sc->expect("select to_char(sysdate,'DD.MM.YYYY') from dual")
            .returns(rows({"D"}, {{"14.12.2026"}}));
        // Process 77 has status O and partial flag P, which shows as DELNO IZVEDENO.
        env.sc->expectMatch("^select proces_id, status, delnoIzvedeno")
            .returns(rows({"PROCES_ID", "STATUS", "DELNOIZVEDENO", "TRENUTNOSTANJEPROCESA", "USTAVIPROCES"},
                          {{"77", "O", "P", "", ""}}));
        env.sc->expectMatch("^select \\* from zgodovina@dornak")
            .returns(rows({"PROCES", "DATUM", "CAS", "AKTIVNOST", "STATUS", "PROCES_ID"},
                          {{"KOCKA", "14.12.2026", "75", "POLNJENJE", "OK", "77"}}));
        // processes(0) answers this rule, but with job 12 present nothing is marked at opening. It
        // is sent only by the forced stop.
        env.sc->expectMatch("update zgodovina_log@dornak set status='N'").processes(0);
        // The forced stop breaks and removes job 12, bound as an integer.
        env.sc->expect("begin dbms_job.broken(:job,true); dbms_job.remove(:job); end;")
            .withBind("job", db::Value::integer(12))
            .processes(1);
        env.sc->expect(jobs::privilegeSql()).returns(rows({"STEVILO"}, {{"1"}}));
        // The company is expected bound with its apostrophe unchanged. rez NOK yields the
        // already-running error.
        env.sc->expect(jobs::cubeStartBlock())
            .withBind("Podjetje", db::Value::text("O'NEIL d.o.o."))
            .withBind("Datum", db::Value::text("14.12.2026 23:55"))
            .setsOut("rez", db::Value::text("NOK"));
        auto w = env.open<TfmKocka>();
        QCOMPARE(child<QLineEdit>(w.get(), "edDate")->text(), QStringLiteral("14.12.2026 23:55"));
        QCOMPARE(child<QLineEdit>(w.get(), "edStatus")->text(), QStringLiteral("DELNO IZVEDENO"));
        QCOMPARE(child<QTableWidget>(w.get(), "sgHistory")->rowCount(), 1);
        // A job exists: nothing is marked at opening.
        QCOMPARE(env.sent("set status='N'"), 0);
        test::saveShot(w.get(), QStringLiteral("TfmKocka_SLO.png"));
        // The first Yes answers the start question, and the second answers the stop question.
        env.messages.answers = {true, true};
        QSignalSpy done(w->jobStrip(), &SmallJobStrip::actionDone);
        w->jobStrip()->btStartClick();
        QVERIFY(done.wait(5000));
        QCOMPARE(env.messages.errors, QStringList{"NEUPEŠEN ZAGON! KOCKA STREŽNIK JE ŽE V TEKU!"});
        const int commitsBefore = env.commits();
        w->jobStrip()->btStopJobClick();
        QVERIFY(done.wait(5000));
        // actionDone carries true for a successful forced stop.
        QCOMPARE(done.last().first().toBool(), true);
        QCOMPARE(env.messages.infos, QStringList{"Uspešno ustavljen proces"});
        QCOMPARE(env.sent("set status='N'"), 1);
        // Commits are counted from before the stop, and at least two must follow.
        QVERIFY(env.commits() >= commitsBefore + 2); // the mark and the stop
        QVERIFY2(env.sc->unmatched().isEmpty(), qPrintable(env.sc->unmatched().join('\n')));
    }

    void cubeMarksARunningProcessWithoutAJobAtOpening()
    {
        Env env;
        // No job this time, and process 78 is still marked I.
        env.job(jobs::SmallPanel::Cube);
        env.sc->expect("select to_char(sysdate,'DD.MM.YYYY') from dual")
            .returns(rows({"D"}, {{"14.12.2026"}}));
        env.sc->expectMatch("^select proces_id, status, delnoIzvedeno")
            .returns(rows({"PROCES_ID", "STATUS", "DELNOIZVEDENO", "TRENUTNOSTANJEPROCESA", "USTAVIPROCES"},
                          {{"78", "I", "", "KORAK 3", ""}}))
            .then()
            .returns(rows({"PROCES_ID", "STATUS", "DELNOIZVEDENO", "TRENUTNOSTANJEPROCESA", "USTAVIPROCES"},
                          {{"78", "N", "P", "", ""}}));
        env.sc->expectMatch("^select \\* from zgodovina@dornak").returns(rows({"PROCES"}, {}));
        // With no job, opening marks process 78 as N, with ID bound as an integer.
        env.sc->expectMatch("update zgodovina_log@dornak set status='N'")
            .withBind("ID", db::Value::integer(78))
            .processes(1);
        auto w = env.open<TfmKocka>();
        QCOMPARE(env.sent("set status='N'"), 1);
        // The second read gives status N with P, which shows as DELNO IZVEDENO Z NAPAKAMI. Compare
        // status O with P in the cube opening test, which shows DELNO IZVEDENO.
        QCOMPARE(child<QLineEdit>(w.get(), "edStatus")->text(), QStringLiteral("DELNO IZVEDENO Z NAPAKAMI"));
        QVERIFY(!w->cbAutoRefresh()->isChecked());
    }

    // While the pipe read waits, the counter's ticks send nothing more.
    void cubeCounterSkipsTicksWhileItsReadWaits()
    {
        Env env;
        // Job present and process 79 at status I, so automatic refresh starts checked.
        env.job(jobs::SmallPanel::Cube, "KALM");
        env.sc->expect("select to_char(sysdate,'DD.MM.YYYY') from dual")
            .returns(rows({"D"}, {{"14.12.2026"}}));
        env.sc->expectMatch("^select proces_id, status, delnoIzvedeno")
            .returns(rows({"PROCES_ID", "STATUS", "DELNOIZVEDENO", "TRENUTNOSTANJEPROCESA", "USTAVIPROCES"},
                          {{"79", "I", "", "KORAK 1", ""}}));
        env.sc->expectMatch("^select \\* from zgodovina@dornak").returns(rows({"PROCES"}, {}));
        // gate holds the read in the handler until the test releases it. started tells the test
        // the read has begun, and reads counts how many reads arrived.
        auto gate = std::make_shared<QSemaphore>(0);
        auto started = std::make_shared<QSemaphore>(0);
        auto reads = std::make_shared<std::atomic<int>>(0);
        env.sc->expectMatch("VEXA_KOCKA_MESS").handle([gate, started, reads](const db::ReplayCall&) {
            ++*reads;
            started->release();
            gate->acquire();
            db::ReplayResponse r;
            r.out["CNIZ"] = db::Value::text("123 / 400");
            return r;
        });
        auto w = env.open<TfmKocka>();
        QVERIFY(w->cbAutoRefresh()->isChecked());
        // The timer's first tick sends the read, which waits at the gate.
        bool waiting = false;
        // Polls for the first read for up to 100 × 50 ms.
        for (int i = 0; i < 100 && !waiting; ++i) {
            QTest::qWait(50);
            waiting = started->tryAcquire();
        }
        QVERIFY(waiting);
        QVERIFY(w->counterWaiting());
        // Five manual ticks, plus the timer's own ticks, arrive while the read waits. The read
        // count must stay at 1.
        for (int i = 0; i < 5; ++i)
            w->counterTick();
        QTest::qWait(1200); // two more ticks of the timer
        QCOMPARE(reads->load(), 1);
        // The timer and auto refresh are turned off before the gate opens, so no new read follows
        // the one released.
        w->counterTimer()->stop();
        w->cbAutoRefresh()->setChecked(false);
        gate->release(1);
        QTRY_COMPARE(child<QLineEdit>(w.get(), "edCounter")->text(), QStringLiteral("123 / 400"));
        // Opens the gate wide, so any straggling read returns instead of blocking settle.
        gate->release(100);
        Env::settle(w.get());
    }

    // Start only without a job, Stop only with one; the single-table overview lists each measurement.
    void tableLengthsStripAndOverview()
    {
        common::installLanguage(test::shotLanguage());
        Env env;
        // A job owned by KALM exists, so Start is disabled and Stop is enabled.
        env.job(jobs::SmallPanel::TableLengths, "KALM");
        env.sc->expectMatch("^select rowid, DT_OWNERS")
            .returns(rows(
                {"ROWID", "DT_OWNERS", "DT_DAY", "DT_TIMEFROM", "DT_TIMETO", "DT_RECORDS", "DT_VIEW_TABLES"},
                {{"AAB1", "KALM", "SOBOTA", "2", "5", "1000", "PARTNER,ARTIKLI"}}));
        // The rows give 1 for kind 1 and 3 for kind 2.
        env.sc->expectMatch("^select max\\(idxOfDT\\) stevec")
            .returns(rows({"STEVEC", "VRSTA"}, {{"1", "1"}, {"3", "2"}}));
        // Three measurements of PARTNER: 100, 150 and 210.
        env.sc->expectMatch("^select idxofDT, tableOfDT")
            .withBind("cTabele", db::Value::text("PARTNER"))
            .returns(
                rows({"IDXOFDT", "TABLEOFDT", "RECOFDT", "CRRECOFDT"}, {{"1", "PARTNER", "100", "100"},
                                                                        {"2", "PARTNER", "150", "150"},
                                                                        {"3", "PARTNER", "210", "210"}}));
        auto w = env.open<TFmDolTabel>();
        QVERIFY(!child<QPushButton>(w.get(), "btStart")->isEnabled());
        QVERIFY(child<QPushButton>(w.get(), "btStopJob")->isEnabled());
        QCOMPARE(child<QLineEdit>(w.get(), "edTimeFrom")->text(), QStringLiteral("2"));
        child<QLineEdit>(w.get(), "edTable")->setText("PARTNER");
        w->btOverviewClick();
        Env::settle(w.get());
        QTableWidget* grid = w->sgOverview();
        // Row 1 column 3 is 60, which is 210 − 150. The summary in row 3 is 110, which is 210 −
        // 100.
        QCOMPARE(grid->rowCount(), 4); // two measurements, the empty row, the summary
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("PARTNER"));
        QCOMPARE(grid->item(1, 3)->text(), QStringLiteral("60"));
        QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("110"));
        test::saveShot(w.get(), QStringLiteral("TFmDolTabel_%1.png").arg(test::shotLanguage()));
        // A date that is none is refused before anything is sent.
        child<QLineEdit>(w.get(), "edDateTo")->setText("32.6.2010");
        const int before = env.sent("vexa_dt_main");
        w->btOverviewClick();
        QCOMPARE(env.sent("vexa_dt_main"), before);
        QVERIFY(env.messages.errors.last().startsWith(test::shotLanguage() == QLatin1String("SLO")
                                                          ? QStringLiteral("Napačen datum !")
                                                          : QStringLiteral("Wrong DATE !")));
    }

    // The monitor's warnings bind the type; its forced stop is refused for another user's job before any
    // question.
    void monitorWarningsAndOwner()
    {
        Env env;
        // The job belongs to SCOTT while the session is KALM, which sets up the owner refusal at
        // the end.
        env.job(jobs::SmallPanel::Monitor, "SCOTT");
        env.sc->expect("select * from vexa_util.iMon_trans")
            .returns(rows({"SID", "TABLES"}, {{"1", "PARTNER"}}));
        env.sc->expectMatch("from vexa_util.iMon_longQU")
            .returns(rows({"QU", "EXECUTIONS"}, {{"SELECT 1", "3"}}));
        env.sc->expectMatch("from VEXA_UTIL.IMON_WARNING").returns(rows({"MESSTYPE", "MESSTXT"}, {}));
        env.sc->expectMatch("^select rowid, TS_TABLESPACES")
            .returns(rows({"ROWID", "TS_TABLESPACES", "TS_MALAMEJA", "TS_VELIKAMEJA"},
                          {{"R1", "KALM_INX", "10", "50"}}));
        auto w = env.open<TfmVexaMonitor>();
        w->readLists();
        Env::settle(w.get());
        QCOMPARE(child<QTableWidget>(w.get(), "sgTransactions")->rowCount(), 1);
        QCOMPARE(child<QLineEdit>(w.get(), "edTablespaces")->text(), QStringLiteral("KALM_INX"));
        // Changing the type reloads the warnings, with MESSTYPE bound to the chosen type.
        child<QComboBox>(w.get(), "cbType")->setCurrentText("TS_FREESPACE");
        Env::settle(w.get());
        QCOMPARE(env.bindsOf("IMON_WARNING").at("MESSTYPE"), QStringLiteral("TS_FREESPACE"));
        test::saveShot(w.get(), QStringLiteral("TfmVexaMonitor_SLO.png"));
        // Another user's job: the stop is refused with an error and no question.
        w->jobStrip()->btStopJobClick();
        QCOMPARE(env.messages.errors, QStringList{"Prijavite se kot uporabnik, ki je zagnal proces!"});
        QVERIFY(env.messages.questions.isEmpty());
    }
};

QTEST_MAIN(TestSmallJobPanels)
#include "tst_SmallJobPanels.moc"
