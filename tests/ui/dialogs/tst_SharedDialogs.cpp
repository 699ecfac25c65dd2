// The message dialog and the confirmation dialog: buttons, captions in both languages, what they answer.

#include "core/common/Language.h"
#include "ui/dialogs/IDialogs.h"
#include "ui/dialogs/TdlgConfirm.h"
#include "ui/shell/Messenger.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vexa::ui;
using vexa::common::installLanguage;

// Lets MsgDlgButtons serve as a QTest data column type.
Q_DECLARE_METATYPE(vexa::ui::MsgDlgButtons)

namespace {

// Runs `step` on the modal dialog of type T once it shows; call it before what opens the dialog.
template <typename T> void onModal(std::function<void(T*)> step)
{
    // Polls every 5 ms from a heap timer that deletes itself. The shared counter keeps one try
    // count across calls of the copied lambda. After 1000 ticks the timer stops, and step runs
    // only if a visible dialog of type T was found.
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, step, tries] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if ((dialog && dialog->isVisible()) || ++*tries > 1000) {
            timer->stop();
            timer->deleteLater();
            if (dialog)
                step(dialog);
        }
    });
    timer->start();
}

// Joins the buttons' object names with spaces in findChildren order, which the tests compare with
// the expected layout.
QString names(const QList<QPushButton*>& buttons)
{
    QStringList out;
    for (const QPushButton* b : buttons)
        out << b->objectName();
    return out.join(QLatin1Char(' '));
}

// Screenshots go next to the test executable as name.png.
QString screenshotPath(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png"));
}

} // namespace

