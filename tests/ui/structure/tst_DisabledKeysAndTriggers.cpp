/*
 * Tests the disabled-triggers window TfmDisTrigg and the disabled-foreign-keys window TfmDisRef
 * against a scripted replay database. Env connects a session on a Scenario and keeps a pending
 * flag that the windows can ask about through pendingWork. Tests script the expected SQL and
 * replies, and drive the windows through their click handlers. They wait on listRead, switchDone
 * or stepDone, then end with checkAllMatched, so every scripted statement must have been used. The
 * builder functions produce the result sets those queries return, and expectDisabledKeys scripts
 * the key list plus one column lookup per constraint.
 */
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "core/structure/DisabledKeys.h"
#include "core/structure/TriggerSwitch.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/structure/TfmDisRef.h"
#include "ui/structure/TfmDisTrigg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vexa;
using vexa::ui::TfmDisRef;
using vexa::ui::TfmDisTrigg;

namespace {

struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    // pending stands for uncommitted work elsewhere; pendingWork returns a closure that reads it
    // at call time, so a test can flip it after the window is built.
    bool pending = false;

    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.currOwner = QStringLiteral("kalm");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
    }
    std::function<bool()> pendingWork()
    {
        return [this] { return pending; };
    }
    // Fails with a list of every scripted statement that was never run.
    void checkAllMatched() const
    {
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));
    }
    // Searches all executed statements at once, joined by newlines, for part.
    bool sent(const QString& part) const { return sc->executedSql().join('\n').contains(part); }
};

// One row per trigger name, each owned by KALM on table TAB with the same body.
db::ResultSet triggerRows(const QStringList& names)
{
    db::ResultSet rs;
    rs.columns = {{"OWNER"}, {"TABLE_OWNER"}, {"TABLE_NAME"}, {"TRIGGER_NAME"}, {"TRIGGER_BODY"}};
    for (const QString& n : names)
        rs.rows.push_back({db::Value::text("KALM"), db::Value::text("KALM"), db::Value::text("TAB"),
                           db::Value::text(n), db::Value::text("begin :new.x := 1; end;")});
    return rs;
}

// One disabled key: CHILD_FK on KALM.CHILD, referring to PARENT_PK of owner KALM.
db::ResultSet disabledKeyRows()
{
    db::ResultSet rs;
    rs.columns = {{"OWNER"}, {"TABLE_NAME"}, {"CONSTRAINT_NAME"}, {"R_OWNER"}, {"R_CONSTRAINT_NAME"}};
    rs.rows.push_back({db::Value::text("KALM"), db::Value::text("CHILD"), db::Value::text("CHILD_FK"),
                       db::Value::text("KALM"), db::Value::text("PARENT_PK")});
    return rs;
}

db::ResultSet keyColumns(const QString& table, const QString& column)
{
    db::ResultSet rs;
    // POSITION is typed Number, unlike the text columns, and set to 1 for a single-column key.
    rs.columns = {{"TABLE_NAME"}, {"COLUMN_NAME"}, {"POSITION", db::ColumnType::Number}};
    rs.rows.push_back({db::Value::text(table), db::Value::text(column), db::Value::integer(1)});
    return rs;
}

// The orphan query TfmDisRef is expected to build from the scripted rows: CHILD rows whose
// non-null KOL has no matching PARENT.ID. It is compared as an exact string, so its spacing must
// match.
const char* kOrphan =
    "select * from KALM.CHILD tbl  where KOL  is not null and not exists   (select * from KALM.PARENT where  "
    "ID=tbl.KOL)";

// Scripts the key list, then one key-column lookup per constraint, told apart by the cons_name
// bind: CHILD_FK resolves to CHILD.KOL and PARENT_PK to PARENT.ID.
void expectDisabledKeys(Env& env)
{
    env.sc->expect(structure::disabledKeysSql()).returns(disabledKeyRows());
    env.sc->expect(structure::keyColumnsPositionSql())
        .withBind("cons_name", db::Value::text("CHILD_FK"))
        .returns(keyColumns("CHILD", "KOL"));
    env.sc->expect(structure::keyColumnsPositionSql())
        .withBind("cons_name", db::Value::text("PARENT_PK"))
        .returns(keyColumns("PARENT", "ID"));
}

} // namespace

class TestDisabledKeysAndTriggers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so a Slovenian row cannot leave its language installed for
    // the next test.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }
    void triggerTextsInBothLanguages_data();
    void triggerTextsInBothLanguages();
    void allStopsAtTheFailureAndRefreshes();
    void pendingWorkIsAskedAboutAndNoSendsNothing();
    void disabledKeysBuildCopyRunAndEnable();
    void disabledKeysTextsInBothLanguages_data();
    void disabledKeysTextsInBothLanguages();
};

