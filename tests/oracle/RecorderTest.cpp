// Recording a session on the OCI backend (with the fake client) and replaying the file on the test instance:
// both runs must look the same to the program.
#include "core/db/Recorder.h"

#include "FakeClient.h"
#include "QtPrinters.h"
#include "core/common/SecretMask.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/Transcript.h"
#include "core/db/replay/ReplayBackend.h"
#include "oracle/oci/OciBackend.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace vexa::test {
namespace {

using namespace vexa::db;

const QString kUpdate = QStringLiteral("update vexa_jobs set state = 'DONE' where id = :id");
const QString kCreateUser = QStringLiteral("create user vexa_tmp identified by \"S3cret\"");

QJsonObject firstScript()
{
    QJsonObject q = statement("select id, name, created from vexa_jobs order by id");
    q.insert("columns",
             QJsonArray{column("ID", "number"), column("NAME", "varchar2", 30), column("CREATED", "date")});
    QJsonArray rows;
    for (int i = 1; i <= 7; ++i)
        rows.append(QJsonArray{i, i == 4 ? QJsonValue() : QJsonValue(QStringLiteral("job %1").arg(i)),
                               "2024-03-0" + QString::number(i) + " 08:00:00"});
    q.insert("rows", rows);
    QJsonObject update = statement(kUpdate);
    update.insert("rowsProcessed", 1);
    QJsonObject bad = statement("select * from vexa_nothing");
    bad.insert("error", error(942, "ORA-00942: table or view does not exist", 14));
    QJsonObject block = statement("begin vexa_login(:user_name, :p_password, :ok); end;");
    block.insert("out", QJsonObject{{"OK", 1}});
    QJsonObject print = statement("begin vexa_report; end;");
    print.insert("output", QJsonArray{"first", "", "third"});
    QJsonObject cursor = statement("begin open :rc for select code from vexa_codes; end;");
    cursor.insert("cursors",
                  QJsonObject{{"RC", QJsonObject{{"columns", QJsonArray{column("CODE", "varchar2", 5)}},
                                                 {"rows", QJsonArray{QJsonArray{"A"}, QJsonArray{"B"}}}}}});
    QJsonObject root = script({q, update, bad, block, print, cursor, statement(kCreateUser)});
    root.insert("serverRelease", "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
    return root;
}

// What the program does; run once recorded against the fake client and once against the recording.
void runSession(Session& s, const std::function<void()>& betweenUpdates)
{
    s.setLogon("KALM", "pw-not-in-file", "PROD");
    s.connect();
    s.serverVersion();
    {
        Query q(s);
        q.setSql("select id, name, created from vexa_jobs order by id");
        q.setFetchSize(3);
        q.open();
        for (int i = 0; i < 4 && !q.eof(); ++i) // leaves the rest unread, as a grid would
            q.next();
    }
    Statement upd(s);
    upd.setSql(kUpdate);
    upd.bind("id", Value::integer(3));
    upd.execute();
    s.inTransaction();
    betweenUpdates();
    upd.execute();
    s.commit();
    s.inTransaction();
    try {
        Query bad(s);
        bad.setSql("select * from vexa_nothing");
        bad.open();
    } catch (const OraError&) {
    }
    Statement login(s);
    login.setSql("begin vexa_login(:user_name, :p_password, :ok); end;");
    login.bind("user_name", Value::text("KALM"));
    login.bind("p_password", Value::text("hunter2"));
    login.declareVariable("ok", BindType::Integer, BindDirection::Out);
    login.execute();
    s.enableOutput();
    Statement print(s);
    print.setSql("begin vexa_report; end;");
    print.execute();
    s.readOutput();
    Statement cursor(s);
    cursor.setSql("begin open :rc for select code from vexa_codes; end;");
    cursor.declareVariable("rc", BindType::Cursor, BindDirection::Out);
    cursor.execute();
    std::unique_ptr<Query> codes = cursor.takeCursor("rc");
    codes->fetchRemaining();
    Statement create(s);
    create.setSql(kCreateUser);
    create.execute();
    s.disconnect();
}

// The parts of a transcript entry that must agree; times do not.
QStringList comparable(const std::vector<TranscriptEntry>& entries)
{
    QStringList out;
    for (const TranscriptEntry& e : entries) {
        QStringList binds;
        for (const BindValue& b : e.binds)
            binds << b.name + QLatin1Char('=') +
                         (b.value.isNull()           ? QStringLiteral("NULL")
                          : isSecretVariable(b.name) ? QStringLiteral("***")
                                                     : b.value.toString());
        out << QStringLiteral("%1 | %2 | %3 | %4 %5 %6 | rows %7 | %8")
                   .arg(e.call, vexa::common::maskSecrets(e.sql), binds.join(QLatin1Char(',')))
                   .arg(e.ok)
                   .arg(e.errorCode)
                   .arg(e.errorMessage)
                   .arg(e.rows)
                   .arg(e.output.join(QLatin1Char('/')));
    }
    return out;
}

TEST(Recorder, RecordedSessionReplaysTheSame)
{
    FakeClient& fake = FakeClient::get();
    fake.reset();
    fake.load(firstScript());
    QTemporaryDir dir;
    const QString file = dir.filePath("recorded.json");

    std::vector<TranscriptEntry> recorded;
    {
        auto recorder = std::make_shared<ScenarioRecorder>(file);
        auto backend = std::make_unique<TranscriptBackend>(
            std::make_unique<RecordingBackend>(std::make_unique<oracle::OciBackend>(fake.library()),
                                               recorder),
            [&](const TranscriptEntry& e) { recorded.push_back(e); });
        Session s(std::move(backend));
        runSession(s, [&] {
            // The second run of the update meets different data.
            QJsonObject next = firstScript();
            QJsonArray statements = next.value("statements").toArray();
            QJsonObject update = statements[1].toObject();
            update.insert("rowsProcessed", 5);
            statements[1] = update;
            next.insert("statements", statements);
            fake.load(next);
        });
    }

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray json = f.readAll();
    EXPECT_FALSE(json.contains("S3cret"));
    EXPECT_FALSE(json.contains("hunter2"));
    EXPECT_FALSE(json.contains("pw-not-in-file"));

    // One rule for the update, with both of its outcomes in order.
    const QJsonArray rules = QJsonDocument::fromJson(json).object().value("rules").toArray();
    int updateRules = 0;
    for (const QJsonValue& r : rules) {
        if (r.toObject().value("sql").toString() != kUpdate)
            continue;
        ++updateRules;
        const QJsonArray responses = r.toObject().value("responses").toArray();
        ASSERT_EQ(responses.size(), 2);
        EXPECT_EQ(responses[0].toObject().value("rowsProcessed").toInt(), 1);
        EXPECT_EQ(responses[1].toObject().value("rowsProcessed").toInt(), 5);
    }
    EXPECT_EQ(updateRules, 1);

    QString why;
    std::shared_ptr<Scenario> scenario = Scenario::fromJson(json, &why);
    ASSERT_TRUE(scenario) << why.toStdString();
    std::vector<TranscriptEntry> replayed;
    {
        Session s(
            std::make_unique<TranscriptBackend>(std::make_unique<ReplayBackend>(scenario),
                                                [&](const TranscriptEntry& e) { replayed.push_back(e); }));
        runSession(s, [] {});
    }
    EXPECT_EQ(comparable(replayed), comparable(recorded));
    EXPECT_TRUE(scenario->unmatched().isEmpty()) << scenario->unmatched().join('\n').toStdString();
    EXPECT_TRUE(scenario->unusedRules().isEmpty()) << scenario->unusedRules().join('\n').toStdString();
}

TEST(Recorder, FailedLogonIsRecordedAndReplayedAsAFailure)
{
    FakeClient& fake = FakeClient::get();
    fake.reset();
    QJsonObject root = script({});
    root.insert("logons", QJsonArray{QJsonObject{{"user", "KALM"}, {"password", "right"}}});
    fake.load(root);
    auto recorder = std::make_shared<ScenarioRecorder>(QString());
    RecordingBackend backend(std::make_unique<oracle::OciBackend>(fake.library()), recorder);
    EXPECT_THROW(backend.connect(ConnectParams{"KALM", "wrong", "PROD", ConnectMode::Normal}), OraError);

    QString why;
    auto scenario = Scenario::fromJson(QJsonDocument(recorder->toJson()).toJson(), &why);
    ASSERT_TRUE(scenario) << why.toStdString();
    ReplayBackend replay(scenario);
    try {
        replay.connect(ConnectParams{"KALM", "wrong", "PROD", ConnectMode::Normal});
        ADD_FAILURE() << "the replayed logon succeeded";
    } catch (const OraError& e) {
        EXPECT_EQ(e.code(), 1017);
    }
}

} // namespace
} // namespace vexa::test
