/*
 * Translates between AppAction values and their text keys through one shared table, so both
 * directions agree; each lookup is a linear scan over its nine rows.
 */
#include "screens/app_action.h"

#include <array>
#include <utility>

namespace quilvane {

namespace {

constexpr std::array<std::pair<AppAction, const char *>, 9> actionKeys{{
    {AppAction::newDocument, "new"},
    {AppAction::open, "open"},
    {AppAction::save, "save"},
    {AppAction::saveAs, "save_as"},
    {AppAction::print, "print"},
    {AppAction::find, "find"},
    {AppAction::replace, "replace"},
    {AppAction::zoomIn, "zoom_in"},
    {AppAction::zoomOut, "zoom_out"},
}};

} // namespace

QString actionKey(AppAction action)
{
    for (const auto &[entry, key] : actionKeys) {
        if (entry == action)
            return QString::fromLatin1(key);
    }
    // An action missing from the table gets an empty key.
    return {};
}

std::optional<AppAction> actionFromKey(const QString &key)
{
    for (const auto &[action, name] : actionKeys) {
        if (key == QLatin1String(name))
            return action;
    }
    // Keys match case-sensitively, so "Save" finds nothing.
    return std::nullopt;
}

} // namespace quilvane
