// The one way windows run a database call off the UI thread: the result comes back on the window's thread,
// a break reaches only the call that holds the session, a closing window waits a bounded time, and a result
// finds no window that has gone.

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"
#include "ui/common/SessionWorker.h"

#include <QThread>
#include <QtTest>
#include <memory>

using namespace vexa;
using ui::SessionWorker;

namespace {

struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    std::shared_ptr<db::Session> session = std::make_shared<db::Session>(
        std::make_unique<db::ReplayBackend>(sc, QStringLiteral("osOracle")), QStringLiteral("osOracle"));

    Site()
    {
        session->setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session->connect();
        sc->expect(QStringLiteral("begin slow; end;")).blocks();
        sc->expect(QStringLiteral("begin quick; end;")).processes(1);
    }
};

// Runs `sql` under the worker's hold of the session; the result records the outcome on the window's thread.
SessionWorker::Job statementJob(const QString& sql, QString* outcome, Qt::HANDLE* resultThread)
{
    return [sql, outcome, resultThread](SessionWorker::Call& call) -> std::function<void()> {
        QString text;
        call.hold([&] {
            if (call.cancelled()) {
                text = QStringLiteral("not started");
                return;
            }
            try {
                db::Statement st(call.session());
                st.setSql(sql);
                st.execute();
                text = QStringLiteral("done");
            } catch (const db::OraError& e) {
                text = QString::number(e.code());
            }
        });
        return [text, outcome, resultThread] {
            *outcome = text;
            *resultThread = QThread::currentThreadId();
        };
    };
}

} // namespace

class TestSessionWorker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultComesBackOnTheWindowsThread()
    {
        Site site;
        QObject window;
        SessionWorker worker(&window);
        QString outcome;
        Qt::HANDLE thread = nullptr;
        QVERIFY(worker.start(site.session, statementJob("begin quick; end;", &outcome, &thread)));
        QVERIFY(worker.isRunning());
        // One call of a window at a time.
        QVERIFY(!worker.start(site.session, statementJob("begin quick; end;", &outcome, &thread)));
        QTRY_COMPARE(outcome, QStringLiteral("done"));
        QCOMPARE(thread, QThread::currentThreadId());
        QVERIFY(!worker.isRunning());
    }

    // Two windows on the main session: the second one's break must not end the first one's call, which
    // holds the session; the second call, broken before it got the session, does not start.
    void breakReachesOnlyTheCallThatHoldsTheSession()
    {
        Site site;
        QObject first, second;
        SessionWorker holding(&first), waiting(&second);
        QString holdingOutcome, waitingOutcome;
        Qt::HANDLE thread = nullptr;
        QVERIFY(holding.start(site.session, statementJob("begin slow; end;", &holdingOutcome, &thread)));
        QTRY_VERIFY(site.session->isBusy());
        QVERIFY(waiting.start(site.session, statementJob("begin quick; end;", &waitingOutcome, &thread)));
        waiting.breakCall();
        QTest::qWait(200);
        QVERIFY(holding.isRunning());
        QVERIFY(holdingOutcome.isEmpty());

        holding.breakCall();
        QTRY_COMPARE(holdingOutcome, QStringLiteral("1013"));
        QTRY_COMPARE(waitingOutcome, QStringLiteral("not started"));
    }

    void closingWaitsForTheBrokenCallAndTakesItsResult()
    {
        Site site;
        QObject window;
        SessionWorker worker(&window);
        QString outcome;
        Qt::HANDLE thread = nullptr;
        QVERIFY(worker.start(site.session, statementJob("begin slow; end;", &outcome, &thread)));
        QTRY_VERIFY(site.session->isBusy());
        QVERIFY(worker.finish(5000));
        // Handed over inside finish(), not left queued for an event loop the closing window will not see.
        QCOMPARE(outcome, QStringLiteral("1013"));
        QVERIFY(!worker.isRunning());
        QCOMPARE(SessionWorker::jobsOn(*site.session), 0);
    }

    // A call that ignores the break outlives the close wait; its result must then find no window, and the
    // session's owner learns that a job still runs on it.
    void jobLeftBehindReachesNoWindow()
    {
        Site site;
        auto window = std::make_unique<QObject>();
        auto* worker = new SessionWorker(window.get());
        QString outcome;
        std::atomic<bool> release{false};
        QVERIFY(worker->start(site.session, [&](SessionWorker::Call&) -> std::function<void()> {
            while (!release)
                QThread::msleep(5);
            return [&outcome] { outcome = QStringLiteral("reached a closed window"); };
        }));
        QVERIFY(!worker->finish(100));
        QCOMPARE(SessionWorker::jobsOn(*site.session), 1);
        QVERIFY(!SessionWorker::waitForJobsOn(*site.session, 100));
        window.reset(); // the window and its worker go
        release = true;
        QVERIFY(SessionWorker::waitForJobsOn(*site.session, 5000));
        QTest::qWait(50);
        QCOMPARE(outcome, QString());
    }
};

QTEST_MAIN(TestSessionWorker)
#include "tst_SessionWorker.moc"
