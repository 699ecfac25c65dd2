/*
 * Shows and edits parameter definitions and each partner's parameter values in a modal dialog with
 * two tabs. Each tab is a Page that holds its grid, the columns and rows of its last query, and
 * its pending RowEdits. load runs the query through SessionCalls and fills the Page in the closure
 * it returns, then showPage redraws the grid and the form below it. Posting puts the changed
 * fields into the page's edits, and apply confirms with confirmDdl, writes them in a session call
 * and reloads that page on success. The definition tab switches between browse and edit mode, and
 * the value tab shows only the value boxes its row asks for.
 */
#include "TfmSistemskiParametri.h"

#include "core/db/Statement.h"
#include "core/inspection/SystemParameters.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"
#include "ui/structure/StructureUi.h"

#include <QCloseEvent>
#include <QComboBox>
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

// Database columns behind the three value boxes, in the order of m_edValues, so index i is used
// both to read the row and to write it back.
const char* const kValueColumns[3] = {"PARAM_VRED1", "PARAM_VRED2", "PARAM_VRED3"};
// Only the first letter (C, N or D) is stored in PARAM_TIP by definitionPost and matched by
// showDefinition, so this order fixes the combo index of each type.
const char* const kTypes[3] = {"C - znakovno", "N - numerično", "D - datumsko"};

// The object name makes the button reachable through QObject::findChild; the parent owns it.
QPushButton* makeButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Grids are read-only and select one whole row, so currentRow alone identifies the record that the
// form shows and that posts write to.
QTableWidget* makeGrid(QWidget* parent, const char* name)
{
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

} // namespace

