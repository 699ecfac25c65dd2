/*
 * Qt Test cases for the PL/SQL structure browser. An Env fixture scripts the user list, the object
 * list and the source read on a replay session, and it opens the browser with a factory that
 * builds a TfmEditPL and records it. The cases check the owner box and the tree of type roots, the
 * reading of source when an object is chosen or expanded, the members listed from a package body's
 * text, saving, opening the source in the editor, the binds of the text filter, and the Slovenian
 * title.
 */
#include "RecordingMessenger.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/plsql/StructureBrowser.h"
#include "core/shell/AppState.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/plsql/TfmEditPL.h"
#include "ui/plsql/TfmplSQLStru.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace vexa;
using vexa::ui::TfmEditPL;
using vexa::ui::TfmplSQLStru;

namespace {

// Builds a three-column result with one row per (type, name) pair, and every row carries the same
// fixed timestamp text.
db::ResultSet objects(const QList<QPair<QString, QString>>& list)
{
    db::ResultSet rs;
    rs.columns = {{"OBJECT_TYPE"}, {"OBJECT_NAME"}, {"TIMESTAMP"}};
    for (const auto& [type, name] : list)
        rs.rows.push_back(
            {db::Value::text(type), db::Value::text(name), db::Value::text("2026-03-01:09:00:00")});
    return rs;
}

// Builds a one-column result with the given name and one text row for each value.
db::ResultSet column(const char* name, const QStringList& values)
{
    db::ResultSet rs;
    rs.columns = {{QString::fromLatin1(name)}};
    for (const QString& v : values)
        rs.rows.push_back({db::Value::text(v)});
    return rs;
}

// The windows are held through QPointer, so the destructor can tell whether they still exist.
struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    QPointer<TfmplSQLStru> w;
    QPointer<TfmEditPL> editor;

    explicit Env(const QString& language = QStringLiteral("ANG"))
    {
        common::installLanguage(language);
        // The owner is stored in lower case, yet the owner box shows KALM and the UPOR bind is
        // KALM.
        state.connUser = state.currOwner = QStringLiteral("kalm");
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        // Two user names come back, which is the owner box count that the first case expects.
        sc->expect(QStringLiteral("SELECT USERNAME FROM ALL_USERS order by USERNAME"))
            .returns(column("USERNAME", {"DUZEZO", "KALM"}));
        // This is the default list: the FILTER bind is ALL and the owner is KALM, with one package
        // body, one procedure and one trigger.
        sc->expect(plsql::objectListSql().join(' '))
            .withBind(QStringLiteral("FILTER"), db::Value::text(QStringLiteral("ALL")))
            .withBind(QStringLiteral("UPOR"), db::Value::text(QStringLiteral("KALM")))
            .returns(objects({{"PACKAGE BODY", "PCK_X"}, {"PROCEDURE", "P"}, {"TRIGGER", "TRG_O"}}));
        // The package body's source arrives as four rows, one per line; the FUNCTION b line is the
        // third.
        sc->expect(plsql::sourceSql().join(' '))
            .withBind(QStringLiteral("TIP"), db::Value::text(QStringLiteral("PACKAGE BODY")))
            .returns(column("TEXT", {"PACKAGE BODY PCK_X IS\n", "  PROCEDURE a IS BEGIN NULL; END;\n",
                                     "  FUNCTION b RETURN NUMBER IS BEGIN RETURN 1; END;\n", "END;"}));
    }
    ~Env()
    {
        if (editor) {
            // The text is cleared so the editor holds nothing when it is deleted.
            editor->meEdit()->setLines({});
            delete editor.data();
        }
        delete w.data();
        // Puts the language back to ANG, since a case may have installed SLO.
        common::installLanguage(QStringLiteral("ANG"));
    }
    void open()
    {
        // The browser calls this factory to get an editor, and the factory stores it in `editor`
        // so the destructor can delete it.
        w = new TfmplSQLStru(session, state, [this] {
            editor = new TfmEditPL(session, state, {});
            return editor.data();
        });
        QSignalSpy refreshed(w.data(), &TfmplSQLStru::refreshed);
        w->show();
        // The first list read happens after the browser is shown, so the test waits for
        // `refreshed`, for up to five seconds.
        QVERIFY(refreshed.wait(5000));
    }
    QTreeWidgetItem* root(const QString& type) const
    {
        // `value(0)` gives nullptr when no top-level item has this exact text.
        return w->tvObjects()->findItems(type, Qt::MatchExactly).value(0);
    }
    bool choose(QTreeWidgetItem* item)
    {
        QSignalSpy shown(w.data(), &TfmplSQLStru::sourceShown);
        w->tvObjects()->setCurrentItem(item);
        // Returns false if the source is not shown within five seconds.
        return shown.wait(5000);
    }
};

} // namespace