void TestDisabledKeysAndTriggers::triggerTextsInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // title, refresh, enable, disable, memo, close
    QTest::newRow("english") << "ANG" << QStringList{"Disabled Triggers", "&Refresh",  "&Enable",
                                                     "&Disable",          "Show Memo", "Close"};
    QTest::newRow("slovenian") << "SLO" << QStringList{"Triggerji",       QString::fromUtf8("&Osveži"),
                                                       "&Vklopi",         "&Izklopi",
                                                       "Prikaži trigger", "&Zapri"};
}

void TestDisabledKeysAndTriggers::triggerTextsInBothLanguages()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    // installLanguage is expected to return true for SLO and false for ANG; it runs before Env and
    // the window exist.
    QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
    Env env;
    env.sc->expect(structure::triggerListSql()).returns(triggerRows({"T1"}));
    TfmDisTrigg w(env.session, env.state, env.pendingWork(), nullptr, &env.messages);
    QSignalSpy read(&w, &TfmDisTrigg::listRead);
    // The list is read asynchronously, and listRead signals that it has arrived.
    w.btRefreshClick();
    QTRY_COMPARE(read.count(), 1);
    QCOMPARE(w.windowTitle(), texts[0]);
    QCOMPARE(w.findChild<QPushButton*>("btRefresh")->text(), texts[1]);
    QCOMPARE(w.findChild<QPushButton*>("btEnable")->text(), texts[2]);
    QCOMPARE(w.findChild<QPushButton*>("btDisable")->text(), texts[3]);
    QCOMPARE(w.findChild<QCheckBox*>("cbShowMemo")->text(), texts[4]);
    QCOMPARE(w.findChild<QPushButton*>("btEnd")->text(), texts[5]);
    QCOMPARE(w.edOwner()->text(), QStringLiteral("KALM"));
    // The trigger body box stays hidden until Show Memo is checked; the screenshot is taken with
    // it shown.
    QVERIFY(w.findChild<QWidget*>("meBody")->isHidden());
    w.findChild<QCheckBox*>("cbShowMemo")->setChecked(true);
    test::saveShot(&w, QStringLiteral("TfmDisTrigg_%1.png").arg(language));
    env.checkAllMatched();
}

void TestDisabledKeysAndTriggers::allStopsAtTheFailureAndRefreshes()
{
    Env env;
    // The list query, bound to status DISABLED, answers three triggers the first time and only T2
    // and T3 on the reread.
    env.sc->expect(structure::triggerListSql())
        .withBind("status", db::Value::text("DISABLED"))
        .returns(triggerRows({"T1", "T2", "T3"}))
        .then()
        .returns(triggerRows({"T2", "T3"}));
    env.sc->expect("alter trigger KALM.T1 ENABLE").processes(0);
    // T1 enables and T2 fails; no statement is scripted for T3.
    env.sc->expect("alter trigger KALM.T2 ENABLE").fails(4098, "ORA-04098: trigger 'KALM.T2' is invalid");
    TfmDisTrigg w(env.session, env.state, env.pendingWork(), nullptr, &env.messages);
    QSignalSpy read(&w, &TfmDisTrigg::listRead);
    w.btRefreshClick();
    QTRY_COMPARE(read.count(), 1);
    QCOMPARE(w.grid()->rowCount(), 3);
    // With cbAll checked, Enable works through the listed triggers in order instead of one.
    w.cbAll()->setChecked(true);
    w.btEnableClick();
    // The pass stops at T2's failure, reports one error naming KALM.T2, never sends T3, and
    // rereads the list, which now has two rows.
    QTRY_COMPARE(read.count(), 2);
    QCOMPARE(env.messages.errors.size(), 1);
    QVERIFY(env.messages.errors[0].startsWith("KALM.T2"));
    QVERIFY(!env.sent("KALM.T3"));
    QCOMPARE(w.grid()->rowCount(), 2);
    env.checkAllMatched();
}

void TestDisabledKeysAndTriggers::pendingWorkIsAskedAboutAndNoSendsNothing()
{
    Env env;
    // With pending work the window asks before switching, and the first scripted answer is no.
    env.pending = true;
    env.sc->expect(structure::triggerListSql()).returns(triggerRows({"T1"}));
    env.sc->expect("alter trigger KALM.T1 DISABLE").processes(0);
    TfmDisTrigg w(env.session, env.state, env.pendingWork(), nullptr, &env.messages);
    QSignalSpy read(&w, &TfmDisTrigg::listRead);
    QSignalSpy done(&w, &TfmDisTrigg::switchDone);
    w.btRefreshClick();
    QTRY_COMPARE(read.count(), 1);
    env.messages.answers = {false};
    w.btDisableClick();
    QCOMPARE(env.messages.questions.size(), 1);
    QVERIFY(env.messages.questions[0].contains("uncommitted"));
    // A short wait, so that any asynchronous send would have happened before the check that none
    // did.
    QTest::qWait(50);
    QVERIFY(!env.sent("alter trigger"));
    // Answering yes lets the disable go through.
    env.messages.answers = {true};
    w.btDisableClick();
    QTRY_COMPARE(done.count(), 1);
    QVERIFY(env.sent("alter trigger KALM.T1 DISABLE"));
    // A single trigger stays listed until the next refresh.
    QCOMPARE(read.count(), 1);
    env.checkAllMatched();
}

