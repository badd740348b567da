#pragma once

#include "screens/app_state.h"
#include "theme/app_theme.h"

#include <QObject>
#include <QPalette>
#include <QString>

#include <functional>
#include <memory>

namespace quilvane {

class CrashRecovery;
class EditorProvider;
class FileChangePrompt;
class RecoveryPrompt;
class RecoveryStore;
class TerminationSignals;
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
// unsaved-changes dialog, the desktop's browser and the brightness the operating system reports.
// Given objects are not owned and must outlive the root.
struct QuilvaneAppOptions {
    QString settingsPath;
    FileDialogs *fileDialogs = nullptr;
    ShareFacility *shareFacility = nullptr;
    UnsavedPrompt *unsavedPrompt = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    RecoveryPrompt *recoveryPrompt = nullptr;
    FileChangePrompt *fileChangePrompt = nullptr;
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

    // Offers back what a run that did not close cleanly left: the old content of a file whose
    // save was cut short, and the newest unsaved document (restore or discard each).
    void offerRecovery();
    // The folder beside the preferences that holds recovery files and kept copies.
    QString recoveryFolder() const;
    CrashRecovery &crashRecovery() const { return *m_recovery; }
    // Whether the document is a restored, unsaved text of the file at `path`.
    bool holdsUnsavedTextOf(const QString &path) const;
    // Asks about a change another program made to the open file: reload, or keep this text.
    // Runs whenever the program becomes active again.
    void checkDiskChange();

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
    std::unique_ptr<RecoveryPrompt> m_ownedRecoveryPrompt;
    std::unique_ptr<FileChangePrompt> m_ownedFileChangePrompt;
    bool m_checkingDisk = false;
    QString m_recoveryFolder;
    std::unique_ptr<RecoveryStore> m_recoveryStore;
    std::unique_ptr<FileService> m_fileService;
    std::unique_ptr<SettingsProvider> m_settings;
    std::unique_ptr<EditorProvider> m_editor;
    std::unique_ptr<SearchProvider> m_search;
    std::unique_ptr<HomeScreen> m_homeScreen;
    std::unique_ptr<CrashRecovery> m_recovery;
    TerminationSignals *m_termination = nullptr;
    Brightness m_systemBrightness = Brightness::light;
};

} // namespace quilvane
