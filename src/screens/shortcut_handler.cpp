/*
 * Turns a command key or an AppAction into calls on the shared state holders: the editor, the
 * search state and the settings. Text keys go through actionFromKey first, so an unknown key is
 * dropped there. New and open wait for the unsaved-changes check, and only a successful open that
 * leaves the document with a path reaches the recent files.
 */
#include "screens/shortcut_handler.h"

#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "views/print_commands.h"
#include "views/unsaved_dialog.h"

#include <QDebug>

namespace quilvane {

ShortcutHandler::ShortcutHandler(const AppState &state, QWidget *dialogParent)
    : m_state(state), m_dialogParent(dialogParent)
{
}

void ShortcutHandler::handleShortcut(const QString &actionKey)
{
    if (const std::optional<AppAction> action = actionFromKey(actionKey))
        handle(*action);
}

void ShortcutHandler::handle(AppAction action)
{
    EditorProvider &editor = *m_state.editor;
    switch (action) {
    case AppAction::newDocument:
        if (UnsavedDialog::checkAndHandle(editor, *m_state.unsavedPrompt, m_dialogParent))
            editor.newDocument();
        break;
    case AppAction::open:
        // Short-circuit order matters: a cancelled prompt skips the open dialog, and a failed or
        // cancelled open skips the recent-files update.
        if (UnsavedDialog::checkAndHandle(editor, *m_state.unsavedPrompt, m_dialogParent)
            && editor.openFile() && editor.document().filePath) {
            m_state.settings->addRecentFile(*editor.document().filePath);
        }
        break;
    case AppAction::save:
        editor.save();
        break;
    case AppAction::saveAs:
        editor.saveAs();
        break;
    case AppAction::print:
        // Print failures reach only the warning log, tagged with this handler's name.
        runPrintCommand(actionKey(action), m_state, m_dialogParent, [](const QString &message) {
            qWarning().noquote() << "ShortcutHandler.print" << message;
        });
        break;
    case AppAction::find:
        m_state.search->show();
        break;
    case AppAction::replace:
        m_state.search->showWithReplace();
        break;
    case AppAction::zoomIn:
        m_state.settings->zoomIn();
        break;
    case AppAction::zoomOut:
        m_state.settings->zoomOut();
        break;
    }
}

} // namespace quilvane
