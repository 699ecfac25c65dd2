// The system-parameter editor: values checked against their definition before they are posted (a failing
// value sends nothing and rolls nothing back), posts by ROWID with binds, a new definition's marks, the
// question before a commit that would take other work with it.

#include "InspectionEnv.h"
#include "ScreenShots.h"
#include "ui/inspection/TfmSistemskiParametri.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace inspectiontest;
using vexa::ui::TfmSistemskiParametri;

namespace {

// The list query the editor sends both for the definitions (partner SETUP) and for a partner's
// entries. It is registered with expect, while the update and insert rules below use expectMatch
// patterns.
const QString kList = QStringLiteral("select rowid,xxx.* from vexa_util.sistemski_parametri xxx\n"
                                     "where  param_partner=:partner and param_ime like :vred");

// Builds a result set in the table's column order from string rows. Column 0 is retyped as RowId,
// so each row carries the address that the post test later expects to see bound as rid.
db::ResultSet parameters(const QList<QStringList>& rows)
{
    db::ResultSet rs =
        table({"ROWID", "PARAM_PARTNER", "PARAM_IME", "PARAM_TIP", "PARAM_NABOR", "PARAM_VNOS_VREDNOSTI",
               "PARAM_VRED1", "PARAM_VRED2", "PARAM_VRED3", "PARAM_MEMO", "DATUMIPL", "USER_RUV"},
              rows);
    rs.columns[0].type = db::ColumnType::RowId;
    return rs;
}

// One editor over a Site whose replay answers the list twice. The first answer is the SETUP
// definitions: one row, ROK, type N, allowed values 1,2,5, user ZEP. The second is the KUPEC
// entries: ROK, whose PARAM_VNOS_VREDNOSTI is 12, and ZAC, whose PARAM_VNOS_VREDNOSTI is 1M.
struct Editor {
    Site site;
    TfmSistemskiParametri* w = nullptr;
    // The editor calls the lambda given at construction to read this. The post test sets it to
    // true, and the post then asks exactly one question before anything is sent.
    bool pending = false;

    Editor()
    {
        // The partner is bound as upper-case SETUP and KUPEC, while openPartner types kupec. The
        // entries rule therefore only matches if the editor upper-cases the partner before binding
        // it.
        site.sc->expect(kList)
            .withBind(QStringLiteral("partner"), db::Value::text(QStringLiteral("SETUP")))
            .returns(parameters({{"AAAD1", "SETUP", "ROK", "N", "1,2,5", "12", "", "", "", "", "", "ZEP"}}));
        site.sc->expect(kList)
            .withBind(QStringLiteral("partner"), db::Value::text(QStringLiteral("KUPEC")))
            .returns(
                parameters({{"AAAK1", "KUPEC", "ROK", "N", "1,2,5", "12", "1", "2", "", "memo", "", "ANA"},
                            {"AAAK2", "KUPEC", "ZAC", "D", "", "1M", "", "", "", "", "", "ANA"}}));
        // The editor loads its definitions as soon as it is constructed. QTRY waits for the single
        // SETUP row before any test touches the window.
        w = new TfmSistemskiParametri(site.session, site.state, [this] { return pending; });
        QTRY_COMPARE(w->definitions().grid->rowCount(), 1);
    }
    ~Editor() { w->close(); }

    // Switches to page 1, the entries page, and types the partner in lower case. It then refreshes
    // through the btEntryRefresh button and waits for both KUPEC rows to arrive.
    void openPartner()
    {
        w->pages()->setCurrentIndex(1);
        w->edPartner()->setText(QStringLiteral("kupec"));
        w->findChild<QPushButton*>("btEntryRefresh")->click();
        QTRY_COMPARE(w->entries().grid->rowCount(), 2);
    }
    // Counts every statement that would write or undo work: updates to vexa_util, inserts and
    // rollbacks. Zero means a rejected value neither posted anything nor rolled anything back.
    int sentDml() const
    {
        return site.sent(QStringLiteral("update vexa_util")) + site.sent(QStringLiteral("insert into")) +
               site.sent(QStringLiteral("rollback"));
    }
};

} // namespace

class TestTfmSistemskiParametri : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyTheBoxesTheDefinitionNamesAreShown();
    void aValueThatFailsItsCheckIsNotPosted();
    void aPassingValueIsPostedByRowidAndCommitted();
    void aNewDefinitionCarriesTheVendorMarks();
};

void TestTfmSistemskiParametri::onlyTheBoxesTheDefinitionNamesAreShown()
{
    Editor e;
    e.w->show();
    e.openPartner();
    // Row 0 is ROK, whose PARAM_VNOS_VREDNOSTI is 12, so boxes 1 and 2 show. Row 1 is ZAC, whose
    // value is 1M, so box 1 and the memo show.
    const struct {
        int row;
        bool v1, v2, v3, memo;
    } cases[] = {{0, true, true, false, false}, {1, true, false, false, true}};
    for (const auto& c : cases) {
        // Selecting a cell in another row is what makes the editor lay out the value boxes again.
        // Column 2 is the name column.
        e.w->entries().grid->setCurrentCell(c.row, 2);
        QCOMPARE(e.w->edValue(0)->isVisible(), c.v1);
        QCOMPARE(e.w->edValue(1)->isVisible(), c.v2);
        QCOMPARE(e.w->edValue(2)->isVisible(), c.v3);
        QCOMPARE(e.w->meMemo()->isVisible(), c.memo);
    }
    // Moving from row 1 back to row 0 with the keyboard must refill the boxes too. Box 1 shows
    // ROK's PARAM_VRED1, which is 1, and box 2 is visible again.
    QTest::keyClick(e.w->entries().grid, Qt::Key_Up);
    QCOMPARE(e.w->edValue(0)->text(), QStringLiteral("1"));
    QVERIFY(e.w->edValue(1)->isVisible());
    test::saveShot(e.w, QStringLiteral("system_params.png"));
}

