/*
 * Runs the blocks of a refresh script one after another and gathers their outcome.
 * runRefreshScript parses the lines and checks each block in turn: closed, not stopped, not
 * refused, and committing when that is required. It then reads the dictionary on the main session,
 * generates the block, runs it through runRefreshBlock, and finally commits, rolls back or notes
 * an open transaction. Messages go to two lists, one for row errors and failed blocks and one for
 * script-level lines, and a one-line summary is built at the end. runRefreshScriptFile only reads
 * and decodes the file before handing its lines on.
 */
#include "RefreshScriptRunner.h"

#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vexa::structure {

namespace {

// All translations in this file share one context, kept apart from the one RepairInspector uses.
QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure::RefreshScriptRunner", text);
}

} // namespace

QStringList refreshFailureLines(const QString& destTable, const QString& message)
{
    QStringList out;
    // A header line is followed by a rule of 37 dashes, then the message split into one entry per
    // line.
    out << QStringLiteral("ERROR ON REFRESHING TABLE ") + destTable << QString(37, QLatin1Char('-'));
    out << message.split(QLatin1Char('\n'));
    return out;
}

RefreshScriptResult runRefreshScript(db::Session& refreshSession, db::Session& mainSession,
                                     const QStringList& lines, const RefreshScriptOptions& options,
                                     RefreshScriptSink* sink, const std::atomic_bool* stop)
{
    RefreshScriptResult r;
    r.fileRead = true;
    const std::vector<RefreshScriptBlock> blocks = parseRefreshScript(lines, options.defaults);
    for (const RefreshScriptBlock& b : blocks) {
        const QString table = b.params.destTable;
        // An unclosed block counts as failed but is left out of r.blocks, which counts only closed
        // blocks.
        if (b.closeLine == 0) {
            r.scriptErrors << QStringLiteral("line %1: the block has no closing \"#\" line and was not run")
                                  .arg(b.firstLine);
            ++r.blocksFailed;
            continue;
        }
        ++r.blocks;
        // Once stop is set, every remaining block is reported as not run, one line each, rather
        // than the loop ending.
        if (stop && stop->load()) {
            r.scriptErrors << QStringLiteral("line %1: not run, the run was stopped").arg(b.firstLine);
            ++r.blocksFailed;
            continue;
        }
        if (!b.refusal.isEmpty()) {
            r.scriptErrors << b.refusal;
            ++r.blocksFailed;
            continue;
        }
        if (options.requireCommit && !b.params.commit) {
            r.scriptErrors << QStringLiteral(
                                  "line %1: the block has no COMMIT=TRUE; without a person to commit "
                                  "or roll back it was not run")
                                  .arg(b.firstLine);
            ++r.blocksFailed;
            continue;
        }
        RefreshParams p = b.params;
        // The pipe is always on, since the run reads the block's progress and row errors from it;
        // the procedure switch is always off, whatever the defaults hold.
        p.pipe = true;
        p.procedure = false;
        GeneratedRefresh g;
        try {
            g = generateRefreshBlock(p, readRefreshDictionary(mainSession, p));
        } catch (const db::OraError& e) {
            g.ok = false;
            g.message = e.message();
        }
        if (!g.ok) {
            QString where = QStringLiteral("line %1").arg(b.firstLine);
            if (g.message.startsWith(QLatin1String("Columns to test")) && b.fieldsLine)
                where = QStringLiteral("line %1").arg(b.fieldsLine);
            else if (g.message.startsWith(QLatin1String("Unique key")) && b.uniqueLine)
                where = QStringLiteral("line %1").arg(b.uniqueLine);
            else if (g.message.startsWith(QLatin1String("Sequence")) && b.sequenceLine)
                where = QStringLiteral("line %1").arg(b.sequenceLine);
            // Newlines are replaced so each refusal stays one entry in the list.
            r.scriptErrors << where + QStringLiteral(": ") +
                                  QString(g.message).replace(QLatin1Char('\n'), QStringLiteral("; "));
            ++r.blocksFailed;
            continue;
        }
        if (sink)
            sink->blockStarted(p, g.text);
        const RefreshRunResult run =
            runRefreshBlock(refreshSession, mainSession, g.text, sink, stop, options.run);
        // Row errors are collected even when the run failed.
        r.errors << run.errorLines;
        bool clean = run.ok && run.errorLines.isEmpty();
        if (!run.ok) {
            r.errors << refreshFailureLines(table, run.message);
            r.scriptErrors << QStringLiteral("ERROR ON REFRESHING TABLE : ") + table;
        } else {
            ++r.blocksRun;
            if (!run.errorLines.isEmpty())
                r.scriptErrors << QStringLiteral("ROW ERRORS ON REFRESHING TABLE : ") + table;
        }
        // A failed commit or rollback makes the block count as failed even after a clean run;
        // without COMMIT the open transaction is only noted, never ended here.
        try {
            if (p.commit && run.ok)
                refreshSession.commit();
            else if (p.commit)
                refreshSession.rollback();
            else if (refreshSession.inTransaction())
                r.leftOpen = true;
        } catch (const db::OraError& e) {
            r.errors << refreshFailureLines(table, e.message());
            r.scriptErrors << QStringLiteral("ERROR ON REFRESHING TABLE : ") + table;
            clean = false;
        }
        if (!clean)
            ++r.blocksFailed;
        if (sink)
            sink->blockEnded(p, run);
    }
    // The messages are tried in this order, so failures hide an open transaction; the total in "%1
    // of %2" counts all parsed blocks, unclosed ones included.
    if (r.blocksFailed > 0)
        r.message = tr("%1 of %2 refresh blocks failed").arg(r.blocksFailed).arg(blocks.size());
    else if (r.leftOpen)
        r.message = tr("The refresh left its changes uncommitted: commit or roll them back");
    else if (blocks.empty())
        r.message = tr("The refresh script holds no block");
    else
        r.message = QCoreApplication::translate("vexa::structure::RefreshScriptRunner",
                                                "%n refresh block(s) ran", nullptr, int(blocks.size()));
    // A script with no block is never ok.
    r.ok = r.blocksFailed == 0 && !r.leftOpen && !blocks.empty();
    return r;
}

RefreshScriptResult runRefreshScriptFile(db::Session& refreshSession, db::Session& mainSession,
                                         const QString& path, const RefreshScriptOptions& options,
                                         RefreshScriptSink* sink, const std::atomic_bool* stop)
{
    QFile f(path);
    // When the file cannot be opened, fileRead stays false and no block is run.
    if (!f.open(QIODevice::ReadOnly)) {
        RefreshScriptResult r;
        r.message = tr("The refresh script %1 cannot be read: %2")
                        .arg(QDir::toNativeSeparators(path), f.errorString());
        r.scriptErrors << r.message;
        return r;
    }
    const QStringList lines = common::splitLines(common::decodeText(f.readAll()));
    return runRefreshScript(refreshSession, mainSession, lines, options, sink, stop);
}

} // namespace vexa::structure
