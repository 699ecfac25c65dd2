/*
 * Qt Test cases for the project window and the script dialog. PlTable keeps the project table in
 * memory and registers handlers on the replay scenario, so the list queries, the alias and project
 * reads, and the insert, update and delete statements all work on the same rows when they run. Env
 * connects the session, adds a DIRECTORY row that maps #SRC to a temporary source directory, and
 * supplies hooks for the file dialog, the three-way question and opening editors. The cases then
 * drive the window's buttons and model and check the stored rows, the messages, the editors opened
 * and the files written.
 */
#include "CompileReplay.h"
#include "MemTable.h"
#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/plsql/CompileEngine.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/dialogs/IDialogs.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/plsql/TfmEditPL.h"
#include "ui/project/TfmCreateScript.h"
#include "ui/project/TfmProject.h"
#include "ui/worksheet/EditableResultModel.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <deque>
#include <memory>

using namespace vexa;
using vexa::ui::TfmCreateScript;
using vexa::ui::TfmEditPL;
using vexa::ui::TfmProject;

namespace {

// The handlers below read rows by position: 0 PROJECT, 1 TYPE, 2 NAME, 3 POSITION and 7 ROWID.
QList<db::ColumnInfo> plColumns()
{
    return {{"PROJECT"},     {"TYPE"},     {"NAME"},         {"POSITION", db::ColumnType::Number},
            {"DESCRIPTION"}, {"FILE_DIR"}, {"COMMENT_LONG"}, {"ROWID", db::ColumnType::RowId}};
}

// Returns an empty string when the call has no bind of that name.
QString bindText(const db::ReplayCall& call, const char* name)
{
    const db::BindValue* b = call.bind(QString::fromLatin1(name));
    return b ? b->value.toString() : QString();
}

// VEXA_UTIL.VEXA_PL on the test instance: the list, the aliases, the project names and the row DML the
// window sends (by ROWID, with binds), kept in memory.
struct PlTable {
    // Holds the table's rows in memory.
    test::MemTable table{plColumns()};
    // Every add and every insert takes the next number, giving AAAR1, AAAR2 and so on; the
    // DIRECTORY row made by Env is AAAR1.
    int nextRowId = 1;
    // An insert whose NAME is in this list fails with ORA-00001 and adds no row.
    QStringList refusedNames; // an insert of one of these fails as the server would

    // Adds a row directly, with DESCRIPTION fixed to "desc" and COMMENT_LONG null when the comment
    // is empty.
    void add(const QString& project, const QString& type, const QString& name, int position,
             const QString& dir, const QString& comment = {})
    {
        table.insert({{"PROJECT", db::Value::text(project)},
                      {"TYPE", db::Value::text(type)},
                      {"NAME", db::Value::text(name)},
                      {"POSITION", db::Value::integer(position)},
                      {"DESCRIPTION", db::Value::text("desc")},
                      {"FILE_DIR", db::Value::text(dir)},
                      {"COMMENT_LONG", comment.isEmpty() ? db::Value() : db::Value::text(comment)},
                      {"ROWID", db::Value::text(QStringLiteral("AAAR%1").arg(nextRowId++))}});
    }
    QString cell(int row, const char* column) const
    {
        // The row index must be valid; the cell comes back as text, so POSITION 1 reads as "1".
        return table.rows()[std::size_t(row)][std::size_t(table.column(column))].toString();
    }
    // Returns the first row whose NAME matches, or -1 if there is none.
    int rowOf(const QString& name) const
    {
        for (std::size_t i = 0; i < table.rows().size(); ++i) {
            if (cell(int(i), "NAME") == name)
                return int(i);
        }
        return -1;
    }

    // Returns the rows that `keep` accepts. With `byPosition` they are sorted by POSITION and then
    // by NAME, and the stable sort keeps table order for equal keys.
    db::ReplayResponse rows(const std::function<bool(const db::Row&)>& keep, bool byPosition) const
    {
        db::ResultSet rs;
        rs.columns = plColumns();
        for (const db::Row& r : table.rows()) {
            if (keep(r))
                rs.rows.push_back(r);
        }
        if (byPosition) {
            std::stable_sort(rs.rows.begin(), rs.rows.end(), [&](const db::Row& a, const db::Row& b) {
                // Positions are compared as whole numbers parsed from text, so -100 sorts before 1
                // and 1 before 99.
                const int pa = a[3].toString().toInt(), pb = b[3].toString().toInt();
                return pa != pb ? pa < pb : a[2].toString() < b[2].toString();
            });
        }
        db::ReplayResponse r;
        r.result = rs;
        return r;
    }

