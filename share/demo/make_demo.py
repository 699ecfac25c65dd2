#!/usr/bin/env python3
# Writes demo.json, the demo instance's scenario, beside this file. The scenario is data the programs read;
# this script only keeps its many related rules consistent (the rows of a script before, during and after a
# run, the counters and the statistics that follow them). Edit it and run it again rather than editing
# demo.json by hand; the tour test of the windows (tests/ui/shell/tst_DemoTour.cpp) shows whether the
# program still gets an answer for everything it sends.
import json, os, re
def re_escape(t): return re.escape(t).replace('\\ ',' ')
def collapse(t): return ' '.join(t.split())
R=[]
ANSWERS=[]
def cols(*c): return [{"name":n,"type":t} for n,t in c]
def rule(text, exact=False, binds=None, when=None, responses=None):
    r={"sql":text} if exact else {"match":text}
    if binds: r["binds"]=binds
    if when: r["when"]=when
    if responses: r["responses"]=responses
    R.append(r); return r
def q(match, columns, rows, **kw):
    return rule(match, responses=[{"columns":columns,"rows":rows}], **kw)
def ok(match, rows=None, sets=None, out=None, output=None, warning=None, **kw):
    resp={}
    if rows is not None: resp["rowsProcessed"]=rows
    if output is not None: resp["output"]=output
    if out: resp["out"]=out
    if warning: resp["warning"]=warning
    if sets: resp["set"]=sets
    return rule(match, responses=[resp] if resp else None, **kw)
def fail(match, code, message, offset=None, **kw):
    e={"code":code,"message":message}
    if offset is not None: e["offset"]=offset
    return rule(match, responses=[{"error":e}], **kw)


# ---------------- logon of KALM to DEMO and what the program asks after it ----------------
R.append({"connect":True,"user":"KALM","database":"DEMO"})
R.append({"connect":True,"error":{"code":1017,"message":
  "ORA-01017: invalid username/password; logon denied (the demo instance accepts only KALM on DEMO)"}})
rule("select * from all_tables", exact=True, responses=[{"columns":cols(("OWNER","text"),("TABLE_NAME","text")),"rows":[["KALM","ARTIKLI"]]}])
q("from user_db_links", cols(("USERNAME","text"),("HOST","text")), [])
q(r"^select count\(\*\) vseh from all_tables where owner=:lastnik", cols(("VSEH","number")), [[0]])
q(r"^select count\(\*\) stevilo from all_tables", cols(("STEVILO","number")), [[1]], binds={"tabela":"SISTEMSKI_PARAMETRI"})
q(r"^select count\(\*\) stevilo from all_tables", cols(("STEVILO","number")), [[0]])
q(r"from V\$VERSION", cols(("BANNER","text")), [["Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production"]])
ok(r'^alter session set nls_date_format=')
q("CanUseLargeRB largeRB from dual", cols(("LARGERB","text")), [["D"]])

# ---------------- what a worksheet asks when it opens and around every statement ----------------
ok("begin dbms_output.enable(200000); end;", exact=True)
rule("select sys_context('USERENV','SID') sid from dual", exact=True, responses=[{"columns":cols(("SID","number")),"rows":[[42]]}])
rule("select sysdate cas from dual", exact=True, responses=[{"columns":cols(("CAS","date")),"rows":[["2025-12-14 10:00:00"]]}])
q(r"from sys\.obj\$ o, sys\.error\$ e", cols(("OBJECT","text"),("LINE","text"),("POSITION","text"),("TEXT","text")), [])
IO=cols(("BLOCK_GETS","number"),("CONSISTENT_GETS","number"),("PHYSICAL_READS","number"),("BLOCK_CHANGES","number"),("CONSISTENT_CHANGES","number"))
rule("select * from v$sess_io where sid=:sid", exact=True, responses=[
  {"columns":IO,"rows":[[1200,5400,310,220,12]]},{"columns":IO,"rows":[[1214,5482,310,231,12]]}])
