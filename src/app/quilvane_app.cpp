/*
 * Builds the application root and wires it together. Each prompt, dialog or launcher that the
 * options leave null is replaced by a default that the root owns. The services are built next:
 * recovery store, file service, settings, editor, search, home screen, crash recovery. Each one
 * gets references to those made before it, so this order is required. Settings changes, editor
 * changes and theme or colour-scheme changes from the platform all lead to refreshShell or
 * refreshTitle, which restyle the window. Losing focus, regaining it and Unix termination signals
 * drive crash recovery and the check for changes made on disk.
 */
#include "app/quilvane_app.h"

#include "app/desktop_share_facility.h"
#include "app/desktop_url_launcher.h"
#include "app/qt_file_dialogs.h"
#include "app/termination_signals.h"
#include "providers/crash_recovery.h"
#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "services/file_service.h"
#include "services/native_file_io.h"
#include "services/recovery_store.h"
#include "views/file_change_dialog.h"
#include "views/file_messages.h"
#include "views/recovery_dialog.h"
#include "views/unsaved_dialog.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QStyleHints>
#include <QWindow>

// The application's resources live in this static library; Q_INIT_RESOURCE must be used
// outside any namespace.
static void initAppResources()
{
    // Registers the resources compiled into this library. The ":/icons/quilvane.svg" path used
    // below only resolves after this has run.
    Q_INIT_RESOURCE(app);
}

namespace quilvane {

namespace {

// Only a starting size; restoreGeometry below replaces it when the settings hold a saved geometry.
constexpr int initialWidth = 1024;
constexpr int initialHeight = 720;

// A window colour with lightness 0.2 gives dark; 0.5 or more gives light.
Brightness paletteBrightness(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Brightness::dark
                                                              : Brightness::light;
}

} // namespace

QuilvaneApp::QuilvaneApp(QuilvaneAppOptions options) : m_options(std::move(options))
{
    // Each default is kept alive by an m_owned* member, while m_options always holds the raw
    // pointer that everything else uses.
    if (!m_options.fileDialogs) {
        m_ownedFileDialogs = std::make_unique<QtFileDialogs>();
        m_options.fileDialogs = m_ownedFileDialogs.get();
    }
    if (!m_options.shareFacility) {
        m_ownedShareFacility = std::make_unique<DesktopShareFacility>();
        m_options.shareFacility = m_ownedShareFacility.get();
    }
    if (!m_options.urlLauncher) {
        m_ownedUrlLauncher = std::make_unique<DesktopUrlLauncher>();
        m_options.urlLauncher = m_ownedUrlLauncher.get();
    }
    if (!m_options.unsavedPrompt) {
        m_ownedUnsavedPrompt = std::make_unique<UnsavedDialog>();
        m_options.unsavedPrompt = m_ownedUnsavedPrompt.get();
    }
    if (!m_options.recoveryPrompt) {
        m_ownedRecoveryPrompt = std::make_unique<RecoveryDialog>();
        m_options.recoveryPrompt = m_ownedRecoveryPrompt.get();
    }
    if (!m_options.fileChangePrompt) {
        m_ownedFileChangePrompt = std::make_unique<FileChangeDialog>();
        m_options.fileChangePrompt = m_ownedFileChangePrompt.get();
    }
    const QString settingsPath = m_options.settingsPath.isEmpty()
                                     ? SettingsProvider::defaultSettingsPath()
                                     : m_options.settingsPath;
    // Read before refreshShell at the end of the constructor, which builds the theme from it.
    m_systemBrightness = systemBrightness();
    // The recovery folder sits beside the settings file: "/cfg/settings.ini" gives
    // "/cfg/recovery".
    m_recoveryFolder = QFileInfo(settingsPath).absolutePath() + QStringLiteral("/recovery");
    m_recoveryStore = std::make_unique<RecoveryStore>(m_recoveryFolder);

    m_fileService = std::make_unique<FileService>(*m_options.fileDialogs, m_recoveryFolder);
    m_settings = std::make_unique<SettingsProvider>(settingsPath);
    m_editor = std::make_unique<EditorProvider>(*m_fileService, *m_options.shareFacility);
    m_search = std::make_unique<SearchProvider>();

    // state() hands out pointers to the holders, so the screen must be created after them.
    m_homeScreen = std::make_unique<HomeScreen>(state());
    m_homeScreen->resize(initialWidth, initialHeight);
    // The size, place and maximised state the window had when it was last closed.
    m_homeScreen->restoreGeometry(m_settings->windowGeometry());
    // Every window of the program, dialogs included, shows the program's own icon.
    initAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quilvane.svg")));
    // An application-wide filter, so theme-change events of every window pass through eventFilter;
    // the destructor removes it.
    QCoreApplication::instance()->installEventFilter(this);
    // Only dialogs the root owns get the screen as parent; dialogs passed in through the options
    // are left as given.
    if (m_ownedFileDialogs)
        m_ownedFileDialogs->setParent(m_homeScreen.get());

    m_recovery = std::make_unique<CrashRecovery>(*m_editor, *m_recoveryStore);
    // Unsaved work is written when the window loses focus and before a requested end.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // Losing the active state writes unsaved work; becoming active again checks the open file
        // on disk.
        if (s != Qt::ApplicationActive)
            m_recovery->writeNow();
        else
            checkDiskChange();
    });
    m_editor->setOverwriteCheck([this](const QString &path) {
        return m_options.fileChangePrompt->askOverwrite(lastPathPiece(path), m_homeScreen.get());
    });
    // Parented to the root, so Qt deletes it in ~QObject, after all the members.
    m_termination = new TerminationSignals(this);
    connect(m_termination, &TerminationSignals::received, this, [this](int signalNumber) {
        // The recovery file is written and kept before the program exits.
        m_recovery->writeAndKeep();
        qDebug().noquote() << QStringLiteral("QuilvaneApp: 收到信号 %1，未保存的修改已写入恢复文件")
                                  .arg(signalNumber);
        // exit(), unlike quit(), asks no window whether it may close.
        QCoreApplication::exit(128 + signalNumber);
    });

    // A settings change can alter the theme, so the whole shell is refreshed; an editor change
    // only touches the title.
    connect(m_settings.get(), &SettingsProvider::changed, this, &QuilvaneApp::refreshShell);
    connect(m_editor.get(), &EditorProvider::changed, this, &QuilvaneApp::refreshTitle);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this] {
        m_systemBrightness = systemBrightness();
        refreshShell();
    });
