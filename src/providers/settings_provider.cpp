#include "providers/settings_provider.h"

#include <QSettings>

namespace quilvane {

SettingsProvider::SettingsProvider(const QString &settingsPath, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat))
{
}

SettingsProvider::~SettingsProvider() = default;

QString SettingsProvider::defaultSettingsPath()
{
    return {};
}

void SettingsProvider::setFontSize(double) {}
void SettingsProvider::zoomIn() {}
void SettingsProvider::zoomOut() {}
void SettingsProvider::setThemeMode(ThemeMode) {}
void SettingsProvider::toggleTheme() {}
void SettingsProvider::toggleReadMode() {}
void SettingsProvider::setFontFamily(const QString &) {}
void SettingsProvider::addRecentFile(const QString &) {}
void SettingsProvider::clearRecentFiles() {}
void SettingsProvider::loadSettings() {}
void SettingsProvider::save(double) {}
void SettingsProvider::saveInt(int) {}
void SettingsProvider::saveString(const QString &) {}
void SettingsProvider::saveStringList(const QStringList &) {}

} // namespace quilvane
