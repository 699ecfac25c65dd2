// Recordings keep no secret, and still replay: a statement or a bind value that held one becomes a rule that
// takes the start it kept and any rest; fetched cells, messages and output are masked as written.
#include "core/common/SecretMask.h"
#include "core/db/BackendProvider.h"
#include "core/db/Recorder.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/db/replay/ReplayBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::db;

namespace {

const QString kInsert = QStringLiteral("insert into vexa_util.vexa_exs (script_cont) values (:script_cont)");
const QString kSelect = QStringLiteral("select script_cont from vexa_util.vexa_exs");
const char* const kSecrets[] = {"Secret_Pw2", "Other_Pw3", "Cell_Pw4", "Output_Pw5"};

// The "server": two users created (the second refused), both statements stored, one read back.
std::shared_ptr<Scenario> server()
{
    auto sc = std::make_shared<Scenario>();
    sc->expect("create user appx identified by Secret_Pw2");
    sc->expect("create user appy identified by Other_Pw3")
        .fails(1920, "ORA-01920: user name 'APPY' conflicts with another user or role name");
    sc->expect(kInsert).processes(1);
    ResultSet rows;
    rows.columns = {ColumnInfo{QStringLiteral("SCRIPT_CONT"), ColumnType::Long}};
    rows.rows = {{Value::text("alter user appx\r\nidentified by Cell_Pw4")}};
    sc->expect(kSelect).returns(rows);
    sc->expect("alter user appx identified by Cell_Pw4").prints({"changed identified", "by Output_Pw5"});
    return sc;
}

// What a user of the session sees, masked as the program prints it.
QStringList work(Session& s)
{
    QStringList seen;
    s.setLogon("KALM", "logon_pw", "PROD");
    s.connect();
    s.enableOutput();
    for (const char* sql :
         {"create user appx identified by Secret_Pw2", "create user appy identified by Other_Pw3"}) {
        Statement st(s);
        st.setSql(QString::fromUtf8(sql));
        try {
            st.execute();
            seen << "ok";
        } catch (const OraError& e) {
            seen << e.message();
        }
        Statement insert(s);
        insert.setSql(kInsert);
        insert.declareVariable("script_cont", BindType::LongText);
        insert.setVariable("script_cont", Value::text(QString::fromUtf8(sql)));
        insert.execute();
    }
    Query q(s);
    q.setSql(kSelect);
    q.open();
    for (; !q.eof(); q.next()) {
        // The cell is run as the runner runs stored statements: as it stands, line breaks and all.
        Statement st(s);
        st.setSql(q.row().at(0).toString());
        st.execute();
        seen << s.readOutput();
    }
    s.disconnect();
    return seen;
}

bool ownerOnly(const QString& path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner) &&
           !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                  QFileDevice::WriteOther));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(SecretRecording, RecordingHoldsNoSecretAndReplaysTheSame)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("recorded.json");
    QStringList original;
    {
        auto recorder = std::make_shared<ScenarioRecorder>(file);
        Session s(std::make_unique<RecordingBackend>(std::make_unique<ReplayBackend>(server()), recorder));
        original = work(s);
    }
    const QByteArray json = readAll(file);
    ASSERT_FALSE(json.isEmpty());
    for (const char* secret : kSecrets)
        EXPECT_FALSE(json.contains(secret)) << secret << "\n" << json.toStdString();
    EXPECT_TRUE(json.contains("alter user appx\\r\\nidentified ***")) << "the cell, masked";
    EXPECT_TRUE(ownerOnly(file));
    EXPECT_FALSE(QFile::exists(file + ".part"));

    QString why;
    const std::shared_ptr<Scenario> replay = Scenario::fromJson(json, &why);
    ASSERT_TRUE(replay) << why.toStdString();
    QStringList replayed;
    {
        Session s(std::make_unique<ReplayBackend>(replay));
        replayed = work(s);
    }
    // The same as the user saw it: what was printed is masked in both runs.
    EXPECT_EQ(replayed, common::maskSecrets(original));
    EXPECT_EQ(replayed.mid(2), QStringList({"changed identified", "***"}));
    EXPECT_TRUE(replay->unmatched().isEmpty()) << replay->unmatched().join('\n').toStdString();
    EXPECT_TRUE(replay->unusedRules().isEmpty()) << replay->unusedRules().join('\n').toStdString();
}

