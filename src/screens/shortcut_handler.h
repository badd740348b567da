#pragma once

#include "screens/app_action.h"
#include "screens/app_state.h"

#include <QString>

class QWidget;

namespace quilvane {

// Carries out the home screen's shortcut actions on the state holders. "new" and "open" ask
// the unsaved-changes question first; a successful open adds the file to the recent files.
// Results of save and save-as are not looked at: the shortcut shows no message.
class ShortcutHandler {
public:
    // `dialogParent` is the window the prompt and the file dialogs belong to.
    ShortcutHandler(const AppState &state, QWidget *dialogParent);

    void handle(AppAction action);
    // Does what `actionKey` names; an unknown key does nothing.
    void handleShortcut(const QString &actionKey);

private:
    AppState m_state;
    QWidget *m_dialogParent;
};

} // namespace quilvane
