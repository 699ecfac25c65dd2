// The lock panel's parameters page: the business system's locking parameters, the locking-mode rows and the
// server's job queue size.

#include "TfmLock.h"
#include "core/common/Users.h"
#include "core/jobs/LockMonitor.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// The locking-mode grid's columns; only the mode is edited.
enum ModeColumn { RowId, Sifra007, App007, Userdef1, Wksid107, Sifrax31, Mode, Sifra107, ModeColumns };

} // namespace

// Builds every widget of the page and names it, lays them out, and wires the buttons, the grid and
// the duration box. Labels and buttons stay blank until setParameterTexts fills them. The page
// owns every widget, so all of them are released along with it.
QWidget* TfmLock::buildParametersPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsParameters"));
    // Every line edit gets its object name and the same 160-pixel width cap.
    auto edit = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(160);
        return e;
    };
    // readParameters picks the entry by text, so a stored value must read exactly TRUE or FALSE.
    // With any other value a non-editable QComboBox keeps its previous choice.
    auto truth = [page](const char* name) {
        auto* c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
        return c;
    };
    auto label = [page] { return new QLabel(page); };
    m_laMode = label();
    m_laLockEnabled = label();
    m_laAlarmEnabled = label();
    m_laDurationTime = label();
    m_laDurationUnit = label();
    m_laCleaning = label();
    m_laCleaningUnit = label();
    m_laPreserve = label();
    m_laPreserveUnit = label();
    m_laJobQueue = label();
    // The mode is shown only: btSaveClick never puts a locking mode into the values it saves.
    m_edMode = edit("edLockingMode");
    m_edMode->setReadOnly(true);
    m_cbLockEnabled = truth("cbLockEnabled");
    m_cbAlarmEnabled = truth("cbAlarmEnabled");
    m_edDurationTime = edit("edDurationTime");
    // Only digits, or nothing, can be typed, so durationLeft sees either an empty box or a run of
    // digits.
    m_edDurationTime->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edDurationTime));
    m_edCleaning = edit("edCleaningPeriod");
    m_edPreserve = edit("edPreserveLocks");
    m_edJobQueue = edit("edJobQueue");
    m_btSave = new QPushButton(page);
    m_btSave->setObjectName(QStringLiteral("btSave"));
    m_btJobQueue = new QPushButton(page);
    m_btJobQueue->setObjectName(QStringLiteral("btJobQueue"));
    // The grid starts with no rows and one column per ModeColumn entry, and the header labels
    // follow the enum's order.
    m_sgModes = new QTableWidget(0, ModeColumns, page);
    m_sgModes->setObjectName(QStringLiteral("sgLockingModes"));
    m_sgModes->setHorizontalHeaderLabels({QStringLiteral("ROWID"), QStringLiteral("SIFRA007"),
                                          QStringLiteral("APP__007"), QStringLiteral("USERDEF1"),
                                          QStringLiteral("WKSID107"), QStringLiteral("SIFRAX31"),
                                          QStringLiteral("VAL1_107"), QStringLiteral("SIFRA107")});
    // The row id stays in the grid as a hidden cell; it is filled like every other column.
    m_sgModes->setColumnHidden(RowId, true);
    m_sgModes->verticalHeader()->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    // Each call uses the shared row counter and then moves it down one row. Because of this, the
    // order of the calls below is the order on screen: six parameter rows, Save, the job queue
    // row, then its button.
    auto line = [&](QLabel* l, QWidget* w, QLabel* unit) {
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1);
        if (unit)
            grid->addWidget(unit, row, 2);
        ++row;
    };
    line(m_laMode, m_edMode, nullptr);
    line(m_laLockEnabled, m_cbLockEnabled, nullptr);
    line(m_laAlarmEnabled, m_cbAlarmEnabled, nullptr);
    line(m_laDurationTime, m_edDurationTime, m_laDurationUnit);
    line(m_laCleaning, m_edCleaning, m_laCleaningUnit);
    line(m_laPreserve, m_edPreserve, m_laPreserveUnit);
    grid->addWidget(m_btSave, row++, 1);
    line(m_laJobQueue, m_edJobQueue, nullptr);
    grid->addWidget(m_btJobQueue, row++, 1);
    // The empty fourth column takes all spare width, which keeps the fields packed to the left.
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(m_sgModes, 1);

    connect(m_btSave, &QPushButton::clicked, this, &TfmLock::btSaveClick);
    connect(m_btJobQueue, &QPushButton::clicked, this, &TfmLock::btJobQueueClick);
    // Records a mode edit under the row's SIFRA107 text, for example a mode typed as " X " on row
    // "A" becomes A → "X". A later edit to the same row overwrites it. Changes made while
    // readParameters fills the grid, changes in other columns, and rows with no key cell are
    // ignored.
    connect(m_sgModes, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_fillingModes || item->column() != Mode)
            return;
        const QTableWidgetItem* key = m_sgModes->item(item->row(), Sifra107);
        if (key)
            m_editedModes[key->text()] = item->text().trimmed();
    });
    // Returning false lets the focus-out event still reach the box itself.
    new EventHook(m_edDurationTime, [this](QEvent* e) {
        if (e->type() == QEvent::FocusOut)
            durationLeft();
        return false;
    });
    return page;
}