// Case-insensitive linear search of the query's column names, so "rowid" finds ROWID. Returns -1
// when the column is absent; text turns that into an empty string and definitionPost erases the -1
// key.
int TfmSistemskiParametri::Page::column(const char* name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// An out-of-range row (including -1 for no selection), an unknown column and SQL NULL all give an
// empty string, so the form clears instead of failing.
QString TfmSistemskiParametri::Page::text(int row, const char* name) const
{
    const int c = column(name);
    if (row < 0 || row >= int(rows.size()) || c < 0)
        return {};
    const db::Value& v = rows[std::size_t(row)][std::size_t(c)];
    return v.isNull() ? QString() : v.toString();
}

// Both tabs are built before setDefinitionEditing and refreshDefinitions because those use widgets
// created by the build functions. SessionCalls' idle is forwarded as workFinished, and the dialog
// deletes itself on close.
TfmSistemskiParametri::TfmSistemskiParametri(db::Session& session, const shell::AppState& state,
                                             std::function<bool()> pendingWork, Messenger* messenger,
                                             QWidget* parent)
    : QDialog(parent), m_session(session), m_state(state), m_pendingWork(std::move(pendingWork)),
      m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmSistemskiParametri"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QStringLiteral("Sistemski parametri"));
    m_calls = new SessionCalls(session, this);
    connect(m_calls, &SessionCalls::idle, this, &TfmSistemskiParametri::workFinished);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcPages"));
    m_pages->addTab(buildDefinitionPage(), QStringLiteral("Definicija"));
    m_pages->addTab(buildEntryPage(), QStringLiteral("Vnos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(860, 560);
    setDefinitionEditing(false);
    // Definitions are loaded at once; the value tab stays empty until a partner is entered and
    // refreshed.
    refreshDefinitions();
}

TfmSistemskiParametri::~TfmSistemskiParametri() = default;

Messenger& TfmSistemskiParametri::messenger() const
{
    // Falls back to the current Messenger when none was injected.
    return m_messenger ? *m_messenger : Messenger::current();
}

QWidget* TfmSistemskiParametri::buildDefinitionPage()
{
    auto* page = new QWidget(this);
    m_edFilter = makeEdit(page, "edFilter");
    // refreshDefinitions appends '%' to this text, so "AB" is sent as the pattern "AB%".
    m_edFilter->setText(QStringLiteral("%"));
    auto* refresh = makeButton(page, "btDefRefresh", "&Osvezi");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Ime:"), page));
    top->addWidget(m_edFilter);
    top->addWidget(refresh);
    top->addStretch();

    m_def.grid = makeGrid(page, "sgDefinitions");
    // The definition page always belongs to kSetupPartner.
    m_def.partner = QString::fromLatin1(inspection::kSetupPartner);

    m_edName = makeEdit(page, "edName");
    m_cbType = new QComboBox(page);
    m_cbType->setObjectName(QStringLiteral("cbType"));
    for (const char* t : kTypes)
        m_cbType->addItem(QString::fromUtf8(t));
    m_edAllowed = makeEdit(page, "edAllowed");
    m_edEntryDef = makeEdit(page, "edEntryDef");
    m_edEntryDef->setToolTip(
        QStringLiteral("1 - ena vrednost, 2 - dve vrednosti, 3 - tri vrednosti, M - memo "));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ime parametra:"), m_edName);
    form->addRow(QStringLiteral("Tip:"), m_cbType);
    form->addRow(QStringLiteral("Nabor vrednosti:"), m_edAllowed);
    form->addRow(QStringLiteral("Vnos vrednosti:"), m_edEntryDef);

    m_btDefNext = makeButton(page, "btDefNext", "Naslednji");
    m_btDefInsert = makeButton(page, "btDefInsert", "Dodaj");
    m_btDefDelete = makeButton(page, "btDefDelete", "Briši");
    m_btDefEdit = makeButton(page, "btDefEdit", "Uredi");
    m_btDefPost = makeButton(page, "btDefPost", "Potrdi");
    m_btDefCancel = makeButton(page, "btDefCancel", "Prekliči");
    auto* navigator = new QHBoxLayout;
    for (QPushButton* b :
         {m_btDefNext, m_btDefInsert, m_btDefDelete, m_btDefEdit, m_btDefPost, m_btDefCancel})
        navigator->addWidget(b);
    navigator->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_def.grid, 1);
    layout->addLayout(navigator);
    layout->addLayout(form);

    connect(refresh, &QPushButton::clicked, this, &TfmSistemskiParametri::refreshDefinitions);
    // Only in browse mode (Post disabled) does a row change refill the form, so moving in the grid
    // while editing keeps the typed values.
    connect(m_def.grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_btDefPost->isEnabled())
            showDefinition(row);
    });
    // On the last row there is no next row and nothing happens.
    connect(m_btDefNext, &QPushButton::clicked, this, [this] {
        const int next = m_def.grid->currentRow() + 1;
        if (next < m_def.grid->rowCount())
            m_def.grid->setCurrentCell(next, 1);
    });
    connect(m_btDefInsert, &QPushButton::clicked, this, &TfmSistemskiParametri::definitionInsert);
    connect(m_btDefEdit, &QPushButton::clicked, this, &TfmSistemskiParametri::definitionEdit);
    connect(m_btDefPost, &QPushButton::clicked, this, &TfmSistemskiParametri::definitionPost);
    connect(m_btDefCancel, &QPushButton::clicked, this, &TfmSistemskiParametri::definitionCancel);
    connect(m_btDefDelete, &QPushButton::clicked, this, &TfmSistemskiParametri::definitionDelete);
    return page;
}

