#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <memory>
#include <vector>

namespace vexa::ui {

bool installLanguage(const QString& language)
{
    static std::vector<std::unique_ptr<QTranslator>> slovenian;
    const auto removeAll = [] {
        for (const auto& t : slovenian)
            QCoreApplication::removeTranslator(t.get());
        slovenian.clear();
    };
    if (language != QLatin1String("SLO")) {
        removeAll();
        return false;
    }
    if (!slovenian.empty())
        return true;
    // Every area of the program has its own file, embedded by qt_add_translations; together they make up
    // the language. Should they be missing, the program runs in English rather than stop.
    const QStringList files =
        QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("*_sl.qm")}, QDir::Files);
    for (const QString& name : files) {
        auto translator = std::make_unique<QTranslator>();
        // An area without any translated text yet compiles to an empty file, which Qt refuses to install.
        if (translator->load(QStringLiteral(":/i18n/") + name) && !translator->isEmpty()
            && QCoreApplication::installTranslator(translator.get()))
            slovenian.push_back(std::move(translator));
    }
    return !slovenian.empty();
}

} // namespace vexa::ui
