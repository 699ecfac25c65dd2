/*
 * Browses one owner's stored PL/SQL as a tree of procedures, functions, packages, package bodies
 * and triggers, shows the chosen object's source read-only, and lists a package's members parsed
 * from that source. Each database read runs through the SessionWorker on the main session and
 * returns a function that applies the result on the UI thread; while a read runs, refreshes and
 * new object reads are dropped. objectChosen reads a source, showSource keeps it in m_zacLista and
 * m_shownItem, and listMembers parses members only from that kept text, so expanding a package not
 * yet shown first goes through a read, remembered in m_expandWanted. Save writes the kept text,
 * and Edit hands it to a new editor from the factory.
 */
#include "TfmplSQLStru.h"

#include "TfmEditPL.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/db/Statement.h"
#include "core/plsql/EditorTools.h"
#include "core/plsql/PlsqlParser.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/shell/Messenger.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// KindRole tells a root (an object type), an object and a member apart; LineRole holds a member's
// line in the kept source.
enum Role { KindRole = Qt::UserRole, LineRole };
enum Kind { RootNode, ObjectNode, MemberNode };

// An object is placed under the root whose text equals its type exactly, so an object of any other
// type appears nowhere in the tree.
const char* const kRoots[] = {"PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY", "TRIGGER"};

// What a list read hands to the UI thread; error stays empty when the read succeeded.
struct Listing {
    QStringList users;
    std::vector<plsql::StoredObject> objects;
    QString error;
};

// A database error gives an empty list and its message in *error, so the caller still shows what
// it has and reports the error afterwards.
std::vector<plsql::StoredObject> readObjects(db::Session& session, const plsql::ObjectListBinds& binds,
                                             QString* error)
{
    try {
        return plsql::listObjects(session, binds);
    } catch (const db::OraError& e) {
        *error = e.message();
        return {};
    }
}

// A package or package body: its members are listed under it once it is expanded.
bool isPackage(const QTreeWidgetItem* item)
{
    // Both the "PACKAGE" and "PACKAGE BODY" roots match the prefix; the item must already have its
    // root as parent, or this is false.
    return item && item->data(0, KindRole).toInt() == ObjectNode && item->parent() &&
           item->parent()->text(0).startsWith(QLatin1String("PACKAGE"));
}

QTreeWidgetItem* objectItem(QTreeWidgetItem* root, const QString& name)
{
    auto* item = new QTreeWidgetItem(root, {name});
    item->setData(0, KindRole, ObjectNode);
    // The item was created under its root, so isPackage can see the root's text; the indicator
    // shows an expand arrow before any member child exists.
    if (isPackage(item))
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

} // namespace

TfmplSQLStru::TfmplSQLStru(db::Session& session, shell::AppState& state, EditorFactory newEditor,
                           QWidget* parent, Messenger* messenger)
    : QWidget(parent, Qt::Window), m_session(session), m_state(state), m_newEditor(std::move(newEditor)),
      m_messenger(messenger)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmplSQLStru"));
    setWindowTitle(tr("PL/SQL Block structures"));
    m_worker = new SessionWorker(this);
    buildControls();
    resize(820, 560);

    // The first listing uses the current owner, uppercased, with empty name and text filters, and
    // also fills the owner list.
    const QString owner = m_state.currOwner.toUpper();
    m_cbOwner->setEditText(owner);
    const plsql::ObjectListBinds binds = plsql::objectListBinds(owner, QString(), QString());
    // An aliasing shared_ptr with an empty owner: it points at m_session but never deletes it.
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &m_session);
    m_worker->start(shared, [this, binds](SessionWorker::Call& call) {
        auto listing = std::make_shared<Listing>();
        call.hold([&] {
            try {
                listing->users = plsql::listUsers(call.session());
            } catch (const db::OraError& e) {
                listing->error = e.message();
                // A failed user list skips the object list too; the message is reported once the
                // UI part runs.
                return;
            }
            listing->objects = readObjects(call.session(), binds, &listing->error);
        });
        // Adding items to an empty editable combo box selects the first one and replaces the typed
        // text, so the captured owner is set again afterwards.
        return std::function<void()>([this, listing, owner = binds.upor] {
            m_cbOwner->addItems(listing->users);
            m_cbOwner->setEditText(owner);
            for (const plsql::StoredObject& o : listing->objects) {
                for (int i = 0; i < m_tvObjects->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* root = m_tvObjects->topLevelItem(i);
                    if (root->text(0) == o.type)
                        objectItem(root, o.name);
                }
            }
            // The error is reported only after any partial result is shown, and refreshed is
            // emitted either way.
            if (!listing->error.isEmpty())
                failed(listing->error);
            Q_EMIT refreshed();
        });
    });
}

TfmplSQLStru::~TfmplSQLStru()
{
    // A read still running is broken off before the window's members go away.
    m_worker->breakCall();
}