void TfmLock::setParameterTexts()
{
    m_laMode->setText(tr("aiLockingMode  : "));
    m_laLockEnabled->setText(tr("LockEnabled  : "));
    m_laAlarmEnabled->setText(tr("AlarmEnabled  : "));
    m_laDurationTime->setText(tr("aiLockingDurationTime  : "));
    m_laDurationUnit->setText(tr("minutes (min. 10)"));
    m_laCleaning->setText(tr("aiLockingCleaningPeriod : "));
    m_laCleaningUnit->setText(tr("minutes"));
    m_laPreserve->setText(tr("aiLockingPreserveLocks  : "));
    m_laPreserveUnit->setText(tr("minutes"));
    m_btSave->setText(tr("&Save"));
    m_laJobQueue->setText(tr("Job_queue_processes : "));
    m_btJobQueue->setText(tr("Save (Change)"));
    // These hints exist in Slovenian only.
    m_laDurationTime->setToolTip(QStringLiteral("Čas trajanja zaklepanja"));
    m_laCleaning->setToolTip(QStringLiteral("Perioda brisanja neobstoječih sej v min,izvaja job"));
    m_laPreserve->setToolTip(QStringLiteral(
        "Čas ohranjanja zaklepanj sej, ki so sicer še aktivne na bazi (predvidoma 1 dan ali manj, glede na "
        "število zaklepanj in hitrost  pri posamezni stranki)"));
}

// Leaving the duration box with less than ten minutes keeps the person there.
void TfmLock::durationLeft()
{
    // A hidden panel and an empty box are both let through without a check.
    if (!isVisible() || m_edDurationTime->text().isEmpty())
        return;
    if (const auto problem = jobs::durationProblem(m_edDurationTime->text())) {
        messenger().error(this, *problem);
        // The refocus is queued on the event loop so that it runs after the focus change already
        // under way. Because it is bound to the box, it is dropped if the box is gone by then.
        QTimer::singleShot(0, m_edDurationTime, [this] { m_edDurationTime->setFocus(); });
    }
}