    // The ROWID arrives as the text the list showed.
    static test::MemTable::Predicate byRowId(const db::ReplayCall& call)
    {
        const QString rid = bindText(call, "RID");
        // Matches the ROWID column against the RID bind's text.
        return [rid](const db::Row& r) { return r[7].toString() == rid; };
    }

    // Each handler computes its answer from the table at the moment of the call, so rows added
    // after `attach` still show up.
    void attach(db::Scenario& sc)
    {
        // Returns each distinct PROJECT once, sorted; with DIRECTORY, OTHER and PRJ rows that
        // gives three names.
        sc.expect(scripts::quALLProjectsSql().join('\n')).handle([this](const db::ReplayCall&) {
            QStringList names;
            for (const db::Row& r : table.rows()) {
                if (!names.contains(r[0].toString()))
                    names << r[0].toString();
            }
            names.sort();
            db::ReplayResponse resp;
            resp.result = db::ResultSet{{{"PROJECT"}}, {}};
            for (const QString& n : names)
                resp.result->rows.push_back({db::Value::text(n)});
            return resp;
        });
        // The aliases are the DIRECTORY rows at position -1000.
        sc.expect(scripts::quDirSql().join('\n')).handle([this](const db::ReplayCall&) {
            return rows(
                [](const db::Row& r) { return r[0].toString() == "DIRECTORY" && r[3].toString() == "-1000"; },
                false);
        });
        // Rows match on the PROJECT bind, on TYPE unless the TIP bind is ALL, and on NAME
        // containing the NAME bind with its first and last characters removed; a null NAME always
        // matches.
        sc.expect(scripts::quVEXA_PLSql().join('\n')).handle([this](const db::ReplayCall& call) {
            const QString project = bindText(call, "PROJECT");
            const QString tip = bindText(call, "TIP");
            const QString name = bindText(call, "NAME");
            // Strips one character from each end, so a bind of "%TWO%" would give "TWO".
            const QString inner = name.mid(1, name.size() - 2);
            return rows(
                [&](const db::Row& r) {
                    return r[0].toString() == project && (tip == "ALL" || r[1].toString() == tip) &&
                           (r[2].isNull() || r[2].toString().contains(inner));
                },
                true);
        });
        // The column list is read from the statement text, and the values come from binds v1, v2
        // and so on in the same order.
        sc.expectMatch("^insert into VEXA_UTIL\\.VEXA_PL .*").handle([this](const db::ReplayCall& call) {
            const QRegularExpression re("\\(([^)]*)\\) values");
            const QStringList names = re.match(call.normalized).captured(1).split(',');
            test::MemTable::Assignments values;
            for (int i = 0; i < names.size(); ++i)
                values.push_back({names[i].trimmed(), call.bind(QStringLiteral("v%1").arg(i + 1))->value});
            // The ROWID number is taken before the refusal check, so a refused insert still uses
            // one up.
            values.push_back({"ROWID", db::Value::text(QStringLiteral("AAAR%1").arg(nextRowId++))});
            db::ReplayResponse resp;
            for (const auto& [column, value] : values) {
                if (column == "NAME" && refusedNames.contains(value.toString())) {
                    resp.error = db::OraError(1, "ORA-00001: unique constraint violated");
                    return resp;
                }
            }
            table.insert(values);
            resp.rowsProcessed = 1;
            return resp;
        });
        // Takes each "column=:bind" pair between " set " and the ROWID condition, and reports how
        // many rows the update changed.
        sc.expectMatch("^update VEXA_UTIL\\.VEXA_PL set .*").handle([this](const db::ReplayCall& call) {
            const QRegularExpression re(" set (.*) where rowid=:rid");
            const QStringList sets = re.match(call.normalized).captured(1).split(',');
            test::MemTable::Assignments values;
            for (const QString& s : sets) {
                const QString column = s.section('=', 0, 0);
                values.push_back({column, call.bind(s.section(":", 1))->value});
            }
            db::ReplayResponse resp;
            resp.rowsProcessed = table.update(byRowId(call), values);
            return resp;
        });
        // Only a delete by ROWID is accepted, and it reports how many rows were removed.
        sc.expectMatch("^delete from VEXA_UTIL\\.VEXA_PL where rowid=:rid$")
            .handle([this](const db::ReplayCall& call) {
                db::ReplayResponse resp;
                resp.rowsProcessed = table.remove(byRowId(call));
                return resp;
            });
    }
};

// The answers of the three-way question, in order (Cancel once the list is used up).
struct Answers {
    std::deque<int> list;
    QStringList asked;
    // Records each question's text, then returns the next queued answer, or Cancel once the queue
    // is empty.
    int operator()(const QString& text)
    {
        asked << text;
        if (list.empty())
            return ui::mrCancel;
        const int a = list.front();
        list.pop_front();
        return a;
    }
};

struct Env {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    test::RecordingMessenger messages;
    PlTable pl;
    QTemporaryDir src;
    QStringList chosenFiles;
    // A shared pointer lets the hook's copy and the test reach the same queue, so answers set
    // after `hooks()` still count.
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    // Every editor the window opens is kept here, and the destructor deletes the ones still alive.
    QList<QPointer<TfmEditPL>> editors;

