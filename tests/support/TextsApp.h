#pragma once

#include "core/common/Language.h"

#include <QCoreApplication>

namespace vexa::test {

// The application object of an engine test that checks its texts in both languages: English until
// slovenian() installs the compiled translations that the program itself ships, English again after english()
// or at the end of the test.
class TextsApp {
public:
    TextsApp() : m_app(m_argc, m_argv) {}
    ~TextsApp() { english(); }
    TextsApp(const TextsApp&) = delete;
    TextsApp& operator=(const TextsApp&) = delete;

    bool slovenian() { return common::installLanguage(QStringLiteral("SLO")); }
    void english() { common::installLanguage(QStringLiteral("ANG")); }

private:
    int m_argc = 1;
    char m_name[16] = "vexa_core_tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app;
};

} // namespace vexa::test