Messenger& TfmplSQLStru::messenger() const
{
    // A null m_messenger means the program's messenger at the time of each message.
    return m_messenger ? *m_messenger : Messenger::current();
}

bool TfmplSQLStru::isBusy() const
{
    return m_worker->isRunning();
}

void TfmplSQLStru::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    m_cbOwner = new QComboBox(this);
    m_cbOwner->setObjectName(QStringLiteral("cbOwner"));
    m_cbOwner->setEditable(true);
    m_cbOwner->setMinimumWidth(140);
    m_edName = new QLineEdit(this);
    m_edName->setObjectName(QStringLiteral("edName"));
    m_edFilter = new QLineEdit(this);
    m_edFilter->setObjectName(QStringLiteral("edFilter"));
    m_edFilter->setPlaceholderText(QStringLiteral("%"));
    m_btRefresh = new QPushButton(tr("Refresh"), this);
    m_btRefresh->setObjectName(QStringLiteral("btRefresh"));
    filters->addWidget(new QLabel(tr("Owner:"), this));
    filters->addWidget(m_cbOwner);
    filters->addWidget(new QLabel(tr("Name:"), this));
    filters->addWidget(m_edName);
    filters->addWidget(new QLabel(tr("Text:"), this));
    filters->addWidget(m_edFilter, 1);
    filters->addWidget(m_btRefresh);
    layout->addLayout(filters);

    auto* split = new QSplitter(this);
    m_tvObjects = new QTreeWidget(split);
    m_tvObjects->setObjectName(QStringLiteral("tvObjects"));
    m_tvObjects->setHeaderHidden(true);
    for (const char* root : kRoots) {
        auto* item = new QTreeWidgetItem(m_tvObjects, {QString::fromLatin1(root)});
        item->setData(0, KindRole, RootNode);
    }
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    m_btSave = new QPushButton(tr("Save"), right);
    m_btSave->setObjectName(QStringLiteral("btSave"));
    m_btEdit = new QPushButton(tr("Edit, compile"), right);
    m_btEdit->setObjectName(QStringLiteral("btEdit"));
    m_btExit = new QPushButton(tr("Exit"), right);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    tools->addWidget(m_btSave);
    tools->addWidget(m_btEdit);
    tools->addStretch(1);
    tools->addWidget(m_btExit);
    rightLayout->addLayout(tools);
    m_meSource = new TSqlEditor(right);
    m_meSource->setObjectName(QStringLiteral("meSource"));
    m_meSource->setPlsqlColouring(true);
    m_meSource->setReadOnly(true);
    rightLayout->addWidget(m_meSource, 1);
    // The tree keeps stretch 0, so extra width goes to the source pane.
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    connect(m_btRefresh, &QPushButton::clicked, this, &TfmplSQLStru::btRefreshClick);
    connect(m_edName, &QLineEdit::returnPressed, this, &TfmplSQLStru::btRefreshClick);
    connect(m_edFilter, &QLineEdit::returnPressed, this, &TfmplSQLStru::btRefreshClick);
    connect(m_btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
    connect(m_btEdit, &QPushButton::clicked, this, [this] { btEditClick(); });
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tvObjects, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { objectChosen(item); });
    connect(m_tvObjects, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { objectExpanded(item); });
}

void TfmplSQLStru::failed(const QString& message)
{
    messenger().error(this, message);
}

void TfmplSQLStru::btRefreshClick()
{
    // A refresh asked for while a read runs is dropped, not queued.
    if (isBusy())
        return;
    // Only object and member items are deleted; the five roots stay. m_shownItem and
    // m_expandWanted are reset because they may point at the deleted items.
    for (int i = 0; i < m_tvObjects->topLevelItemCount(); ++i)
        qDeleteAll(m_tvObjects->topLevelItem(i)->takeChildren());
    m_shownItem = nullptr;
    m_expandWanted = nullptr;
    m_zacLista.clear();
    m_meSource->clear();
    // The filters are passed as typed; unlike objectChosen, the owner is not trimmed or uppercased
    // here.
    const plsql::ObjectListBinds binds =
        plsql::objectListBinds(m_cbOwner->currentText(), m_edName->text(), m_edFilter->text());
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &m_session);
    m_worker->start(shared, [this, binds](SessionWorker::Call& call) {
        auto listing = std::make_shared<Listing>();
        call.hold([&] { listing->objects = readObjects(call.session(), binds, &listing->error); });
        return std::function<void()>([this, listing] {
            for (const plsql::StoredObject& o : listing->objects) {
                for (int i = 0; i < m_tvObjects->topLevelItemCount(); ++i) {
                    QTreeWidgetItem* root = m_tvObjects->topLevelItem(i);
                    if (root->text(0) == o.type)
                        objectItem(root, o.name);
                }
            }
            if (!listing->error.isEmpty())
                failed(listing->error);
            Q_EMIT refreshed();
        });
    });
}

