/*
 * Turns a source table, optionally read over a database link, and a destination table into a
 * PL/SQL block that brings the destination in line with the source, plus three count queries that
 * preview what the block would do. readRefreshDictionary first reads the source columns and
 * primary key, whether the destination exists, and the destination owner's matching sequences.
 * generateRefreshBlock checks the parameters against that dictionary and builds both the block
 * text and the preview SQL, which previewRefresh then runs on a session. The block walks every
 * source row to update or insert it by key, can delete destination rows that have no source row,
 * and reports through a pipe or through f_error. The statements that filter by owner bind :upor.
 */
#include "RefreshGenerator.h"

#include "TableDictionary.h"
#include "core/common/OracleNames.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QRegularExpression>

namespace vexa::structure {

// These are the texts that refreshPreconditionMessage joins. They have external linkage, so code
// outside this file can reach the same wording.
QString refreshMissingKeyMessage()
{
    return QStringLiteral("Primary key on destination table is missing");
}
QString refreshSameTablesMessage()
{
    return QStringLiteral("Same tables!");
}
QString refreshMissingDataMessage()
{
    return QStringLiteral("Data is Missing !");
}

namespace {

// Line separator used both in the generated block and in joined messages.
const QString kNl = QStringLiteral("\n");

bool neverTouched(const QString& column)
{
    // Stamped by the business system on every row: the refresh neither compares nor copies them.
    return column == QLatin1String("DATUMIPL") || column == QLatin1String("USER_RUV");
}

// Gives the upper-cased OWNER.TABLE, with @LINK when a link is given, for messages and the
// same-table test; e.g. ("hr", "jobs", "remote") gives "HR.JOBS@REMOTE".
QString sideName(const QString& owner, const QString& table, const QString& link)
{
    QString n = owner.toUpper() + QLatin1Char('.') + table.toUpper();
    if (!link.isEmpty())
        n += QLatin1Char('@') + link.toUpper();
    return n;
}

// Linear search by exact name. The match is case-sensitive, so callers upper-case their names
// first.
const RefreshColumn* findColumn(const std::vector<RefreshColumn>& cols, const QString& name)
{
    for (const RefreshColumn& c : cols) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// A parameter type as PL/SQL accepts it: no length or precision ("TIMESTAMP(6)" gives "TIMESTAMP").
// Types from a remote dictionary are checked before they are spliced in.
std::optional<QString> parameterType(const QString& dataType)
{
    static const QRegularExpression lengths(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_]*( [A-Z][A-Z0-9_]*)*$"));
    QString t = dataType;
    // Every parenthesised part is dropped, blanks are collapsed and the result is cut to 30
    // characters: "NUMBER(10,2)" gives "NUMBER" and "TIMESTAMP(6) WITH TIME ZONE" gives "TIMESTAMP
    // WITH TIME ZONE". Lower-case letters or other signs fail the pattern and give nullopt.
    t.replace(lengths, QString());
    t = t.simplified().left(30);
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    return t;
}

// Items joined by ",", with a line break and seven blanks before each item (0-based) that `breaks`.
template <typename Breaks> QString wrapList(const QStringList& items, Breaks breaks)
{
    QString out;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += QLatin1Char(',');
            // The break follows the comma, so every line but the last ends with ','.
            if (breaks(i))
                out += kNl + QStringLiteral("       ");
        }
        out += items.at(i);
    }
    return out;
}

// These key types go into error texts without to_char. Types reach here already stripped of their
// length, so "VARCHAR2(30)" arrives as "VARCHAR2".
bool isCharType(const QString& type)
{
    return type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR") ||
           type == QLatin1String("VARCHAR2");
}

// A procedure name, optionally with its owner: unquoted names only.
bool validProcedureName(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('.'));
    // More than one dot is refused, and each part must pass isUnquotedName.
    if (parts.size() > 2)
        return false;
    for (const QString& p : parts) {
        if (!common::isUnquotedName(p))
            return false;
    }
    return true;
}

} // namespace

