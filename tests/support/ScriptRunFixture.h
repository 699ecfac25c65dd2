#pragma once

#include "ExsTable.h"
#include "ReplayFixture.h"
#include "core/scripts/ScriptRunner.h"

#include <atomic>

namespace vexa::testing {

// A main session on the test instance with the repository table in memory. Tests add the rules of their
// script statements first, then call start().
struct RunFixture : ReplayFixture {
    test::ExsTable exs;
    scripts::RunFilters filters;
    scripts::RunOptions options;
    std::atomic<bool> stop{false};

    RunFixture()
    {
        filters.scriptName = QStringLiteral("UPG_1");
        options.connUser = QStringLiteral("KALM");
    }
    void start()
    {
        exs.attach(*sc);
        connect();
    }
    scripts::RunResult run(const scripts::RunProgress& progress = {})
    {
        return scripts::runAll(session, filters, options, progress, stop);
    }
    // The statements sent besides the repository's own bookkeeping, in order: on their own, or as the
    // text pieces of the block that runs one and records it.
    QStringList scriptCalls() const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.call != "execute" && e.call != "open")
                continue;
            if (e.sql.startsWith("declare\n  s clob")) {
                QString text;
                for (const db::BindValue& b : e.binds) {
                    if (b.name.size() > 1 && b.name.at(0).toLower() == 't' && b.name.mid(1).toInt() > 0)
                        text += b.value.toString();
                }
                out << text;
            } else if (!e.sql.contains("vexa_exs", Qt::CaseInsensitive)) {
                out << e.sql;
            }
        }
        return out;
    }
    int callsOf(const QString& kind) const { return int(calls().count(kind)); }
    // Calls that cost a round trip.
    int roundTrips() const
    {
        return callsOf("execute") + callsOf("open") + callsOf("fetch") + callsOf("commit");
    }
};

} // namespace vexa::testing
