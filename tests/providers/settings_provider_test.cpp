/*
 * Checks SettingsProvider against INI stores in a temporary folder: defaults, clamping of font
 * size and line height, zoom steps, the theme and read-mode toggles, the recent-file list, and
 * what a restart reads back. Setters notify at once, while the file is written only when the event
 * loop runs. So restarted() runs posted events before it copies the file. openWith starts a
 * provider on a store written by hand, to check how values it never wrote itself are read,
 * including bad ones, which count as absent.
 */
#include "providers/settings_provider.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace quilvane {
namespace {

// Within one process QSettings hands a file's values back with their types from a cache; a
// new process reads them as strings. restarted() reads a copy of the file under a new name,
// which no cache knows, so it sees exactly what the next start of the program sees.
class SettingsProviderTest : public ::testing::Test {
protected:
    // Every provider from open() shares this one file.
    QString path() const { return m_dir.filePath("settings.ini"); }

    // Lets the event loop write what the providers have set, as the running program does.
    static void runEventLoop() { QCoreApplication::sendPostedEvents(); }

    std::unique_ptr<SettingsProvider> open() { return std::make_unique<SettingsProvider>(path()); }

    std::unique_ptr<SettingsProvider> restarted()
    {
        // Posted events must run first, or the copy would miss the values just set.
        runEventLoop();
        const QString copy = m_dir.filePath(QStringLiteral("restart%1.ini").arg(++m_restarts));
        EXPECT_TRUE(QFile::copy(path(), copy));
        return std::make_unique<SettingsProvider>(copy);
    }

    // Starts on a store written by hand: the lines of an INI file.
    std::unique_ptr<SettingsProvider> openWith(const QByteArray &ini)
    {
        // The shared counter gives every hand-written store a name no earlier provider in this
        // process has read.
        const QString file = m_dir.filePath(QStringLiteral("hand%1.ini").arg(++m_restarts));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // QSettings keeps keys that have no group under the General section of an INI file.
        out.write("[General]\n" + ini + "\n");
        out.close();
        return std::make_unique<SettingsProvider>(file);
    }

    QTemporaryDir m_dir;

private:
    int m_restarts = 0;
};

// The defaults: size 22, line height 1.5, the system theme, no recent files and edit mode.
void expectDefaults(const SettingsProvider &settings)
{
    EXPECT_EQ(settings.fontSize(), 22);
    EXPECT_EQ(settings.lineHeight(), 1.5);
    EXPECT_EQ(settings.themeMode(), ThemeMode::system);
    EXPECT_TRUE(settings.recentFiles().isEmpty());
    EXPECT_FALSE(settings.isReadMode());
}

TEST_F(SettingsProviderTest, FirstStartWithAnEmptyStoreHasTheDefaults)
{
    expectDefaults(*open());
}

TEST_F(SettingsProviderTest, FontSizeIsClampedAndZoomMovesInStepsOfTwo)
{
    auto settings = open();
    QSignalSpy spy(settings.get(), &SettingsProvider::changed);
    const struct {
        double asked;
        double stored;
    } cases[] = {{30, 30}, {5, 12}, {12, 12}, {48, 48}, {100, 48}, {13.5, 13.5}};
    for (const auto &c : cases) {
        settings->setFontSize(c.asked);
        EXPECT_EQ(settings->fontSize(), c.stored) << c.asked;
    }
    EXPECT_EQ(spy.count(), 6);

    settings->setFontSize(22);
    // Zoom moves by 2: 22 to 24, then 24 to 22 to 20.
    settings->zoomIn();
    EXPECT_EQ(settings->fontSize(), 24);
    settings->zoomOut();
    settings->zoomOut();
    EXPECT_EQ(settings->fontSize(), 20);
}

TEST_F(SettingsProviderTest, ZoomAtALimitStaysThereAndStillWritesAndNotifies)
{
    auto settings = open();
    settings->setFontSize(47);
    QSignalSpy spy(settings.get(), &SettingsProvider::changed);
    // From 47, the first zoomIn stops at the 48 limit instead of 49. The second changes nothing
    // yet still notifies and writes, so there are 2 signals.
    settings->zoomIn();
    settings->zoomIn();
    EXPECT_EQ(settings->fontSize(), 48);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(restarted()->fontSize(), 48);

    settings->setFontSize(12);
    settings->zoomOut();
    EXPECT_EQ(settings->fontSize(), 12);
    EXPECT_EQ(restarted()->fontSize(), 12);
}

TEST_F(SettingsProviderTest, AStoredSizeOutsideWhatTheMenusSetIsClampedWhenRead)
{
    const struct {
        QByteArray ini;
        double fontSize;
        double lineHeight;
    } cases[] = {
        {"font_size=1e9\nline_height=1000", 48, 3}, {"font_size=1e-300\nline_height=1e-300", 12, 1},
        {"font_size=-4\nline_height=0", 12, 1},     {"font_size=inf\nline_height=-inf", 48, 1},
        {"font_size=60\nline_height=2.5", 48, 2.5},
    };
    // Stored values are clamped on reading: size to 12..48 and line height to 1..3. For example
    // 1e9 becomes 48, 1000 becomes 3, -inf becomes 1, and 60 becomes 48 while 2.5 is kept.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        auto settings = openWith(c.ini);
        EXPECT_EQ(settings->fontSize(), c.fontSize);
        EXPECT_EQ(settings->lineHeight(), c.lineHeight);
    }
}