void TestTfmSistemskiParametri::aValueThatFailsItsCheckIsNotPosted()
{
    // 3 is not in ROK's allowed list 1,2,5, and 1a is not of type N. Both messages are compared
    // exactly, including their doubled spaces.
    const struct {
        const char* value;
        QString message;
    } cases[] = {
        {"3", "Vrednost:  '3'  ni v definiranih vrednostih!"},
        {"1a", "Vrednost:  '1a'   ni tipa N!"},
    };
    for (const auto& c : cases) {
        // A fresh editor for each case, so the messages and the counts of sent statements start
        // empty.
        Editor e;
        e.openPartner();
        e.w->entries().grid->setCurrentCell(0, 2);
        e.w->edValue(1)->setText(QString::fromLatin1(c.value));
        e.w->btEntryPost()->click();
        QCOMPARE(e.site.messages.errors, QStringList{c.message});
        // Gives any queued statement time to reach the replay, so that a zero from sentDml means
        // nothing was sent.
        QTest::qWait(50);
        QCOMPARE(e.sentDml(), 0);
        // The edit stays as it was left, to be put right.
        QCOMPARE(e.w->edValue(1)->text(), QString::fromLatin1(c.value));
    }
}

void TestTfmSistemskiParametri::aPassingValueIsPostedByRowidAndCommitted()
{
    // The first pass answers No to the question raised by pending work, and the second answers
    // Yes.
    for (const bool yes : {false, true}) {
        Editor e;
        e.pending = true;
        // The update must address ROK's row by rowid, with rid bound to AAAK1 from the fixture.
        // processes(1) reports one row changed.
        e.site.sc
            ->expectMatch(QStringLiteral("^update VEXA_UTIL\\.SISTEMSKI_PARAMETRI set .* where rowid=:rid$"))
            .withBind(QStringLiteral("rid"), db::Value::text(QStringLiteral("AAAK1")))
            .processes(1);
        e.openPartner();
        e.w->entries().grid->setCurrentCell(0, 2);
        // 5 is in the allowed list 1,2,5 and is a number, so both checks pass.
        e.w->edValue(1)->setText(QStringLiteral("5"));
        // Counts the list queries before the post. After a committed post the page must be listed
        // exactly once more.
        const int listed = e.site.sent(kList);
        e.site.messages.answers = {yes};
        e.w->btEntryPost()->click();
        QCOMPARE(e.site.messages.questions.size(), 1);
        QTRY_VERIFY(!e.w->busy());
        QVERIFY2(e.site.messages.errors.isEmpty(), qPrintable(e.site.messages.errors.join('\n')));
        // With No, no update is sent at all. With Yes, exactly one is sent.
        QCOMPARE(e.site.sent(QStringLiteral("where rowid=:rid")), yes ? 1 : 0);
        if (!yes)
            continue;
        QCOMPARE(e.site.bind(QStringLiteral("where rowid=:rid"), QStringLiteral("v1")), QStringLiteral("5"));
        bool committed = false;
        // The commit is found by its call name in the transcript, not by any SQL text.
        for (const db::TranscriptEntry& t : e.site.sc->transcript())
            committed = committed || t.call == "commit";
        QVERIFY(committed);
        QTRY_COMPARE(e.site.sent(kList), listed + 1); // the page shows what was written
    }
}

void TestTfmSistemskiParametri::aNewDefinitionCarriesTheVendorMarks()
{
    Editor e;
    // Expects the insert into the upper-case table name. processes(1) answers it with one row.
    e.site.sc->expectMatch(QStringLiteral("^insert into VEXA_UTIL\\.SISTEMSKI_PARAMETRI .*")).processes(1);
    // btDefInsert starts a new definition, and Post is enabled only while that edit is open.
    e.w->findChild<QPushButton*>("btDefInsert")->click();
    QVERIFY(e.w->btPost()->isEnabled());
    e.w->edName()->setText(QStringLiteral("zalog"));
    // Index 2 of cbType is expected to post the type D.
    e.w->cbType()->setCurrentIndex(2);
    e.w->edAllowed()->setText(QStringLiteral("1,2"));
    e.w->btPost()->click();
    QTRY_VERIFY(!e.w->busy());
    QVERIFY2(e.site.messages.errors.isEmpty(), qPrintable(e.site.messages.errors.join('\n')));
    // Gathers every bind of the insert as text. Dates are written d.M.yyyy, so the fixed date
    // compares as 1.1.2011.
    QStringList values;
    for (const db::TranscriptEntry& t : e.site.sc->transcript()) {
        if (!t.sql.startsWith(QStringLiteral("insert")))
            continue;
        for (const db::BindValue& b : t.binds)
            values << (b.value.kind() == db::Value::Kind::Date ? b.value.toDateTime().toString("d.M.yyyy")
                                                               : b.value.toString());
    }
    // The name typed as zalog is expected upper-cased to ZALOG.
    QVERIFY(values.contains(QStringLiteral("ZALOG")));
    QVERIFY(values.contains(QStringLiteral("D")));
    // Partner SETUP and user ZEP match the existing definition row. The date 1.1.2011 is expected
    // among the binds as well.
    QVERIFY(values.contains(QStringLiteral("SETUP")));
    QVERIFY(values.contains(QStringLiteral("ZEP")));
    QVERIFY(values.contains(QStringLiteral("1.1.2011")));
    // Once the insert is posted, the edit is closed and Post is disabled again.
    QVERIFY(!e.w->btPost()->isEnabled());
}

QTEST_MAIN(TestTfmSistemskiParametri)
#include "tst_TfmSistemskiParametri.moc"
