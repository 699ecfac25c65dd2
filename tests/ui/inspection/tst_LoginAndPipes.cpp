// The login-activity viewer, the pipe editor and the long-login list on the test instance: what they send,
// what they show, the question before the marks are committed, refusals; their texts in both languages.

#include "InspectionEnv.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/inspection/Pipes.h"
#include "ui/inspection/TfmLongLogins.h"
#include "ui/inspection/TfmPipes.h"
#include "ui/inspection/TfmShowLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace inspectiontest;
using vexa::ui::TfmLongLogins;
using vexa::ui::TfmPipes;
using vexa::ui::TfmShowLog;

namespace {

// Given whole to expect; its records come back through the curs cursor, and the tests read its
// binds by these names.
const QString kLoginBlock = QStringLiteral(
    "begin kalm.pckVexaLog.getTerminate(:terminate,:dateFrom,:userRuv,:postaja,:modul,:notEQ,:ord,:curs); "
    "end;");

// user, station, status, duration, session id, counter
db::ResultSet logins(const QList<QStringList>& recs)
{
    const QStringList columns = {"log_ruvUser",
                                 "log_osUser",
                                 "log_station",
                                 "log_dateFrom",
                                 "log_dateTo",
                                 "log_terminate",
                                 "log_module",
                                 "log_version",
                                 "log_time",
                                 "log_loginfrom",
                                 "log_block_gets",
                                 "log_block_changes",
                                 "log_consistent_gets",
                                 "log_consistent_changes",
                                 "log_physical_reads",
                                 "log_conn",
                                 "log_counter"};
    QList<QStringList> rows;
    for (const QStringList& r : recs)
        rows << QStringList{r[0], "os_" + r[0],          r[1], "01.05.2026", "02.05.2026", r[2], "FIN", "7.1",
                            r[3], "01.05.2026 08:00:00", "10", "1",          "2",          "3",  "4",   r[4],
                            r[5]};
    return table(columns, rows);
}

// The P record is the logged-in one. Its counter 2 is what logOut gets, and its log_conn 12 is
// what the session check binds.
const QList<QStringList> kRecs = {{"ANA", "PC1", "O", "10", "11", "1"},
                                  {"ANA", "PC2", "P", "", "12", "2"},
                                  {"BOR", "PC2", "X", "2", "14", "4"}};

QStringList column(const QTableView* v, int col)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r)
        out << v->model()->index(r, col).data().toString();
    return out;
}

QStringList column(const QTableWidget* g, int col)
{
    // Reads item texts, so every cell of the grid must hold an item.
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->item(r, col)->text();
    return out;
}

// A substring common to every pipe listing, whatever its order by clause, for use with sent and
// bind.
const QString kPipes = QStringLiteral("from V$DB_PIPES");

} // namespace

class TestLoginAndPipes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showSumsByUserAndTheInactiveDateOverrides();
    void aLongListShowsItsFirstScreenFirst();
    void checkConnectionsAsksBeforeCommittingOtherWork();
    void aLoggedInRowWhoseSessionIsGoneSaysSo();
    void pipesSortFilterAndARefusedRemoval();
    void longLoginsCheckTheMomentBeforeSending();
    void textsInBothLanguages();
};

