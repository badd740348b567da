#include "screens/home_screen.h"

#include "providers/search_provider.h"
#include "providers/settings_provider.h"
#include "screens/shortcut_key_map.h"
#include "views/zoom_buttons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace quilvane {

namespace {

constexpr int zoomButtonsMargin = 16;

QWidget *makePlace(const QString &objectName, QWidget *parent)
{
    auto *place = new QWidget(parent);
    place->setObjectName(objectName);
    return place;
}

} // namespace

HomeScreen::HomeScreen(const AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_shortcuts(state, this)
    , m_theme(AppTheme::light())
    , m_menuBar(makePlace(QStringLiteral("DesktopMenuBar"), this))
    , m_toolbar(makePlace(QStringLiteral("MobileToolbar"), this))
    , m_searchPanel(makePlace(QStringLiteral("SearchPanel"), this))
    , m_editor(makePlace(QStringLiteral("VerticalEditor"), this))
    , m_statusBar(makePlace(QStringLiteral("StatusBar"), this))
    , m_zoomButtons(new ZoomButtons(*state.settings, this))
{
    setObjectName(QStringLiteral("HomeScreen"));
    setFocusPolicy(Qt::StrongFocus);
    m_menuBar->setFixedHeight(40);
    m_toolbar->setFixedHeight(48);
    m_searchPanel->setFixedWidth(180);
    m_statusBar->setFixedHeight(28);
    m_editor->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_menuBar);
    layout->addWidget(m_toolbar);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_searchPanel);
    row->addWidget(m_editor, 1);
    layout->addLayout(row, 1);
    layout->addWidget(m_statusBar);

    // The search panel takes no space while it is closed.
    m_searchPanel->setVisible(m_state.search->isVisible());
    connect(m_state.search, &SearchProvider::changed, this,
            [this] { m_searchPanel->setVisible(m_state.search->isVisible()); });
    connect(m_state.settings, &SettingsProvider::changed, this, &HomeScreen::updateArrangement);

    setTheme(m_theme);
    updateArrangement();
}

void HomeScreen::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    fillBackground(m_menuBar, theme.barBackground);
    fillBackground(m_toolbar, theme.barBackground);
    fillBackground(m_searchPanel, theme.windowBackground);
    fillBackground(m_editor, AppTheme::editorBackground(theme));
    fillBackground(m_statusBar, AppTheme::statusBarColor(theme));
    m_zoomButtons->setColorScheme(theme.colorScheme);
}

void HomeScreen::handleShortcut(const QString &actionKey)
{
    m_shortcuts.handleShortcut(actionKey);
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateArrangement();
}

void HomeScreen::keyPressEvent(QKeyEvent *event)
{
    const std::optional<AppAction> action = ShortcutKeyMap::actionFor(*event);
    if (!action) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    m_shortcuts.handle(*action);
}

void HomeScreen::updateArrangement()
{
    const bool compact = isCompact();
    m_menuBar->setVisible(!compact);
    m_toolbar->setVisible(compact);
    m_zoomButtons->setVisible(compact && !m_state.settings->isReadMode());
    placeZoomButtons();
}

void HomeScreen::placeZoomButtons()
{
    const int bottom = height() - m_statusBar->height();
    m_zoomButtons->move(width() - m_zoomButtons->width() - zoomButtonsMargin,
                        bottom - m_zoomButtons->height() - zoomButtonsMargin);
    m_zoomButtons->raise();
}

void HomeScreen::fillBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace quilvane
