// The version check window: automatic mode closes on a match and stays open on a difference; the version
// file it writes is read back equal; its texts in both languages.

#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "core/shell/AppState.h"
#include "ui/version/TfmCheckVersion.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa;
using vexa::test::saveShot;
using vexa::test::shotLanguage;
using vexa::ui::TfmCheckVersion;

namespace {

// Checks the version window against a replayed session whose dictionary lists three objects of
// KALM. These are package PCK_X and its body, whose source carries VEXA_VERSION markers V01.05 and
// V01.04, and procedure P_NOMARK, which has no marker line; the trigger list is empty. Site
// answers the all_objects, all_source and all_triggers queries bound to UPOR=KALM, and file()
// writes an expected-version file into its temporary directory. One test runs automatic mode on a
// matching file and on a differing one; the other creates a file from the database, compares it
// back and lists the versions.
struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    shell::AppState state;
    QTemporaryDir dir;
    test::RecordingMessenger messages;

    Site()
    {
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
        state.connUser = QStringLiteral("KALM");
        db::ResultSet objects;
        objects.columns = {{"OBJECT_TYPE"}, {"OBJECT_NAME"}, {"TIMESTAMP"}};
        objects.rows.push_back({db::Value::text("PACKAGE"), db::Value::text("PCK_X"), db::Value::text("t1")});
        objects.rows.push_back(
            {db::Value::text("PACKAGE BODY"), db::Value::text("PCK_X"), db::Value::text("t2")});
        objects.rows.push_back(
            {db::Value::text("PROCEDURE"), db::Value::text("P_NOMARK"), db::Value::text("t3")});
        sc->expectMatch("from all_objects").withBind("UPOR", db::Value::text("KALM")).returns(objects);
        db::ResultSet source;
        source.columns = {{"NAME"}, {"TYPE"}, {"TEXT"}};
        source.rows.push_back({db::Value::text("PCK_X"), db::Value::text("PACKAGE"),
                               db::Value::text("VEXA_VERSION := 'V01.05';")});
        source.rows.push_back({db::Value::text("PCK_X"), db::Value::text("PACKAGE BODY"),
                               db::Value::text("VEXA_VERSION := 'V01.04';")});
        sc->expectMatch("from all_source").withBind("UPOR", db::Value::text("KALM")).returns(source);
        db::ResultSet triggers;
        triggers.columns = {{"TRIGGER_NAME"}, {"TRIGGER_BODY", db::ColumnType::Long}};
        sc->expectMatch("from all_triggers").withBind("UPOR", db::Value::text("KALM")).returns(triggers);
    }

    // Writes the given bytes as OSN.VER in the temporary directory and returns its path; each line
    // holds fields separated by #.
    QString file(const QByteArray& text)
    {
        const QString path = dir.filePath("OSN.VER");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }
};

} // namespace

class TestTfmCheckVersion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void automaticModeClosesOnAMatchAndStaysOnADifference();
    void createdFileComparesEqualAndShowVersionListsTheObjects();
};

void TestTfmCheckVersion::automaticModeClosesOnAMatchAndStaysOnADifference()
{
    // The first file expects exactly the source's versions, and it still matches although P_NOMARK
    // expects V09.00: having no marker, P_NOMARK counts as without marker, giving compared 3 and
    // withoutMarker 1. The second file expects V01.05 for the body, whose source gives V01.04, so
    // there is one difference row. Both CRLF and LF line ends are accepted.
    const struct {
        QByteArray file;
        bool match;
        QStringList row; // the first result row on a difference
    } cases[] = {
        {"PACKAGE#PCK_X#V01.05#t#\r\nPACKAGE BODY#PCK_X#V01.04#t#\r\nPROCEDURE#P_NOMARK#V09.00#t#\r\n",
         true,
         {}},
        {"PACKAGE#PCK_X#V01.05#t#\nPACKAGE BODY#PCK_X#V01.05#t#\n",
         false,
         {"PACKAGE BODY", "PCK_X", "V01.05", "V01.04"}},
    };
    for (const auto& c : cases) {
        Site site;
        std::optional<scripts::VersionComparison> ended;
        // The owner is passed in lower case, and the callback stores the comparison the window
        // reports when it ends.
        QPointer<TfmCheckVersion> w =
            TfmCheckVersion::openAutomatic(site.session, site.state, site.file(c.file), "kalm", "", nullptr,
                                           [&ended](const scripts::VersionComparison& r) { ended = r; });
        QVERIFY(w->pAuto);
        if (c.match) {
            // On a match the window closes by itself, reports the comparison and sets VersionOK.
            QTRY_VERIFY(w.isNull());
            QVERIFY(ended && ended->matches());
            QCOMPARE(ended->compared, 3);
            QCOMPARE(ended->withoutMarker, 1);
            QVERIFY(site.state.VersionOK);
        } else {
            QTRY_VERIFY(w->lastComparison().has_value());
            QTest::qWait(300); // longer than the end timer: the window stays
            QVERIFY(!w.isNull());
            QVERIFY(w->sgResult()->isVisible());
            QCOMPARE(w->sgResult()->rowCount(), 1);
            QStringList row;
            for (int col = 0; col < 4; ++col)
                row << w->sgResult()->item(0, col)->text();
            QCOMPARE(row, c.row);

            // The differences go to the upgrade report as they stand in the grid, titles first.
            QVERIFY(w->btSaveDiff()->isEnabled());
            // The report holds a tab-separated title line and then the row, each ended with CRLF,
            // so splitting on CRLF leaves a trailing empty string.
            const QString report = site.dir.filePath("DIFF.txt");
            w->btSaveDiffClick(report);
            QFile saved(report);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(saved.readAll()).split("\r\n");
            QCOMPARE(lines, (QStringList{"Object Type\tObject Name\tExpected Version\tVersion",
                                         c.row.join('\t'), ""}));
            // A path inside a missing directory gives exactly one error message, and that message
            // names the file.
            w->btSaveDiffClick(site.dir.filePath("no/such/dir/DIFF.txt"));
            QCOMPARE(site.messages.errors.size(), 1);
            QVERIFY(site.messages.errors.first().contains("DIFF.txt"));
            site.messages.errors.clear();

            QVERIFY(!site.state.VersionOK);
            // On a difference the callback runs only once the window is closed.
            QVERIFY(!ended);
            w->close();
            QTRY_VERIFY(w.isNull());
            QVERIFY(ended && !ended->matches());
        }
        QVERIFY(site.messages.errors.isEmpty());
    }
}

