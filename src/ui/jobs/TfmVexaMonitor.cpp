/*
 * Runs a four-tab monitor panel: warnings, monitor settings, a transaction overview and long
 * queries. Each read passes a session lambda to runRead or m_calls and gets back a closure that
 * fills the widgets. Whenever the window becomes active, readLists reloads the transactions, long
 * queries and warnings, reads the settings while none have been found yet, and refreshes the job
 * strip. readSettings keeps the whole settings row in m_settings. postSettings writes that row
 * back with the three boxes' texts and reads it again when the write succeeds.
 */
#include "TfmVexaMonitor.h"

#include "core/jobs/SmallJobs.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// The long-query orderings offered, each a fixed column of the statement.
const char* const kOrderings[] = {"QU", "executions", "rowsperexec", "buffergets", "rowsprocessed"};

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The text of `column` in the grid's current row.
QString currentCell(QTableWidget* grid, const QString& column)
{
    // Finds the column by its header text, ignoring case, and the first match wins. It returns an
    // empty string when no row is current, no header matches, or the cell is empty.
    const int row = grid->currentRow();
    for (int c = 0; row >= 0 && c < grid->columnCount(); ++c) {
        const QTableWidgetItem* header = grid->horizontalHeaderItem(c);
        if (header && header->text().compare(column, Qt::CaseInsensitive) == 0)
            return grid->item(row, c) ? grid->item(row, c)->text() : QString();
    }
    return {};
}

} // namespace

// This panel speaks Slovenian only.
TfmVexaMonitor::TfmVexaMonitor(db::Session& session, const shell::AppState& state, Options options,
                               QWidget* parent)
    : SmallJobPanel(session, state, jobs::SmallPanel::Monitor, std::move(options), parent)
{
    setObjectName(QStringLiteral("fmVexaMonitor"));
    setWindowTitle(QStringLiteral("VexaMon"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMonitor"));
    m_pages->addTab(buildWarnings(), QStringLiteral("Opozorila"));
    m_pages->addTab(buildSettings(), QStringLiteral("Nastavitve"));
    m_pages->addTab(buildTransactions(), QStringLiteral("Pregled transakcij"));
    m_pages->addTab(buildLongQueries(), QStringLiteral("DolgePoizvedbe"));
    auto* body = new QVBoxLayout;
    body->addWidget(m_pages, 1);
    auto* exit = pushButton(this, "btExit", QStringLiteral("Izhod"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(exit);
    body->addLayout(bottom);
    placeStrip({}, body);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Refresh of the strip also reads the settings row again.
    connect(jobStrip(), &SmallJobStrip::jobRead, this, [this] {
        // The settings row is read only while none has been found. After that, a strip refresh
        // cannot overwrite unsaved text in the settings boxes.
        if (!m_settings.found)
            readSettings();
    });
    resize(900, 620);
}

// The type list starts at "*". The refresh button, a type change and the deleted toggle each
// reread the warnings. The date box is read only when one of these fires, not while it is being
// typed in.
QWidget* TfmVexaMonitor::buildWarnings()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsWarnings"));
    m_cbType = new QComboBox(page);
    m_cbType->setObjectName(QStringLiteral("cbType"));
    m_cbType->addItems({QStringLiteral("*"), QStringLiteral("TS_FREESPACE"), QStringLiteral("DOLGEPOIZVEDBE"),
                        QStringLiteral("TRANSAKCIJE")});
    m_cbDeleted = new QCheckBox(QStringLiteral("tudi brisani"), page);
    m_cbDeleted->setObjectName(QStringLiteral("cbDeleted"));
    m_edFrom = lineEdit(page, "edFromDate");
    m_edFrom->setMaximumWidth(110);
    auto* refresh = pushButton(page, "btWarnings", QStringLiteral("Osveži"));
    m_sgWarnings = new QTableWidget(page);
    m_sgWarnings->setObjectName(QStringLiteral("sgWarnings"));
    setupListGrid(m_sgWarnings, 0);
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_cbType);
    filters->addWidget(m_cbDeleted);
    filters->addWidget(new QLabel(QStringLiteral("Od Datuma:"), page));
    filters->addWidget(m_edFrom);
    filters->addWidget(refresh);
    filters->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(m_sgWarnings, 1);
    connect(refresh, &QPushButton::clicked, this, &TfmVexaMonitor::readWarnings);
    connect(m_cbType, &QComboBox::currentTextChanged, this, &TfmVexaMonitor::readWarnings);
    connect(m_cbDeleted, &QCheckBox::toggled, this, &TfmVexaMonitor::readWarnings);
    return page;
}

// The three boxes map to values 0, 1 and 2 of the settings row, in the same order that
// readSettings and postSettings use. Cancel and refresh both throw away unsaved edits by reading
// the row again and refreshing the strip.
QWidget* TfmVexaMonitor::buildSettings()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSettings"));
    m_edTablespaces = lineEdit(page, "edTablespaces");
    m_edTablespaces->setToolTip(QStringLiteral("(  KALM_INX; KALM_KAT; KALM_PR; .....  )"));
    m_edSmall = lineEdit(page, "edSmallLimit");
    m_edLarge = lineEdit(page, "edLargeLimit");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("TS_TABLESPACES:"), m_edTablespaces);
    form->addRow(QStringLiteral("Meja za manjše TS:"), m_edSmall);
    form->addRow(QStringLiteral("Meja za velike TS:"), m_edLarge);
    auto* post = pushButton(page, "btPost", QStringLiteral("Shrani"));
    auto* cancel = pushButton(page, "btCancel", QStringLiteral("Prekliči"));
    auto* refresh = pushButton(page, "btSettingsRefresh", QStringLiteral("Osveži"));
    auto* navigator = new QHBoxLayout;
    for (QPushButton* b : {post, cancel, refresh})
        navigator->addWidget(b);
    navigator->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(navigator);
    layout->addStretch();
    connect(post, &QPushButton::clicked, this, &TfmVexaMonitor::postSettings);
    auto reread = [this] {
        readSettings();
        jobStrip()->refreshJob();
    };
    connect(cancel, &QPushButton::clicked, this, reread);
    connect(refresh, &QPushButton::clicked, this, reread);
    return page;
}