    Env()
    {
        state.connUser = QStringLiteral("KALM");
        state.connServer = QStringLiteral("PROD");
        state.CurrentActiveProject = QStringLiteral("PRJ");
        state.CurrentActiveType = QStringLiteral("PROCEDURE");
        // This is the alias row: #SRC stands for the upper-cased source path, at the position the
        // alias handler selects.
        pl.add("DIRECTORY", "ALL", "#SRC", -1000, srcDir());
        pl.attach(*sc);
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("x"), QStringLiteral("PROD"));
        session.connect();
    }
    // Stored directories are upper case with "\"; the files on disk are lower case.
    QString srcDir() const { return src.path().toUpper(); }
    void write(const QString& name, const QByteArray& text) const
    {
        QFile f(src.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    TfmProject::Hooks hooks()
    {
        TfmProject::Hooks h;
        // The dialog's start directory is ignored, and the files set in the test are returned.
        h.chooseFiles = [this](const QString&) { return chosenFiles; };
        h.askYesNoCancel = [a = answers](const QString& text) { return (*a)(text); };
        h.openEditPL = [this] {
            TfmEditPL::Hooks eh;
            eh.sessionInTransaction = [] { return false; };
            auto* editor = new TfmEditPL(session, state, eh, nullptr, &messages);
            // Keeps the editor's recent-file list inside the temporary directory.
            editor->setRecentFilesPath(src.filePath("PL_SQL.INI"));
            editors << editor;
            editor->show();
            return editor;
        };
        return h;
    }
    std::unique_ptr<TfmProject> open()
    {
        auto w = std::make_unique<TfmProject>(session, state, hooks(), nullptr, &messages);
        // Without this, a close would delete the window while the unique_ptr still owns it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        QSignalSpy shown(w.get(), &TfmProject::refreshed);
        // A list is read only when a project is set. QVERIFY returns from the function it is in,
        // so it sits in a void lambda inside this function, which returns a value.
        if (!state.CurrentActiveProject.isEmpty())
            [&] { QVERIFY(shown.wait(5000)); }();
        return w;
    }
    ~Env()
    {
        // As the main window does before it ends its session: a list read after the last step may still run.
        ui::SessionWorker::waitForJobsOn(session, 5000);
        for (const QPointer<TfmEditPL>& e : editors)
            delete e.data();
    }
    void checkAllMatched() const
    {
        // Fails with the unmatched statements printed, one per line.
        QVERIFY2(sc->unmatched().isEmpty(), qPrintable(sc->unmatched().join('\n')));
    }
};

// Gives the names of the listed entries in list order.
QStringList names(const TfmProject& w)
{
    QStringList out;
    for (const scripts::ProjectEntry& e : w.entries())
        out << e.name;
    return out;
}

} // namespace

class TestTfmProject : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingShowsTheListTheFileAndTheCaption();
    void addingFilesThroughTheDialog();
    void rowChangesAreWrittenByRowIdAtOnce();
    void editOpensTheFileAndAMissingFileIsNamed();
    void compileAllListsAndOpensTheFailingFile();
    void searchResumesWhenTheEditorCloses();
    void createScriptBuildsAndSaves();
    void textsInSlovenian();
};