void TestDisabledKeysAndTriggers::disabledKeysBuildCopyRunAndEnable()
{
    Env env;
    expectDisabledKeys(env);
    db::ResultSet orphans;
    orphans.columns = {{"KOL"}, {"ROWID"}};
    orphans.rows.push_back({db::Value::text("7"), db::Value::text("AAAB")});
    // The orphan query returns one offending row, with KOL 7.
    env.sc->expect(kOrphan).returns(orphans);
    // Enabling the key fails with ORA-02298 because parent keys are missing.
    env.sc->expect("alter table KALM.CHILD ENABLE constraint CHILD_FK")
        .fails(2298, "ORA-02298: cannot validate (KALM.CHILD_FK) - parent keys not found");

    TfmDisRef w(env.session, env.state, env.pendingWork(), nullptr, &env.messages);
    QSignalSpy step(&w, &TfmDisRef::stepDone);
    // TfmDisRef reads the key list on construction, so the first stepDone arrives without any
    // click.
    QTRY_COMPARE(step.count(), 1);
    QCOMPARE(w.edUser()->text(), QStringLiteral("KALM"));
    QCOMPARE(w.orphanSql(), QString::fromLatin1(kOrphan));
    QCOMPARE(w.laTabela()->text(), QStringLiteral("KALM.CHILD"));
    QCOMPARE(w.laKolone()->text(), QStringLiteral("KOL"));
    QVERIFY(w.errorGrid()->isHidden());

    // Copies the orphan query to the clipboard.
    w.spCaptureClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(kOrphan));

    // Runs the orphan query and shows its rows in the error grid, which stays hidden until then.
    w.btNapakeClick();
    QTRY_COMPARE(step.count(), 2);
    QVERIFY(!w.errorGrid()->isHidden());
    QCOMPARE(w.errorModel()->rowCount(), 1);

    w.btEnableClick();
    // The failure is shown and the list is read again anyway.
    QTRY_COMPARE(step.count(), 3);
    QCOMPARE(env.messages.errors.size(), 1);
    QVERIFY(env.messages.errors[0].contains("ORA-02298"));
    // The key list query ran twice: once at construction and once after the failed enable.
    QCOMPARE(env.sc->executedSql().filter(structure::disabledKeysSql()).size(), 2);
    env.checkAllMatched();
}

void TestDisabledKeysAndTriggers::disabledKeysTextsInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // title, errors, enable, exit, copy hint
    QTest::newRow("english") << "ANG"
                             << QStringList{"Disabled referencies", "&Errors", "Enable", "Exit",
                                            "Copy query"};
    QTest::newRow("slovenian") << "SLO"
                               << QStringList{"Nevklopljeni konstrainti", "&Napake", "&Vklop", "&Izhod",
                                              "Kopiraj poizvedbo v clipboard"};
}

void TestDisabledKeysAndTriggers::disabledKeysTextsInBothLanguages()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    QCOMPARE(common::installLanguage(language), language == QLatin1String("SLO"));
    Env env;
    expectDisabledKeys(env);
    // An empty owner box lists the keys of every owner.
    env.state.currOwner.clear();
    env.state.connUser.clear();
    TfmDisRef w(env.session, env.state, env.pendingWork(), nullptr, &env.messages);
    QSignalSpy step(&w, &TfmDisRef::stepDone);
    QTRY_COMPARE(step.count(), 1);
    QCOMPARE(w.windowTitle(), texts[0]);
    QCOMPARE(w.findChild<QPushButton*>("btNapake")->text(), texts[1]);
    QCOMPARE(w.findChild<QPushButton*>("btEnable")->text(), texts[2]);
    QCOMPARE(w.findChild<QPushButton*>("btExit")->text(), texts[3]);
    QCOMPARE(w.findChild<QWidget*>("spCapture")->toolTip(), texts[4]);
    // The orphan query comes out the same as with the owner set, because the scripted row names
    // owner KALM.
    QCOMPARE(w.orphanSql(), QString::fromLatin1(kOrphan));
    test::saveShot(&w, QStringLiteral("TfmDisRef_%1.png").arg(language));
    env.checkAllMatched();
}

QTEST_MAIN(TestDisabledKeysAndTriggers)
#include "tst_DisabledKeysAndTriggers.moc"
