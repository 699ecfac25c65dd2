#include "EditorMacros.h"

#include "TSqlEditor.h"
#include "core/shell/MainUtilities.h"
#include "core/worksheet/Macros.h"
#include "core/worksheet/Worksheet.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>

namespace vexa::ui {

EditorMacros::EditorMacros(TSqlEditor* editor, const QString& menuName, std::function<qint64()> clock,
                           QObject* parent)
    : QObject(parent), m_editor(editor), m_clock(std::move(clock))
{
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
    m_menu = new QMenu(editor);
    m_menu->setObjectName(menuName);
    QWidget* text = editor->textWidget();
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text, &QWidget::customContextMenuRequested, this, [this, text](const QPoint& pos) {
        if (!m_menu->isEmpty())
            m_menu->popup(text->mapToGlobal(pos));
    });
    m_keys = std::make_unique<worksheet::MacroKeyState>(QString(), QStringList(), m_clock);
}

EditorMacros::~EditorMacros() = default;

void EditorMacros::fill(const QString& macroFile)
{
    m_macroFile = macroFile;
    m_menu->clear();
    const worksheet::MacroTables& tables = worksheet::preberiMacroTipke(macroFile);
    for (int i = 0; i < tables.nrMacros(); ++i) {
        QAction* a = m_menu->addAction(tables.macros[std::size_t(i)].caption);
        connect(a, &QAction::triggered, this, [this, i] { insertPopupMacro(i); });
    }
    m_keys = std::make_unique<worksheet::MacroKeyState>(tables.mcKeys, tables.shortcutTexts, m_clock);
}

void EditorMacros::insertPopupMacro(int index)
{
    const worksheet::MacroTables& tables = worksheet::preberiMacroTipke(m_macroFile);
    if (index < 0 || index >= tables.nrMacros() || m_editor->isReadOnly())
        return;
    const QString text = shell::brezNL(tables.macros[std::size_t(index)].text);
    m_editor->insertAtCursor(worksheet::prepareInsertTemplate(true, text));
}

bool EditorMacros::keyPress(QKeyEvent* event)
{
    const bool ctrlOrAlt = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const QString text = event->text();
    if (ctrlOrAlt || text.size() != 1 || !text.at(0).isPrint() || m_editor->isReadOnly())
        return false;
    const worksheet::MacroKeyState::Decision d = m_keys->keyPress(text.at(0), event->isAutoRepeat());
    if (!d.insertText.isEmpty())
        insert(d.insertText);
    return !d.passKey;
}

void EditorMacros::keyRelease(QKeyEvent* event)
{
    const bool ctrlOrAlt = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const QString text = m_keys->keyRelease(ctrlOrAlt, event->isAutoRepeat());
    if (!text.isEmpty())
        insert(text);
}

void EditorMacros::insert(const QString& text)
{
    // A single character is a held key typed as itself; longer texts are macros, prepared as they go in.
    m_editor->insertAtCursor(text.size() == 1 ? text : worksheet::prepareInsertTemplate(false, text));
}

} // namespace vexa::ui