void TestTfmProject::openingShowsTheListTheFileAndTheCaption()
{
    Env env;
    env.write("p_one.sql", "create or replace procedure p_one is\nbegin null; end;\n");
    env.pl.add("PRJ", "PROCEDURE", "P_ONE", 1, "#SRC", "the first one");
    env.pl.add("PRJ", "PROCEDURE", "P_TWO", 2, "#SRC");
    env.pl.add("PRJ", "PACKAGE", "PCK", 1, "#SRC");
    env.pl.add("OTHER", "ALL", "X", 1, "#SRC");
    auto w = env.open();
    test::saveShot(w.get(), QStringLiteral("fmProject_%1.png").arg(test::shotLanguage()));

    // The caption is the title, two spaces, and user@server.
    QCOMPARE(w->windowTitle(), QStringLiteral("PROJECT  (KALM@PROD)"));
    QCOMPARE(w->cbActiveProject()->currentText(), QStringLiteral("PRJ"));
    QCOMPARE(w->cbActiveProject()->count(), 3); // DIRECTORY, OTHER, PRJ
    // The PACKAGE row is left out by the PROCEDURE type and the OTHER row by the project; position
    // order puts P_ONE first.
    QCOMPARE(names(*w), QStringList({"P_ONE", "P_TWO"}));
    // The alias is replaced by its directory, and the name is upper-cased with ".SQL" added and
    // joined with a backslash. The file on disk is lower case, yet its text is shown.
    QCOMPARE(w->activeFile(), env.srcDir() + "\\P_ONE.SQL");
    QCOMPARE(w->meFile()->toPlainText(),
             QStringLiteral("create or replace procedure p_one is\nbegin null; end;"));
    QVERIFY(w->meFile()->isReadOnly());
    QCOMPARE(w->meComment()->toPlainText(), QStringLiteral("the first one"));
    // An entry whose file is missing shows nothing.
    w->setCurrentRow(1);
    QCOMPARE(w->meFile()->toPlainText(), QString());

    // The type box and the name filter go into the list's binds.
    w->cbType()->setCurrentIndex(w->cbType()->findText("ALL"));
    w->cbTypeChange();
    QSignalSpy shown(w.get(), &TfmProject::refreshed);
    QVERIFY(shown.wait(5000));
    // With ALL, PCK joins the list. It ties with P_ONE at position 1, and "PCK" sorts before
    // "P_ONE" because 'C' comes before '_'.
    QCOMPARE(names(*w), QStringList({"PCK", "P_ONE", "P_TWO"}));
    QCOMPARE(env.state.CurrentActiveType, QStringLiteral("ALL"));
    // "TWO" reaches the list query as the name filter, and only P_TWO contains it.
    w->edName()->setText("TWO");
    w->edNameChange();
    QVERIFY(shown.wait(5000));
    QCOMPARE(names(*w), QStringList({"P_TWO"}));

    // Choosing DIRECTORY sets the type to ALL and takes "Find path" off the pop-up.
    w->cbActiveProject()->setEditText("directory");
    w->cbActiveProjectChange();
    QCOMPARE(w->cbType()->currentText(), QStringLiteral("ALL"));
    QCOMPARE(env.state.CurrentActiveProject, QStringLiteral("DIRECTORY"));
    w->edName()->clear();
    w->edNameChange();
    // Only the #SRC alias row is listed, and the check retries because the list is read again.
    QTRY_COMPARE(names(*w), QStringList({"#SRC"}));
    QVERIFY(env.messages.errors.isEmpty());
    env.checkAllMatched();
}

