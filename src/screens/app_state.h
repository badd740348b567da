#pragma once

namespace quilvane {

class EditorProvider;
class SearchProvider;
class SettingsProvider;
class UnsavedPrompt;
class UrlLauncher;

// The state holders and prompts the root hands to the screens. The root owns every one of
// them and outlives the screens. A screen that reacts to a holder connects to its changed().
struct AppState {
    SettingsProvider *settings = nullptr;
    EditorProvider *editor = nullptr;
    SearchProvider *search = nullptr;
    UnsavedPrompt *unsavedPrompt = nullptr; // the save / discard / cancel question
    UrlLauncher *urlLauncher = nullptr;     // opens the Help menu's web pages
};

} // namespace quilvane
