#include "core/db/Transcript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace vexa::db;

TEST(Transcript, EntryJsonMasksSecretsInEveryText)
{
    TranscriptEntry e;
    e.call = "execute";
    e.sql = "create user appx identified by Secret_Pw2";
    e.binds = {{"SCRIPT_CONT", BindType::LongText, BindDirection::In,
                Value::text("create user appx\r\nidentified by Secret_Pw2")},
               {"N", BindType::Integer, BindDirection::In, Value::integer(7)}};
    e.ok = false;
    e.errorCode = 1920;
    e.errorMessage = "ORA-01920: user name 'APPX' conflicts; alter user appx identified by Secret_Pw2";
    e.output = {"alter user appx identified", "by Secret_Pw2", "done"};
    const QJsonObject o = transcriptEntryToJson(e);
    const QByteArray json = QJsonDocument(o).toJson();
    EXPECT_FALSE(json.contains("Secret_Pw2")) << json.toStdString();
    EXPECT_EQ(o["sql"].toString(), "create user appx identified ***");
    EXPECT_EQ(o["binds"].toObject()["SCRIPT_CONT"].toString(), "create user appx\r\nidentified ***");
    EXPECT_EQ(o["binds"].toObject()["N"].toInt(), 7);
    EXPECT_EQ(o["error"].toObject()["message"].toString(),
              "ORA-01920: user name 'APPX' conflicts; alter user appx identified ***");
    EXPECT_EQ(o["output"].toArray(), QJsonArray({"alter user appx identified", "***", "***"}));
}

TEST(Transcript, EntryJsonHidesPasswordVariables)
{
    TranscriptEntry e;
    e.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    e.call = "execute";
    e.sql = "begin p(:user, :userpswd); end;";
    e.binds = {{"USER", BindType::Text, BindDirection::In, Value::text("KALM")},
               {"USERPSWD", BindType::Text, BindDirection::In, Value::text("tiger")},
               {"N", BindType::Integer, BindDirection::Out, Value()}};
    e.ok = false;
    e.errorCode = 1017;
    e.errorMessage = "ORA-01017: invalid username/password; logon denied";
    const QJsonObject o = transcriptEntryToJson(e);
    const QJsonObject binds = o["binds"].toObject();
    EXPECT_EQ(binds["USER"].toString(), "KALM");
    EXPECT_EQ(binds["USERPSWD"].toString(), "***");
    EXPECT_TRUE(binds["N"].isNull());
    EXPECT_EQ(o["error"].toObject()["code"].toInt(), 1017);
    EXPECT_EQ(o["time"].toString(), "2026-01-02T03:04:05.000Z");
    EXPECT_FALSE(o["ok"].toBool());
}
