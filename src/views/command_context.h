#pragma once

namespace quilvane {

class EditorProvider;
class FileDialogs;
class SearchProvider;
class SettingsProvider;
class UnsavedPrompt;
class UrlLauncher;

// What the command views (menu bar, editor) reach: the three state holders, the unsaved-changes
// prompt, the URL launcher and the file dialogs (for exports). Owned by the root, which outlives
// the views.
struct CommandContext {
    SettingsProvider *settings = nullptr;
    EditorProvider *editor = nullptr;
    SearchProvider *search = nullptr;
    UnsavedPrompt *unsavedPrompt = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    FileDialogs *fileDialogs = nullptr;
};

} // namespace quilvane
