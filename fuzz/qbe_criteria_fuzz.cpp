// Query-by-example criteria are typed by the user under a result's columns: whatever is typed, the statement
// sent must consist of the query and conditions built only from fixed words, quoted column names and bind
// variables, with one bind per placeholder; a refusal sends nothing.
#include "core/worksheet/QueryByExample.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;
using namespace vexa::worksheet;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "qbe_criteria_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

const QString kBase = QStringLiteral("select t.rowid, t.ime, t.n, t.d, t.opis from t");

const QList<db::ColumnInfo>& columns()
{
    static const QList<db::ColumnInfo> c{{"ROWID", db::ColumnType::RowId},
                                         {"IME", db::ColumnType::Text},
                                         {"N", db::ColumnType::Number},
                                         {"D", db::ColumnType::Date},
                                         {"OPIS", db::ColumnType::Long}};
    return c;
}

// One condition as the builder may write it: nothing of the typed text, only names, words and binds.
const QRegularExpression& conditionForm()
{
    static const QRegularExpression form(QStringLiteral(
        "^(trunc\\(qbe\\.\"(ROWID|IME|N|D)\"\\)|qbe\\.\"(ROWID|IME|N|D)\") "
        "((=|<>|<|>|<=|>=) :B"
        "|(not )?like :B"
        "|(not )?in \\(:B(, :B)*\\)"
        "|(not )?between :B and :B"
        "|is (not )?null)$"));
    return form;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList criteria = text.split(QLatin1Char('\n'));
    const QbeQuery q =
        buildQueryByExample(kBase, columns(), criteria, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (!q.ok) {
        check(!q.error.isEmpty() && q.sql.isEmpty() && q.binds.empty() && q.conditions.isEmpty());
        check(q.column >= -1 && q.column < columns().size());
        return 0;
    }
    check(q.column == -1);
    qsizetype typed = 0;
    for (qsizetype i = 0; i < criteria.size() && i < columns().size(); ++i)
        typed += criteria[i].trimmed().isEmpty() ? 0 : 1;
    check(q.conditions.size() == typed);
    if (typed == 0) {
        check(q.sql == kBase && q.binds.empty());
        return 0;
    }
    const QString head = QStringLiteral("select * from (\n") + kBase + QStringLiteral("\n) qbe\nwhere ");
    check(q.sql.startsWith(head));
    // Binds are numbered in order; each placeholder stands once.
    QString where = q.sql.mid(head.size());
    for (std::size_t i = q.binds.size(); i >= 1; --i) {
        const QString name = QStringLiteral("VEXA_QBE_%1").arg(i);
        check(q.binds[i - 1].name == name);
        check(where.count(QLatin1Char(':') + name) == 1);
        where.replace(QLatin1Char(':') + name, QStringLiteral(":B"));
    }
    const QStringList conditions = where.split(QStringLiteral("\n  and "));
    check(conditions.size() == typed);
    for (const QString& c : conditions)
        check(conditionForm().match(c).hasMatch());
    return 0;
}
