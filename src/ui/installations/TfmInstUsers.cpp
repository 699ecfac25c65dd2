/*
 * Maintains a register of installations: a grid of entries matching an upper-case search pattern,
 * the current entry's details on tab pages, and Insert, Edit, Post, Cancel and Delete for editing
 * it. All database work runs through m_calls; each work function reads, saves or deletes, then
 * rereads the register and returns a closure that shows the new rows. m_entries holds the rows in
 * grid order. m_editing switches the fields between read-only display and editing, and disables
 * the grid while editing. m_editingEntry is the base that fromFields overwrites, so Insert starts
 * it empty and Edit copies the selected entry.
 */
#include "TfmInstUsers.h"

#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

QPlainTextEdit* textPage(QWidget* parent, const char* name)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    return e;
}

QLineEdit* field(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TfmInstUsers::TfmInstUsers(db::Session& session, const QString& language, Messenger* messenger,
                           QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_language(language), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmInstUsers"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Each run is started through these calls, and their idle signal goes to workFinished.
    m_calls = new SessionCalls(session, this);
    connect(m_calls, &SessionCalls::idle, this, &TfmInstUsers::workFinished);

    m_lbSearch = new QLabel(this);
    m_edSearch = new QLineEdit(QStringLiteral("%"), this);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    // The register's names are kept in upper case.
    connect(m_edSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = m_edSearch->cursorPosition();
        m_edSearch->setText(t.toUpper());
        m_edSearch->setCursorPosition(at);
    });
    m_btRefresh = new QPushButton(this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_lbSearch);
    top->addWidget(m_edSearch, 1);
    top->addWidget(m_btRefresh);

    // The five columns match the five cells that showEntries fills for each entry. The grid is
    // read-only and selects one whole row.
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(QStringLiteral("dbgInst"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcInstalations"));
    auto* parameters = new QWidget(m_pages);
    auto* form = new QFormLayout(parameters);
    m_lbDesc = new QLabel(parameters);
    m_lbInstance = new QLabel(parameters);
    m_lbVersion = new QLabel(parameters);
    m_lbCurrent = new QLabel(parameters);
    m_lbLast = new QLabel(parameters);
    // The longest lengths allowed for each field; 10 fits a date written as DD.MM.YYYY.
    m_edDesc = field(parameters, "edDesc", 50);
    m_edInstance = field(parameters, "edInstance", 4);
    m_edVersion = field(parameters, "edVersion", 50);
    m_edCurrent = field(parameters, "edCurrent", 30);
    m_edLast = field(parameters, "edLast", 10);
    m_edLast->setPlaceholderText(QStringLiteral("DD.MM.YYYY"));
    m_meFiles = textPage(parameters, "meFiles");
    form->addRow(m_lbDesc, m_edDesc);
    form->addRow(m_lbInstance, m_edInstance);
    form->addRow(m_lbVersion, m_edVersion);
    form->addRow(m_lbCurrent, m_edCurrent);
    form->addRow(m_lbLast, m_edLast);
    form->addRow(m_meFiles);
    m_pages->addTab(parameters, QString());
    m_meInit = textPage(m_pages, "meInit");
    m_meOs = textPage(m_pages, "meOs");
    m_meSave = textPage(m_pages, "meSave");
    m_meHints = textPage(m_pages, "meHints");
    // These become tabs 1 to 4 after the parameters page, so the operating-system page is index 2,
    // as pcInstalationsChange and setTexts assume.
    for (QWidget* page : {static_cast<QWidget*>(m_meInit), static_cast<QWidget*>(m_meOs),
                          static_cast<QWidget*>(m_meSave), static_cast<QWidget*>(m_meHints)})
        m_pages->addTab(page, QString());
    connect(m_pages, &QTabWidget::currentChanged, this, &TfmInstUsers::pcInstalationsChange);

    auto* navigator = new QHBoxLayout;
    // Each pair holds the member to fill and the object name to give the new button.
    const std::pair<QPushButton**, const char*> buttons[] = {{&m_btInsert, "btInsert"},
                                                             {&m_btEdit, "btEdit"},
                                                             {&m_btPost, "btPost"},
                                                             {&m_btCancel, "btCancel"},
                                                             {&m_btDelete, "btDelete"}};
    for (const auto& [button, name] : buttons) {
        *button = new QPushButton(this);
        (*button)->setObjectName(QLatin1String(name));
        navigator->addWidget(*button);
    }
    navigator->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(navigator);
    layout->addWidget(m_pages, 2);

    connect(m_btRefresh, &QPushButton::clicked, this, &TfmInstUsers::btRefreshClick);
    connect(m_btInsert, &QPushButton::clicked, this, &TfmInstUsers::insertClick);
    connect(m_btEdit, &QPushButton::clicked, this, &TfmInstUsers::editClick);
    connect(m_btPost, &QPushButton::clicked, this, &TfmInstUsers::postClick);
    connect(m_btCancel, &QPushButton::clicked, this, &TfmInstUsers::cancelClick);
    connect(m_btDelete, &QPushButton::clicked, this, &TfmInstUsers::deleteClick);
    // Grid moves show an entry only outside editing; during editing the grid is disabled, so the
    // fields being edited are not overwritten.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_editing)
            showCurrent();
    });

    setTexts();
    // Before any entries exist there is no current row, so Edit and Delete start disabled.
    setEditing(false);
    resize(760, 560);
    // The whole register at the start, on its first page.
    m_pages->setCurrentIndex(0);
    btRefreshClick();
}

