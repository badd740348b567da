/*
 * Shows a passing message in a label that floats over the bottom centre of its parent. showMessage
 * sets the text and colours, places the label and restarts a single-shot timer that hides it. A
 * new message before the timer ends gets the full display time again. Resizes of the parent, seen
 * through an event filter, and setBottomInset both place it again so it stays centred above the
 * inset.
 */
#include "views/snack_bar.h"

#include <QEvent>
#include <QTimer>

namespace quilvane {

namespace {

constexpr int edgeGap = 16;
constexpr int widestMessage = 560;

} // namespace

SnackBar::SnackBar(QWidget *parent) : QLabel(parent), m_hideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("SnackBar"));
    setWordWrap(true);
    setMargin(12);
    // Clicks pass through to the widgets beneath the message.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(displayMilliseconds);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    // The constructor uses parent without a check, so a parent must be given.
    parent->installEventFilter(this);
    hide();
}

void SnackBar::showMessage(const QString &text, const QColor &background, const QColor &foreground)
{
    setText(text);
    setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 4px;"
                                 " font-size: 14px; }")
                      .arg(background.name(QColor::HexArgb), foreground.name(QColor::HexArgb)));
    place();
    show();
    raise();
    m_hideTimer->start();
}

void SnackBar::setBottomInset(int inset)
{
    m_bottomInset = inset;
    place();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void SnackBar::place()
{
    const QWidget *window = parentWidget();
    // An 800-wide window gives a 560-wide label at x = 120; a 400-wide one gives 368 at x = 16.
    const int width = qMin(widestMessage, window->width() - 2 * edgeGap);
    // With word wrap on, the height is the one the wrapped text needs at that width.
    const int height = heightForWidth(width);
    setGeometry((window->width() - width) / 2, window->height() - m_bottomInset - edgeGap - height,
                width, height);
}

} // namespace quilvane
