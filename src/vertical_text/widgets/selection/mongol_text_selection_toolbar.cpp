/*
 * Builds the floating selection toolbar as a child of the window: icon buttons plus a more button,
 * resized and repositioned on every relayout. relayout decides from the window's height which
 * buttons fit, shows either the closed column or the open overflow row, and asks placeToolbar for
 * a top-left corner beside the anchors. placeChildren then stacks the visible children inside that
 * box. The toolbar watches the window's resizes, and opening or closing the overflow animates its
 * size, each step passing through resizeEvent so the children stay placed.
 */
#include "vertical_text/widgets/selection/mongol_text_selection_toolbar.h"

#include "vertical_text/widgets/selection/mongol_text_selection_toolbar_button.h"
#include "vertical_text/widgets/selection/toolbar_icons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace quilvane {

namespace {

constexpr qreal cornerRadius = 7;

} // namespace

MongolTextSelectionToolbar::MongolTextSelectionToolbar(const selection::ToolbarAnchors &anchors,
                                                       std::vector<Item> items, bool darkTheme,
                                                       QWidget *window)
    : QWidget(window), m_anchors(anchors), m_window(window)
{
    // A translucent background leaves only the rounded card from paintEvent visible. The palette
    // carries the card colour and the icon colour that relayout reads.
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, darkTheme ? QColor(0xFF424242) : QColor(Qt::white));
    colours.setColor(QPalette::ButtonText, darkTheme ? QColor(Qt::white) : QColor(0, 0, 0, 222));
    setPalette(colours);

    m_moreButton = new QToolButton(this);
    m_moreButton->setAutoRaise(true);
    m_moreButton->setFocusPolicy(Qt::NoFocus);
    m_moreButton->setAccessibleName(QStringLiteral("更多"));
    m_moreButton->setFixedSize(int(selection::toolbarClosedWidth), 48);
    // The more button toggles the overflow and never takes focus away from the text.
    connect(m_moreButton, &QToolButton::clicked, this, [this] { setOverflowOpen(!m_open); });

    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        // The first and last buttons get outer padding and the rest inner padding. Each button is
        // sized to its hint here so relayout can read its height.
        const selection::ButtonPadding padding = selection::buttonPadding(i, count);
        auto *button = new MongolTextSelectionToolbarButton(
            items[std::size_t(i)].icon, items[std::size_t(i)].name,
            std::move(items[std::size_t(i)].operation), padding.top, padding.bottom, this);
        button->resize(button->sizeHint());
        m_buttons.push_back(button);
    }

    m_sizeAnimation.setDuration(selection::overflowAnimationMs);
    connect(&m_sizeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { resize(value.toSize()); });
    if (m_window)
        m_window->installEventFilter(this);
    // The first relayout sizes and places the toolbar before it is shown and raised above its
    // siblings.
    relayout();
    show();
    raise();
}

void MongolTextSelectionToolbar::setAnchors(const selection::ToolbarAnchors &anchors)
{
    // Identical anchors skip the relayout.
    if (anchors.left == m_anchors.left && anchors.right == m_anchors.right)
        return;
    m_anchors = anchors;
    relayout();
}

void MongolTextSelectionToolbar::setOverflowOpen(bool open)
{
    if (open == m_open)
        return;
    // The old size is captured before relayout jumps to the new layout, and the animation then
    // runs from the old size to the one relayout produced.
    const QSize from = size();
    m_open = open;
    relayout();
    m_sizeAnimation.stop();
    m_sizeAnimation.setStartValue(from);
    m_sizeAnimation.setEndValue(size());
    m_sizeAnimation.start();
}

bool MongolTextSelectionToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void MongolTextSelectionToolbar::relayout()
{
    if (!m_window)
        return;
    const qreal areaHeight = m_window->height() - 2 * selection::toolbarScreenMargin;
    // The more button goes first as child 0, matching the numbering of lastFittingChild.
    std::vector<qreal> heights{qreal(m_moreButton->height())};
    for (const MongolTextSelectionToolbarButton *button : m_buttons)
        heights.push_back(button->height());
    m_lastFitting = selection::lastFittingChild(heights, areaHeight);
    const bool overflows = m_lastFitting != -1;
    m_moreButton->setVisible(overflows);
    m_moreButton->setIcon(toolbarIcon(m_open ? ToolbarIcon::back : ToolbarIcon::more,
                                      palette().color(QPalette::ButtonText)));
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        const int child = i + 1;
        // Button i is child i + 1. With four buttons and a last fitting child of 2, the closed
        // column shows buttons 0 and 1 and the open row shows buttons 2 and 3; without overflow,
        // all of them show.
        const bool shown = !overflows || (m_open ? child > m_lastFitting : child <= m_lastFitting);
        m_buttons[std::size_t(i)]->setVisible(shown);
    }
    placeChildren();

    const QSize content = contentSize();
    // Only the first closed layout records this height.
    if (!m_open && m_closedHeight < 0)
        m_closedHeight = content.height();
    // While open, the toolbar keeps at least the closed height, so placeToolbar centres a box the
    // same height as the closed one.
    const QSize own(content.width(), std::max(content.height(), m_open ? m_closedHeight : 0));
    const selection::ToolbarPlacement placement =
        selection::placeToolbar(m_window->size(), 0, m_anchors, own);
    m_fitsLeft = placement.fitsLeft;
    setGeometry(QRect(placement.topLeft.toPoint(), own));
    // Children are placed a second time because the open row's top depends on the final height,
    // which is known only after setGeometry.
    placeChildren();
}

QSize MongolTextSelectionToolbar::contentSize() const
{
    int width = 0;
    int height = 0;
    // Hidden children are skipped. A closed column sums the heights and takes the widest child; an
    // open row sums the widths and takes the tallest child.
    const auto visit = [&](const QWidget *child) {
        if (child->isHidden())
            return;
        if (m_open) {
            width += child->width();
            height = std::max(height, child->height());
        } else {
            width = std::max(width, child->width());
            height += child->height();
        }
    };
    for (const MongolTextSelectionToolbarButton *button : m_buttons)
        visit(button);
    visit(m_moreButton);
    return {width, height};
}

void MongolTextSelectionToolbar::placeChildren()
{
    const QSize content = contentSize();
    // Open, the row sits at the bottom of the height the closed column had.
    const int top = m_open ? std::max(0, height() - content.height()) : 0;
    // When the toolbar opens on the right, the more button leads the row and the buttons start
    // after it; on the left, it ends the row.
    int x = m_open && !m_fitsLeft && !m_moreButton->isHidden() ? m_moreButton->width() : 0;
    int y = top;
    for (MongolTextSelectionToolbarButton *button : m_buttons) {
        if (button->isHidden())
            continue;
        button->move(x, y);
        if (m_open)
            x += button->width();
        else
            y += button->height();
    }
    if (m_open)
        m_moreButton->move(m_fitsLeft ? x : 0, top);
    else
        m_moreButton->move(0, y);
}

void MongolTextSelectionToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren(); // the size animation moves the open row with the bottom edge
}

void MongolTextSelectionToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card holds the buttons only; open, it keeps to the row at the bottom.
    const QSize content = contentSize();
    // The half-pixel inset puts the one-pixel edge on whole pixels.
    const QRectF card = QRectF(0, height() - content.height(), width(), content.height())
                            .adjusted(0.5, 0.5, -0.5, -0.5);
    // A one-step elevation: a faint edge under the card.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}

} // namespace quilvane
