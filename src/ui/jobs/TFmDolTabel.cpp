/*
 * Builds the table-length panel as two tabs over the reduced job strip: a settings page that edits
 * one parameter row, and an overview page that lists how tables grew between two dates. Each show
 * reads the settings row and then the job row. Post writes the edited row back and reads it again
 * on success. Post, Cancel and Refresh all end by reading the job row again. Database work goes
 * through m_calls, runChange or runRead as a closure that takes the session and returns a second
 * closure, which fills the widgets.
 */
#include "TFmDolTabel.h"

#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// Unlike stripField, these boxes stay editable; the object name lets tests find them.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* pushButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

TFmDolTabel::TFmDolTabel(db::Session& session, const shell::AppState& state, Options options, QWidget* parent)
    : SmallJobPanel(session, state, jobs::SmallPanel::TableLengths, std::move(options), parent)
{
    setObjectName(QStringLiteral("FmDolTabel"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcDolTabel"));
    // The first tab's title is left empty here and set in setTexts, while the overview tab's title
    // is fixed and never translated.
    m_pages->addTab(buildSettings(), QString());
    m_pages->addTab(buildOverview(), QStringLiteral("Pregledi"));
    m_btExit = pushButton(this, "btExit");
    auto* body = new QVBoxLayout;
    body->addWidget(m_pages, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btExit);
    body->addLayout(bottom);
    SmallJobStrip::Hooks hooks;
    // With enableByRow the strip allows Start only when no job row exists and Stop only when one
    // does.
    hooks.enableByRow = true;
    // The first run is today at the settings' hour; a box that holds no hour is refused by the start.
    hooks.startInput = [this] {
        jobs::SmallStart in;
        bool ok = false;
        // Trimmed first, so " 22 " gives 22, while "22:00", an empty box or "x" fail toInt and
        // become -1.
        in.startHour = m_edTimeFrom->text().trimmed().toInt(&ok);
        if (!ok)
            in.startHour = -1;
        return in;
    };
    // placeStrip takes the hooks by move, so they must be complete before this call.
    placeStrip(std::move(hooks), body);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    setTexts();
    resize(820, 600);
}

QWidget* TFmDolTabel::buildSettings()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSettings"));
    m_laOwners = new QLabel(page);
    m_laDay = new QLabel(page);
    m_laFrom = new QLabel(page);
    m_laTo = new QLabel(page);
    m_laRecords = new QLabel(page);
    // This label keeps its fixed text, because setTexts never touches it.
    m_laTables = new QLabel(QStringLiteral("DT_VIEW_TABLES:"), page);
    m_edOwners = lineEdit(page, "edOwners");
    m_cbDay = new QComboBox(page);
    m_cbDay->setObjectName(QStringLiteral("cbDay"));
    // Editable, so setCurrentText in readSettings can show a stored day that matches none of these
    // seven items.
    m_cbDay->addItems({QStringLiteral("PONEDELJEK"), QStringLiteral("TOREK"), QStringLiteral("SREDA"),
                       QStringLiteral("ČETRTEK"), QStringLiteral("PETEK"), QStringLiteral("SOBOTA"),
                       QStringLiteral("NEDELJA")});
    m_cbDay->setEditable(true);
    m_edTimeFrom = lineEdit(page, "edTimeFrom");
    m_edTimeTo = lineEdit(page, "edTimeTo");
    m_edRecords = lineEdit(page, "edRecords");
    m_edTables = lineEdit(page, "edViewTables");
    m_btPost = pushButton(page, "btPost");
    m_btCancel = pushButton(page, "btCancel");
    m_btRefresh = pushButton(page, "btSettingsRefresh");
    auto* grid = new QGridLayout;
    int row = 0;
    // Rows 0 to 5 follow the same order as the value indices that readSettings and postSettings
    // use for the parameter row.
    for (auto [label, box] : std::initializer_list<std::pair<QLabel*, QWidget*>>{{m_laOwners, m_edOwners},
                                                                                 {m_laDay, m_cbDay},
                                                                                 {m_laFrom, m_edTimeFrom},
                                                                                 {m_laTo, m_edTimeTo},
                                                                                 {m_laRecords, m_edRecords},
                                                                                 {m_laTables, m_edTables}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row++, 1);
    }
    auto* navigator = new QHBoxLayout;
    for (QPushButton* b : {m_btPost, m_btCancel, m_btRefresh})
        navigator->addWidget(b);
    navigator->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(navigator);
    layout->addStretch();
    // Each navigator button also reads the job row again.
    connect(m_btPost, &QPushButton::clicked, this, &TFmDolTabel::postSettings);
    // Cancel and Refresh both drop unsaved edits by reading the stored row back into the boxes.
    auto reread = [this] {
        readSettings();
        jobStrip()->refreshJob();
    };
    connect(m_btCancel, &QPushButton::clicked, this, reread);
    connect(m_btRefresh, &QPushButton::clicked, this, reread);
    return page;
}

QWidget* TFmDolTabel::buildOverview()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsOverview"));
    m_edTable = lineEdit(page, "edTable", QStringLiteral("X"));
    m_edDateFrom = lineEdit(page, "edDateFrom", QStringLiteral("1.5.2010"));
    m_edDateTo = lineEdit(page, "edDateTo", QStringLiteral("1.6.2010"));
    m_edLarger = lineEdit(page, "edLarger");
    m_btOverview = pushButton(page, "btOverview");
    m_btOverview->setText(QStringLiteral("&Osvezi"));
    m_sgOverview = new QTableWidget(0, 5, page);
    m_sgOverview->setObjectName(QStringLiteral("sgOverview"));
    setupListGrid(m_sgOverview, 5);
    m_sgOverview->setHorizontalHeaderLabels({QStringLiteral("Tabela"), QStringLiteral("Vseh zapisov"),
                                             QStringLiteral("Vseh tednov"), QStringLiteral("Novih zapisov"),
                                             QStringLiteral("Povprečno na teden")});
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Tabela:"), page));
    filters->addWidget(m_edTable);
    filters->addWidget(new QLabel(QStringLiteral("Od:"), page));
    filters->addWidget(m_edDateFrom);
    filters->addWidget(new QLabel(QStringLiteral("Do:"), page));
    filters->addWidget(m_edDateTo);
    filters->addWidget(new QLabel(QStringLiteral("Večje Od:"), page));
    filters->addWidget(m_edLarger);
    filters->addWidget(m_btOverview);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(m_sgOverview, 1);
    connect(m_btOverview, &QPushButton::clicked, this, &TFmDolTabel::btOverviewClick);
    return page;
}

