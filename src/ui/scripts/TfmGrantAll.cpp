/*
 * A window that grants or revokes rights on objects in one pass on the main session. The fields
 * are filled from GrantRequest's defaults and the current owner, and request() collects them into
 * the request a pass runs. btGranteeClick hands the pass to a SessionWorker, and the worker brings
 * the GrantResult back to passEnded, which shows the status and any error text and then emits
 * passFinished. In automatic mode, showing the window starts a one-second timer that runs one pass
 * and closes the window after it. openAutomatic builds such a window and leaves reporting to
 * showForBatch.
 */
#include "TfmGrantAll.h"

#include "core/db/Session.h"
#include "core/shell/AppState.h"
#include "ui/common/BatchWindow.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

// Qt::Window makes the dialog its own top-level window, and WA_DeleteOnClose frees it on close.
// The worker is created before the controls and lives as long as the dialog, because passRunning
// and the close handler call it without checking for null.
TfmGrantAll::TfmGrantAll(db::Session& session, const shell::AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_state(state)
{
    setObjectName(QStringLiteral("fmGrantAll"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    // A default-constructed GrantRequest supplies the starting filter, types, rights and grantee,
    // so the window and request() use the same defaults.
    const scripts::GrantRequest defaults;
    m_edFilter->setText(defaults.filter);
    m_edType->setText(defaults.types);
    m_edRights->setText(defaults.rights);
    m_edGrantee->setText(defaults.grantee);
    // The owner is filled from the current owner in upper case only when the field is still empty.
    if (m_edOwner->text().isEmpty())
        m_edOwner->setText(m_state.currOwner.toUpper());
    m_rbGrant->setChecked(true);
    m_meErrors->hide();
    // The window starts at kHeight with the error list hidden; passEnded grows it only when a pass
    // fails.
    resize(460, kHeight);
}

TfmGrantAll::~TfmGrantAll() = default;

void TfmGrantAll::buildControls()
{
    auto* grid = new QGridLayout;
    // Each call adds one label and edit row to the grid through addFormField, in the order the
    // calls are written, and stores both widgets in the given members.
    const auto field = [this, grid](const char* name, QLabel*& label, QLineEdit*& edit) {
        addFormField(grid, this, name, label, edit);
    };
    field("edOwner", m_lbOwner, m_edOwner);
    field("edFilter", m_lbFilter, m_edFilter);
    field("edType", m_lbType, m_edType);
    field("edRights", m_lbRights, m_edRights);
    field("edGrantee", m_lbGrantee, m_edGrantee);
    // The owner can't be typed over: it comes from the application state or from openAutomatic.
    m_edOwner->setReadOnly(true);

    m_rbGrant = new QRadioButton(this);
    m_rbGrant->setObjectName(QStringLiteral("rbGrant"));
    m_rbRevoke = new QRadioButton(this);
    m_rbRevoke->setObjectName(QStringLiteral("rbRevoke"));
    m_lbStatus = new QLabel(this);
    m_lbStatus->setObjectName(QStringLiteral("lbStatus"));
    QFont bold = m_lbStatus->font();
    bold.setBold(true);
    m_lbStatus->setFont(bold);
    auto* choice = new QHBoxLayout;
    choice->addWidget(m_rbGrant);
    choice->addWidget(m_rbRevoke);
    choice->addStretch();
    choice->addWidget(m_lbStatus);

    m_btGrantee = new QPushButton(this);
    m_btGrantee->setObjectName(QStringLiteral("btGrantee"));
    // As the default button, Start also runs when Enter is pressed in any of the fields.
    m_btGrantee->setDefault(true);
    m_btExit = new QPushButton(this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btGrantee);
    buttons->addWidget(m_btExit);

    m_meErrors = new QPlainTextEdit(this);
    m_meErrors->setObjectName(QStringLiteral("meErrors"));
    m_meErrors->setReadOnly(true);

    // Compact, so that the window without its error list keeps its 252 pixels.
    grid->setVerticalSpacing(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(3);
    layout->addLayout(grid);
    layout->addLayout(choice);
    layout->addLayout(buttons);
    layout->addWidget(m_meErrors, 1);
    layout->addStretch(0);

    m_tmAuto = new QTimer(this);
    m_tmAuto->setObjectName(QStringLiteral("tmAuto"));
    // The timer is single-shot, so one show gives at most one automatic pass. It sets
    // m_closeAfterPass before it starts the pass, so that passEnded closes the window when the
    // pass reports.
    m_tmAuto->setInterval(1000);
    m_tmAuto->setSingleShot(true);
    connect(m_tmAuto, &QTimer::timeout, this, [this] {
        m_tmAuto->stop();
        m_closeAfterPass = true;
        btGranteeClick();
    });
    connect(m_btGrantee, &QPushButton::clicked, this, &TfmGrantAll::btGranteeClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfmGrantAll::setTexts()
{
    setWindowTitle(tr("Grant/Revoke Rights "));
    m_lbOwner->setText(tr("Owner:"));
    m_lbFilter->setText(QStringLiteral("Filter:"));
    m_lbType->setText(tr("Type:"));
    m_lbRights->setText(tr("Rights"));
    m_lbGrantee->setText(tr("Grantee:"));
    m_rbGrant->setText(tr("Grant"));
    m_rbRevoke->setText(tr("Revoke"));
    m_btGrantee->setText(tr("Start"));
    m_btExit->setText(tr("Exit"));
}

// Reads the fields at the moment it is called. The text is taken as typed, with no trimming, and
// revoke is on exactly when Revoke is checked.
scripts::GrantRequest TfmGrantAll::request() const
{
    scripts::GrantRequest r;
    r.filter = m_edFilter->text();
    r.types = m_edType->text();
    r.rights = m_edRights->text();
    r.grantee = m_edGrantee->text();
    r.owner = m_edOwner->text();
    r.revoke = m_rbRevoke->isChecked();
    return r;
}

bool TfmGrantAll::passRunning() const
{
    return m_worker->isRunning();
}

void TfmGrantAll::btGranteeClick()
{
    // A second click, or the timer, while a pass runs is ignored, so at most one pass is ever in
    // flight.
    if (m_worker->isRunning())
        return;
    m_meErrors->clear();
    m_meErrors->hide();
    // Drops the height back to kHeight, so errors from an earlier pass don't leave the window
    // tall.
    resize(width(), kHeight);
    m_lbStatus->setText(QStringLiteral("WORKING"));
    m_btGrantee->setEnabled(false);
    const scripts::GrantRequest req = request();
    const QString connectedUser = m_session.logonUser();
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session(std::shared_ptr<db::Session>(), &m_session);
    // req and connectedUser are captured by value, so the pass uses the values from this click
    // even if the fields change while it runs.
    m_worker->start(session, [this, req, connectedUser](SessionWorker::Call& call) {
        scripts::GrantResult result;
        call.hold([&] { result = scripts::runGrantPass(call.session(), req, connectedUser); });
        // The result goes into the returned function by copy, because the Call and the local
        // result are gone by the time passEnded runs.
        return std::function<void()>([this, result] { passEnded(result); });
    });
}

void TfmGrantAll::passEnded(const scripts::GrantResult& result)
{
    // Stored before passFinished is emitted, so lastResult() already holds this pass when the
    // signal's receivers ask for it.
    m_lastResult = result;
    m_btGrantee->setEnabled(true);
    m_lbStatus->setText(result.status);
    // On failure the message fills the error list and the window grows to kHeightWithErrors; on
    // success the list stays hidden.
    if (!result.ok) {
        m_meErrors->setPlainText(result.message);
        m_meErrors->show();
        resize(width(), kHeightWithErrors);
    }
    Q_EMIT passFinished();
    if (m_closeAfterPass) {
        m_closeAfterPass = false;
        // In automatic mode the window closes whatever the outcome; the runner reports it.
        close();
    }
}

void TfmGrantAll::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // No automatic pass starts if a pass has already reported or one is still running, so showing
    // the window again doesn't run a second grant.
    if (pAuto && !m_lastResult && !m_worker->isRunning())
        m_tmAuto->start();
}

void TfmGrantAll::closeEvent(QCloseEvent* event)
{
    // Stopping the timer first keeps a pending automatic pass from starting on a window that is
    // going.
    m_tmAuto->stop();
    m_closeAfterPass = false; // closing already
    // The pass is one server call; wait for it briefly, so that its outcome is not lost.
    if (m_worker->isRunning())
        m_worker->finish(5000);
    QDialog::closeEvent(event);
}

TfmGrantAll* TfmGrantAll::openAutomatic(db::Session& session, const shell::AppState& state,
                                        const QString& owner, const QString& grantee, QWidget* parent,
                                        AutomaticEnd finished)
{
    // The window is filled after construction, so these values replace the defaults and the
    // current owner set by the constructor. pAuto is set before showForBatch shows the window, so
    // that showEvent starts the timer.
    auto* window = new TfmGrantAll(session, state, parent);
    window->m_edFilter->setText(QStringLiteral("%"));
    window->m_rbGrant->setChecked(true);
    window->m_edOwner->setText(owner);
    window->m_edGrantee->setText(grantee);
    window->pAuto = true;
    // Until its pass has reported, a window that goes counts as a failure: it never reports a success.
    scripts::GrantResult unfinished;
    unfinished.status = QStringLiteral("ERRORS");
    unfinished.message = tr("The rights window was closed before its pass ran");
    showForBatch(window, &TfmGrantAll::passFinished, &TfmGrantAll::lastResult, unfinished,
                 std::move(finished));
    return window;
}

} // namespace vexa::ui
