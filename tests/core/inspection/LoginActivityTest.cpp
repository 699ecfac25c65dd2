#include "core/inspection/LoginActivity.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::inspection;
using vexa::testing::ReplayFixture;

namespace {

const QString kBlock = QStringLiteral(
    "begin kalm.pckVexaLog.getTerminate(:terminate,:dateFrom,:userRuv,:postaja,:modul,:notEQ,:ord,:curs); "
    "end;");

const QStringList kColumns = {QStringLiteral("log_ruvUser"),
                              QStringLiteral("log_osUser"),
                              QStringLiteral("log_station"),
                              QStringLiteral("log_dateFrom"),
                              QStringLiteral("log_dateTo"),
                              QStringLiteral("log_terminate"),
                              QStringLiteral("log_module"),
                              QStringLiteral("log_version"),
                              QStringLiteral("log_time"),
                              QStringLiteral("log_loginfrom"),
                              QStringLiteral("log_block_gets"),
                              QStringLiteral("log_block_changes"),
                              QStringLiteral("log_consistent_gets"),
                              QStringLiteral("log_consistent_changes"),
                              QStringLiteral("log_physical_reads"),
                              QStringLiteral("log_conn"),
                              QStringLiteral("log_counter")};

// user, station, from, to, status, duration, first statistic, session id, counter
struct Rec {
    const char *user, *station, *from, *to, *status, *time, *gets, *conn, *counter;
};

db::ResultSet cursor(const std::vector<Rec>& recs)
{
    db::ResultSet rs;
    for (const QString& c : kColumns)
        rs.columns.push_back({c, db::ColumnType::Text});
    for (const Rec& r : recs) {
        db::Row row;
        const QString v[] = {r.user,
                             QStringLiteral("os_") + r.user,
                             r.station,
                             r.from,
                             r.to,
                             r.status,
                             QStringLiteral("FIN"),
                             QStringLiteral("7.1"),
                             r.time,
                             QStringLiteral("01.05.2026 08:00:00"),
                             r.gets,
                             QStringLiteral("1"),
                             QStringLiteral("2"),
                             QStringLiteral("3"),
                             QStringLiteral("4"),
                             r.conn,
                             r.counter};
        for (const QString& s : v)
            row.push_back(db::Value::text(s));
        rs.rows.push_back(row);
    }
    return rs;
}

const std::vector<Rec> kRecs = {
    {"ANA", "PC1", "01.05", "02.05", "O", "10", "100", "11", "1"},
    {"ANA", "PC2", "03.05", "04.05", "K", "5", "50", "12", "2"},
    {"ANA", "PC1", "05.05", "", "P", "", "", "13", "3"},
    {"BOR", "PC2", "06.05", "07.05", "X", "1.5", "7", "14", "4"},
};

QStringList summary(const std::vector<LoginRow>& rows, std::initializer_list<int> cols)
{
    QStringList out;
    for (const LoginRow& r : rows) {
        QStringList parts;
        for (int c : cols)
            parts << r[std::size_t(c)];
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

TEST(LoginActivity, SummingByUserByStationAndNone)
{
    const struct {
        LoginSum sum;
        QStringList expected; // count|user|station|to|status|time|gets|block changes
    } cases[] = {
        {LoginSum::ByUser,
         {QStringLiteral("2|ANA||04.05||15|150|2"), QStringLiteral("1|BOR||07.05||1.5|7|1")}},
        {LoginSum::ByStation,
         {QStringLiteral("1||PC1|02.05||10|100|1"), QStringLiteral("2||PC2|07.05||6.5|57|2")}},
        {LoginSum::None,
         {QStringLiteral("1|ANA|PC1|02.05|O|10|100|1"), QStringLiteral("1|ANA|PC2|04.05|K|5|50|1"),
          QStringLiteral("1|ANA|PC1||P|||"), QStringLiteral("1|BOR|PC2|07.05|X|1.5|7|1")}},
    };
    for (const auto& c : cases) {
        std::vector<Rec> recs = kRecs;
        if (c.sum == LoginSum::ByStation) // the package sorts by station for this one
            std::swap(recs[1], recs[2]);
        ReplayFixture fx;
        fx.connect();
        fx.sc->expect(kBlock).setsCursor(QStringLiteral("CURS"), cursor(recs));
        LoginFilter f;
        f.sum = c.sum;
        f.dateFrom = QDate(2026, 5, 1);
        std::atomic<bool> stop{false};
        const LoginActivityResult r = loadLoginActivity(fx.session, f, stop);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(summary(r.rows, {lcCount, lcUser, lcStation, lcDateTo, lcStatus, lcDuration, lcBlockGets,
                                   lcBlockChanges}),
                  c.expected)
            << int(c.sum);
    }
}

TEST(LoginActivity, TheCallsValues)
{
    const struct {
        const char* name;
        LoginFilter filter;
        QString expected; // terminate|dateFrom|user|station|module|notEQ|ord|sum
    } cases[] = {
        {"defaults",
         [] {
             LoginFilter f;
             f.dateFrom = QDate(2026, 12, 14);
             return f;
         }(),
         QStringLiteral("A|14.12.2026|ALL|ALL|ALL|N|UPORABNIK|0")},
        {"inactive since overrides status, date and summing",
         [] {
             LoginFilter f;
             f.status = QStringLiteral("O");
             f.dateFrom = QDate(2026, 12, 14);
             f.inactiveSince = QDate(2025, 12, 14);
             f.sum = LoginSum::ByStation;
             f.user = QStringLiteral("AN");
             f.notEqual = true;
             f.order = QStringLiteral("POSTAJA");
             return f;
         }(),
         QStringLiteral("?|14.12.2025|AN%|ALL|ALL|D|POSTAJA|1")},
    };
    for (const auto& c : cases) {
        const LoginCall k = loginCall(c.filter);
        EXPECT_EQ(QStringList({k.terminate, k.dateFrom, k.userRuv, k.postaja, k.modul, k.notEQ, k.ord,
                               QString::number(int(k.sum))})
                      .join(QLatin1Char('|')),
                  c.expected)
            << c.name;
    }
}

TEST(LoginActivity, AValueThatCannotBeAddedNamesTheRow)
{
    LoginSummer s(LoginSum::ByUser);
    LoginRow a{};
    a[lcUser] = QStringLiteral("ANA");
    a[lcDuration] = QStringLiteral("1");
    LoginRow b = a;
    b[lcDuration] = QStringLiteral("x");
    ASSERT_TRUE(s.add(a).ok);
    const LoginSummer::Added failed = s.add(b);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.contains(QLatin1String("1"))) << failed.message.toStdString();
}

TEST(LoginActivity, NoRowsGiveAnEmptyList)
{
    ReplayFixture fx;
    fx.connect();
    fx.sc->expect(kBlock).setsCursor(QStringLiteral("CURS"), cursor({}));
    std::atomic<bool> stop{false};
    const LoginActivityResult r = loadLoginActivity(fx.session, LoginFilter{}, stop);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.rows.empty());
}

TEST(LoginActivity, CheckConnectionsMarksGoneSessionsAndCommits)
{
    ReplayFixture fx;
    fx.connect();
    std::vector<LoginRow> rows(3);
    const char* data[3][4] = {
        {"P", "11", "os_ANA", "1"}, {"P", "12", "os_BOR", "2"}, {"O", "13", "os_CE", "3"}};
    for (int i = 0; i < 3; ++i) {
        rows[std::size_t(i)][lcStatus] = QString::fromLatin1(data[i][0]);
        rows[std::size_t(i)][lcConnection] = QString::fromLatin1(data[i][1]);
        rows[std::size_t(i)][lcOsUser] = QString::fromLatin1(data[i][2]);
        rows[std::size_t(i)][lcCounter] = QString::fromLatin1(data[i][3]);
        rows[std::size_t(i)][lcLoginFrom] = QStringLiteral("01.05.2026 08:00:00");
    }
    db::ResultSet live;
    live.columns = {{QStringLiteral("SID"), db::ColumnType::Text},
                    {QStringLiteral("USERNAME"), db::ColumnType::Text},
                    {QStringLiteral("LOGON_TIME"), db::ColumnType::Text}};
    live.rows.push_back({db::Value::text(QStringLiteral("11")), db::Value::text(QStringLiteral("os_ANA")),
                         db::Value::text(QStringLiteral("01.05.2026 08:00:00"))});
    fx.sc
        ->expect(QStringLiteral(
            "select sid, username, to_char(logon_time,'DD.MM.YYYY HH24:MI:SS') logon_time from v$session"))
        .returns(live);
    fx.sc->expect(QStringLiteral("savepoint vexa_log_marks"));
    fx.sc
        ->expect(QStringLiteral(
            "declare rez VARCHAR2(100); begin rez:=kalm.pckVexaLog.logOut(:stevec,:status); end;"))
        .withBind(QStringLiteral("stevec"), db::Value::integer(2))
        .withBind(QStringLiteral("status"), db::Value::text(QStringLiteral("K")))
        .setsTransaction(true);
    std::atomic<bool> stop{false};
    const CheckConnectionsResult r = checkConnections(fx.session, rows, stop);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.marked, 1);
    EXPECT_EQ(summary(rows, {lcStatus}), (QStringList{"P", "K", "O"}));
    EXPECT_TRUE(fx.calls().contains(QStringLiteral("commit")));
}

