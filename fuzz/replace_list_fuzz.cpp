// Replace lists (".rpl") come from the current folder and owner lists from a text box. Whatever the bytes:
// every entry read from a list is three names that pass the rules for unquoted names, written back and
// read again it gives the same entries, a refused owner list says why, and the generated block and count
// script hold no name that did not pass those rules.
#include "core/common/OracleNames.h"
#include "core/common/TextCodec.h"
#include "core/structure/ReplaceBlock.h"
#include "core/structure/ReplaceList.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "replace_list_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

bool checked(const structure::ColumnRef& r)
{
    return common::isUnquotedName(r.owner) && common::isUnquotedName(r.table) &&
           common::isUnquotedName(r.column);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The list file, then after a NUL byte the further owners.
    const qsizetype nul = bytes.indexOf('\0');
    const QString list = common::decodeText(nul < 0 ? bytes : bytes.left(nul));
    const QString owners = nul < 0 ? QString() : common::decodeText(bytes.mid(nul + 1));

    const structure::ReplaceListFile f = structure::parseReplaceList(list);
    for (const auto* entries : {&f.minus, &f.plus})
        for (const structure::ColumnRef& r : *entries)
            check(checked(r));
    const structure::ReplaceListFile again =
        structure::parseReplaceList(structure::writeReplaceList(f.minus, f.plus));
    check(again.minus == f.minus && again.plus == f.plus && again.errors.isEmpty());

    const structure::OwnerList l = structure::parseOwners(QStringLiteral("KALM"), owners);
    check(l.ok == l.message.isEmpty());
    if (l.ok) {
        for (const QString& o : l.owners)
            check(common::isUnquotedName(o) && !o.contains(QLatin1Char(',')));
    }

    structure::BlockRequest request;
    request.type = QStringLiteral("VARCHAR2");
    request.length = QStringLiteral("10");
    request.oldValue = QStringLiteral("'A'");
    request.newValue = QStringLiteral("'B'");
    request.columns = f.plus;
    request.columns.insert(request.columns.end(), f.minus.begin(), f.minus.end());
    const structure::BlockText b = structure::replaceBlock(request);
    check(b.ok);
    check(b.lines.size() == qsizetype(request.columns.size()) + 5);
    for (qsizetype i = 4; i + 1 < b.lines.size(); ++i) {
        const structure::ColumnRef& r = request.columns[std::size_t(i - 4)];
        check(b.lines.at(i) == QStringLiteral("    update ") + common::sqlName(r.owner) + QLatin1Char('.') +
                                   common::sqlName(r.table) + QStringLiteral(" set ") +
                                   common::sqlName(r.column) + QStringLiteral("=NoviNiz where ") +
                                   common::sqlName(r.column) + QStringLiteral("=stariNiz;"));
    }
    const structure::BlockText count = structure::countScript(request);
    check(count.ok && count.lines.size() == qsizetype(request.columns.size()));
    return 0;
}
