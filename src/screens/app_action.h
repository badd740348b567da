#pragma once

#include <QString>

#include <optional>

namespace quilvane {

// The application's commands that keys, menus and the toolbar all reach.
enum class AppAction { newDocument, open, save, saveAs, print, find, replace, zoomIn, zoomOut };

// The action's key as menus and the toolbar name it: "new", "open", "save", "save_as", "print",
// "find", "replace", "zoom_in", "zoom_out".
QString actionKey(AppAction action);
// The action a key names, or none.
std::optional<AppAction> actionFromKey(const QString &key);

} // namespace quilvane