QWidget* TfmVexaMonitor::buildTransactions()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTransactions"));
    m_sgTransactions = new QTableWidget(page);
    m_sgTransactions->setObjectName(QStringLiteral("sgTransactions"));
    setupListGrid(m_sgTransactions, 0);
    m_meTables = new QPlainTextEdit(page);
    m_meTables->setObjectName(QStringLiteral("meTables"));
    m_meTables->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_sgTransactions, 2);
    layout->addWidget(m_meTables, 1);
    // Changing the current cell puts that row's TABLES text into the memo below the grid.
    connect(m_sgTransactions, &QTableWidget::currentCellChanged, this,
            [this] { m_meTables->setPlainText(currentCell(m_sgTransactions, QStringLiteral("TABLES"))); });
    return page;
}

QWidget* TfmVexaMonitor::buildLongQueries()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsLongQueries"));
    // The condition starts as "%".
    m_edCondition = lineEdit(page, "edCondition", QStringLiteral("%"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_edCondition);
    // The buttons are pushed in kOrderings order, so index i of m_orderings matches index i of
    // kOrderings, which ordering() relies on. Clicking one reads the long queries again with the
    // new ordering.
    for (const char* name : kOrderings) {
        auto* rb = new QRadioButton(QString::fromLatin1(name), page);
        rb->setObjectName(QStringLiteral("rb") + QString::fromLatin1(name));
        m_orderings.push_back(rb);
        filters->addWidget(rb);
        connect(rb, &QRadioButton::clicked, this, &TfmVexaMonitor::readLongQueries);
    }
    // The first ordering is checked from the start.
    m_orderings.front()->setChecked(true);
    filters->addStretch();
    m_sgLong = new QTableWidget(page);
    m_sgLong->setObjectName(QStringLiteral("sgLongQueries"));
    setupListGrid(m_sgLong, 0);
    m_meQuery = new QPlainTextEdit(page);
    m_meQuery->setObjectName(QStringLiteral("meQuery"));
    m_meQuery->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(m_sgLong, 2);
    layout->addWidget(m_meQuery, 1);
    connect(m_edCondition, &QLineEdit::returnPressed, this, &TfmVexaMonitor::readLongQueries);
    connect(m_sgLong, &QTableWidget::currentCellChanged, this,
            [this] { m_meQuery->setPlainText(currentCell(m_sgLong, QStringLiteral("QU"))); });
    return page;
}

