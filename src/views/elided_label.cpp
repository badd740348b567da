/*
 * Keeps the whole text in m_fullText and shows a middle-elided copy of it, recomputed whenever the
 * width, font or style changes. The label therefore never reports the text's own width to its
 * layout.
 */
#include "views/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace quilvane {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    // An Ignored horizontal policy lets the layout give any width, whatever the text would need.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setFullText(const QString &text)
{
    // The same text is skipped only while something is shown; if the shown text is still empty, it
    // is elided again.
    if (text == m_fullText && !this->text().isEmpty())
        return;
    m_fullText = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A zero width lets the layout shrink the label away entirely; only the height is kept.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A style sheet may change the font, and with it what fits.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide()
{
    const QFontMetrics metrics(font());
    // ElideMiddle keeps both ends of the text, so a file's suffix stays visible. qMax keeps the
    // width passed from going negative.
    setText(metrics.elidedText(m_fullText, Qt::ElideMiddle, qMax(0, width())));
}

} // namespace quilvane
