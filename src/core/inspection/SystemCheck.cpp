/*
 * Runs a fixed sequence of health checks against the database session and a SystemProbe: backup
 * history, archiving, disks, tablespaces, disabled foreign keys, executed scripts and table row
 * counts. Two texts are built along the way, the copy of the backup history and the report, and
 * per-step progress goes through the optional callback. A shared stop flag is polled between
 * steps, and a stop throws a private tag that unwinds to one catch. Files are written only after
 * every step has finished, and a failed report write removes the copy just written.
 */
#include "SystemCheck.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace vexa::inspection {

namespace {

// Every output line ends with CR LF, the line ending writeTextFile() is given.
const QString kCrLf = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");
// Disk sizes are reported in whole megabytes of 1024 × 1024 bytes. A database drive with fewer
// than kLowFreeMb of them free counts as full.
constexpr qint64 kMb = 1024 * 1024;
constexpr qint64 kLowFreeMb = 50;

// Thrown by checkStop() to leave any step at once for the single catch in runSystemCheck(), so no
// later step and no file write runs.
struct Stopped {};

// Accumulates the text of one output file; the copy and the report each use their own instance.
class Report {
public:
    void lines(const QStringList& ls)
    {
        for (const QString& l : ls)
            m_text += l + kCrLf;
    }
    // A section is its title, a 74-character underline and its lines. Three more line breaks
    // follow, leaving blank lines before the next title.
    void section(const QString& title, const QStringList& ls)
    {
        m_text += title + kCrLf + QString(74, QLatin1Char('_')) + kCrLf;
        lines(ls);
        m_text += kCrLf + kCrLf + kCrLf;
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// Returns the first column of every row as text, in query order. An empty result gives an empty
// list, and an OraError goes to the caller.
QStringList column(db::Session& session, const QString& sql)
{
    db::Query q(session);
    q.setSql(sql);
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

// A server parameter; empty when it is unknown or cannot be read.
QString serverParameter(db::Session& session, const QString& name)
{
    // Any OraError answers empty, so the caller treats the parameter as unknown rather than
    // aborting the run.
    try {
        db::Query q(session);
        q.setSql(QStringLiteral("select value from v$parameter where name=:name"));
        q.bind(QStringLiteral("name"), db::Value::text(name));
        q.open();
        // A missing row and a null value both answer empty.
        return q.eof() || q.value(0).isNull() ? QString() : q.value(0).toString();
    } catch (const db::OraError&) {
        return {};
    }
}

// Double quotes keep the owner and table names exact in the count query. An embedded quote is
// doubled, so a"b becomes "a""b".
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

// QSaveFile writes to a temporary file, and only commit() replaces path. A failure at open, write
// or commit returns the native path with QSaveFile's error text.
TextWrite writeTextFile(const QString& path, const QString& text)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        return {false, QCoreApplication::translate("vexa::inspection::SystemCheck",
                                                   "The file %1 could not be written: %2")
                           .arg(QDir::toNativeSeparators(path), f.errorString())};
    return {true, QString()};
}

// Bytes are truncated to whole megabytes, and commas are inserted from the right every three
// digits. For example, 3,500,000,000 bytes is 3337 Mb, and the single insert at index 1 gives
// "3,337". Inserting at the highest index first keeps the lower indices valid.
QString megabytes(qint64 bytes)
{
    QString digits = QString::number(bytes / kMb);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

// cut is one past the last slash or backslash, or 0 when there is none, so only the file part is
// upper-cased. For example, "out/rep" with a problem becomes "out/REP!.txt".
QString checkFileName(const QString& name, bool problem)
{
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1;
    return name.left(cut) + name.mid(cut).toUpper() + (problem ? QStringLiteral("!") : QString()) +
           QStringLiteral(".txt");
}

SystemCheckResult runSystemCheck(db::Session& session, SystemProbe& probe, const SystemCheckOptions& options,
                                 const std::atomic<bool>& stop,
                                 const std::function<void(const CheckStepReport&)>& progress)
{
    SystemCheckResult r;
    // start() marks a step running and done() carries its result text and problem flag. Both do
    // nothing when no progress callback was given.
    auto start = [&](CheckStep s) {
        if (progress)
            progress({s, true, {}, false});
    };
    auto done = [&](CheckStep s, const QString& text, bool problem) {
        if (progress)
            progress({s, false, text, problem});
    };
    // Stop is polled only where checkStop() is called, not inside a running query, so a stop takes
    // effect at the next such call.
    auto checkStop = [&] {
        if (stop.load())
            throw Stopped{};
    };
    try {
        // 1. The newest backup history.
        start(CheckStep::Backup);
        Report copy;
        copy.lines(options.identification);
        // The probe gets the stop flag for its own search, and checkStop() right after turns a
        // stop during the search into Stopped.
        const std::optional<FoundFile> found = probe.newestFile(QStringLiteral("SHRANI.HST"), stop);
        checkStop();
        QString backupLabel;
        // readLines() is called only for a found file. A missing or unreadable file writes one
        // explanatory line to the copy and sets copyProblem.
        std::optional<QStringList> history = found ? probe.readLines(found->path) : std::nullopt;
        if (!found || !history) {
            copy.lines({found ? QCoreApplication::translate("vexa::inspection::SystemCheck",
                                                            "The file %1 could not be read")
                                    .arg(found->path)
                              : QStringLiteral("SHRANI.HST datoteke ni na C in D disku!")});
            backupLabel = QStringLiteral("NI NASEL");
            r.copyProblem = true;
        } else {
            copy.lines(*history);
            backupLabel = found->path;
            // A failed backup is detected by the marker word appearing anywhere in the history
            // joined into one text.
            if (history->join(QLatin1Char('\n')).contains(QStringLiteral("NEUSPEŠNO"))) {
                backupLabel += QStringLiteral("  NAPAKE pri shranjevanjih !");
                r.copyProblem = true;
            }
        }
        done(CheckStep::Backup, backupLabel, r.copyProblem);

        // 2. The report starts with the organisation.
        Report report;
        // The report is built separately from the copy, and both start with the same
        // identification lines.
        report.lines(options.identification);

        // 3. Oracle in general.
        start(CheckStep::Oracle);
        const QString home = probe.oracleHome().toUpper();
        QString archiving = serverParameter(session, QStringLiteral("log_archive_start")).toUpper();
        const QString standby = serverParameter(session, QStringLiteral("standby_archive_dest"));
        // If the log-mode query throws an OraError, it is ignored and archiving stays empty, which
        // the step result shows as unknown.
        if (archiving.isEmpty()) {
            // Current servers have no log_archive_start: the database's log mode says it.
            try {
                const QStringList mode = column(session, QStringLiteral("select log_mode from v$database"));
                if (!mode.isEmpty())
                    archiving = mode.first().toUpper() == QLatin1String("ARCHIVELOG")
                                    ? QStringLiteral("TRUE")
                                    : QStringLiteral("FALSE");
            } catch (const db::OraError&) {
            }
        }
        // Database drives are the drives of the data files followed by the Oracle home's drive,
        // each listed once in first-seen order. The list feeds both the report line and the
        // full-disk test.
        QStringList drives;
        for (const QString& file :
             column(session, QStringLiteral("select file_name from dba_data_files order by file_name"))) {
            const QString d = probe.driveOf(file);
            if (!d.isEmpty() && !drives.contains(d))
                drives << d;
        }
        if (!home.isEmpty()) {
            const QString d = probe.driveOf(home);
            if (!d.isEmpty() && !drives.contains(d))
                drives << d;
        }
        QString driveList;
        for (const QString& d : drives)
            driveList += QStringLiteral("  ") + d;
        // The archive size is asked from the probe only when the value is exactly TRUE; otherwise
        // 0 Mb is printed.
        const bool archivingOn = archiving == QLatin1String("TRUE");
        report.section(QStringLiteral("ORACLE - SPLOŠNO   "),
                       {QStringLiteral("ORACLE UPORABLJA DISKE: ") + driveList,
                        QStringLiteral("ARHIVIRANJE : ") + archiving,
                        QStringLiteral("POT ZA ARHIVIRANJE : ") + (home + standby.mid(13)).toUpper(),
                        QStringLiteral("ARHIVIRANJE ZASEDE : ") +
                            megabytes(archivingOn ? probe.archiveBytes() : 0) + QStringLiteral(" Mb")});
        // An empty value and FALSE are problems; any other value is shown as switched on.
        if (archiving.isEmpty())
            done(CheckStep::Oracle, QStringLiteral("ARHIVIRANJE NI ZNANO"), true);
        else if (archiving == QLatin1String("FALSE"))
            done(CheckStep::Oracle, QStringLiteral("ARHIVIRANJE NI VKLOPLJENO"), true);
        else
            done(CheckStep::Oracle, QStringLiteral("VKLOPLJENO"), false);
        checkStop();

        // 4. Disks.
        start(CheckStep::Disks);
        // With driveLetters() the fixed C, D and E drives are listed, otherwise only the database
        // drives.
        const QStringList listed =
            probe.driveLetters() ? QStringList{QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")}
                                 : drives;
        QStringList diskLines;
        QString full;
        for (const QString& d : listed) {
            const std::optional<DiskSpace> space = probe.diskSpace(d);
            // A drive without space data or with a zero total is left out of the report.
            if (!space || space->totalBytes <= 0)
                continue;
            diskLines << QStringLiteral("DISK ") + d + QStringLiteral(" :  ") +
                             QStringLiteral("  VELIKOST: ") + megabytes(space->totalBytes) +
                             QStringLiteral(" Mb") + QStringLiteral("    PROSTO: ") +
                             megabytes(space->freeBytes) + QStringLiteral(" Mb");
            // Only database drives can count as full. Free space is first truncated to whole
            // megabytes, so 52,000,000 free bytes give 49 and the drive is listed.
            if (drives.contains(d) && space->freeBytes / kMb < kLowFreeMb)
                full += QStringLiteral("  ") + d;
        }
        report.section(QStringLiteral("ZASEDENOST (DISKI) "), diskLines);
        done(CheckStep::Disks,
             full.isEmpty() ? QStringLiteral("OK") : QStringLiteral("ZASEDENI DISKI ") + full,
             !full.isEmpty());
        checkStop();

        // 5. Tablespaces; a full one has no free-space row and is listed with 0.
        QStringList tsLines;
        {
            db::Query q(session);
            // No progress is sent for this step, so it appears only in the report. Only KALM%
            // tablespaces are listed, with sizes the query has already turned into megabytes.
            q.setSql(QStringLiteral(
                "select a.tablespace_name  tablespace,  to_char(df.bytes,'999,999.99') velikost,  "
                "to_char(nvl(f.freeSpace,0),'999,999.99') prosto from dba_tablespaces a,(select "
                "tablespace_name,sum(bytes)/(1024*1024) freeSpace  from dba_free_space   group by "
                "tablespace_name) "
                "f,(select tablespace_name,sum(bytes)/(1024*1024) bytes from dba_data_files  group by "
                "tablespace_name) df  where a.tablespace_name like 'KALM%' and "
                "a.tablespace_name=df.tablespace_name(+)  and  f.tablespace_name(+)=df.tablespace_name  "
                "order by "
                "prosto"));
            for (q.open(); !q.eof(); q.next())
                tsLines << q.value(0).toString() + QStringLiteral("    ") + kTab + q.value(1).toString() +
                               QStringLiteral(" velikost(M)") + kTab + q.value(2).toString() +
                               QStringLiteral(" prosto(M)");
        }
        report.section(QStringLiteral("ZASEDENOST (TABLESPACE) ) "), tsLines);
        checkStop();

        // 6. Disabled foreign keys.
        start(CheckStep::Constraints);
        QStringList fkLines;
        {
            db::Query q(session);
            q.setSql(QStringLiteral(
                "select table_name,constraint_name,r_constraint_name from dba_constraints where "
                "owner in ('KALM','DUZEZO') and status='DISABLED' and  constraint_type='R' order "
                "by table_name"));
            // Each line holds the table, the disabled constraint and the constraint it references,
            // separated by spaces and a tab.
            for (q.open(); !q.eof(); q.next())
                fkLines << q.value(0).toString() + QStringLiteral("    ") + kTab + q.value(1).toString() +
                               QStringLiteral("    ") + kTab + q.value(2).toString();
        }
        report.section(QStringLiteral("IZKLOPLJENI KOSTRAINTI "), fkLines);
        // Any disabled foreign key is a problem, and it later also sets reportProblem.
        done(CheckStep::Constraints, fkLines.isEmpty() ? QStringLiteral("OK") : QStringLiteral("NOK"),
             !fkLines.isEmpty());
        checkStop();

        // 7. Scripts run.
        report.section(QStringLiteral("IZVEDENE SKRIPTE "),
                       column(session, QStringLiteral("select script_name from vexa_util.vexa_exs  group by "
                                                      "script_name order by script_name desc")));

        // 8. Row counts, largest first.
        start(CheckStep::Records);
        struct Count {
            QString name;
            qint64 rows;
        };
        std::vector<Count> counts;
        {
            db::Query tables(session);
            tables.setSql(QStringLiteral("select owner,table_name from dba_tables where owner in "
                                         "('KALM','DUZEZO')  order by table_name"));
            // The whole table list is read first; each count then runs on its own query.
            std::vector<std::pair<QString, QString>> names;
            for (tables.open(); !tables.eof(); tables.next())
                names.emplace_back(tables.value(0).toString(), tables.value(1).toString());
            for (const auto& [owner, table] : names) {
                // Stop is checked before every table. done() with the table name shows which table
                // is being counted, without a problem flag.
                checkStop();
                const QString shown = owner + QLatin1Char('.') + table;
                done(CheckStep::Records, shown, false);
                db::Query q(session);
                q.setSql(QStringLiteral("select count(*) stevec from ") + quotedName(owner) +
                         QLatin1Char('.') + quotedName(table));
                q.open();
                // An empty result counts as 0 rows.
                counts.push_back({shown, q.eof() ? 0 : q.value(0).toInt()});
            }
        }
        // stable_sort keeps tables with equal counts in the table-name order of the list query.
        std::stable_sort(counts.begin(), counts.end(),
                         [](const Count& a, const Count& b) { return a.rows > b.rows; });
        QStringList countLines;
        for (const Count& c : counts)
            countLines << c.name + QStringLiteral("     ") + kTab + kTab + kTab + QString::number(c.rows);
        report.section(QStringLiteral("ŠTEVILO ZAPISOV V TABELAH"), countLines);
        done(CheckStep::Records, QStringLiteral("OK"), false);
        checkStop();

        // 9. The files, only now that every step finished.
        r.reportProblem = !full.isEmpty() || !fkLines.isEmpty();
        r.reportText = report.text();
        r.copyText = copy.text();
        r.copyPath = checkFileName(options.copyName, r.copyProblem);
        r.reportPath = checkFileName(options.reportName, r.reportProblem);
        // The copy is written first, and if that fails nothing else is written.
        if (const TextWrite w = writeTextFile(r.copyPath, r.copyText); !w.ok) {
            r.message = w.message;
            return r;
        }
        if (const TextWrite w = writeTextFile(r.reportPath, r.reportText); !w.ok) {
            // When the report cannot be written, the copy just written is removed, so the run
            // leaves neither file.
            QFile::remove(r.copyPath);
            r.message = w.message;
            return r;
        }
        done(CheckStep::Final, QStringLiteral("KONČANO"), r.reportProblem);
        r.ok = true;
    } catch (const Stopped&) {
        r.stopped = true;
        r.message = QCoreApplication::translate("vexa::inspection::SystemCheck",
                                                "The system check was stopped; no file was written");
    } catch (const db::OraError& e) {
        // A server error from any step ends the run with its message, and no file exists yet
        // because writing comes last.
        r.message = e.message();
    }
    return r;
}

} // namespace vexa::inspection
