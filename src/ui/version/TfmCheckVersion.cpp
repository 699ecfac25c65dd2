/*
 * Checks versions of an owner's objects against a version file, lists the database's versions,
 * writes a new version file from the database and saves the shown grid as tab-separated text. Each
 * database action goes through startJob, which disables the three action buttons, runs the job on
 * m_calls and then applies the closure the job returns, or shows the failure. The owner, file and
 * type boxes are filled on first show from pUser, pFile and pObjects, which the constructor takes
 * from AppState and openAutomatic overrides; edits are written back to AppState. In automatic mode
 * the comparison starts on first show, and a clean result sets VersionOK and closes the window
 * through m_tmEnd.
 */
#include "TfmCheckVersion.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/shell/AppState.h"
#include "ui/common/BatchWindow.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/ToolLook.h"
#include "ui/shell/Messenger.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vexa::ui {

TfmCheckVersion::TfmCheckVersion(db::Session& session, shell::AppState& state, Messenger* messenger,
                                 QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_state(state), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmCheckVersion"));
    // The dialog deletes itself once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    m_calls = new SessionCalls(session, this);
    // Every call, failed or not, has been shown.
    connect(m_calls, &SessionCalls::idle, this, &TfmCheckVersion::workFinished);
    // The p-fields are seeded from AppState here; openAutomatic overwrites them after
    // construction, before FormActivate reads them on first show.
    pObjects = state.currVerType;
    pUser = state.currVerOwner.toUpper();
    pFile = state.currVerFile;
    buildControls();
    setTexts();
    resize(640, 460);
}

TfmCheckVersion::~TfmCheckVersion() = default;

Messenger& TfmCheckVersion::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmCheckVersion::buildControls()
{
    auto* grid = new QGridLayout;
    const auto field = [this, grid](const char* name, QLabel*& label, QLineEdit*& edit) {
        addFormField(grid, this, name, label, edit);
    };
    field("edOwner", m_lbOwner, m_edOwner);
    field("edFile", m_lbFile, m_edFile);
    field("edType", m_lbType, m_edType);

    const auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_btStart = button("btStart");
    m_btStart->setDefault(true);
    m_brShowVersion = button("brShowVersion");
    m_btCrVerFile = button("btCrVerFile");
    m_btSaveDiff = button("btSaveDiff");
    // Save Differences stays disabled until showRows has rows to save.
    m_btSaveDiff->setEnabled(false);
    m_btExit = button("btExit");
    m_cbTimestamp = new QCheckBox(this);
    m_cbTimestamp->setObjectName(QStringLiteral("cbTimestamp"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btStart);
    buttons->addWidget(m_brShowVersion);
    buttons->addWidget(m_btCrVerFile);
    buttons->addWidget(m_cbTimestamp);
    buttons->addStretch();
    buttons->addWidget(m_btSaveDiff);
    buttons->addWidget(m_btExit);

    m_lbStatus = new QLabel(this);
    m_lbStatus->setObjectName(QStringLiteral("lbStatus"));
    QFont bold = m_lbStatus->font();
    bold.setBold(true);
    m_lbStatus->setFont(bold);
    m_lbSummary = new QLabel(this);
    m_lbSummary->setObjectName(QStringLiteral("lbSummary"));
    auto* status = new QHBoxLayout;
    status->addWidget(m_lbStatus);
    status->addStretch();
    status->addWidget(m_lbSummary);

    // Four columns, matching the four cells showRows fills per row.
    m_sgResult = new QTableWidget(0, 4, this);
    m_sgResult->setObjectName(QStringLiteral("sgResult"));
    m_sgResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sgResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sgResult->verticalHeader()->hide();
    // The names take what is left; the other columns are as wide as their titles and values, in either
    // language.
    QHeaderView* header = m_sgResult->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    m_sgResult->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addLayout(status);
    layout->addWidget(m_sgResult, 1);
    layout->addStretch(0);

    m_tmEnd = new QTimer(this);
    m_tmEnd->setObjectName(QStringLiteral("tmEnd"));
    // A 100 ms single shot that closes the window; only compared starts it, after a clean
    // automatic check.
    m_tmEnd->setInterval(100);
    m_tmEnd->setSingleShot(true);
    connect(m_tmEnd, &QTimer::timeout, this, &QWidget::close);
    connect(m_btStart, &QPushButton::clicked, this, &TfmCheckVersion::btStartClick);
    connect(m_btCrVerFile, &QPushButton::clicked, this, &TfmCheckVersion::btCrVerFileClick);
    connect(m_brShowVersion, &QPushButton::clicked, this, &TfmCheckVersion::brShowVersionClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btSaveDiff, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("Save Differences"), QString(),
                                                          tr("Text files (*.txt);;All files (*)"));
        // An empty path means the save dialog was cancelled, so nothing is written.
        if (!path.isEmpty())
            btSaveDiffClick(path);
    });
    // Leaving a field keeps its text for the next check (and the settings file).
    connect(m_edOwner, &QLineEdit::editingFinished, this,
            [this] { m_state.currVerOwner = m_edOwner->text(); });
    connect(m_edFile, &QLineEdit::editingFinished, this, [this] { m_state.currVerFile = m_edFile->text(); });
    connect(m_edType, &QLineEdit::editingFinished, this, [this] { m_state.currVerType = m_edType->text(); });
}