// Gathers every precondition failure, one per line, so a missing key and missing names can both
// appear. The same-table test runs only when all four names are given, compares trimmed
// upper-cased names, and never matches a source that has a link, because the destination side name
// carries none.
QString refreshPreconditionMessage(const RefreshParams& p, bool keyKnown)
{
    QStringList out;
    if (!keyKnown)
        out << refreshMissingKeyMessage();
    const bool missing = p.sourceOwner.trimmed().isEmpty() || p.sourceTable.trimmed().isEmpty() ||
                         p.destOwner.trimmed().isEmpty() || p.destTable.trimmed().isEmpty();
    if (missing)
        out << refreshMissingDataMessage();
    else if (sideName(p.sourceOwner.trimmed(), p.sourceTable.trimmed(), p.link.trimmed()) ==
             sideName(p.destOwner.trimmed(), p.destTable.trimmed(), QString()))
        out << refreshSameTablesMessage();
    return out.join(kNl);
}

// Checks run in a fixed order and the first failure returns with only g.message set; g.ok becomes
// true only at the very end.
GeneratedRefresh generateRefreshBlock(const RefreshParams& p, const RefreshDictionary& dict)
{
    GeneratedRefresh g;
    // A key is known when the caller lists key items or the dictionary found a source primary key.
    const bool keyKnown = !p.uniqueKey.isEmpty() || !dict.primaryKey.empty();
    g.message = refreshPreconditionMessage(p, keyKnown);
    if (!g.message.isEmpty())
        return g;
    // The link is upper-cased here as in readRefreshDictionary, so both functions work with the
    // same link name.
    const QString link = p.link.trimmed().toUpper();
    if (!link.isEmpty() && !common::isDatabaseLinkName(link)) {
        g.message = common::invalidNameMessage(QStringLiteral("Database link"), link);
        return g;
    }
    const QString srcName = sideName(p.sourceOwner.trimmed(), p.sourceTable.trimmed(), link);
    // readRefreshDictionary also returns no columns for a bad link or missing names, but those
    // cases are reported above, so here it means the source table was not found.
    if (dict.sourceColumns.empty()) {
        g.message = QStringLiteral("The table %1 was not found").arg(srcName);
        return g;
    }
    if (!dict.destExists) {
        g.message = QStringLiteral("The table %1 was not found")
                        .arg(sideName(p.destOwner.trimmed(), p.destTable.trimmed(), QString()));
        return g;
    }

    // The key: given items name columns of the read side; their types are the dictionary's.
    if (p.uniqueKey.isEmpty()) {
        // Without listed key items, the source primary key read from the dictionary is used.
        g.key = dict.primaryKey;
    } else {
        for (const QString& item : p.uniqueKey) {
            // Only the first word of each item counts, so "id desc" names column ID. The column
            // and its dictionary type are copied from the source side.
            const QString col = item.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
            const RefreshColumn* c = findColumn(dict.sourceColumns, col);
            if (!c) {
                g.message = QStringLiteral("Unique key: %1 is no column of %2").arg(col, srcName);
                return g;
            }
            g.key.push_back(*c);
        }
    }
    QStringList marked;
    // Marked columns are checked against the source, upper-cased and kept once each in the order
    // given. They choose which columns are compared and set on update.
    for (const QString& m : p.markedColumns) {
        const QString col = m.trimmed().toUpper();
        if (!findColumn(dict.sourceColumns, col)) {
            g.message = QStringLiteral("Columns to test: %1 is no column of %2").arg(col, srcName);
            return g;
        }
        if (!marked.contains(col))
            marked << col;
    }
    QString seqField, seqName;
    // The sequence field must be a source column. The sequence name must appear exactly in the
    // list read for the destination owner, even though that list was read with LIKE, and it is
    // qualified by the destination owner.
    if (p.sequence) {
        seqField = p.sequenceField.trimmed().toUpper();
        if (!findColumn(dict.sourceColumns, seqField)) {
            g.message = QStringLiteral("Sequence: %1 is no column of %2").arg(seqField, srcName);
            return g;
        }
        const QString wanted = p.sequenceName.trimmed().toUpper();
        if (!dict.sequences.contains(wanted)) {
            g.message =
                QStringLiteral("Sequence: %1 is no sequence of %2").arg(wanted, p.destOwner.toUpper());
            return g;
        }
        seqName =
            common::sqlName(p.destOwner.trimmed().toUpper()) + QLatin1Char('.') + common::sqlName(wanted);
    }
    // A procedure is generated only when its name is non-empty; with p.procedure set and an empty
    // name, an anonymous DECLARE block is produced.
    const bool asProcedure = p.procedure && !p.procedureName.trimmed().isEmpty();
    if (asProcedure && !validProcedureName(p.procedureName.trimmed().toUpper())) {
        g.message = common::invalidNameMessage(QStringLiteral("Procedure"), p.procedureName.trimmed());
        return g;
    }

    // Owners and tables passed the dictionary with their upper-case spelling, so that is their name there.
    QString S = common::sqlName(p.sourceOwner.trimmed().toUpper()) + QLatin1Char('.') +
                common::sqlName(p.sourceTable.trimmed().toUpper());
    // The link goes after the rendered owner and table, as in OWNER.TABLE@LINK.
    if (!link.isEmpty())
        S += QLatin1Char('@') + link;
    const QString D = common::sqlName(p.destOwner.trimmed().toUpper()) + QLatin1Char('.') +
                      common::sqlName(p.destTable.trimmed().toUpper());

    // For each key column k, counted from 0, this builds the parameter sUnique{k+1} with its type,
    // a WHERE term, the rS and rD cursor values, and a text used in error messages.
    QStringList kDecl, kWhere, kRS, kRD, eS, eD;
    for (size_t k = 0; k < g.key.size(); ++k) {
        const RefreshColumn& c = g.key[k];
        const auto type = parameterType(c.type);
        // A type that parameterType refuses stops generation, because the type would be spliced
        // into the cursor declaration.
        if (!type) {
            g.message =
                QStringLiteral("Unique key: the type \"%1\" of %2 cannot be used").arg(c.type, c.name);
            return g;
        }
        const QString param = QStringLiteral("sUnique") + QString::number(k + 1);
        const QString col = common::sqlName(c.name);
        kDecl << param + QLatin1Char(' ') + *type;
        kWhere << col + QLatin1Char('=') + param + QLatin1Char(' ');
        kRS << QStringLiteral("rS.") + col;
        kRD << QStringLiteral("rD.") + col;
        const bool chars = isCharType(*type);
        eS << (chars ? QStringLiteral("rS.") + col : QStringLiteral("to_char(rS.") + col + QLatin1Char(')'));
        eD << (chars ? QStringLiteral("rD.") + col : QStringLiteral("to_char(rD.") + col + QLatin1Char(')'));
    }
    // Worked example for a key (ID NUMBER, CODE VARCHAR2), with names as sqlName renders them:
    // K_decl is "sUnique1 NUMBER,sUnique2 VARCHAR2" and K_where is "ID=sUnique1 and CODE=sUnique2
    // ", whose trailing blank comes before "for update;". E_S is "to_char(rS.ID)||'  '||rS.CODE".
    const QString K_decl = kDecl.join(QLatin1Char(','));
    const QString K_where = kWhere.join(QStringLiteral("and "));
    const QString E_S = eS.join(QStringLiteral("||'  '||"));
    const QString E_D = eD.join(QStringLiteral("||'  '||"));

    QString C_upd;
    QStringList conditions;
    for (const QString& m : marked) {
        if (neverTouched(m))
            continue;
        const QString c = common::sqlName(m);
        // Each condition is true when both values are non-null and differ, or when exactly one is
        // null; two nulls count as equal.
        conditions << QStringLiteral("((rS.%1<> rD.%1) or ( ( rS.%1 is null or rD.%1 is null) and not (rS.%1 "
                                     "is null and rD.%1 is null)) )")
                              .arg(c) +
                          kNl + QStringLiteral("     ");
    }
    // With no tested columns, or only never-touched ones, the update runs for every matched row
    // with no IF around it.
    if (p.update && !conditions.isEmpty())
        C_upd =
            QStringLiteral("IF ") + conditions.join(QStringLiteral(" or ")) + QStringLiteral("        THEN");

    // The sequence field keeps its value on update: iSeq is assigned only before an insert.
    QStringList setItems;
    // The SET list holds every source column except the never-touched ones and the sequence field,
    // narrowed to the marked columns when any are marked.
    for (const RefreshColumn& col : dict.sourceColumns) {
        if (neverTouched(col.name) || (p.sequence && col.name == seqField))
            continue;
        if (!marked.isEmpty() && !marked.contains(col.name))
            continue;
        const QString c = common::sqlName(col.name);
        setItems << c + QStringLiteral("=rS.") + c;
    }
    // For example, marking only DATUMIPL leaves nothing to set.
    if (p.update && setItems.isEmpty()) {
        g.message = QStringLiteral("The columns to test leave no column to update");
        return g;
    }
    // The insert lists take all source columns, never-touched ones included. The sequence field
    // gets iSeq and every other column gets the source row's value.
    QStringList insCols, insVals;
    for (const RefreshColumn& col : dict.sourceColumns) {
        const QString c = common::sqlName(col.name);
        insCols << c;
        insVals << (p.sequence && col.name == seqField ? QStringLiteral("iSeq") : QStringLiteral("rS.") + c);
    }
    // Worked example: afterEveryThird breaks before items 3, 6 and 9, giving three SET items per
    // line. beforeEverySeventh breaks before items 6, 13 and 20, giving six items on the first
    // line and seven on each line after.
    const auto afterEveryThird = [](int i) { return i % 3 == 0; };
    const auto beforeEverySeventh = [](int i) { return (i + 1) % 7 == 0; };
    const QString SET = wrapList(setItems, afterEveryThird);
    const QString INS = QStringLiteral("     (") + wrapList(insCols, beforeEverySeventh) +
                        QStringLiteral(")") + kNl + QStringLiteral("    values ") + kNl +
                        QStringLiteral("     (") + wrapList(insVals, beforeEverySeventh) +
                        QStringLiteral(");");

    QStringList b;
    // The procedure header uses the name exactly as validated, upper-cased.
    if (asProcedure)
        b << QStringLiteral("CREATE OR REPLACE PROCEDURE ") + p.procedureName.trimmed().toUpper() +
                 QStringLiteral(" IS");
    else
        b << QStringLiteral("DECLARE");
    // cPrava reads the whole source. cOrig selects the destination row with the given key FOR
    // UPDATE, so the update below can use WHERE CURRENT OF.
    b << QStringLiteral("  CURSOR cPrava is select * from ") + S + QLatin1Char(';');
    b << QStringLiteral("  rS ") + S + QStringLiteral("%ROWTYPE;");
    b << QStringLiteral(" CURSOR cOrig(") + K_decl + QStringLiteral(") is select * from ") + D;
    b << QStringLiteral("    where ") + K_where + QStringLiteral("for update;");
    b << QStringLiteral("  rD ") + D + QStringLiteral("%ROWTYPE;");
    // cOrigDelete walks and locks every destination row; cPravaDelete looks up a source row by
    // key.
    if (p.del) {
        b << QStringLiteral(" CURSOR cOrigDelete is select * from ") + D + QStringLiteral(" for update;");
        b << QStringLiteral(" CURSOR cPravaDelete(") + K_decl + QStringLiteral(") is select * from ") + S;
        // Only looked at: locking the read side (remote, over a link) would hold rows of another system.
        b << QStringLiteral("    where ") + K_where + QLatin1Char(';');
    }
    // popr counts updates, ni inserts, st rows read, stDel deletes, intSt the rows since the last
    // progress message, and iError failed inserts and deletes; pipe and rt receive pipe results.
    // PL/SQL names ignore case, so intSt, intST and intst below are one variable.
    b << QStringLiteral("  popr INTEGER:=0;") << QStringLiteral("  ni INTEGER:=0;")
      << QStringLiteral("  st INTEGER:=0;") << QStringLiteral("  pipe INTEGER;")
      << QStringLiteral("  stDel INTEGER:=0;") << QStringLiteral("  stDelNe INTEGER:=0;")
      << QStringLiteral("  intSt INTEGER:=0;") << QStringLiteral("  rt INTEGER;")
      << QStringLiteral("  iError INTEGER:=0;");
    if (!p.update)
        b << QStringLiteral("  dovoliUpdate BOOLEAN:=false;");
    // f_getSequence returns the next value of the checked sequence and is declared only when a
    // sequence is used.
    if (p.sequence) {
        b << QStringLiteral("  iSeq INTEGER;") << QStringLiteral("  FUNCTION f_getSequence RETURN INTEGER IS")
          << QStringLiteral("    cursor cSeq is select ") + seqName + QStringLiteral(".nextval from dual;")
          << QStringLiteral("    seq INTEGER;") << QStringLiteral("  BEGIN")
          << QStringLiteral("    OPEN cSeq;") << QStringLiteral("    FETCH cSeq INTO seq;")
          << QStringLiteral("    CLOSE cSeq;") << QStringLiteral("    RETURN seq;")
          << QStringLiteral("  END;") << QString();
    }
    // f_error exists only without a pipe, since pipe mode reports through sendtoPipe. With
    // saveErrors it inserts into vexa_util.vexa_err; otherwise it prints through dbms_output.
    if (!p.pipe) {
        b << QString() << QStringLiteral("  PROCEDURE f_error(type CHAR,cont CHAR) IS")
          << QStringLiteral("  BEGIN");
        if (p.saveErrors)
            b << QStringLiteral(
                "    insert into vexa_util.vexa_err (error_type,error_cont) values (type,cont);");
        else
            b << QStringLiteral("    dbms_output.put_line(type||'  '||cont);");
        b << QStringLiteral("  END;") << QString();
    }
    b << QStringLiteral("BEGIN");
    // Pipe mode creates the REFRESH pipe, purges it, clears the local buffer and sends a first
    // message before any row is read.
    if (p.pipe) {
        b << QStringLiteral("  Pipe:=dbms_pipe.create_pipe('REFRESH',20000);")
          << QStringLiteral("  dbms_pipe.purge('REFRESH');") << QStringLiteral("  dbms_pipe.reset_buffer;")
          << QStringLiteral("  rt:=dbms_pipe.send_message('REFRESH');");
    }
    // NOWAIT makes the block fail at once if the destination is locked elsewhere. No handler
    // surrounds this line, so no row is changed in that case.
    b << QStringLiteral("  LOCK TABLE ") + D + QStringLiteral(" IN EXCLUSIVE MODE NOWAIT;");
    // Each source row opens cOrig with its own key values.
    b << QStringLiteral("  open cPrava;") << QStringLiteral("  LOOP")
      << QStringLiteral("    FETCH cPrava into rS;") << QStringLiteral("    EXIT when cPrava%NOTFOUND;")
      << QStringLiteral("    st:=st+1;")
      << QStringLiteral("    open cOrig(") + kRS.join(QLatin1Char(',')) + QStringLiteral(");")
      << QStringLiteral("    FETCH cOrig INTO rD;") << QStringLiteral("    IF cOrig%FOUND THEN");
    // A matched row is updated, when the IF passes, and counted in popr.
    if (p.update) {
        if (!C_upd.isEmpty())
            b << QStringLiteral("      ") + C_upd;
        b << QStringLiteral("         popr:=popr+1;")
          << QStringLiteral("         update ") + D + QStringLiteral(" set ")
          << QStringLiteral("         ") + SET << QStringLiteral("         where current of cOrig;");
        if (!C_upd.isEmpty())
            b << QStringLiteral("      END if;  ");
    } else {
        // With update off, matched rows are left as they are.
        b << QStringLiteral("      null;");
    }
    // The insert runs in its own block, so a failing row is counted in iError and reported while
    // the loop goes on.
    b << QStringLiteral("    ELSE ") << QStringLiteral("      BEGIN");
    if (p.sequence)
        b << QStringLiteral("       iSeq:=f_getSequence;");
    b << QStringLiteral("       INSERT INTO ") + D << QStringLiteral("         ") + INS
      << QStringLiteral("        ni:=ni+1;") << QStringLiteral("      EXCEPTION")
      << QStringLiteral("        WHEN OTHERS THEN") << QStringLiteral("            iError:=iError+1;");
    // The error text is the key values followed by SQLERRM, cut to 95 characters.
    if (p.pipe)
        b << QStringLiteral("            sendtoPipe('REFRESH','# ?+'||substr(") + E_S +
                 QStringLiteral("||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?');");
    else
        b << QStringLiteral("            f_error('UNIQUE+',substr(") + E_S +
                 QStringLiteral("||'    '||SQLERRM,1,95));");
    // intST starts at 0, so the first progress message goes out at row 101 and later ones every
    // 100 rows (201, 301 and so on).
    b << QStringLiteral("      END;") << QStringLiteral("    END if;") << QStringLiteral("    close cOrig;")
      << QStringLiteral("    IF intST=100 THEN ") << QStringLiteral("       intST:=1;");
    if (p.pipe)
        b << QStringLiteral(
            "       sendtoPipe('REFRESH',' ?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?');");
    b << QStringLiteral("    ELSE ") << QStringLiteral("       intST:=intst+1; ")
      << QStringLiteral("    END if; ") << QStringLiteral("  END LOOP;") << QStringLiteral("  close cPrava;");
    // The delete phase walks every destination row, looks up its key in the source and deletes the
    // row when no source row is found. st keeps counting here, so ALL in the summary covers source
    // rows plus destination rows. intST restarts at 1, so reports come every 100 rows.
    if (p.del) {
        b << QString() << QStringLiteral("  -- DELETE") << QStringLiteral("  open cOrigDelete;")
          << QStringLiteral("  intST:=1;") << QStringLiteral("  LOOP")
          << QStringLiteral("    FETCH cOrigDelete INTO rD;")
          << QStringLiteral("    EXIT WHEN cOrigDelete%NOTFOUND;") << QStringLiteral("    st:=st+1;")
          << QStringLiteral("    IF intST=100 THEN ") << QStringLiteral("       intST:=1;");
        if (p.pipe)
            b << QStringLiteral(
                "       sendtoPipe('REFRESH',' ?S'||to_char(st)||'?D'||to_char(stDel)||'?');");
        b << QStringLiteral("    ELSE ") << QStringLiteral("       intST:=intst+1; ")
          << QStringLiteral("    END if; ")
          << QStringLiteral("    open cPravaDelete(") + kRD.join(QLatin1Char(',')) + QStringLiteral(");")
          << QStringLiteral("    FETCH cPravaDelete INTO rS;")
          << QStringLiteral("    IF cPravaDelete%NOTFOUND THEN") << QStringLiteral("      BEGIN")
          << QStringLiteral("        DELETE ") + D + QStringLiteral(" where current of cOrigDelete;")
          << QStringLiteral("        stDel:=stDel+1;") << QStringLiteral("      EXCEPTION")
          << QStringLiteral("        WHEN OTHERS THEN") << QStringLiteral("            iError:=iError+1;");
        if (p.pipe)
            b << QStringLiteral("            sendtoPipe('REFRESH','# ?-'||substr(") + E_D +
                     QStringLiteral("||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?');");
        else
            b << QStringLiteral("         f_error('DELETE',substr(") + E_D +
                     QStringLiteral("||'    '||SQLERRM,1,95));");
        b << QStringLiteral("      END;") << QStringLiteral("    END if;")
          << QStringLiteral("    close cPravaDelete;") << QStringLiteral("  END loop;")
          << QStringLiteral("  close cOrigDelete;");
    }
    // The final counts go to the pipe with a '#/' prefix. Otherwise they are printed and also
    // passed to f_error under the destination name.
    if (p.pipe) {
        b << QStringLiteral(
            "  sendtoPipe('REFRESH','#/?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?D'||"
            "to_char(stDel)||'?');");
    } else {
        // The summary names the table as the user wrote it: a literal, so quotes in a quoted name are
        // doubled.
        QString label = D;
        label.replace(QLatin1Char('\''), QStringLiteral("''"));
        const QString summary = QStringLiteral(
            "'ALL:'|| to_char(st)||'  UPDATED:'||to_char(popr)||'  INSERTED:'||to_char(ni)||'  DELETED:'||"
            "to_char(stDel)||'  ERRORS:'||to_char(iError));");
        b << QStringLiteral("  dbms_output.put_line('") + label + QStringLiteral("'||'  '||") + summary;
        b << QStringLiteral("  f_error('") + label + QStringLiteral("',") + summary;
    }
    b << QStringLiteral("  END;");
    // The lines are joined with newlines and no trailing slash.
    g.text = b.join(kNl);

    // The counts match as the block does: a source row without a destination row of its key is inserted,
    // one with such a row is updated (when a tested column differs, if columns are tested), and a
    // destination row without a source row of its key is deleted.
    QStringList dByS, sByD, changed;
    // Key equality is written both ways: d.X=s.X for the insert and update queries, and s.X=d.X
    // for the delete query.
    for (const RefreshColumn& c : g.key) {
        const QString col = common::sqlName(c.name);
        dByS << QStringLiteral("d.%1=s.%1").arg(col);
        sByD << QStringLiteral("s.%1=d.%1").arg(col);
    }
    // Each marked column, except the never-touched ones, gets the same null-aware difference test
    // as the block.
    for (const QString& m : marked) {
        if (!neverTouched(m))
            changed << QStringLiteral("(s.%1<>d.%1 or (s.%1 is null and d.%1 is not null) or "
                                      "(s.%1 is not null and d.%1 is null))")
                           .arg(common::sqlName(m));
    }
    // matchD is left unclosed, so the update query can add the difference test inside the subquery
    // before closing it.
    const QString matchD = QStringLiteral("(select null from ") + D + QStringLiteral(" d where ") +
                           dByS.join(QStringLiteral(" and "));
    // The insert count is always set when generation succeeds.
    g.preview.inserts = QStringLiteral("select count(*) from ") + S + QStringLiteral(" s where not exists ") +
                        matchD + QLatin1Char(')');
    // With a tested column X the query reads "... where exists (select null from D d where
    // d.ID=s.ID and ((s.X<>d.X or ...)))", so only matched rows that differ are counted.
    if (p.update)
        g.preview.updates =
            QStringLiteral("select count(*) from ") + S + QStringLiteral(" s where exists ") + matchD +
            (changed.isEmpty()
                 ? QString()
                 : QStringLiteral(" and (") + changed.join(QStringLiteral(" or ")) + QLatin1Char(')')) +
            QLatin1Char(')');
    if (p.del)
        g.preview.deletes = QStringLiteral("select count(*) from ") + D +
                            QStringLiteral(" d where not exists (select null from ") + S +
                            QStringLiteral(" s where ") + sByD.join(QStringLiteral(" and ")) +
                            QLatin1Char(')');
    // g.ok is set only here, after every check has passed.
    g.ok = true;
    return g;
}