void TestTfmProject::addingFilesThroughTheDialog()
{
    Env env;
    // With no active type, the dialog hook is not called even though files are queued.
    env.state.CurrentActiveType = QString();
    auto w = env.open();
    // Without a type nothing is asked.
    env.chosenFiles = {"never"};
    w->tbInsertClick();
    // The message ends in a space where the type name would go.
    QCOMPARE(env.messages.infos, QStringList({"DEFINE ACTIVE TYPE "}));
    w->cbActiveProject()->setEditText("");
    w->tbInsertClick();
    QCOMPARE(env.messages.infos.last(), QStringLiteral("DEFINE ACTIVE PROJECT  ACTIVE TYPE "));

    w->cbActiveProject()->setEditText("prj");
    w->cbType()->setCurrentIndex(w->cbType()->findText("PACKAGE"));
    w->cbTypeChange();
    // pck_bad will be refused by the table, as a unique-key error would be.
    env.pl.refusedNames = {"pck_bad"};
    // Entry names are the lower-case base names of the files. The second file lies outside the
    // source directory, so it keeps its own directory in upper case.
    env.chosenFiles = {env.src.filePath("pck_a.sql"), "c:\\other\\pck_b.SQL",
                       env.src.filePath("pck_bad.sql")};
    QSignalSpy shown(w.get(), &TfmProject::refreshed);
    w->tbInsertClick();
    // The inserts finish after the click returns, so the check retries until the list shows both
    // accepted files.
    QTRY_COMPARE(names(*w), QStringList({"pck_a", "pck_b"}));
    const int a = env.pl.rowOf("pck_a"), b = env.pl.rowOf("pck_b");
    QCOMPARE(env.pl.cell(a, "FILE_DIR"), QStringLiteral("#SRC")); // the alias of its directory
    QCOMPARE(env.pl.cell(b, "FILE_DIR"), QStringLiteral("C:\\OTHER"));
    QCOMPARE(env.pl.cell(a, "PROJECT"), QStringLiteral("PRJ"));
    QCOMPARE(env.pl.cell(a, "TYPE"), QStringLiteral("PACKAGE"));
    QCOMPARE(env.pl.cell(a, "POSITION"), QStringLiteral("1"));
    QCOMPARE(env.pl.cell(a, "DESCRIPTION"), QStringLiteral("desc"));
    QCOMPARE(env.pl.rowOf("pck_bad"), -1);
    // The starting directory of the next dialog becomes the source directory.
    QCOMPARE(env.state.CurrentEditInitDir, env.src.path());
    QCOMPARE(env.messages.errors, QStringList()); // a refused row is dropped without a message
    // The inserts are committed, so no transaction is left open.
    QVERIFY(!env.session.inTransaction());
    env.checkAllMatched();
}

void TestTfmProject::rowChangesAreWrittenByRowIdAtOnce()
{
    Env env;
    // P1 stores the full source path instead of its alias, and P2 stores a directory that has no
    // alias.
    env.pl.add("PRJ", "PROCEDURE", "P1", 1, env.srcDir());
    env.pl.add("PRJ", "PROCEDURE", "P2", 2, "d:\\elsewhere");
    auto w = env.open();
    QSignalSpy posted(w.get(), &TfmProject::posted);

    // Find path: the directory becomes the alias that stands for it.
    w->setCurrentRow(0);
    // Find path writes the row back with the alias that stands for its directory.
    w->Findpath1Click();
    QVERIFY(posted.wait(5000));
    QCOMPARE(env.pl.cell(env.pl.rowOf("P1"), "FILE_DIR"), QStringLiteral("#SRC"));

    // A changed directory is saved as its alias; the change is committed at once.
    ui::EditableResultModel* m = w->model();
    // Finds which model column holds FILE_DIR.
    const int dir = scripts::ProjectColumns::of(m->columns()).fileDir;
    // The lower-case path still maps to #SRC, so the path is matched to the alias without regard
    // to case.
    QVERIFY(m->setData(m->index(1, dir), env.src.path().toLower()));
    QVERIFY(posted.wait(5000));
    QCOMPARE(env.pl.cell(env.pl.rowOf("P2"), "FILE_DIR"), QStringLiteral("#SRC"));
    QVERIFY(!env.session.inTransaction());
    // Posting leaves no pending change in the model and no open transaction.
    QVERIFY(!m->hasChanges());
    const QStringList sql = env.sc->executedSql();
    // At least one statement ends with the ROWID condition, which is how PlTable's update and
    // delete handlers find the row.
    QVERIFY(
        std::any_of(sql.begin(), sql.end(), [](const QString& s) { return s.endsWith("where rowid=:rid"); }));
    for (const QString& s : sql)
        QVERIFY2(!s.contains(env.src.path().toLower()), qPrintable(s)); // values go in as binds

    // Delete removes the current row.
    w->setCurrentRow(0);
    w->tbDeleteClick();
    QVERIFY(posted.wait(5000));
    QTRY_COMPARE(names(*w), QStringList({"P2"}));
    QCOMPARE(env.pl.rowOf("P1"), -1);
    QVERIFY(env.messages.errors.isEmpty());
    env.checkAllMatched();
}

