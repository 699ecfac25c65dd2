#include "Messenger.h"

#include "ui/dialogs/IDialogs.h"

namespace vexa::ui {

namespace {

Messenger* g_installed = nullptr;

} // namespace

Messenger& Messenger::current()
{
    static BoxMessenger boxes;
    return g_installed ? *g_installed : boxes;
}

void Messenger::install(Messenger* messenger)
{
    g_installed = messenger;
}

// The program's own dialog rather than Qt's message box: its buttons speak the program's language even
// where Qt's own translation is missing.
void BoxMessenger::error(QWidget* parent, const QString& text)
{
    MessageDlg(text, MsgDlgType::Error, MsgDlgBtn::OK, 0, parent);
}

void BoxMessenger::information(QWidget* parent, const QString& text)
{
    MessageDlg(text, MsgDlgType::Information, MsgDlgBtn::OK, 0, parent);
}

bool BoxMessenger::question(QWidget* parent, const QString& text)
{
    return MessageDlg(text, MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0, parent) == mrYes;
}

bool BoxMessenger::cautiousQuestion(QWidget* parent, const QString& text)
{
    TMessageForm form(text, MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0, parent);
    form.setDefaultButton(MsgDlgBtn::No);
    return form.exec() == mrYes;
}

} // namespace vexa::ui