// When the preview failed or was stopped, its message is returned instead.
QString RefreshPreview::text() const
{
    if (!ok)
        return message;
    // A negative count gives the "off" text; otherwise the number precedes the verb, e.g. 4 gives
    // "4 updated".
    const auto part = [](qint64 n, const char* done, const char* off) {
        return n < 0 ? QString::fromLatin1(off)
                     : QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(done));
    };
    return QStringLiteral("Preview: ") + part(inserts, "rows would be inserted", "nothing inserted") +
           QStringLiteral(", ") + part(updates, "updated", "no update (\"Update records\" is off)") +
           QStringLiteral(", ") + part(deletes, "deleted", "no delete (\"Delete records\" is off)") +
           QLatin1Char('.');
}

// Runs each non-empty preview query in the order inserts, updates, deletes, and checks stop before
// each one. A skipped query leaves its count at its default.
RefreshPreview previewRefresh(db::Session& session, const RefreshPreviewSql& sql,
                              const std::atomic_bool* stop)
{
    RefreshPreview r;
    try {
        for (const auto& [text, count] :
             {std::pair{&sql.inserts, &r.inserts}, std::pair{&sql.updates, &r.updates},
              std::pair{&sql.deletes, &r.deletes}}) {
            if (text->isEmpty())
                continue;
            if (stop && stop->load()) {
                r.message = QStringLiteral("Preview stopped");
                return r;
            }
            // Each count is the first column of the first row, or 0 when no row comes back.
            db::Query q(session);
            q.setSql(*text);
            q.open();
            *count = q.eof() ? 0 : q.value(0).toInt();
        }
    } catch (const db::OraError& e) {
        // An OraError ends the run with ok left false; counts already filled are kept.
        r.message = e.message();
        return r;
    }
    r.ok = true;
    return r;
}

