// The lock panel on the test instance: activation and its texts in both languages, the history boxes
// checked before anything is sent, binds of the history, the reports, a refused erase, the parameters'
// save, and a slow job read that the panel neither waits for nor repeats.
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/jobs/JobControl.h"
#include "core/shell/AppState.h"
#include "ui/jobs/JobStrip.h"
#include "ui/jobs/TfmLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace vexa;
using namespace vexa::ui;

namespace {

// Builds a result set in the same way as the audit test: a null QString gives an SQL null and any
// other string gives text.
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

// Both history answers use these columns, so the grid has the same shape whichever history
// statement was sent.
const QStringList kHistoryColumns = {"LOCKDATE", "LOCKMESS", "LOCKRESP", "DURATIONINSEC", "LOCKHASH",
                                     "LOCKUSER", "LOCKSEJA", "LOCKCONN", "LOCKSERI"};

// Holds the shared setup for one lock-panel test: a replay scenario behind a connected session,
// the app state, the recorded messages, and switches that can stall the job read or fail the
// history read.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    // While `hold` is set, the job-row handler releases `started` and then waits on `gate`, so a
    // test can keep a read open on purpose.
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>(0);

    // While set, the history read fails, so no history has been shown.
    std::shared_ptr<std::atomic<bool>> historyFails = std::make_shared<std::atomic<bool>>(false);

