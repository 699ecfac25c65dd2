#include "TfmBeriFile.h"

#include "core/inspection/ServerFile.h"
#include "ui/common/SessionCalls.h"
#include "ui/common/ToolLook.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/shell/Messenger.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexa::ui {

TfmBeriFile::TfmBeriFile(db::Session& session, Messenger* messenger, QWidget* parent)
    : QDialog(parent, Qt::Window), m_messenger(messenger)
{
    setObjectName(QStringLiteral("fmBeriFile"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_calls = new SessionCalls(session, this);
    connect(m_calls, &SessionCalls::idle, this, &TfmBeriFile::workFinished);

    auto* grid = new QGridLayout;
    addFormField(grid, this, "edDirectory", m_lbDirectory, m_edDirectory);
    addFormField(grid, this, "edFile", m_lbFile, m_edFile);
    m_btRead = new QPushButton(this);
    m_btRead->setObjectName(QStringLiteral("btRead"));
    m_btRead->setDefault(true);
    m_btExit = new QPushButton(this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btRead);
    buttons->addStretch();
    buttons->addWidget(m_btExit);
    m_meText = new TSqlEditor(this);
    m_meText->setObjectName(QStringLiteral("meText"));
    m_meText->setReadOnly(true);
    m_meText->setSqlColouring(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_meText, 1);
    connect(m_btRead, &QPushButton::clicked, this, &TfmBeriFile::btReadClick);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    setTexts();
    resize(720, 520);

    // The server's own default directory.
    m_calls->run(
        [this](db::Session& s) -> std::function<void()> {
            const QString directory = inspection::defaultServerDirectory(s);
            return [this, directory] {
                if (m_edDirectory->text().isEmpty())
                    m_edDirectory->setText(directory);
            };
        },
        [this](const QString& message) { this->messenger().error(this, message); });
}

TfmBeriFile::~TfmBeriFile() = default;

Messenger& TfmBeriFile::messenger() const
{
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmBeriFile::setTexts()
{
    setWindowTitle(tr("Read  Oracle's file"));
    m_lbDirectory->setText(tr("Directory:"));
    m_lbFile->setText(tr("File Name:"));
    m_btRead->setText(tr("&Read"));
    m_btExit->setText(tr("Exit"));
}

bool TfmBeriFile::busy() const
{
    return m_calls->busy();
}

void TfmBeriFile::btReadClick()
{
    const QString directory = m_edDirectory->text();
    const QString file = m_edFile->text();
    m_btRead->setEnabled(false);
    m_calls->run(
        [this, directory, file](db::Session& s) -> std::function<void()> {
            const inspection::ServerFileResult r = inspection::readServerFile(s, directory, file);
            return [this, r] {
                m_btRead->setEnabled(true);
                if (!r.ok) {
                    messenger().error(this, r.message);
                    return;
                }
                // The editor refuses text while it is read-only.
                m_meText->setReadOnly(false);
                m_meText->setText(r.text);
                m_meText->setReadOnly(true);
            };
        },
        [this](const QString& message) {
            m_btRead->setEnabled(true);
            messenger().error(this, message);
        });
}

void TfmBeriFile::closeEvent(QCloseEvent* event)
{
    m_calls->breakCalls();
    QDialog::closeEvent(event);
}

} // namespace vexa::ui
