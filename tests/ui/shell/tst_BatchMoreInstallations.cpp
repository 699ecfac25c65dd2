// A start with "@MU_": the window program runs the command list once per installation on its batch worker
// and stays open with what each installation did; the installation of the logged-on user becomes the one
// worked on.

#include "BatchStart.h"
#include "core/batch/MoreInstallations.h"
#include "core/common/Language.h"

using shelltest::BatchStart;
using shelltest::InFolder;
using vexa::ui::TfmMain;
namespace db = vexa::db;

namespace {

// Two installations on PROD.WORLD with indexes 1 and 2. Their users are RARO1 and RARO2, their
// KALM passwords kpw1 and kpw2, and their DUZEZO passwords dpw1 and dpw2. The summary is later
// checked to contain no "kpw".
db::ResultSet installations()
{
    db::ResultSet rs;
    rs.columns = {{"USERINDEX", db::ColumnType::Number},
                  {"USERNAME"},
                  {"INSTANCE"},
                  {"USER_KALM"},
                  {"PASS_KALM"},
                  {"USER_DUZEZO"},
                  {"PASS_DUZEZO"}};
    for (int i = 1; i <= 2; ++i)
        rs.rows.push_back({db::Value::integer(i), db::Value::text(QStringLiteral("RARO%1").arg(i)),
                           db::Value::text("PROD.WORLD"), db::Value::text(QStringLiteral("RARO%1").arg(i)),
                           db::Value::text(QStringLiteral("kpw%1").arg(i)),
                           db::Value::text(QStringLiteral("FZAS%1").arg(i)),
                           db::Value::text(QStringLiteral("dpw%1").arg(i))});
    return rs;
}

// One-row result with a single numeric column of the given name holding n.
db::ResultSet count(const char* name, int n)
{
    db::ResultSet rs;
    rs.columns = {{QString::fromLatin1(name), db::ColumnType::Number}};
    rs.rows.push_back({db::Value::integer(n)});
    return rs;
}

} // namespace

class TestBatchMoreInstallations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Puts the language back to ANG once all the class's tests have run.
    void cleanupTestCase() { vexa::common::installLanguage(QStringLiteral("ANG")); }

    void runOverTwoInstallationsEndsOpenWithTheList()
    {
        // The start file and MU_run.txt hold the same two commands. The argument "@MU_run.txt"
        // starts the run over installations, and InFolder makes the site folder the current one so
        // the name resolves there.
        BatchStart b("CONNECT kalm tiger PROD.WORLD\r\nGRANT KALM ZDR\r\n");
        b.site.writeFile(QStringLiteral("MU_run.txt"), "CONNECT kalm tiger PROD.WORLD\r\nGRANT KALM ZDR\r\n");
        b.site.writeFile(QStringLiteral("vecInstalacij"), "PROD.WORLD TRUE\r\n");
        InFolder here(b.site.path(QString()));
        b.setArguments({QStringLiteral("@MU_run.txt")});
        // The table count answers 7. One ISEC_USERS answer is queued per user, matched by its
        // USERNAME bind and carrying USERADMI 1.
        b.sc->expectMatch(QStringLiteral("^select count\\(\\*\\) vseh from all_tables"))
            .returns(count("VSEH", 7));
        // The installations' users are users of the business system.
        for (const char* user : {"RARO1", "RARO2"}) {
            db::ResultSet isec;
            isec.columns = {{"USERNAME"}, {"USERADMI", db::ColumnType::Number}};
            isec.rows.push_back({db::Value::text(user), db::Value::integer(1)});
            b.sc->expectMatch(QStringLiteral("from KALM\\.ISEC_USERS"))
                .withBind("USERNAME", db::Value::text(user))
                .returns(isec);
        }
        b.sc->expectMatch(QStringLiteral("where rownum = 1")).returns(count("X", 1));
        b.sc->expect(QStringLiteral("select * from VEXA_UTIL.VEXA_INSTALATIONS order by userIndex"))
            .returns(installations());
        // The DECLARE block with DBMS_SQL.PARSE answers VIZHOD "OK" and VOBJEKTI 3.
        b.sc->expectMatch(QStringLiteral("(?s)^DECLARE.*DBMS_SQL\\.PARSE"))
            .setsOut(QStringLiteral("VIZHOD"), db::Value::text("OK"))
            .setsOut(QStringLiteral("VOBJEKTI"), db::Value::integer(3));
        b.sc->expectMatch(QStringLiteral("^update vexa_util\\.vexa_instalations")).processes(1);
        // The "union" query returns only the second installation. This is why currUserIndex is
        // expected to be 2 and currUserAsKalm RARO2 below.
        db::ResultSet mine = installations();
        mine.rows.erase(mine.rows.begin());
        b.sc->expectMatch(QStringLiteral("union")).returns(mine);

        std::unique_ptr<TfmMain> w = b.start();
        // Waits up to 10 s for the result of the run over installations, then expects exit code 0
        // and two entries.
        QTRY_VERIFY_WITH_TIMEOUT(w->installationsResult().has_value(), 10000);
        const vexa::batch::MoreInstallationsResult& r = *w->installationsResult();
        QCOMPARE(r.exitCode(), 0);
        QCOMPARE(int(r.installations.size()), 2);
        // The last information message is the summary. If none came, the error texts are printed
        // to show why.
        const QStringList info = b.messages.texts(QStringLiteral("information"));
        QVERIFY2(!info.isEmpty(), qPrintable(b.messages.texts(QStringLiteral("error")).join('\n')));
        QVERIFY2(info.last().contains(QStringLiteral("#1 RARO1@PROD.WORLD: X, 1 commands, 0 failed")),
                 qPrintable(info.last()));
        QVERIFY(info.last().contains(QStringLiteral("2 installations, 0 failed")));
        QVERIFY(!info.last().contains(QStringLiteral("kpw")));
        // No close after a run over installations; the logged-on user's installation is the current one.
        QVERIFY(w->isVisible());
        // Unlike a single run, no close timer is started.
        QVERIFY(!w->closeTimer()->isActive());
        QCOMPARE(w->state().currUserIndex, 2);
        QCOMPARE(w->state().currUserAsKalm, QStringLiteral("RARO2"));
        // Collects the value of each bind named VUPORABNIK, in any case, across the transcript.
        // One grant per installation is expected, GARO1 then GARO2.
        QStringList grantees;
        for (const db::TranscriptEntry& e : b.sc->transcript()) {
            for (const db::BindValue& bind : e.binds) {
                if (bind.name.toUpper() == QLatin1String("VUPORABNIK"))
                    grantees << bind.value.toString();
            }
        }
        QCOMPARE(grantees, (QStringList{"GARO1", "GARO2"}));
    }
};

QTEST_MAIN(TestBatchMoreInstallations)
#include "tst_BatchMoreInstallations.moc"