#endif
    // Applies the first palette, theme and title.
    refreshShell();
}

QuilvaneApp::~QuilvaneApp()
{
    // Removed first, so no event is filtered while the members are being torn down.
    QCoreApplication::instance()->removeEventFilter(this);
    // The screen reads the holders; it goes first, then the holders in reverse order.
    m_homeScreen.reset();
    // The holders that are not reset here (file service, recovery store, owned prompts) go
    // afterwards, destroyed in reverse order of declaration.
    m_recovery.reset();
    m_search.reset();
    m_editor.reset();
    m_settings.reset();
}

AppState QuilvaneApp::state() const
{
    return AppState{m_settings.get(),        m_editor.get(),        m_search.get(),
                    m_options.unsavedPrompt, m_options.urlLauncher, m_options.fileDialogs};
}

const ThemeData &QuilvaneApp::theme() const
{
    // The settings' mode, with the cached system brightness used when the mode is "system".
    return AppTheme::forBrightness(themeBrightness(m_settings->themeMode(), m_systemBrightness));
}

void QuilvaneApp::show()
{
    m_homeScreen->show();
}

void QuilvaneApp::checkDiskChange()
{
    // The question itself moves the focus; it is asked once at a time.
    if (m_checkingDisk)
        return;
    // Showing a prompt deactivates and then reactivates the application, which calls this again;
    // the flag makes that call return at once.
    m_checkingDisk = true;
    const Document &document = m_editor->document();
    switch (m_editor->diskChange()) {
    case EditorProvider::DiskChange::none:
        break;
    case EditorProvider::DiskChange::changed:
        if (m_options.fileChangePrompt->askReload(document.fileName(), document.isModified,
                                                  m_homeScreen.get())) {
            const QString path = *document.filePath; // the document is replaced by the load
            m_editor->openFilePath(path);
        } else {
            // Declining keeps the editor's text and tells the editor through keepDiskChange.
            m_editor->keepDiskChange();
        }
        break;
    case EditorProvider::DiskChange::removed:
        // A removed file is only reported; there is nothing to reload.
        m_homeScreen->showError(QStringLiteral("“%1”已被其他程序删除或移走，保存时将重新创建")
                                    .arg(document.fileName()));
        m_editor->keepDiskChange();
        break;
    }
    m_checkingDisk = false;
}

QString QuilvaneApp::recoveryFolder() const
{
    return m_recoveryFolder;
}