q(r"^select \* from vexa_util\.vexa_hist", cols(("HIST_ZPST","number"),("HIST_UKAZ","text"),("HIST_USER","text")), [])

# ---------------- business tables ----------------
ART_COLS=cols(("ID","number"),("SIFRA","text"),("NAZIV","text"),("CENA","number"),("ZALOGA","number"),
              ("DATUM_VNOSA","date"),("OPOMBA","text"))
art=[
 [1,"A-100","Vijak M6 x 20",0.12,4200,"2024-02-05 00:00:00",None],
 [2,"A-101","Matica M6",0.05,6100,"2024-02-05 00:00:00",None],
 [3,"A-205","Podložka 6 mm",0.03,8800,"2024-03-11 00:00:00","pakirano po 100"],
 [4,"B-310","Tesnilo gumijasto 40 mm",1.85,240,"2024-04-22 00:00:00",None],
 [5,"B-311","Tesnilo gumijasto 50 mm",2.10,0,"2024-04-22 00:00:00","ni na zalogi"],
 [6,"C-020","Kabel 3 x 1,5 mm2 (m)",0.94,1530,"2024-06-01 00:00:00",None],
 [7,"C-021","Kabel 5 x 2,5 mm2 (m)",2.37,410,"2024-06-01 00:00:00",None],
 [8,"D-400","Stikalo enopolno",4.60,96,"2024-09-17 00:00:00",None],
 [9,"D-401","Vtičnica dvojna",7.15,58,"2024-09-17 00:00:00","nov dobavitelj"],
 [10,"E-900","Lepilo montažno 300 ml",6.80,None,"2025-01-09 00:00:00","zaloga se šteje"],
]
art_after=[list(r) for r in art]; art_after[2][3]=0.04
ARTIKLI=r"^select \* from (kalm\.)?artikli( order by id)?;?$"
q(ARTIKLI, ART_COLS, art_after, when={"artikli":"updated"})
q(ARTIKLI, ART_COLS, art)
ok(r"^update (kalm\.)?artikli set cena ?= ?0?\.04 where id ?= ?3;?$", rows=1, sets={"artikli":"updated"})

PAR_COLS=cols(("ID","number"),("NAZIV","text"),("KRAJ","text"),("DAVCNA_ST","text"),("ZADNJI_NAKUP","date"))
par=[
 [1,"Kupec Alfa d.o.o.","Ljubljana","SI00000001","2025-11-28 00:00:00"],
 [2,"Kupec Beta d.o.o.","Maribor","SI00000002","2025-12-02 00:00:00"],
 [3,"Kupec Gama s.p.","Celje",None,"2025-10-15 00:00:00"],
 [4,"Kupec Delta d.d.","Koper","SI00000004",None],
 [5,"Kupec Epsilon d.o.o.","Kranj","SI00000005","2025-12-10 00:00:00"],
 [6,"Kupec Zeta s.p.","Novo mesto",None,None],
 [7,"Kupec Eta d.o.o.","Murska Sobota","SI00000007","2025-09-30 00:00:00"],
 [8,"Kupec Theta d.o.o.","Nova Gorica","SI00000008","2025-12-11 00:00:00"],
]
q(r"^select \* from (kalm\.)?partnerji( order by id)?;?$", PAR_COLS, par)

RAC_COLS=cols(("ST_RACUNA","text"),("PARTNER_ID","number"),("DATUM","date"),("ZNESEK","number"),("PLACANO","text"),
              ("OPOMBA","text"))
