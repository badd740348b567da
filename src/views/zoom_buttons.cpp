/*
 * Builds the two round zoom buttons of the compact layout and colours them from a scheme. The
 * constructor makes both buttons through makeButton, stacks them in a vertical layout with no
 * margins, fixes the widget to that layout's size and wires each click straight to the settings'
 * zoom in or zoom out. setColorScheme can run any number of times afterwards and gives both
 * buttons one shared style sheet.
 */
#include "views/zoom_buttons.h"

#include "providers/settings_provider.h"
#include "theme/app_theme.h"
#include "views/glyph_icon.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quilvane {

namespace {

// Both the fixed width and height of a button and, halved, its corner radius: a 40-pixel button
// gets a radius of 20 and draws as a circle.
constexpr int buttonSize = 40;
constexpr int buttonSpacing = 8;

QToolButton *makeButton(const QString &objectName, const QString &label, const QString &name,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(label);
    setToolTipAndName(button, name);
    button->setFixedSize(buttonSize, buttonSize);
    // The button never takes the keyboard focus by click or tab, so a click leaves the focus in
    // the widget that held it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ZoomButtons::ZoomButtons(SettingsProvider &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings),
      m_zoomIn(
          makeButton(QStringLiteral("zoom_in"), QStringLiteral("+"), QStringLiteral("放大"), this)),
      m_zoomOut(makeButton(QStringLiteral("zoom_out"), QString(QChar(0x2212)),
                           QStringLiteral("缩小"), this))
{
    setObjectName(QStringLiteral("ZoomButtons"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(buttonSpacing);
    layout->addWidget(m_zoomIn);
    layout->addWidget(m_zoomOut);
    // Taken after both buttons are in the layout: 40 + 8 + 40 gives a 40 by 88 widget.
    setFixedSize(sizeHint());

    connect(m_zoomIn, &QToolButton::clicked, this, [this] { m_settings.zoomIn(); });
    connect(m_zoomOut, &QToolButton::clicked, this, [this] { m_settings.zoomOut(); });
}

void ZoomButtons::setColorScheme(const ColorScheme &scheme)
{
    // An invalid container colour falls back to the primary pair, so a scheme without container
    // colours still styles the buttons.
    const QColor background =
        scheme.primaryContainer.isValid() ? scheme.primaryContainer : scheme.primary;
    const QColor foreground =
        scheme.onPrimaryContainer.isValid() ? scheme.onPrimaryContainer : scheme.onPrimary;
    // Colours are written as #AARRGGBB so their alpha is kept. The pressed state uses the
    // background darkened by a factor of 1.15.
    const QString style =
        QStringLiteral("QToolButton { background-color: %1; color: %2; border: none;"
                       " border-radius: %3px; font-size: 22px; }"
                       "QToolButton:pressed { background-color: %4; }")
            .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb))
            .arg(buttonSize / 2)
            .arg(background.darker(115).name(QColor::HexArgb));
    m_zoomIn->setStyleSheet(style);
    m_zoomOut->setStyleSheet(style);
}

} // namespace quilvane
