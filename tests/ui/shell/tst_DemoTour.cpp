// The demo instance that ships beside the programs, toured as a visitor would: the prefilled logon, queries
// and an update in a worksheet, the demo upgrade script stored and run from the script window, and the
// errors window with the invalid objects. The demo is a scenario file, so a change to what the program
// sends shows here first.

#include "RecordingMessenger.h"
#include "ShellTestSupport.h"
#include "core/common/Language.h"
#include "core/db/BackendProvider.h"
#include "core/db/OraError.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/ResultModel.h"
#include "ui/scripts/TfmErrors.h"
#include "ui/scripts/TfmScript.h"
#include "ui/worksheet/TfmWorkSheet.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vexa;

namespace {

const QString kDemoScenario = QStringLiteral(VEXA_TEST_DATA_DIR "/../../share/demo/demo.json");

void saveShot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("VEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

template <typename T> T* topLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

// One column of a result grid, as shown, joined.
QString column(const ui::ResultModel* model, const QString& name)
{
    int col = -1;
    for (int c = 0; c < model->columns().size(); ++c) {
        if (model->columns().at(c).name == name)
            col = c;
    }
    QString out;
    for (int r = 0; r < model->rowCount(); ++r)
        out += col < 0 ? QStringLiteral("?") : model->displayText(r, col);
    return out;
}

// The demo's messages about statements it has no rule for, from the transcript: a tour that sends something
// the demo does not know fails with the statement named.
QStringList unanswered(const QString& transcriptFile)
{
    QFile f(transcriptFile);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("no transcript")};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QJsonObject error = o.value(QStringLiteral("error")).toObject();
        if (error.value(QStringLiteral("code")).toInt() == db::errors::NoScenarioRule)
            out << error.value(QStringLiteral("message")).toString().section(QLatin1Char('\n'), 0, 0);
    }
    return out;
}

} // namespace