void TestTfmProject::editOpensTheFileAndAMissingFileIsNamed()
{
    Env env;
    env.write("p1.sql", "create procedure p1 is begin null; end;");
    env.pl.add("PRJ", "PROCEDURE", "P1", 1, "#SRC");
    env.pl.add("PRJ", "PROCEDURE", "P2", 2, "#SRC");
    auto w = env.open();
    w->setCurrentRow(0);
    w->tbEditPLClick();
    QCOMPARE(env.editors.size(), 1);
    // The editor opens the lower-case file on disk, and opening for edit leaves AutoCompile off.
    QCOMPARE(env.editors.last()->CurrentFile(), env.src.filePath("p1.sql"));
    QVERIFY(!env.editors.last()->AutoCompile);
    // A double-click on the file text does the same.
    QTest::mouseDClick(w->meFile()->viewport(), Qt::LeftButton);
    QCOMPARE(env.editors.size(), 2);

    w->setCurrentRow(1);
    // P2 has no file, so no editor opens, and the error names the path in its stored upper-case
    // form.
    w->btCompileClick();
    QCOMPARE(env.editors.size(), 2);
    QCOMPARE(env.messages.errors, QStringList({"The file " + env.srcDir() + "\\P2.SQL does not exist"}));
    env.checkAllMatched();
}

void TestTfmProject::compileAllListsAndOpensTheFailingFile()
{
    Env env;
    env.write("p_ok.sql", "CREATE OR REPLACE PROCEDURE p_ok AS BEGIN NULL; END;\n/\n");
    env.write("p_bad.sql", "CREATE OR REPLACE PROCEDURE p_bad AS BEGIN nul; END;\n/\n");
    env.pl.add("PRJ", "PROCEDURE", "P_OK", 1, "#SRC");
    env.pl.add("PRJ", "PROCEDURE", "P_BAD", 2, "#SRC");
    // P_FAR is never sent, and the test checks its name is absent from every executed statement.
    env.pl.add("PRJ", "PROCEDURE", "P_FAR", 100, "#SRC");
    env.sc->expect(vexa::testing::kCompileTimeSql).returns(vexa::testing::serverTime());
    // Remembers which unit ran last, so the shared error query can answer for that unit.
    auto lastUnit = std::make_shared<QString>();
    env.sc->expect("CREATE OR REPLACE PROCEDURE p_ok AS BEGIN NULL; END;")
        .handle([lastUnit](const db::ReplayCall&) {
            *lastUnit = "P_OK";
            return db::ReplayResponse{};
        });
    env.sc->expect("CREATE OR REPLACE PROCEDURE p_bad AS BEGIN nul; END;")
        .handle([lastUnit](const db::ReplayCall&) {
            *lastUnit = "P_BAD";
            db::ReplayResponse r;
            // The warning marks P_BAD as compiled with errors, so the error query then returns one
            // PLS-00201 row.
            r.warning = db::OraWarning{24344, "ORA-24344: success with compilation error"};
            return r;
        });
    // The error query is matched with its lines joined by newlines.
    env.sc->expect(plsql::errorQuerySql().join('\n')).handle([lastUnit](const db::ReplayCall&) {
        db::ReplayResponse r;
        r.result =
            *lastUnit == "P_BAD"
                ? vexa::testing::errorRows({{"P_BAD", 1, 46, "PLS-00201: identifier 'NUL' must be declared"}})
                : vexa::testing::errorRows({});
        return r;
    });
    auto w = env.open();

    // Without a type nothing is compiled.
    w->cbType()->setCurrentIndex(0);
    w->btCompileAllClick();
    QCOMPARE(env.messages.infos, QStringList({"Choose Type"}));
    w->cbType()->setCurrentIndex(w->cbType()->findText("PROCEDURE"));

    QSignalSpy done(w.get(), &TfmProject::compileAllFinished);
    w->setCurrentRow(0);
    w->btCompileAllClick();
    QVERIFY(done.wait(10000));
    // The failing file's path appears among the infos with a trailing carriage return.
    QVERIFY(env.messages.infos.contains(env.src.filePath("p_bad.sql") + "\r"));
    // The failing file is open in the editor, compiled again there with its error shown.
    QTRY_COMPARE(env.editors.size(), 1);
    TfmEditPL* editor = env.editors.first();
    QCOMPARE(editor->CurrentFile(), env.src.filePath("p_bad.sql"));
    QTRY_VERIFY(!editor->isCompiling());
    QTRY_COMPARE(editor->ListaNapak().size(), std::size_t(1));
    QVERIFY(!env.sc->executedSql().join('\n').contains("P_FAR", Qt::CaseInsensitive));
    env.checkAllMatched();
}