// Lists the table's columns and types in column_id order, read over the link when one is given.
QString refreshColumnsSql(const QString& link)
{
    return QStringLiteral("select column_name,data_type from all_tab_columns") + linkSuffix(link) +
           QStringLiteral(" where owner= :upor and table_name=:tabela order by column_id");
}

// QString::arg replaces every occurrence of the lowest marker, so all three dictionary views are
// read over the same link. The query returns the names and types of the columns that belong to the
// table's primary key.
QString refreshPrimaryKeySql(const QString& link)
{
    const QString at = linkSuffix(link);
    return QStringLiteral("select column_name,data_type from all_tab_columns%1 where owner=:upor and "
                          "table_name=:tabela and column_name in (select iCol.column_name kolona from "
                          "all_constraints%1 pk,all_cons_columns%1 iCol where pk.owner=:upor and "
                          "pk.table_name=:tabela and pk.constraint_type='P' and icol.owner=:upor and "
                          "icol.constraint_name=pk.constraint_name)")
        .arg(at);
}

// Lists an owner's sequences on the local side only: ALL lists every sequence, and any other value
// is used as a LIKE pattern.
QString refreshSequencesSql()
{
    return QStringLiteral("select sequence_name from all_sequences where sequence_owner=:upor and "
                          "(:ime='ALL' or sequence_name like :ime) order by sequence_name");
}

