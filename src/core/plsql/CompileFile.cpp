/*
 * Compiles one source file and reports each problem as a "path:line:column: object: text" line on
 * out, with a count summary on err. It reads and decodes the file, connects when the session is
 * not connected, and runs compileText with no rewrite, confirmation, progress callbacks or stop.
 * It then returns an exit code.
 */
#include "CompileFile.h"

#include "CompileEngine.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace vexa::plsql {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::plsql", text);
}

// One report line per error: a server message can span lines.
QString oneLine(const QString& text)
{
    return text.simplified();
}

} // namespace

int compileFile(db::Session& session, const QString& path, QTextStream& out, QTextStream& err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable file and a file with no units return CompileUsage. Connection and compile
        // problems return CompileFailed.
        err << tr("cannot read %1: %2").arg(path, file.errorString()) << '\n';
        return CompileUsage;
    }
    const QStringList lines = common::splitLines(common::decodeText(file.readAll()));
    file.close();

    if (!session.isConnected()) {
        try {
            session.connect();
        } catch (const db::OraError& e) {
            err << e.message() << '\n';
            return CompileFailed;
        }
    }

    CompileOptions options;
    options.connUser = session.logonUser();
    // The flag is never set, so the compile ends early only on a break or a lost session.
    const std::atomic<bool> stop{false};
    const CompileResult result = compileText(session, lines, options, {}, stop);
    if (result.refused) {
        err << result.message << '\n';
        return CompileFailed;
    }
    if (result.unitCount == 0) {
        err << tr("%1 holds nothing to compile").arg(path) << '\n';
        return CompileUsage;
    }

    int failed = 0;
    for (const UnitResult& u : result.units) {
        const QString object = u.object.isEmpty() ? tr("(block)") : u.object;
        for (const TNapake& e : u.errors) {
            out << path << ':' << e.vrsta << ':' << e.kolona << ": " << e.objekt << ": " << oneLine(e.napaka)
                << '\n';
        }
        if (u.ok())
            continue;
        ++failed;
        // A unit with error rows has already been reported line by line, so it only adds to the
        // failed count.
        if (!u.errors.empty())
            continue;
        const QString text = u.outcome == UnitOutcome::Skipped ? tr("not compiled") : oneLine(u.message);
        // When the server gave no position, the unit's first line is used, made 1-based. The
        // column is always at least 1.
        const int line = u.errorLine > 0 ? u.errorLine : u.firstLine + 1;
        out << path << ':' << line << ':' << std::max(u.errorColumn, 1) << ": " << object << ": " << text
            << '\n';
    }
    err << tr("%1 units, %2 compiled, %3 with errors or failed")
               .arg(result.unitCount)
               .arg(result.unitCount - failed - (result.unitCount - int(result.units.size())))
               .arg(failed);
    if (int(result.units.size()) < result.unitCount)
        err << tr(", %1 not sent").arg(result.unitCount - int(result.units.size()));
    err << '\n';
    out.flush();
    err.flush();
    // The exit code is CompileClean only when every unit was sent and compiled clean.
    return result.ok() ? CompileClean : CompileFailed;
}

} // namespace vexa::plsql
