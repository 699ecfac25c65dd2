#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class Messenger;
class SessionWorker;

// For one table: the tree of the tables it references, followed down, or the tables that reference its
// primary key. Opened modally by the PL/SQL editor for the table chosen there.
class TfmRef : public QDialog {
    Q_OBJECT

public:
    explicit TfmRef(db::Session& session, QWidget* parent = nullptr, Messenger* messenger = nullptr);
    ~TfmRef() override;

    // Set by the opener; the boxes take them on every activation.
    QString currUser;
    QString currTable;

    void btPrikaziClick();
    void btDepClick();
    bool running() const;

    QLineEdit* edUser() const { return m_edUser; }
    QLineEdit* edTabela() const { return m_edTabela; }
    QTreeWidget* tvRef() const { return m_tvRef; }

Q_SIGNALS:
    void treeShown();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    Messenger& messenger() const;

    db::Session& m_session;
    Messenger* m_messenger = nullptr;
    SessionWorker* m_worker = nullptr;
    QLineEdit* m_edUser = nullptr;
    QLineEdit* m_edTabela = nullptr;
    QPushButton* m_btPrikazi = nullptr;
    QPushButton* m_btDep = nullptr;
    QPushButton* m_btExit = nullptr;
    QTreeWidget* m_tvRef = nullptr;
};

} // namespace vexa::ui