// Lists the users, read over the link when one is given.
QString refreshOwnersSql(const QString& link)
{
    return QStringLiteral("select username from all_users") + linkSuffix(link) +
           QStringLiteral(" order by userName");
}

// Lists the tables of the owner bound as :upor, read over the link when one is given.
QString refreshTablesSql(const QString& link)
{
    return QStringLiteral("select table_name from all_tables") + linkSuffix(link) +
           QStringLiteral(" where owner=:upor order by table_name");
}

// Lists the current user's own database links.
QString refreshLinksSql()
{
    return QStringLiteral("select db_link from user_db_links");
}

namespace {

// Binds the trimmed, upper-cased owner and table and reads COLUMN_NAME and DATA_TYPE. The column
// statement and the primary-key statement both select these two fields.
std::vector<RefreshColumn> readPairs(db::Session& s, const QString& sql, const QString& owner,
                                     const QString& table)
{
    db::Query q(s);
    q.setSql(sql);
    q.bind(QStringLiteral("upor"), db::Value::text(owner.trimmed().toUpper()));
    q.bind(QStringLiteral("tabela"), db::Value::text(table.trimmed().toUpper()));
    q.open();
    std::vector<RefreshColumn> out;
    for (; !q.eof(); q.next())
        out.push_back({q.field(QStringLiteral("COLUMN_NAME")).toString(),
                       q.field(QStringLiteral("DATA_TYPE")).toString()});
    return out;
}

} // namespace