TfmInstUsers::~TfmInstUsers() = default;

Messenger& TfmInstUsers::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmInstUsers::setTexts()
{
    setWindowTitle(tr("Users Instalation Parameters"));
    m_lbSearch->setText(tr("Instalation:"));
    m_btRefresh->setText(tr("&Refresh"));
    m_lbDesc->setText(tr("Instalation:"));
    m_lbInstance->setText(tr("Oracle Instance:"));
    m_lbVersion->setText(tr("Version:"));
    m_lbCurrent->setText(tr("Last Version:"));
    m_lbLast->setText(tr("Last Instalation:"));
    m_pages->setTabText(0, tr("Parameters&Files"));
    m_pages->setTabText(1, tr("Oracle Init File"));
    m_pages->setTabText(2, tr("Operating System"));
    m_pages->setTabText(3, tr("Archiving"));
    m_pages->setTabText(4, tr("Instalation Hints"));
    m_grid->setHorizontalHeaderLabels({tr("Instalation:"), tr("Oracle Instance:"), tr("Version:"),
                                       tr("Last Version:"), tr("Last Instalation:")});
    m_btInsert->setText(tr("Insert"));
    m_btEdit->setText(tr("Edit"));
    m_btPost->setText(tr("Post"));
    m_btCancel->setText(tr("Cancel"));
    m_btDelete->setText(tr("Delete"));
}

bool TfmInstUsers::busy() const
{
    return m_calls->busy();
}