void TfmCheckVersion::setTexts()
{
    setWindowTitle(tr("Check VERSION of PL/SQL BLOCKS and EXISTENCE of OBJECTS"));
    m_lbOwner->setText(tr("Owner:"));
    m_lbFile->setText(tr("Version File:"));
    m_lbType->setText(tr("Type:"));
    m_btStart->setText(tr("&Compare"));
    m_brShowVersion->setText(tr("&Show Version"));
    m_btCrVerFile->setText(tr("Create &Ver.File"));
    m_cbTimestamp->setText(tr("Compare Timestamp"));
    m_btSaveDiff->setText(tr("Save &Differences"));
    m_btExit->setText(tr("Exit"));
    m_sgResult->setHorizontalHeaderLabels(
        {tr("Object Type"), tr("Object Name"), tr("Expected Version"), tr("Version")});
}

void TfmCheckVersion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormActivate runs on the first show only, so later shows keep whatever the user typed.
    if (m_firstTime)
        FormActivate();
}

void TfmCheckVersion::FormActivate()
{
    m_firstTime = false;
    // A blank pUser falls back to the connected user, upper-cased.
    m_edOwner->setText(pUser.isEmpty() ? m_state.connUser.toUpper() : pUser);
    m_edFile->setText(pFile.isEmpty() ? scripts::defaultVersionFilePath() : pFile);
    // Blank or ALL in any case replaces pObjects with the default types and leaves the type box
    // empty, whose text types() then passes to versionTypesOrDefault; any other value is shown in
    // the box.
    if (pObjects.trimmed().isEmpty() ||
        pObjects.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        pObjects = scripts::defaultVersionTypes();
    else
        m_edType->setText(pObjects);
    // In automatic mode the comparison starts once the boxes are filled.
    if (pAuto)
        btStartClick();
}

QString TfmCheckVersion::owner() const
{
    // Trimmed and upper-cased, so " hr " becomes "HR".
    return m_edOwner->text().trimmed().toUpper();
}

QString TfmCheckVersion::types() const
{
    return scripts::versionTypesOrDefault(m_edType->text());
}

bool TfmCheckVersion::busy() const
{
    return m_calls->busy();
}

bool TfmCheckVersion::startJob(std::function<std::function<void()>(db::Session&)> job)
{
    // A second job is refused while one is running; the function then returns false and changes
    // nothing.
    if (m_calls->busy())
        return false;
    // Only the three buttons that start jobs are toggled; Save Differences and Exit keep their
    // state. Re-enabling also clears the PREPARING or CREATING status text.
    const auto enable = [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_btStart, m_btCrVerFile, m_brShowVersion})
            w->setEnabled(on);
        if (on)
            m_lbStatus->clear();
    };
    enable(false);
    m_calls->run(
        [enable, job = std::move(job)](db::Session& session) -> std::function<void()> {
            // The job runs with the session and returns the closure that shows its outcome; that
            // closure may be empty, so it is checked before being called.
            std::function<void()> shown = job(session);
            return [enable, shown] {
                enable(true);
                if (shown)
                    shown();
            };
        },
        [this, enable](const QString& failure) {
            enable(true);
            messenger().error(this, failure);
        });
    return true;
}

void TfmCheckVersion::btStartClick()
{
    scripts::VersionCheckRequest request;
    request.file = m_edFile->text();
    request.owner = owner();
    request.types = types();
    request.compareTimestamps = m_cbTimestamp->isChecked();
    // The previous result grid, summary and Save Differences are reset before the new comparison
    // starts.
    m_sgResult->hide();
    m_sgResult->setRowCount(0);
    m_btSaveDiff->setEnabled(false);
    m_lbSummary->clear();
    m_lbStatus->setText(tr("PREPARING"));
    // The request is captured by value, so later edits to the boxes do not change a running check.
    startJob([this, request](db::Session& session) -> std::function<void()> {
        const scripts::VersionComparison result = scripts::checkVersions(session, request);
        return [this, result] { compared(result); };
    });
}

