/*
 * Shows, as a tree, either the references or the dependences of a table of one owner. Both buttons
 * run a SessionWorker job on an unowned copy of the main session; the job builds the nodes, and
 * its closure reports any error, fills the tree and emits treeShown. Only one job runs at a time.
 * The boxes are filled from currUser and currTable on each showing and each activation, and
 * closing the dialog through done waits for a running job.
 */
#include "TfmRef.h"

#include "StructureUi.h"
#include "core/structure/ReferenceTree.h"
#include "ui/common/SessionWorker.h"
#include "ui/common/ToolLook.h"
#include "ui/shell/Messenger.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexa::ui {

TfmRef::TfmRef(db::Session& session, QWidget* parent, Messenger* messenger)
    : QDialog(parent), m_session(session), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmRef"));
    // This window exists in English only.
    setWindowTitle(QStringLiteral("REFERENCES/DEPENDENCES"));
    m_worker = new SessionWorker(this);
    auto* laUser = new QLabel(QStringLiteral("User:"), this);
    m_edUser = new QLineEdit(this);
    m_edUser->setObjectName(QStringLiteral("edUser"));
    keepUpperCase(m_edUser);
    laUser->setBuddy(m_edUser);
    auto* laTable = new QLabel(QStringLiteral("Table:"), this);
    m_edTabela = new QLineEdit(this);
    m_edTabela->setObjectName(QStringLiteral("edTabela"));
    keepUpperCase(m_edTabela);
    laTable->setBuddy(m_edTabela);
    m_btPrikazi = new QPushButton(QStringLiteral("&References"), this);
    m_btPrikazi->setObjectName(QStringLiteral("btPrikazi"));
    m_btPrikazi->setDefault(true);
    m_btDep = new QPushButton(QStringLiteral("&Dependences"), this);
    m_btDep->setObjectName(QStringLiteral("btDep"));
    m_btExit = new QPushButton(QStringLiteral("&Exit"), this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    m_tvRef = new QTreeWidget(this);
    m_tvRef->setObjectName(QStringLiteral("tvRef"));
    m_tvRef->setHeaderHidden(true);

    auto* head = new QGridLayout;
    head->addWidget(laUser, 0, 0);
    head->addWidget(m_edUser, 0, 1);
    head->addWidget(m_btPrikazi, 0, 2);
    head->addWidget(laTable, 1, 0);
    head->addWidget(m_edTabela, 1, 1);
    head->addWidget(m_btDep, 1, 2);
    head->addWidget(m_btExit, 0, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_tvRef, 1);

    connect(m_btPrikazi, &QPushButton::clicked, this, &TfmRef::btPrikaziClick);
    connect(m_btDep, &QPushButton::clicked, this, &TfmRef::btDepClick);
    // Exit goes through reject, and so through done below, which waits for a running job.
    connect(m_btExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

TfmRef::~TfmRef() = default;

Messenger& TfmRef::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

bool TfmRef::running() const
{
    return m_worker->isRunning();
}

void TfmRef::showEvent(QShowEvent* event)
{
    // Text typed in the boxes is overwritten with currUser and currTable on each showing.
    m_edUser->setText(currUser);
    m_edTabela->setText(currTable);
    QDialog::showEvent(event);
}

void TfmRef::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Also on each activation, so edits are lost when the user leaves the dialog and comes back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_edUser->setText(currUser);
        m_edTabela->setText(currTable);
    }
}

void TfmRef::btPrikaziClick()
{
    if (running())
        return;
    const QString owner = m_edUser->text().trimmed();
    const QString table = m_edTabela->text().trimmed();
    // The tree is cleared before the job starts, so the old tree is not shown while the new one is
    // read.
    m_tvRef->clear();
    m_worker->start(unownedSession(m_session), [this, owner, table](SessionWorker::Call& call) {
        structure::ReferenceTreeResult r;
        // Only the reference walk gets the job's stop flag; the dependency build below runs to its
        // end.
        call.hold([&] { r = structure::buildReferences(call.session(), owner, table, &call.stopFlag()); });
        return std::function<void()>([this, r] {
            // After an error the tree is still filled with whatever nodes the result carries.
            if (!r.ok)
                messenger().error(this, r.message);
            fillReferenceTree(m_tvRef, r.nodes);
            Q_EMIT treeShown();
        });
    });
}

void TfmRef::btDepClick()
{
    if (running())
        return;
    const QString owner = m_edUser->text().trimmed();
    const QString table = m_edTabela->text().trimmed();
    m_tvRef->clear();
    m_worker->start(unownedSession(m_session), [this, owner, table](SessionWorker::Call& call) {
        structure::DependencyTreeResult r;
        call.hold([&] { r = structure::buildDependencies(call.session(), owner, table); });
        return std::function<void()>([this, r] {
            if (!r.ok)
                messenger().error(this, r.message);
            fillDependencyTree(m_tvRef, r.nodes);
            Q_EMIT treeShown();
        });
    });
}

void TfmRef::done(int result)
{
    // Every way of closing goes through done, so a running job gets finish(2000) before the dialog
    // closes while its closure still captures this.
    if (running())
        m_worker->finish(2000);
    QDialog::done(result);
}

} // namespace vexa::ui
