#include "screens/shortcut_handler.h"

#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "views/unsaved_dialog.h"

namespace quilvane {

ShortcutHandler::ShortcutHandler(const AppState &state, QWidget *dialogParent)
    : m_state(state)
    , m_dialogParent(dialogParent)
{
}

void ShortcutHandler::handleShortcut(const QString &actionKey)
{
    EditorProvider &editor = *m_state.editor;
    if (actionKey == QLatin1String("new")) {
        if (UnsavedDialog::checkAndHandle(editor, *m_state.unsavedPrompt, m_dialogParent))
            editor.newDocument();
    } else if (actionKey == QLatin1String("open")) {
        if (UnsavedDialog::checkAndHandle(editor, *m_state.unsavedPrompt, m_dialogParent)
            && editor.openFile() && editor.document().filePath) {
            m_state.settings->addRecentFile(*editor.document().filePath);
        }
    } else if (actionKey == QLatin1String("save")) {
        editor.save();
    } else if (actionKey == QLatin1String("save_as")) {
        editor.saveAs();
    } else if (actionKey == QLatin1String("find")) {
        m_state.search->show();
    } else if (actionKey == QLatin1String("replace")) {
        m_state.search->showWithReplace();
    } else if (actionKey == QLatin1String("zoom_in")) {
        m_state.settings->zoomIn();
    } else if (actionKey == QLatin1String("zoom_out")) {
        m_state.settings->zoomOut();
    }
}

} // namespace quilvane
