/*
 * Builds the audit panel and drives all its reads and changes through one SessionCalls object.
 * Becoming the active window refreshes the title, the panel and the job strip; that read also
 * fetches the audit parameter and may register the user. The Refresh button reads only the tables
 * and trigger counts. The job strip is created at the first show, so busy() and refreshAll must
 * allow it to be null. Every read ends in readDone and every change in changeDone, on success and
 * on error alike.
 */
#include "TfmAudit.h"

#include "JobStrip.h"
#include "core/common/Users.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexa::ui {

// Qt::Window makes the panel its own top-level window while it stays owned by parent; m_calls is
// parented to the panel.
TfmAudit::TfmAudit(db::Session& session, const shell::AppState& state, Options options, QWidget* parent)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_options(std::move(options)),
      m_calls(new SessionCalls(session, this))
{
    setObjectName(QStringLiteral("fmAudit"));
    build();
    setTexts();
    resize(760, 560);
}

Messenger& TfmAudit::messenger() const
{
    // Without a messenger in the options, the current one is looked up at each call.
    return m_options.messenger ? *m_options.messenger : Messenger::current();
}

void TfmAudit::build()
{
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_laParameter = new QLabel(this);
    m_cbParameter = new QComboBox(this);
    m_cbParameter->setObjectName(QStringLiteral("cbParameter"));
    m_cbParameter->addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
    m_btChange = button("btChange");
    m_meTables = new QPlainTextEdit(this);
    m_meTables->setObjectName(QStringLiteral("meTables"));
    m_meTables->setReadOnly(true);
    // A fixed-width font with no wrapping keeps each table line on one screen line.
    m_meTables->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_meTables->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_laEnabled = new QLabel(this);
    m_laEnabledCount = new QLabel(this);
    m_laEnabledCount->setObjectName(QStringLiteral("laEnabledCount"));
    m_laDisabled = new QLabel(this);
    m_laDisabledCount = new QLabel(this);
    m_laDisabledCount->setObjectName(QStringLiteral("laDisabledCount"));
    m_btEnable = button("btEnableTriggers");
    m_btDisable = button("btDisableTriggers");
    m_btRefresh = button("btRefresh");
    m_btExit = button("btExit");

    auto* parameter = new QHBoxLayout;
    parameter->addWidget(m_laParameter);
    parameter->addWidget(m_cbParameter);
    parameter->addWidget(m_btChange);
    parameter->addStretch();
    auto* counts = new QGridLayout;
    counts->addWidget(m_laEnabled, 0, 0);
    counts->addWidget(m_laEnabledCount, 0, 1);
    counts->addWidget(m_btEnable, 0, 2);
    counts->addWidget(m_laDisabled, 1, 0);
    counts->addWidget(m_laDisabledCount, 1, 1);
    counts->addWidget(m_btDisable, 1, 2);
    counts->setColumnStretch(3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_btRefresh);
    bottom->addStretch();
    bottom->addWidget(m_btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(parameter);
    layout->addWidget(m_meTables, 1);
    layout->addLayout(counts);
    layout->addLayout(bottom);

    connect(m_btChange, &QPushButton::clicked, this, &TfmAudit::btChangeClick);
    connect(m_btEnable, &QPushButton::clicked, this, [this] { switchTriggers(true); });
    connect(m_btDisable, &QPushButton::clicked, this, [this] { switchTriggers(false); });
    connect(m_btRefresh, &QPushButton::clicked, this, &TfmAudit::btRefreshClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfmAudit::setTexts()
{
    setWindowTitle(QStringLiteral("AUDITING"));
    m_laParameter->setText(tr("Auditing param:"));
    m_btChange->setText(tr("Change"));
    m_laEnabled->setText(tr("Enabled Audit Triggers : "));
    m_laDisabled->setText(tr("Disabled  Audit Triggers : "));
    m_btEnable->setText(tr("Enable Triggers"));
    m_btDisable->setText(tr("Disable Triggers"));
    m_btRefresh->setText(tr("&Refresh"));
    m_btExit->setText(tr("&Exit"));
}

void TfmAudit::showEvent(QShowEvent* event)
{
    // The strip's statements depend on the server's generation, which a derived panel answers: it is made
    // once the object is whole.
    if (!m_built) {
        m_built = true;
        // The strip uses the same confirmation answer and pending-work check as this panel's own
        // changes.
        JobStrip::Hooks hooks{m_options.confirm, m_options.pendingWork};
        m_strip = new JobStrip(m_session, jobs::Server::Audit, generation(), m_state.connUser,
                               std::move(hooks), messenger(), this);
        // Index 0 puts the strip above the parameter row; the cast holds because build gave this
        // widget a QVBoxLayout.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_strip);
    }
    QWidget::showEvent(event);
}

void TfmAudit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only gaining activation refreshes; losing it does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshAll();
}

bool TfmAudit::busy() const
{
    // m_strip is null until the first show.
    return m_calls->busy() || (m_strip && m_strip->busy());
}

void TfmAudit::refreshAll()
{
    setWindowTitle(QStringLiteral("AUDIT ") + m_state.connUser + QLatin1Char('@') + m_state.connServer);
    if (m_calls->busy())
        return; // the read asked for before is still on its way
    readPanel(true);
    if (m_strip)
        m_strip->refreshJob();
}

// The audit tables and trigger counts; at activation also the audit user and the parameter.
void TfmAudit::readPanel(bool activation)
{
    // Registration happens only on activation reads, and only for multi-installation setups.
    const bool registerUser = activation && m_options.multiInstallation;
    const QString user = m_state.connUser;
    m_calls->run(
        [this, activation, registerUser, user](db::Session& s) -> std::function<void()> {
            if (registerUser)
                jobs::registerAuditUser(s, user);
            // Left empty when not read. An empty value, read or not, leaves the combo box as it
            // is.
            const QString parameter = activation ? jobs::readAuditParameter(s) : QString();
            const QStringList tables = jobs::auditTableLines(s);
            const jobs::TriggerCounts counts = jobs::auditTriggerCounts(s);
            return [this, parameter, tables, counts] {
                if (!parameter.isEmpty())
                    m_cbParameter->setCurrentText(parameter);
                m_meTables->setPlainText(tables.join(QLatin1Char('\n')));
                showCounts(counts);
                Q_EMIT readDone();
            };
        },
        [this](const QString& message) {
            messenger().error(this, message);
            Q_EMIT readDone();
        });
}

void TfmAudit::btRefreshClick()
{
    // false means no user registration and no parameter read, so a choice pending in the combo box
    // is kept.
    readPanel(false);
}

void TfmAudit::showCounts(const jobs::TriggerCounts& counts)
{
    m_laEnabledCount->setText(QString::number(counts.enabled));
    m_laDisabledCount->setText(QString::number(counts.disabled));
}

void TfmAudit::btChangeClick()
{
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    const QString value = m_cbParameter->currentText();
    m_calls->run(
        [this, value](db::Session& s) -> std::function<void()> {
            // CanSaveParam is checked on the same session and passed to the write.
            const jobs::AuditChange r =
                jobs::writeAuditParameter(s, value, common::TdmUsers::CanSaveParam(s));
            return [this, r] {
                if (!r.ok)
                    messenger().error(this, r.message);
                Q_EMIT changeDone(r.ok);
            };
        },
        [this](const QString& message) {
            messenger().error(this, message);
            Q_EMIT changeDone(false);
        });
}

void TfmAudit::switchTriggers(bool enable)
{
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    m_calls->run(
        [this, enable](db::Session& s) -> std::function<void()> {
            const jobs::AuditChange r =
                jobs::switchAuditTriggers(s, enable, common::TdmUsers::CanSaveParam(s));
            // Counts are read after the switch whether or not it succeeded, so the labels show
            // what the server reports after the attempt.
            const jobs::TriggerCounts counts = jobs::auditTriggerCounts(s);
            return [this, r, counts] {
                showCounts(counts);
                if (!r.ok)
                    messenger().error(this, r.message);
                Q_EMIT changeDone(r.ok);
            };
        },
        [this](const QString& message) {
            messenger().error(this, message);
            Q_EMIT changeDone(false);
        });
}

} // namespace vexa::ui