rac=[
 ["2025-0101",1,"2025-09-02 00:00:00",1250.40,"D",None],
 ["2025-0102",2,"2025-09-05 00:00:00",86.10,"D",None],
 ["2025-0103",3,"2025-09-19 00:00:00",412.00,"D",None],
 ["2025-0104",5,"2025-10-01 00:00:00",2990.75,"D","plačano v dveh obrokih"],
 ["2025-0105",7,"2025-10-14 00:00:00",58.20,"D",None],
 ["2025-0106",1,"2025-10-29 00:00:00",731.00,"N","opomin poslan"],
 ["2025-0107",8,"2025-11-07 00:00:00",149.99,"D",None],
 ["2025-0108",2,"2025-11-18 00:00:00",1804.30,"N",None],
 ["2025-0109",5,"2025-11-28 00:00:00",64.00,"N",None],
 ["2025-0110",1,"2025-12-02 00:00:00",3380.00,"N",None],
 ["2025-0111",8,"2025-12-11 00:00:00",512.45,"N",None],
 ["2025-0112",3,"2025-12-12 00:00:00",None,"N","znesek še ni potrjen"],
]
q(r"^select \* from (kalm\.)?racuni( order by st_racuna)?;?$", RAC_COLS, rac)

ok(r"^begin (kalm\.)?porocilo_zaloge;? end;?$", output=[
 "Poročilo o zalogi na dan 14.12.2025",
 "Artiklov: 10, brez zaloge: 1, zaloga neznana: 1",
 "Vrednost zaloge: 5.842,51 EUR",
 ""])
fail(r"^select naziv, cenaa from (kalm\.)?artikli;?$", 904, 'ORA-00904: "CENAA": invalid identifier', offset=14)

# ---------------- VEXA_UTIL.VEXA_EXS: two stored scripts, and the demo script once loaded ----------------
EXS_COLS=cols(("SCRIPT_NAME","text"),("SCRIPT_COUNTER","number"),("SCRIPT_STAT","text"),("SCRIPT_CONT","long"),
              ("SCRIPT_ERR","text"),("SCRIPT_OWNER","text"),("SCRIPT_DATE","date"))
def rid(script, n): return "AAAR3sAAEAAAA%s%04d" % ({"UPG_101":"A","UPG_102":"B","UPG_103":"C"}[script], n)
S101=[
 ("create table kalm.sifranti (vrsta varchar2(10) not null, koda varchar2(10) not null, opis varchar2(60))","X",None),
 ("alter table kalm.sifranti add constraint sifranti_pk primary key (vrsta, koda)","X",None),
 ("insert into kalm.sifranti (vrsta, koda, opis) values ('DDV', 'S22', 'splošna stopnja 22 %')","X",None),
 ("insert into kalm.sifranti (vrsta, koda, opis) values ('DDV', 'N95', 'znižana stopnja 9,5 %')","X",None),
]
S102=[
 ("alter table kalm.racuni add (opomba varchar2(200))","X",None),
 ("create or replace view kalm.v_promet as select partner_id, sum(znesek) promet, max(datum) zadnji from kalm.racuni group by partner_id","X",None),
 ("alter package kalm.pck_obracun compile body","E","ORA-24344: success with compilation error"),
 ("update kalm.racuni set placano = 'N' where placano is null","N",None),
 ("create index kalm.racuni_datum_i on kalm.racuni (datum)","N",None),
]
# The demo script as the loader stores it, and what each statement does when run.
S103=[
 ("alter table kalm.artikli add (enota varchar2(10))", None),
 ("update kalm.artikli set enota = 'kos' where enota is null", None),
 ("drop index kalm.artikli_naziv_i",
  (1418, "ORA-01418: specified index does not exist", 11)),
 ("create index kalm.artikli_naziv_i on kalm.artikli (upper(naziv))", None),
 ("create or replace view kalm.v_cenik as\n  select sifra, naziv, cena, enota from kalm.artikli", None),
 ("insert into kalm.sifranti (vrsta, koda, opis) values ('ENOTA', 'KOS', 'kos')", None),
]
DATES={"UPG_101":"2025-11-20 09:14:02","UPG_102":"2025-12-01 16:40:27","UPG_103":"2025-12-14 10:00:00"}
def rows_of(script, stmts):
    return [[script, i+1, s[1], s[0], s[2], "KALM", DATES[script], rid(script,i+1)] for i,s in enumerate(stmts)]