void TfmInstUsers::btRefreshClick()
{
    // Refreshing is refused while editing, because it would replace the entries and the fields
    // being edited.
    if (m_editing) {
        messenger().error(this, tr("Finish Transaction!"));
        return;
    }
    // An empty search becomes "%"; Post and Delete reread the register with the same rule.
    QString search = m_edSearch->text().trimmed().toUpper();
    if (search.isEmpty())
        search = QStringLiteral("%");
    m_calls->run(
        [this, search](db::Session& s) -> std::function<void()> {
            // Work of the main session not committed yet must not be mixed with the register's commits.
            if (s.inTransaction())
                return [this] { messenger().error(this, tr("Finish Transaction!")); };
            std::vector<scripts::RegisterEntry> entries = scripts::readRegister(s, search);
            return [this, entries = std::move(entries)]() mutable { showEntries(std::move(entries), 0); };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmInstUsers::showEntries(std::vector<scripts::RegisterEntry> entries, int current)
{
    m_entries = std::move(entries);
    // Rows are rebuilt from scratch, and an invalid last-installation date shows as an empty cell.
    m_grid->setRowCount(int(m_entries.size()));
    for (int r = 0; r < int(m_entries.size()); ++r) {
        const scripts::RegisterEntry& e = m_entries[std::size_t(r)];
        const QString cells[] = {e.desc, e.instance, e.version, e.current,
                                 e.last.isValid() ? e.last.toString(QStringLiteral("dd.MM.yyyy"))
                                                  : QString()};
        for (int c = 0; c < 5; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The wanted row is clamped to the last entry: with 5 entries, asking for 7 selects row 4.
    // With no entries, no row is selected.
    if (!m_entries.empty())
        m_grid->setCurrentCell(std::min(current, int(m_entries.size()) - 1), 0);
    showCurrent();
    // Edit and Delete need an entry to work on.
    setEditing(m_editing);
}

void TfmInstUsers::showCurrent()
{
    const int row = m_grid->currentRow();
    // With no valid row (for example -1 after Insert), a default entry is shown, which clears
    // every field.
    const scripts::RegisterEntry e =
        row >= 0 && row < int(m_entries.size()) ? m_entries[std::size_t(row)] : scripts::RegisterEntry{};
    m_edDesc->setText(e.desc);
    m_edInstance->setText(e.instance);
    m_edVersion->setText(e.version);
    m_edCurrent->setText(e.current);
    m_edLast->setText(e.last.isValid() ? e.last.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    m_meFiles->setPlainText(e.files);
    m_meInit->setPlainText(e.init);
    m_meOs->setPlainText(e.os);
    m_meSave->setPlainText(e.save);
    m_meHints->setPlainText(e.hints);
    // The operating-system template is applied to the newly shown entry if that page is open.
    pcInstalationsChange(m_pages->currentIndex());
}

void TfmInstUsers::pcInstalationsChange(int page)
{
    // An empty description of the operating system starts from its template.
    if (page == 2 && m_meOs->toPlainText().isEmpty())
        m_meOs->setPlainText(scripts::operatingSystemTemplate());
}

void TfmInstUsers::setEditing(bool editing)
{
    m_editing = editing;
    for (QLineEdit* e : {m_edDesc, m_edInstance, m_edVersion, m_edCurrent, m_edLast})
        e->setReadOnly(!editing);
    for (QPlainTextEdit* e : {m_meFiles, m_meInit, m_meOs, m_meSave, m_meHints})
        e->setReadOnly(!editing);
    m_btInsert->setEnabled(!editing);
    // Edit and Delete need a current row, so they are enabled only outside editing and when one
    // exists.
    m_btEdit->setEnabled(!editing && m_grid->currentRow() >= 0);
    m_btDelete->setEnabled(!editing && m_grid->currentRow() >= 0);
    m_btPost->setEnabled(editing);
    m_btCancel->setEnabled(editing);
    m_grid->setEnabled(!editing);
}

void TfmInstUsers::insertClick()
{
    // A new entry starts empty, and clearing the current cell makes showCurrent blank the fields.
    m_editingEntry = {};
    m_grid->setCurrentCell(-1, -1);
    showCurrent();
    setEditing(true);
    m_edDesc->setFocus();
}

void TfmInstUsers::editClick()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= int(m_entries.size()))
        return;
    // The copy keeps any members that fromFields does not set, so they survive Post unchanged.
    m_editingEntry = m_entries[std::size_t(row)];
    setEditing(true);
}

scripts::RegisterEntry TfmInstUsers::fromFields() const
{
    scripts::RegisterEntry e = m_editingEntry;
    // Only the description and instance are trimmed; version and current are taken as typed.
    e.desc = m_edDesc->text().trimmed();
    e.instance = m_edInstance->text().trimmed();
    e.version = m_edVersion->text();
    e.current = m_edCurrent->text();
    // Text that does not parse as dd.MM.yyyy gives an invalid date, and empty text also gives an
    // invalid date, which is stored as no date.
    e.last = QDate::fromString(m_edLast->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    e.files = m_meFiles->toPlainText();
    e.init = m_meInit->toPlainText();
    e.os = m_meOs->toPlainText();
    e.save = m_meSave->toPlainText();
    e.hints = m_meHints->toPlainText();
    return e;
}

void TfmInstUsers::postClick()
{
    if (!m_editing)
        return;
    const scripts::RegisterEntry e = fromFields();
    // Non-empty text that is not a date is rejected here, so an invalid date reaching the save
    // always means the field was left empty.
    if (!m_edLast->text().trimmed().isEmpty() && !e.last.isValid()) {
        messenger().error(this, tr("\"%1\" is not a date (DD.MM.YYYY)").arg(m_edLast->text().trimmed()));
        return;
    }
    if (const QString problem = scripts::registerEntryProblem(e); !problem.isEmpty()) {
        messenger().error(this, problem);
        return;
    }
    QString search = m_edSearch->text().trimmed().toUpper();
    if (search.isEmpty())
        search = QStringLiteral("%");
    m_calls->run(
        [this, e, search](db::Session& s) -> std::function<void()> {
            scripts::saveRegisterEntry(s, e);
            std::vector<scripts::RegisterEntry> entries = scripts::readRegister(s, search);
            // After saving, the last reread entry with the same description becomes current, or
            // row 0 if none matches.
            int current = 0;
            for (int i = 0; i < int(entries.size()); ++i) {
                if (entries[std::size_t(i)].desc == e.desc)
                    current = i;
            }
            return [this, entries = std::move(entries), current]() mutable {
                // Editing ends only when the save succeeded; after an error the fields stay
                // editable so the user can correct them.
                setEditing(false);
                showEntries(std::move(entries), current);
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmInstUsers::cancelClick()
{
    // Discards the edits by showing the current grid row again; after Insert no row is current, so
    // the fields are cleared.
    setEditing(false);
    showCurrent();
}

void TfmInstUsers::deleteClick()
{
    const int row = m_grid->currentRow();
    // Nothing is deleted while editing or without a valid current row.
    if (m_editing || row < 0 || row >= int(m_entries.size()))
        return;
    const scripts::RegisterEntry e = m_entries[std::size_t(row)];
    if (!messenger().question(this, tr("Delete the installation %1?").arg(e.desc)))
        return;
    QString search = m_edSearch->text().trimmed().toUpper();
    if (search.isEmpty())
        search = QStringLiteral("%");
    m_calls->run(
        [this, e, search, row](db::Session& s) -> std::function<void()> {
            scripts::deleteRegisterEntry(s, e);
            std::vector<scripts::RegisterEntry> entries = scripts::readRegister(s, search);
            return [this, entries = std::move(entries), row]() mutable {
                // The row before the deleted one becomes current: deleting row 3 selects row 2,
                // and deleting row 0 keeps row 0.
                showEntries(std::move(entries), std::max(0, row - 1));
                setEditing(false);
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmInstUsers::closeEvent(QCloseEvent* event)
{
    // Stops the calls still pending as the window closes; it is deleted on close.
    m_calls->breakCalls();
    QDialog::closeEvent(event);
}

} // namespace vexa::ui