#ifdef Q_OS_UNIX
TEST_F(SettingsProviderTest, AStoreThatIsNoRegularFileIsSkippedAndNeverReplaced)
{
    // A pipe would block start-up in the reading, and the write would replace a device node.
    const QString fifo = m_dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = m_dir.filePath(QStringLiteral("zero"));
    // Creating a character device usually needs privileges the test may lack. When it fails, the
    // link points at the pipe instead.
    const bool haveDevice =
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    const QString link = m_dir.filePath(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(haveDevice ? device : fifo, link));
    const QString folder = m_dir.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkdir(folder));

    // For each store the provider starts on defaults and zoom works in memory. After the event
    // loop, lstat, which does not follow the link, shows the path is still not a regular file.
    for (const QString &store : {fifo, link, folder}) {
        SCOPED_TRACE(store.toStdString());
        {
            SettingsProvider settings(store);
            expectDefaults(settings);
            settings.zoomIn(); // works for this run
            EXPECT_EQ(settings.fontSize(), 24);
            runEventLoop();
        }
        struct stat status;
        ASSERT_EQ(::lstat(QFile::encodeName(store).constData(), &status), 0);
        EXPECT_FALSE(S_ISREG(status.st_mode)) << "not replaced by a settings file";
    }
    struct stat status;
    // stat follows no link here and confirms that the pipe and the device are both untouched.
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    if (haveDevice) {
        ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
}
#endif

// toggleTheme goes to light only from dark and to dark from system or light. Each result is
// stored.
TEST_F(SettingsProviderTest, ToggleThemeGoesToDarkExceptFromDark)
{
    const struct {
        ThemeMode from;
        ThemeMode to;
    } cases[] = {
        {ThemeMode::system, ThemeMode::dark},
        {ThemeMode::dark, ThemeMode::light},
        {ThemeMode::light, ThemeMode::dark},
    };
    auto settings = open();
    for (const auto &c : cases) {
        settings->setThemeMode(c.from);
        // The spy is made after setThemeMode, so it counts only the toggle.
        QSignalSpy spy(settings.get(), &SettingsProvider::changed);
        settings->toggleTheme();
        EXPECT_EQ(settings->themeMode(), c.to) << int(c.from);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(restarted()->themeMode(), c.to);
    }
}