QWidget* TfmSistemskiParametri::buildEntryPage()
{
    auto* page = new QWidget(this);
    m_edPartner = makeEdit(page, "edPartner");
    auto* refresh = makeButton(page, "btEntryRefresh", "&Osveži");
    m_btSync = makeButton(page, "btSync", "&Osveži parametre za partnerja");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Partner:"), page));
    top->addWidget(m_edPartner);
    top->addWidget(refresh);
    top->addWidget(m_btSync);
    top->addStretch();

    m_entry.grid = makeGrid(page, "sgEntries");

    m_edEntryName = makeEdit(page, "edEntryName", true);
    m_edEntryType = makeEdit(page, "edEntryType", true);
    m_edEntryAllowed = makeEdit(page, "edEntryAllowed", true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ime parametra:"), m_edEntryName);
    form->addRow(QStringLiteral("Tip:"), m_edEntryType);
    form->addRow(QStringLiteral("Nabor vrednosti:"), m_edEntryAllowed);
    for (int i = 0; i < 3; ++i) {
        // Object names edValue1 to edValue3.
        m_edValues[i] = makeEdit(page, QByteArray("edValue" + QByteArray::number(i + 1)).constData());
        m_lbValues[i] = new QLabel(QStringLiteral("Vrednost %1:").arg(i + 1), page);
        form->addRow(m_lbValues[i], m_edValues[i]);
        // Only a box the user changed since showEntry reset its modified flag is checked, so
        // leaving an untouched box shows no error.
        connect(m_edValues[i], &QLineEdit::editingFinished, this, [this, i] {
            if (m_edValues[i]->isModified())
                checkValueBox(i);
        });
    }
    m_meMemo = new QPlainTextEdit(page);
    m_meMemo->setObjectName(QStringLiteral("meMemo"));
    m_meMemo->setMaximumHeight(90);
    m_lbMemo = new QLabel(QStringLiteral("Memo:"), page);
    form->addRow(m_lbMemo, m_meMemo);
    // DATUMIPL and USER_RUV are only displayed; entryPost never writes them.
    m_edDatumIpl = makeEdit(page, "edDatumIpl", true);
    m_edUserRuv = makeEdit(page, "edUserRuv", true);
    form->addRow(QStringLiteral("DATUMIPL:"), m_edDatumIpl);
    form->addRow(QStringLiteral("USER_RUV:"), m_edUserRuv);

    m_btEntryPost = makeButton(page, "btEntryPost", "Potrdi");
    m_btEntryCancel = makeButton(page, "btEntryCancel", "Prekliči");
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(m_btEntryPost);
    navigator->addWidget(m_btEntryCancel);
    navigator->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_entry.grid, 1);
    layout->addLayout(navigator);
    layout->addLayout(form);

    connect(refresh, &QPushButton::clicked, this, &TfmSistemskiParametri::refreshEntries);
    connect(m_btSync, &QPushButton::clicked, this, &TfmSistemskiParametri::syncPartnerClick);
    // Unlike the definition grid, every row change here refills the form and drops unposted
    // typing.
    connect(m_entry.grid, &QTableWidget::currentCellChanged, this, [this](int row) { showEntry(row); });
    connect(m_btEntryPost, &QPushButton::clicked, this, &TfmSistemskiParametri::entryPost);
    connect(m_btEntryCancel, &QPushButton::clicked, this, &TfmSistemskiParametri::entryCancel);
    // With no row yet, all value boxes are hidden and Post and Cancel are disabled.
    showEntry(-1);
    return page;
}

bool TfmSistemskiParametri::busy() const
{
    // True while a session call runs; posting, deleting and syncing return early then.
    return m_calls->busy();
}

void TfmSistemskiParametri::refreshDefinitions()
{
    load(m_def, QString::fromLatin1(inspection::kSetupPartner), m_edFilter->text() + QLatin1Char('%'));
}

void TfmSistemskiParametri::refreshEntries()
{
    // The partner is trimmed and upper-cased; an empty partner leaves the grid as it is.
    const QString partner = m_edPartner->text().trimmed().toUpper();
    if (partner.isEmpty())
        return;
    load(m_entry, partner, QStringLiteral("%"));
}

