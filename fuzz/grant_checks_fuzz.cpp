// The owner, the grantee and the rights of a grant pass end up in statement text. Whatever is typed, an
// accepted value may hold only listed right words, unquoted Oracle names and commas; a refusal says why and
// carries no value.
#include "core/common/OracleNames.h"
#include "core/scripts/GrantRights.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace vexa;

namespace {

[[noreturn]] void failAt(int line)
{
    std::fprintf(stderr, "grant_checks_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

void checkName(const QString& typed)
{
    const scripts::CheckedText r = scripts::checkGranteeOrOwner(QStringLiteral("Grantee"), typed);
    if (!r.ok) {
        check(!r.message.isEmpty() && r.value.isEmpty());
        return;
    }
    static const QRegularExpression form(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    check(r.message.isEmpty());
    check(form.match(r.value).hasMatch());
    check(r.value.size() <= 128);
    check(common::isUnquotedName(r.value));
    check(r.value == r.value.toUpper());
}

void checkRightsList(const QString& typed)
{
    const scripts::CheckedText r = scripts::checkRights(typed);
    if (!r.ok) {
        check(!r.message.isEmpty() && r.value.isEmpty());
        return;
    }
    check(!r.value.isEmpty());
    for (const QString& word : r.value.split(QLatin1Char(',')))
        check(scripts::grantableRights().contains(word));
    // The statement built from it holds nothing but the words, the quoted name and the grantee.
    const QString statement = scripts::grantStatement(false, r.value, QStringLiteral("TABLE"),
                                                      QStringLiteral("T\"X"), QStringLiteral("ZDR"));
    check(statement == QStringLiteral("GRANT ") + r.value + QStringLiteral(" ON \"T\"\"X\" TO ZDR"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkName(text);
    checkRightsList(text);
    return 0;
}
