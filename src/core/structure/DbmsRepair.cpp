#include "DbmsRepair.h"

#include "core/db/OraError.h"
#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QPair>
#include <vector>

namespace vexa::structure {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa::structure", text);
}

qint64 runCounting(db::Session& s, const QString& sql, const QString& out,
                   const std::vector<QPair<QString, QString>>& binds)
{
    db::Statement st(s);
    st.setSql(sql);
    for (const auto& [name, value] : binds)
        st.bind(name, db::Value::text(value));
    st.declareVariable(out, db::BindType::Integer, db::BindDirection::Out);
    st.execute();
    return st.variable(out).toInt();
}

void runPlainBlock(db::Session& s, const QString& sql, const QString& owner, const QString& table)
{
    db::Statement st(s);
    st.setSql(sql);
    st.bind(QStringLiteral("upor"), db::Value::text(owner));
    st.bind(QStringLiteral("tabela"), db::Value::text(table));
    st.execute();
}

} // namespace

QString nizPoprIndex()
{
    return tr("Some of indexes are broken !");
}

QString adminTablesSql()
{
    return QStringLiteral(
        "BEGIN    Dbms_Repair.Admin_Tables (    table_name => 'REPAIR_TABLE',    table_type => "
        "Dbms_Repair.Repair_Table,    action => Dbms_Repair.Create_Action,    tablespace => "
        "'USERS');  Dbms_Repair.Admin_Tables (    table_name => 'ORPHAN_KEY_TABLE',    "
        "table_type => Dbms_Repair.Orphan_Table,    action => Dbms_Repair.Create_Action,    "
        "tablespace => 'USERS');END;");
}

QString checkObjectSql()
{
    return QStringLiteral("DECLARE\n"
                          "  v_num_corrupt INT;\n"
                          "BEGIN\n"
                          "  v_num_corrupt := 0;\n"
                          "  Dbms_Repair.Check_Object (\n"
                          "    schema_name => :upor,\n"
                          "    object_name => :tabela,\n"
                          "    object_type => Dbms_Repair.Table_Object,\n"
                          "    repair_table_name => 'REPAIR_TABLE',\n"
                          "    corrupt_count => v_num_corrupt);\n"
                          "  :napak := v_num_corrupt;\n"
                          "END;");
}

QString fixCorruptBlocksSql()
{
    return QStringLiteral("DECLARE\n"
                          "  v_num_fix INT;\n"
                          "BEGIN\n"
                          "  v_num_fix := 0;\n"
                          "  Dbms_Repair.Fix_Corrupt_Blocks (\n"
                          "    schema_name => :upor,\n"
                          "    object_name => :tabela,\n"
                          "    object_type => Dbms_Repair.Table_Object,\n"
                          "    repair_table_name => 'REPAIR_TABLE',\n"
                          "    fix_count => v_num_fix);\n"
                          "  :popravljeno := v_num_fix;\n"
                          "END;");
}

QString dumpOrphanKeysSql()
{
    return QStringLiteral("DECLARE\n"
                          "  v_num_keys INT;\n"
                          "BEGIN\n"
                          "  v_num_keys := 0;\n"
                          "  Dbms_Repair.Dump_Orphan_Keys (\n"
                          "    schema_name => :lastnik,\n"
                          "    object_name => :indeks,\n"
                          "    object_type => Dbms_Repair.Index_Object,\n"
                          "    repair_table_name => 'REPAIR_TABLE',\n"
                          "    orphan_table_name => 'ORPHAN_KEY_TABLE',\n"
                          "    key_count => v_num_keys);\n"
                          "  :kljucev := v_num_keys;\n"
                          "END;");
}

QString rebuildFreelistsSql()
{
    return QStringLiteral("BEGIN\n"
                          "  Dbms_Repair.Rebuild_Freelists (\n"
                          "    schema_name => :upor,\n"
                          "    object_name => :tabela,\n"
                          "    object_type => Dbms_Repair.Table_Object);\n"
                          "END;");
}

QString skipCorruptBlocksSql()
{
    return QStringLiteral("BEGIN\n"
                          "  Dbms_Repair.Skip_Corrupt_Blocks (\n"
                          "    schema_name => :upor,\n"
                          "    object_name => :tabela,\n"
                          "    object_type => Dbms_Repair.Table_Object,\n"
                          "    flags => Dbms_Repair.Skip_Flag);\n"
                          "END;");
}

QString createAdminTables(db::Session& s)
{
    try {
        db::executePlain(s, adminTablesSql());
    } catch (const db::OraError& e) {
        return e.message();
    }
    return QString();
}

RepairOutcome findCorruptBlocks(db::Session& s, const QString& owner, const QString& table)
{
    RepairOutcome o;
    try {
        o.count = runCounting(s, checkObjectSql(), QStringLiteral("napak"),
                              {{QStringLiteral("upor"), owner}, {QStringLiteral("tabela"), table}});
    } catch (const db::OraError& e) {
        o.ok = false;
        o.message = e.message();
    }
    return o;
}

RepairOutcome fixCorruptBlocks(db::Session& s, const QString& owner, const QString& table)
{
    RepairOutcome o;
    try {
        o.count = runCounting(s, fixCorruptBlocksSql(), QStringLiteral("popravljeno"),
                              {{QStringLiteral("upor"), owner}, {QStringLiteral("tabela"), table}});
        if (o.count <= 0)
            return o;
        std::vector<QPair<QString, QString>> indexes;
        {
            db::Query q(s);
            q.setSql(QStringLiteral("select owner, index_name from all_indexes where table_owner = :upor and "
                                    "table_name = :tabela order by owner, index_name"));
            q.bind(QStringLiteral("upor"), db::Value::text(owner));
            q.bind(QStringLiteral("tabela"), db::Value::text(table));
            q.open();
            for (; !q.eof(); q.next())
                indexes.push_back({q.value(0).toString(), q.value(1).toString()});
        }
        for (const auto& [indexOwner, index] : indexes)
            o.orphanKeys +=
                runCounting(s, dumpOrphanKeysSql(), QStringLiteral("kljucev"),
                            {{QStringLiteral("lastnik"), indexOwner}, {QStringLiteral("indeks"), index}});
        runPlainBlock(s, rebuildFreelistsSql(), owner, table);
        runPlainBlock(s, skipCorruptBlocksSql(), owner, table);
    } catch (const db::OraError& e) {
        o.ok = false;
        o.message = e.message();
    }
    return o;
}

} // namespace vexa::structure
