#pragma once

#include <QString>

class QWidget;

namespace vexa::ui {

// Every message box of the shell windows goes through here, so that a window test can read what the user
// would have been told and answer questions without a blocking dialog.
class Messenger {
public:
    virtual ~Messenger() = default;

    virtual void error(QWidget* parent, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& text) = 0;
    // Yes or No; true on Yes.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // A question before something that cannot be undone: No is the answer Enter gives.
    virtual bool cautiousQuestion(QWidget* parent, const QString& text) { return question(parent, text); }

    // The messenger in use; message boxes unless a test installed its own.
    static Messenger& current();
    // Installs `messenger` (not owned; nullptr goes back to message boxes).
    static void install(Messenger* messenger);
};

// The real one: the program's own modal message dialog.
class BoxMessenger : public Messenger {
public:
    void error(QWidget* parent, const QString& text) override;
    void information(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    bool cautiousQuestion(QWidget* parent, const QString& text) override;
};

} // namespace vexa::ui