class TestTfmplSQLStru : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void packageBodyOpensInTheEditorReadyToCompile()
    {
        Env env;
        env.open();
        QCOMPARE(env.w->cbOwner()->currentText(), QStringLiteral("KALM"));
        QCOMPARE(env.w->cbOwner()->count(), 2);
        // There are five type roots although the list holds only three types, so roots exist even
        // for types with no objects.
        QCOMPARE(env.w->tvObjects()->topLevelItemCount(), 5);
        QTreeWidgetItem* body = env.root("PACKAGE BODY")->child(0);
        QCOMPARE(body->text(0), QStringLiteral("PCK_X"));
        QCOMPARE(env.root("TRIGGER")->childCount(), 1);

        QVERIFY(env.choose(body));
        QCOMPARE(env.w->meSource()->lines().first(), QStringLiteral("PACKAGE BODY PCK_X IS"));
        QVERIFY(env.w->meSource()->isReadOnly());
        // Members are listed once the body is expanded, from the text already read; choosing one
        // scrolls the source there.
        QCOMPARE(body->childCount(), 0);
        QCOMPARE(body->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        QSignalSpy reads(env.w.data(), &TfmplSQLStru::sourceShown);
        env.w->tvObjects()->expandItem(body);
        QCOMPARE(body->childCount(), 2);
        // No new source read happens: the members are parsed from the text already shown, and
        // their names come out in upper case.
        QCOMPARE(reads.count(), 0);
        QCOMPARE(body->child(0)->text(0), QStringLiteral("PROCEDURE A"));
        QCOMPARE(body->child(1)->text(0), QStringLiteral("FUNCTION B"));
        env.w->tvObjects()->setCurrentItem(body->child(1));
        // The cursor line is 1-based, and "FUNCTION b" is the third row of the source, so it is 3.
        QCOMPARE(env.w->meSource()->cursorLine(), 3);

        // The screenshot is taken only when VEXA_SCREENSHOT_DIR is set.
        if (const QString shots = qEnvironmentVariable("VEXA_SCREENSHOT_DIR"); !shots.isEmpty())
            QVERIFY(env.w->grab().save(shots + "/plsql_browser_ANG.png"));

        QTemporaryDir dir;
        QVERIFY(env.w->btSaveClick(dir.filePath("pck_x.sql")));
        QFile saved(dir.filePath("pck_x.sql"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file has CRLF line ends.
        QVERIFY(saved.readAll().startsWith("PACKAGE BODY PCK_X IS\r\n  PROCEDURE a IS"));

        TfmEditPL* editor = env.w->btEditClick();
        QVERIFY(editor);
        const QStringList lines = editor->meEdit()->lines();
        // The editor gets "CREATE OR REPLACE " (note the double space) and an owner-qualified
        // name. It keeps the four source lines and has no file name.
        QCOMPARE(lines.first(), QStringLiteral("CREATE OR REPLACE  PACKAGE BODY KALM.PCK_X IS"));
        QCOMPARE(lines.size(), 4);
        QVERIFY(editor->CurrentFile().isEmpty());
    }

    void expandingAPackageNotShownReadsItAndListsItsMembers()
    {
        Env env;
        env.open();
        QTreeWidgetItem* body = env.root("PACKAGE BODY")->child(0);
        QTreeWidgetItem* procedure = env.root("PROCEDURE")->child(0);
        // A procedure shows no indicator, so only the package body can be expanded for members.
        QCOMPARE(procedure->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
        QSignalSpy shown(env.w.data(), &TfmplSQLStru::sourceShown);
        // Expanding a body that was not chosen reads its source and makes it the current item.
        env.w->tvObjects()->expandItem(body);
        QVERIFY(shown.wait(5000));
        QCOMPARE(env.w->tvObjects()->currentItem(), body);
        QCOMPARE(env.w->meSource()->lineCount(), 4);
        QCOMPARE(body->childCount(), 2);
        QCOMPARE(body->child(1)->text(0), QStringLiteral("FUNCTION B"));
        env.w->tvObjects()->setCurrentItem(body->child(1));
        QCOMPARE(env.w->meSource()->cursorLine(), 3);
        // Collapsing and expanding again does not list them twice.
        env.w->tvObjects()->collapseItem(body);
        env.w->tvObjects()->expandItem(body);
        QCOMPARE(body->childCount(), 2);
    }

    void textFilterIsBoundAndListsNoTriggers()
    {
        Env env;
        // The refresh must send the name upper-cased with a trailing % and the filter upper-cased
        // inside % signs; the answer holds only PCK_X.
        env.sc->expect(plsql::objectListSql().join(' '))
            .withBind(QStringLiteral("FILTER"), db::Value::text(QStringLiteral("%COMMIT%")))
            .withBind(QStringLiteral("OBJEKT"), db::Value::text(QStringLiteral("PCK%")))
            .returns(objects({{"PACKAGE BODY", "PCK_X"}}));
        env.open();
        env.w->edName()->setText(QStringLiteral("pck"));
        env.w->edFilter()->setText(QStringLiteral("commit"));
        QSignalSpy refreshed(env.w.data(), &TfmplSQLStru::refreshed);
        env.w->btRefreshClick();
        QVERIFY(refreshed.wait(5000));
        QCOMPARE(env.root("PACKAGE BODY")->childCount(), 1);
        QCOMPARE(env.root("TRIGGER")->childCount(), 0);
        QCOMPARE(env.root("PROCEDURE")->childCount(), 0);
    }

    void slovenianScreenshot()
    {
        Env env(QStringLiteral("SLO"));
        env.open();
        QCOMPARE(env.w->windowTitle(), QStringLiteral("PL/SQL bloki"));
        const QString shots = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
        // Without a screenshot directory, only the title is checked.
        if (shots.isEmpty())
            return;
        QVERIFY(env.choose(env.root("PACKAGE BODY")->child(0)));
        QVERIFY(env.w->grab().save(shots + "/plsql_browser_SLO.png"));
    }
};

QTEST_MAIN(TestTfmplSQLStru)
#include "tst_TfmplSQLStru.moc"
