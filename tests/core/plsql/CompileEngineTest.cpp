/*
 * Drives compileText through a scripted replay session and checks how a multi-unit script is sent
 * unit by unit, how each unit's outcome is reported, and how server error positions return to
 * editor lines. Each Compile first expects the server-time query; each test then adds one rule per
 * unit statement it expects plus the error query, and inspects the CompileResult, the executed SQL
 * and the binds. The cases cover an error in a later unit, an owner taken from the CREATE line,
 * units the server refused or created with unreadable errors, an open transaction, the stop flag
 * and a server cancel, declined units, and translated schema names written to a file.
 */
#include "core/plsql/CompileEngine.h"

#include "CompileReplay.h"
#include "ReplayFixture.h"
#include "core/db/Statement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::plsql;
using vexa::testing::ReplayFixture;

namespace {

using vexa::testing::errorRows;
using vexa::testing::serverTime;
// The time query every compile starts with and the time it returns; the error query later binds
// that time (checked at 575).
const QString kTimeSql = vexa::testing::kCompileTimeSql;
const QDateTime kNow = vexa::testing::compileNow();

// Bundles the replay fixture, the options and the stop flag; the constructor connects, sets
// connUser to lower-case "kalm" and expects the time query, so every test's first round trip is
// the time.
struct Compile {
    ReplayFixture f;
    CompileOptions options;
    std::atomic<bool> stop{false};

    Compile()
    {
        f.connect();
        options.connUser = QStringLiteral("kalm");
        f.sc->expect(kTimeSql).returns(serverTime());
    }
    // Registers the error query by its exact joined text; a chained then() gives a different
    // result on each later call.
    db::ReplayRule& errorQuery() { return f.sc->expect(errorQuerySql().join(QLatin1Char('\n'))); }
    // Splits the text at '\n' into editor lines and passes the shared stop flag, so a progress
    // callback can set c.stop during the run.
    CompileResult run(const QString& text, const CompileProgress& progress = {})
    {
        return compileText(f.session, text.split(QLatin1Char('\n')), options, progress, stop);
    }
    // Counts executed statements that contain the given part, ignoring case.
    int calls(const QString& part) const
    {
        int n = 0;
        for (const QString& sql : f.sc->executedSql())
            n += sql.contains(part, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }
};

const QString kPackage = QStringLiteral("CREATE OR REPLACE PACKAGE pck_x IS\n"      // 0
                                        "  PROCEDURE p;\n"                          // 1
                                        "END pck_x;\n"                              // 2
                                        "/\n"                                       // 3
                                        "\n"                                        // 4
                                        "CREATE OR REPLACE PACKAGE BODY pck_x IS\n" // 5
                                        "\n"                                        // 6
                                        "  PROCEDURE p IS\n"                        // 7
                                        "  BEGIN\n"                                 // 8
                                        "    nul;\n"                                // 9
                                        "  END;\n"                                  // 10
                                        "END pck_x;\n"                              // 11
                                        "/");

} // namespace

TEST(CompileEngine, ErrorInTheSecondUnitIsPlacedOnItsEditorLine)
{
    Compile c;
    c.f.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PACKAGE pck_x IS .*END pck_x;$")).processes(0);
    // Warning 24344 means the body was created with compilation errors, so its errors are read.
    c.f.sc->expectMatch(QStringLiteral("^CREATE OR REPLACE PACKAGE BODY pck_x IS .*END pck_x;$"))
        .warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
    // The first object's rows of its last change only: an older change and another object are left out.
    c.errorQuery()
        .returns(errorRows({}))
        .then()
        .returns(errorRows({{"PCK_X", 4, 5, "PLS-00201: identifier 'NUL' must be declared ", 2},
                            {"PCK_X", 4, 5, "PL/SQL: Statement ignored", 2},
                            {"PCK_X", 9, 1, "old error", 1},
                            {"PCK_Y", 1, 1, "another object", 2}}));
    QStringList started;
    CompileProgress progress;
    // unitStarting receives a 0-based index, the unit count and the object name.
    progress.unitStarting = [&](int index, int count, const QString& object) {
        started << QStringLiteral("%1/%2 %3").arg(index + 1).arg(count).arg(object);
    };
    const CompileResult r = c.run(kPackage, progress);

    EXPECT_FALSE(r.ok());
    EXPECT_EQ(started, (QStringList{"1/2 PCK_X", "2/2 PCK_X"}));
    ASSERT_EQ(r.units.size(), 2u);
    EXPECT_EQ(r.units[0].outcome, UnitOutcome::Compiled);
    EXPECT_EQ(r.units[1].outcome, UnitOutcome::Errors);
    EXPECT_EQ(r.units[1].firstLine, 4);
    ASSERT_EQ(r.errors.size(), 2u);
    // Server line 4 of the body is its fourth non-blank line: "nul;" on editor line 9 (1-based 10).
    EXPECT_EQ(r.errors[0].vrsta, 10);
    // Column 5 is not shifted because the error is not on the body's first line.
    EXPECT_EQ(r.errors[0].kolona, 5);
    EXPECT_EQ(r.errors[0].objekt, "PCK_X");
    // The trailing blank of the server text is trimmed.
    EXPECT_EQ(r.errors[0].napaka, "PLS-00201: identifier 'NUL' must be declared");
    // The owner bind is the connection user upper-cased, "kalm" to "KALM".
    EXPECT_EQ(c.f.bindValue("all_errors", "UPOR"), "KALM");
    // Three round trips per unit: the time, the unit, its errors.
    EXPECT_EQ(c.f.sc->executedSql().size(), 6);
}

TEST(CompileEngine, OwnerComesFromTheCreateLineAndTriggerTextIsSentAsItStands)
{
    Compile c;
    const QString trigger = QStringLiteral("-- v1.2 of the orders trigger\n"
                                           "CREATE OR REPLACE TRIGGER duzezo.trg_o\n"
                                           "BEFORE INSERT ON duzezo.orders FOR EACH ROW\n"
                                           "BEGIN\n"
                                           "  :new.id := 1;\n"
                                           "  :new.x := ;\n"
                                           "END;");
    c.f.sc->expectMatch(QStringLiteral(".*:new\\.id := 1;.*END;$")).processes(0);
    c.errorQuery().returns(errorRows({{"TRG_O", 3, 12, "PLS-00103: Encountered the symbol \";\"", 1}}));
    const CompileResult r = c.run(trigger);

    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].vrsta, 6) << "third line of the trigger's block";
    EXPECT_EQ(c.f.bindValue("all_errors", "UPOR"), "DUZEZO") << "not the 1 of \"v1.2\"";
    EXPECT_TRUE(c.f.bindsOf("TRIGGER").empty()) << ":new is text, not a bind";
    // The second error-query bind is the server time read at the start of the compile.
    const std::vector<db::BindValue> binds = c.f.bindsOf("all_errors");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_EQ(binds[1].value.toDateTime(), kNow);
}

