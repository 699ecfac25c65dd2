#pragma once

// A start of the main window with a command file, for the tests of the batch run through the windows.

#include "ShellTestSupport.h"

#include <QCheckBox>
#include <QStringList>

namespace shelltest {

inline QWidget* openWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

// The settings folder with a command file in it, and the main window started on it with the test instance.
struct BatchStart {
    Site site;
    std::shared_ptr<vexa::db::Scenario> sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
    CapturingMessenger messages;

    explicit BatchStart(const QByteArray& commands, const QStringList& extra = {})
    {
        site.writeFile(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\nCURR_OWNER=KALM\r\n");
        site.writeFile(QStringLiteral("run.txt"), commands);
        m_arguments = QStringList{QLatin1Char('@') + site.path(QStringLiteral("run.txt"))} + extra;
    }

    // Other start parameters instead of "@" and the command file's path.
    void setArguments(const QStringList& arguments) { m_arguments = arguments; }

    std::unique_ptr<vexa::ui::TfmMain> start()
    {
        vexa::ui::TfmMain::StartOptions o = site.options(sc);
        o.arguments = m_arguments;
        auto w = std::make_unique<vexa::ui::TfmMain>(std::move(o));
        // Counts the logon dialogs: an automatic one connects by itself; any other is left with Exit (which
        // ends the program) so that it cannot hold the test.
        m_watch.setInterval(5);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            auto* d = qobject_cast<vexa::ui::TfmConnect*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || d->property("counted").toBool())
                return;
            d->setProperty("counted", true);
            if (d->cbConnect()->isEnabled()) {
                ++interactiveLogons;
                if (answerInteractive) {
                    shelltest::fillLogon(d, QStringLiteral("KALM"), QStringLiteral("tiger"),
                                         QStringLiteral("PROD.WORLD"));
                    d->btConnect()->click();
                } else {
                    d->btExit()->click();
                }
            } else {
                ++automaticLogons;
            }
        });
        m_watch.start();
        w->show();
        return w;
    }

    int automaticLogons = 0;
    int interactiveLogons = 0;
    bool answerInteractive = false; // a logon dialog that waits for Connect is filled in and connects

private:
    QStringList m_arguments;
    QTimer m_watch;
};

// The current folder while it lives (a SCRIPT command with "." reads its file there).
struct InFolder {
    explicit InFolder(const QString& folder) : previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    QString previous;
};

} // namespace shelltest
