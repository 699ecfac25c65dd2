#pragma once

#include "ui/shell/Messenger.h"

#include <QStringList>
#include <deque>

namespace vexa::test {

// Takes the place of the message boxes in window tests: keeps what the user would have been told and
// answers questions from a list (No once the list is used up). Installed for its lifetime.
class RecordingMessenger : public ui::Messenger {
public:
    RecordingMessenger() { install(this); }
    ~RecordingMessenger() override { install(nullptr); }
    void error(QWidget*, const QString& text) override { errors << text; }
    void information(QWidget*, const QString& text) override { infos << text; }
    bool question(QWidget*, const QString& text) override
    {
        questions << text;
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList errors, infos, questions;
    std::deque<bool> answers;
};

} // namespace vexa::test