void TfmLock::readParameters()
{
    // The first lambda reads through the session and returns a closure holding copies of the
    // parameters and rows. That closure is what fills the widgets.
    runRead(
        m_parametersRead,
        [this](db::Session& s) -> std::function<void()> {
            const jobs::LockParameters p = jobs::readLockParameters(s);
            const std::vector<jobs::LockingModeRow> modes = jobs::readLockingModeRows(s);
            return [this, p, modes] {
                m_edMode->setText(p.lockingMode);
                m_cbLockEnabled->setCurrentText(p.lockEnabled);
                m_cbAlarmEnabled->setCurrentText(p.alarmEnabled);
                m_edDurationTime->setText(p.durationMinutes);
                m_edCleaning->setText(p.cleaningPeriod);
                m_edPreserve->setText(p.preserveLocks);
                m_edJobQueue->setText(p.jobQueueProcesses);
                // The job-queue value as read is kept so that btJobQueueClick can show the old
                // value next to the new one.
                m_jobQueueRead = p.jobQueueProcesses;
                // While this flag is set, the itemChanged handler skips every cell, so filling the
                // grid does not count as edits.
                m_fillingModes = true;
                m_sgModes->setRowCount(int(modes.size()));
                for (std::size_t i = 0; i < modes.size(); ++i) {
                    const jobs::LockingModeRow& m = modes[i];
                    const QStringList cells = {m.rowId,    m.sifra007, m.app007, m.userdef1,
                                               m.wksid107, m.sifrax31, m.mode,   m.sifra107};
                    for (int c = 0; c < ModeColumns; ++c) {
                        auto* item = new QTableWidgetItem(cells[c]);
                        // The mode column is the only one left editable.
                        if (c != Mode)
                            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                        m_sgModes->setItem(int(i), c, item);
                    }
                }
                m_fillingModes = false;
                // Clearing the edits after a load means a save sends only the modes changed since
                // the last read.
                m_editedModes.clear();
                Q_EMIT parametersRead();
            };
        },
        &TfmLock::readParameters);
}

void TfmLock::btSaveClick()
{
    // An edit still open in the grid counts as made.
    m_sgModes->setCurrentItem(nullptr);
    // Nothing is gathered or sent if the person declines the pending-work confirmation.
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    // Only these five fields are filled. The locking mode is read-only here, and the job queue has
    // its own button.
    jobs::LockParameters values;
    values.lockEnabled = m_cbLockEnabled->currentText();
    values.alarmEnabled = m_cbAlarmEnabled->currentText();
    values.durationMinutes = m_edDurationTime->text();
    values.cleaningPeriod = m_edCleaning->text();
    values.preserveLocks = m_edPreserve->text();
    // The edits are copied into the change closure, so the closure never reads the live map.
    const std::map<QString, QString> edited = m_editedModes;
    runChange([this, values, edited](db::Session& s) -> std::function<void()> {
        const jobs::ParameterChange r =
            jobs::saveLockParameters(s, values, edited, common::TdmUsers::CanSaveParam(s));
        return [this, r] {
            if (!r.ok) {
                messenger().error(this, r.message);
            } else {
                // A successful save reloads the page, which also clears the recorded edits. After
                // a failure they are kept, so saving again resends them.
                readParameters();
            }
            // changeDone reports the outcome whether or not the save succeeded.
            Q_EMIT changeDone(r.ok);
        };
    });
}

void TfmLock::btJobQueueClick()
{
    // The person must confirm twice: first a question showing the old value as read and the new
    // trimmed value, for example a read of 4 and a typed " 8 " gives "from 4 to 8", and then the
    // pending-work confirmation.
    const QString value = m_edJobQueue->text().trimmed();
    if (!messenger().question(this,
                              tr("Change job_queue_processes from %1 to %2?").arg(m_jobQueueRead, value)))
        return;
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    runChange([this, value](db::Session& s) -> std::function<void()> {
        const jobs::ParameterChange r =
            jobs::setJobQueueProcesses(s, value, common::TdmUsers::CanSaveParam(s));
        return [this, r] {
            // On success the whole page is read again, so the box and the remembered old value
            // both show the server's current value.
            if (!r.ok)
                messenger().error(this, r.message);
            else
                readParameters();
            Q_EMIT changeDone(r.ok);
        };
    });
}

} // namespace vexa::ui