void TestLoginAndPipes::showSumsByUserAndTheInactiveDateOverrides()
{
    Site site;
    site.sc->expect(kLoginBlock).setsCursor(QStringLiteral("CURS"), logins(kRecs));
    auto* w = new TfmShowLog(site.session, {});
    // AN goes out as the prefix pattern AN%, the untouched station as ALL, and today's date as
    // dateFrom.
    w->edUser()->setText(QStringLiteral("AN"));
    w->cbSumStation()->setChecked(true);
    w->cbSumUser()->setChecked(true);
    QVERIFY(!w->cbSumStation()->isChecked()); // the two sums exclude each other
    w->btShow()->click();
    // Created after the click; the finish signal comes later, and QTRY_COMPARE waits for it.
    QSignalSpy done(w, &TfmShowLog::workFinished);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(site.bind(QStringLiteral("getTerminate"), QStringLiteral("terminate")), QStringLiteral("A"));
    QCOMPARE(site.bind(QStringLiteral("getTerminate"), QStringLiteral("userRuv")), QStringLiteral("AN%"));
    QCOMPARE(site.bind(QStringLiteral("getTerminate"), QStringLiteral("postaja")), QStringLiteral("ALL"));
    QCOMPARE(site.bind(QStringLiteral("getTerminate"), QStringLiteral("dateFrom")),
             QDate::currentDate().toString("dd.MM.yyyy"));
    // The logged-in row is left out of the sums.
    QCOMPARE(column(w->sgLog(), inspection::lcUser), QStringList({"ANA", "BOR"}));
    QCOMPARE(column(w->sgLog(), inspection::lcCount), QStringList({"1", "1"}));
    QVERIFY(w->sgLog()->isColumnHidden(inspection::lcCounter));

    // A click into the empty inactive-since box offers a year back; the date then rules the call.
    QTest::mouseClick(w->edInactive(), Qt::LeftButton);
    const QDate yearBack = QDate::currentDate().addDays(-365);
    QCOMPARE(w->edInactive()->text(), yearBack.toString("dd.MM.yyyy"));
    const inspection::LoginCall call = inspection::loginCall(w->filter());
    // Once an inactive date is set, terminate becomes ? and that date replaces today as dateFrom,
    // while the by-user sum stays.
    QCOMPARE(call.terminate, QStringLiteral("?"));
    QCOMPARE(call.dateFrom, yearBack.toString("dd.MM.yyyy"));
    QVERIFY(call.sum == inspection::LoginSum::ByUser);
    // An impossible date is refused with one error and no second send of getTerminate.
    w->edInactive()->setText(QStringLiteral("31.02.2026"));
    w->btShow()->click();
    QCOMPARE(site.messages.errors.size(), 1);
    QCOMPARE(site.sent(QStringLiteral("getTerminate")), 1);
    w->close();
}

void TestLoginAndPipes::aLongListShowsItsFirstScreenFirst()
{
    Site site;
    QList<QStringList> recs;
    // The 350 records are named U0000 to U0349, padded to four digits, so the last row reads
    // U0349.
    for (int i = 0; i < 350; ++i)
        recs << QStringList{QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0')),
                            "PC1",
                            "O",
                            "1",
                            QString::number(i),
                            QString::number(i)};
    site.sc->expect(kLoginBlock).setsCursor(QStringLiteral("CURS"), logins(recs));
    auto* w = new TfmShowLog(site.session, {});
    QList<int> shown;
    // Connected before the click, so both model resets are recorded: first kLoginFirstScreen rows,
    // then all 350.
    connect(w->sgLog()->model(), &QAbstractItemModel::modelReset, w,
            [&] { shown << w->sgLog()->model()->rowCount(); });
    QSignalSpy done(w, &TfmShowLog::workFinished);
    w->btShow()->click();
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(shown, QList<int>({int(inspection::kLoginFirstScreen), 350}));
    QCOMPARE(column(w->sgLog(), inspection::lcUser).last(), QStringLiteral("U0349"));
    // The module column joins module and version with two blanks.
    QCOMPARE(column(w->sgLog(), inspection::lcModule).first(), QStringLiteral("FIN  7.1"));
    w->close();
}

