#pragma once

#include <QDialog>
#include <QProxyStyle>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class TfmMain;

// The logon dialog, for the main session and for a worksheet's own session. The caller sets the session and
// the window that owns it, whether the logon is automatic, and shows the dialog modally; on return the
// session is connected or not.
class TfmConnect : public QDialog {
    Q_OBJECT

public:
    explicit TfmConnect(TfmMain& main, QWidget* parent = nullptr);
    ~TfmConnect() override;

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edPassword() const { return m_edPassword; }
    QComboBox* cbDatabases() const { return m_cbDatabases; }
    QCheckBox* cbSysdba() const { return m_cbSysdba; }
    QCheckBox* cbConnect() const { return m_cbConnect; }
    QPushButton* btConnect() const { return m_btConnect; }
    QPushButton* btExit() const { return m_btExit; }
    QTimer* tiAuto() const { return m_tiAuto; }
    const QString& napakaConn() const { return m_napakaConn; }

    // The session to log on and the window it belongs to.
    db::Session* doaOracle = nullptr;
    QWidget* connForm = nullptr;

    // Saves the login data after the logon (the saved logins); false after creation.
    bool aiSaveLoginData() const { return m_saveLoginData; }
    void setAiSaveLoginData(bool save) { m_saveLoginData = save; }

    // An automatic logon presses Connect by itself once the dialog shows; it offers no "Save ".
    void setAutomatic(bool automatic);

    // Where the database names come from: the Oracle client's net service names unless a caller sets them.
    void setNetServiceNames(const QStringList& names);

    void btConnectClick();
    void btExitClick();
    // Exit (or closing the dialog) of the main session's logon: the program ends.
    bool exitedProgram() const { return m_exitedProgram; }
    bool isMainSession() const;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void FormActivate();
    void fillDatabases();
    void fillDemoLogon();
    void applyCaptions();
    bool endOpenTransaction();

    // Shows the password as "*" whatever the platform's own mask character is.
    class StarStyle : public QProxyStyle {
    public:
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returnData) const override;
    };

    TfmMain& m_main;
    StarStyle m_passwordStyle;
    QLineEdit* m_edUser = nullptr;
    QLineEdit* m_edPassword = nullptr;
    QComboBox* m_cbDatabases = nullptr;
    QCheckBox* m_cbSysdba = nullptr;
    QCheckBox* m_cbConnect = nullptr;
    QPushButton* m_btConnect = nullptr;
    QPushButton* m_btExit = nullptr;
    QTimer* m_tiAuto = nullptr;
    QLabel* m_lbUser = nullptr;
    QLabel* m_lbPassword = nullptr;
    QLabel* m_lbDatabase = nullptr;
    QString m_napakaConn;
    QStringList m_netServiceNames;
    bool m_namesGiven = false;
    bool m_saveLoginData = false;
    bool m_activated = false;
    bool m_exitedProgram = false;
    bool m_connecting = false;
};

} // namespace vexa::ui
