// The worksheet's files and keys: Open and Save of the editor and output texts, the execute and history
// keys, and the macro keys of the editor.

#include "TfmWorkSheet.h"
#include "core/common/TextCodec.h"
#include "core/shell/AppState.h"
#include "core/worksheet/Macros.h"
#include "ui/editor/EditorMacros.h"
#include "ui/editor/TSqlEditor.h"
#include "ui/grid/CThemedDBGrid.h"
#include "ui/grid/IGridUtils.h"
#include "ui/shell/Messenger.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTableView>

namespace vexa::ui {

// ---- Files ------------------------------------------------------------------------------------------

bool TfmWorkSheet::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_messenger.error(this, f.errorString());
        return false;
    }
    m_meWork->setText(common::decodeText(f.readAll()));
    currentFile = path;
    setCaptionWithFile();
    return true;
}

bool TfmWorkSheet::saveText(const QString& path, bool outputText)
{
    const QString text = outputText ? m_meOutput->text() : m_meWork->text();
    QByteArray bytes;
    if (outputText && m_state.currUnicode) {
        // Raw UTF-16 code units, as the Unicode output has always been written.
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            bytes.append(char(u & 0xff));
            bytes.append(char(u >> 8));
        }
    } else {
        bytes = text.toUtf8();
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        m_messenger.error(this, f.errorString());
        return false;
    }
    return true;
}

void TfmWorkSheet::mmOpenClick()
{
    const QString dir = m_state.CurrentEditInitDir;
    const QString path =
        m_hooks.fileName
            ? m_hooks.fileName(false, dir)
            : QFileDialog::getOpenFileName(this, QString(), dir, QStringLiteral("SQL (*.sql);;* (*)"));
    if (!path.isEmpty())
        loadFile(path);
}

void TfmWorkSheet::mmSaveClick()
{
    if (currentFile.isEmpty()) {
        mmSaveAsClick();
        return;
    }
    const bool output = QApplication::focusWidget() == m_meOutput->textWidget();
    // Raw UTF-16 is only for Save As; a plain Save of the output keeps UTF-8.
    const bool unicode = m_state.currUnicode;
    m_state.currUnicode = false;
    saveText(currentFile, output);
    m_state.currUnicode = unicode;
}

void TfmWorkSheet::mmSaveAsClick()
{
    const bool output = QApplication::focusWidget() == m_meOutput->textWidget();
    const QString dir = m_state.CurrentEditInitDir;
    QString path;
    if (m_hooks.fileName) {
        path = m_hooks.fileName(true, dir);
    } else {
        QFileDialog dialog(this, QString(), dir, QStringLiteral("SQL (*.sql);;* (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("sql"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    currentFile = path;
    setCaptionWithFile();
    saveText(path, output);
}

// ---- Keys ---------------------------------------------------------------------------------------------

void TfmWorkSheet::installKeyFilters(QWidget* root)
{
    root->installEventFilter(this);
    for (QWidget* w : root->findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TfmWorkSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        return handleKeyPress(watched, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease)
        return handleKeyRelease(watched, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::ShortcutOverride) {
        // Keep the editor's own bindings of these keys from running before the window sees them.
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() & Qt::ControlModifier) {
            switch (k->key()) {
            case Qt::Key_D:
            case Qt::Key_T:
            case Qt::Key_P:
            case Qt::Key_N:
                event->accept();
                return true;
            default:
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfmWorkSheet::handleKeyPress(QObject* watched, QKeyEvent* event)
{
    // The window's keys are consumed where they are first seen, so an event that travels on to a parent
    // is one the window left alone; the editor's keys are taken only in the editor.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (key == Qt::Key_F9 || (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter))) {
        // One statement at a time: the key does nothing while one runs.
        if (!isRunning() && !event->isAutoRepeat()) {
            m_pTipkaF9 = true;
            execute();
        }
        return true;
    }
    if (ctrl && key == Qt::Key_P) {
        historyPrevious();
        return true;
    }
    if (ctrl && key == Qt::Key_N) {
        historyNext();
        return true;
    }
    if (ctrl && key == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier)) {
        AdjustGridColumns(m_dbgWork, 1, 33, [this](const QString& m) { m_messenger.error(this, m); });
        return true;
    }
    const bool inEditor = watched == m_meWork->textWidget();
    if (!inEditor)
        return false;
    if (ctrl && (key == Qt::Key_D || key == Qt::Key_T))
        return true; // acted on when released
    return m_macros->keyPress(event);
}

bool TfmWorkSheet::handleKeyRelease(QObject* watched, QKeyEvent* event)
{
    if (watched != m_meWork->textWidget())
        return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && !event->isAutoRepeat() && event->key() == Qt::Key_D) {
        m_meWork->clear();
    } else if (ctrl && !event->isAutoRepeat() && event->key() == Qt::Key_T) {
        m_meWork->setText(QStringLiteral("SET TRANSACTION USE ROLLBACK SEGMENT ") + m_state.currLargeRBName);
        m_meWork->setCursorPosition(1, int(m_meWork->text().size()) + 1);
    }
    m_macros->keyRelease(event);
    return false;
}

} // namespace vexa::ui