void TestLoginAndPipes::checkConnectionsAsksBeforeCommittingOtherWork()
{
    for (const bool yes : {false, true}) {
        Site site;
        site.sc->expect(kLoginBlock).setsCursor(QStringLiteral("CURS"), logins(kRecs));
        // v$session answers with no rows. The savepoint, and logOut with counter 2 and status K,
        // are the work expected after a yes.
        site.sc
            ->expect(QStringLiteral("select sid, username, to_char(logon_time,'DD.MM.YYYY HH24:MI:SS') "
                                    "logon_time from v$session"))
            .returns(table({"SID", "USERNAME", "LOGON_TIME"}, {}));
        site.sc->expect(QStringLiteral("savepoint vexa_log_marks"));
        site.sc
            ->expect(QStringLiteral(
                "declare rez VARCHAR2(100); begin rez:=kalm.pckVexaLog.logOut(:stevec,:status); end;"))
            .withBind(QStringLiteral("stevec"), db::Value::integer(2))
            .withBind(QStringLiteral("status"), db::Value::text(QStringLiteral("K")));
        auto* w = new TfmShowLog(site.session, [] { return true; });
        QSignalSpy done(w, &TfmShowLog::workFinished);
        w->btShow()->click();
        QTRY_COMPARE(done.count(), 1);
        w->cbSumUser()->setChecked(true);
        // One queued answer for the single question asked before committing.
        site.messages.answers = {yes};
        w->btCheck()->click();
        QCOMPARE(site.messages.questions.size(), 1);
        if (!yes) {
            // After a no, a short wait shows that nothing was reread and that the by-user sum
            // stays on.
            QTest::qWait(50);
            QCOMPARE(site.sent(QStringLiteral("getTerminate")), 1);
            QVERIFY(w->cbSumUser()->isChecked());
            w->close();
            continue;
        }
        QTRY_COMPARE(done.count(), 2);
        // After a yes, the status box is set to P, the sum is cleared and the list is reread with
        // terminate A.
        QCOMPARE(w->cbStatus()->currentData().toString(), QStringLiteral("P"));
        QVERIFY(!w->cbSumUser()->isChecked());
        QCOMPARE(site.bind(QStringLiteral("getTerminate"), QStringLiteral("terminate")), QStringLiteral("A"));
        QCOMPARE(site.sent(QStringLiteral("logOut")), 1);
        // Only the counter-2 record is marked, so the statuses read O, K, X, and reading the grid
        // sends no second logOut.
        QCOMPARE(column(w->sgLog(), inspection::lcStatus), QStringList({"O", "K", "X"}));
        QCOMPARE(site.sent(QStringLiteral("logOut")), 1);
        // The marks end in a commit in the transcript.
        bool committed = false;
        for (const db::TranscriptEntry& e : site.sc->transcript())
            committed = committed || e.call == "commit";
        QVERIFY(committed);
        QVERIFY(site.messages.errors.isEmpty());
        w->close();
    }
}

void TestLoginAndPipes::aLoggedInRowWhoseSessionIsGoneSaysSo()
{
    for (const int sessions : {1, 0}) {
        Site site;
        site.sc->expect(kLoginBlock).setsCursor(QStringLiteral("CURS"), logins(kRecs));
        db::ResultSet exists;
        // One number column, OBSTAJA, holding 1 on the first pass and 0 on the second.
        exists.columns = {{QStringLiteral("OBSTAJA"), db::ColumnType::Number}};
        exists.rows.push_back({db::Value::integer(sessions)});
        site.sc->expectMatch(QStringLiteral("^select count\\(\\*\\) obstaja from v\\$session"))
            .returns(exists);
        auto* w = new TfmShowLog(site.session, {});
        QSignalSpy done(w, &TfmShowLog::workFinished);
        w->btShow()->click();
        QTRY_COMPARE(done.count(), 1);
        w->rowChosen(0); // a row logged out: nothing to check
        // Row 1 is the P record; choosing it sends one count query with its log_conn 12 as
        // povezava and its OS user os_ANA.
        w->rowChosen(1);
        QTRY_COMPARE(done.count(), 2);
        QCOMPARE(site.sent(QStringLiteral("obstaja")), 1);
        QCOMPARE(site.bind(QStringLiteral("obstaja"), QStringLiteral("povezava")), QStringLiteral("12"));
        QCOMPARE(site.bind(QStringLiteral("obstaja"), QStringLiteral("userName")), QStringLiteral("os_ANA"));
        // A count of 0 gives the CONNECTION CHANGED notice; a count of 1 gives none.
        QCOMPARE(site.messages.infos,
                 sessions ? QStringList() : QStringList{QStringLiteral("CONNECTION CHANGED")});
        w->close();
    }
}

