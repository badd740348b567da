#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;
class QVariant;

namespace quilvane {

// Which theme the root uses; the indices are the stored "theme_mode" values.
enum class ThemeMode { system = 0, light = 1, dark = 2 };

// The user's view settings and recently opened files, kept in an INI preference file. Created
// once by the root; the saved values are read in the constructor, and every setter writes its
// key at once. Knows nothing of the document.
class SettingsProvider : public QObject {
    Q_OBJECT

public:
    static constexpr double defaultFontSize = 22;
    static constexpr double defaultLineHeight = 1.5;
    static constexpr double minFontSize = 12;
    static constexpr double maxFontSize = 48;
    static constexpr double minLineHeight = 1;
    static constexpr double maxLineHeight = 3;
    static constexpr double zoomStep = 2;
    static constexpr int maxRecentFiles = 10;

    // settingsPath: the INI file to read and write (tests pass a temporary file). The saved
    // values are read here; a value of the wrong type, a size that is not a number or a theme
    // index outside 0..2 counts as absent, and a size outside what the menus set is clamped.
    // When something other than a regular file stands at the path (a folder, a pipe, a
    // device, or a link to one), it is neither read nor written and the defaults apply.
    explicit SettingsProvider(const QString &settingsPath, QObject *parent = nullptr);
    ~SettingsProvider() override;
    SettingsProvider(const SettingsProvider &) = delete;
    SettingsProvider &operator=(const SettingsProvider &) = delete;

    // The per-user location the application uses when nothing else is given.
    static QString defaultSettingsPath();

    double fontSize() const { return m_fontSize; }
    double lineHeight() const { return m_lineHeight; }
    ThemeMode themeMode() const { return m_themeMode; }
    QStringList recentFiles() const { return m_recentFiles; } // newest first, a copy
    bool isReadMode() const { return m_isReadMode; }

    void setFontSize(double size); // clamped to minFontSize..maxFontSize
    void zoomIn();
    void zoomOut();

    void setThemeMode(ThemeMode mode);
    void toggleTheme(); // dark becomes light, light and system become dark

    void toggleReadMode(); // not stored: every start is in edit mode

    void setFontFamily(const QString &name); // stored only; no field changes

    // The window's size, position and maximised state as QWidget::saveGeometry gives them;
    // empty when none was stored.
    QByteArray windowGeometry() const { return m_windowGeometry; }
    void setWindowGeometry(const QByteArray &geometry);

    void addRecentFile(const QString &path);
    void clearRecentFiles();

signals:
    // Emitted once at the end of every setter.
    void changed();

private:
    void loadSettings();
    void save(double size);
    void saveInt(int index);
    void saveString(const QString &name);
    void saveStringList(const QStringList &list);
    void saveValue(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings; // none when the path holds no regular file
    double m_fontSize = defaultFontSize;
    double m_lineHeight = defaultLineHeight;
    ThemeMode m_themeMode = ThemeMode::system;
    QStringList m_recentFiles;
    bool m_isReadMode = false;
    QByteArray m_windowGeometry;
};

} // namespace quilvane
