/*
 * Checks the helpers of a run over more installations without any database. grantGrantee rewrites
 * a grantee for an owner, and zamenjave rewrites a command line. installationSummaryLine turns one
 * InstallationRunLine into text, exitCode judges a whole MoreInstallationsResult, and
 * installationsSummary counts its installations and failures.
 */
#include "core/batch/MoreInstallations.h"

#include "core/shell/MainUtilities.h"

#include <gtest/gtest.h>

using namespace vexa::batch;

TEST(MoreInstallations, GranteeAndUkazRewrite)
{
    const struct {
        const char* owner;
        const char* grantee;
        const char* out;
    } cases[] = {
        {"I01", "ZDR", "G01"},         {"RARO1", "zdr", "GARO1"},
        {"RARO1", "ZDR_RO", "ZDR_RO"}, // only the standard group moves
        {"RARO1", "PUBLIC", "PUBLIC"}, {"ABCDEFGHIJKLMN", "ZDR", "GBCDEFGHIJ"}, // at most 10 characters
    };
    // Traced: the standard grantee ZDR, in any case, becomes the owner with its first letter
    // replaced by G: I01 gives G01, RARO1 gives GARO1. The result is cut to 10 characters, so
    // ABCDEFGHIJKLMN gives GBCDEFGHIJ. ZDR_RO and PUBLIC stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(grantGrantee(c.owner, c.grantee), c.out) << c.owner << " " << c.grantee;

    // The command rewrite moves a name followed by a blank; one at the end of the line stays, which is why
    // ERRORS and VERSION map their owner themselves.
    const QString k = QStringLiteral("I01");
    const QString d = QStringLiteral("F01");
    // KALM followed by a blank becomes `k`, and DUZEZO followed by a blank becomes `d`; KALM at
    // the end of the ERRORS line is left unchanged.
    EXPECT_EQ(vexa::shell::zamenjave("GRANT KALM ZDR", "UKAZ", k, d), "GRANT I01 ZDR");
    EXPECT_EQ(vexa::shell::zamenjave("VERSION osn DUZEZO ALL", "UKAZ", k, d), "VERSION osn F01 ALL");
    EXPECT_EQ(vexa::shell::zamenjave("ERRORS KALM", "UKAZ", k, d), "ERRORS KALM");
}

TEST(MoreInstallations, SummaryLinesAndExitCodes)
{
    // A fully clean installation: logged on, status X written, three commands, with nothing failed
    // or skipped; the other lines are copies changed field by field.
    InstallationRunLine clean;
    clean.label = "#1 RARO1@PROD";
    clean.loggedOn = true;
    clean.status = "X";
    clean.statusWritten = true;
    clean.commands = 3;
    InstallationRunLine failed = clean;
    failed.label = "#2 RARO2@PROD";
    failed.status = "E";
    failed.failed = 1;
    failed.skipped = 1;
    InstallationRunLine refused;
    refused.label = "#3 RARO3@PROD";
    refused.message = "ORA-01017";
    InstallationRunLine unwritten = clean;
    unwritten.statusWritten = false;
    unwritten.message = "no such installation";

    EXPECT_EQ(installationSummaryLine(clean), "#1 RARO1@PROD: X, 3 commands, 0 failed");
    EXPECT_EQ(installationSummaryLine(failed), "#2 RARO2@PROD: E, 3 commands, 1 failed, 1 skipped");
    // Without a logon, only the label, "logon failed, no status written" and the message are
    // printed, without any command counts.
    EXPECT_EQ(installationSummaryLine(refused), "#3 RARO3@PROD: logon failed, no status written: ORA-01017");
    EXPECT_EQ(installationSummaryLine(unwritten),
              "#1 RARO1@PROD: status X not written, 3 commands, 0 failed: no such installation");

    const struct {
        bool started;
        std::vector<InstallationRunLine> lines;
        int exitCode;
    } cases[] = {
        {false, {}, 2},
        {true, {}, 1}, // an empty table ran nothing
        {true, {clean, clean}, 0},
        {true, {clean, failed}, 1},
        {true, {clean, refused}, 1},
        {true, {clean, unwritten}, 1},
    };
    for (const auto& c : cases) {
        MoreInstallationsResult r;
        r.started = c.started;
        r.installations = c.lines;
        EXPECT_EQ(r.exitCode(), c.exitCode) << c.lines.size();
    }
    MoreInstallationsResult r;
    r.started = true;
    r.installations = {clean, failed, refused};
    // The failed line and the refused line both count as failed, so three lines give "2 failed".
    EXPECT_EQ(installationsSummary(r), "3 installations, 2 failed");
}
