/*
 * Asks a utility package on the database session to prepare the structure of a schema's objects,
 * then fetches its lines in round trips with a PL/SQL block until the package signals the end. The
 * prepare call must run before the fetch loop on the same session. Progress callbacks report the
 * phase and the growing line count, the stop flag is checked before each call, and database errors
 * end the run with their message, a cancelled call counting as stopped.
 */
#include "StructureGenerator.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"

#include <QCoreApplication>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

// One round trip fetches up to 100 lines joined by LF in :txt. A line that would take the text past
// 30,000 bytes comes back on its own in :vec, so no line is ever cut or lost. :fin is 1 once the package
// has answered "NULL".
const QStringList kFetchBlock = {
    QStringLiteral("declare"),
    QStringLiteral("  l varchar2(32767);"),
    QStringLiteral("  t varchar2(32767);"),
    QStringLiteral("  n pls_integer := 0;"),
    QStringLiteral("begin"),
    QStringLiteral("  :fin := 0;"),
    QStringLiteral("  :vec := null;"),
    QStringLiteral("  :imavec := 0;"),
    QStringLiteral("  while n < :najvec loop"),
    QStringLiteral("    l := VEXA_UTIL.PCKSTRUKTURE.GETFROMTABLE;"),
    QStringLiteral("    if l = 'NULL' then"),
    QStringLiteral("      :fin := 1;"),
    QStringLiteral("      exit;"),
    QStringLiteral("    end if;"),
    QStringLiteral("    if n > 0 and nvl(lengthb(t), 0) + nvl(lengthb(l), 0) + 1 > 30000 then"),
    QStringLiteral("      :vec := l;"),
    QStringLiteral("      :imavec := 1;"),
    QStringLiteral("      exit;"),
    QStringLiteral("    end if;"),
    QStringLiteral("    if n > 0 then"),
    QStringLiteral("      t := t || chr(10);"),
    QStringLiteral("    end if;"),
    QStringLiteral("    t := t || l;"),
    QStringLiteral("    n := n + 1;"),
    QStringLiteral("  end loop;"),
    QStringLiteral("  :txt := t;"),
    QStringLiteral("  :stevilo := n;"),
    QStringLiteral("end;"),
};

// Only one trailing CR is removed, so a line from the server ending in CR LF is kept as the same
// text as one ending in LF.
QString withoutCr(QString line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

} // namespace

QString nizCr()
{
    return tr("CREATING");
}

QString nizPrep()
{
    return tr("PREPARING SCRIPT");
}

QStringList generatorTypes()
{
    // The blank after "TRIGGER" does not reach the server: generateStructure trims the type before
    // binding it.
    return {QStringLiteral("ALL"),          QStringLiteral("TABLE"),    QStringLiteral("TRIGGER "),
            QStringLiteral("PROCEDURE"),    QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"),
            QStringLiteral("PACKAGE BODY"), QStringLiteral("SEQUENCE"), QStringLiteral("INDEX")};
}

GenerationResult generateStructure(db::Session& session, const GenerationRequest& request,
                                   const GenerationProgress& progress, const std::atomic<bool>& stop)
{
    GenerationResult r;
    // The returned copy keeps the lines fetched so far; ok stays false.
    auto stopped = [&r] {
        r.stopped = true;
        r.message = tr("Stopped");
        return r;
    };
    // "ALL" in any case and with blanks around it becomes an empty type, which asks for every
    // type; any other type is bound trimmed.
    const QString type = request.type.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0
                             ? QString()
                             : request.type.trimmed();
    try {
        if (stop)
            return stopped();
        if (progress.phase)
            progress.phase(GenerationPhase::Creating);
        db::Statement prepare(session);
        prepare.setSql(
            QStringLiteral("begin VEXA_UTIL.PCKSTRUKTURE.GETALLSTRUCTURE(:upor, :ime, :tip); end;"));
        prepare.bind(QStringLiteral("upor"), db::Value::text(request.user.trimmed()));
        prepare.bind(QStringLiteral("ime"), db::Value::text(request.name.trimmed()));
        prepare.bind(QStringLiteral("tip"), db::Value::text(type));
        prepare.execute();
        if (progress.phase)
            progress.phase(GenerationPhase::Preparing);

        db::Statement fetch(session);
        fetch.setSql(kFetchBlock);
        // The batch size is bound once; the output variables are declared once and read again
        // after every execute.
        fetch.declareVariable(QStringLiteral("najvec"), db::BindType::Integer);
        fetch.setVariable(QStringLiteral("najvec"), db::Value::integer(kLinesPerRoundTrip));
        fetch.declareVariable(QStringLiteral("fin"), db::BindType::Integer, db::BindDirection::Out);
        fetch.declareVariable(QStringLiteral("imavec"), db::BindType::Integer, db::BindDirection::Out);
        fetch.declareVariable(QStringLiteral("stevilo"), db::BindType::Integer, db::BindDirection::Out);
        fetch.declareVariable(QStringLiteral("txt"), db::BindType::Text, db::BindDirection::Out);
        fetch.declareVariable(QStringLiteral("vec"), db::BindType::Text, db::BindDirection::Out);
        for (;;) {
            if (stop)
                return stopped();
            fetch.execute();
            ++r.roundTrips;
            // stevilo counts only the lines joined in txt; a line returned in vec is not part of
            // it.
            const int count = static_cast<int>(fetch.variable(QStringLiteral("stevilo")).toInt());
            if (count > 0) {
                // Oracle has no empty string: one empty line comes back as NULL.
                const QString text = fetch.variable(QStringLiteral("txt")).toString();
                // For example, stevilo 3 with txt "a" LF LF "b" gives the lines "a", "" and "b".
                for (const QString& line : text.split(QLatin1Char('\n')))
                    r.lines << withoutCr(line);
            }
            // The line in vec was read after the lines in txt, so appending it after them keeps
            // the package's order.
            if (fetch.variable(QStringLiteral("imavec")).toInt() == 1)
                r.lines << withoutCr(fetch.variable(QStringLiteral("vec")).toString());
            if (progress.lines)
                progress.lines(static_cast<int>(r.lines.size()));
            // The end is tested after this batch's lines are appended, so the last batch is never
            // lost.
            if (fetch.variable(QStringLiteral("fin")).toInt() == 1)
                break;
            // A batch with nothing in it and no end would repeat for ever.
            if (count == 0 && fetch.variable(QStringLiteral("imavec")).toInt() != 1) {
                r.message = tr("The structure package returned no line and no end");
                return r;
            }
        }
    } catch (const db::OraError& e) {
        // A call ended by a break of the session is reported as stopped rather than as a failure.
        if (e.isCancelled())
            return stopped();
        r.message = e.message();
        return r;
    }
    // ok is reached only after the package's end was fetched.
    r.ok = true;
    return r;
}

} // namespace vexa::structure