TEST(CompileEngine, FailedUnitsAreReportedAndTheRestStillCompiled)
{
    Compile c;
    const QString text = QStringLiteral("CREATE OR REPLACE VIEW v_x AS\n"
                                        "SELECT a\n"
                                        "  FROM missing_table;\n"
                                        "/\n"
                                        "CREATE OR REPLACE PROCEDURE kalm.p IS BEGIN NULL; END;\n"
                                        "/\n"
                                        "CREATE OR REPLACE PROCEDURE q IS BEGIN NULL; END;");
    // The view loses its ";"; the server points at the table on the third line.
    c.f.sc->expect(QStringLiteral("CREATE OR REPLACE VIEW v_x AS\r\nSELECT a\r\n  FROM missing_table\r\n"))
        .fails(942, QStringLiteral("ORA-00942: table or view does not exist"), 44);
    // Created with errors that cannot be read (no rows): not a success.
    c.f.sc->expectMatch(QStringLiteral(".*PROCEDURE kalm\\.p.*"))
        .warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
    c.f.sc->expectMatch(QStringLiteral(".*PROCEDURE q.*")).processes(0);
    c.errorQuery().returns(errorRows({}));
    const CompileResult r = c.run(text);

    ASSERT_EQ(r.units.size(), 3u);
    EXPECT_EQ(r.units[0].outcome, UnitOutcome::Failed);
    EXPECT_EQ(r.units[0].errorLine, 3);
    EXPECT_TRUE(r.units[0].message.contains("ORA-00942"));
    EXPECT_EQ(r.units[1].outcome, UnitOutcome::Failed);
    EXPECT_TRUE(r.units[1].message.contains("KALM.P")) << r.units[1].message.toStdString();
    EXPECT_EQ(r.units[2].outcome, UnitOutcome::Compiled);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_FALSE(r.ok());
    // Only the two units the server created have their errors read; the refused view has none.
    EXPECT_EQ(c.calls("all_errors"), 2) << "a unit the server refused has no errors to read";
}

