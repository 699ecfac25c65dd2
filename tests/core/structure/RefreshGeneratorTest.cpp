/*
 * Tests generateRefreshBlock, which builds a PL/SQL block from RefreshParams and a
 * RefreshDictionary. The block reads every source row, looks it up in the destination by key,
 * updates it when found and inserts it otherwise, and it can delete destination rows that have no
 * source match. It reports progress and errors through a pipe, an error table or server output.
 * Because the dictionary is passed in as a value, generation runs no SQL; readRefreshDictionary
 * and previewRefresh are tested separately against the replay fixture. The same generation also
 * yields the preview count queries and refuses bad parameters with a message and empty text.
 */
#include "core/structure/RefreshGenerator.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;

namespace {

// The names are given in lower case on purpose; the generated text upper-cases them, as REF.T1 and
// KALM.T1 show.
RefreshParams tables()
{
    RefreshParams p;
    p.sourceOwner = "ref";
    p.sourceTable = "t1";
    p.destOwner = "KALM";
    p.destTable = "T1";
    p.pipe = true;
    return p;
}

// X,Y form the key, so the cursors take two parameters; DATUMIPL is the column the update list
// leaves out.
RefreshDictionary dictionary()
{
    RefreshDictionary d;
    d.sourceColumns = {{"X", "NUMBER"}, {"Y", "VARCHAR2"}, {"NAME", "VARCHAR2"}, {"DATUMIPL", "DATE"}};
    d.primaryKey = {{"X", "NUMBER"}, {"Y", "VARCHAR2"}};
    d.destExists = true;
    d.sequences = {"T1_SEQ"};
    return d;
}

// Splitting on '\n' lets tests match whole lines, leading spaces included.
QStringList blockLines(const RefreshParams& p, const RefreshDictionary& d = dictionary())
{
    const GeneratedRefresh g = generateRefreshBlock(p, d);
    EXPECT_TRUE(g.ok) << g.message.toStdString();
    return g.text.split('\n');
}

} // namespace