void TestLoginAndPipes::pipesSortFilterAndARefusedRemoval()
{
    Site site;
    const QStringList columns = {"OWNERID", "USERNAME", "TYPE", "PIPE_SIZE", "NAME"};
    // Startup lists by name, size order is a separate rule, and REMOVE_PIPE fails with error 1031.
    site.sc->expectMatch(QStringLiteral("order by pi\\.name$"))
        .returns(table(columns, {{"77", QString(), "PUBLIC", "100", "LOCK_A"}}));
    site.sc->expectMatch(QStringLiteral("order by pi\\.pipe_size desc$"))
        .returns(table(columns, {{"77", QString(), "PUBLIC", "900", "ALARM_B"},
                                 {"77", QString(), "PUBLIC", "100", "LOCK_A"}}));
    site.sc->expectMatch(QStringLiteral("REMOVE_PIPE"))
        .fails(1031, QStringLiteral("ORA-01031: insufficient privileges"));
    auto* w = new TfmPipes(site.session);
    QTRY_VERIFY(!w->busy());
    QCOMPARE(column(w->sgPipes(), 4), QStringList({"LOCK_A"}));
    // The first listing binds * for both upor and allPipes.
    QCOMPARE(site.bind(kPipes, QStringLiteral("upor")), QStringLiteral("*"));
    QCOMPARE(site.bind(kPipes, QStringLiteral("allPipes")), QStringLiteral("*"));

    w->cbOrder()->setCurrentIndex(int(inspection::PipeOrder::Size));
    w->cbHanging()->setChecked(true);
    QTest::keyClicks(w->edUser(), QStringLiteral("kal")); // typed names turn upper case
    w->btRefresh()->click();
    QTRY_VERIFY(!w->busy());
    QCOMPARE(column(w->sgPipes(), 4), QStringList({"ALARM_B", "LOCK_A"}));
    // Size order together with the hanging box gives allPipes N, and kal is sent as KAL%.
    QCOMPARE(site.bind(QStringLiteral("pipe_size desc"), QStringLiteral("allPipes")), QStringLiteral("N"));
    QCOMPARE(site.bind(QStringLiteral("pipe_size desc"), QStringLiteral("upor")), QStringLiteral("KAL%"));

    w->sgPipes()->setCurrentCell(0, 0);
    // Row 0 is ALARM_B; the first question gets no, the second yes.
    site.messages.answers = {false, true};
    w->btClosePipe()->click();
    QCOMPARE(site.messages.questions, QStringList({"Delete pipe ?"}));
    // A declined question sends nothing.
    QCOMPARE(site.sent(QStringLiteral("REMOVE_PIPE")), 0);
    const int listed = site.sent(kPipes);
    w->btClosePipe()->click();
    QTRY_VERIFY(!w->busy());
    QCOMPARE(site.bind(QStringLiteral("REMOVE_PIPE"), QStringLiteral("pipa")), QStringLiteral("ALARM_B"));
    QCOMPARE(site.messages.errors.size(), 1);
    // The refused removal shows one error that starts with the rights hint and carries the server
    // text.
    QVERIFY(site.messages.errors[0].startsWith(QStringLiteral("Rights problem! Connect as SYS user!")));
    QVERIFY(site.messages.errors[0].contains(QStringLiteral("ORA-01031")));
    // The list is reread once after the failure, and the grid keeps both pipes.
    QCOMPARE(site.sent(kPipes), listed + 1);
    QCOMPARE(column(w->sgPipes(), 4), QStringList({"ALARM_B", "LOCK_A"}));
    w->close();
}

void TestLoginAndPipes::longLoginsCheckTheMomentBeforeSending()
{
    // Refused cases are no date, hour 24, minute 60 and month 13. Accepted values are sent as
    // dd.MM.yyyy HH:mm, so 1.2.2026 at 7 and 5 becomes 01.02.2026 07:05.
    const struct {
        const char *date, *hour, *minute;
        const char* sent; // nothing: refused before sending
    } cases[] = {
        {"", "23", "59", nullptr},
        {"14.12.2026", "24", "00", nullptr},
        {"14.12.2026", "10", "60", nullptr},
        {"14.13.2026", "10", "00", nullptr},
        {"14.12.2026", "23", "59", "14.12.2026 23:59"},
        {"1.2.2026", "7", "5", "01.02.2026 07:05"},
    };
    for (const auto& c : cases) {
        Site site;
        // Any v$session statement gets this one INACTIVE row, so a successful read shows ana in
        // column 4.
        site.sc->expectMatch(QStringLiteral("from v\\$session"))
            .returns(table({"USERNAME", "LOGON_TIME", "SID", "STATUS", "OSUSER", "PROGRAM"},
                           {{"KALM", "01.12.2026", "17", "INACTIVE", "ana", "vexa.exe"}}));
        auto* w = new TfmLongLogins(site.session);
        w->show();
        // The grid stays hidden until a read succeeds.
        QVERIFY(!w->sgLogins()->isVisible());
        w->edDate()->setText(QString::fromLatin1(c.date));
        w->edHour()->setText(QString::fromLatin1(c.hour));
        w->edMinute()->setText(QString::fromLatin1(c.minute));
        w->btRefresh()->click();
        QTRY_VERIFY(!w->busy());
        if (!c.sent) {
            QCOMPARE(site.messages.errors, QStringList({"Incorrect date (DD.MM.YYYY  HH:MI)!"}));
            QCOMPARE(site.sent(QStringLiteral("v$session")), 0);
            QVERIFY(!w->sgLogins()->isVisible());
        } else {
            QCOMPARE(site.bind(QStringLiteral("v$session"), QStringLiteral("datum")),
                     QString::fromLatin1(c.sent));
            QVERIFY(w->sgLogins()->isVisible());
            // Column 4 shows OSUSER.
            QCOMPARE(column(w->sgLogins(), 4), QStringList({"ana"}));
        }
        w->close();
    }
}

