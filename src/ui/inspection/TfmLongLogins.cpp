/*
 * Shows the sessions that logged on before a moment the user types as a date, an hour and a
 * minute. The three boxes are turned into one moment string here, and a malformed moment is
 * rejected before anything is sent. Only then does SessionCalls run the query against the session
 * and hand back a step that fills the six-column grid, which stays hidden until the first read
 * succeeds. SessionCalls going idle is relayed as workFinished, and closing the dialog breaks any
 * outstanding calls before the dialog is deleted.
 */
#include "TfmLongLogins.h"

#include "InspectionUi.h"
#include "core/db/OraError.h"
#include "core/db/Statement.h"
#include "core/inspection/Pipes.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

TfmLongLogins::TfmLongLogins(db::Session& session, Messenger* messenger, QWidget* parent)
    : QDialog(parent, Qt::Window), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmLongLogins"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The call runner is a child of the dialog, so it is deleted along with it.
    m_calls = new SessionCalls(session, this);
    connect(m_calls, &SessionCalls::idle, this, &TfmLongLogins::workFinished);

    m_lbDate = new QLabel(this);
    m_lbDate->setObjectName(QStringLiteral("lbDate"));
    m_edDate = new QLineEdit(this);
    m_edDate->setObjectName(QStringLiteral("edDate"));
    // The width is measured from a sample string of digits in the current font, plus 12 pixels of
    // margin.
    m_edDate->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    m_lbDate->setBuddy(m_edDate);
    // Hour and minute start at 23:59, so by default the moment is the last minute of the typed
    // day.
    m_edHour = new QLineEdit(QStringLiteral("23"), this);
    m_edHour->setObjectName(QStringLiteral("edHour"));
    m_edMinute = new QLineEdit(QStringLiteral("59"), this);
    m_edMinute->setObjectName(QStringLiteral("edMinute"));
    // The boxes are limited to two characters each but have no validator; bad values are caught
    // when the moment is built.
    for (QLineEdit* e : {m_edHour, m_edMinute}) {
        e->setMaxLength(2);
        e->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    }
    m_lbFormat = new QLabel(this);
    m_lbFormat->setObjectName(QStringLiteral("lbFormat"));
    m_btRefresh = new QPushButton(this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    m_btRefresh->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(m_lbDate);
    row->addWidget(m_edDate);
    row->addWidget(m_edHour);
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    row->addWidget(m_edMinute);
    row->addWidget(m_lbFormat);
    row->addStretch();
    row->addWidget(m_btRefresh);

    m_sgLogins = new QTableWidget(0, 6, this);
    m_sgLogins->setObjectName(QStringLiteral("sgLogins"));
    m_sgLogins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sgLogins->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sgLogins->verticalHeader()->hide();
    m_sgLogins->horizontalHeader()->setStretchLastSection(true);
    // The grid stays hidden until a read succeeds, so an empty grid is never shown before the
    // first refresh.
    m_sgLogins->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_sgLogins, 1);
    connect(m_btRefresh, &QPushButton::clicked, this, &TfmLongLogins::btRefreshClick);
    setTexts();
    resize(680, 420);
}

TfmLongLogins::~TfmLongLogins() = default;

Messenger& TfmLongLogins::messenger() const
{
    // Falls back to the application-wide messenger when none was passed to the constructor.
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmLongLogins::setTexts()
{
    setWindowTitle(tr("Logins smaller than..."));
    m_lbDate->setText(tr("Logins smaller from :"));
    m_lbFormat->setText(tr("(DD.MM.YYYY)"));
    m_btRefresh->setText(tr("&Refresh"));
}

bool TfmLongLogins::busy() const
{
    return m_calls->busy();
}

void TfmLongLogins::btRefreshClick()
{
    // Checked here, so that a wrong date never reaches the server.
    const QString moment =
        inspection::longLoginMoment(m_edDate->text(), m_edHour->text(), m_edMinute->text());
    // An empty moment means the boxes did not form a valid date and time.
    if (moment.isEmpty()) {
        messenger().error(this, inspection::wrongDateMessage());
        return;
    }
    m_calls->run(
        [this, moment](db::Session& s) -> std::function<void()> {
            db::Query q(s);
            inspection::prepareLongLogins(q, moment);
            const TextTable table = readTable(q);
            // Only this returned step touches widgets; the query and the read above use the
            // session alone.
            return [this, table] {
                showTable(m_sgLogins, table);
                m_sgLogins->show();
            };
        },
        [this](const QString& message) {
            // A failure from the server is shown below the same wrong-date text as a local
            // rejection.
            messenger().error(this, inspection::wrongDateMessage() + QLatin1Char('\n') + message);
        });
}

void TfmLongLogins::closeEvent(QCloseEvent* event)
{
    // Calls are broken before the close goes on, because WA_DeleteOnClose then deletes the dialog
    // that the pending steps capture as this.
    m_calls->breakCalls();
    QDialog::closeEvent(event);
}

} // namespace vexa::ui