// The update leaves a transaction open, so the compile is refused before even the time query, and
// only the update appears among the executed statements.
TEST(CompileEngine, RefusedWhileTheSessionHoldsATransaction)
{
    Compile c;
    c.f.sc->expect(QStringLiteral("update t set a = 1")).processes(1);
    db::Statement dml(c.f.session);
    dml.setSql(QStringLiteral("update t set a = 1"));
    dml.execute();

    const CompileResult r = c.run(kPackage);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.message, "Open transaction. Compiling is not available!");
    EXPECT_TRUE(r.units.empty());
    EXPECT_EQ(c.f.sc->executedSql(), QStringList{"update t set a = 1"});
    EXPECT_FALSE(r.ok());
}

TEST(CompileEngine, StopAndBreakEndTheCompileBeforeTheNextUnit)
{
    const QString three = QStringLiteral("BEGIN a; END;\n/\nBEGIN b; END;\n/\nBEGIN c; END;");
    {
        Compile c;
        c.f.sc->expectMatch(QStringLiteral("^BEGIN a; END;$")).processes(1);
        c.errorQuery().returns(errorRows({}));
        CompileProgress progress;
        // Setting the stop flag after the first unit ends the run with one of three units done;
        // stopped is set and ok is false.
        progress.unitFinished = [&c](const UnitResult&) { c.stop = true; };
        const CompileResult r = c.run(three, progress);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.units.size(), 1u);
        EXPECT_EQ(r.unitCount, 3);
        EXPECT_FALSE(r.ok()) << "units were left out";
    }
    {
        Compile c;
        // A server cancel (ORA-01013) marks the unit Cancelled and stops the run, so only one
        // BEGIN is ever sent.
        c.f.sc->expectMatch(QStringLiteral("^BEGIN a; END;$"))
            .fails(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
        const CompileResult r = c.run(three);
        EXPECT_TRUE(r.stopped);
        ASSERT_EQ(r.units.size(), 1u);
        EXPECT_EQ(r.units[0].outcome, UnitOutcome::Cancelled);
        EXPECT_EQ(c.calls("BEGIN"), 1);
    }
}

TEST(CompileEngine, DeclinedUnitIsSkippedAndCountsAsNotCompiled)
{
    Compile c;
    c.f.sc->expectMatch(QStringLiteral("^BEGIN b; END;$")).processes(1);
    c.errorQuery().returns(errorRows({}));
    QStringList shown;
    // confirmUnit gets a 0-based index and the unit's text exactly as it would be sent; returning
    // false skips the unit, and a skipped unit makes ok false.
    c.options.confirmUnit = [&shown](int index, const QString& text) {
        shown << text;
        return index == 1;
    };
    const CompileResult r = c.run(QStringLiteral("BEGIN a; END;\n/\nBEGIN b; END;"));
    ASSERT_EQ(r.units.size(), 2u);
    EXPECT_EQ(r.units[0].outcome, UnitOutcome::Skipped);
    EXPECT_EQ(r.units[1].outcome, UnitOutcome::Compiled);
    EXPECT_EQ(shown, (QStringList{"BEGIN a; END;\r\n", "BEGIN b; END;\r\n"}));
    EXPECT_FALSE(r.ok());
}

TEST(CompileEngine, TranslatedTextIsCompiledAndWrittenOutWhenItHasErrors)
{
    QTemporaryDir dir;
    Compile c;
    c.options.translate = true;
    c.options.userAsKalm = QStringLiteral("KALM7");
    c.options.userAsDuzezo = QStringLiteral("DUZEZO7");
    c.options.xlateFile = dir.filePath(QStringLiteral("XLATE"));
    // With translate on, KALM becomes KALM7 and DUZEZO becomes DUZEZO7 in the sent text, and the
    // error query binds the translated owner KALM7.
    c.f.sc->expectMatch(QStringLiteral("^CREATE PROCEDURE KALM7\\.p IS BEGIN DUZEZO7\\.x; END;$"))
        .warns(24344, QStringLiteral("ORA-24344: success with compilation error"));
    c.errorQuery()
        .withBind(QStringLiteral("upor"), db::Value::text(QStringLiteral("KALM7")))
        .returns(errorRows({{"P", 1, 30, "PLS-00201", 1}}));
    const CompileResult r = c.run(QStringLiteral("CREATE PROCEDURE KALM.p IS BEGIN DUZEZO.x; END;"));

    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.translatedLines, QStringList{"CREATE PROCEDURE KALM7.p IS BEGIN DUZEZO7.x; END;"});
    QFile xlate(c.options.xlateFile);
    ASSERT_TRUE(xlate.open(QIODevice::ReadOnly));
    // Because the unit had errors, the translated text is written to xlateFile with \r\n line
    // ends.
    EXPECT_EQ(xlate.readAll(), "CREATE PROCEDURE KALM7.p IS BEGIN DUZEZO7.x; END;\r\n");
}