// Returns an empty dictionary for an invalid link or a missing name, and stops after the source
// columns when none are found; generateRefreshBlock reports each of these cases. Whether the
// destination exists is tested by reading its columns locally.
RefreshDictionary readRefreshDictionary(db::Session& session, const RefreshParams& p)
{
    RefreshDictionary d;
    const QString link = p.link.trimmed().toUpper();
    if (!link.isEmpty() && !common::isDatabaseLinkName(link))
        return d;
    if (p.sourceOwner.trimmed().isEmpty() || p.sourceTable.trimmed().isEmpty() ||
        p.destOwner.trimmed().isEmpty() || p.destTable.trimmed().isEmpty())
        return d;
    d.sourceColumns = readPairs(session, refreshColumnsSql(link), p.sourceOwner, p.sourceTable);
    if (d.sourceColumns.empty())
        return d;
    d.primaryKey = readPairs(session, refreshPrimaryKeySql(link), p.sourceOwner, p.sourceTable);
    d.destExists = !readPairs(session, refreshColumnsSql(QString()), p.destOwner, p.destTable).empty();
    // Sequences are read only when a sequence is used and named; with an empty name,
    // generateRefreshBlock then finds no match.
    if (p.sequence && !p.sequenceName.trimmed().isEmpty()) {
        db::Query q(session);
        q.setSql(refreshSequencesSql());
        q.bind(QStringLiteral("upor"), db::Value::text(p.destOwner.trimmed().toUpper()));
        q.bind(QStringLiteral("ime"), db::Value::text(p.sequenceName.trimmed().toUpper()));
        q.open();
        for (; !q.eof(); q.next())
            d.sequences << q.field(QStringLiteral("SEQUENCE_NAME")).toString();
    }
    return d;
}

} // namespace vexa::structure
