#pragma once

#include "vertical_text/base/mongol_text_align.h"
#include "vertical_text/base/text_style.h"
#include "vertical_text/render/box_constraints.h"
#include "vertical_text/widgets/mongol_rich_text.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quilvane {

// Horizontal text alignment, as a surrounding default text style carries it.
enum class TextAlign { left, right, center, justify, start, end };

// The text style that surrounding widgets hand down to the texts inside them.
struct DefaultTextStyle {
    TextStyle style;
    std::optional<TextAlign> textAlign;
};

// The column alignment that corresponds to a horizontal alignment: left and start are top,
// right and end bottom; none is top.
MongolTextAlign mongolTextAlignFor(std::optional<TextAlign> align);

// A plain string shown read-only in vertical columns, in a style resolved against the
// inherited default text style. That is the one set with setDefaultTextStyle, or else the
// widget's own font size and text colour (which Qt hands down from the parent widgets).
// It shows the text through a MongolRichText child that fills it, and sizes like that child.
class MongolText : public QWidget {
    Q_OBJECT
public:
    explicit MongolText(const QString &text = {}, QWidget *parent = nullptr);
    ~MongolText() override;

    const QString &plainText() const { return m_text; }
    void setText(const QString &text);
    const TextStyle &style() const { return m_style; }
    // With `inherit`, the style's unset fields come from the inherited default text style.
    void setStyle(const TextStyle &style, bool inherit = true);
    std::optional<MongolTextAlign> textAlign() const { return m_textAlign; }
    void setTextAlign(std::optional<MongolTextAlign> textAlign);
    std::optional<TextOverflow> overflow() const { return m_overflow; }
    void setOverflow(std::optional<TextOverflow> overflow);
    void setDefaultTextStyle(std::optional<DefaultTextStyle> defaultTextStyle);

    // The style the text is shown in.
    TextStyle effectiveStyle() const;

    MongolRichText &richText() { return *m_richText; }
    MongolRenderParagraph &renderParagraph() { return m_richText->renderParagraph(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    DefaultTextStyle inheritedDefaultTextStyle() const;
    void rebuild();

    MongolRichText *m_richText; // owned as a child widget
    QString m_text;
    TextStyle m_style;
    bool m_inherit = true;
    std::optional<MongolTextAlign> m_textAlign;
    std::optional<TextOverflow> m_overflow;
    std::optional<DefaultTextStyle> m_defaultTextStyle;
};

} // namespace quilvane
