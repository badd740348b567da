#include "app/quilvane_app.h"

#include "app/desktop_share_facility.h"
#include "app/desktop_url_launcher.h"
#include "app/qt_file_dialogs.h"
#include "providers/editor_provider.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "services/file_service.h"
#include "views/unsaved_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QStyleHints>
#include <QWindow>

// The application's resources live in this static library; Q_INIT_RESOURCE must be used
// outside any namespace.
static void initAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace quilvane {

namespace {

constexpr int initialWidth = 1024;
constexpr int initialHeight = 720;

Brightness paletteBrightness(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Brightness::dark
                                                              : Brightness::light;
}

} // namespace

QuilvaneApp::QuilvaneApp(QuilvaneAppOptions options)
    : m_options(std::move(options))
{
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
    const QString settingsPath = m_options.settingsPath.isEmpty()
                                     ? SettingsProvider::defaultSettingsPath()
                                     : m_options.settingsPath;
    m_systemBrightness = systemBrightness();

    m_fileService = std::make_unique<FileService>(*m_options.fileDialogs);
    m_settings = std::make_unique<SettingsProvider>(settingsPath);
    m_editor = std::make_unique<EditorProvider>(*m_fileService, *m_options.shareFacility);
    m_search = std::make_unique<SearchProvider>();

    m_homeScreen = std::make_unique<HomeScreen>(state());
    m_homeScreen->resize(initialWidth, initialHeight);
    // Every window of the program, dialogs included, shows the program's own icon.
    initAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quilvane.svg")));
    QCoreApplication::instance()->installEventFilter(this);
    if (m_ownedFileDialogs)
        m_ownedFileDialogs->setParent(m_homeScreen.get());

    connect(m_settings.get(), &SettingsProvider::changed, this, &QuilvaneApp::refreshShell);
    connect(m_editor.get(), &EditorProvider::changed, this, &QuilvaneApp::refreshTitle);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this] {
        m_systemBrightness = systemBrightness();
        refreshShell();
    });
#endif
    refreshShell();
}

QuilvaneApp::~QuilvaneApp()
{
    QCoreApplication::instance()->removeEventFilter(this);
    // The screen reads the holders; it goes first, then the holders in reverse order.
    m_homeScreen.reset();
    m_search.reset();
    m_editor.reset();
    m_settings.reset();
}

AppState QuilvaneApp::state() const
{
    return AppState{m_settings.get(), m_editor.get(), m_search.get(), m_options.unsavedPrompt,
                    m_options.urlLauncher};
}

const ThemeData &QuilvaneApp::theme() const
{
    return AppTheme::forBrightness(themeBrightness(m_settings->themeMode(), m_systemBrightness));
}

void QuilvaneApp::show()
{
    m_homeScreen->show();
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
    if (event->type() != QEvent::ThemeChange || !m_homeScreen)
        return QObject::eventFilter(watched, event);
    // A change of the platform's theme reaches every window as this event; it is taken once,
    // from the screen's platform window when it has one.
    const QWindow *window = m_homeScreen->windowHandle();
    const bool ourWindow = window ? watched == window : watched == m_homeScreen.get();
    if (ourWindow) {
        m_systemBrightness = systemBrightness();
        refreshShell();
    }
    return QObject::eventFilter(watched, event);
}

void QuilvaneApp::refreshShell()
{
    const ThemeData &current = theme();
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
    return m_options.systemBrightness ? m_options.systemBrightness() : platformBrightness();
}

} // namespace quilvane