void TfmplSQLStru::objectChosen(QTreeWidgetItem* item)
{
    // A root, or no current item, clears the shown source.
    if (!item || item->data(0, KindRole).toInt() == RootNode) {
        m_shownItem = nullptr;
        m_zacLista.clear();
        m_meSource->clear();
        return;
    }
    if (item->data(0, KindRole).toInt() == MemberNode) {
        if (item->parent() == m_shownItem)
            m_meSource->setCursorPosition(item->data(0, LineRole).toInt() + 1, 1);
        return;
    }
    // A choice made while busy is not lost after an object read, whose UI part checks the current
    // item again; after a list read it is.
    if (isBusy())
        return;
    const QString owner = m_cbOwner->currentText().trimmed().toUpper();
    // The type comes from the parent root's text, uppercased, and the name from the item as
    // listed.
    const plsql::StoredObject object{item->parent()->text(0).toUpper(), item->text(0)};
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &m_session);
    // The raw item stays valid here because items are deleted only by a refresh, which is refused
    // while this read runs.
    m_worker->start(shared, [this, owner, object, item](SessionWorker::Call& call) {
        auto lines = std::make_shared<QStringList>();
        auto error = std::make_shared<QString>();
        call.hold([&] {
            try {
                *lines = plsql::readSource(call.session(), owner, object);
            } catch (const db::OraError& e) {
                *error = e.message();
            }
        });
        return std::function<void()>([this, lines, error, item, owner] {
            // On error the earlier source stays shown and m_expandWanted is kept.
            if (!error->isEmpty()) {
                failed(*error);
                return;
            }
            // m_shownOwner changes only on success; btEditClick passes it on with the text.
            m_shownOwner = owner;
            showSource(item, *lines);
            // The user may have moved on while the source was read.
            if (m_tvObjects->currentItem() != item && m_tvObjects->currentItem())
                objectChosen(m_tvObjects->currentItem());
        });
    });
}

void TfmplSQLStru::showSource(QTreeWidgetItem* item, const QStringList& lines)
{
    m_shownItem = item;
    m_zacLista = lines;
    m_meSource->setLines(lines);
    // The member list is built only when this item is the one whose expansion waited for its
    // source.
    if (m_expandWanted == item) {
        m_expandWanted = nullptr;
        listMembers(item);
    }
    Q_EMIT sourceShown();
}

void TfmplSQLStru::objectExpanded(QTreeWidgetItem* item)
{
    // A package whose members are already listed is not parsed again on the next expansion.
    if (!isPackage(item) || item->childCount() > 0)
        return;
    // Members come from the text already read; a package not shown yet is read first.
    if (item == m_shownItem) {
        listMembers(item);
        return;
    }
    // Making the item current reaches objectChosen through currentItemChanged; when it is current
    // already no signal comes, so the call is made directly.
    m_expandWanted = item;
    if (m_tvObjects->currentItem() != item)
        m_tvObjects->setCurrentItem(item);
    else
        objectChosen(item);
}

void TfmplSQLStru::listMembers(QTreeWidgetItem* item)
{
    if (item->childCount() > 0)
        return;
    QList<QTreeWidgetItem*> members;
    for (const plsql::Member& m : plsql::listMembers(m_zacLista)) {
        auto* member = new QTreeWidgetItem(QStringList{m.kind + QLatin1Char(' ') + m.name});
        member->setData(0, KindRole, MemberNode);
        member->setData(0, LineRole, m.line);
        members << member;
    }
    // A package whose text yields no members loses its expand arrow.
    if (members.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->addChildren(members);
    // Opens the item, including when its members arrive after a read.
    item->setExpanded(true);
}

bool TfmplSQLStru::btSaveClick(const QString& path)
{
    // With no source shown there is nothing to write, and no dialog appears.
    if (m_zacLista.isEmpty())
        return false;
    QString target = path;
    if (target.isEmpty()) {
        target = QFileDialog::getSaveFileName(this, tr("Save"), m_state.CurrentEditInitDir,
                                              QStringLiteral("SQL Files (*.sql)"));
        if (target.isEmpty())
            return false;
        // A name picked in the dialog without a suffix gets ".sql"; a given path is used
        // unchanged.
        if (QFileInfo(target).suffix().isEmpty())
            target += QStringLiteral(".sql");
    }
    QSaveFile file(target);
    // Every line, the last one included, ends in CRLF, and the text is always written as UTF-8;
    // QSaveFile replaces the target only when commit succeeds.
    const QByteArray bytes = common::encodeText(
        m_zacLista.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), common::TextEncoding::Utf8);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        failed(target + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

TfmEditPL* TfmplSQLStru::btEditClick()
{
    // Without a factory no editor opens.
    if (!m_newEditor)
        return nullptr;
    TfmEditPL* editor = m_newEditor();
    // With no source shown the editor keeps whatever text it was created with.
    if (editor && !m_zacLista.isEmpty())
        editor->meEdit()->setLines(plsql::editableSource(m_zacLista, m_shownOwner));
    return editor;
}

} // namespace vexa::ui
