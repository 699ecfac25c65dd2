// The installation register: its list and search, the template of an empty operating-system page, a save
// with bound values, the refusal while the main session holds work, and its texts in both languages.

#include "RecordingMessenger.h"
#include "ScreenShots.h"
#include "core/common/Language.h"
#include "core/db/Session.h"
#include "core/db/replay/ReplayBackend.h"
#include "ui/installations/TfmInstUsers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace vexa;
using vexa::ui::TfmInstUsers;

namespace {

// A pattern for expectMatch, with dots and the star escaped. It matches the start of the register
// query.
const QString kList = QStringLiteral("^select xxx\\.\\*,xxx\\.rowid from vexa_util\\.vexa_inst xxx");

// Two installations. The first has a date and a null INST_OS, and the second has an OS text. The
// template check depends on this difference.
db::ResultSet register2()
{
    db::ResultSet rs;
    rs.columns = {{"INST_DESC"},
                  {"INST_INSTANCE"},
                  {"INST_VERSION"},
                  {"INST_CURRENT"},
                  {"INST_LAST", db::ColumnType::Date},
                  {"INST_OS"},
                  {"ROWID", db::ColumnType::RowId}};
    rs.rows.push_back({db::Value::text("HOTEL MARE"), db::Value::text("PROD"), db::Value::text("19c"),
                       db::Value::text("7.2"), db::Value::date(QDateTime(QDate(2026, 11, 2), QTime(0, 0))),
                       db::Value(), db::Value::text("AAAB1")});
    rs.rows.push_back({db::Value::text("HOTEL SONCE"), db::Value::text("TEST"), db::Value(), db::Value(),
                       db::Value(), db::Value::text("OS : Linux"), db::Value::text("AAAB2")});
    return rs;
}

// A replay session, connected as KALM on PROD, plus recorded messages for this window only.
struct Site {
    std::shared_ptr<db::Scenario> sc = std::make_shared<db::Scenario>();
    db::Session session{std::make_unique<db::ReplayBackend>(sc), QStringLiteral("main")};
    test::RecordingMessenger messages;
    Site()
    {
        session.setLogon(QStringLiteral("KALM"), QStringLiteral("secret"), QStringLiteral("PROD"));
        session.connect();
    }
    // Returns the named bind of the first statement that contains part, with name and SQL compared
    // case-insensitively. It returns <unbound> when no statement matches, so the comparison fails
    // visibly.
    QString bind(const QString& part, const QString& name) const
    {
        for (const db::TranscriptEntry& e : sc->transcript()) {
            if (!e.sql.contains(part, Qt::CaseInsensitive))
                continue;
            for (const db::BindValue& b : e.binds) {
                if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                    return b.value.toString();
            }
        }
        return QStringLiteral("<unbound>");
    }
};

} // namespace