void TestTfmProject::searchResumesWhenTheEditorCloses()
{
    Env env;
    // A matches in code, C only inside a comment, and D in mixed case; B has no match and is never
    // asked about, so the search ignores case.
    env.write("a.sql", "begin pck_log.w; end;");
    env.write("b.sql", "begin null; end;");
    env.write("c.sql", "-- PCK_LOG\nbegin null; end;");
    env.write("d.sql", "Pck_Log");
    for (const char* n : {"A", "B", "C", "D"})
        env.pl.add("PRJ", "PROCEDURE", n, 1, "#SRC");
    auto w = env.open();
    // Yes for A, No for C, and Cancel for D.
    env.answers->list = {ui::mrYes, ui::mrNo, ui::mrCancel};
    w->edSearch()->setText("pck_log");
    QSignalSpy finished(w.get(), &TfmProject::searchFinished);
    w->BitBtn1Click();

    // Yes opens the file and the search waits, without a loop of its own, for the editor to close.
    QTRY_COMPARE(env.editors.size(), 1);
    QCOMPARE(env.answers->asked, QStringList({"EDIT : A"}));
    QVERIFY(w->searchRunning());
    // The 50 ms wait shows that no further question comes while the editor is still open.
    QTest::qWait(50);
    QCOMPARE(env.answers->asked.size(), 1);
    QCOMPARE(env.editors.first()->CurrentFile(), env.src.filePath("a.sql"));
    env.editors.first()->close();
    // No goes on, Cancel ends it before the end of the list.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(env.answers->asked, QStringList({"EDIT : A", "EDIT : C", "EDIT : D"}));
    QCOMPARE(env.editors.size(), 1);
    QVERIFY(!w->searchRunning());
    env.checkAllMatched();
}

