/*
 * Keeps a plain string, a style and an optional alignment and overflow, and turns them into a
 * single span on a MongolRichText child that a zero-margin layout stretches over the widget. Every
 * style, alignment, overflow and default setter, and each font or palette change, calls rebuild,
 * which resolves the inherited defaults afresh. setText skips the rebuild when the string is
 * unchanged.
 */
#include "vertical_text/widgets/mongol_text.h"

#include <QEvent>
#include <QFontInfo>
#include <QPalette>
#include <QVBoxLayout>

namespace quilvane {

MongolTextAlign mongolTextAlignFor(std::optional<TextAlign> align)
{
    if (!align)
        return MongolTextAlign::top;
    // Left and start reach the final return, which also answers for any value outside the
    // enumerators.
    switch (*align) {
    case TextAlign::right:
    case TextAlign::end:
        return MongolTextAlign::bottom;
    case TextAlign::center:
        return MongolTextAlign::center;
    case TextAlign::justify:
        return MongolTextAlign::justify;
    case TextAlign::left:
    case TextAlign::start:
        break;
    }
    return MongolTextAlign::top;
}

MongolText::MongolText(const QString &text, QWidget *parent)
    : QWidget(parent), m_richText(new MongolRichText(TextSpan{}, this)), m_text(text)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_richText);
    // Taking the child's size policy makes surrounding layouts treat this wrapper as they would
    // treat the child.
    setSizePolicy(m_richText->sizePolicy());
    rebuild();
}

MongolText::~MongolText() = default;

void MongolText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    rebuild();
}

void MongolText::setStyle(const TextStyle &style, bool inherit)
{
    m_style = style;
    m_inherit = inherit;
    rebuild();
}

void MongolText::setTextAlign(std::optional<MongolTextAlign> textAlign)
{
    m_textAlign = textAlign;
    rebuild();
}

void MongolText::setOverflow(std::optional<TextOverflow> overflow)
{
    m_overflow = overflow;
    rebuild();
}

void MongolText::setDefaultTextStyle(std::optional<DefaultTextStyle> defaultTextStyle)
{
    m_defaultTextStyle = std::move(defaultTextStyle);
    rebuild();
}

DefaultTextStyle MongolText::inheritedDefaultTextStyle() const
{
    if (m_defaultTextStyle)
        return *m_defaultTextStyle;
    // The widget font's family is left out: a general font would take the Mongolian run from
    // the bundled font and shape it worse.
    DefaultTextStyle inherited;
    // QFontInfo gives the pixel size of the font actually matched, even when the font was set in
    // points.
    inherited.style.fontSize = QFontInfo(font()).pixelSize();
    inherited.style.color = palette().color(QPalette::WindowText);
    return inherited;
}

TextStyle MongolText::effectiveStyle() const
{
    return m_inherit ? inheritedDefaultTextStyle().style.merge(m_style) : m_style;
}

void MongolText::rebuild()
{
    m_richText->setText(TextSpan{m_text, effectiveStyle(), {}});
    m_richText->setTextAlign(
        m_textAlign.value_or(mongolTextAlignFor(inheritedDefaultTextStyle().textAlign)));
    m_richText->setOverflow(m_overflow.value_or(TextOverflow::clip));
}

void MongolText::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Font and palette feed the inherited defaults, so the span is built again with the new
    // values.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        rebuild();
}

} // namespace quilvane
