#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

namespace vexa::test {

// Serves the Slovenian texts straight from the translation sources, so that a test checks what the
// translators will ship (and that every source text of the code has its translation there). Engines'
// tests install it on their QCoreApplication; the windows load the compiled files instead.
class TsTranslator : public QTranslator {
public:
    void addSource(const QByteArray& xml)
    {
        QXmlStreamReader r(xml);
        QString context, source;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("name"))
                context = r.readElementText();
            else if (r.name() == QLatin1String("source"))
                source = r.readElementText();
            else if (r.name() == QLatin1String("translation"))
                m_texts[{context, source}] = r.readElementText();
        }
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    }

    // Every *_sl.ts file of the project's translations folder.
    void addProjectTranslations()
    {
        const QDir dir(QStringLiteral(VEXA_TEST_DATA_DIR "/../../translations"));
        const QStringList files = dir.entryList({QStringLiteral("*_sl.ts")}, QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << "no translation sources in " << dir.path().toStdString();
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            addSource(f.readAll());
        }
    }

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const auto it = m_texts.find({QString::fromUtf8(context), QString::fromUtf8(source)});
        return it == m_texts.end() ? QString() : it->second;
    }
    bool isEmpty() const override { return m_texts.empty(); }

private:
    std::map<std::pair<QString, QString>, QString> m_texts;
};

// The application object of an engine test that checks its texts in both languages: English until
// slovenian() installs the translation sources, English again after english() or at the end of the test.
class TextsApp {
public:
    TextsApp() : m_app(m_argc, m_argv) {}
    ~TextsApp() { english(); }
    TextsApp(const TextsApp&) = delete;
    TextsApp& operator=(const TextsApp&) = delete;

    bool slovenian()
    {
        if (m_sl.isEmpty())
            m_sl.addProjectTranslations();
        m_installed = m_app.installTranslator(&m_sl);
        return m_installed;
    }
    void english()
    {
        if (m_installed)
            m_app.removeTranslator(&m_sl);
        m_installed = false;
    }

private:
    int m_argc = 1;
    char m_name[16] = "vexa_core_tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app;
    TsTranslator m_sl;
    bool m_installed = false;
};

} // namespace vexa::test
