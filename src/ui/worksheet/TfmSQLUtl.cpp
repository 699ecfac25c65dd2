/*
 * Builds two dialogs that work on a database session. The first lists an owner's droppable
 * indexes, filtered by index and table text, and then drops all of them or hands their DROP script
 * to a callback. The second fills a fixed set of tree roots with one table's constructors the
 * first time it is shown. Each dialog sends its database work through its own SessionCalls; the
 * work lambda returns a closure that updates the widgets. Errors go to the injected Messenger, or
 * to Messenger::current() when none was given.
 */
#include "TfmSQLUtl.h"

#include "core/shell/AppState.h"
#include "ui/common/SessionCalls.h"
#include "ui/shell/Messenger.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

// The texts of these two windows are English only, as the site's manuals show them.

namespace vexa::ui {

namespace {

// Makes a named push button with autoDefault turned off, so in these dialogs no button becomes the
// default that Enter presses implicitly.
QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfmSQLUtl::TfmSQLUtl(db::Session& session, const shell::AppState& state, Messenger* messenger,
                     std::function<void(const QString&)> openScript, QWidget* parent)
    : QDialog(parent), m_session(session), m_messenger(messenger), m_openScript(std::move(openScript))
{
    setObjectName(QStringLiteral("fmSQLUtl"));
    // The dialog deletes itself when closed, and the SessionCalls parented to it below goes with
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SQL-utilities"));
    m_calls = new SessionCalls(m_session, this);

    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsDropIndexes"));
    pages->addTab(page, QStringLiteral("Drop indexes"));
    pages->setTabToolTip(0, QStringLiteral("Drop indexes(not PK or FK)"));
    layout->addWidget(pages);

    auto* pageLayout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // The owner field starts as the logon user in upper case.
    m_edOwner = new QLineEdit(state.connUser.toUpper(), page);
    m_edOwner->setObjectName(QStringLiteral("edOwner"));
    m_edIndex = new QLineEdit(page);
    m_edIndex->setObjectName(QStringLiteral("edIndex"));
    m_edTable = new QLineEdit(page);
    m_edTable->setObjectName(QStringLiteral("edTable"));
    // Each user edit is upper-cased as it is typed, and the cursor is put back where it was. For
    // example, typing "scott" shows "SCOTT". textEdited fires only for user edits, so the setText
    // inside the lambda does not call the lambda again.
    for (QLineEdit* e : {m_edOwner, m_edIndex, m_edTable}) {
        connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
            const int pos = e->cursorPosition();
            e->setText(text.toUpper());
            e->setCursorPosition(pos);
        });
    }
    auto* ownerRow = new QHBoxLayout;
    ownerRow->addWidget(m_edOwner);
    m_btRefresh = button("btRefresh", QStringLiteral("."), page);
    m_btRefresh->setToolTip(QStringLiteral("Refresh"));
    ownerRow->addWidget(m_btRefresh);
    form->addRow(QStringLiteral("Owner:"), ownerRow);
    form->addRow(QStringLiteral("Index:"), m_edIndex);
    form->addRow(QStringLiteral("Table:"), m_edTable);
    pageLayout->addLayout(form);
    m_dgIndexes = new QTableWidget(0, 2, page);
    m_dgIndexes->setObjectName(QStringLiteral("dgIndexes"));
    m_dgIndexes->setHorizontalHeaderLabels({QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME")});
    m_dgIndexes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dgIndexes->horizontalHeader()->setStretchLastSection(true);
    pageLayout->addWidget(m_dgIndexes, 1);
    auto* buttons = new QHBoxLayout;
    m_btDrop = button("btDropIndexes", QStringLiteral("&Drop Indexes"), page);
    m_btScript = button("btScriptIndexes", QStringLiteral("Script"), page);
    m_btScript->setToolTip(QStringLiteral("Write the DROP statements into a new worksheet"));
    m_btScript->setVisible(bool(m_openScript));
    buttons->addWidget(m_btDrop);
    buttons->addWidget(m_btScript);
    buttons->addStretch(1);
    pageLayout->addLayout(buttons);

    auto* bottom = new QHBoxLayout;
    m_lbStatus = new QLabel(this);
    m_lbStatus->setObjectName(QStringLiteral("lbStatus"));
    bottom->addWidget(m_lbStatus, 1);
    m_btExit = button("btExit", QStringLiteral("&Exit"), this);
    bottom->addWidget(m_btExit);
    layout->addLayout(bottom);

    // Exit only closes the dialog; because of WA_DeleteOnClose, closing also destroys it.
    connect(m_btRefresh, &QPushButton::clicked, this, &TfmSQLUtl::refreshList);
    connect(m_btDrop, &QPushButton::clicked, this, &TfmSQLUtl::dropIndexes);
    connect(m_btScript, &QPushButton::clicked, this, &TfmSQLUtl::scriptIndexes);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 480);
}

Messenger& TfmSQLUtl::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

bool TfmSQLUtl::busy() const
{
    return m_calls->busy();
}

// Keeps a copy of the rows for Drop and Script, sets the row count before filling the cells, and
// reports the count: three rows show "3 indexes".
void TfmSQLUtl::showRows(const std::vector<worksheet::IndexRow>& rows)
{
    m_rows = rows;
    m_dgIndexes->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        m_dgIndexes->setItem(i, 0, new QTableWidgetItem(rows[std::size_t(i)].table));
        m_dgIndexes->setItem(i, 1, new QTableWidgetItem(rows[std::size_t(i)].index));
    }
    m_lbStatus->setText(QStringLiteral("%1 indexes").arg(rows.size()));
}

