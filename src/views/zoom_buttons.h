#pragma once

#include <QWidget>

class QToolButton;

namespace quilvane {

class SettingsProvider;
struct ColorScheme;

// The floating zoom buttons of the compact layout: a plus button above a minus button, 8
// pixels apart, sized to their content. They call the settings' zoom and do not listen to it.
class ZoomButtons : public QWidget {
    Q_OBJECT

public:
    explicit ZoomButtons(SettingsProvider &settings, QWidget *parent = nullptr);

    // Background from the primary container, icon from the on-primary-container colour.
    void setColorScheme(const ColorScheme &scheme);

    QToolButton *zoomInButton() const { return m_zoomIn; }
    QToolButton *zoomOutButton() const { return m_zoomOut; }

private:
    SettingsProvider &m_settings;
    QToolButton *m_zoomIn;
    QToolButton *m_zoomOut;
};

} // namespace quilvane