void TfmCheckVersion::compared(const scripts::VersionComparison& result)
{
    // m_last keeps every outcome, failed ones included.
    m_last = result;
    // A failed comparison only shows its message; in automatic mode the window stays open.
    if (!result.ok) {
        messenger().error(this, result.message);
        return;
    }
    m_lbSummary->setText(result.summary());
    // Differences fill the grid and return early, so VersionOK is set only when nothing differs.
    if (!result.differences.empty()) {
        std::vector<QStringList> rows;
        rows.reserve(result.differences.size());
        for (const scripts::VersionDifference& d : result.differences)
            rows.push_back({d.type, d.name, d.expected, d.found});
        showRows(rows);
        return;
    }
    // A clean automatic check marks the application state and closes the window through m_tmEnd.
    if (pAuto) {
        m_state.VersionOK = true;
        m_vseOK = true;
        m_tmEnd->start();
    } else {
        messenger().information(this, tr("Object Versions are Equal"));
    }
}

void TfmCheckVersion::showRows(const std::vector<QStringList>& rows)
{
    m_sgResult->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // QStringList::value gives an empty cell for a row shorter than four fields.
        for (int c = 0; c < 4; ++c)
            m_sgResult->setItem(r, c, new QTableWidgetItem(rows[std::size_t(r)].value(c)));
    }
    m_sgResult->show();
    // brShowVersionClick also lands here, so Save Differences then saves the listed versions.
    m_btSaveDiff->setEnabled(!rows.empty());
}

void TfmCheckVersion::btSaveDiffClick(const QString& path)
{
    QStringList header;
    // The header line uses the grid's titles, in the language the window was shown in.
    for (int c = 0; c < m_sgResult->columnCount(); ++c)
        header << m_sgResult->horizontalHeaderItem(c)->text();
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(m_sgResult->rowCount()));
    for (int r = 0; r < m_sgResult->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_sgResult->columnCount(); ++c) {
            const QTableWidgetItem* item = m_sgResult->item(r, c);
            // A missing cell is written as an empty field.
            row << (item ? item->text() : QString());
        }
        rows.push_back(row);
    }
    const scripts::VersionFileWrite written = scripts::writeTabSeparated(path, header, rows);
    if (!written.ok)
        messenger().error(this, written.message);
}

void TfmCheckVersion::btCrVerFileClick()
{
    // Busy is checked before the question, so no question is asked while a job runs.
    if (busy() || !messenger().question(this, tr("Creating New Version File. Are You Sure?")))
        return;
    // The boxes are read here, before the job starts, and passed to it by value.
    const QString file = m_edFile->text();
    const QString who = owner();
    const QString listed = types();
    m_lbStatus->setText(tr("CREATING"));
    startJob([this, file, who, listed](db::Session& session) -> std::function<void()> {
        const std::vector<scripts::VersionEntry> entries =
            scripts::readDatabaseVersions(session, who, listed);
        // The new file is written within the same job that reads the database versions.
        const scripts::VersionFileWrite written = scripts::writeVersionFile(file, entries);
        return [this, written] {
            if (written.ok)
                messenger().information(this, tr("File is Prepared"));
            else
                messenger().error(this, written.message);
        };
    });
}

void TfmCheckVersion::brShowVersionClick()
{
    const QString who = owner();
    const QString listed = types();
    // The earlier grid is hidden and Save Differences disabled until the new rows arrive.
    m_sgResult->hide();
    m_btSaveDiff->setEnabled(false);
    m_lbSummary->clear();
    startJob([this, who, listed](db::Session& session) -> std::function<void()> {
        const std::vector<QStringList> rows =
            scripts::versionRows(scripts::readDatabaseVersions(session, who, listed), listed);
        return [this, rows] { showRows(rows); };
    });
}

void TfmCheckVersion::closeEvent(QCloseEvent* event)
{
    // Stopping m_tmEnd keeps a pending automatic close from firing while this close is handled.
    m_tmEnd->stop();
    // A window that goes breaks its reading; nothing is handed back to it.
    m_calls->breakCalls();
    QDialog::closeEvent(event);
}

TfmCheckVersion* TfmCheckVersion::openAutomatic(db::Session& session, shell::AppState& state,
                                                const QString& file, const QString& owner,
                                                const QString& types, QWidget* parent, AutomaticEnd finished)
{
    auto* window = new TfmCheckVersion(session, state, nullptr, parent);
    window->pFile = file;
    window->pUser = owner.toUpper();
    // An empty type list becomes ALL, which FormActivate turns into the default types.
    window->pObjects = types.isEmpty() ? QStringLiteral("ALL") : types;
    window->pAuto = true;
    // Until its comparison has reported, a window that goes counts as a failure.
    scripts::VersionComparison unfinished;
    unfinished.message = tr("The version check window was closed before its comparison ended");
    showForBatch(window, &TfmCheckVersion::workFinished, &TfmCheckVersion::lastComparison, unfinished,
                 std::move(finished));
    return window;
}

} // namespace vexa::ui
