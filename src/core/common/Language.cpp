#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace vexa::common {

namespace {

struct Installed {
    std::vector<std::unique_ptr<QTranslator>> program;
    std::unique_ptr<QTranslator> qt;
};

Installed& installed()
{
    static Installed i;
    return i;
}

bool install(QTranslator& translator)
{
    // A library without any translated text yet compiles to an empty file, which Qt refuses to install.
    return !translator.isEmpty() && QCoreApplication::installTranslator(&translator);
}

} // namespace

bool installLanguage(const QString& language)
{
    Installed& i = installed();
    if (language != QLatin1String("SLO")) {
        for (const auto& t : i.program)
            QCoreApplication::removeTranslator(t.get());
        i.program.clear();
        if (i.qt)
            QCoreApplication::removeTranslator(i.qt.get());
        i.qt.reset();
        return false;
    }
    if (!i.program.empty())
        return true;
    // Each library embeds its compiled texts under :/i18n (qt_add_translations); together they make up the
    // language. Should they be missing, the program runs in English rather than stop.
    const QStringList files =
        QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("*_sl.qm")}, QDir::Files);
    for (const QString& name : files) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral(":/i18n/") + name) && install(*translator))
            i.program.push_back(std::move(translator));
    }
    // Qt's own texts come with Qt's translations package; without it Qt's dialogs stay English.
    const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& base : {QStringLiteral("qtbase_sl"), QStringLiteral("qt_sl")}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(base, qtDir) && install(*translator)) {
            i.qt = std::move(translator);
            break;
        }
    }
    return !i.program.empty();
}

} // namespace vexa::common
