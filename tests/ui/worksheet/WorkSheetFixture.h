#pragma once

// A main session on the test instance and one worksheet on it, for the worksheet's window tests. Tests add
// their own rules first (the first matching rule answers); the test file's open() adds how the statistics
// and the history table answer, then openWindow() adds what every worksheet asks at its start and creates
// the window.

#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/Transcript.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/shell/Texts.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/worksheet/TfmWorkSheet.h"

#include <QPointer>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

namespace vexa::test {

// Rows of text columns, for the results the tests script.
inline db::ResultSet textRows(const QStringList& names, const std::vector<std::vector<db::Value>>& values)
{
    db::ResultSet rs;
    for (const QString& n : names)
        rs.columns.push_back({n, db::ColumnType::Text});
    for (const auto& r : values)
        rs.rows.push_back(r);
    return rs;
}

struct WorkSheetFixture {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc, QStringLiteral("osOracle")),
                        QStringLiteral("osOracle")};
    shell::AppState state;
    RecordingMessenger messenger;
    QPointer<ui::TfmWorkSheet> ws;
    ui::TfmWorkSheet::Hooks hooks;

    explicit WorkSheetFixture(const QString& language = QStringLiteral("ANG"))
    {
        common::installLanguage(language);
        state.currLanguage = language;
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.ORACLEVersion = QStringLiteral("19");
        state.currMacroFile = QStringLiteral("/nonexistent/VEXA_SQL.MCR");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
    }
    ~WorkSheetFixture()
    {
        if (ws) {
            ws->close();
            QTRY_VERIFY(ws.isNull());
        }
        common::installLanguage(QStringLiteral("ANG"));
    }

    void openWindow()
    {
        sc->expect(QStringLiteral("begin dbms_output.enable(200000); end;"));
        sc->expect(QStringLiteral("select sys_context('USERENV','SID') sid from dual"))
            .returns(oneValue("SID", db::ColumnType::Number, db::Value::integer(42)));
        sc->expect(QStringLiteral("select  sysdate cas from dual"))
            .returns(oneValue("CAS", db::ColumnType::Date,
                              db::Value::date(QDateTime(QDate(2026, 12, 13), QTime(10, 0)))));
        db::ResultSet noErrors;
        for (const char* name : {"OBJECT", "LINE", "POSITION", "TEXT"})
            noErrors.columns.push_back({QLatin1String(name), db::ColumnType::Text});
        sc->expectMatch(QStringLiteral("from sys\\.obj\\$ o, sys\\.error\\$ e")).returns(noErrors);
        ws =
            new ui::TfmWorkSheet(session, state, shell::sharedTexts(state.currLanguage), 1, messenger, hooks);
        ws->show();
    }

    // Runs the editor text with F9 and waits for the completion.
    void run(const QString& text)
    {
        ws->meWork()->setText(text);
        QSignalSpy done(ws.data(), &ui::TfmWorkSheet::statementCompleted);
        QTest::keyClick(ws->meWork()->textWidget(), Qt::Key_F9);
        if (ws->isRunning())
            QVERIFY(done.wait(5000));
    }

    // The statements sent beyond those every run sends (statistics, server time, compile errors, session
    // id, output capture), whitespace collapsed. Of the history table's statements, the load at the start is
    // always left out, the others too unless `keepHistoryWrites`.
    QStringList sentBesidesEveryRun(bool keepHistoryWrites) const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if ((e.call == "open" || e.call == "execute") && !e.sql.contains("sess_io") &&
                !e.sql.contains("sysdate cas") && !e.sql.contains("sys.error$") &&
                !e.sql.contains("USERENV") && !e.sql.contains("dbms_output.enable") &&
                !e.sql.startsWith("select * from vexa_util.vexa_hist") &&
                (keepHistoryWrites || !e.sql.contains("vexa_util.vexa_hist")))
                out << db::collapseWhitespace(e.sql);
        }
        return out;
    }
    int page() const { return ws->pcWork()->currentIndex(); }

private:
    static db::ResultSet oneValue(const char* column, db::ColumnType type, const db::Value& value)
    {
        db::ResultSet rs;
        rs.columns.push_back({QLatin1String(column), type});
        rs.rows.push_back({value});
        return rs;
    }
};

} // namespace vexa::test