class TestTfmInstUsers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test, so a Slovenian test never leaves its language behind, even when it
    // fails.
    void cleanup() { common::installLanguage(QStringLiteral("ANG")); }

    void listsSearchesAndFillsTheTemplate()
    {
        Site s;
        s.sc->expectMatch(kList).returns(register2());
        TfmInstUsers w(s.session, QStringLiteral("ANG"));
        w.show();
        QTRY_COMPARE(w.grid()->rowCount(), 2);
        // With an empty search field the list binds uporabnik to %.
        QCOMPARE(s.bind("vexa_inst", "uporabnik"), QStringLiteral("%"));
        QCOMPARE(w.edDesc()->text(), QStringLiteral("HOTEL MARE"));
        // Browsing shows entries read-only, with Edit enabled and Post disabled until an edit
        // begins.
        QVERIFY(w.edDesc()->isReadOnly()); // the navigator only
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("btEdit"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btPost"))->isEnabled());
        // An empty description of the operating system starts from its template; a filled one stays.
        w.pcInstalations()->setCurrentIndex(2);
        QCOMPARE(w.meOs()->toPlainText(),
                 QStringLiteral("OS                   :   \nHARD DISK    :   \nMEMORY        :  \n"));
        // Row 1 already holds OS : Linux, so that text is shown in place of the template.
        w.grid()->setCurrentCell(1, 0);
        QCOMPARE(w.meOs()->toPlainText(), QStringLiteral("OS : Linux"));

        QTest::keyClicks(w.edSearch(), QStringLiteral("hot"));
        // Typing hot yields %HOT, because the field upper-cases its input and puts % in front.
        QCOMPARE(w.edSearch()->text(), QStringLiteral("%HOT"));
        // setText skips the key handling. The refresh is then expected to bind HOT%, which is the
        // last bind found in the transcript.
        w.edSearch()->setText(QStringLiteral("HOT"));
        w.btRefreshClick();
        QTRY_VERIFY(!w.busy());
        QStringList searched;
        for (const db::TranscriptEntry& e : s.sc->transcript()) {
            for (const db::BindValue& b : e.binds)
                searched << b.value.toString();
        }
        QCOMPARE(searched.last(), QStringLiteral("HOT%"));
        vexa::test::saveShot(&w, QStringLiteral("TfmInstUsers_ANG.png"));
    }

    void postSavesWithBindsAndRefusesWithoutName()
    {
        Site s;
        s.sc->expectMatch(kList).returns(register2());
        s.sc->expectMatch(QStringLiteral("^insert into vexa_util\\.vexa_inst"))
            .withBind("DESCR", db::Value::text("HOTEL NOV"))
            .withBind("INST", db::Value::text("PRD2"))
            .processes(1);
        TfmInstUsers w(s.session, QStringLiteral("ANG"));
        QTRY_COMPARE(w.grid()->rowCount(), 2);
        w.insertClick();
        QVERIFY(w.editing());
        // Posting without a name gives one error and sends nothing, which the later unmatched
        // check also confirms.
        w.postClick();
        QCOMPARE(s.messages.errors.size(), 1); // no name
        w.edDesc()->setText(QStringLiteral("HOTEL NOV"));
        w.edInstance()->setText(QStringLiteral("PRD2"));
        w.postClick();
        QTRY_VERIFY(!w.editing());
        // Every statement sent met a rule: the list, and the insert with both binds.
        QVERIFY(s.sc->unmatched().isEmpty());
        QStringList calls;
        for (const db::TranscriptEntry& e : s.sc->transcript())
            calls << e.call;
        QVERIFY(calls.contains(QStringLiteral("commit")));
        // The refresh is refused while an entry is being edited.
        w.editClick();
        w.btRefreshClick();
        QCOMPARE(s.messages.errors.last(), QStringLiteral("Finish Transaction!"));
    }

    void textsInBothLanguages()
    {
        Site s;
        s.sc->expectMatch(kList).returns(register2());
        // installLanguage reports success for SLO.
        QVERIFY(common::installLanguage(QStringLiteral("SLO")));
        TfmInstUsers w(s.session, QStringLiteral("SLO"));
        QTRY_COMPARE(w.grid()->rowCount(), 2);
        const QStringList tabs{"Parametri", "Init.ora datoteka", "Operacijski sistem", "Arhiviranje",
                               "Instalacijski dodatki"};
        for (int i = 0; i < tabs.size(); ++i)
            QCOMPARE(w.pcInstalations()->tabText(i), tabs.at(i));
        QStringList labels;
        // Each expected caption must be the text of some label in the window, in any order.
        for (QLabel* l : w.findChildren<QLabel*>())
            labels << l->text();
        for (const char* t :
             {"Instalacija:", "Verzija:", "Instanca:", "Zadnja verzija:", "Zadnja instalacija:"})
            QVERIFY2(labels.contains(QString::fromUtf8(t)), t);
        vexa::test::saveShot(&w, QStringLiteral("TfmInstUsers_SLO.png"));
        common::installLanguage(QStringLiteral("ANG"));
        // A second window, built after switching back, shows the English texts.
        TfmInstUsers e(s.session, QStringLiteral("ANG"));
        QCOMPARE(e.pcInstalations()->tabText(0), QStringLiteral("Parameters&Files"));
        QCOMPARE(e.windowTitle(), QStringLiteral("Users Instalation Parameters"));
        // Lets this window's list load end before the test returns.
        QTRY_VERIFY(!e.busy());
    }
};

QTEST_MAIN(TestTfmInstUsers)
#include "tst_TfmInstUsers.moc"