def states103(done):
    # the status of every UPG_103 row after `done` statements were recorded
    out=[]
    for i,(text,err) in enumerate(S103):
        if i < done:
            out.append((text, "E" if err else "X", err[1] if err else None))
        else:
            out.append((text, "N", None))
    return out
LOADED_103=["loaded"]+[str(k) for k in range(1,len(S103)+1)]
def done_of(state): return 0 if state=="loaded" else int(state)

# the window's set-up: both optional columns exist, the large rollback segment is online
q(r"^select count\(\*\) stevec from all_tab_columns where owner='VEXA_UTIL' and table_name='VEXA_EXS'",
  cols(("STEVEC","number")), [[2]])
q(r"from v\$rollstat", cols(("USN","number"),("STATUS","text")), [[11,"ONLINE"]])

# the list of stored scripts (with and without the owner)
for st in [""]+LOADED_103:
    names=[["UPG_103",len(S103)]] if st else []
    names+= [["UPG_102",len(S102)],["UPG_101",len(S101)]]
    q(r"^select (/\*\+ INDEX\(vexa_exs, VEXA_EX1\)\*/ )?script_name,count\(\*\) from vexa_util\.vexa_exs",
      cols(("SCRIPT_NAME","text"),("COUNT(*)","number")), names, when={"UPG_103":st})

# the statements of one script, by status filter
EXS_ROWID=EXS_COLS+cols(("ROWID","rowid"))
STMTS=r"^SELECT exs\.\*,exs\.rowid FROM VEXA_UTIL\.VEXA_EXS exs WHERE"
def statement_rules(script, rows, when=None):
    for stat in "NXED":
        q(STMTS, EXS_ROWID, [r for r in rows if r[2]==stat], binds={"SKRIPTA":script,"stat":stat}, when=when)
    q(STMTS, EXS_ROWID, rows, binds={"SKRIPTA":script}, when=when)
statement_rules("UPG_101", rows_of("UPG_101", S101))
def states102(done):
    # UPG_102 stopped at its third statement; running it again executes the last two
    out=[]
    for i,(text,stat,err) in enumerate(S102):
        out.append((text, "X" if stat=="N" and i+1<=done else stat, err))
    return out
STATES_102=[("",3),("4",4),("5",5)]
for st,done in STATES_102:
    statement_rules("UPG_102", rows_of("UPG_102", states102(done)), when={"UPG_102":st})
for st in LOADED_103:
    statement_rules("UPG_103", rows_of("UPG_103", states103(done_of(st))), when={"UPG_103":st})
q(STMTS, EXS_ROWID, [], binds={"SKRIPTA":"UPG_103"}, when={"UPG_103":""})
q(STMTS, EXS_ROWID, [])

# the statement text read back in full
for script, stmts in (("UPG_101",S101),("UPG_102",S102),("UPG_103",[(t,) for t,_ in S103])):
    for i,s in enumerate(stmts):
        ok(r"^DECLARE vred VARCHAR2\(30000\):=''; CURSOR curLong IS", out={"vred":s[0]},
           binds={"skripta":script,"stevec":i+1})

# counters of the run
for st in [""]+LOADED_103:
    rows=states103(done_of(st)) if st else []
    for stat in "NXED":
        q(r"^SELECT count\(\*\) stevec FROM VEXA_UTIL\.VEXA_EXS", cols(("STEVEC","number")),
          [[sum(1 for r in rows if r[1]==stat)]], binds={"SKRIPTA":"UPG_103","stat":stat}, when={"UPG_103":st})
    q(r"^SELECT count\(\*\) stevec FROM VEXA_UTIL\.VEXA_EXS", cols(("STEVEC","number")), [[len(rows)]],
      binds={"SKRIPTA":"UPG_103"}, when={"UPG_103":st})