void TFmDolTabel::setTexts()
{
    setWindowTitle(tr("Calculate Tables size"));
    m_pages->setTabText(0, tr("SETUP"));
    m_btExit->setText(tr("Exit"));
    m_laOwners->setText(tr("Owners:"));
    m_laDay->setText(tr("Day:"));
    m_laFrom->setText(tr("From  (hour): "));
    m_laTo->setText(tr("To  (hour) :"));
    m_laRecords->setText(tr("Records >:"));
    m_btPost->setText(tr("Post"));
    m_btCancel->setText(tr("Cancel"));
    m_btRefresh->setText(tr("Refresh"));
}

void TFmDolTabel::showEvent(QShowEvent* event)
{
    SmallJobPanel::showEvent(event);
    // Settings first, then the job row; both are read again at every show, not only the first.
    readSettings();
    jobStrip()->refreshJob();
}

void TFmDolTabel::readSettings()
{
    m_calls->run(
        [this](db::Session& s) -> std::function<void()> {
            // tableLengthColumns names the same columns for reading here and for writing in
            // postSettings.
            const jobs::ImonRow row = jobs::readImonRow(s, jobs::tableLengthColumns());
            // The row is captured by value, so the widget closure holds its own copy.
            return [this, row] {
                // Kept whole so postSettings can start from it and replace only the values.
                m_settings = row;
                // QStringList::value returns an empty string past the end, so a row with fewer
                // than six values clears the remaining boxes instead of failing.
                m_edOwners->setText(row.values.value(0));
                m_cbDay->setCurrentText(row.values.value(1));
                m_edTimeFrom->setText(row.values.value(2));
                m_edTimeTo->setText(row.values.value(3));
                m_edRecords->setText(row.values.value(4));
                m_edTables->setText(row.values.value(5));
            };
        },
        [this](const QString& message) {
            // A failed read while the panel is hidden is dropped without a message box.
            if (isVisible())
                messenger().error(this, message);
        });
}

