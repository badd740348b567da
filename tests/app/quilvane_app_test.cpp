/*
 * Exercises QuilvaneApp through AppFixture, which starts the app with a chosen system brightness
 * and supplies fakes for its prompts and dialogs. The tests set the fakes' answers and read back
 * what they were asked. The first group covers what the window shows: the holders handed to the
 * screen, the title, the theme in each mode and after a system brightness change, the icon and the
 * version text. The second group covers files: opening from the command line, recovery of unsaved
 * work, changes made on disk by another program, open failures and the recent files after Save As.
 */
#include "app/quilvane_app.h"

#include "providers/crash_recovery.h"
#include "providers/editor_provider.h"
#include "providers/highlight_text_editing_controller.h"
#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/home_screen.h"
#include "services/native_file_io.h"
#include "views/about_dialog.h"
#include "views/app_test_fakes.h"
#include "views/snack_bar.h"
#include "views/status_bar.h"
#include "views/toolbar/desktop_menu_bar.h"
#include "views/vertical_editor.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QWindow>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// The application palette is set from the applied theme, so its window colour shows which theme is
// in force.
QRgb windowColour()
{
    return QApplication::palette().color(QPalette::Window).rgba();
}

TEST(QuilvaneAppTest, HandsItsHoldersToTheScreenAndStartsWithDefaults)
{
    AppFixture fixture;
    QuilvaneApp &app = fixture.start();
    const AppState state = app.state();
    // The state hands out the app's own holders, and the unsaved prompt is the fixture's fake, so
    // the screen works on the very objects the test drives.
    EXPECT_EQ(state.settings, &app.settings());
    EXPECT_EQ(state.editor, &app.editor());
    EXPECT_EQ(state.search, &app.search());
    EXPECT_EQ(state.unsavedPrompt, &fixture.prompt);
    // 22 is the font size when no settings are stored.
    EXPECT_EQ(app.settings().fontSize(), 22);
    EXPECT_TRUE(app.editor().text().isEmpty());
    EXPECT_FALSE(app.search().isVisible());
}

TEST(QuilvaneAppTest, WindowTitleNamesTheDocumentAndFollowsItsState)
{
    AppFixture fixture;
    QuilvaneApp &app = fixture.start();
    const QWidget &window = app.homeScreen();
    // The title reads "<name>[ *] - Quilvane". An edit adds " *", opening a file replaces the name
    // and clears the mark, and a successful save clears it again.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("未命名文档 - Quilvane"));

    app.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("未命名文档 * - Quilvane"));

    const QString path = fixture.writeFile(QStringLiteral("a.txt"), "abc");
    ASSERT_TRUE(app.editor().openFilePath(path));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("a.txt - Quilvane"));
    app.editor().controller().setText(QStringLiteral("abcd"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("a.txt * - Quilvane"));
    ASSERT_TRUE(app.editor().save());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("a.txt - Quilvane"));
}

TEST(QuilvaneAppTest, ThemeFollowsTheModeAndInSystemModeTheSystemsBrightness)
{
    // An explicit mode ignores the system's brightness; only the system mode follows it.
    const struct {
        const char *name;
        ThemeMode mode;
        Brightness system;
        Brightness expected;
    } cases[] = {
        {"system, light system", ThemeMode::system, Brightness::light, Brightness::light},
        {"system, dark system", ThemeMode::system, Brightness::dark, Brightness::dark},
        {"light on a dark system", ThemeMode::light, Brightness::dark, Brightness::light},
        {"dark on a light system", ThemeMode::dark, Brightness::light, Brightness::dark},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture fixture;
        QuilvaneApp &app = fixture.start(c.system);
        app.settings().setThemeMode(c.mode);
        const ThemeData &expected = AppTheme::forBrightness(c.expected);
        // Compared by address: app.theme() is the very object AppTheme::forBrightness returns.
        EXPECT_EQ(&app.theme(), &expected);
        EXPECT_EQ(app.homeScreen().theme().brightness, c.expected);
        EXPECT_EQ(windowColour(), expected.windowBackground.rgba());
    }
}

TEST(QuilvaneAppTest, SwitchingTheModeRepaintsEveryPlaceWithTheNewColours)
{
    AppFixture fixture;
    QuilvaneApp &app = fixture.start(Brightness::light);
    HomeScreen &screen = app.homeScreen();
    screen.show();
    // The colour drawn near the right edge, where no item of a place lies.
    const auto placeColour = [](QWidget *place) {
        // Sampled 3 pixels in from the right edge, at half the height.
        return place->grab().toImage().pixel(place->width() - 3, place->height() / 2);
    };
    // Dark first, then back to light, so a switch is checked in both directions from a started
    // light app.
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        app.settings().setThemeMode(mode);
        const ThemeData &theme = app.theme();
        SCOPED_TRACE(mode == ThemeMode::dark ? "dark" : "light");
        EXPECT_EQ(windowColour(), theme.windowBackground.rgba());
        EXPECT_EQ(placeColour(screen.verticalEditor()), AppTheme::editorBackground(theme).rgba());
        EXPECT_EQ(placeColour(screen.statusBar()), AppTheme::statusBarColor(theme).rgba());
        EXPECT_EQ(placeColour(screen.desktopMenuBar()), theme.barBackground.rgba());
    }
}

