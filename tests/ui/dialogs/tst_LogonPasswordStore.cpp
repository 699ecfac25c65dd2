// The logon dialog's "Save " box keeps the typed password in the password store of MONITOR.INI.

#include "ShellTestSupport.h"
#include "core/common/Kript.h"
#include "core/common/Language.h"
#include "core/common/LoginData.h"

#include <QCheckBox>
#include <QSettings>
#include <QStandardPaths>

using shelltest::CapturingMessenger;
using shelltest::Site;
using vexa::common::TKript;
using vexa::ui::TfmConnect;
using vexa::ui::TfmMain;

// Tests that a logon stores its password where the "Save" box and the batch save-login request say
// it should.
class TestLogonPasswordStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The saved login data live in the user's settings: keep the test's own away from the real ones.
        QStandardPaths::setTestModeEnabled(true);
        // English captions, so the button lookups in the shared test helpers match.
        vexa::common::installLanguage(QStringLiteral("ANG"));
    }

    // Runs the logon once with the save box ticked and once without.
    void saveBoxWritesTheStore_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("ticked") << true;
        QTest::newRow("not ticked") << false;
    }

    void saveBoxWritesTheStore()
    {
        QFETCH(bool, save);
        Site site;
        // The site's MONITOR.INI names the current user and starts with no stored password.
        site.writeFile(QStringLiteral("MONITOR.INI"), "[PL/SQL]\r\nCURR_USER=KALM\r\n");
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        // The dialog handler is registered before tbConnectClick, because the click blocks while
        // the modal dialog is open.
        shelltest::onModal<TfmConnect>([&](TfmConnect* d) {
            shelltest::fillLogon(d, QStringLiteral("kalm"), QStringLiteral("tiger"),
                                 QStringLiteral("PROD.WORLD"));
            d->cbConnect()->setChecked(save);
            d->btConnect()->click();
        });
        w.tbConnectClick();
        QVERIFY(w.osOracle().isConnected());
        QVERIFY(messages.entries.empty());

        const QString ini = site.path(QStringLiteral("MONITOR.INI"));
        QString error;
        QCOMPARE(TKript::vzemiGeslo(ini, QStringLiteral("PROD.WORLD"), QStringLiteral("KALM"), &error),
                 save ? QStringLiteral("TIGER") : QString());
        QVERIFY(error.isEmpty());
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw file, upper-cased so any casing counts, must never hold the typed password as
        // plain text.
        QVERIFY(!f.readAll().toUpper().contains("TIGER"));
    }

    void batchRequestSavesTheLoginData()
    {
        auto settings = vexa::common::loginDataSettings();
        // Test mode must have moved the settings into a ".qttest" location before anything is
        // cleared or written.
        QVERIFY(settings->fileName().contains(QStringLiteral(".qttest")));
        QVERIFY(vexa::common::ClearLoginData(*settings));
        Site site;
        CapturingMessenger messages;
        auto sc = shelltest::scenario(QStringLiteral("shell_logon.json"));
        TfmMain w(site.options(sc));
        // The batch request is made before connecting, and the dialog's save box is left as it is.
        w.requestSaveLoginData();
        shelltest::onModal<TfmConnect>([&](TfmConnect* d) {
            shelltest::fillLogon(d, QStringLiteral("kalm"), QStringLiteral("tiger"),
                                 QStringLiteral("PROD.WORLD"));
            d->btConnect()->click();
        });
        w.tbConnectClick();
        QVERIFY(w.osOracle().isConnected());
        QVERIFY(messages.entries.empty());

        // sync flushes what the logon wrote, so the read below sees it.
        settings->sync();
        const QString ini = site.path(QStringLiteral("MONITOR.INI"));
        // The saved entry is looked up under the key taken from this site's MONITOR.INI.
        const QString key = vexa::common::SiteSecrets::fromFile(ini).loginKey();
        const auto saved = vexa::common::ReadLoginData(*settings, key);
        QVERIFY(saved.has_value());
        QCOMPARE(saved->user, QStringLiteral("kalm"));
        // Unlike the password store, the saved login data keep the typed case.
        QCOMPARE(saved->password, QStringLiteral("tiger"));
        QCOMPARE(saved->alias, QStringLiteral("PROD.WORLD"));
        // Cleared again so no saved login outlives the test.
        QVERIFY(vexa::common::ClearLoginData(*settings));
    }
};

QTEST_MAIN(TestLogonPasswordStore)
#include "tst_LogonPasswordStore.moc"
