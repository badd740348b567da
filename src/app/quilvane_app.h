#pragma once

#include "theme/app_theme.h"
#include "screens/app_state.h"

#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <memory>

namespace quilvane {

class EditorProvider;
class FileDialogs;
class FileService;
class HomeScreen;
class QtFileDialogs;
class SearchProvider;
class SettingsProvider;
class ShareFacility;
class UnsavedPrompt;
class UrlLauncher;
enum class ThemeMode;

// What the root wires in. Empty or null members get the real thing: the settings file in the
// user's configuration folder, the native file dialogs, the desktop share facility, the
// unsaved-changes dialog, the desktop's browser and the brightness the operating system reports. Given objects are
// not owned and must outlive the root.
struct QuilvaneAppOptions {
    QString settingsPath;
    FileDialogs *fileDialogs = nullptr;
    ShareFacility *shareFacility = nullptr;
    UnsavedPrompt *unsavedPrompt = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    std::function<Brightness()> systemBrightness;
};

// The application root: creates the settings, editor and search holders in that order, the
// services they use and the home screen, and keeps the shell (window title, theme, palette) in
// step with the settings and the document. Destroys them in the reverse order.
class QuilvaneApp : public QObject {
    Q_OBJECT

public:
    static constexpr const char *applicationTitle = "Quilvane";

    explicit QuilvaneApp(QuilvaneAppOptions options = {});
    ~QuilvaneApp() override;
    QuilvaneApp(const QuilvaneApp &) = delete;
    QuilvaneApp &operator=(const QuilvaneApp &) = delete;

    SettingsProvider &settings() const { return *m_settings; }
    EditorProvider &editor() const { return *m_editor; }
    SearchProvider &search() const { return *m_search; }
    HomeScreen &homeScreen() const { return *m_homeScreen; }
    AppState state() const;

    // The theme in force: the settings' theme mode, with "system" following the operating
    // system's brightness.
    const ThemeData &theme() const;

    void show();

    // Opens the file named on the command line; false (with the reason in the log) when it
    // cannot be read, and the editor keeps its empty document.
    bool openAtStart(const QString &path);

    // The window's title for a document title: "a.txt * - Quilvane".
    static QString windowTitle(const QString &displayTitle);
    static Brightness themeBrightness(ThemeMode mode, Brightness systemBrightness);
    // The operating system's brightness: its colour scheme where Qt reports one, otherwise
    // the lightness of the platform palette's window colour. Without a colour scheme it
    // takes back an application palette, which the caller applies again.
    static Brightness platformBrightness();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshShell();
    void refreshTitle();
    Brightness systemBrightness() const;

    QuilvaneAppOptions m_options;
    std::unique_ptr<QtFileDialogs> m_ownedFileDialogs;
    std::unique_ptr<ShareFacility> m_ownedShareFacility;
    std::unique_ptr<UnsavedPrompt> m_ownedUnsavedPrompt;
    std::unique_ptr<UrlLauncher> m_ownedUrlLauncher;
    std::unique_ptr<FileService> m_fileService;
    std::unique_ptr<SettingsProvider> m_settings;
    std::unique_ptr<EditorProvider> m_editor;
    std::unique_ptr<SearchProvider> m_search;
    std::unique_ptr<HomeScreen> m_homeScreen;
    Brightness m_systemBrightness = Brightness::light;
};

} // namespace quilvane