    // Registers an answer for every statement that activation and the parameters page send, so
    // each test only adds the statements its own action needs.
    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
        // LOG_USER matches the connection user, so job actions here are not refused on ownership.
        sc->expect(jobs::jobRowSql(jobs::Server::Lock, jobs::Generation::Classic))
            .handle([this](const db::ReplayCall&) {
                if (hold->load()) {
                    started->release();
                    gate->acquire();
                }
                db::ReplayResponse r;
                r.result = rows({"JOB", "LOG_USER", "NEXT_DATE", "BROKEN", "WHAT", "FAILURES"},
                                {{"42", "KALM", "14.12.2026 10:00:00", "N",
                                  "begin kalm.pckSemaphorServer.server; end;", "0"}});
                return r;
            });
        // The time this answers is what edTimeFrom shows, which the test reads as the newest log
        // row less a quarter of an hour.
        sc->expectMatch("^select /\\*\\+ first_rows \\*/to_char\\(max\\(vexa_util.vexa_lock.lockdate\\)")
            .returns(rows({"TIME", "LDATE"}, {{"09:45", "14.12.2026"}}));
        // A single semaphore row, so the current-actions grid has exactly one row after
        // activation.
        sc->expectMatch("^select conn_sem, user_sem.* from kalm.vexasemaphor where")
            .returns(rows({"CONN_SEM", "USER_SEM", "SEJA_SEM", "DATUMSEM", "TIP__SEM", "VRED_SEM"},
                          {{"12", "ANA", "301", "14.12.2026 09:50:00", "PARTNER", "1007"}}));
        // Answers every history statement. A history read fails with ORA-00942 while
        // `historyFails` is set. The statement ending in the lockDate, lockseri order gets two
        // rows on the same value 1007 from connections 12 and 13, and any other history statement
        // gets only the first row.
        sc->expectMatch("^select /\\*\\+ first_rows \\*/ lockDate,lockMess")
            .handle([this](const db::ReplayCall& call) {
                db::ReplayResponse r;
                if (historyFails->load())
                    r.error = db::OraError(942, QStringLiteral("ORA-00942: table or view does not exist"));
                else if (call.normalized.endsWith(QLatin1String("order by lockDate, lockseri")))
                    r.result = rows(kHistoryColumns, {{"14.12.2026 09:50:00", "Z#LOCK12#ANA#x#PARTNER#1007#",
                                                       "OK", "0", "1", "ANA", "301", "12", "1"},
                                                      {"14.12.2026 09:51:00", "Z#LOCK13#BOR#x#PARTNER#1007#",
                                                       "NOK", "0", "2", "BOR", "302", "13", "2"}});
                else
                    r.result = rows(kHistoryColumns, {{"14.12.2026 09:50:00", "Z#LOCK12#ANA#x#PARTNER#1007#",
                                                       "OK", "0", "1", "ANA", "301", "12", "1"}});
                return r;
            });
        // The value 30 answers the parameter read and is shown in edDurationTime.
        sc->expectMatch("^select val1_107 from kalm.pr107par where attr_007=:attr")
            .returns(rows({"VAL1_107"}, {{"30"}}));
        // The single value 4 is shown in edJobQueue.
        sc->expectMatch("^select value from v\\$parameter").returns(rows({"VALUE"}, {{"4"}}));
        // Two locking-mode rows with keys 501 and 502. The save test edits the second row and
        // expects its key, 502, in the update.
        sc->expectMatch("^select rowid, sifra007")
            .returns(rows(
                {"ROWID", "SIFRA007", "APP__007", "USERDEF1", "WKSID107", "SIFRAX31", "VAL1_107", "SIFRA107"},
                {{"AAA1", "7", "FIN", "", "", "", "LockingModeOld", "501"},
                 {"AAA2", "7", "MAT", "", "", "", "LockingModeNew", "502"}}));
    }
    // Fixes today's date, so choices that depend on how far back the history starts do not follow
    // the clock. The confirm callback always agrees and gives no reason. Open waits only for the
    // panel's calls to end, not for a particular signal.
    std::unique_ptr<TfmLock> open()
    {
        TfmLock::Options o;
        o.messenger = &messages;
        o.today = QDate(2026, 12, 14);
        o.confirm = [](bool) { return jobs::Confirmation{true, QStringLiteral("Novak Ana"), QString()}; };
        auto w = std::make_unique<TfmLock>(session, state, std::move(o));
        w->show();
        w->refreshAll();
        settle(w.get());
        return w;
    }
    // Polls busy() for up to five seconds. A timeout only warns, so the failure shows in the
    // test's own comparisons.
    static void settle(TfmLock* w)
    {
        if (!QTest::qWaitFor([w] { return !w->busy(); }, 5000))
            qWarning("the panel's calls did not end");
    }
    int sent(const QString& part) const { return int(sc->executedSql().filter(part).size()); }
    // The binds of the last call whose SQL holds `part`.
    std::map<QString, QString> bindsOf(const QString& part) const
    {
        std::map<QString, QString> out;
        // Walks the whole transcript and clears the map at each matching open or execute, so the
        // last such call wins. Names are upper-cased, so a bind written as u1 is found as U1. If
        // nothing matches, the map is empty and `.at` throws.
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
    // Returns an empty string when no executed statement contains `part`.
    QString lastSql(const QString& part) const
    {
        const QStringList sql = sc->executedSql().filter(part);
        return sql.isEmpty() ? QString() : sql.last();
    }
};

// Looks a control up by object name and stops the whole run, naming the control, if it is absent.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

class TestTfmLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The language is global, so English is restored after every test.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    void activationReadsTheLists_andEveryPageSpeaksItsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts"); // pages, start button, prepare, erase, save, back
        QTest::newRow("english") << "ANG"
                                 << QStringList{"Browse current actions",
                                                "Action history",
                                                "Locking parameters",
                                                "Results",
                                                "&Start Semaphor Server",
                                                "&Prepare",
                                                "&Erase current connection",
                                                "&Save",
                                                "Back"};
        QTest::newRow("slovenian") << "SLO"
                                   << QStringList{"Trenutne akcije",
                                                  "Zgodovina zaklepanj",
                                                  "Parametri za zaklepanje",
                                                  "Rezultati",
                                                  "Start Semaforjev",
                                                  "Pripravi",
                                                  "Briši semaforje tren.povezave",
                                                  "Shrani",
                                                  "Nazaj"};
    }
    void activationReadsTheLists_andEveryPageSpeaksItsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        common::installLanguage(language);
        Env env;
        std::unique_ptr<TfmLock> w = env.open();
        QCOMPARE(w->windowTitle(), QStringLiteral("LOCK KALM@PROD"));
        // The first four entries of `texts` are the tab captions in order.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w->pages()->tabText(i), texts[i]);
        QCOMPARE(child<QPushButton>(w.get(), "btStart")->text(), texts[4]);
        QCOMPARE(child<QPushButton>(w.get(), "btPrepare")->text(), texts[5]);
        QCOMPARE(child<QPushButton>(w.get(), "btErase")->text(), texts[6]);
        QCOMPARE(child<QPushButton>(w.get(), "btSave")->text(), texts[7]);
        QCOMPARE(child<QPushButton>(w.get(), "btBack")->text(), texts[8]);
        QCOMPARE(child<QLineEdit>(w.get(), "edJob")->text(), QStringLiteral("42"));
        // One row each, matching the single semaphore row and the one-row history answer given to
        // the activation read.
        QCOMPARE(child<QTableWidget>(w.get(), "sgCurrent")->rowCount(), 1);
        QCOMPARE(child<QTableWidget>(w.get(), "sgHistory")->rowCount(), 1);
        // The newest log row less a quarter of an hour starts the history.
        QCOMPARE(child<QLineEdit>(w.get(), "edTimeFrom")->text(), QStringLiteral("09:45"));
        test::saveShot(w.get(), QStringLiteral("TfmLock_current_%1.png").arg(language));
        w->pages()->setCurrentIndex(1);
        test::saveShot(w.get(), QStringLiteral("TfmLock_history_%1.png").arg(language));
        // The parameters page is read when it is shown, so the spy exists before the switch to
        // page 2.
        QSignalSpy read(w.get(), &TfmLock::parametersRead);
        w->pages()->setCurrentIndex(2);
        QVERIFY(read.wait(5000));
        QCOMPARE(child<QLineEdit>(w.get(), "edDurationTime")->text(), QStringLiteral("30"));
        QCOMPARE(child<QLineEdit>(w.get(), "edJobQueue")->text(), QStringLiteral("4"));
        QCOMPARE(child<QTableWidget>(w.get(), "sgLockingModes")->rowCount(), 2);
        test::saveShot(w.get(), QStringLiteral("TfmLock_parameters_%1.png").arg(language));
        // Activation already filled the history grid, so the open-locks report is allowed and
        // moves to the results page, index 3.
        w->btOpenLocksClick();
        Env::settle(w.get());
        QCOMPARE(w->pages()->currentIndex(), 3);
        test::saveShot(w.get(), QStringLiteral("TfmLock_results_%1.png").arg(language));
        QVERIFY(env.messages.errors.isEmpty());
        QVERIFY2(env.sc->unmatched().isEmpty(), qPrintable(env.sc->unmatched().join('\n')));
    }

    // Each row spoils one history box. `message` is compared only with the start of the single
    // error text.
    void historyBoxesAreCheckedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message"); // the start of the message
        QTest::newRow("empty date") << "ANG"
                                    << ""
                                    << "10:00"
                                    << ""
                                    << "Datum ne sme biti prazen!";
        // A lone space counts as an empty start time.
        QTest::newRow("empty start") << "ANG"
                                     << "14.12.2026"
                                     << " "
                                     << ""
                                     << "Ura od ne sme biti prazna!";
        // A day that does not exist in that month is rejected like a malformed date.
        QTest::newRow("no such day") << "ANG"
                                     << "31.02.2026"
                                     << "10:00"
                                     << ""
                                     << "Wrong DATE !";
        QTest::newRow("bad start, slovenian") << "SLO"
                                              << "14.12.2026"
                                              << "25:00"
                                              << ""
                                              << "Napačen datum !";
        // A semicolon instead of a colon makes the end time invalid.
        QTest::newRow("bad end") << "ANG"
                                 << "14.12.2026"
                                 << "10:00"
                                 << "10;30"
                                 << "Wrong DATE !";
    }
    void historyBoxesAreCheckedBeforeAnythingIsSent()
    {
        QFETCH(QString, language);
        QFETCH(QString, date);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        common::installLanguage(language);
        Env env;
        std::unique_ptr<TfmLock> w = env.open();
        // The baseline includes the history reads made during activation, so the check below
        // proves that the refresh itself sent nothing.
        const int before = env.sent("from vexa_util.vexa_lock");
        child<QLineEdit>(w.get(), "edHDate")->setText(date);
        child<QLineEdit>(w.get(), "edTimeFrom")->setText(from);
        child<QLineEdit>(w.get(), "edTimeTo")->setText(to);
        w->btHistoryRefreshClick();
        Env::settle(w.get());
        // Exactly one error: validation stops at the first bad box.
        QCOMPARE(env.messages.errors.size(), 1);
        QVERIFY2(env.messages.errors.first().startsWith(message), qPrintable(env.messages.errors.first()));
        QCOMPARE(env.sent("from vexa_util.vexa_lock"), before);
    }

    // No kind ticked reads every kind; two typed users are two binds; a start 40 days back sorts newest
    // first; nothing typed reaches the statement's text.
    void historyBindsWhatIsTyped()
    {
        Env env;
        std::unique_ptr<TfmLock> w = env.open();
        // The typed users are split at the comma and trimmed, giving the two binds u1 and u2.
        child<QLineEdit>(w.get(), "edHUser")->setText(QStringLiteral("ANA, O'HARA"));
        // The connection text goes whole into one bind, with its parenthesis and all.
        child<QLineEdit>(w.get(), "edHConnection")->setText(QStringLiteral("12) or (1=1"));
        // A start 40 days before the fixed today is the case that switches the order to newest
        // first.
        child<QLineEdit>(w.get(), "edHDate")->setText(QStringLiteral("04.11.2026"));
        QSignalSpy read(w.get(), &TfmLock::historyRead);
        w->btHistoryRefreshClick();
        QVERIFY(read.wait(5000));
        const QString sql = env.lastSql("from vexa_util.vexa_lock");
        QVERIFY(!sql.contains("O'HARA"));
        QVERIFY(!sql.contains("1=1)"));
        QVERIFY(sql.contains("lockUser in (:u1, :u2)"));
        QVERIFY(sql.trimmed().endsWith("order by LockDate desc, lockmess"));
        const auto binds = env.bindsOf("from vexa_util.vexa_lock");
        // With no kind ticked, the kind bind is "*".
        QCOMPARE(binds.at("VRSTA"), QStringLiteral("*"));
        QCOMPARE(binds.at("U1"), QStringLiteral("ANA"));
        QCOMPARE(binds.at("U2"), QStringLiteral("O'HARA"));
        QCOMPARE(binds.at("C1"), QStringLiteral("12) or (1=1"));
        // Today's start leaves the order to the server.
        child<QLineEdit>(w.get(), "edHDate")->setText(QStringLiteral("14.12.2026"));
        // Ticking this kind makes the kind bind "Z#", the same prefix the history messages in the
        // scenario begin with.
        child<QCheckBox>(w.get(), "cbKindZ")->setChecked(true);
        w->btHistoryRefreshClick();
        // The same spy is reused, and wait() waits for a new emission, not the one already
        // recorded.
        QVERIFY(read.wait(5000));
        QVERIFY(env.lastSql("from vexa_util.vexa_lock").trimmed().endsWith("and 1=1"));
        QCOMPARE(env.bindsOf("from vexa_util.vexa_lock").at("VRSTA"), QStringLiteral("Z#"));
    }

    // The reports read what the grid shows, only once it was shown; the open locks read the log oldest
    // first whatever the grid's order, so a second connection on a held value is its contender.
    void reportsNeedTheHistory_andOpenLocksWalkOldestFirst()
    {
        Env env;
        // The activation read fails, so the grid never shows history.
        env.historyFails->store(true);
        std::unique_ptr<TfmLock> w = env.open();
        // Drops the error from the failed activation read, so only the two refusals are compared.
        env.messages.errors.clear();
        w->btPrintLayoutClick();
        w->btOpenLocksClick();
        // Both reports refuse with the same text, and neither sends anything.
        QCOMPARE(env.messages.errors, QStringList(2, "First, prepare data with Refresh button !"));
        env.historyFails->store(false);
        QSignalSpy read(w.get(), &TfmLock::historyRead);
        w->btHistoryRefreshClick();
        QVERIFY(read.wait(5000));
        QSignalSpy report(w.get(), &TfmLock::reportDone);
        // The open-locks report sends the oldest-first history statement, which the scenario
        // answers with two rows.
        w->btOpenLocksClick();
        QVERIFY(report.wait(5000));
        // Trace: connection 12 of ANA took value 1007 first and connection 13 of BOR asked for it
        // next, so one line shows ANA(12) holding 1007 with BOR(13) and the time of the later row
        // as its contender.
        QCOMPARE(child<QPlainTextEdit>(w.get(), "meResults")->toPlainText(),
                 QStringLiteral("14.12.2026 09:50:00 \tANA(12)  \t1007  \tBOR(13)14.12.2026 09:51:00"));
        // Back returns to the page the report was made from.
        w->pages()->setCurrentIndex(1);
        w->btPrintLayoutClick();
        QVERIFY(report.wait(5000));
        // The layout report starts with its header line.
        QVERIFY(child<QPlainTextEdit>(w.get(), "meResults")->toPlainText().startsWith("DATE    \t\t\tTYPE"));
        child<QPushButton>(w.get(), "btBack")->click();
        QCOMPARE(w->pages()->currentIndex(), 1);
    }

    void aRefusedEraseShowsTheServersAnswer()
    {
        Env env;
        // The erase binds the connection 12, and the server answers "NOK: busy" through RETVRED.
        // The message then repeats that answer after its own prefix.
        env.sc->expect("begin kalm.PCKSEMAPHOR.CLOSEALLCONN(:conn,:RETVRED); end;")
            .withBind("conn", db::Value::text("12"))
            .setsOut("RETVRED", db::Value::text("NOK: busy"));
        std::unique_ptr<TfmLock> w = env.open();
        // The two questions are answered in order: no for the first, yes for the second.
        env.messages.answers = {false, true};
        w->btEraseClick(); // No: nothing sent
        QCOMPARE(env.sent("CLOSEALLCONN"), 0);
        QSignalSpy done(w.get(), &TfmLock::changeDone);
        w->btEraseClick();
        QVERIFY(done.wait(5000));
        // Both clicks ask the same question about connection 12, including the refused one.
        QCOMPARE(env.messages.questions, QStringList(2, "POTRDI BRISANJE POVEZAVE 12 !"));
        QCOMPARE(env.messages.errors, QStringList{"Brisanje zaklepanja ni uspešno: NOK: busy"});
    }

    // An edited locking-mode row is written by its key with the five parameters, then committed.
    void saveWritesTheEditedModeRowByItsKey()
    {
        Env env;
        // The save reads the user first and sets a savepoint before any update.
        env.sc->expect("select kalm.pckLogParam.getUser from dual").returns(rows({"GETUSER"}, {{"ANA"}}));
        env.sc->expect("savepoint vexa_lock_parameters").processes(0);
        // The edited mode row is written by its key 502 with the new value.
        env.sc->expect("update kalm.pr107par set val1_107=:val where stat_107='1' and sifra107 = :sifra107")
            .withBind("sifra107", db::Value::text("502"))
            .withBind("val", db::Value::text("LockingModeNone"))
            .processes(1);
        env.sc->expect("update kalm.pr107par set val1_107=:val where attr_007=:attr and stat_107='1'")
            .processes(1);
        std::unique_ptr<TfmLock> w = env.open();
        QSignalSpy read(w.get(), &TfmLock::parametersRead);
        w->pages()->setCurrentIndex(2);
        QVERIFY(read.wait(5000));
        // Per these checks, the two combo choices are among the values the five parameter updates
        // write.
        child<QComboBox>(w.get(), "cbLockEnabled")->setCurrentText("TRUE");
        child<QComboBox>(w.get(), "cbAlarmEnabled")->setCurrentText("FALSE");
        // Column 6 of the second row holds the mode value; per the key bind above, this edit is
        // what the save writes.
        child<QTableWidget>(w.get(), "sgLockingModes")->item(1, 6)->setText("LockingModeNone");
        QSignalSpy done(w.get(), &TfmLock::changeDone);
        w->btSaveClick();
        QVERIFY(done.wait(5000));
        // On failure, the recorded error messages are printed.
        QVERIFY2(done.first().first().toBool(), qPrintable(env.messages.errors.join('\n')));
        QCOMPARE(env.sent("sifra107 = :sifra107"), 1);
        // Five updates by attribute: one for each of the five parameters.
        QCOMPARE(env.sent("set val1_107=:val where attr_007=:attr"), 5);
        int commits = 0;
        for (const db::TranscriptEntry& e : env.sc->transcript())
            commits += e.call == QLatin1String("commit");
        QCOMPARE(commits, 1);
        Env::settle(w.get()); // the parameters are read again after the save
    }

    // "Auto refresh" is off at first; ticked, the job row is read again every five seconds while the
    // panel is shown, and a hidden panel reads nothing.
    void autoRefreshReadsTheJobWhileShown()
    {
        Env env;
        std::unique_ptr<TfmLock> w = env.open();
        QCheckBox* box = child<QCheckBox>(w.get(), "cbAutoRefresh");
        QCOMPARE(box->isChecked(), false);
        QCOMPARE(box->text(), QStringLiteral("Auto refresh"));
        QVERIFY(!w->jobStrip()->autoRefreshTimer()->isActive());
        box->setChecked(true);
        QVERIFY(w->jobStrip()->autoRefreshTimer()->isActive());
        const int before = env.sent("from dba_jobs");
        // The five-second interval is shortened to 50 ms, so the test sees several reads quickly.
        w->jobStrip()->autoRefreshTimer()->setInterval(50);
        // At least two reads show that the timer keeps firing, not that it fires just once.
        QTRY_VERIFY(env.sent("from dba_jobs") >= before + 2);
        w->hide();
        // Hiding the panel stops the timer.
        QVERIFY(!w->jobStrip()->autoRefreshTimer()->isActive());
        // A read already started before the hide is allowed to end before the count is taken.
        Env::settle(w.get());
        const int hidden = env.sent("from dba_jobs");
        // 200 ms is four of the shortened intervals, with no further read.
        QTest::qWait(200);
        QCOMPARE(env.sent("from dba_jobs"), hidden);
    }

    // With the job read blocked the panel stays usable, Refresh adds no second statement while it waits,
    // and hiding the panel before the read comes back drops the answer safely.
    void aBlockedJobReadIsMergedAndOutlivesHiding()
    {
        Env env;
        std::unique_ptr<TfmLock> w = env.open();
        env.hold->store(true);
        const int before = env.sent("from dba_jobs");
        w->jobStrip()->refreshJob();
        // Waits until the first read is blocked in the handler before asking again.
        QVERIFY(env.started->tryAcquire(1, 5000));
        w->jobStrip()->refreshJob();
        // Painting the window while the read is held shows that the window stays responsive while
        // the job read waits.
        QVERIFY(!w->grab().isNull()); // the window repaints while the read waits
        QVERIFY(w->jobStrip()->busy());
        // The panel is hidden while its read is still outstanding.
        w->hide();
        env.hold->store(false);
        env.gate->release(10);
        Env::settle(w.get());
        // Two reads: the held one, and a single follow-up for the request made while it ran.
        QCOMPARE(env.sent("from dba_jobs"), before + 2);
    }
};

QTEST_MAIN(TestTfmLock)
#include "tst_TfmLock.moc"
