// Master-detail definition files come from disk and may be anything: reading one must give a definition
// that writes back to a file that reads the same, and every query's parameters are either refused with a
// message or at most three distinct I/S names that the text really holds.
#include "core/worksheet/MasterDetail.h"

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
    std::fprintf(stderr, "mdq_file_fuzz: check failed at line %d\n", line);
    std::abort();
}

#define check(condition) ((condition) ? void() : failAt(__LINE__))

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const MdqDefinition definition = parseMdq(text);
    check(parseMdq(mdqText(definition)) == definition);
    for (int level = 1; level <= kMasterDetailLevels; ++level) {
        const MdqLevel& l = definition.levels[std::size_t(level - 1)];
        check(!l.query.split(QLatin1Char('\n')).contains(QStringLiteral("#")));
        const int master = masterLevelOf(definition, level);
        check(master >= 0 && master < level);

        const ParameterScan scan = scanParameters(l.query);
        if (!scan.ok) {
            check(!scan.message.isEmpty() && scan.parameters.empty());
            continue;
        }
        check(int(scan.parameters.size()) <= kMaxMasterParameters);
        QStringList values;
        for (std::size_t i = 0; i < scan.parameters.size(); ++i) {
            const QString& name = scan.parameters[i].name;
            check(name.startsWith(QLatin1Char('I')) || name.startsWith(QLatin1Char('S')));
            check(l.query.contains(QLatin1Char(':') + name, Qt::CaseInsensitive));
            for (std::size_t j = 0; j < i; ++j)
                check(scan.parameters[j].name != name);
            values << scan.parameters[i].defaultValue();
        }
        const ParameterBind bind = bindParameters(scan.parameters, values);
        check(bind.ok && bind.binds.size() == scan.parameters.size());
        const QString toggled = toggleColumnInQuery(l.query, QStringLiteral("ID"));
        check(toggleColumnInQuery(toggled, QStringLiteral("ID")).split(QLatin1Char('\n')).size() >= 2);
    }
    return 0;
}
