#pragma once

#include "core/db/Session.h"
#include "core/db/Transcript.h"
#include "core/db/replay/ReplayBackend.h"

#include <gtest/gtest.h>
#include <memory>

namespace vexa::testing {

// A main session on the test instance. Statements no rule expects fail the test: the engines under test
// swallow database errors on purpose, so a mistyped statement would otherwise pass unnoticed.
struct ReplayFixture {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};

    ~ReplayFixture() { EXPECT_TRUE(sc->unmatched().isEmpty()) << sc->unmatched().join('\n').toStdString(); }

    void connect(const QString& user = QStringLiteral("KALM"))
    {
        session.setLogon(user, QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
    }

    // The binds of the first call whose SQL contains `part`.
    std::vector<db::BindValue> bindsOf(const QString& part) const
    {
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.sql.contains(part, Qt::CaseInsensitive) && (e.call == "open" || e.call == "execute"))
                return e.binds;
        }
        return {};
    }
    QString bindValue(const QString& part, const QString& name) const
    {
        for (const db::BindValue& b : bindsOf(part)) {
            if (b.name == name)
                return b.value.toString();
        }
        return QStringLiteral("<unbound>");
    }
    QStringList calls() const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript())
            out << e.call;
        return out;
    }
};

inline db::ResultSet oneColumn(const QString& name, const QList<db::Value>& values)
{
    db::ResultSet rs;
    rs.columns = {{name, db::ColumnType::Text}};
    for (const db::Value& v : values)
        rs.rows.push_back({v});
    return rs;
}

inline db::ResultSet count(const QString& name, qint64 n)
{
    db::ResultSet rs;
    rs.columns = {{name, db::ColumnType::Number}};
    rs.rows.push_back({db::Value::integer(n)});
    return rs;
}

} // namespace vexa::testing