for st,done in STATES_102:
    rows=states102(done)
    for stat in "NXED":
        q(r"^SELECT count\(\*\) stevec FROM VEXA_UTIL\.VEXA_EXS", cols(("STEVEC","number")),
          [[sum(1 for r in rows if r[1]==stat)]], binds={"SKRIPTA":"UPG_102","stat":stat}, when={"UPG_102":st})
    q(r"^SELECT count\(\*\) stevec FROM VEXA_UTIL\.VEXA_EXS", cols(("STEVEC","number")), [[len(rows)]],
      binds={"SKRIPTA":"UPG_102"}, when={"UPG_102":st})
for script, stmts in (("UPG_101",S101),):
    for stat in "NXED":
        q(r"^SELECT count\(\*\) stevec FROM VEXA_UTIL\.VEXA_EXS", cols(("STEVEC","number")),
          [[sum(1 for r in stmts if r[1]==stat)]], binds={"SKRIPTA":script,"stat":stat})
    q(r"^SELECT count\(\*\) stevec FROM VEXA_UTIL\.VEXA_EXS", cols(("STEVEC","number")), [[len(stmts)]],
      binds={"SKRIPTA":script})

# storing the demo script: refused once it is there, as a real repository refuses it
q(r"^select count\(\*\) stevilo from vexa_util\.vexa_exs where script_name=:skripta", cols(("STEVILO","number")),
  [[0]], binds={"skripta":"UPG_103"}, when={"UPG_103":""})
q(r"^select count\(\*\) stevilo from vexa_util\.vexa_exs where script_name=:skripta", cols(("STEVILO","number")),
  [[len(S103)]], binds={"skripta":"UPG_103"})
q(r"^select count\(\*\) stevilo from vexa_util\.vexa_exs where script_name=:skripta", cols(("STEVILO","number")),
  [[len(S101)]], binds={"skripta":"UPG_101"})
q(r"^select count\(\*\) stevilo from vexa_util\.vexa_exs where script_name=:skripta", cols(("STEVILO","number")),
  [[len(S102)]], binds={"skripta":"UPG_102"})
ok(r"^insert into vexa_util\.vexa_exs \(script_name,script_counter,script_stat,script_cont,script_err",
   rows=1, sets={"UPG_103":"loaded"}, binds={"script_name":"UPG_103"})

# running it: a statement and its record by ROWID in one call, as the runner sends them; what that block
# cannot run the same way (a unit that may compile with errors, a view) goes on its own, then its record
DIRECT=re.compile(r"^(create\s+(or\s+replace\s+)?((non)?editionable\s+|(no)?force\s+|and\s+(resolve|compile)\s+)*"
                  r"(package|procedure|function|trigger|type|view|library|java|materialized\s+view)\b"
                  r"|alter\s+(package|procedure|function|trigger|type|view|library|java|materialized\s+view)\b"
                  r"|select\b|with\b|\(|set\s+transaction\b|set\s+role\b|alter\s+session\b)", re.I)
RECORD=r"^declare e varchar2\(32767\) := substrb\(:err, 1, 2000\); begin update vexa_util\.vexa_exs"
ONE_CALL=r"^declare s clob := :t1;"
def run_rules(script, n, text, err=None, rows=0, warning=None, sets=None):
    if DIRECT.match(text.strip()):
        if err and not warning:
            fail("^"+re_escape(collapse(text))+"$", err[0], err[1], offset=err[2])
        else:
            ok(text, exact=True, rows=rows, warning=warning)
        ok(RECORD, out={"N":1}, binds={"rid":rid(script,n)}, sets=sets)
    elif err:
        # the window's worker records a tolerated failure as done, the direct way as failed
        for stat in "XE":
            ok(ONE_CALL, out={"STAT":stat,"ERR":err[1],"ORA":-err[0],"N":1,"DONE":1},
               binds={"t1":text,"rid":rid(script,n),"fail_stat":stat}, sets=sets)
    else:
        ok(ONE_CALL, out={"STAT":"X","ERR":None,"ORA":0,"N":1,"DONE":1}, binds={"t1":text,"rid":rid(script,n)},
           sets=sets)