TEST(SecretRecording, BindPatternsOfTheScenarioFormat)
{
    const QByteArray json = R"json({"rules": [
        {"sql": "insert into t (c) values (:c)", "binds": {"C": {"match": "^create user a identified"}},
         "responses": [{"rowsProcessed": 1}]}]})json";
    QString why;
    const std::shared_ptr<Scenario> sc = Scenario::fromJson(json, &why);
    ASSERT_TRUE(sc) << why.toStdString();
    Session s(std::make_unique<ReplayBackend>(sc));
    s.connect();
    Statement insert(s);
    insert.setSql("insert into t (c) values (:c)");
    insert.declareVariable("c", BindType::Text);
    insert.setVariable("c", Value::text("CREATE USER a identified by Any_Pw"));
    insert.execute();
    EXPECT_EQ(insert.rowsProcessed(), 1);

    // Another value: refused, and the message shows neither the value's secret nor the rule's.
    insert.setVariable("c", Value::text("create user b identified by Shown_Pw"));
    try {
        insert.execute();
        ADD_FAILURE() << "a value outside the pattern was taken";
    } catch (const OraError& e) {
        EXPECT_FALSE(e.message().contains("Shown_Pw")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("C ~ ^create user a identified")) << e.message().toStdString();
    }
    EXPECT_EQ(sc->unmatched().size(), 1);
    EXPECT_FALSE(sc->unmatched().join(' ').contains("Shown_Pw"));

    for (const char* bad : {R"json({"rules": [{"sql": "x", "binds": {"C": {"match": "("}}}]})json",
                            R"json({"rules": [{"sql": "x", "binds": {"C": {"like": "a"}}}]})json"}) {
        EXPECT_FALSE(Scenario::fromJson(bad, &why)) << bad;
        EXPECT_TRUE(why.contains("rules[0].binds.C")) << why.toStdString();
    }
}

TEST(SecretRecording, NearestRuleMessageMasksTheRulesText)
{
    auto sc = std::make_shared<Scenario>();
    sc->expect("alter user x identified by Rule_Pw9");
    Session s(std::make_unique<ReplayBackend>(sc));
    s.connect();
    Statement st(s);
    st.setSql("alter user x identified by Typed_Pw8");
    EXPECT_THROW(st.execute(), OraError);
    ASSERT_EQ(sc->unmatched().size(), 1);
    const QString message = sc->unmatched().first();
    EXPECT_TRUE(message.contains("nearest rule")) << message.toStdString();
    EXPECT_FALSE(message.contains("Rule_Pw9")) << message.toStdString();
    EXPECT_FALSE(message.contains("Typed_Pw8")) << message.toStdString();
}

TEST(SecretRecording, TheFileIsReplacedOnlyWhenTheRecordingFinishes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("scenario.json");
    ASSERT_TRUE(writeFile(file, "{\"rules\": [{\"sql\": \"select 1 from dual\"}]}"));
    const QByteArray before = readAll(file);
    auto sc = std::make_shared<Scenario>();
    sc->expect("select 2 from dual");
    auto recorder = std::make_shared<ScenarioRecorder>(file);
    {
        Session s(std::make_unique<RecordingBackend>(std::make_unique<ReplayBackend>(sc), recorder));
        s.connect();
        Statement st(s);
        st.setSql("select 2 from dual");
        st.execute();
        s.disconnect();
    }
    // As a killed run would leave it: the scenario untouched, the work so far beside it.
    EXPECT_EQ(readAll(file), before);
    EXPECT_TRUE(readAll(file + ".part").contains("select 2 from dual"));
    EXPECT_TRUE(ownerOnly(file + ".part"));
    ASSERT_TRUE(recorder->finish().ok);
    EXPECT_TRUE(readAll(file).contains("select 2 from dual"));
    EXPECT_FALSE(QFile::exists(file + ".part"));
}

TEST(SecretRecording, ReplayAndRecordIntoTheSameFileIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.json");
    ASSERT_TRUE(writeFile(file, "{\"rules\": []}"));
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.json")));
    for (const QString& record : {file, dir.filePath("./s.json"), dir.filePath("link.json")}) {
        QString error;
        EXPECT_FALSE(BackendProvider::configure({file, QString(), record}, &error)) << record.toStdString();
        EXPECT_TRUE(error.contains("the same file")) << error.toStdString();
    }
    EXPECT_EQ(readAll(file), "{\"rules\": []}");
    BackendProvider::reset();
}