void TFmDolTabel::postSettings()
{
    // Nothing is written if the confirmation is refused.
    if (!confirmDdl(this, messenger(), m_options.pendingWork))
        return;
    jobs::ImonRow row = m_settings;
    // Same order as the grid rows: owners, day, from hour, to hour, records, tables.
    row.values = QStringList{m_edOwners->text(), m_cbDay->currentText(), m_edTimeFrom->text(),
                             m_edTimeTo->text(), m_edRecords->text(),    m_edTables->text()};
    runChange([this, row](db::Session& s) -> std::function<void()> {
        const jobs::ImonChange r = jobs::writeImonRow(s, jobs::tableLengthColumns(), row);
        return [this, r] {
            // On failure the boxes keep the user's edits; on success they are replaced by the
            // stored row.
            if (!r.ok)
                messenger().error(this, r.message);
            else
                readSettings();
            // The job row is read again whatever the write's result.
            jobStrip()->refreshJob();
            Q_EMIT changeDone(r.ok);
        };
    });
}

void TFmDolTabel::btOverviewClick()
{
    // Both dates must parse before the threshold is looked at.
    const std::optional<QDate> from = jobs::parseBoxDate(m_edDateFrom->text());
    const std::optional<QDate> to = jobs::parseBoxDate(m_edDateTo->text());
    if (!from || !to) {
        messenger().error(this, tr("Wrong DATE !") + QStringLiteral(" (") +
                                    (from ? m_edDateTo->text() : m_edDateFrom->text()) + QLatin1Char(')'));
        return;
    }
    // An empty box counts as a valid threshold of 0. Otherwise toLongLong decides, so "1000" gives
    // 1000 and "1k" is refused.
    bool number = m_edLarger->text().trimmed().isEmpty();
    const qint64 threshold = number ? 0 : m_edLarger->text().trimmed().toLongLong(&number);
    if (!number) {
        messenger().error(this, tr("\"%1\" is no whole number.").arg(m_edLarger->text()));
        return;
    }
    const jobs::LengthMode mode = jobs::lengthMode(m_edTable->text());
    // In Single mode the one table typed here is read. In any other mode the settings page's
    // tables box supplies the list, so unsaved edits there count even before Post.
    const QString tables =
        mode == jobs::LengthMode::Single ? m_edTable->text().trimmed() : m_edTables->text();
    // Plain copies for the capture, so the session closure never touches the boxes.
    const QDate dayFrom = *from, dayTo = *to;
    // The last argument calls this method again, so a repeated read parses the boxes anew rather
    // than reusing these captured values.
    runRead(
        m_overviewRead,
        [this, dayFrom, dayTo, mode, tables, threshold](db::Session& s) -> std::function<void()> {
            // The raw lengths are reduced to grid lines with the mode and threshold applied.
            const std::vector<jobs::LengthLine> lines = jobs::tableLengthLines(
                jobs::readTableLengths(s, dayFrom, dayTo, mode, tables), mode, threshold);
            return [this, lines] {
                // The row count is set first so each setGridRow writes to an existing row; an
                // empty result clears the grid.
                m_sgOverview->setRowCount(int(lines.size()));
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const jobs::LengthLine& l = lines[i];
                    setGridRow(m_sgOverview, int(i), {l.table, l.records, l.weeks, l.increase, l.average});
                }
            };
        },
        [this] { btOverviewClick(); });
}

} // namespace vexa::ui