for i,(text,err) in enumerate(S103):
    run_rules("UPG_103", i+1, text, err, rows=len(art) if text.startswith("update") else (1 if text.startswith("insert") else 0),
              sets={"UPG_103":str(i+1)})

for i,(text,stat,err) in enumerate(S102):
    if i==2:
        run_rules("UPG_102", i+1, text, warning={"code":24344,"message":err})
    elif stat=="N":
        run_rules("UPG_102", i+1, text, rows=5 if text.startswith("update") else 0, sets={"UPG_102":str(i+1)})
    else:
        ok(RECORD, out={"N":1}, binds={"rid":rid("UPG_102",i+1)})

# the repository as a query shows it, and the statistics page: both follow the runs of UPG_102 and UPG_103
for st102,done102 in STATES_102:
    for st in [""]+LOADED_103:
        rows=[r[:7] for r in rows_of("UPG_101",S101)+rows_of("UPG_102",states102(done102))]
        if st:
            rows+= [r[:7] for r in rows_of("UPG_103", states103(done_of(st)))]
        when={"UPG_102":st102,"UPG_103":st}
        q(r"^select \* from vexa_util\.vexa_exs( order by script_name, ?script_counter)?;?$", EXS_COLS, rows, when=when)
        stat_rows=[]
        for name in ("UPG_103","UPG_102","UPG_101"):
            stats=[r[2] for r in rows if r[0]==name]
            for letter in sorted(set(stats), reverse=True):
                stat_rows.append([name, DATES[name], letter, stats.count(letter)])
        q(r"^select /\*\+ INDEX\(vexa_exs, VEXA_EX1\)\*/ script_name,script_date,script_stat,count\(\*\) stevec",
          cols(("SCRIPT_NAME","text"),("SCRIPT_DATE","date"),("SCRIPT_STAT","text"),("STEVEC","number")), stat_rows,
          when=when)

# ---------------- the errors window: objects of KALM, two of them invalid ----------------
OBJ_COLS=cols(("OBJECT_NAME","text"),("OBJECT_TYPE","text"),("STATUS","text"),("LAST_MODIFICATION","text"),
              ("TIMESTAMP","text"),("POZ","text"))
objs=[
 ("PCK_OBRACUN","PACKAGE","VALID","2025-11-20:09:15:40","A"),
 ("PCK_OBRACUN","PACKAGE BODY","INVALID","2025-12-01:16:41:02","B"),
 ("PCK_ZALOGA","PACKAGE","VALID","2025-06-03:08:02:11","A"),
 ("PCK_ZALOGA","PACKAGE BODY","VALID","2025-06-03:08:02:13","B"),
 ("POROCILO_ZALOGE","PROCEDURE","VALID","2025-06-03:08:02:15","C"),
 ("TRG_RACUNI_BIU","TRIGGER","VALID","2025-09-01:12:30:00","C"),
 ("V_PROMET","VIEW","INVALID","2025-12-01:16:40:58","C"),
]
def objrow(o):
    t=o[3]
    last="%s.%s.%s  %s                " % (t[8:10],t[5:7],t[0:4],t[11:16])
    return [o[0], o[1]+"     ", o[2], last, t, o[4]]