class TestDemoTour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        db::BackendProvider::reset();
        common::installLanguage(QStringLiteral("ANG"));
    }

    void tour_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("noAnswer"); // how the demo says it has no answer for a statement
        QTest::newRow("English") << QStringLiteral("ANG") << QStringLiteral("it has no answer for");
        QTest::newRow("Slovenian") << QStringLiteral("SLO") << QStringLiteral("nima odgovora");
    }

    void tour()
    {
        QFETCH(QString, language);
        QFETCH(QString, noAnswer);
        const QString suffix = language == QLatin1String("SLO") ? QStringLiteral("_sl") : QString();
        QTemporaryDir dir;
        const QString transcript = dir.filePath(QStringLiteral("calls.jsonl"));
        db::BackendProvider::Options options;
        options.replayFile = kDemoScenario;
        options.transcriptFile = transcript;
        options.demo = true;
        QString error;
        QVERIFY2(db::BackendProvider::configure(options, &error), qPrintable(error));

        shelltest::Site site;
        site.writeFile(QStringLiteral("MONITOR.INI"),
                       "[PL/SQL]\r\nCURR_LANGUAGE=" + language.toLatin1() + "\r\n");
        test::RecordingMessenger messages;
        ui::TfmMain main(site.options());

        // The logon dialog offers the demo's logon; Connect is all a visitor does.
        QString offered;
        shelltest::onModal<ui::TfmConnect>([&offered, &suffix](ui::TfmConnect* d) {
            offered = d->edUser()->text() + QLatin1Char('/') + d->edPassword()->text() + QLatin1Char('@') +
                      d->cbDatabases()->currentText();
            saveShot(d, QStringLiteral("demo_logon%1.png").arg(suffix));
            d->btConnect()->click();
        });
        main.show();
        QTRY_VERIFY_WITH_TIMEOUT(main.osOracle().isConnected(), 10000);
        QCOMPARE(offered, QStringLiteral("KALM/demo@DEMO"));
        QVERIFY2(main.windowTitle().endsWith(QLatin1String(" - DEMO")), qPrintable(main.windowTitle()));
        QVERIFY2(messages.errors.isEmpty(), qPrintable(messages.errors.join('\n')));
        QVERIFY2(unanswered(transcript).isEmpty(), qPrintable(unanswered(transcript).join('\n')));

        // A worksheet: a query, an update that the same query then shows, and a statement the demo does
        // not know, answered with what it does know.
        main.findChild<QAction*>(QStringLiteral("mmNormal"))->trigger();
        QPointer<ui::TfmWorkSheet> ws = topLevel<ui::TfmWorkSheet>();
        QVERIFY(ws);
        auto run = [&ws](const QString& text) {
            ws->meWork()->setText(text);
            QSignalSpy done(ws.data(), &ui::TfmWorkSheet::statementCompleted);
            QTest::keyClick(ws->meWork()->textWidget(), Qt::Key_F9);
            if (ws->isRunning())
                QVERIFY(done.wait(10000));
        };
        run(QStringLiteral("select * from kalm.artikli"));
        QCOMPARE(ws->resultModel()->rowCount(), 10);
        QCOMPARE(ws->resultModel()->displayText(2, 2), QStringLiteral("Podložka 6 mm"));
        const QString priceBefore = ws->resultModel()->displayText(2, 3);
        QVERIFY2(priceBefore.contains(QLatin1String("03")), qPrintable(priceBefore));
        QVERIFY(ws->resultModel()->displayText(4, 6) != ws->resultModel()->displayText(0, 6)); // NULL vs text
        run(QStringLiteral("update kalm.artikli set cena = 0.04 where id = 3"));
        run(QStringLiteral("select * from kalm.artikli"));
        const QString priceAfter = ws->resultModel()->displayText(2, 3);
        QVERIFY2(priceAfter.contains(QLatin1String("04")) && priceAfter != priceBefore,
                 qPrintable(priceAfter));
        saveShot(ws, QStringLiteral("demo_worksheet%1.png").arg(suffix));

        run(QStringLiteral("begin kalm.porocilo_zaloge; end;"));
        QVERIFY2(ws->meOutput()->lines().contains(
                     QStringLiteral("Artiklov: 10, brez zaloge: 1, zaloga neznana: 1")),
                 qPrintable(ws->meOutput()->lines().join('\n')));

        run(QStringLiteral("select naziv, cenaa from kalm.artikli"));
        QCOMPARE(ws->pcWork()->currentIndex(), int(ui::TfmWorkSheet::Error));
        QVERIFY(ws->meError()->lines().join('\n').contains(QLatin1String("ORA-00904")));

        run(QStringLiteral("select * from kalm.zaposleni"));
        const QString unknown = ws->meError()->lines().join('\n') + messages.errors.join('\n');
        QVERIFY2(unknown.contains(QLatin1String("select * from kalm.zaposleni")) &&
                     unknown.contains(QLatin1String("select * from kalm.artikli")),
                 qPrintable(unknown));
        QVERIFY2(unknown.contains(noAnswer), qPrintable(unknown));
        QVERIFY2(!unknown.contains(QLatin1String("match:")), qPrintable(unknown));
        ws->meWork()->setText(QString());
        ws->close();

        // The script window stores the demo script from its folder and runs it: the missing index is a
        // tolerated failure, every other statement moves from N to X.
        main.findChild<QAction*>(QStringLiteral("mmExecuteScript"))->trigger();
        auto* script = main.findChild<ui::TfmScript*>();
        QVERIFY(script);
        script->edName()->setText(QStringLiteral("UPG_103"));
        script->btOpenFile()->click();
        QVERIFY(script->meFile()->toPlainText().contains(QLatin1String("drop index kalm.artikli_naziv_i")));
        script->btScriptPut()->click();
        QTRY_COMPARE(script->skripteModel()->rowCount(), 6);
        QCOMPARE(column(script->skripteModel(), QStringLiteral("SCRIPT_STAT")), QStringLiteral("NNNNNN"));
        QSignalSpy finished(script, &ui::TfmScript::executionFinished);
        script->spExecAll()->click();
        QVERIFY(finished.count() > 0 || finished.wait(20000));
        // After the run the list shows every row of the script with where it went.
        auto* showType = script->findChild<QComboBox*>(QStringLiteral("cbShowType"));
        QVERIFY(showType);
        QCOMPARE(showType->currentIndex(), showType->count() - 1);
        QTRY_COMPARE(column(script->skripteModel(), QStringLiteral("SCRIPT_STAT")), QStringLiteral("XXEXXX"));
        QVERIFY2(messages.errors.isEmpty(), qPrintable(messages.errors.join('\n')));
        saveShot(script, QStringLiteral("demo_script%1.png").arg(suffix));

        // The errors window lists the two invalid objects of KALM.
        main.findChild<QAction*>(QStringLiteral("mmErrors"))->trigger();
        auto* errors = main.findChild<ui::TfmErrors*>();
        QVERIFY(errors);
        QTRY_VERIFY(errors->dbgInvalid()->model() && errors->dbgInvalid()->model()->rowCount() == 2);
        QStringList invalid;
        for (int r = 0; r < 2; ++r)
            invalid << errors->dbgInvalid()->model()->index(r, 0).data().toString().trimmed();
        invalid.sort();
        QCOMPARE(invalid, (QStringList{"PCK_OBRACUN", "V_PROMET"}));
        saveShot(errors, QStringLiteral("demo_errors%1.png").arg(suffix));

        QVERIFY2(unanswered(transcript).size() == 1, qPrintable(unanswered(transcript).join('\n')));
        main.close();
    }
};

QTEST_MAIN(TestDemoTour)
#include "tst_DemoTour.moc"
