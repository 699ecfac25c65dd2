/*
 * Lists the triggers of one owner, either the disabled or the enabled ones, with the body of the
 * selected trigger, and enables or disables the selected trigger or every listed one. Reads and
 * switches run as SessionWorker jobs on an unowned copy of the main session; each job returns a
 * closure that shows the result. The list is read each time the window becomes active and after
 * switching with All checked. listRead and switchDone are emitted after those steps, also when
 * they fail. m_triggers and the grid rows share indexes.
 */
#include "TfmDisTrigg.h"

#include "StructureUi.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

TfmDisTrigg::TfmDisTrigg(db::Session& session, const shell::AppState& state,
                         std::function<bool()> pendingWork, QWidget* parent, Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_pendingWork(std::move(pendingWork)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmDisTrigg"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    // Without a current owner the box starts with a fixed owner name; otherwise with the current
    // owner upper-cased.
    m_edOwner->setText(state.currOwner.isEmpty() ? QStringLiteral("KALM") : state.currOwner.toUpper());
    // Nothing is read here; the first read comes when the window becomes active.
    resize(720, 480);
}

TfmDisTrigg::~TfmDisTrigg() = default;

Messenger& TfmDisTrigg::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmDisTrigg::buildControls()
{
    m_laOwner = new QLabel(this);
    m_edOwner = new QLineEdit(this);
    m_edOwner->setObjectName(QStringLiteral("edOwner"));
    keepUpperCase(m_edOwner);
    m_laOwner->setBuddy(m_edOwner);
    m_rbDisabled = new QRadioButton(this);
    m_rbDisabled->setObjectName(QStringLiteral("rbDisabled"));
    // Disabled is checked from the start, so the first read lists disabled triggers.
    m_rbDisabled->setChecked(true);
    m_rbEnabled = new QRadioButton(this);
    m_rbEnabled->setObjectName(QStringLiteral("rbEnabled"));
    m_btRefresh = new QPushButton(this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    m_btEnable = new QPushButton(this);
    m_btEnable->setObjectName(QStringLiteral("btEnable"));
    m_btEnable->setDefault(true);
    m_btDisable = new QPushButton(this);
    m_btDisable->setObjectName(QStringLiteral("btDisable"));
    // Checked, a switch works on every listed trigger instead of the selected one.
    m_cbAll = new QCheckBox(QStringLiteral("All"), this);
    m_cbAll->setObjectName(QStringLiteral("cbAll"));
    m_cbShowMemo = new QCheckBox(this);
    m_cbShowMemo->setObjectName(QStringLiteral("cbShowMemo"));
    m_btEnd = new QPushButton(this);
    m_btEnd->setObjectName(QStringLiteral("btEnd"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("dbgTrigg"));
    setupListGrid(m_grid, 3);
    m_meBody = new QPlainTextEdit(this);
    m_meBody->setObjectName(QStringLiteral("meBody"));
    m_meBody->setReadOnly(true);
    m_meBody->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The body panel is hidden until Show Memo is checked; the toggled signal below drives its
    // visibility.
    m_meBody->hide();

    auto* head = new QHBoxLayout;
    head->addWidget(m_laOwner);
    head->addWidget(m_edOwner);
    head->addWidget(m_rbDisabled);
    head->addWidget(m_rbEnabled);
    head->addWidget(m_btRefresh);
    head->addStretch();
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_btEnable);
    tools->addWidget(m_btDisable);
    tools->addWidget(m_cbAll);
    tools->addWidget(m_cbShowMemo);
    tools->addStretch();
    tools->addWidget(m_btEnd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 2);
    layout->addWidget(m_meBody, 1);
    layout->addLayout(tools);

    connect(m_btRefresh, &QPushButton::clicked, this, &TfmDisTrigg::btRefreshClick);
    connect(m_btEnable, &QPushButton::clicked, this, &TfmDisTrigg::btEnableClick);
    connect(m_btDisable, &QPushButton::clicked, this, &TfmDisTrigg::btDisableClick);
    connect(m_btEnd, &QPushButton::clicked, this, &QWidget::close);
    connect(m_cbShowMemo, &QCheckBox::toggled, m_meBody, &QWidget::setVisible);
    // showBody takes no arguments and reads the current row itself, so the cell indexes of the
    // signal are not used.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &TfmDisTrigg::showBody);
}

void TfmDisTrigg::setTexts()
{
    setWindowTitle(tr("Disabled Triggers"));
    m_laOwner->setText(tr("Owner: "));
    m_rbDisabled->setText(tr("Disabled"));
    m_rbEnabled->setText(tr("Enabled"));
    m_btRefresh->setText(tr("&Refresh"));
    m_btEnable->setText(tr("&Enable"));
    m_btDisable->setText(tr("&Disable"));
    m_cbShowMemo->setText(tr("Show Memo"));
    m_btEnd->setText(tr("Close"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("TRIGGER_NAME")});
}

bool TfmDisTrigg::running() const
{
    return m_worker->isRunning();
}

void TfmDisTrigg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each activation reads the list again, so it follows changes made elsewhere; while a job
    // runs, that read is dropped.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        btRefreshClick();
}

void TfmDisTrigg::btRefreshClick()
{
    if (running())
        return;
    // Owner and state are read here and captured by value, so the job touches no widgets.
    const QString owner = m_edOwner->text().trimmed();
    const bool disabled = m_rbDisabled->isChecked();
    m_worker->start(unownedSession(m_session), [this, owner, disabled](SessionWorker::Call& call) {
        structure::TriggerList list;
        call.hold([&] { list = structure::readTriggers(call.session(), owner, disabled); });
        return std::function<void()>([this, list] { showList(list); });
    });
}

void TfmDisTrigg::showList(const structure::TriggerList& list)
{
    // On failure the previous list stays in m_triggers and the grid.
    if (!list.ok) {
        messenger().error(this, list.message);
        Q_EMIT listRead();
        return;
    }
    m_triggers = list.triggers;
    m_grid->clearContents();
    m_grid->setRowCount(int(m_triggers.size()));
    for (int i = 0; i < int(m_triggers.size()); ++i) {
        const structure::TriggerEntry& t = m_triggers[std::size_t(i)];
        setGridRow(m_grid, i, {t.tableOwner, t.table, t.name});
    }
    m_grid->resizeColumnsToContents();
    if (!m_triggers.empty())
        m_grid->setCurrentCell(0, 0);
    // Called directly because when the current cell is already at row 0 no currentCellChanged
    // fires, yet the body must match the new list.
    showBody();
    Q_EMIT listRead();
}

void TfmDisTrigg::showBody()
{
    const int row = m_grid->currentRow();
    // No selection, or a row outside m_triggers, clears the body.
    m_meBody->setPlainText(row >= 0 && row < int(m_triggers.size()) ? m_triggers[std::size_t(row)].body
                                                                    : QString());
}

void TfmDisTrigg::switchTriggers(bool enable)
{
    if (running())
        return;
    // Copied by value, so a refresh that replaces m_triggers cannot change what the job switches.
    std::vector<structure::TriggerEntry> chosen;
    const bool all = m_cbAll->isChecked();
    if (all) {
        chosen = m_triggers;
    } else {
        const int row = m_grid->currentRow();
        if (row >= 0 && row < int(m_triggers.size()))
            chosen.push_back(m_triggers[std::size_t(row)]);
    }
    // Nothing runs with an empty choice, for example no row selected, or when confirmDdl declines.
    if (chosen.empty() || !confirmDdl(this, messenger(), m_pendingWork))
        return;
    m_worker->start(unownedSession(m_session), [this, chosen, enable, all](SessionWorker::Call& call) {
        structure::TriggerSwitchResult r;
        call.hold([&] { r = structure::switchTriggers(call.session(), chosen, enable); });
        return std::function<void()>([this, r, all] {
            if (!r.ok)
                messenger().error(this, r.failed + QStringLiteral("\n\n") + r.message);
            // One trigger stays in the list until the next refresh; after "All" the list is read again
            // at once, also after a failure, so that it shows which triggers did change. Queued: this
            // job still counts as running while its result is handed over.
            if (all)
                QTimer::singleShot(0, this, &TfmDisTrigg::btRefreshClick);
            // Emitted on success and on failure alike.
            Q_EMIT switchDone();
        });
    });
}

void TfmDisTrigg::closeEvent(QCloseEvent* event)
{
    // The window deletes itself on close while a running job's closure captures this, so the job
    // gets finish(2000) to end first.
    if (running())
        m_worker->finish(2000);
    QWidget::closeEvent(event);
}

} // namespace vexa::ui
