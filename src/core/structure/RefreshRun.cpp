/*
 * Reads the progress and row errors of a running refresh block from the 'REFRESH' pipe while the
 * block executes elsewhere. parsePipeMessage cuts one pipe message into optional counters and
 * error lines, and applyPipeMessage copies the counters it carried into a running total.
 * runRefreshBlock ties them together: a worker thread executes the block on one session while the
 * calling thread keeps running the readPipeSql statement on the other, parsing each message and
 * passing it to the sink. A stop request and a reader failure both become repeated breaks of the
 * refresh session until the worker ends.
 */
#include "RefreshRun.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace vexa::structure {

PipeMessage parsePipeMessage(const QString& message)
{
    PipeMessage m;
    QString text = message;
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    if (text.isEmpty())
        return m;
    m.last = text.at(0) == QLatin1Char('/');
    // Items start at index 2, and index 1 is skipped whatever it holds; e.g. "/?S10?U3?" gives
    // last, counter 10 and updated 3, with pos ending at 9, the size.
    qsizetype pos = 2;
    while (pos < text.size()) {
        const QChar tag = text.at(pos);
        qsizetype end = text.indexOf(QLatin1Char('?'), pos + 1);
        // A final item with no closing '?' runs to the end of the text.
        if (end < 0)
            end = text.size();
        const QString value = text.mid(pos + 1, end - pos - 1);
        pos = end + 1;
        bool isNumber = false;
        // A counter whose value is not a whole number stays unset, so applyPipeMessage keeps the
        // earlier total.
        const qint64 n = value.trimmed().toLongLong(&isNumber);
        switch (tag.unicode()) {
        case 'S':
            if (isNumber)
                m.counter = n;
            break;
        case 'U':
            if (isNumber)
                m.updated = n;
            break;
        case 'I':
            if (isNumber)
                m.inserted = n;
            break;
        case 'D':
            if (isNumber)
                m.deleted = n;
            break;
        case '+':
            // Error values are kept untrimmed, unlike counter values.
            m.errorLines << QStringLiteral("ERROR ON INSERTING:   ") + value;
            break;
        case '-':
            m.errorLines << QStringLiteral("ERROR ON DELETING:   ") + value;
            break;
        default:
            break;
        }
    }
    return m;
}

void applyPipeMessage(const PipeMessage& m, RefreshCounters& c)
{
    // Counters are absolute totals, not increments: each one present replaces the old value, and
    // absent ones are left alone.
    if (m.counter)
        c.counter = *m.counter;
    if (m.updated)
        c.updated = *m.updated;
    if (m.inserted)
        c.inserted = *m.inserted;
    if (m.deleted)
        c.deleted = *m.deleted;
}

QString readPipeSql(int waitSeconds)
{
    // The wait is spliced in as an integer; the message comes back through the :outniz out bind.
    return QStringLiteral("begin readPipe('REFRESH',%1,:outniz); end;").arg(waitSeconds);
}

RefreshRunResult runRefreshBlock(db::Session& refreshSession, db::Session& mainSession, const QString& block,
                                 RefreshSink* sink, const std::atomic_bool* stop,
                                 const RefreshRunOptions& options)
{
    RefreshRunResult r;
    std::atomic_bool finished{false};
    std::atomic_bool failed{false};
    QString failure;
    // The worker captures failure, finished and failed by reference, so it must be joined before
    // they go out of scope; failure is read only after the join.
    std::thread worker([&] {
        try {
            db::Statement st(refreshSession);
            st.setSql(block);
            st.execute();
        } catch (const db::OraError& e) {
            failure = e.message();
            failed = true;
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
            failed = true;
        }
        finished = true;
    });
    // A break asked for before the block reached the server does nothing, so it is repeated until the
    // block has ended.
    bool mustBreak = false;

    QString pipeFailure;
    db::Statement reader(mainSession);
    reader.setSql(readPipeSql(options.pipeWaitSeconds));
    reader.declareVariable(QStringLiteral("outniz"), db::BindType::Text, db::BindDirection::Out);
    while (true) {
        if (stop && stop->load()) {
            r.stopped = true;
            mustBreak = true;
        }
        // A failed block ends the loop at once, even while breaking, with no further reads.
        if (failed.load())
            break;
        if (mustBreak) {
            if (finished.load())
                break;
            // Keeps breaking, at most every 20 ms apart or minPollMillis if larger, until the
            // worker reports that the block ended.
            refreshSession.breakExecution();
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(options.minPollMillis, 20)));
            continue;
        }
        // Taken before the read: if the block had already ended and this read is empty, every
        // message it sent has been read, so the loop may end.
        const bool endedBefore = finished.load();
        QString message;
        QElapsedTimer took;
        took.start();
        try {
            reader.execute();
            const db::Value v = reader.variable(QStringLiteral("outniz"));
            message = v.isNull() ? QString() : v.toString();
        } catch (const db::OraError& e) {
            // Without the reader nobody would see the block's row errors.
            pipeFailure = e.message();
            mustBreak = true;
            continue;
        }
        if (!message.isEmpty()) {
            const PipeMessage m = parsePipeMessage(message);
            applyPipeMessage(m, r.counters);
            for (const QString& line : m.errorLines) {
                r.errorLines << line;
                if (sink)
                    sink->errorLine(line);
            }
            if (sink)
                sink->progress(r.counters);
            if (m.last) {
                r.sawEnd = true;
                break;
            }
            continue;
        }
        if (endedBefore)
            break;
        // A read that returned quickly without a message sleeps out the rest of minPollMillis; a
        // read that waited longer goes again at once.
        const qint64 rest = options.minPollMillis - took.elapsed();
        if (rest > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(rest));
    }
    worker.join();
    // Stopped stays set only if the block failed, so a stop that arrived after the block ended
    // cleanly is not reported.
    r.stopped = r.stopped && failed.load();
    if (failed.load()) {
        r.ok = false;
        r.message = failure;
    } else if (!pipeFailure.isEmpty()) {
        r.ok = false;
        r.message = pipeFailure;
    } else {
        r.ok = true;
    }
    // When both failed, the message holds the reader's error, a newline, then the block's.
    if (!pipeFailure.isEmpty() && failed.load())
        r.message = pipeFailure + QLatin1Char('\n') + failure;
    return r;
}

} // namespace vexa::structure
