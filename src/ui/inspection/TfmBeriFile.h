#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;
class TSqlEditor;

// Reads a text file from a directory of the database server (through the server's file package) into a
// read-only editor. The first 32000 characters are shown; a longer file ends with a note that it was cut.
class TfmBeriFile : public QDialog {
    Q_OBJECT

public:
    TfmBeriFile(db::Session& session, Messenger* messenger = nullptr, QWidget* parent = nullptr);
    ~TfmBeriFile() override;

    void btReadClick();
    bool busy() const;

    QLineEdit* edDirectory() const { return m_edDirectory; }
    QLineEdit* edFile() const { return m_edFile; }
    QPushButton* btRead() const { return m_btRead; }
    QPushButton* btExit() const { return m_btExit; }
    TSqlEditor* meText() const { return m_meText; }

Q_SIGNALS:
    // Every call asked for has handed back its outcome.
    void workFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setTexts();
    Messenger& messenger() const;

    Messenger* m_messenger = nullptr;
    SessionCalls* m_calls = nullptr;
    QLabel* m_lbDirectory = nullptr;
    QLabel* m_lbFile = nullptr;
    QLineEdit* m_edDirectory = nullptr;
    QLineEdit* m_edFile = nullptr;
    QPushButton* m_btRead = nullptr;
    QPushButton* m_btExit = nullptr;
    TSqlEditor* m_meText = nullptr;
};

} // namespace vexa::ui
