/*
 * Provides the shared fixture for the inspection-window tests. A Site owns a replay scenario, a
 * Session that talks to it through a ReplayBackend, an AppState, a temporary folder and a
 * RecordingMessenger. A test registers expected statements on sc, drives a window over session,
 * then checks the scenario's transcript with sent and bind. table builds canned text-typed
 * results, and FakeProbe answers SystemProbe calls from fields the test fills in.
 */
#pragma once

// The main session on the test instance for the inspection windows, with the messages they show.

#include "RecordingMessenger.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/inspection/SystemProbe.h"
#include "core/shell/AppState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace inspectiontest {

using namespace vexa;

struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    // Declared after sc, so sc already exists when the backend is built from it; members are
    // initialised in declaration order.
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    QTemporaryDir dir;
    test::RecordingMessenger messages;

    Site()
    {
        // Logs on and connects in the constructor, so a test starts with an open session; connUser
        // repeats the logon user.
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        state.connUser = QStringLiteral("KALM");
    }

    // The statements sent so far whose text holds `part`.
    int sent(const QString& part) const
    {
        int n = 0;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            // Only open and execute calls count, and the text is matched without regard to case,
            // so three reads of the log block give 3 while a commit never adds.
            if (e.sql.contains(part, Qt::CaseInsensitive) && (e.call == "open" || e.call == "execute"))
                ++n;
        }
        return n;
    }
    QString bind(const QString& part, const QString& name) const
    {
        // Returns the bind from the first transcript entry, of any call kind, whose text holds
        // part and which carries name. Later sends of the same statement are not looked at, and
        // "<unbound>" marks that no entry had the bind.
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (!e.sql.contains(part, Qt::CaseInsensitive))
                continue;
            for (const db::BindValue& b : e.binds) {
                if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                    return b.value.toString();
            }
        }
        return QStringLiteral("<unbound>");
    }
    QString readBack(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

inline db::ResultSet table(const QStringList& columns, const QList<QStringList>& rows)
{
    db::ResultSet rs;
    for (const QString& c : columns)
        rs.columns.push_back({c, db::ColumnType::Text});
    for (const QStringList& r : rows) {
        db::Row row;
        for (const QString& v : r)
            row.push_back(v.isNull() ? db::Value() : db::Value::text(v));
        rs.rows.push_back(row);
    }
    return rs;
}

// The machine of the system check: drives by letter, no backup history unless given.
struct FakeProbe : inspection::SystemProbe {
    std::map<QString, inspection::DiskSpace> disks;
    std::optional<inspection::FoundFile> history;
    QStringList historyLines;

    bool driveLetters() const override { return true; }
    QString oracleHome() override { return QStringLiteral("c:\\oracle"); }
    // Drive keys are the upper-cased first character, so c:\oracle maps to C in disks.
    QString driveOf(const QString& path) override { return path.left(1).toUpper(); }
    std::optional<inspection::DiskSpace> diskSpace(const QString& drive) override
    {
        const auto it = disks.find(drive);
        return it == disks.end() ? std::nullopt : std::optional<inspection::DiskSpace>(it->second);
    }
    std::optional<inspection::FoundFile> newestFile(const QString&, const std::atomic<bool>&) override
    {
        return history;
    }
    std::optional<QStringList> readLines(const QString&) override { return historyLines; }
    qint64 archiveBytes() override { return 0; }
};

} // namespace inspectiontest