// The query runs inside the SessionCalls call. The returned closure stores the result, so the Page
// changes only there. On error only the message is shown and the page keeps its old rows. Pending
// edits are reverted because the rows they refer to are replaced.
void TfmSistemskiParametri::load(Page& page, const QString& partner, const QString& pattern)
{
    Page* target = &page;
    m_calls->run(
        [this, target, partner, pattern](db::Session& s) -> std::function<void()> {
            db::Query q(s);
            inspection::prepareParameterList(q, partner, pattern);
            q.open();
            QList<db::ColumnInfo> columns = q.columns();
            std::vector<db::Row> rows;
            for (; !q.eof(); q.next())
                rows.push_back(q.row());
            return [this, target, partner, columns, rows = std::move(rows)]() mutable {
                target->partner = partner;
                target->columns = columns;
                target->rows = std::move(rows);
                target->edits.revert();
                showPage(*target);
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmSistemskiParametri::showPage(Page& page)
{
    QTableWidget* grid = page.grid;
    const int keep = std::max(0, grid->currentRow());
    // Blocking signals stops clear and setCurrentCell from firing the currentCellChanged handlers
    // half-way through the rebuild; the form is filled explicitly at the end.
    const QSignalBlocker quiet(grid);
    grid->clear();
    grid->setColumnCount(int(page.columns.size()));
    QStringList headings;
    for (const db::ColumnInfo& c : page.columns)
        headings << c.name;
    grid->setHorizontalHeaderLabels(headings);
    grid->setRowCount(int(page.rows.size()));
    for (int r = 0; r < int(page.rows.size()); ++r) {
        for (int c = 0; c < int(page.columns.size()); ++c) {
            const db::Value& v = page.rows[std::size_t(r)][std::size_t(c)];
            grid->setItem(r, c, new QTableWidgetItem(v.isNull() ? QString() : v.toString()));
        }
    }
    // ROWID stays in the rows because edits are keyed by it, but it is not shown.
    const int rowId = page.column("ROWID");
    if (rowId >= 0)
        grid->setColumnHidden(rowId, true);
    grid->resizeColumnsToContents();
    const int row = page.rows.empty() ? -1 : std::min(keep, int(page.rows.size()) - 1);
    if (row >= 0)
        grid->setCurrentCell(row, std::max(0, page.column("PARAM_IME")));
    // Reloading the definitions also ends edit mode.
    if (&page == &m_def) {
        setDefinitionEditing(false);
        showDefinition(row);
    } else {
        showEntry(row);
    }
}

void TfmSistemskiParametri::showDefinition(int row)
{
    m_edName->setText(m_def.text(row, "PARAM_IME"));
    // The stored type's first letter, upper-cased, is matched against the start of each combo
    // entry: "n" gives index 1. An empty or unknown type falls back to index 0.
    const QString type = m_def.text(row, "PARAM_TIP").left(1).toUpper();
    int index = 0;
    for (int i = 0; i < 3; ++i) {
        if (QString::fromUtf8(kTypes[i]).startsWith(type) && !type.isEmpty())
            index = i;
    }
    m_cbType->setCurrentIndex(index);
    m_edAllowed->setText(m_def.text(row, "PARAM_NABOR"));
    m_edEntryDef->setText(m_def.text(row, "PARAM_VNOS_VREDNOSTI"));
}

// Edit mode enables the form fields, Post and Cancel; browse mode enables Next, Insert, Delete and
// Edit. Leaving edit mode clears m_inserting, so a later Post after Edit updates instead of
// inserting.
void TfmSistemskiParametri::setDefinitionEditing(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_edName, m_cbType, m_edAllowed, m_edEntryDef})
        w->setEnabled(on);
    m_btDefPost->setEnabled(on);
    m_btDefCancel->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{m_btDefNext, m_btDefInsert, m_btDefDelete, m_btDefEdit})
        w->setEnabled(!on);
    if (!on)
        m_inserting = false;
}

void TfmSistemskiParametri::definitionInsert()
{
    setDefinitionEditing(true);
    m_inserting = true;
    m_edName->clear();
    m_cbType->setCurrentIndex(0);
    m_edAllowed->clear();
    // A new definition starts with the first type and entry "1", one value.
    m_edEntryDef->setText(QStringLiteral("1"));
    m_edName->setFocus();
}

void TfmSistemskiParametri::definitionEdit()
{
    // Editing needs a selected row.
    if (m_def.grid->currentRow() < 0)
        return;
    setDefinitionEditing(true);
    m_edName->setFocus();
}

void TfmSistemskiParametri::definitionCancel()
{
    setDefinitionEditing(false);
    // Refills the form from the selected row, dropping typed values; after an abandoned insert the
    // current row shows again.
    showDefinition(m_def.grid->currentRow());
}

void TfmSistemskiParametri::definitionPost()
{
    if (busy())
        return;
    // Names are stored trimmed and in upper case; an empty name is refused before anything is
    // queued.
    const QString name = m_edName->text().trimmed().toUpper();
    if (name.isEmpty()) {
        messenger().error(this, QStringLiteral("Ime parametra ni vpisano!"));
        return;
    }
    const std::pair<const char*, QString> fields[] = {
        {"PARAM_IME", name},
        {"PARAM_TIP", m_cbType->currentText().left(1)},
        {"PARAM_NABOR", m_edAllowed->text().trimmed()},
        {"PARAM_VNOS_VREDNOSTI", m_edEntryDef->text().trimmed().toUpper()}};
    // Earlier pending edits are dropped so only this post's fields are written.
    m_def.edits.revert();
    // An insert maps column index to value for every field plus partner, user and date from the
    // inspection constants. Each field whose column is missing lands on key -1, which is erased
    // before the row is queued.
    if (m_inserting) {
        std::map<int, db::Value> values;
        for (const auto& [column, value] : fields)
            values[m_def.column(column)] = db::Value::text(value);
        values[m_def.column("PARAM_PARTNER")] =
            db::Value::text(QString::fromLatin1(inspection::kSetupPartner));
        values[m_def.column("USER_RUV")] = db::Value::text(QString::fromLatin1(inspection::kDefinitionUser));
        values[m_def.column("DATUMIPL")] =
            db::Value::date(QDateTime(inspection::definitionDate(), QTime(0, 0)));
        values.erase(-1);
        m_def.edits.insertRow(values);
    } else {
        // An update queues, by ROWID, only the fields whose text differs from the stored one:
        // changing only PARAM_NABOR queues one value.
        const int row = m_def.grid->currentRow();
        const QString rowId = m_def.text(row, "ROWID");
        for (const auto& [column, value] : fields) {
            if (m_def.text(row, column) != value)
                m_def.edits.setValue(rowId, m_def.column(column), db::Value::text(value));
        }
    }
    // With nothing changed, edit mode ends without a write.
    if (!m_def.edits.hasChanges()) {
        setDefinitionEditing(false);
        return;
    }
    // On success the page is reloaded, which ends edit mode. If the confirmation is refused, apply
    // drops the edits but the form stays in edit mode.
    apply(m_def);
}

void TfmSistemskiParametri::definitionDelete()
{
    const int row = m_def.grid->currentRow();
    // Nothing happens with no row, while busy or when the question naming the parameter is
    // answered no.
    if (row < 0 || busy() ||
        !messenger().cautiousQuestion(
            this, QStringLiteral("Brišem definicijo %1?").arg(m_def.text(row, "PARAM_IME"))))
        return;
    m_def.edits.revert();
    m_def.edits.deleteRow(m_def.text(row, "ROWID"));
    apply(m_def);
}

void TfmSistemskiParametri::showEntry(int row)
{
    // Each digit 1, 2 or 3 in PARAM_VNOS_VREDNOSTI shows that value box, and M shows the memo.
    // "12M" shows boxes 1 and 2 and the memo; "3" shows only box 3.
    const QString entry = m_entry.text(row, "PARAM_VNOS_VREDNOSTI").toUpper();
    m_edEntryName->setText(m_entry.text(row, "PARAM_IME"));
    m_edEntryType->setText(m_entry.text(row, "PARAM_TIP"));
    m_edEntryAllowed->setText(m_entry.text(row, "PARAM_NABOR"));
    for (int i = 0; i < 3; ++i) {
        const bool shown = row >= 0 && entry.contains(QChar(u'1' + i));
        m_edValues[i]->setText(m_entry.text(row, kValueColumns[i]));
        // Resetting the modified flag makes editingFinished check only what the user types
        // afterwards.
        m_edValues[i]->setModified(false);
        m_edValues[i]->setVisible(shown);
        m_lbValues[i]->setVisible(shown);
    }
    const bool memo = row >= 0 && entry.contains(QLatin1Char('M'));
    m_meMemo->setPlainText(m_entry.text(row, "PARAM_MEMO"));
    m_meMemo->setVisible(memo);
    m_lbMemo->setVisible(memo);
    m_edDatumIpl->setText(m_entry.text(row, "DATUMIPL"));
    m_edUserRuv->setText(m_entry.text(row, "USER_RUV"));
    m_btEntryPost->setEnabled(row >= 0);
    m_btEntryCancel->setEnabled(row >= 0);
}

// With no row the check passes. The value is checked against the row's type and allowed set, using
// the application's date format.
bool TfmSistemskiParametri::checkValueBox(int index)
{
    const int row = m_entry.grid->currentRow();
    if (row < 0)
        return true;
    const std::optional<QString> failure =
        inspection::checkParameterValue(m_entry.text(row, "PARAM_TIP"), m_entry.text(row, "PARAM_NABOR"),
                                        m_edValues[index]->text(), m_state.currentDateFormat);
    if (!failure)
        return true;
    messenger().error(this, *failure);
    return false;
}

void TfmSistemskiParametri::entryPost()
{
    const int row = m_entry.grid->currentRow();
    if (row < 0 || busy())
        return;
    // A value that fails its check is not posted; the edit stays as the user left it.
    for (int i = 0; i < 3; ++i) {
        // isHidden reflects the setVisible calls in showEntry, whether or not the tab is on
        // screen, so only boxes the row uses are checked. The first failing box gets the focus.
        if (!m_edValues[i]->isHidden() && !checkValueBox(i)) {
            m_edValues[i]->setFocus();
            return;
        }
    }
    const QString rowId = m_entry.text(row, "ROWID");
    m_entry.edits.revert();
    for (int i = 0; i < 3; ++i) {
        // Only visible boxes whose text differs from the stored column are written; columns of
        // hidden boxes are never touched.
        if (!m_edValues[i]->isHidden() && m_edValues[i]->text() != m_entry.text(row, kValueColumns[i]))
            m_entry.edits.setValue(rowId, m_entry.column(kValueColumns[i]),
                                   db::Value::text(m_edValues[i]->text()));
    }
    if (!m_meMemo->isHidden() && m_meMemo->toPlainText() != m_entry.text(row, "PARAM_MEMO"))
        m_entry.edits.setValue(rowId, m_entry.column("PARAM_MEMO"), db::Value::text(m_meMemo->toPlainText()));
    // When nothing changed, nothing is written and no message is shown.
    if (m_entry.edits.hasChanges())
        apply(m_entry);
}

void TfmSistemskiParametri::entryCancel()
{
    // Refills the form from the stored row, dropping typed values.
    showEntry(m_entry.grid->currentRow());
}

void TfmSistemskiParametri::apply(Page& page)
{
    // The write commits, and with it whatever else the main session holds.
    if (!confirmDdl(this, messenger(), m_pendingWork)) {
        // A refused confirmation drops the pending edits.
        page.edits.revert();
        return;
    }
    // The edits and columns are copied into the call and the page's edits cleared, so the call
    // works on a fixed set even if the page changes meanwhile.
    worksheet::RowEdits edits = page.edits;
    page.edits.revert();
    const QList<db::ColumnInfo> columns = page.columns;
    Page* target = &page;
    m_calls->run(
        [this, edits, columns, target](db::Session& s) mutable -> std::function<void()> {
            // The table to write is derived from the parameter list SQL and the page's columns; if
            // that fails, only an error closure is returned and nothing is written.
            const worksheet::EditTarget where = worksheet::targetOf(inspection::parameterListSql(), columns);
            if (!where.ok)
                return [this, message = where.error] { messenger().error(this, message); };
            const worksheet::ApplyResult r = edits.apply(s, where);
            // On success the page that was written is reloaded; on failure the error is shown and
            // the grid keeps its rows.
            return [this, r, target] {
                if (!r.ok) {
                    messenger().error(this, r.error);
                    return;
                }
                if (target == &m_def)
                    refreshDefinitions();
                else
                    refreshEntries();
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmSistemskiParametri::syncPartnerClick()
{
    const QString partner = m_edPartner->text().trimmed().toUpper();
    // The setup partner's rows are the definitions themselves, so syncing it is refused, as are an
    // empty partner and a busy dialog.
    if (partner.isEmpty() || partner == QLatin1String(inspection::kSetupPartner) || busy())
        return;
    if (!confirmDdl(this, messenger(), m_pendingWork))
        return;
    m_calls->run(
        [this, partner](db::Session& s) -> std::function<void()> {
            const inspection::PartnerSyncResult r = inspection::syncPartner(s, partner);
            return [this, r] {
                if (!r.ok) {
                    messenger().error(this, r.message);
                    return;
                }
                refreshEntries();
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmSistemskiParametri::closeEvent(QCloseEvent* event)
{
    // Running session calls are broken before the dialog closes and deletes itself.
    m_calls->breakCalls();
    QDialog::closeEvent(event);
}

} // namespace vexa::ui
