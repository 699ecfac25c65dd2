#include "IDialogs.h"

#include "core/common/SecretMask.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSizePolicy>
#include <QStyle>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

constexpr std::array<MsgDlgBtn, 10> kOrder{
    MsgDlgBtn::Yes,   MsgDlgBtn::No,     MsgDlgBtn::OK,  MsgDlgBtn::Cancel, MsgDlgBtn::Abort,
    MsgDlgBtn::Retry, MsgDlgBtn::Ignore, MsgDlgBtn::All, MsgDlgBtn::Help,   MsgDlgBtn::Popravi};

int indexOf(MsgDlgBtn which)
{
    for (int i = 0; i < int(kOrder.size()); ++i) {
        if (kOrder[i] == which)
            return i;
    }
    return -1;
}

const char* buttonName(MsgDlgBtn which)
{
    switch (which) {
    case MsgDlgBtn::Yes:
        return "Yes";
    case MsgDlgBtn::No:
        return "No";
    case MsgDlgBtn::OK:
        return "OK";
    case MsgDlgBtn::Cancel:
        return "Cancel";
    case MsgDlgBtn::Abort:
        return "Abort";
    case MsgDlgBtn::Retry:
        return "Retry";
    case MsgDlgBtn::Ignore:
        return "Ignore";
    case MsgDlgBtn::All:
        return "All";
    case MsgDlgBtn::Help:
        return "Help";
    case MsgDlgBtn::Popravi:
        return "Popravi";
    }
    return "";
}

QStyle::StandardPixmap iconOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MsgDlgType::Error:
        return QStyle::SP_MessageBoxCritical;
    case MsgDlgType::Information:
        return QStyle::SP_MessageBoxInformation;
    case MsgDlgType::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    case MsgDlgType::Custom:
        break;
    }
    return QStyle::SP_CustomBase;
}

QRect screenRect(const QWidget* w)
{
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

QString TMessageForm::caption(MsgDlgBtn which)
{
    switch (which) {
    case MsgDlgBtn::Yes:
        return tr("&Yes");
    case MsgDlgBtn::No:
        return tr("&No");
    case MsgDlgBtn::OK:
        return tr("&OK");
    case MsgDlgBtn::Cancel:
        return tr("&Cancel");
    case MsgDlgBtn::Abort:
        return tr("&Abort");
    case MsgDlgBtn::Retry:
        return tr("&Repeat");
    case MsgDlgBtn::Ignore:
        return tr("&Ignore");
    case MsgDlgBtn::All:
        return tr("A&ll");
    case MsgDlgBtn::Help:
        return tr("&Help");
    case MsgDlgBtn::Popravi:
        return tr("&Edit");
    }
    return QString();
}

int TMessageForm::resultOf(MsgDlgBtn which)
{
    switch (which) {
    case MsgDlgBtn::Yes:
        return mrYes;
    case MsgDlgBtn::No:
        return mrNo;
    case MsgDlgBtn::OK:
        return mrOk;
    case MsgDlgBtn::Cancel:
        return mrCancel;
    case MsgDlgBtn::Abort:
        return mrAbort;
    case MsgDlgBtn::Retry:
        return mrRetry;
    case MsgDlgBtn::Ignore:
        return mrIgnore;
    case MsgDlgBtn::All:
        return mrAll;
    case MsgDlgBtn::Help:
        return mrNone;
    case MsgDlgBtn::Popravi:
        return mrRetry;
    }
    return mrNone;
}

TMessageForm::TMessageForm(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext,
                           QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_helpContext(helpContext)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setSizeGripEnabled(true);

    auto* top = new QHBoxLayout;
    if (type != MsgDlgType::Custom) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("Image"));
        icon->setPixmap(style()->standardIcon(iconOf(type), nullptr, this).pixmap(32, 32));
        icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        top->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // Messages quote statements (the one that failed, the one in flight): a password in them stays hidden.
    const QString shown = common::maskSecrets(text);
    auto* message = new QLabel(shown, this);
    message->setObjectName(QStringLiteral("Message"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long messages wrap within half the screen's width; shorter ones keep their lines.
    const int wrapWidth = screenRect(this).width() / 2;
    const QRect textRect =
        message->fontMetrics().boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::TextWordWrap, shown);
    message->setMinimumWidth(qMin(textRect.width() + 2, wrapWidth));
    message->setMaximumWidth(wrapWidth);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    top->addWidget(message, 0, Qt::AlignTop);
    top->addStretch(1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int i = 0; i < int(kOrder.size()); ++i) {
        const MsgDlgBtn which = kOrder[i];
        if (!buttons.testFlag(which))
            continue;
        auto* b = new QPushButton(caption(which), this);
        b->setObjectName(QString::fromLatin1(buttonName(which)));
        b->setAutoDefault(false);
        m_buttons[i] = b;
        row->addWidget(b);
        const int result = resultOf(which);
        if (which == MsgDlgBtn::Help)
            connect(b, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(m_helpContext); });
        else
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
    }
    row->addStretch();

    for (MsgDlgBtn which : {MsgDlgBtn::OK, MsgDlgBtn::Yes, MsgDlgBtn::Retry}) {
        if ((m_default = button(which)))
            break;
    }
    for (MsgDlgBtn which : {MsgDlgBtn::Cancel, MsgDlgBtn::No, MsgDlgBtn::Ignore, MsgDlgBtn::OK}) {
        if ((m_cancel = button(which)))
            break;
    }
    if (m_default) {
        m_default->setDefault(true);
        m_default->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(row);
    adjustSize();
    placeAt(-1, -1);
}

QPushButton* TMessageForm::button(MsgDlgBtn which) const
{
    const int i = indexOf(which);
    return i < 0 ? nullptr : m_buttons[i];
}

void TMessageForm::placeAt(int top, int left)
{
    const QRect screen = screenRect(this);
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen.center());
    move(left >= 0 ? left : frame.left(), top >= 0 ? top : frame.top());
}

void TMessageForm::setDefaultButton(MsgDlgBtn which)
{
    QPushButton* b = button(which);
    if (!b)
        return;
    if (m_default)
        m_default->setDefault(false);
    m_default = b;
    m_default->setDefault(true);
    m_default->setFocus();
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Without a button that stands for "no", Escape answers nothing.
        if (m_cancel)
            m_cancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMessageForm::reject()
{
    // Closing the window is cancelling it, whatever its buttons are.
    done(mrCancel);
}

int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext, QWidget* parent)
{
    return MessageDlgPos(text, type, buttons, helpContext, -1, -1, parent);
}

int MessageDlgPos(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext, int top,
                  int left, QWidget* parent)
{
    TMessageForm form(text, type, buttons, helpContext, parent);
    form.placeAt(top, left);
    return form.exec();
}

} // namespace vexa::ui
