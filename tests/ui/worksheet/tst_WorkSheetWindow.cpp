// The worksheet as a window on screen: a main session lost under a statement, the narrowest the window may
// get, windows of the same caption, and how a multi-line value reads in the memo.

#include "WorkSheetFixture.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/worksheet/EditableResultModel.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace vexa;
using ui::TfmWorkSheet;

namespace {

// Adds to the shared worksheet fixture a way to open the window with the history select already
// scripted.
struct Fixture : test::WorkSheetFixture {
    using WorkSheetFixture::WorkSheetFixture;

    void open()
    {
        // The history select is answered with the three column names and no rows, so opening the
        // window meets an expected query instead of an unscripted one.
        sc->expectMatch(QStringLiteral("^select \\* from vexa_util\\.vexa_hist"))
            .returns(test::textRows({"HIST_ZPST", "HIST_UKAZ", "HIST_USER"}, {}));
        openWindow();
    }
};

} // namespace

class TestWorkSheetWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Some rows build the fixture in Slovenian, so each test ends with English reinstalled and the
    // next test does not inherit the language.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    // The counters are read first under the same hold of the session: when that read finds the session
    // gone, the statement's own failure is the one report, and the main window hears of it once.
    void lostMainSessionIsReportedOnce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("query") << "select 1 from dual";
        QTest::newRow("statement") << "update t set a = 1";
    }
    void lostMainSessionIsReportedOnce()
    {
        QFETCH(QString, sql);
        Fixture f;
        int told = 0;
        f.hooks.mainSessionLost = [&told] { ++told; };
        // Only the statistics read on v$sess_io drops the session, so the loss surfaces there,
        // around the statement under test.
        f.sc->expectMatch(QStringLiteral("v\\$sess_io")).losesSession();
        f.open();
        f.run(sql);
        QCOMPARE(told, 1);
        QVERIFY(!f.session.isConnected());
        QVERIFY(!f.messenger.errors.contains(QStringLiteral("Error on statistic!")));
        // The messenger's errors and the worksheet's error memo are joined so that one count
        // covers both places a report could appear.
        const QString shown = f.messenger.errors.join('\n') + '\n' + f.ws->meError()->lines().join('\n');
        // Either lost-connection code counts, and across both places it must appear exactly once.
        QCOMPARE(shown.count(QStringLiteral("ORA-03114")) + shown.count(QStringLiteral("ORA-03113")), 1);
    }

    void ordinaryFailureLeavesTheMainWindowAlone()
    {
        Fixture f;
        int told = 0;
        f.hooks.mainSessionLost = [&told] { ++told; };
        // Code 1013 is a cancel, not a lost connection, so the hook must stay silent and the
        // session stay connected.
        f.sc->expect(QStringLiteral("select 1 from dual")).fails(1013, QStringLiteral("ORA-01013: cancel"));
        f.open();
        f.run(QStringLiteral("select 1 from dual"));
        QCOMPARE(told, 0);
        QVERIFY(f.session.isConnected());
    }

    void narrowestWidthKeepsTheButtonsReadable_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "ANG";
        QTest::newRow("Slovenian") << "SLO";
    }
    void narrowestWidthKeepsTheButtonsReadable()
    {
        QFETCH(QString, language);
        Fixture f(language);
        f.open();
        QVERIFY(QTest::qWaitForWindowExposed(f.ws.data()));
        // 150 pixels lies below the narrowest width the window accepts, so the window is expected
        // to end up wider than asked.
        f.ws->resize(150, 500);
        // The resize settles asynchronously, hence the retrying check.
        QTRY_VERIFY(f.ws->width() > 150);
        QVERIFY(f.ws->width() >= f.ws->minimumSizeHint().width());
        // Each of the three buttons must get at least its size hint, and its object name labels
        // any failure.
        for (QWidget* button : {static_cast<QWidget*>(f.ws->spExe()), static_cast<QWidget*>(f.ws->btCommit()),
                                static_cast<QWidget*>(f.ws->btRollback())})
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
        // The screenshot is taken only when the environment variable names a directory; otherwise
        // this step is skipped.
        const QString dir = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(f.ws->grab().save(dir + "/worksheet_minimum_width_" + language + ".png"));
    }

    void sameCaptionWindowsAreNumbered_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Two spaces separate the caption from the user@database part, and the second window of
        // the same caption gets " 2" after the caption.
        QTest::newRow("English") << "ANG"
                                 << "WorkSheet  (KALM@PROD)"
                                 << "WorkSheet 2  (KALM@PROD)";
        QTest::newRow("Slovenian") << "SLO"
                                   << "SQL Poizvedbe  (KALM@PROD)"
                                   << "SQL Poizvedbe 2  (KALM@PROD)";
    }
    void sameCaptionWindowsAreNumbered()
    {
        QFETCH(QString, language);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Fixture f(language);
        f.open();
        QCOMPARE(f.ws->windowTitle(), first);
        // A QPointer is used so the test can see the window become null once it is destroyed after
        // closing.
        QPointer<TfmWorkSheet> other =
            new TfmWorkSheet(f.session, f.state, shell::sharedTexts(language), 2, f.messenger, f.hooks);
        QCOMPARE(other->windowTitle(), second);
        other->close();
        // Retrying until the pointer clears keeps the second window from outliving the fixture and
        // its session.
        QTRY_VERIFY(other.isNull());
    }

    void multiLineValueReadsWholeInTheWrappedMemo()
    {
        Fixture f;
        const QString sql = QStringLiteral("select opis from naloge");
        // The second line runs 400 characters, far wider than the memo, so the result shows
        // whether the memo wraps it.
        const QString value = QStringLiteral("first line\nsecond line ") + QString(400, QLatin1Char('x'));
        f.sc->expect(sql).returns(test::textRows({"OPIS"}, {{db::Value::text(value)}}));
        f.open();
        f.run(sql);
        f.ws->dbgWork()->setCurrentIndex(f.ws->editModel()->index(0, 0));
        // Emitting titleClicked for column 0 acts like a click on the header, with the only cell
        // already current.
        Q_EMIT f.ws->dbgWork()->titleClicked(0);
        QPlainTextEdit* memo = f.ws->dbMemo();
        QVERIFY(memo->isVisible());
        // The memo must hold the value whole, line break included.
        QCOMPARE(memo->toPlainText(), value);
        // Wrapped: nothing of the value lies beyond the memo's right edge.
        QTRY_COMPARE(memo->horizontalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(TestWorkSheetWindow)
#include "tst_WorkSheetWindow.moc"