void TestTfmCheckVersion::createdFileComparesEqualAndShowVersionListsTheObjects()
{
    const bool slovenian = shotLanguage() == QLatin1String("SLO");
    QCOMPARE(common::installLanguage(shotLanguage()), slovenian);
    Site site;
    site.state.currVerFile = site.dir.filePath("NEW.VER");
    site.state.currVerType = QStringLiteral("ALL");
    // Created with new, with WA_DeleteOnClose cleared and the window owned by the unique_ptr.
    auto* w = new TfmCheckVersion(site.session, site.state);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<TfmCheckVersion> owner(w);
    w->resize(640, 460);
    w->show();
    // The owner field starts with the connected user, and the file field with the state's version
    // file.
    QCOMPARE(w->edOwner()->text(), QStringLiteral("KALM"));
    QCOMPARE(w->edFile()->text(), site.state.currVerFile);
    QCOMPARE(w->windowTitle(),
             slovenian ? QStringLiteral("PREVERJANJE VERZIJ PL/SQL OBJEKTOV")
                       : QStringLiteral("Check VERSION of PL/SQL BLOCKS and EXISTENCE of OBJECTS"));
    QCOMPARE(w->btStart()->text(), slovenian ? QStringLiteral("&Primerjaj") : QStringLiteral("&Compare"));
    QCOMPARE(w->btSaveDiff()->text(),
             slovenian ? QStringLiteral("Shrani &razlike") : QStringLiteral("Save &Differences"));
    QVERIFY(!w->btSaveDiff()->isEnabled());

    // Asked first; No writes nothing.
    w->btCrVerFile()->click();
    QCOMPARE(site.messages.questions.size(), 1);
    QVERIFY(!QFile::exists(site.state.currVerFile));
    site.messages.answers = {true};
    // workFinished marks the end of each background action; each wait gives it 5 seconds.
    QSignalSpy done(w, &TfmCheckVersion::workFinished);
    w->btCrVerFile()->click();
    QVERIFY(done.wait(5000));
    QVERIFY(QFile::exists(site.state.currVerFile));
    QCOMPARE(site.messages.infos.size(), 1);

    // What was written compares equal, and says how much it compared.
    w->btStart()->click();
    QVERIFY(done.wait(5000));
    QCOMPARE(site.messages.infos.size(), 2);
    QCOMPARE(site.messages.infos.last(), slovenian ? QStringLiteral("Verzije objektov so enake!")
                                                   : QStringLiteral("Object Versions are Equal"));
    // The summary begins with the number of objects compared, which is 3.
    QVERIFY(w->lbSummary()->text().startsWith("3 "));

    w->brShowVersion()->click();
    QVERIFY(done.wait(5000));
    // All three objects are listed in dictionary order: row 1 is the package body, with V01.04 in
    // its fourth column.
    QCOMPARE(w->sgResult()->rowCount(), 3);
    QCOMPARE(w->sgResult()->item(1, 0)->text(), QStringLiteral("PACKAGE BODY"));
    QCOMPARE(w->sgResult()->item(1, 3)->text(), QStringLiteral("V01.04"));
    // Every column title is shown whole, in either language.
    const QHeaderView* header = w->sgResult()->horizontalHeader();
    for (int col = 0; col < 4; ++col) {
        const QString title = w->sgResult()->horizontalHeaderItem(col)->text();
        QVERIFY2(header->sectionSize(col) >= header->fontMetrics().horizontalAdvance(title),
                 qPrintable(title));
    }
    saveShot(w, "check_version_" + shotLanguage() + ".png");
    QVERIFY(site.messages.errors.isEmpty());
    common::installLanguage(QStringLiteral("ANG"));
}

QTEST_MAIN(TestTfmCheckVersion)
#include "tst_TfmCheckVersion.moc"