TEST(RefreshGenerator, TwoColumnKeyWithPipeAndDelete)
{
    RefreshParams p = tables();
    p.del = true;
    // With no marked columns, every source column except DATUMIPL is updated while both insert
    // lists keep it; the delete part reopens cPravaDelete by key for each destination row and
    // deletes the row when nothing is found.
    const QString expected = R"(DECLARE
  CURSOR cPrava is select * from REF.T1;
  rS REF.T1%ROWTYPE;
 CURSOR cOrig(sUnique1 NUMBER,sUnique2 VARCHAR2) is select * from KALM.T1
    where X=sUnique1 and Y=sUnique2 for update;
  rD KALM.T1%ROWTYPE;
 CURSOR cOrigDelete is select * from KALM.T1 for update;
 CURSOR cPravaDelete(sUnique1 NUMBER,sUnique2 VARCHAR2) is select * from REF.T1
    where X=sUnique1 and Y=sUnique2 ;
  popr INTEGER:=0;
  ni INTEGER:=0;
  st INTEGER:=0;
  pipe INTEGER;
  stDel INTEGER:=0;
  stDelNe INTEGER:=0;
  intSt INTEGER:=0;
  rt INTEGER;
  iError INTEGER:=0;
BEGIN
  Pipe:=dbms_pipe.create_pipe('REFRESH',20000);
  dbms_pipe.purge('REFRESH');
  dbms_pipe.reset_buffer;
  rt:=dbms_pipe.send_message('REFRESH');
  LOCK TABLE KALM.T1 IN EXCLUSIVE MODE NOWAIT;
  open cPrava;
  LOOP
    FETCH cPrava into rS;
    EXIT when cPrava%NOTFOUND;
    st:=st+1;
    open cOrig(rS.X,rS.Y);
    FETCH cOrig INTO rD;
    IF cOrig%FOUND THEN
         popr:=popr+1;
         update KALM.T1 set 
         X=rS.X,Y=rS.Y,NAME=rS.NAME
         where current of cOrig;
    ELSE 
      BEGIN
       INSERT INTO KALM.T1
              (X,Y,NAME,DATUMIPL)
    values 
     (rS.X,rS.Y,rS.NAME,rS.DATUMIPL);
        ni:=ni+1;
      EXCEPTION
        WHEN OTHERS THEN
            iError:=iError+1;
            sendtoPipe('REFRESH','# ?+'||substr(to_char(rS.X)||'  '||rS.Y||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?');
      END;
    END if;
    close cOrig;
    IF intST=100 THEN 
       intST:=1;
       sendtoPipe('REFRESH',' ?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?');
    ELSE 
       intST:=intst+1; 
    END if; 
  END LOOP;
  close cPrava;

  -- DELETE
  open cOrigDelete;
  intST:=1;
  LOOP
    FETCH cOrigDelete INTO rD;
    EXIT WHEN cOrigDelete%NOTFOUND;
    st:=st+1;
    IF intST=100 THEN 
       intST:=1;
       sendtoPipe('REFRESH',' ?S'||to_char(st)||'?D'||to_char(stDel)||'?');
    ELSE 
       intST:=intst+1; 
    END if; 
    open cPravaDelete(rD.X,rD.Y);
    FETCH cPravaDelete INTO rS;
    IF cPravaDelete%NOTFOUND THEN
      BEGIN
        DELETE KALM.T1 where current of cOrigDelete;
        stDel:=stDel+1;
      EXCEPTION
        WHEN OTHERS THEN
            iError:=iError+1;
            sendtoPipe('REFRESH','# ?-'||substr(to_char(rD.X)||'  '||rD.Y||chr(13)||chr(10)||'    '||SQLERRM,1,95)||'?');
      END;
    END if;
    close cPravaDelete;
  END loop;
  close cOrigDelete;
  sendtoPipe('REFRESH','#/?S'||to_char(st)||'?U'||to_char(popr)||'?I'||to_char(ni)||'?D'||to_char(stDel)||'?');
  END;)";
    const GeneratedRefresh g = generateRefreshBlock(p, dictionary());
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(g.text, expected);
}

TEST(RefreshGenerator, OptionsChangeTheirLines)
{
    const auto with = [](auto change) {
        RefreshParams p = tables();
        change(p);
        return blockLines(p);
    };
    // The null-aware test: the two values differ, or exactly one of them is null.
    const QString cond = "((rS.NAME<> rD.NAME) or ( ( rS.NAME is null or rD.NAME is null) and not (rS.NAME "
                         "is null and rD.NAME is null)) )";

    // Marked columns: only they are tested and updated; DATUMIPL is never.
    const QStringList marked = with([](RefreshParams& p) { p.markedColumns = {"name", "DATUMIPL"}; });
    // The marked "name" matches NAME regardless of case, and only that column is compared and set.
    const QString text = marked.join('\n');
    EXPECT_TRUE(text.contains("      IF " + cond + "\n             THEN\n         popr:=popr+1;"));
    EXPECT_TRUE(marked.contains("         NAME=rS.NAME"));
    EXPECT_TRUE(marked.contains("      END if;  "));
    EXPECT_FALSE(text.contains("rS.DATUMIPL<>"));

    // Update off: found rows are left alone.
    const QStringList off = with([](RefreshParams& p) { p.update = false; });
    // With update off, a found row runs "null;" and no update statement is generated.
    EXPECT_TRUE(off.contains("  dovoliUpdate BOOLEAN:=false;"));
    EXPECT_TRUE(off.contains("      null;"));
    EXPECT_FALSE(off.join('\n').contains("update KALM.T1"));

    // Without the pipe: the error procedure, the error table or the server output, and the summary.
    const QStringList table = with([](RefreshParams& p) { p.pipe = false; });
    EXPECT_TRUE(
        table.contains("    insert into vexa_util.vexa_err (error_type,error_cont) values (type,cont);"));
    EXPECT_TRUE(table.contains(
        "            f_error('UNIQUE+',substr(to_char(rS.X)||'  '||rS.Y||'    '||SQLERRM,1,95));"));
    EXPECT_TRUE(table.contains(
        "  f_error('KALM.T1','ALL:'|| to_char(st)||'  UPDATED:'||to_char(popr)||'  INSERTED:'||"
        "to_char(ni)||'  DELETED:'||to_char(stDel)||'  ERRORS:'||to_char(iError));"));
    EXPECT_FALSE(table.join('\n').contains("sendtoPipe"));
    EXPECT_FALSE(table.join('\n').contains("dbms_pipe"));
    // Turning saveErrors off makes f_error print through dbms_output instead, and del adds a
    // DELETE error line keyed on rD.
    const QStringList printed = with([](RefreshParams& p) {
        p.pipe = false;
        p.saveErrors = false;
        p.del = true;
    });
    EXPECT_TRUE(printed.contains("    dbms_output.put_line(type||'  '||cont);"));
    EXPECT_TRUE(printed.contains(
        "         f_error('DELETE',substr(to_char(rD.X)||'  '||rD.Y||'    '||SQLERRM,1,95));"));

    // Sequence: the insert takes iSeq; the update list leaves the field alone.
    const QStringList seq = with([](RefreshParams& p) {
        p.sequence = true;
        p.sequenceField = "name";
        p.sequenceName = "t1_seq";
    });
    EXPECT_TRUE(seq.contains("    cursor cSeq is select KALM.T1_SEQ.nextval from dual;"));
    EXPECT_TRUE(seq.contains("       iSeq:=f_getSequence;"));
    EXPECT_TRUE(seq.contains("     (rS.X,rS.Y,iSeq,rS.DATUMIPL);"));
    EXPECT_TRUE(seq.contains("         X=rS.X,Y=rS.Y"));

    // Procedure.
    const QStringList proc = with([](RefreshParams& p) {
        p.procedure = true;
        p.procedureName = "kalm.refresh_t1";
    });
    // The procedure name is upper-cased and replaces the anonymous DECLARE header.
    EXPECT_EQ(proc.first(), "CREATE OR REPLACE PROCEDURE KALM.REFRESH_T1 IS");
    // Over a link the read side is addressed there.
    const QStringList linked = with([](RefreshParams& p) { p.link = "central.site"; });
    // The link is upper-cased and added only to the read side; the destination stays local.
    EXPECT_TRUE(linked.contains("  CURSOR cPrava is select * from REF.T1@CENTRAL.SITE;"));
}

TEST(RefreshGenerator, TenKeyColumnsAndLongLists)
{
    RefreshDictionary d;
    d.destExists = true;
    RefreshParams p = tables();
    // Sixteen columns, with the first ten forming the key; each key entry carries an arbitrary
    // type after the name, which the generator must ignore in favour of the dictionary's type.
    for (int i = 1; i <= 16; ++i) {
        const QString c = QString("C%1").arg(i);
        d.sourceColumns.push_back({c, i == 10 ? "TIMESTAMP(6)" : "NUMBER"});
        if (i <= 10)
            p.uniqueKey << c + " WHATEVER";
    }
    const QStringList lines = blockLines(p, d);
    const QString text = lines.join('\n');
    // Decimal numbers past nine; the dictionary's type without its precision.
    EXPECT_TRUE(text.contains("sUnique9 NUMBER,sUnique10 TIMESTAMP) is select"));
    EXPECT_TRUE(text.contains("C10=sUnique10 for update;"));
    EXPECT_FALSE(text.contains("WHATEVER"));
    // The update list breaks after every third item, the insert lists before every seventh.
    EXPECT_TRUE(lines.contains("         C1=rS.C1,C2=rS.C2,C3=rS.C3,"));
    EXPECT_TRUE(lines.contains("       C13=rS.C13,C14=rS.C14,C15=rS.C15,"));
    EXPECT_TRUE(text.contains("(C1,C2,C3,C4,C5,C6,\n       C7,C8"));
    EXPECT_TRUE(text.contains("C13,\n       C14,C15,C16)"));
}

TEST(RefreshGenerator, RefusedParameters)
{
    struct Case {
        const char* what;
        std::function<void(RefreshParams&, RefreshDictionary&)> change;
        QString message;
    } cases[] = {
        {"no key", [](RefreshParams&, RefreshDictionary& d) { d.primaryKey.clear(); },
         "Primary key on destination table is missing"},
        {"no key and no table",
         [](RefreshParams& p, RefreshDictionary& d) {
             d.primaryKey.clear();
             p.destTable.clear();
         },
         "Primary key on destination table is missing\nData is Missing !"},
        {"same tables", [](RefreshParams& p, RefreshDictionary&) { p.destOwner = "REF"; }, "Same tables!"},
        {"read side missing", [](RefreshParams&, RefreshDictionary& d) { d.sourceColumns.clear(); },
         "The table REF.T1 was not found"},
        {"write side missing", [](RefreshParams&, RefreshDictionary& d) { d.destExists = false; },
         "The table KALM.T1 was not found"},
        {"unknown key column",
         [](RefreshParams& p, RefreshDictionary&) {
             p.uniqueKey = {"X NUMBER", "Z NUMBER"};
         },
         "Unique key: Z is no column of REF.T1"},
        {"unknown marked column",
         [](RefreshParams& p, RefreshDictionary&) {
             p.markedColumns = {"NAME", "X;DROP"};
         },
         "Columns to test: X;DROP is no column of REF.T1"},
        {"unknown sequence",
         [](RefreshParams& p, RefreshDictionary&) {
             p.sequence = true;
             p.sequenceField = "NAME";
             p.sequenceName = "NO_SEQ";
         },
         "Sequence: NO_SEQ is no sequence of KALM"},
        {"nothing left to update",
         [](RefreshParams& p, RefreshDictionary&) { p.markedColumns = {"DATUMIPL"}; },
         "The columns to test leave no column to update"},
        {"odd key type from a remote dictionary",
         [](RefreshParams&, RefreshDictionary& d) {
             d.primaryKey = {{"X", "NUMBER; drop table t"}};
         },
         "Unique key: the type \"NUMBER; drop table t\" of X cannot be used"},
    };
    for (const Case& c : cases) {
        RefreshParams p = tables();
        RefreshDictionary d = dictionary();
        c.change(p, d);
        const GeneratedRefresh g = generateRefreshBlock(p, d);
        EXPECT_FALSE(g.ok) << c.what;
        EXPECT_EQ(g.message, c.message) << c.what;
        EXPECT_TRUE(g.text.isEmpty()) << c.what;
    }
    // A procedure name or a link containing separators or spaces is refused as well.
    RefreshParams bad = tables();
    bad.procedure = true;
    bad.procedureName = "p; drop table x";
    EXPECT_FALSE(generateRefreshBlock(bad, dictionary()).ok);
    bad = tables();
    bad.link = "a b";
    EXPECT_FALSE(generateRefreshBlock(bad, dictionary()).ok);
}

TEST(RefreshGenerator, MixedCaseDictionaryNamesAreQuoted)
{
    RefreshDictionary d;
    d.destExists = true;
    d.sourceColumns = {{"Id", "NUMBER"}, {"select", "VARCHAR2"}};
    d.primaryKey = {{"Id", "NUMBER"}};
    // Names that are not plain upper case, such as Id and the lower-case select, are quoted
    // wherever they appear.
    const QString text = blockLines(tables(), d).join('\n');
    EXPECT_TRUE(text.contains("where \"Id\"=sUnique1 for update;"));
    EXPECT_TRUE(text.contains("\"select\"=rS.\"select\""));
    EXPECT_TRUE(text.contains("(\"Id\",\"select\")"));
}

TEST(RefreshGenerator, DictionaryIsReadWithBindsAndOverTheLink)
{
    vexa::testing::ReplayFixture f;
    f.connect();
    RefreshParams p = tables();
    p.link = "central";
    p.sequence = true;
    p.sequenceName = "t1_seq";
    db::ResultSet cols;
    cols.columns = {{"COLUMN_NAME", db::ColumnType::Text}, {"DATA_TYPE", db::ColumnType::Text}};
    cols.rows = {{db::Value::text("X"), db::Value::text("NUMBER")},
                 {db::Value::text("NAME"), db::Value::text("VARCHAR2")}};
    db::ResultSet key = cols;
    // The key result is just the first column row, so only X forms the primary key.
    key.rows.resize(1);
    // The source columns and the primary key are read over the link, the destination columns are
    // read locally with the destination owner bound, and the sequence name is bound in upper case.
    f.sc->expect(refreshColumnsSql("CENTRAL"))
        .withBind("upor", db::Value::text("REF"))
        .withBind("tabela", db::Value::text("T1"))
        .returns(cols);
    f.sc->expect(refreshPrimaryKeySql("CENTRAL")).returns(key);
    f.sc->expect(refreshColumnsSql(QString())).withBind("upor", db::Value::text("KALM")).returns(cols);
    f.sc->expect(refreshSequencesSql())
        .withBind("ime", db::Value::text("T1_SEQ"))
        .returns(vexa::testing::oneColumn("SEQUENCE_NAME", {db::Value::text("T1_SEQ")}));
    const RefreshDictionary d = readRefreshDictionary(f.session, p);
    ASSERT_EQ(d.sourceColumns.size(), 2u);
    ASSERT_EQ(d.primaryKey.size(), 1u);
    EXPECT_EQ(d.primaryKey[0].name, "X");
    EXPECT_TRUE(d.destExists);
    EXPECT_EQ(d.sequences, QStringList({"T1_SEQ"}));
    EXPECT_TRUE(
        refreshPrimaryKeySql("CENTRAL").contains("all_constraints@CENTRAL pk,all_cons_columns@CENTRAL iCol"));
}

TEST(RefreshGenerator, PreviewCountsMatchAsTheBlockDoes)
{
    const struct {
        const char* name;
        std::function<void(RefreshParams&)> set;
        QString inserts, updates, deletes;
    } cases[] = {
        {"two-column key, every row updated", [](RefreshParams&) {},
         "select count(*) from REF.T1 s where not exists (select null from KALM.T1 d where d.X=s.X and "
         "d.Y=s.Y)",
         "select count(*) from REF.T1 s where exists (select null from KALM.T1 d where d.X=s.X and d.Y=s.Y)",
         ""},
        {"tested columns (the stamp left out), over a link, deleting, given key",
         [](RefreshParams& p) {
             p.link = "central";
             p.markedColumns = {"name", "DATUMIPL"};
             p.uniqueKey = {"X NUMBER"};
             p.del = true;
         },
         "select count(*) from REF.T1@CENTRAL s where not exists (select null from KALM.T1 d where d.X=s.X)",
         "select count(*) from REF.T1@CENTRAL s where exists (select null from KALM.T1 d where d.X=s.X and "
         "((s.NAME<>d.NAME or (s.NAME is null and d.NAME is not null) or (s.NAME is not null and d.NAME is "
         "null))))",
         "select count(*) from KALM.T1 d where not exists (select null from REF.T1@CENTRAL s where s.X=d.X)"},
        {"no update", [](RefreshParams& p) { p.update = false; },
         "select count(*) from REF.T1 s where not exists (select null from KALM.T1 d where d.X=s.X and "
         "d.Y=s.Y)",
         "", ""},
    };
    for (const auto& c : cases) {
        RefreshParams p = tables();
        c.set(p);
        const GeneratedRefresh g = generateRefreshBlock(p, dictionary());
        ASSERT_TRUE(g.ok) << c.name << ": " << g.message.toStdString();
        EXPECT_EQ(g.preview.inserts, c.inserts) << c.name;
        EXPECT_EQ(g.preview.updates, c.updates) << c.name;
        EXPECT_EQ(g.preview.deletes, c.deletes) << c.name;
    }
}

TEST(RefreshGenerator, PreviewRunsOnlyItsCountsAndSaysWhatFailed)
{
    // updates stays empty, so previewRefresh runs only the two counts it is given and reports -1
    // for updates, which text() words as update being off.
    RefreshPreviewSql sql;
    sql.inserts = "select count(*) from REF.T1 s where not exists (select null from KALM.T1 d where d.X=s.X)";
    sql.deletes = "select count(*) from KALM.T1 d where not exists (select null from REF.T1 s where s.X=d.X)";
    {
        vexa::testing::ReplayFixture f;
        f.connect();
        f.sc->expect(sql.inserts).returns(vexa::testing::oneColumn("COUNT(*)", {db::Value::integer(12)}));
        f.sc->expect(sql.deletes).returns(vexa::testing::oneColumn("COUNT(*)", {db::Value::integer(0)}));
        const RefreshPreview r = previewRefresh(f.session, sql);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.inserts, 12);
        EXPECT_EQ(r.updates, -1);
        EXPECT_EQ(r.deletes, 0);
        EXPECT_EQ(r.text(),
                  "Preview: 12 rows would be inserted, no update (\"Update records\" is off), 0 deleted.");
    }
    {
        vexa::testing::ReplayFixture f;
        f.connect();
        // When a count fails, ok is false and the message carries the database error.
        f.sc->expect(sql.inserts)
            .fails(2019, "ORA-02019: connection description for remote database not found");
        const RefreshPreview r = previewRefresh(f.session, sql);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains("ORA-02019")) << r.message.toStdString();
    }
}
