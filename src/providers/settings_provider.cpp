#include "providers/settings_provider.h"

#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace quilvane {

namespace {

const QString fontSizeKey = QStringLiteral("font_size");
const QString lineHeightKey = QStringLiteral("line_height");
const QString themeModeKey = QStringLiteral("theme_mode");
const QString fontFamilyKey = QStringLiteral("font_family");
const QString recentFilesKey = QStringLiteral("recent_files");
const QString windowGeometryKey = QStringLiteral("window_geometry");

// Read back in a new process an INI value is a string, so every read converts and checks.
// A value that does not convert counts as absent; one that does is brought into the range
// the menus can set, so no stored value can hide the text.
double numberInRange(const QVariant &value, double fallback, double min, double max)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && !std::isnan(number) ? std::clamp(number, min, max) : fallback;
}

// QSettings would block opening a pipe and would replace a device node with its file.
std::unique_ptr<QSettings> openStore(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        qWarning().noquote() << QStringLiteral(
                                    "SettingsProvider: 偏好文件不是普通文件，使用默认设置: ")
                                    + path;
        return nullptr;
    }
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

ThemeMode themeModeAt(const QVariant &value)
{
    bool ok = false;
    const int index = value.toInt(&ok);
    if (!ok || index < int(ThemeMode::system) || index > int(ThemeMode::dark))
        return ThemeMode::system;
    return ThemeMode(index);
}

// A list written with one element reads back as a string and an empty one as an invalid
// value. Empty entries and repeats are dropped so the list keeps its rules.
QStringList recentFileList(const QVariant &value, int limit)
{
    QStringList stored;
    if (value.typeId() == QMetaType::QString)
        stored.append(value.toString());
    else if (value.typeId() == QMetaType::QStringList)
        stored = value.toStringList();

    QStringList list;
    for (const QString &path : std::as_const(stored)) {
        if (list.size() == limit)
            break;
        if (!path.isEmpty() && !list.contains(path))
            list.append(path);
    }
    return list;
}

} // namespace

SettingsProvider::SettingsProvider(const QString &settingsPath, QObject *parent)
    : QObject(parent), m_settings(openStore(settingsPath))
{
    loadSettings();
}

SettingsProvider::~SettingsProvider() = default;

QString SettingsProvider::defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/settings.ini");
}

void SettingsProvider::setFontSize(double size)
{
    if (std::isnan(size))
        return;
    m_fontSize = std::clamp(size, minFontSize, maxFontSize);
    save(m_fontSize);
    emit changed();
}

void SettingsProvider::zoomIn()
{
    setFontSize(m_fontSize + zoomStep);
}

void SettingsProvider::zoomOut()
{
    setFontSize(m_fontSize - zoomStep);
}

void SettingsProvider::setThemeMode(ThemeMode mode)
{
    m_themeMode = mode;
    saveInt(int(mode));
    emit changed();
}

void SettingsProvider::toggleTheme()
{
    setThemeMode(m_themeMode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark);
}

void SettingsProvider::toggleReadMode()
{
    m_isReadMode = !m_isReadMode;
    emit changed();
}

void SettingsProvider::setFontFamily(const QString &name)
{
    saveString(name);
    emit changed();
}

void SettingsProvider::setWindowGeometry(const QByteArray &geometry)
{
    m_windowGeometry = geometry;
    saveValue(windowGeometryKey, geometry);
    emit changed();
}

void SettingsProvider::addRecentFile(const QString &path)
{
    if (path.isEmpty())
        return; // not a file; an empty entry would only clutter the menu
    m_recentFiles.removeOne(path);
    m_recentFiles.prepend(path);
    if (m_recentFiles.size() > maxRecentFiles)
        m_recentFiles.resize(maxRecentFiles);
    saveStringList(m_recentFiles);
    emit changed();
}

void SettingsProvider::clearRecentFiles()
{
    m_recentFiles.clear();
    saveStringList(m_recentFiles);
    emit changed();
}

// Loading is a synchronous read of a small file, done before anyone listens, so the saved
// values are in force from the first frame and no setter can race with it. A store that
// cannot be read leaves the defaults.
void SettingsProvider::loadSettings()
{
    if (!m_settings)
        return;
    m_fontSize =
        numberInRange(m_settings->value(fontSizeKey), defaultFontSize, minFontSize, maxFontSize);
    m_lineHeight = numberInRange(m_settings->value(lineHeightKey), defaultLineHeight, minLineHeight,
                                 maxLineHeight);
    m_themeMode = themeModeAt(m_settings->value(themeModeKey));
    m_recentFiles = recentFileList(m_settings->value(recentFilesKey), maxRecentFiles);
    // Anything but stored bytes counts as absent; the window checks the bytes themselves.
    const QVariant geometry = m_settings->value(windowGeometryKey);
    if (geometry.typeId() == QMetaType::QByteArray)
        m_windowGeometry = geometry.toByteArray();
}

// Each writer sets one key; QSettings writes the file from the event loop soon after (and at
// the latest when the provider goes away), so the caller does not wait for the disk.
void SettingsProvider::save(double size)
{
    saveValue(fontSizeKey, size);
}

void SettingsProvider::saveInt(int index)
{
    saveValue(themeModeKey, index);
}

void SettingsProvider::saveString(const QString &name)
{
    saveValue(fontFamilyKey, name);
}

void SettingsProvider::saveStringList(const QStringList &list)
{
    saveValue(recentFilesKey, list);
}

void SettingsProvider::saveValue(const QString &key, const QVariant &value)
{
    if (m_settings)
        m_settings->setValue(key, value);
}

} // namespace quilvane