// Tests the message dialog and the confirmation dialog; cleanup puts English back after each test.
class TestSharedDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { installLanguage(QStringLiteral("ANG")); }

    // Each row gives a button set, the expected object-name order, the default and cancel buttons,
    // and the result of Escape; -1 means the dialog stays open.
    void defaultAndCancelButtons_data()
    {
        QTest::addColumn<MsgDlgButtons>("buttons");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("cancelButton");
        QTest::addColumn<int>("escapeResult");

        using B = MsgDlgBtn;
        // The layout order is fixed whatever the flag order, so Cancel | OK shows as "OK Cancel".
        QTest::newRow("yes no") << MsgDlgButtons(B::Yes | B::No) << "Yes No"
                                << "Yes"
                                << "No" << int(mrNo);
        QTest::newRow("ok only") << MsgDlgButtons(B::OK) << "OK"
                                 << "OK"
                                 << "OK" << int(mrOk);
        QTest::newRow("ok cancel") << MsgDlgButtons(B::Cancel | B::OK) << "OK Cancel"
                                   << "OK"
                                   << "Cancel" << int(mrCancel);
        QTest::newRow("yes no cancel") << MsgDlgButtons(B::Cancel | B::No | B::Yes) << "Yes No Cancel"
                                       << "Yes"
                                       << "Cancel" << int(mrCancel);
        // With Abort, Retry and Ignore, Retry is the default and Ignore answers Escape.
        QTest::newRow("abort retry ignore")
            << MsgDlgButtons(B::Abort | B::Retry | B::Ignore) << "Abort Retry Ignore"
            << "Retry"
            << "Ignore" << int(mrIgnore);
        QTest::newRow("all of them") << MsgDlgButtons(0x3FF)
                                     << "Yes No OK Cancel Abort Retry Ignore All Help Popravi"
                                     << "OK"
                                     << "Cancel" << int(mrCancel);
        // Without a button that says no, Escape leaves the dialog open.
        QTest::newRow("abort all") << MsgDlgButtons(B::All | B::Abort) << "Abort All"
                                   << ""
                                   << "" << -1;
    }

    void defaultAndCancelButtons()
    {
        QFETCH(MsgDlgButtons, buttons);
        QFETCH(QString, order);
        QFETCH(QString, defaultButton);
        QFETCH(QString, cancelButton);
        QFETCH(int, escapeResult);

        // The last argument is the help context, 0 here.
        TMessageForm form(QStringLiteral("Continue?"), MsgDlgType::Confirmation, buttons, 0);
        QCOMPARE(names(form.findChildren<QPushButton*>()), order);
        QCOMPARE(form.defaultButton() ? form.defaultButton()->objectName() : QString(), defaultButton);
        QCOMPARE(form.cancelButton() ? form.cancelButton()->objectName() : QString(), cancelButton);
        if (form.defaultButton())
            QVERIFY(form.defaultButton()->isDefault());

        // Starting from -1 sets apart "Escape did nothing" from every real answer.
        form.setResult(-1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(form.result(), escapeResult);
        // Escape must close the dialog exactly when a cancel button exists.
        QCOMPARE(form.isVisible(), escapeResult == -1);
    }

    void modalAnswers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        using B = MsgDlgBtn;
        // Each button flag paired with the result MessageDlg must return; Popravi answers 4, the
        // same as Retry. Row names are the flags in hex.
        const std::pair<B, int> table[] = {{B::Yes, 6},    {B::No, 7},    {B::OK, 1},
                                           {B::Cancel, 2}, {B::Abort, 3}, {B::Retry, 4},
                                           {B::Ignore, 5}, {B::All, 12},  {B::Popravi, 4}};
        for (const auto& [b, r] : table)
            QTest::newRow(qPrintable(QString::number(unsigned(b), 16))) << int(b) << r;
    }

    void modalAnswers()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        // Registered first, because MessageDlg blocks until the button click closes the dialog.
        onModal<TMessageForm>([button](TMessageForm* f) { f->button(MsgDlgBtn(button))->click(); });
        QCOMPARE(MessageDlg(QStringLiteral("Which?"), MsgDlgType::Warning, MsgDlgButtons(0x3FF), 0), result);
    }

    // Help must emit helpRequested with the help context given to MessageDlg and leave the dialog
    // open; Return then presses the default, Yes.
    void enterPressesTheDefaultAndHelpDoesNotClose()
    {
        int answer = -1;
        onModal<TMessageForm>([&answer](TMessageForm* f) {
            QSignalSpy help(f, &TMessageForm::helpRequested);
            f->button(MsgDlgBtn::Help)->click();
            QCOMPARE(help.count(), 1);
            QCOMPARE(help.at(0).at(0).toInt(), 77);
            QVERIFY(f->isVisible());
            // Setting answer proves the step ran before MessageDlg returned.
            answer = 0;
            QTest::keyClick(f, Qt::Key_Return);
        });
        QCOMPARE(MessageDlg(QStringLiteral("Delete?"), MsgDlgType::Confirmation,
                            MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Help, 77),
                 int(mrYes));
        QCOMPARE(answer, 0);
    }

    void cautiousQuestionAnswersNoOnEnter()
    {
        BoxMessenger boxes;
        QString focused;
        bool yesIsDefault = true;
        onModal<TMessageForm>([&](TMessageForm* f) {
            yesIsDefault = f->button(MsgDlgBtn::Yes)->isDefault();
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClick(f, Qt::Key_Return);
        });
        // The cautious question makes No the default and gives it the focus, so Return answers no.
        const bool yes = boxes.cautiousQuestion(nullptr, QStringLiteral("Delete for good?"));
        // Whatever was pressed has closed the dialog by now: the checks cannot leave it waiting.
        QVERIFY(!yesIsDefault);
        QCOMPARE(focused, QStringLiteral("No"));
        QVERIFY(!yes);
        // The ordinary question keeps Yes as its default.
        onModal<TMessageForm>([](TMessageForm* f) { QTest::keyClick(f, Qt::Key_Return); });
        QVERIFY(boxes.question(nullptr, QStringLiteral("Go on?")));
    }

    void messagesHideThePasswordOfAQuotedStatement()
    {
        // Every message window shows its text through this form: a quoted statement keeps its password.
        TMessageForm form(QStringLiteral("ERROR:\r\n\r\ncreate user appx identified by Secret_Pw2\r\n"
                                         "default tablespace users\r\n\r\nORA-01920: user name conflicts"),
                          MsgDlgType::Error, MsgDlgBtn::OK, 0);
        const QString shown = form.findChild<QLabel*>(QStringLiteral("Message"))->text();
        QVERIFY(shown.startsWith(QStringLiteral("ERROR:\r\n\r\ncreate user appx identified")));
        QVERIFY2(!shown.contains(QStringLiteral("Secret_Pw2")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("***")));

        TMessageForm plain(QStringLiteral("Table created."), MsgDlgType::Information, MsgDlgBtn::OK, 0);
        QCOMPARE(plain.findChild<QLabel*>(QStringLiteral("Message"))->text(),
                 QStringLiteral("Table created."));
    }

    // MessageDlgPos takes the top and then the left, so 120, 40 puts the dialog at x 40, y 120.
    void positionIsKeptWhenGiven()
    {
        QPoint where;
        onModal<TMessageForm>([&where](TMessageForm* f) {
            where = f->pos();
            f->button(MsgDlgBtn::OK)->click();
        });
        MessageDlgPos(QStringLiteral("Here"), MsgDlgType::Information, MsgDlgBtn::OK, 0, 120, 40);
        QCOMPARE(where, QPoint(40, 120));

        TMessageForm centred(QStringLiteral("Centred"), MsgDlgType::Information, MsgDlgBtn::OK, 0);
        const QRect screen = centred.screen()->availableGeometry();
        QVERIFY(qAbs(centred.geometry().center().x() - screen.center().x()) <= 1);
        // A -1 top keeps the dialog centred vertically, while 15 sets its left edge.
        centred.placeAt(-1, 15);
        QCOMPARE(centred.pos().x(), 15);
        QVERIFY(qAbs(centred.geometry().center().y() - screen.center().y()) <= 1);
    }

    // Captions in the layout order of all ten buttons, with their mnemonic letters.
    void captionsInBothLanguages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("English") << "ANG" << QStringList{"&Yes",    "&No",     "&OK",  "&Cancel", "&Abort",
                                                         "&Repeat", "&Ignore", "A&ll", "&Help",   "&Edit"};
        QTest::newRow("Slovenian") << "SLO"
                                   << QStringList{"&Da",     "&Ne",     "&OK",  "&Prekliči", "Pre&kini",
                                                  "Po&novi", "Prez&ri", "&Vse", "Po&moč",    "&Popravi"};
    }

    void captionsInBothLanguages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, captions);
        // installLanguage answers true for Slovenian and false for English.
        QCOMPARE(installLanguage(language), language == QLatin1String("SLO"));
        TMessageForm form(
            QStringLiteral("Shraniti spremembe?\nThe text wraps when it is long enough to need it."),
            MsgDlgType::Confirmation, MsgDlgButtons(0x3FF), 0);
        QStringList shown;
        for (const QPushButton* b : form.findChildren<QPushButton*>())
            shown << b->text();
        QCOMPARE(shown, captions);
        // A confirmation message shows an icon label named "Image".
        QVERIFY(form.findChild<QLabel*>(QStringLiteral("Image")));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The screenshot for each language is saved so it can be looked at by eye.
        QVERIFY(form.grab().save(screenshotPath(QStringLiteral("message_") + language)));
    }

    void customMessageHasNoIcon()
    {
        TMessageForm form(QStringLiteral("Plain"), MsgDlgType::Custom, MsgDlgBtn::OK, 0);
        QVERIFY(!form.findChild<QLabel*>(QStringLiteral("Image")));
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Message"))->text(), QStringLiteral("Plain"));

        // A long message wraps within half the screen's width instead of widening the dialog.
        TMessageForm wide(QStringLiteral("word ").repeated(400), MsgDlgType::Custom, MsgDlgBtn::OK, 0);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        const QLabel* message = wide.findChild<QLabel*>(QStringLiteral("Message"));
        // The label's width is capped at half the screen, and a height above five lines shows that
        // the text wrapped.
        QVERIFY(message->width() <= wide.screen()->availableGeometry().width() / 2);
        QVERIFY(message->height() > 5 * message->fontMetrics().height());
    }

    // OK needs a name that is not blank; when a reason is needed, the reason may not be blank
    // either, and blanks alone count as nothing.
    void confirmationEnablesOK_data()
    {
        QTest::addColumn<bool>("reasonNeeded");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing typed") << false << ""
                                       << "" << false;
        QTest::newRow("name, no reason needed") << false << "Novak Ana"
                                                << "" << true;
        QTest::newRow("reason only") << false << ""
                                     << "restart" << false;
        QTest::newRow("blanks are no name") << false << "   "
                                            << "" << false;
        QTest::newRow("name, reason missing") << true << "Novak Ana"
                                              << "" << false;
        QTest::newRow("name, blank reason") << true << "Novak Ana"
                                            << "  " << false;
        QTest::newRow("name and reason") << true << "Novak Ana"
                                         << "restart" << true;
        QTest::newRow("reason without name") << true << ""
                                             << "restart" << false;
    }

    void confirmationEnablesOK()
    {
        QFETCH(bool, reasonNeeded);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QFETCH(bool, enabled);
        TdlgConfirm dialog(reasonNeeded);
        // OK starts disabled before anything is typed.
        QVERIFY(!dialog.btOK()->isEnabled());
        QTest::keyClicks(dialog.edSurnameName(), name);
        QTest::keyClicks(dialog.edReason(), reason);
        QCOMPARE(dialog.btOK()->isEnabled(), enabled);
        // Taking the name away again disables OK.
        dialog.edSurnameName()->clear();
        QVERIFY(!dialog.btOK()->isEnabled());
    }

    void confirmationAnswers()
    {
        for (const bool ok : {true, false}) {
            // GetConfirmation blocks, so the handler is registered first for each of the two
            // passes.
            onModal<TdlgConfirm>([ok](TdlgConfirm* d) {
                QTest::keyClicks(d->edSurnameName(), QStringLiteral("Novak Ana"));
                d->edReason()->setText(QStringLiteral("nočni zagon")); // keyClicks knows ASCII only
                (ok ? d->btOK() : d->btCancel())->click();
            });
            const TConfirmOutput out = TdlgConfirm::GetConfirmation(true);
            QCOMPARE(out.Confirm, ok);
            // The typed name and reason come back even when the dialog is cancelled.
            QCOMPARE(out.SurnameName, QStringLiteral("Novak Ana"));
            QCOMPARE(out.Reason, QStringLiteral("nočni zagon"));
        }
    }

    // The confirmation dialog keeps an English title and Slovenian buttons and labels whatever
    // language is installed, and each field takes up to 200 characters.
    void confirmationLooksTheSameInBothLanguages()
    {
        for (const QString& language : {QStringLiteral("ANG"), QStringLiteral("SLO")}) {
            installLanguage(language);
            TdlgConfirm dialog(true);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Confirmation"));
            QCOMPARE(dialog.btOK()->text(), QStringLiteral("V redu"));
            QCOMPARE(dialog.btCancel()->text(), QStringLiteral("Prekliči"));
            QCOMPARE(dialog.edSurnameName()->maxLength(), 200);
            QCOMPARE(dialog.edReason()->maxLength(), 200);
            QStringList labels;
            for (const QLabel* l : dialog.findChildren<QLabel*>())
                labels << l->text();
            QCOMPARE(labels, (QStringList{"Priimek in ime:", "Razlog:"}));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(dialog.grab().save(screenshotPath(QStringLiteral("confirm_") + language)));
        }
    }
};

QTEST_MAIN(TestSharedDialogs)
#include "tst_SharedDialogs.moc"
