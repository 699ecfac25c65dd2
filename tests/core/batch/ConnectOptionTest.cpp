// The logon of --connect: where its password comes from, and what is refused before anything runs.

#include "core/batch/ConnectOption.h"

#include <gtest/gtest.h>
#include <optional>

namespace batch = vexa::batch;
namespace db = vexa::db;

TEST(ConnectOption, PasswordFromTheCommandLineTheEnvironmentTheTerminalOrExternal)
{
    const std::optional<QString> none;
    struct Case {
        const char* text;
        std::optional<QString> environment;
        const char* typed; // nullptr: nobody to ask
        bool ok;
        const char* user;
        const char* password;
        const char* database;
        bool external;
        db::ConnectMode mode;
        bool asked;
    };
    const Case cases[] = {
        {"kalm/Lit_Pw1@PROD", QStringLiteral("Env_Pw2"), "Typed_Pw3", true, "kalm", "Lit_Pw1", "PROD", false,
         db::ConnectMode::Normal, false},
        {"kalm@PROD", QStringLiteral("Env_Pw2"), "Typed_Pw3", true, "kalm", "Env_Pw2", "PROD", false,
         db::ConnectMode::Normal, false},
        {"kalm@PROD", none, "Typed_Pw3", true, "kalm", "Typed_Pw3", "PROD", false, db::ConnectMode::Normal,
         true},
        // A variable that is set but empty gives no password: the terminal is asked.
        {"kalm@PROD", QString(), "Typed_Pw3", true, "kalm", "Typed_Pw3", "PROD", false,
         db::ConnectMode::Normal, true},
        {"sys@PROD as sysdba", QStringLiteral("Env_Pw2"), nullptr, true, "sys", "Env_Pw2", "PROD", false,
         db::ConnectMode::SysDba, false},
        {"kalm@PROD", none, nullptr, false, "", "", "", false, db::ConnectMode::Normal, false},
        {"kalm@PROD", none, "", false, "", "", "", false, db::ConnectMode::Normal, true},
        {"/@WALLETDB", QStringLiteral("Env_Pw2"), "Typed_Pw3", true, "", "", "WALLETDB", true,
         db::ConnectMode::Normal, false},
        {"/ as sysdba", none, nullptr, true, "", "", "", true, db::ConnectMode::SysDba, false},
        {"/Lit_Pw1@PROD", none, nullptr, false, "", "", "", false, db::ConnectMode::Normal, false},
        {"@PROD", QStringLiteral("Env_Pw2"), nullptr, false, "", "", "", false, db::ConnectMode::Normal,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        batch::PasswordSources sources;
        sources.environment = c.environment;
        bool asked = false;
        if (c.typed) {
            sources.ask = [&asked, &c](const QString& prompt) {
                asked = true;
                EXPECT_TRUE(prompt.contains(QStringLiteral("KALM@PROD"))) << prompt.toStdString();
                return QString::fromUtf8(c.typed);
            };
        }
        const batch::ConnectOption o = batch::resolveConnectOption(QString::fromUtf8(c.text), sources);
        EXPECT_EQ(o.ok, c.ok) << o.message.toStdString();
        EXPECT_EQ(asked, c.asked);
        for (const char* secret : {"Lit_Pw1", "Env_Pw2", "Typed_Pw3"})
            EXPECT_FALSE(o.message.contains(QLatin1String(secret))) << o.message.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(o.message.isEmpty());
            continue;
        }
        EXPECT_EQ(o.params.user, QString::fromUtf8(c.user));
        EXPECT_EQ(o.params.password, QString::fromUtf8(c.password));
        EXPECT_EQ(o.params.database, QString::fromUtf8(c.database));
        EXPECT_EQ(o.external, c.external);
        EXPECT_EQ(o.params.mode, c.mode);
    }
}

TEST(ConnectOption, WithoutAnySourceTheMessageNamesTheVariable)
{
    const batch::ConnectOption o = batch::resolveConnectOption(QStringLiteral("kalm@PROD"), {});
    ASSERT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains(QLatin1String(batch::kPasswordVariable))) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(QStringLiteral("KALM"))) << o.message.toStdString();
}
