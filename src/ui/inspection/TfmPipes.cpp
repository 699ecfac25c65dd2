/*
 * Lists database pipes filtered by user, pipe name and hanging state, sorted by a chosen column,
 * and removes a selected pipe after confirmation. Every server action goes through one
 * SessionCalls runner. The session part either prepares and reads a query or removes a pipe, and
 * the step it returns updates the grid or reports an error. The pipe name used for removal is
 * taken from column 4 of the current row. The list loads once when the dialog opens and again
 * after each removal, and the runner going idle is relayed as workFinished.
 */
#include "TfmPipes.h"

#include "InspectionUi.h"
#include "core/db/Statement.h"
#include "core/inspection/Pipes.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/ToolLook.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

TfmPipes::TfmPipes(db::Session& session, Messenger* messenger, QWidget* parent)
    : QDialog(parent, Qt::Window), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmPipes"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_calls = new SessionCalls(session, this);
    connect(m_calls, &SessionCalls::idle, this, &TfmPipes::workFinished);

    auto* grid = new QGridLayout;
    addFormField(grid, this, "edUser", m_lbUser, m_edUser);
    addFormField(grid, this, "edPipe", m_lbPipe, m_edPipe);
    m_lbUser->setObjectName(QStringLiteral("lbUser"));
    m_lbPipe->setObjectName(QStringLiteral("lbPipe"));
    keepUpperCase(m_edUser);
    keepUpperCase(m_edPipe);
    m_lbOrder = new QLabel(this);
    m_cbOrder = new QComboBox(this);
    m_cbOrder->setObjectName(QStringLiteral("cbOrder"));
    // These are three empty items whose indexes stand for the PipeOrder values, and setTexts gives
    // them their text. btRefreshClick casts the current index back to a PipeOrder, so the item
    // order must match the enum.
    m_cbOrder->addItems({QString(), QString(), QString()});
    m_cbOrder->setCurrentIndex(int(inspection::PipeOrder::Pipe));
    m_lbOrder->setBuddy(m_cbOrder);
    const int orderRow = grid->rowCount();
    grid->addWidget(m_lbOrder, orderRow, 0);
    grid->addWidget(m_cbOrder, orderRow, 1);
    m_cbHanging = new QCheckBox(this);
    m_cbHanging->setObjectName(QStringLiteral("cbHanging"));
    // The hanging-only box sits under the sort box in the field column and has no label of its
    // own.
    grid->addWidget(m_cbHanging, orderRow + 1, 1);

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_btRefresh = button("btRefresh");
    m_btRefresh->setDefault(true);
    m_btClosePipe = button("btClosePipe");
    m_btClose = button("btClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btRefresh);
    buttons->addWidget(m_btClosePipe);
    buttons->addStretch();
    buttons->addWidget(m_btClose);

    m_sgPipes = new QTableWidget(0, 5, this);
    m_sgPipes->setObjectName(QStringLiteral("sgPipes"));
    m_sgPipes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sgPipes->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one row can be selected at a time, since removal acts on the current row alone.
    m_sgPipes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sgPipes->verticalHeader()->hide();
    m_sgPipes->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_sgPipes, 1);
    connect(m_btRefresh, &QPushButton::clicked, this, &TfmPipes::btRefreshClick);
    connect(m_btClosePipe, &QPushButton::clicked, this, &TfmPipes::btClosePipeClick);
    connect(m_btClose, &QPushButton::clicked, this, &QWidget::close);
    setTexts();
    resize(640, 440);
    // Loads the list at once; by this point the grid, boxes and texts that the refresh reads all
    // exist.
    btRefreshClick();
}

TfmPipes::~TfmPipes() = default;

Messenger& TfmPipes::messenger() const
{
    // Falls back to the application-wide messenger when none was passed to the constructor.
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmPipes::setTexts()
{
    setWindowTitle(tr("Editing Pipes"));
    m_lbUser->setText(tr("Username:"));
    m_lbPipe->setText(tr("Pipe:"));
    m_lbOrder->setText(tr("Sort:"));
    m_cbOrder->setItemText(int(inspection::PipeOrder::User), tr("User"));
    m_cbOrder->setItemText(int(inspection::PipeOrder::Pipe), tr("Pipe"));
    m_cbOrder->setItemText(int(inspection::PipeOrder::Size), tr("Size"));
    m_cbHanging->setText(tr("Only hanging pipes"));
    m_btRefresh->setText(tr("&Refresh"));
    m_btClosePipe->setText(tr("&Close Pipe"));
    m_btClose->setText(tr("Close"));
}

bool TfmPipes::busy() const
{
    return m_calls->busy();
}

void TfmPipes::btRefreshClick()
{
    // The filter is copied into the call, so edits made while the call runs do not change it.
    inspection::PipeFilter filter;
    filter.user = m_edUser->text().trimmed();
    filter.pipe = m_edPipe->text().trimmed();
    filter.onlyHanging = m_cbHanging->isChecked();
    filter.order = inspection::PipeOrder(m_cbOrder->currentIndex());
    // run takes the session work and a handler that shows a failure message; the step the work
    // returns applies the result.
    m_calls->run(
        [this, filter](db::Session& s) -> std::function<void()> {
            db::Query q(s);
            inspection::preparePipes(q, filter);
            const TextTable table = readTable(q);
            return [this, table] { showTable(m_sgPipes, table); };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmPipes::btClosePipeClick()
{
    const int row = m_sgPipes->currentRow();
    const QTableWidgetItem* item = row >= 0 ? m_sgPipes->item(row, 4) : nullptr;
    // Nothing happens without a selected row, with an empty name in column 4, or while a call is
    // still outstanding.
    if (!item || item->text().isEmpty() || busy())
        return;
    if (!messenger().question(this, tr("Delete pipe ?")))
        return;
    // The name is read from the grid before the call, so the call does not depend on the grid
    // afterwards.
    const QString pipe = item->text();
    m_calls->run(
        [this, pipe](db::Session& s) -> std::function<void()> {
            const inspection::PipeRemoval r = inspection::removePipe(s, pipe);
            return [this, r] {
                // A removal the server refuses comes back as a message in the result, not as a
                // failed call.
                if (!r.ok)
                    messenger().error(this, r.message);
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
    // The list shows what is left either way.
    btRefreshClick();
}

void TfmPipes::closeEvent(QCloseEvent* event)
{
    // Calls are broken before the close goes on, because WA_DeleteOnClose then deletes the dialog
    // that the pending steps capture.
    m_calls->breakCalls();
    QDialog::closeEvent(event);
}

} // namespace vexa::ui