void QuilvaneApp::offerRecovery()
{
    QWidget *parent = m_homeScreen.get();
    // Cut-short saves are handled first. Declining one discards the kept copy. Accepting writes it
    // back, and a failed restore is shown as a save failure for the target.
    for (const KeptCopy &kept : NativeFileIO::keptCopies(m_recoveryFolder)) {
        if (!m_options.recoveryPrompt->offerOldContent(kept.target, parent)) {
            NativeFileIO::discardKeptCopy(kept);
            continue;
        }
        FileError error;
        if (!NativeFileIO::restoreKeptCopy(kept, &error))
            m_homeScreen->showError(fileReportMessage(
                FileReport::failure(FileReport::Kind::saveFailed, kept.target, error)));
    }
    for (const RecoveryFile &file : m_recoveryStore->leftBehind()) {
        // A document that was never saved is named with a fresh Document's default file name.
        const QString name =
            file.document.filePath ? lastPathPiece(*file.document.filePath) : Document().fileName();
        if (m_options.recoveryPrompt->offerDocument(name, file.document.lastEdit, parent)) {
            // One document at a time: older ones wait for the next start.
            m_recovery->restore(file);
            return;
        }
        // Only declined documents are deleted; the one restored above, and any after it, stay on
        // disk.
        RecoveryStore::remove(file);
    }
}

bool QuilvaneApp::holdsUnsavedTextOf(const QString &path) const
{
    const Document &document = m_editor->document();
    // The given path is made absolute before the two file infos are compared, so a relative path
    // is resolved against the current folder.
    return document.isModified && document.filePath
           && QFileInfo(*document.filePath) == QFileInfo(QFileInfo(path).absoluteFilePath());
}

bool QuilvaneApp::openAtStart(const QString &path)
{
    // A path relative to the folder the program was started in.
    return m_homeScreen->openPath(QFileInfo(path).absoluteFilePath());
}

QString QuilvaneApp::windowTitle(const QString &displayTitle)
{
    return displayTitle + QStringLiteral(" - ") + QLatin1String(applicationTitle);
}

Brightness QuilvaneApp::themeBrightness(ThemeMode mode, Brightness systemBrightness)
{
    // Light and dark are fixed; "system", and any value not listed, take the brightness passed in.
    switch (mode) {
    case ThemeMode::light:
        return Brightness::light;
    case ThemeMode::dark:
        return Brightness::dark;
    case ThemeMode::system:
        break;
    }
    return systemBrightness;
}

Brightness QuilvaneApp::platformBrightness()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Qt 6.5 and later report a colour scheme; an unknown scheme falls through to the palette
    // test.
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return Brightness::dark;
    case Qt::ColorScheme::Light:
        return Brightness::light;
    default:
        break;
    }
#endif
    // The platform palette lies under the root's own one; a palette without set roles
    // resolves to it until the root applies its palette again.
    if (QCoreApplication::testAttribute(Qt::AA_SetPalette)) {
        QPalette platformDefault;
        platformDefault.setResolveMask(0);
        QGuiApplication::setPalette(platformDefault);
    }
    return paletteBrightness(QGuiApplication::palette());
}

bool QuilvaneApp::eventFilter(QObject *watched, QEvent *event)
{
    // Other events, and theme changes that arrive before the screen exists, are passed on
    // untouched.
    if (event->type() != QEvent::ThemeChange || !m_homeScreen)
        return QObject::eventFilter(watched, event);
    // A change of the platform's theme reaches every window as this event; it is taken once,
    // from the screen's platform window when it has one.
    const QWindow *window = m_homeScreen->windowHandle();
    // Before the screen has a platform window, the widget itself is the one watched.
    const bool ourWindow = window ? watched == window : watched == m_homeScreen.get();
    if (ourWindow) {
        m_systemBrightness = systemBrightness();
        refreshShell();
    }
    // The event is never consumed; every window still receives it.
    return QObject::eventFilter(watched, event);
}

void QuilvaneApp::refreshShell()
{
    const ThemeData &current = theme();
    // The palette is set for the whole application before the screen gets the theme.
    QApplication::setPalette(AppTheme::palette(current));
    m_homeScreen->setTheme(current);
    refreshTitle();
}

void QuilvaneApp::refreshTitle()
{
    m_homeScreen->setWindowTitle(windowTitle(m_editor->displayTitle()));
}

Brightness QuilvaneApp::systemBrightness() const
{
    // An injected brightness function replaces the platform query.
    return m_options.systemBrightness ? m_options.systemBrightness() : platformBrightness();
}

} // namespace quilvane
