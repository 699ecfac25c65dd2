// The SQL utilities and table constructors windows on the test instance: listing and dropping indexes (the
// second of three failing), the statements handed to a worksheet, and the constructor tree.

#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/db/Session.h"
#include "core/db/Transcript.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/worksheet/SqlUtilities.h"
#include "ui/worksheet/TfmSQLUtl.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace vexa;

namespace {

struct Fixture {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc, QStringLiteral("osOracle")),
                        QStringLiteral("osOracle")};
    shell::AppState state;
    test::RecordingMessenger messenger;

    // The user is set in lower case; the window shows the owner in upper case.
    Fixture()
    {
        state.connUser = QStringLiteral("kalm");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
    }
    // Only execute calls count, so the listing query and the script built from it leave this list
    // empty.
    QStringList executed() const
    {
        QStringList out;
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (e.call == QLatin1String("execute"))
                out << e.sql.simplified();
        }
        return out;
    }
};

// Builds an all-text result from lists of strings, one list per row.
db::ResultSet rows(const QStringList& names, const std::vector<QStringList>& values)
{
    db::ResultSet rs;
    for (const QString& n : names)
        rs.columns.push_back({n, db::ColumnType::Text});
    for (const QStringList& v : values) {
        db::Row r;
        for (const QString& s : v)
            r.push_back(db::Value::text(s));
        rs.rows.push_back(r);
    }
    return rs;
}

} // namespace

class TestTfmSQLUtl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void threeIndexesDroppedWithTheSecondFailing()
    {
        Fixture f;
        // The listing must bind OPER as KALM and INDEXNAME as "IX%": the typed "ix" appears
        // upper-cased in the field, and "%" is added to it for the bind.
        f.sc->expect(worksheet::droppableIndexesSql().join('\n'))
            .withBind("OPER", db::Value::text("KALM"))
            .withBind("INDEXNAME", db::Value::text("IX%"))
            .returns(rows({"TABLE_NAME", "INDEX_NAME"},
                          {{"ARTIKLI", "IX_A"}, {"KUPCI", "IX_B"}, {"RACUNI", "IX_C"}}));
        f.sc->expect("drop index \"KALM\".\"IX_A\"");
        // The second drop fails, and no rule exists for IX_C. The transcript later shows only two
        // drops, so the run stops at the failure.
        f.sc->expect("drop index \"KALM\".\"IX_B\"").fails(1418, "ORA-01418: specified index does not exist");
        QString script;
        QPointer<ui::TfmSQLUtl> w =
            new ui::TfmSQLUtl(f.session, f.state, &f.messenger, [&script](const QString& s) { script = s; });
        w->show();
        QCOMPARE(w->edOwner()->text(), QStringLiteral("KALM"));
        QTest::keyClicks(w->edIndex(), "ix");
        QCOMPARE(w->edIndex()->text(), QStringLiteral("IX"));
        QSignalSpy listed(w.data(), &ui::TfmSQLUtl::listed);
        w->refreshList();
        QVERIFY(listed.wait());
        QCOMPARE(w->dgIndexes()->rowCount(), 3);
        test::saveShot(w, QStringLiteral("sqlutil_ANG.png"));

        // The script button hands each drop, followed by a "/" line, to the callback without
        // executing anything.
        w->btScript()->click();
        QCOMPARE(script, QStringLiteral("drop index \"KALM\".\"IX_A\"\n/\ndrop index \"KALM\".\"IX_B\"\n/\n"
                                        "drop index \"KALM\".\"IX_C\"\n/\n"));
        QVERIFY(f.executed().isEmpty());

        // The direct call is answered No and drops nothing; the button click then gets Yes. Each
        // asks "Are you sure".
        f.messenger.answers = {false, true};
        w->dropIndexes(); // No: nothing dropped
        QVERIFY(f.executed().isEmpty());
        QSignalSpy dropped(w.data(), &ui::TfmSQLUtl::dropFinished);
        w->btDrop()->click();
        QVERIFY(dropped.wait());
        QCOMPARE(f.messenger.questions, QStringList({"Are you sure", "Are you sure"}));
        QCOMPARE(f.executed(), QStringList({"drop index \"KALM\".\"IX_A\"", "drop index \"KALM\".\"IX_B\""}));
        QCOMPARE(f.messenger.errors.size(), 1);
        QVERIFY(f.messenger.errors.first().startsWith("ERROR ON DELETING INDEX :IX_B"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void theConstructorTree()
    {
        Fixture f;
        // Each query is matched by a fragment of its FROM clause; only the constraints query also
        // checks its owner and table binds.
        f.sc->expectMatch("from all_triggers where")
            .returns(rows({"OWNER", "TRIGGER_NAME"}, {{"KALM", "TRG_R"}}));
        f.sc->expectMatch("from all_cons_columns where")
            .returns(rows({"CONSTRAINT_NAME", "COLUMN_NAME"}, {{"PK_R", "LETO"}, {"PK_R", "ST"}}));
        f.sc->expectMatch("from all_constraints where")
            .withBind("UPOR", db::Value::text("KALM"))
            .withBind("TABELA", db::Value::text("RACUNI"))
            .returns(rows({"OWNER", "CONSTRAINT_NAME", "CONSTRAINT_TYPE", "R_CONSTRAINT_NAME", "DELETE_RULE",
                           "SEARCH_CONDITION"},
                          {{"KALM", "PK_R", "P", "", "", ""}}));
        f.sc->expectMatch("from all_ind_columns where")
            .returns(rows({"INDEX_NAME", "COLUMN_NAME"}, {{"PK_R", "LETO"}, {"PK_R", "ST"}}));
        f.sc->expectMatch("from all_indexes where")
            .returns(rows({"OWNER", "INDEX_NAME", "UNIQUENESS"}, {{"KALM", "PK_R", "UNIQUE"}}));
        // Owner and table are set before show, and the tree is filled after showing, so `filled`
        // is awaited after show().
        QPointer<ui::TfmTableContent> w = new ui::TfmTableContent(f.session, &f.messenger);
        w->cUpor = QStringLiteral("KALM");
        w->cTabela = QStringLiteral("RACUNI");
        QSignalSpy filled(w.data(), &ui::TfmTableContent::filled);
        w->show();
        QVERIFY(filled.wait());
        QTreeWidget* tree = w->tree();
        // Six groups, of which primary key is first and triggers are sixth. Children list
        // owner.name with the columns joined by commas in parentheses; indexes add their
        // uniqueness.
        QCOMPARE(tree->topLevelItemCount(), 6);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("primary key "));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("KALM.PK_R    (LETO,ST)"));
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("KALM.PK_R  (LETO,ST)  UNIQUE"));
        QCOMPARE(tree->topLevelItem(5)->child(0)->text(0), QStringLiteral("KALM.TRG_R"));
        QVERIFY(f.messenger.errors.isEmpty());
        test::saveShot(w, QStringLiteral("constructors_ANG.png"));
        // Shown again, it is not filled twice.
        w->hide();
        w->show();
        QTest::qWait(50);
        // Showing the window again does not query a second time; `filled` still counts one.
        QCOMPARE(filled.count(), 1);
        w->close();
        QTRY_VERIFY(w.isNull());
    }
};

QTEST_MAIN(TestTfmSQLUtl)
#include "tst_TfmSQLUtl.moc"