TEST(QuilvaneAppTest, OpensTheFileNamedOnTheCommandLine)
{
    AppFixture fixture;
    QuilvaneApp &app = fixture.start();
    const QString path = fixture.writeFile(QStringLiteral("start.txt"), "ᠮᠣᠩᠭᠣᠯ");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(fixture.dir.path());
    const bool opened = app.openAtStart(QStringLiteral("start.txt")); // relative to the folder
    // Restored before the assertion, so a failure cannot leave the process in the fixture's
    // folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(opened);
    EXPECT_EQ(app.editor().text(), QStringLiteral("ᠮᠣᠩᠭᠣᠯ"));
    EXPECT_EQ(app.editor().document().filePath, path);
    EXPECT_EQ(app.settings().recentFiles(), QStringList{path});

    // A failed open leaves the open document and its path as they were.
    EXPECT_FALSE(app.openAtStart(fixture.dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(app.editor().document().filePath, path);
}

TEST(QuilvaneAppTest, StartsInTheStoredThemeMode)
{
    AppFixture fixture;
    {
        // Closing the block destroys the QSettings object, which writes the value to the file
        // before the app reads it. The value 2 is expected to read back as the dark mode.
        QSettings stored(fixture.settingsPath(), QSettings::IniFormat);
        stored.setValue(QStringLiteral("theme_mode"), 2);
    }
    QuilvaneApp &app = fixture.start(Brightness::light);
    EXPECT_EQ(app.settings().themeMode(), ThemeMode::dark);
    EXPECT_EQ(windowColour(), AppTheme::dark().windowBackground.rgba());
}

TEST(QuilvaneAppTest, SystemModeFollowsABrightnessChangeOfTheRunningSystem)
{
    AppFixture fixture;
    QuilvaneApp &app = fixture.start(Brightness::light);
    app.homeScreen().show();
    ASSERT_NE(app.homeScreen().windowHandle(), nullptr);
    ASSERT_EQ(windowColour(), AppTheme::light().windowBackground.rgba());

    // The fixture reports this as the system's brightness. The ThemeChange event sent to the
    // window makes the app read it again.
    fixture.brightness = Brightness::dark;
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(app.homeScreen().windowHandle(), &themeChange);
    EXPECT_EQ(windowColour(), AppTheme::dark().windowBackground.rgba());
    EXPECT_EQ(app.homeScreen().theme().brightness, Brightness::dark);

    // An explicit mode no longer follows the system.
    app.settings().setThemeMode(ThemeMode::light);
    // After the explicit light mode, the same event and the dark system leave the light theme in
    // place.
    QCoreApplication::sendEvent(app.homeScreen().windowHandle(), &themeChange);
    EXPECT_EQ(windowColour(), AppTheme::light().windowBackground.rgba());
}

TEST(QuilvaneAppTest, PlatformBrightnessIsNotHiddenByTheAppliedPalette)
{
    // The offscreen platform's own palette is light.
    QApplication::setPalette(AppTheme::palette(AppTheme::dark()));
    // The brightness must come from the platform, not from the application palette the app
    // overwrites with its theme.
    EXPECT_EQ(QuilvaneApp::platformBrightness(), Brightness::light);
}

TEST(QuilvaneAppTest, WindowShowsTheBundledSvgIcon)
{
    AppFixture fixture;
    QuilvaneApp &app = fixture.start();
    const QImage icon = app.homeScreen().windowIcon().pixmap(64, 64).toImage();
    // A null image means the SVG could not be loaded at all.
    ASSERT_FALSE(icon.isNull())
        << "the icon is not bundled, or Qt's SVG plugin (libqt6svg6) is missing";
    // The rounded tile: a transparent corner and an opaque blue edge.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    // This pixel lies on the tile's left edge, between the rounded corners.
    const QColor edge = icon.pixelColor(5, 32);
    EXPECT_EQ(edge.alpha(), 255);
    EXPECT_GT(edge.blue(), edge.red());
}

TEST(QuilvaneAppTest, AboutDialogNamesTheVersionTheProgramReports)
{
    // String literal concatenation with the build's version macro.
    EXPECT_STREQ(AboutDialog::versionText, "Version " QUILVANE_VERSION);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so the comparison fails instead of the test
    // stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(QuilvaneAppFilesTest, UnsavedWorkOfARunThatDidNotCloseIsOfferedBackAtStart)
{
    // One pass answers restore and one discards, each on a fresh fixture with its own folder.
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "discard");
        AppFixture f;
        {
            QuilvaneApp &first = f.start();
            first.editor().controller().setText(QStringLiteral("ᠮᠣᠩᠭᠣᠯ draft"));
            first.crashRecovery().writeAndKeep(); // as on SIGTERM, or the timer before a kill
        }
        // Destroying the first app before a second start stands for a run that ended without
        // closing.
        f.app.reset();
        f.recovery.restore = restore;
        QuilvaneApp &next = f.start();
        next.offerRecovery();
        ASSERT_EQ(f.recovery.offeredDocuments.size(), 1);
        EXPECT_EQ(f.recovery.offeredDocuments[0].first, QStringLiteral("未命名文档"));
        // The offered time is when the draft was written, so it cannot be later than now.
        EXPECT_LE(f.recovery.offeredDocuments[0].second, QDateTime::currentDateTime());
        EXPECT_EQ(next.editor().text(), restore ? QStringLiteral("ᠮᠣᠩᠭᠣᠯ draft") : QString());
        // Restored text counts as modified, so it is not taken for what is on disk.
        EXPECT_EQ(next.editor().document().isModified, restore);
        // Either way the old file is gone: nothing is offered twice.
        f.recovery.offeredDocuments.clear();
        next.offerRecovery();
        EXPECT_TRUE(f.recovery.offeredDocuments.isEmpty());
    }
}

TEST(QuilvaneAppFilesTest, AFileChangedOnDiskIsOfferedForReloadAndNotOverwrittenUnasked)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    const QString path = f.writeFile(QStringLiteral("a.txt"), "one");
    ASSERT_TRUE(app.editor().openFilePath(path));
    // Right after opening, the disk matches, so nothing is asked.
    app.checkDiskChange();
    EXPECT_TRUE(f.fileChange.reloadAsked.isEmpty());

    f.writeFile(QStringLiteral("a.txt"), "two, by another program");
    f.fileChange.reload = true;
    app.checkDiskChange();
    EXPECT_EQ(f.fileChange.reloadAsked, QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(app.editor().text(), QStringLiteral("two, by another program"));

    // Kept instead of reloaded: not asked again, and a save asks before writing over it.
    app.editor().controller().setText(QStringLiteral("mine"));
    f.writeFile(QStringLiteral("a.txt"), "three, by another program");
    f.fileChange.reload = false;
    app.checkDiskChange();
    app.checkDiskChange();
    // Two questions in all: one for the change reloaded above and one at the first check here. The
    // second check does not ask again about the same change.
    EXPECT_EQ(f.fileChange.reloadAsked.size(), 2);
    EXPECT_EQ(app.editor().text(), QStringLiteral("mine"));
    f.writeFile(QStringLiteral("a.txt"), "four, by another program");
    f.fileChange.overwrite = false;
    // A declined overwrite fails the save and leaves the other program's bytes untouched.
    EXPECT_FALSE(app.editor().save());
    EXPECT_EQ(f.fileChange.overwriteAsked, QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(fileBytes(path), "four, by another program");
    f.fileChange.overwrite = true;
    EXPECT_TRUE(app.editor().save());
    EXPECT_EQ(fileBytes(path), "mine");
}

TEST(QuilvaneAppFilesTest, EachOpenFailureShowsItsMessageInTheWindow)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    // A folder named like a text file, so only the kind of entry can make the open fail.
    QDir(f.dir.path()).mkdir(QStringLiteral("folder.txt"));
    QFile large(f.dir.filePath(QStringLiteral("large.txt")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the read limit is enough to reach the too-large message.
    ASSERT_TRUE(large.resize(NativeFileIO::maxReadBytes + 1)); // sparse: nothing is written
    large.close();
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {QStringLiteral("missing.txt"), QStringLiteral("无法打开 missing.txt：文件不存在")},
        {QStringLiteral("folder.txt"),
         QStringLiteral("无法打开 folder.txt：不是普通文件（文件夹、管道或设备）")},
        {QStringLiteral("large.txt"), QStringLiteral("无法打开 large.txt：文件太大，无法编辑")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each failure returns false and puts a message in the snack bar that names the file and
        // the reason.
        EXPECT_FALSE(app.openAtStart(f.dir.filePath(c.name)));
        EXPECT_EQ(app.homeScreen().snackBar()->text(), c.message);
    }
}

TEST(QuilvaneAppFilesTest, SaveAsJoinsTheRecentFiles)
{
    AppFixture f;
    QuilvaneApp &app = f.start();
    app.editor().controller().setText(QStringLiteral("text"));
    // The fake save dialog answers with this path, and the saved file must become the only recent
    // file.
    f.dialogs.saveAnswers = {f.dir.filePath(QStringLiteral("b.txt"))};
    ASSERT_TRUE(app.editor().saveAs());
    EXPECT_EQ(app.settings().recentFiles(), QStringList{f.dir.filePath(QStringLiteral("b.txt"))});
}

} // namespace
} // namespace quilvane
