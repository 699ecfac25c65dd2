/*
 * Builds the active project's script on the main session in a worker as soon as the dialog opens,
 * shows it read-only, and saves it on request. The constructor lays out the name and folder
 * fields, the text box and the buttons, then calls build last. build hides the text and disables
 * Generate until the worker's result arrives; that result is kept in m_script. btCreateClick
 * writes m_script's lines only when the build succeeded. The destructor and closeEvent deal with a
 * build that is still running.
 */
#include "TfmCreateScript.h"

#include "core/db/Session.h"
#include "core/scripts/ProjectScript.h"
#include "core/shell/AppState.h"
#include "ui/common/SessionWorker.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexa::ui {

TfmCreateScript::TfmCreateScript(db::Session& session, const shell::AppState& state, const QString& typeBox,
                                 const QString& nameFilter, const scripts::DirectoryAliases& aliases,
                                 QWidget* parent, Messenger* messenger)
    : QDialog(parent), m_session(session), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmCreateScript"));
    // Closing frees the dialog, so the destructor runs on every close and breaks any call still on
    // the worker.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    m_worker = new SessionWorker(this);
    setWindowTitle(tr("CREATE SCRIPT"));
    resize(640, 480);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_lbScriptName = new QLabel(tr("Script Name:"), this);
    m_edScriptName = new QLineEdit(this);
    m_edScriptName->setObjectName(QStringLiteral("edScriptName"));
    // textEdited fires only on user edits, never on setText, so upper-casing here cannot re-enter.
    // setText moves the cursor to the end, so the cursor is put back where it was.
    connect(m_edScriptName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int at = m_edScriptName->cursorPosition();
            m_edScriptName->setText(t.toUpper());
            m_edScriptName->setCursorPosition(at);
        }
    });
    m_lbFolder = new QLabel(tr("Folder:"), this);
    m_edFolder = new QLineEdit(state.currentScriptDir, this);
    m_edFolder->setObjectName(QStringLiteral("edFolder"));
    m_btBrowse = new QPushButton(QStringLiteral("..."), this);
    m_btBrowse->setObjectName(QStringLiteral("btBrowse"));
    m_btBrowse->setFixedWidth(32);
    top->addWidget(m_lbScriptName, 0, 0);
    top->addWidget(m_edScriptName, 0, 1, 1, 2);
    top->addWidget(m_lbFolder, 1, 0);
    top->addWidget(m_edFolder, 1, 1);
    top->addWidget(m_btBrowse, 1, 2);
    layout->addLayout(top);

    m_meScript = new QPlainTextEdit(this);
    m_meScript->setObjectName(QStringLiteral("meScript"));
    m_meScript->setReadOnly(true);
    m_meScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_meScript->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_meScript, 1);

    auto* buttons = new QHBoxLayout;
    m_btCreate = new QPushButton(tr("&Generate Script"), this);
    m_btCreate->setObjectName(QStringLiteral("btCreate"));
    m_btExit = new QPushButton(tr("Exit"), this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    buttons->addStretch(1);
    buttons->addWidget(m_btCreate);
    buttons->addWidget(m_btExit);
    layout->addLayout(buttons);

    connect(m_btCreate, &QPushButton::clicked, this, &TfmCreateScript::btCreateClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_btBrowse, &QPushButton::clicked, this, &TfmCreateScript::btBrowseClick);

    // Runs after every widget exists, because build hides m_meScript and disables m_btCreate.
    build(state.CurrentActiveProject, typeBox, nameFilter, aliases);
}

TfmCreateScript::~TfmCreateScript()
{
    m_worker->breakCall();
}

Messenger& TfmCreateScript::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

bool TfmCreateScript::isBuilding() const
{
    return m_worker->isRunning();
}

void TfmCreateScript::build(const QString& project, const QString& typeBox, const QString& nameFilter,
                            const scripts::DirectoryAliases& aliases)
{
    // The text box stays hidden while the script is built.
    m_meScript->hide();
    m_btCreate->setEnabled(false);
    // The main session belongs to the main window, which waits for the jobs on it before it ends it.
    const std::shared_ptr<db::Session> session(std::shared_ptr<db::Session>(), &m_session);
    // The filter arguments are captured by value. The script is built inside call.hold, and the
    // returned function applies the result to the widgets once the job is done.
    m_worker->start(session, [=, this](SessionWorker::Call& call) {
        scripts::ProjectScript script;
        call.hold([&] {
            script = scripts::buildProjectScript(call.session(), project, typeBox, nameFilter, aliases);
        });
        return std::function<void()>([this, script] {
            m_script = script;
            m_meScript->setPlainText(script.lines.join(QLatin1Char('\n')));
            m_meScript->show();
            // A failed build leaves Generate disabled and its message is shown. btCreateClick
            // checks m_script.ok again for direct calls.
            m_btCreate->setEnabled(script.ok);
            if (!script.ok)
                messenger().error(this, script.message);
            Q_EMIT built();
        });
    });
}

void TfmCreateScript::btBrowseClick()
{
    const QString start = m_edFolder->text();
    const QString folder =
        chooseFolder ? chooseFolder(start) : QFileDialog::getExistingDirectory(this, QString(), start);
    if (!folder.isEmpty())
        m_edFolder->setText(folder);
}

void TfmCreateScript::btCreateClick()
{
    // Nothing is built yet, or the build failed, so there is nothing to save.
    if (!m_script.ok)
        return;
    const scripts::ProjectScriptSave save =
        scripts::saveProjectScript(m_edFolder->text(), m_edScriptName->text(), m_script.lines);
    if (save.ok)
        messenger().information(this, save.message);
    else
        messenger().error(this, save.message);
}

void TfmCreateScript::closeEvent(QCloseEvent* event)
{
    // The running build is given 2000 ms, as passed to finish, before the close is accepted.
    m_worker->finish(2000);
    event->accept();
}

} // namespace vexa::ui