void TfmSQLUtl::refreshList()
{
    // Ignored while a call is running. The filter texts are trimmed and captured by value, so
    // editing the fields during the call does not change the query.
    if (busy())
        return;
    const QString owner = m_edOwner->text().trimmed();
    const QString index = m_edIndex->text().trimmed();
    const QString table = m_edTable->text().trimmed();
    m_calls->run(
        [this, owner, index, table](db::Session& session) -> std::function<void()> {
            // The rows are held in a shared_ptr, so the closure returned to the UI side copies a
            // pointer rather than the vector.
            auto rows = std::make_shared<std::vector<worksheet::IndexRow>>(
                worksheet::listDroppableIndexes(session, owner, index, table));
            return [this, rows, owner] {
                // The listed owner is recorded together with the rows, and only on success. A
                // failed refresh leaves the previous list and owner in place for Drop and Script.
                m_listedOwner = owner;
                showRows(*rows);
                Q_EMIT listed();
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmSQLUtl::dropIndexes()
{
    // Does nothing while busy or when nothing is listed, and needs an explicit yes from the user.
    if (busy() || m_rows.empty())
        return;
    if (!messenger().question(this, QStringLiteral("Are you sure")))
        return;
    // The indexes dropped are those listed, of the owner they were listed for.
    const QString owner = m_listedOwner;
    const std::vector<worksheet::IndexRow> rows = m_rows;
    m_calls->run(
        [this, owner, rows](db::Session& session) -> std::function<void()> {
            const worksheet::DropIndexesResult r = worksheet::dropIndexes(session, owner, rows);
            // The count is shown even when r.ok is false, so a partial run shows how many indexes
            // went. dropFinished is emitted on both paths, but not when the call itself fails
            // through the error handler.
            return [this, r] {
                m_lbStatus->setText(QStringLiteral("%1 dropped").arg(r.dropped));
                if (!r.ok)
                    messenger().error(this, r.message);
                Q_EMIT dropFinished();
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

void TfmSQLUtl::scriptIndexes()
{
    // Runs at once on the UI thread and uses the listed owner and rows, not the current field
    // texts.
    if (m_openScript && !m_rows.empty())
        m_openScript(worksheet::dropIndexesScript(m_listedOwner, m_rows));
}

// ---- Table constructors ----------------------------------------------------------------------------------

TfmTableContent::TfmTableContent(db::Session& session, Messenger* messenger, QWidget* parent)
    : QDialog(parent), m_session(session), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmTableContent"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Show Table Constructors"));
    m_calls = new SessionCalls(m_session, this);
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvConstructors"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One top-level item per root, in the order constructorRoots returns them; fill() matches
    // children to roots by this position.
    for (const QString& root : worksheet::constructorRoots())
        m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{root}));
    layout->addWidget(m_tree, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_btExit = button("btExit", QStringLiteral("&Exit"), this);
    bottom->addWidget(m_btExit);
    layout->addLayout(bottom);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    resize(620, 460);
}

Messenger& TfmTableContent::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmTableContent::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The tree is read once, on the first show. cUpor, cTabela and cDBL must therefore be set
    // before the dialog is first shown; later shows do not read the tree again.
    if (!m_filled) {
        m_filled = true;
        fill();
    }
}

void TfmTableContent::fill()
{
    setWindowTitle(QStringLiteral("Show Table Constructors  ") + cUpor + QLatin1Char('.') + cTabela);
    const QString owner = cUpor;
    const QString table = cTabela;
    const QString link = cDBL;
    m_calls->run(
        [this, owner, table, link](db::Session& session) -> std::function<void()> {
            auto r = std::make_shared<worksheet::ConstructorsResult>(
                worksheet::readTableConstructors(session, owner, table, link));
            return [this, r] {
                // byRoot must give one list for each top-level item, in root order; item i
                // receives children[i].
                const std::vector<QStringList> children = r->nodes.byRoot();
                for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* root = m_tree->topLevelItem(i);
                    // takeChildren hands the old child items over, and qDeleteAll frees them
                    // before the new children are added.
                    qDeleteAll(root->takeChildren());
                    for (const QString& child : children[std::size_t(i)])
                        root->addChild(new QTreeWidgetItem(QStringList{child}));
                }
                m_tree->expandAll();
                // The tree is filled with whatever was read before any error is shown; filled is
                // emitted on both paths.
                if (!r->ok)
                    messenger().error(this, r->message);
                Q_EMIT filled();
            };
        },
        [this](const QString& message) { messenger().error(this, message); });
}

} // namespace vexa::ui
