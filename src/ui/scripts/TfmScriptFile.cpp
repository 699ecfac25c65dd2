// The file page of the script window: opening, storing and saving script files.

#include "TfmScript.h"
#include "core/common/Platform.h"
#include "core/common/TextCodec.h"
#include "core/db/OraError.h"
#include "core/db/Session.h"
#include "core/scripts/LastVersion.h"
#include "core/scripts/ScriptLoader.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "ui/shell/Messenger.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>

namespace vexa::ui {

namespace {

QString joinPath(const QString& dir, const QString& file)
{
    if (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir + file;
    return dir + QDir::separator() + file;
}

// The text after the last "\" or "/"; without either, the whole text.
QString dirPart(const QString& path)
{
    const int cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.left(cut);
}

} // namespace

// ---- The file page -----------------------------------------------------------------------------------

bool TfmScript::readScriptFile(const QString& path)
{
    // A file that cannot be opened returns false and leaves the editor and m_currFile as they
    // were.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // decodeText records the encoding it detected in m_fileEncoding, so btSaveScriptClick writes
    // the file back in that same encoding.
    const QString text = common::decodeText(f.readAll(), &m_fileEncoding);
    {
        // The blocker keeps loading the text from emitting the editor's change signals, so only
        // the user's own edits trigger them.
        const QSignalBlocker block(m_meFile);
        m_meFile->setPlainText(text);
    }
    m_currFile = path;
    return true;
}

void TfmScript::tbOpenFClick()
{
    showPage(Page::File);
    // Both buttons stay disabled until a file has been read; only Put is enabled again, and only
    // after a successful read.
    m_btScriptPut->setEnabled(false);
    m_btSaveScript->setEnabled(false);
    const QString name = m_edName->text();
    const QString dir = m_edDir->text();
    // The batch upper-cases names and folders; the file is found whatever the case of its path.
    const QString file = name.isEmpty() || dir.isEmpty()
                             ? QString()
                             : common::findFileIgnoringCase(joinPath(dir, name + QStringLiteral(".sql")));
    // The folder/name lookup is tried first; readScriptFile runs only when a matching file was
    // found.
    bool read = !file.isEmpty() && readScriptFile(file);
    // In automatic mode nobody is there to answer a file dialog.
    if (!read && !m_pAuto) {
        const QString chosen =
            m_hooks.chooseFile
                ? m_hooks.chooseFile(this, dir)
                : QFileDialog::getOpenFileName(this, QString(), dir, QStringLiteral("SQL (*.sql);;* (*)"));
        if (!chosen.isEmpty() && readScriptFile(chosen)) {
            read = true;
            const shell::FileDirParts parts = shell::FileDirName(chosen);
            m_state.currentScript = parts.fileName;
            m_edDir->setText(dirPart(chosen));
            // When FileDirName reports a folder, the last four characters are cut from the file
            // name (never more than its length), so "UPD.sql" becomes "UPD".
            m_edName->setText(parts.folder.isEmpty()
                                  ? parts.fileName
                                  : parts.fileName.chopped(std::min(4, int(parts.fileName.size()))));
        }
    }
    // The current script always follows the name box, whether or not a file was read.
    m_state.currentScript = m_edName->text();
    if (read)
        m_btScriptPut->setEnabled(true);
}

bool TfmScript::shraniVTabelo()
{
    scripts::StoreOptions store;
    store.scriptName = m_edName->text();
    store.dateOwnerColumns = m_pScriptDateOwner;
    store.owner = connectedOwner();
    store.scriptDir = m_edDir->text();
    store.auditRewrite = scripts::auditRewriteOf(m_state);
    // The editor text is split on '\n' and stored line by line; the loader's message is shown on
    // failure.
    const scripts::LoadResult r =
        scripts::loadScript(m_session, m_meFile->toPlainText().split(QLatin1Char('\n')),
                            scripts::loaderOptionsOf(m_state), store);
    if (!r.ok)
        messenger().error(this, r.message);
    return r.ok;
}

void TfmScript::btScriptPutClick()
{
    putIntoTable();
}

bool TfmScript::putIntoTable()
{
    if (m_state.currentScript.isEmpty())
        m_state.currentScript = m_edName->text();
    if (m_state.currentScript.isEmpty()) {
        messenger().information(this, m_nizActScript);
        return false;
    }
    int count = 0;
    try {
        // The owner narrows the count only when several installations share the instance;
        // otherwise an empty owner is passed.
        count = scripts::countScriptRows(m_session, m_state.currentScript,
                                         m_state.currMoreInstall ? connectedOwner() : QString());
    } catch (const db::OraError& e) {
        messenger().error(this, e.message());
        return false;
    }
    // Existing rows mean the script is already stored: nothing is written and this counts as
    // success, with the notice shown only when someone is there to read it.
    if (count > 0) {
        if (!m_pAuto)
            messenger().information(this,
                                    m_nizSkrPrazna + QString::number(count) + QLatin1Char(' ') + m_nizRec);
        return true;
    }
    // Store first, then refill the list and select the name, so the statements page refreshes onto
    // the script just loaded.
    const bool stored = shraniVTabelo();
    postaviSkripte();
    m_cbAllScripts->setEditText(m_edName->text());
    m_zadnjaSkripta.clear();
    showPage(Page::Statements);
    btRefreshClick();
    // A load that stopped part-way is not the version of this login: its rest never reached the table.
    if (stored) {
        QString error;
        // In automatic mode a failure to save the last version is not shown, but the version label
        // is still refreshed.
        if (!scripts::ShraniLastVer(m_state, m_edName->text(), &error) && !m_pAuto)
            messenger().error(this, error);
        updateLastVersion();
    }
    return stored;
}

void TfmScript::btSaveScriptClick()
{
    if (m_currFile.isEmpty()) {
        messenger().information(this, m_nizNoFile);
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file intact.
    QSaveFile f(m_currFile);
    const QByteArray bytes = common::encodeText(m_meFile->toPlainText(), m_fileEncoding);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        messenger().error(this, tr("Cannot write %1: %2").arg(m_currFile, f.errorString()));
        return;
    }
    // When the shared "done" text is empty, the translated "Done." is shown instead.
    messenger().information(this, m_texts.nizDone.isEmpty() ? tr("Done.") : m_texts.nizDone);
    m_btSaveScript->setEnabled(false);
}

} // namespace vexa::ui