TEST_F(SettingsProviderTest, ReadModeTogglesButEveryStartIsInEditMode)
{
    auto settings = open();
    QSignalSpy spy(settings.get(), &SettingsProvider::changed);
    settings->toggleReadMode();
    EXPECT_TRUE(settings->isReadMode());
    settings->setFontSize(30); // makes sure the store exists
    EXPECT_FALSE(restarted()->isReadMode());
    settings->toggleReadMode();
    EXPECT_FALSE(settings->isReadMode());
    // Three notifications: two toggles and the size change. Read mode itself is never stored.
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(SettingsProviderTest, SetFontFamilyStoresTheNameAndNotifies)
{
    auto settings = open();
    QSignalSpy spy(settings.get(), &SettingsProvider::changed);
    settings->setFontFamily("OyunAgulaTig");
    EXPECT_EQ(spy.count(), 1);
    runEventLoop();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw file is read to see the family stored under its key.
    EXPECT_TRUE(file.readAll().contains("font_family=OyunAgulaTig"));
}

TEST_F(SettingsProviderTest, RecentFilesAreNewestFirstWithoutRepeatsAndAtMostTen)
{
    auto settings = open();
    QSignalSpy spy(settings.get(), &SettingsProvider::changed);
    settings->addRecentFile("/a.txt");
    settings->addRecentFile("/b.txt");
    settings->addRecentFile("/a.txt");
    EXPECT_EQ(settings->recentFiles(), (QStringList{"/a.txt", "/b.txt"}));
    // Re-adding "/a.txt" moves it to the front instead of repeating it, and still notifies, so
    // three adds give 3.
    EXPECT_EQ(spy.count(), 3);

    // Letter case and separators make different entries.
    settings->addRecentFile("/A.txt");
    settings->addRecentFile("C:\\x\\a.txt");
    settings->addRecentFile("C:/x/a.txt");
    // Entries are compared as exact strings, so the three new paths all count: 2 + 3 = 5.
    EXPECT_EQ(settings->recentFiles().size(), 5);

    settings->clearRecentFiles();
    // Eleven adds overflow the limit of ten, and the oldest, "/1", falls off. The list runs from
    // "/11" down to "/2".
    for (int i = 1; i <= 11; ++i)
        settings->addRecentFile(QStringLiteral("/%1.txt").arg(i));
    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected.append(QStringLiteral("/%1.txt").arg(i));
    EXPECT_EQ(settings->recentFiles(), expected);
    EXPECT_EQ(restarted()->recentFiles(), expected);

    // Moving an entry of a full list to the front keeps the other nine.
    settings->addRecentFile("/2.txt");
    // "/2" is the last of the full list. Moving it to the front drops nothing.
    expected.move(9, 0);
    EXPECT_EQ(settings->recentFiles(), expected);
}

TEST_F(SettingsProviderTest, AnEmptyPathIsNotAdded)
{
    auto settings = open();
    QSignalSpy spy(settings.get(), &SettingsProvider::changed);
    // An empty path is ignored without a notification.
    settings->addRecentFile("");
    EXPECT_TRUE(settings->recentFiles().isEmpty());
    EXPECT_EQ(spy.count(), 0);
}

// Paths with the characters INI files treat specially, and lists of zero, one and several
// entries, which a new process reads back as an invalid value, a string and a list.
TEST_F(SettingsProviderTest, EverythingWrittenIsReadBackAfterARestart)
{
    // The paths hold backslashes, a comma, letters outside ASCII, and the INI-special characters ;
    // = # and quotes. The last one matches the text QSettings writes for an invalid value.
    const QStringList awkward = {
        QStringLiteral("C:\\Users\\\u0411\u0430\u0442\\\u182E\u1823\u1829, \u6587\u4EF6.txt"),
        "/tmp/@start;semi=equals#hash \"quoted\".txt",
        "@Invalid()",
    };
    for (const QString &path : awkward) {
        SCOPED_TRACE(path.toStdString());
        auto settings = open();
        settings->clearRecentFiles();
        // An emptied list must read back as empty after a restart, and a one-entry list as that
        // single path.
        EXPECT_TRUE(restarted()->recentFiles().isEmpty());
        settings->addRecentFile(path);
        EXPECT_EQ(restarted()->recentFiles(), QStringList{path});
    }

    auto settings = open();
    settings->clearRecentFiles();
    for (const QString &path : awkward)
        settings->addRecentFile(path);
    settings->setFontSize(31.5);
    settings->setThemeMode(ThemeMode::light);

    auto again = restarted();
    // Newest first, so the three adds read back in reverse order.
    EXPECT_EQ(again->recentFiles(), (QStringList{awkward[2], awkward[1], awkward[0]}));
    EXPECT_EQ(again->fontSize(), 31.5);
    EXPECT_EQ(again->themeMode(), ThemeMode::light);
    EXPECT_EQ(again->lineHeight(), 1.5);
    // A provider on the same file in this process agrees with the restarted one.
    settings.reset();
    auto same = open();
    EXPECT_EQ(same->recentFiles(), again->recentFiles());
    EXPECT_EQ(same->fontSize(), 31.5);
}

TEST_F(SettingsProviderTest, HandWrittenValuesAreRead)
{
    // theme_mode=2 reads as dark, and a comma-separated value reads as a list of two paths.
    auto settings = openWith("font_size=30.5\nline_height=2\ntheme_mode=2\n"
                             "recent_files=/a.txt, /b.txt");
    EXPECT_EQ(settings->fontSize(), 30.5);
    EXPECT_EQ(settings->lineHeight(), 2);
    EXPECT_EQ(settings->themeMode(), ThemeMode::dark);
    EXPECT_EQ(settings->recentFiles(), (QStringList{"/a.txt", "/b.txt"}));
}

TEST_F(SettingsProviderTest, BadStoredValuesCountAsAbsent)
{
    // Non-numbers, nan, theme values out of range or not whole, a byte-array variant, a list where
    // a number belongs, and empty values. Each falls back to its default.
    const QByteArray stores[] = {
        "font_size=big\nline_height=tall\ntheme_mode=dark\nrecent_files=@Invalid()",
        "font_size=nan\nline_height=nan\ntheme_mode=3",
        "theme_mode=-1",
        "font_size=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\nQByteArray)\ntheme_mode=1.5",
        "font_size=1, 2\nline_height=\ntheme_mode=",
        "recent_files=",
    };
    for (const QByteArray &ini : stores) {
        SCOPED_TRACE(ini.toStdString());
        expectDefaults(*openWith(ini));
    }
}

TEST_F(SettingsProviderTest, AStoredRecentListIsCutToItsRules)
{
    // The stored list keeps the first "/1", drops the repeat and the empty entry, and is cut to
    // ten, losing "/11".
    auto settings = openWith("recent_files=/1, /2, /1, /3, , /4, /5, /6, /7, /8, /9, /10, /11");
    EXPECT_EQ(settings->recentFiles(),
              (QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"}));
}

} // namespace
} // namespace quilvane