TEST(LoginActivity, TheFirstScreenComesBeforeTheCursorIsReadToItsEnd)
{
    // 250 logins of 125 users, two each: summed by user the first screen is 100 finished groups.
    std::vector<QByteArray> names;
    std::vector<Rec> recs;
    for (int i = 0; i < 250; ++i)
        names.push_back(QByteArray("U") + QByteArray::number(1000 + i / 2));
    for (int i = 0; i < 250; ++i)
        recs.push_back(
            {names[std::size_t(i)].constData(), "PC1", "01.05", "02.05", "O", "1", "10", "11", "1"});
    for (const LoginSum sum : {LoginSum::None, LoginSum::ByUser}) {
        ReplayFixture fx;
        fx.connect();
        fx.sc->expect(kBlock).setsCursor(QStringLiteral("CURS"), cursor(recs));
        LoginFilter f;
        f.sum = sum;
        std::atomic<bool> stop{false};
        std::vector<std::vector<LoginRow>> screens;
        const LoginActivityResult whole = loadLoginActivity(
            fx.session, f, stop, {}, [&](std::vector<LoginRow> rows) { screens.push_back(std::move(rows)); });
        ASSERT_TRUE(whole.ok) << whole.message.toStdString();
        ASSERT_EQ(screens.size(), 1u) << int(sum);
        ASSERT_EQ(screens[0].size(), kLoginFirstScreen);
        // The rows shown first are the ones the whole list starts with, sums included.
        EXPECT_TRUE(std::equal(screens[0].begin(), screens[0].end(), whole.rows.begin())) << int(sum);
        EXPECT_EQ(whole.rows.size(), sum == LoginSum::None ? 250u : 125u);

        // Handed over mid-read: stopping there leaves most of the cursor unread.
        ReplayFixture fx2;
        fx2.connect();
        fx2.sc->expect(kBlock).setsCursor(QStringLiteral("CURS"), cursor(recs));
        std::atomic<bool> stop2{false};
        const LoginActivityResult cut =
            loadLoginActivity(fx2.session, f, stop2, {}, [&](std::vector<LoginRow>) { stop2 = true; });
        EXPECT_TRUE(cut.stopped);
        EXPECT_LT(cut.rows.size(), whole.rows.size()) << int(sum);
    }
    // A list shorter than a screen comes only with the result.
    ReplayFixture fx;
    fx.connect();
    fx.sc->expect(kBlock).setsCursor(QStringLiteral("CURS"), cursor(kRecs));
    std::atomic<bool> stop{false};
    int calls = 0;
    EXPECT_TRUE(
        loadLoginActivity(fx.session, LoginFilter{}, stop, {}, [&](std::vector<LoginRow>) { ++calls; }).ok);
    EXPECT_EQ(calls, 0);
}