LIST=r"^select substr\(object_name,1,40\) object_name"
q(LIST, OBJ_COLS, [objrow(o) for o in objs], binds={"lastnik":"KALM","stat":"ALL"})
q(LIST, OBJ_COLS, [objrow(o) for o in objs if o[2]=="INVALID"], binds={"lastnik":"KALM"})
q(LIST, OBJ_COLS, [])
ERR_COLS=cols(("OWNER","text"),("NAME","text"),("TYPE","text"),("SEQUENCE","number"),("LINE","number"),
              ("POSITION","number"),("TEXT","text"),("ATTRIBUTE","text"),("MESSAGE_NUMBER","number"))
q(r"^select \* from all_errors where owner=:lastnik", ERR_COLS, [
  ["KALM","PCK_OBRACUN","PACKAGE BODY",1,42,12,"PL/SQL: ORA-00904: \"R\".\"POPUST\": invalid identifier","ERROR",0],
  ["KALM","PCK_OBRACUN","PACKAGE BODY",2,41,5,"PL/SQL: SQL Statement ignored","ERROR",0],
  ["KALM","V_PROMET","VIEW",1,0,0,"ORA-00904: \"ZNESEK\": invalid identifier","ERROR",0]],
  binds={"lastnik":"KALM"})
q(r"^select \* from all_errors where owner=:lastnik", ERR_COLS, [])
# compiling them again does not mend them: the demo's point is the list
ok(r'^ALTER PACKAGE "KALM"\."PCK_OBRACUN" COMPILE BODY$', warning={"code":24344,"message":"ORA-24344: success with compilation error"})
ok(r'^ALTER VIEW "KALM"\."V_PROMET" COMPILE$', warning={"code":24344,"message":"ORA-24344: success with compilation error"})
q(r"^select object_name from all_objects where owner=:lastnik and object_name=:ime", cols(("OBJECT_NAME","text")),
  [["PCK_OBRACUN"]], binds={"ime":"PCK_OBRACUN"})
q(r"^select object_name from all_objects where owner=:lastnik and object_name=:ime", cols(("OBJECT_NAME","text")),
  [["V_PROMET"]], binds={"ime":"V_PROMET"})
q(r"^select object_name from all_objects where owner=:lastnik and object_name=:ime", cols(("OBJECT_NAME","text")), [])


ANSWERS[:0]=[
 "select * from kalm.artikli   (also partnerji, racuni; optionally order by id)",
 "update kalm.artikli set cena = 0.04 where id = 3   (then select * from kalm.artikli again)",
 "begin kalm.porocilo_zaloge; end;   (prints through DBMS_OUTPUT)",
 "select naziv, cenaa from kalm.artikli   (fails: invalid identifier, with its position)",
 "select * from vexa_util.vexa_exs   (the script repository)",
 "execute Script: open UPG_103, Put into Table, Execute All",
 "Errors: the invalid objects of KALM",
]

def dump(v): return json.dumps(v, ensure_ascii=False)
out=['{ "serverVersion": "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production",',
     '  "answers": [']
out.append(",\n".join("    "+dump(a) for a in ANSWERS)+" ],")
out.append('  "rules": [')
rules=R
lines=[]
for r in rules:
    resp=r.get("responses")
    head={k:v for k,v in r.items() if k!="responses"}
    s="    "+dump(head)[:-1]
    if resp:
        parts=[]
        for x in resp:
            if "rows" in x and len(x["rows"])>1:
                y={k:v for k,v in x.items() if k!="rows"}
                t=dump(y)[:-1]+', "rows": [\n'+",\n".join("          "+dump(row) for row in x["rows"])+" ] }"
            else:
                t=dump(x)
            parts.append(t)
        s+=', "responses": [\n      '+",\n      ".join(parts)+" ] }"
    else:
        s+=" }"
    lines.append(s)
out.append(",\n".join(lines)+" ] }")
text="\n".join(out)+"\n"
json.loads(text)
out_path=os.path.join(os.path.dirname(os.path.abspath(__file__)), 'demo.json')
with open(out_path, 'w', encoding='utf-8') as f:
    f.write(text)
print(len(rules), 'rules written to', out_path)