void TestTfmProject::createScriptBuildsAndSaves()
{
    Env env;
    env.write("p1.sql", "create procedure p1 is begin null; end;\n/\n");
    env.write("p2.sql", "create procedure p2 is begin null; end;");
    env.pl.add("PRJ", "PROCEDURE", "P1", 1, "#SRC");
    // P2 has position 99 and P3 has -100; only P1 and P2 have files on disk.
    env.pl.add("PRJ", "PROCEDURE", "P2", 99, "#SRC");
    env.pl.add("PRJ", "PROCEDURE", "P3", -100, "#SRC");
    // The dialog's folder box starts from this directory.
    env.state.currentScriptDir = env.src.path();
    auto w = env.open();
    QPointer<TfmCreateScript> dialog;
    env.state.CurrentActiveType = QStringLiteral("PROCEDURE");
    auto* d = new TfmCreateScript(env.session, env.state, w->cbType()->currentText(), w->edName()->text(),
                                  w->aliases(), w.get(), &env.messages);
    dialog = d;
    QVERIFY(d->edFolder()->text() == env.src.path());
    QSignalSpy built(d, &TfmCreateScript::built);
    QVERIFY(built.wait(5000));
    test::saveShot(d, QStringLiteral("fmCreateScript_%1.png").arg(test::shotLanguage()));
    // Each file's lines are followed by a "/" line and joined with newlines. P1 already ends in
    // "/", so its part becomes "...;\n/\n/", and the text has no final newline.
    QCOMPARE(d->meScript()->toPlainText(), QStringLiteral("create procedure p1 is begin null; end;\n/\n/\n"
                                                          "create procedure p2 is begin null; end;\n/"));
    QVERIFY(!d->meScript()->isHidden());

    // With no script name, nothing is written and an error is shown.
    d->btCreateClick();
    QCOMPARE(env.messages.errors, QStringList({"DEFINE SCRIPT NAME!"}));

    QTemporaryDir out;
    // The hook checks that browsing starts from the current folder, and it returns the output
    // directory. QCOMPARE sits in a void lambda because this lambda returns a QString.
    d->chooseFolder = [&](const QString& start) {
        [&] { QCOMPARE(start, env.src.path()); }();
        return out.path();
    };
    d->btBrowse()->click();
    QCOMPARE(d->edFolder()->text(), out.path());
    QTest::keyClicks(d->edScriptName(), "upg_p");
    // The name is shown in upper case as it is typed.
    QCOMPARE(d->edScriptName()->text(), QStringLiteral("UPG_P"));
    d->btCreate()->click();
    QCOMPARE(env.messages.infos, QStringList({"SCRIPT IS PREPARED"}));
    QFile f(out.filePath("UPG_P.SQL"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The saved file has CRLF line ends and a final CRLF, and its name is the upper-cased script
    // name with ".SQL" added.
    QCOMPARE(f.readAll(), QByteArray("create procedure p1 is begin null; end;\r\n/\r\n/\r\n"
                                     "create procedure p2 is begin null; end;\r\n/\r\n"));
    d->close();
    // Closing deletes the dialog, so the QPointer becomes null.
    QTRY_VERIFY(dialog.isNull());
    env.checkAllMatched();
}

void TestTfmProject::textsInSlovenian()
{
    QVERIFY(common::installLanguage(QStringLiteral("SLO")));
    Env env;
    // With no project and no type, `open` does not wait for a list, and the project box fills
    // later with the DIRECTORY name alone.
    env.state.CurrentActiveProject.clear();
    env.state.CurrentActiveType.clear();
    auto w = env.open();
    QTRY_COMPARE(w->cbActiveProject()->count(), 1);
    QCOMPARE(w->windowTitle(), QStringLiteral("PROJEKTI  (KALM@PROD)"));
    const struct {
        QString actual;
        const char* expected;
    } texts[] = {
        {w->findChild<QAction*>("tbInsert")->toolTip(), "Dodaj v projekt"},
        {w->findChild<QAction*>("tbDelete")->toolTip(), "Briši iz projekta"},
        {w->findChild<QAction*>("btCompile")->toolTip(), "Prevedi izbrani PL/SQL blok"},
        {w->findChild<QAction*>("btCompileAll")->toolTip(), "Prevedi vse"},
        {w->findChild<QAction*>("tbEditPL")->toolTip(), "Ažuriranje"},
        {w->findChild<QAction*>("tbNotCompiled")->toolTip(), "Napake"},
        {w->findChild<QAction*>("tbCreateScript")->toolTip(), "Kreiranje skripte"},
        {w->findChild<QAction*>("tbGrants")->toolTip(), "Pravice"},
        {w->findChild<QAction*>("tbVersion")->toolTip(), "Testiranje verzij PL/SQL blokov"},
        {w->findChild<QAction*>("tbExit")->toolTip(), "Izhod"},
        {w->Findpath1()->text(), "Find path"}, // the program's one text for it
    };
    for (const auto& t : texts)
        QCOMPARE(t.actual, QString::fromUtf8(t.expected));
    const QStringList labels = [&] {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>())
            out << l->text();
        return out;
    }();
    for (const char* l : {"PROJEKT", "Tip:", "Ime:", "Išči:"})
        QVERIFY2(labels.contains(QString::fromUtf8(l)), l);

    w->tbInsertClick();
    // The message still ends with two spaces where the empty project and type names go.
    QCOMPARE(env.messages.infos.last(), QStringLiteral("DEFINIRAJ AKTIVNI PROJEKT  AKTIVNI TIP  "));
    w->btCompileAllClick();
    QCOMPARE(env.messages.infos.last(), QStringLiteral("Izberi tip"));

    // The pictures show a project with entries.
    env.write("p_one.sql", "create or replace procedure p_one is\nbegin\n  null;\nend;\n/\n");
    env.write("p_two.sql", "create or replace procedure p_two is\nbegin\n  null;\nend;\n");
    env.pl.add("PRJ", "PROCEDURE", "P_ONE", 1, "#SRC", "prvi");
    env.pl.add("PRJ", "PROCEDURE", "P_TWO", 2, "#SRC");
    w->cbActiveProject()->setEditText("PRJ");
    w->cbActiveProjectChange();
    w->cbType()->setCurrentIndex(w->cbType()->findText("PROCEDURE"));
    w->cbTypeChange();
    QTRY_COMPARE(names(*w), QStringList({"P_ONE", "P_TWO"}));
    // Waits for the window to stop being busy before the screenshot, so the picture shows a
    // finished list.
    QTRY_VERIFY(!w->isBusy());
    test::saveShot(w.get(), QStringLiteral("fmProject_SLO.png"));

    auto* d = new TfmCreateScript(env.session, env.state, w->cbType()->currentText(), QString(), w->aliases(),
                                  w.get(), &env.messages);
    QCOMPARE(d->windowTitle(), QStringLiteral("KREIRANJE SKRIPTE"));
    QCOMPARE(d->btCreate()->text(), QStringLiteral("Generiraj skripto"));
    QSignalSpy built(d, &TfmCreateScript::built);
    QVERIFY(built.wait(5000));
    test::saveShot(d, QStringLiteral("fmCreateScript_SLO.png"));
    d->btCreateClick();
    QCOMPARE(env.messages.errors.last(), QStringLiteral("Definiraj ime skripte!"));
    d->close();
    // Puts the language back to ANG once the Slovenian checks are done.
    common::installLanguage(QStringLiteral("ANG"));
    env.checkAllMatched();
}

QTEST_MAIN(TestTfmProject)
#include "tst_TfmProject.moc"
