#pragma once

// The PL/SQL editor on the test instance, for the window tests.

#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/worksheet/Macros.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/plsql/TfmEditPL.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace vexa::test {

using ui::TfmEditPL;

// The main session on the test instance, a folder for files, and the editor under test.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    QTemporaryDir dir;
    bool worksheetInTransaction = false;
    QPointer<TfmEditPL> w;

    explicit Env(const QString& language = QStringLiteral("ANG"),
                 const std::function<void(TfmEditPL::Hooks&)>& moreHooks = {}, const QByteArray& macros = {})
    {
        common::installLanguage(language);
        // The macro tables are the program's; every editor here reads its own file.
        state.currMacroFile = file(QStringLiteral("VEXA_SQL.MCR"), macros);
        worksheet::resetMacroTables();
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        TfmEditPL::Hooks hooks;
        hooks.sessionInTransaction = [this] { return worksheetInTransaction; };
        if (moreHooks)
            moreHooks(hooks);
        w = new TfmEditPL(session, state, std::move(hooks));
        w->setRecentFilesPath(dir.filePath(QStringLiteral("PL_SQL.INI")));
        w->setXlatePath(dir.filePath(QStringLiteral("XLATE")));
        w->show();
    }
    ~Env()
    {
        if (w) {
            w->meEdit()->setLines({}); // no change check question
            delete w.data();
        }
        common::installLanguage(QStringLiteral("ANG"));
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    bool compile()
    {
        QSignalSpy done(w.data(), &TfmEditPL::compileFinished);
        w->spCompileClick();
        return done.wait(5000);
    }
};

} // namespace vexa::test