QString TfmVexaMonitor::ordering() const
{
    // Returns the name of the first checked button, or "QU" when none is checked.
    for (std::size_t i = 0; i < m_orderings.size(); ++i) {
        if (m_orderings[i]->isChecked())
            return QString::fromLatin1(kOrderings[i]);
    }
    return QStringLiteral("QU");
}

void TfmVexaMonitor::changeEvent(QEvent* event)
{
    // The base class handles the event first. After that, every activation of this window reloads
    // all the lists.
    SmallJobPanel::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        readLists();
}

void TfmVexaMonitor::readLists()
{
    runRead(
        m_listsRead,
        [this](db::Session& s) -> std::function<void()> {
            // The transaction overview is a fixed statement with no binds.
            const jobs::TextRows rows =
                jobs::readTextRows(s, {QStringLiteral("select * from vexa_util.iMon_trans"), {}});
            return [this, rows] { fillGrid(m_sgTransactions, rows); };
        },
        [this] { readLists(); });
    // The other reads and the strip refresh are started one after another, right after the
    // transaction read.
    readLongQueries();
    readWarnings();
    if (!m_settings.found)
        readSettings();
    jobStrip()->refreshJob();
}

void TfmVexaMonitor::readLongQueries()
{
    // The condition is upper-cased and bound as "cond", for example "sel%" becomes "SEL%". The
    // chosen ordering is passed to longQueriesSql.
    const jobs::LockStatement st{
        jobs::longQueriesSql(ordering()),
        {{QStringLiteral("cond"), db::Value::text(m_edCondition->text().toUpper())}}};
    runRead(
        m_longRead,
        [this, st](db::Session& s) -> std::function<void()> {
            const jobs::TextRows rows = jobs::readTextRows(s, st);
            return [this, rows] { fillGrid(m_sgLong, rows); };
        },
        [this] { readLongQueries(); });
}

void TfmVexaMonitor::readWarnings()
{
    jobs::WarningFilter f;
    f.type = m_cbType->currentText();
    f.withDeleted = m_cbDeleted->isChecked();
    // A blank date box means no date filter. A date that fails to parse shows an error and skips
    // the read, so the grid keeps its old rows.
    if (!m_edFrom->text().trimmed().isEmpty()) {
        f.from = jobs::parseBoxDate(m_edFrom->text());
        if (!f.from) {
            messenger().error(this, QStringLiteral("Napačen datum ! (Od Datuma: %1)").arg(m_edFrom->text()));
            return;
        }
    }
    // The filter's SQL and binds are repacked into the statement type that readTextRows takes.
    const jobs::BoundStatement b = jobs::warningsStatement(f);
    const jobs::LockStatement st{b.sql, b.binds};
    runRead(
        m_warningsRead,
        [this, st](db::Session& s) -> std::function<void()> {
            const jobs::TextRows rows = jobs::readTextRows(s, st);
            return [this, rows] { fillGrid(m_sgWarnings, rows); };
        },
        [this] { readWarnings(); });
}

void TfmVexaMonitor::readSettings()
{
    // This read goes through m_calls instead of runRead. Its error handler shows a message only
    // while the panel is visible.
    m_calls->run(
        [this](db::Session& s) -> std::function<void()> {
            const jobs::ImonRow row = jobs::readImonRow(s, jobs::monitorColumns());
            return [this, row] {
                // The whole row is kept for postSettings. QStringList::value gives an empty string
                // for any missing index, so a short row leaves the extra boxes blank.
                m_settings = row;
                m_edTablespaces->setText(row.values.value(0));
                m_edSmall->setText(row.values.value(1));
                m_edLarge->setText(row.values.value(2));
            };
        },
        [this](const QString& message) {
            if (isVisible())
                messenger().error(this, message);
        });
}

void TfmVexaMonitor::postSettings()
{
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    // Starting from the stored row keeps everything readSettings put there; only the three values
    // are replaced, in the order readSettings reads them.
    jobs::ImonRow row = m_settings;
    row.values = QStringList{m_edTablespaces->text(), m_edSmall->text(), m_edLarge->text()};
    runChange([this, row](db::Session& s) -> std::function<void()> {
        const jobs::ImonChange r = jobs::writeImonRow(s, jobs::monitorColumns(), row);
        return [this, r] {
            // On success the row is read again, so the boxes show what was actually stored.
            // changeDone reports the outcome either way.
            if (!r.ok)
                messenger().error(this, r.message);
            else
                readSettings();
            Q_EMIT changeDone(r.ok);
        };
    });
}

} // namespace vexa::ui
