// The batch run of the window program runs off the UI thread: while a loader or a script works, the UI
// thread handles its events in the application's own loop (no loop of the run's own), the script window's
// Stop reaches the running statement, and closing the program during a run ends it at once.

#include "BatchStart.h"
#include "ExsTable.h"
#include "core/common/Language.h"
#include "ui/scripts/TfmScript.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>

using shelltest::BatchStart;
using shelltest::openWindow;
using vexa::ui::TfmMain;
namespace db = vexa::db;

namespace {

// Counts the ticks of a short timer while the batch runs, and the deepest event loop they came from: the
// application's loop (here the test's waits, level 0) is the only one the run may leave the UI thread in.
struct UiThreadWatch {
    QTimer timer;
    int ticks = 0;
    int deepestLoop = 0;

    explicit UiThreadWatch(const TfmMain* const* main)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this, main] {
            if (!*main || !(*main)->batchRunning())
                return;
            ++ticks;
            deepestLoop = std::max(deepestLoop, QThread::currentThread()->loopLevel());
        });
        timer.start();
    }
};

// A loader that waits as many seconds as its first argument says and then succeeds.
QString writeSlowLoader(const BatchStart& b)
{
    b.site.writeFile(QStringLiteral("loader.sh"), "#!/bin/sh\nexec sleep \"$1\"\n");
    QFile::setPermissions(b.site.path(QStringLiteral("loader.sh")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString loader = b.site.path(QStringLiteral("loader.sh"));
    b.site.writeFile(QStringLiteral("MONITOR.INI"),
                     "[PL/SQL]\r\nCURR_OWNER=KALM\r\nCURR_LOADER=" + loader.toUtf8() + "\r\n");
    return loader;
}

QStringList commandLines(const vexa::batch::BatchResult& r)
{
    QStringList lines;
    for (const vexa::batch::CommandReport& c : r.commands)
        lines << QString::number(c.line) + QLatin1Char(' ') + c.text + (c.ok ? "" : " FAILED") +
                     (c.notRun ? " NOT RUN" : "");
    return lines;
}

} // namespace

class TestBatchRunOffTheUiThread : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { vexa::common::installLanguage(QStringLiteral("ANG")); }

    // A loader that works for a second: the UI thread keeps ticking in the application's loop all along.
    void importLeavesTheUiThreadFree()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nIMPORT 1\r\nOWNER AFTER\r\n");
        writeSlowLoader(b);
        const TfmMain* main = nullptr;
        UiThreadWatch watch(&main);
        QElapsedTimer took;
        took.start();
        std::unique_ptr<TfmMain> w = b.start();
        main = w.get();

        QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 20000);
        QVERIFY2(b.messages.entries.empty(), qPrintable(b.messages.texts("error").join('\n')));
        QVERIFY(w->batchResult()->ok);
        QCOMPARE(commandLines(*w->batchResult()), (QStringList{"2 IMPORT 1", "3 OWNER AFTER"}));
        QCOMPARE(w->state().currOwner, QStringLiteral("AFTER"));
        QVERIFY(took.elapsed() >= 1000);
        // A 10 ms timer over a second of loader: far more than a handful of ticks, none in a loop of its own.
        QVERIFY2(watch.ticks >= 20, qPrintable(QString::number(watch.ticks)));
        QCOMPARE(watch.deepestLoop, 0);
        w->closeTimer()->stop();
    }

    // GRANT shows the rights window, which lives on the UI thread, while the run waits on its worker; the
    // failed object comes back into the command's report.
    void grantShowsItsWindowOnTheUiThreadAndReportsTheFailure()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nGRANT duzezo zdr\r\n");
        b.sc->expectMatch("(?s)^DECLARE.*DUZEZO\\.dodeliPravice\\(ukaz\\).*")
            .withBind("VLASTNIK", db::Value::text("DUZEZO"))
            .withBind("VUPORABNIK", db::Value::text("ZDR"))
            .setsOut("VIZHOD", db::Value::text("T1\r\n"))
            .setsOut("VOBJEKTI", db::Value::integer(3));
        std::unique_ptr<TfmMain> w = b.start();
        QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 20000);
        QCOMPARE(commandLines(*w->batchResult()), (QStringList{"2 GRANT DUZEZO ZDR FAILED"}));
        QVERIFY2(w->batchResult()->commands[0].message.contains("T1"),
                 qPrintable(w->batchResult()->commands[0].message));
        w->closeTimer()->stop();
    }

    // Stop in the script window of a batch SCRIPT, pressed while a statement works: the run ends after
    // that statement, and the batch, which waited for the window without a loop of its own, goes on after
    // it with SCRIPT failed.
    void stopInTheScriptWindowOfABatchScript()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nSCRIPT upg_1 .\r\nOWNER AFTER\r\n");
        b.site.writeFile(QStringLiteral("UPG_1.sql"), "create table d1 (x number)\n/\ndrop index i9\n/\n");
        const shelltest::InFolder inSite(b.site.path(QString()));
        auto started = std::make_shared<QSemaphore>();
        auto gate = std::make_shared<QSemaphore>();
        // Whatever happens below, the statement must not be left waiting.
        const std::shared_ptr<void> openGate(nullptr, [gate](void*) { gate->release(10); });
        b.sc->expect(QStringLiteral("create table d1 (x number)"))
            .handle([started, gate](const db::ReplayCall&) {
                started->release();
                gate->acquire();
                return db::ReplayResponse{};
            });
        b.sc->expect(QStringLiteral("select * from v$rollstat  where usn in\n"
                                    " (select usn  from v$rollname where name=:largeRB)"))
            .returns(db::ResultSet{});
        vexa::test::ExsTable exs;
        exs.attach(*b.sc);
        const TfmMain* main = nullptr;
        UiThreadWatch watch(&main);
        std::unique_ptr<TfmMain> w = b.start();
        main = w.get();

        QTRY_VERIFY_WITH_TIMEOUT(started->available() > 0, 10000);
        QPointer<QWidget> window = openWindow(QStringLiteral("fmScript"));
        auto* script = qobject_cast<vexa::ui::TfmScript*>(window.data());
        QVERIFY(script);
        QVERIFY(script->isRunning());
        QTest::qWait(200); // the window and the main window keep handling events meanwhile
        auto* stop = script->findChild<QPushButton*>(QStringLiteral("btStop"));
        QVERIFY(stop && stop->isEnabled());
        stop->click();
        gate->release();
        QTRY_VERIFY_WITH_TIMEOUT(!window || !script->isRunning(), 5000);
        // Whether it stays open for the operator or closes itself, the batch waits for it to go.
        if (window) {
            QTest::qWait(100);
            QVERIFY(w->batchRunning());
            window->close();
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 10000);
        const vexa::batch::BatchResult& r = *w->batchResult();
        QCOMPARE(exs.statuses(QStringLiteral("UPG_1")), QStringLiteral("XN"));
        QVERIFY(!b.sc->executedSql().contains(QStringLiteral("drop index i9")));
        QVERIFY(!r.ok);
        QCOMPARE(commandLines(r), (QStringList{"2 SCRIPT UPG_1 . FAILED", "3 OWNER AFTER"}));
        QCOMPARE(r.commands[0].message, QStringLiteral("stopped by the user after 1 of 2 statements"));
        QVERIFY(w->state().pExecuteScriptNapaka);
        QCOMPARE(w->state().currOwner, QStringLiteral("AFTER"));
        QVERIFY(watch.ticks >= 10);
        QCOMPARE(watch.deepestLoop, 0);
        QVERIFY(!w->closeTimer()->isActive());
    }

    // A pass over an instance logs on with the dialog; Exit there ends the program, and the run with it:
    // no further pass, no command, and the run's end still reaches the window that is closing.
    void exitAtTheLogonOfAPassEndsTheRun()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nOWNER NEVER\r\n");
        b.site.writeFile(QStringLiteral("instance.txt"), "PROD.WORLD\r\nTEST.WORLD\r\n");
        std::unique_ptr<TfmMain> w = b.start();

        QTRY_VERIFY_WITH_TIMEOUT(w->batchResult().has_value(), 10000);
        QVERIFY(w->programEnding());
        QVERIFY(!w->batchRunning());
        QCOMPARE(b.interactiveLogons, 1);
        const vexa::batch::BatchResult& r = *w->batchResult();
        QVERIFY(!r.ok);
        QVERIFY(!r.closeAtEnd);
        QCOMPARE(commandLines(r), QStringList{"0 CONNECT KALM@PROD.WORLD FAILED"});
        QCOMPARE(r.commands[0].message, QStringLiteral("The program was ended at the logon"));
        QVERIFY(!b.sc->executedSql().join(u'\n').contains(QStringLiteral("NEVER")));
    }

    // Closing the program while a long loader runs: the loader is ended, the run stops before its next
    // command, and the window goes at once instead of after the loader's half minute.
    void closeDuringARunEndsItAtOnce()
    {
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nIMPORT 30\r\nOWNER NEVER\r\n");
        writeSlowLoader(b);
        std::unique_ptr<TfmMain> w = b.start();
        QTRY_VERIFY_WITH_TIMEOUT(w->batchRunning(), 10000);
        QTest::qWait(300); // the loader has started

        QElapsedTimer took;
        took.start();
        w->close();
        QVERIFY(w->programEnding());
        w.reset();
        QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(b.messages.entries.empty());
        // Nothing of the run is left to come back to a window that has gone.
        QTest::qWait(200);
        QCOMPARE(b.automaticLogons, 1);
    }
};

QTEST_MAIN(TestBatchRunOffTheUiThread)
#include "tst_BatchRunOffTheUiThread.moc"
