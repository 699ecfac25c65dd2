#pragma once

#include "BatchHost.h"
#include "core/scripts/Installations.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace vexa::batch {

// A run over the installations of one instance (the "@MU_" form): the command list runs once per row of
// VEXA_UTIL.VEXA_INSTALATIONS, logged on as the installation's own users, and each installation gets its
// status 'X' or 'E'.

// What one installation's list did.
struct InstallationRunLine {
    int userIndex = -1;
    QString userName;
    QString instance;
    QString label;         // "#1 RARO1@PROD", the prefix of its command lines
    bool loggedOn = false; // its logon succeeded
    QString status;        // 'X' or 'E'; empty when no status was written
    bool statusWritten = false;
    int commands = 0;
    int failed = 0;
    int skipped = 0; // commands this run does not carry out
    QString message; // why the logon or the status write failed
    bool clean() const { return loggedOn && statusWritten && failed == 0 && status == QLatin1String("X"); }
};

// The state one installation's list shares with the loop (IzvediCeloSkriptoVecUserjev).
struct MoreInstallRun {
    scripts::Installation installation;
    InstallationRunLine line;
    // VERSION files found and whether every installation so far matched them; renamed after the loop.
    std::map<QString, bool> versionFiles;
    std::vector<CommandReport> commands;
};

struct MoreInstallationsResult {
    bool started = false; // false: nothing could start (the marker or command file is missing)
    QString error;        // why the run did not start or stopped before any installation
    std::vector<InstallationRunLine> installations;
    std::vector<CommandReport> commands;
    bool stopped = false; // the stop flag ended the run early
    int failedInstallations() const;
    // 0 when every installation logged on, every command succeeded and every status was written; 1
    // otherwise; 2 when nothing could start.
    int exitCode() const;
};

// "#1 RARO1@PROD: X, 3 commands, 0 failed" (with ", 1 skipped" and the reason of a failed logon or status
// when there are any).
QString installationSummaryLine(const InstallationRunLine& line);
// "N installations, M failed".
QString installationsSummary(const MoreInstallationsResult& result);

// The "UKAZ" rewrite of a command line for the installation being worked on, then the owner rules of the
// runner: GRANT's grantee "ZDR" becomes "G" + P1 from its second character (at most 10 characters).
QString grantGrantee(const QString& owner, const QString& grantee);

} // namespace vexa::batch
