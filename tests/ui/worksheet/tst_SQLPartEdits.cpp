// The worksheet-script's result edited in the grid: a statement that reads ROWID gives an editable result,
// Commit writes the edited row by its ROWID and then commits; a write the server refuses keeps the edit.

#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/Transcript.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "ui/worksheet/EditableResultModel.h"
#include "ui/worksheet/TfmSQLPart.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace vexa;

namespace {

// The statement reads ROWID, so its result comes back editable (runAndEdit checks this); the
// scenario answers exactly this text.
const QString kQuery = QStringLiteral("select rowid, naziv from kupci");

// The scenario is shared with the replay backend, so rules added after construction still answer
// the session. `w` is a QPointer, so it turns null once the window is destroyed after closing.
struct Fixture {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc, QStringLiteral("osOracle")),
                        QStringLiteral("osOracle")};
    shell::AppState state;
    test::RecordingMessenger messenger;
    QPointer<ui::TfmSQLPart> w;

    Fixture()
    {
        common::installLanguage(QStringLiteral("ANG"));
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        db::ResultSet rs;
        // The ROWID column is typed RowId. The second row's value AAAK2 is the one the update must
        // bind as `rid` after that row is edited.
        rs.columns = {{"ROWID", db::ColumnType::RowId}, {"NAZIV", db::ColumnType::Text}};
        rs.rows.push_back({db::Value::text("AAAK1"), db::Value::text("Prvi")});
        rs.rows.push_back({db::Value::text("AAAK2"), db::Value::text("Drugi")});
        sc->expect(kQuery).returns(rs);
    }
    ~Fixture()
    {
        if (w) {
            // Whatever is left pending is dropped without a question.
            messenger.answers = {false};
            // Closing is not immediate; QTRY_VERIFY polls until the QPointer reports the window
            // destroyed.
            w->close();
            QTRY_VERIFY(w.isNull());
        }
    }

    // Runs the one statement and edits the second row's name.
    void runAndEdit()
    {
        // Each test calls this before touching `w`; the constructor and the rule for kQuery must
        // already be in place.
        w = new ui::TfmSQLPart(session, state, &messenger);
        w->mePart()->setPlainText(kQuery);
        w->show();
        QSignalSpy shown(w.data(), &ui::TfmSQLPart::statementShown);
        // The run completes asynchronously, so the model is read only after statementShown
        // arrives.
        w->executeCurrent();
        QVERIFY(shown.wait());
        QVERIFY(w->model()->isEditable());
        // Commit is off while nothing is edited and turns on once row 1, column 1 changes from
        // "Drugi" to "Novi".
        QVERIFY(!w->btCommit()->isEnabled());
        QVERIFY(w->model()->setData(w->model()->index(1, 1), QStringLiteral("Novi")));
        QVERIFY(w->btCommit()->isEnabled());
        QVERIFY(w->btRollback()->isEnabled());
    }

    // Keeps every call name in transcript order, commits included, so tests can compare where a
    // commit falls against an execute.
    QStringList calls() const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript())
            out << e.call;
        return out;
    }
};

} // namespace

class TestSQLPartEdits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commitWritesTheEditedRowByRowIdThenCommits()
    {
        Fixture f;
        // The pattern is case-insensitive and takes the column quoted or not. The binds require
        // the new name and the second row's ROWID.
        f.sc->expectMatch(QStringLiteral("(?i)^update kupci set \"?naziv\"?=:v1 where rowid=:rid$"))
            .withBind(QStringLiteral("v1"), db::Value::text("Novi"))
            .withBind(QStringLiteral("rid"), db::Value::text("AAAK2"))
            .processes(1);
        f.runAndEdit();
        QTest::mouseClick(f.w->btCommit(), Qt::LeftButton);
        QCOMPARE(f.sc->unmatched(), QStringList());
        QCOMPARE(f.messenger.errors, QStringList());
        // The last commit must come after the last execute, so the update was written before
        // committing.
        QVERIFY(f.calls().lastIndexOf("commit") > f.calls().lastIndexOf("execute"));
        QVERIFY(!f.session.inTransaction());
        QVERIFY(!f.w->model()->hasChanges());
        QVERIFY(!f.w->btCommit()->isEnabled());
        QCOMPARE(f.w->model()->index(1, 1).data().toString(), QStringLiteral("Novi"));
    }

    // Here the update fails, and the edited value, the pending change and an enabled Commit must
    // all survive. Nothing reaches the server as a commit.
    void aRefusedWriteKeepsTheEditAndCommitsNothing()
    {
        Fixture f;
        f.sc->expectMatch(QStringLiteral("(?i)^update kupci set"))
            .fails(1, QStringLiteral("ORA-00001: unique constraint (KALM.KUPCI_UK) violated"));
        f.runAndEdit();
        QTest::mouseClick(f.w->btCommit(), Qt::LeftButton);
        QCOMPARE(f.messenger.errors.size(), 1);
        QVERIFY(f.messenger.errors.first().contains(QStringLiteral("ORA-00001")));
        QVERIFY(!f.calls().contains(QStringLiteral("commit")));
        QVERIFY(f.w->model()->hasChanges());
        QCOMPARE(f.w->model()->index(1, 1).data().toString(), QStringLiteral("Novi"));
        QVERIFY(f.w->btCommit()->isEnabled());
    }
};

QTEST_MAIN(TestSQLPartEdits)
#include "tst_SQLPartEdits.moc"
