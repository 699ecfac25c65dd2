#pragma once

#include "core/db/replay/ReplayBackend.h"
#include "ui/shell/Messenger.h"
#include "ui/shell/TfmConnect.h"
#include "ui/shell/TfmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>

namespace shelltest {

// Takes the place of the message boxes: keeps what the user would have read, answers questions from a list.
class CapturingMessenger : public vexa::ui::Messenger {
public:
    struct Entry {
        QString kind; // "error", "information" or "question"
        QString text;
    };

    CapturingMessenger() { install(this); }
    ~CapturingMessenger() override { install(nullptr); }

    void error(QWidget*, const QString& text) override { entries.push_back({QStringLiteral("error"), text}); }
    void information(QWidget*, const QString& text) override
    {
        entries.push_back({QStringLiteral("information"), text});
    }
    bool question(QWidget*, const QString& text) override
    {
        entries.push_back({QStringLiteral("question"), text});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }

    QStringList texts(const QString& kind) const
    {
        QStringList out;
        for (const Entry& e : entries) {
            if (e.kind == kind)
                out << e.text;
        }
        return out;
    }

    std::vector<Entry> entries;
    std::deque<bool> answers;
};

// Runs `step` on the modal dialog of type T as soon as one shows (within `timeoutMs`). Tests call it before
// the action that opens the dialog, since that action does not return until the dialog closes.
template <typename T> void onModal(std::function<void(T*)> step, int timeoutMs = 5000)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step, started, timeoutMs] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            if (!dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            step(dialog);
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

inline void fillLogon(vexa::ui::TfmConnect* d, const QString& user, const QString& password,
                      const QString& database)
{
    d->edUser()->setText(user);
    d->edPassword()->setText(password);
    if (d->cbDatabases()->isEditable())
        d->cbDatabases()->setEditText(database);
    else
        d->cbDatabases()->setCurrentIndex(d->cbDatabases()->findText(database));
}

// Answers the next logon dialog with this logon and Connect.
inline void logOnAtNextDialog(const QString& user, const QString& password, const QString& database)
{
    onModal<vexa::ui::TfmConnect>([user, password, database](vexa::ui::TfmConnect* d) {
        fillLogon(d, user, password, database);
        d->btConnect()->click();
    });
}

inline std::shared_ptr<vexa::db::Scenario> scenario(const QString& name)
{
    QString error;
    auto sc = vexa::db::Scenario::fromFile(QStringLiteral(VEXA_TEST_DATA_DIR "/scenarios/") + name, &error);
    if (!sc)
        qFatal("%s", qPrintable(error));
    return sc;
}

// A folder for MONITOR.INI and the alias file, and the Oracle client's names from the test data.
class Site {
public:
    Site()
    {
        qputenv("TNS_ADMIN", VEXA_TEST_DATA_DIR "/tnsnames/admin");
        qunsetenv("ORACLE_HOME");
    }

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    void writeFile(const QString& name, const QByteArray& text) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(f.fileName()));
        f.write(text);
    }

    vexa::ui::TfmMain::StartOptions options(std::shared_ptr<vexa::db::Scenario> sc = nullptr) const
    {
        vexa::ui::TfmMain::StartOptions o;
        o.settingsFile = path(QStringLiteral("MONITOR.INI"));
        o.programDir = m_dir.path();
        if (sc)
            o.backend = std::make_unique<vexa::db::ReplayBackend>(sc);
        return o;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace shelltest