void TestLoginAndPipes::textsInBothLanguages()
{
    const struct {
        const char* language;
        QString check, pipesCaption, refresh, user, longCaption, longLabel, format, wrongDate;
    } cases[] = {
        {"ANG", "Check connections", "Editing Pipes", "&Refresh", "Username:", "Logins smaller than...",
         "Logins smaller from :", "(DD.MM.YYYY)", "Incorrect date (DD.MM.YYYY  HH:MI)!"},
        {"SLO", "&Preveri prijavljene", "Ažuriranje pipe sistema", "&Osveži", "Uporabnik:",
         "Prijave daljše kot...", "Prijave manjše od:", "DD.MM.LLLL", "Napačen datum (DD.MM.LLLL  UU:MI)!"},
    };
    for (const auto& c : cases) {
        common::installLanguage(QString::fromLatin1(c.language));
        Site site;
        site.sc->expectMatch(QStringLiteral("order by pi\\.name$"))
            .returns(table({"OWNERID", "USERNAME", "TYPE", "PIPE_SIZE", "NAME"},
                           {{"77", QString(), "PUBLIC", "100", "LOCK_A"}}));
        auto* login = new TfmShowLog(site.session, {});
        // This caption and the Show button read the same in both languages.
        QCOMPARE(login->windowTitle(), QStringLiteral("Prijava/Odjava"));
        QCOMPARE(login->btShow()->text(), QStringLiteral("&Prikaži"));
        QCOMPARE(login->btCheck()->text(), c.check);
        test::saveShot(login, QStringLiteral("show_log_%1.png").arg(QLatin1String(c.language)));
        auto* pipes = new TfmPipes(site.session);
        QCOMPARE(pipes->windowTitle(), c.pipesCaption);
        QCOMPARE(pipes->btRefresh()->text(), c.refresh);
        QCOMPARE(pipes->findChild<QLabel*>("lbUser")->text(), c.user);
        QTRY_VERIFY(!pipes->busy());
        test::saveShot(pipes, QStringLiteral("pipes_%1.png").arg(QLatin1String(c.language)));
        auto* longLogins = new TfmLongLogins(site.session);
        QCOMPARE(longLogins->windowTitle(), c.longCaption);
        QCOMPARE(longLogins->findChild<QLabel*>("lbDate")->text(), c.longLabel);
        QCOMPARE(longLogins->findChild<QLabel*>("lbFormat")->text(), c.format);
        // Refresh with the empty date box gives the wrong-date message in the installed language;
        // value(0) yields an empty string when there is none.
        longLogins->btRefresh()->click();
        QCOMPARE(site.messages.errors.value(0), c.wrongDate);
        test::saveShot(longLogins, QStringLiteral("long_logins_%1.png").arg(QLatin1String(c.language)));
        for (QWidget* w : std::initializer_list<QWidget*>{login, pipes, longLogins})
            w->close();
    }
    // Leaves ANG installed for any later test.
    common::installLanguage(QStringLiteral("ANG"));
}

QTEST_MAIN(TestLoginAndPipes)
#include "tst_LoginAndPipes.moc"
