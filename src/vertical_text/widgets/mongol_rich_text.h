#pragma once

#include "vertical_text/base/mongol_text_align.h"
#include "vertical_text/base/text_span.h"
#include "vertical_text/render/box_constraints.h"
#include "vertical_text/render/mongol_render_paragraph.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace quilvane {

// Shows a styled text tree read-only in vertical columns. Its width follows from the height it
// is given: after each change of height or text it works out the width its columns need and
// reports it as its size hints, so a horizontal scroll area lets the text grow to the right.
class MongolRichText : public QWidget {
    Q_OBJECT
public:
    explicit MongolRichText(const TextSpan &text = {}, QWidget *parent = nullptr);
    ~MongolRichText() override;

    const TextSpan &text() const { return m_renderParagraph->text(); }
    void setText(const TextSpan &text);
    MongolTextAlign textAlign() const { return m_renderParagraph->textAlign(); }
    void setTextAlign(MongolTextAlign textAlign);
    TextOverflow overflow() const { return m_renderParagraph->overflow(); }
    void setOverflow(TextOverflow overflow);
    double textScaleFactor() const { return m_renderParagraph->textScaleFactor(); }
    void setTextScaleFactor(double factor);

    // The width the columns need when they may be `height` long.
    int widthForHeight(int height) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    MongolRenderParagraph &renderParagraph() { return *m_renderParagraph; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct IntrinsicHeights {
        int minimum = 0;
        int maximum = 0;
    };

    void layoutToWidget();
    void textGeometryChanged();
    const IntrinsicHeights &intrinsicHeights() const;

    std::unique_ptr<MongolRenderParagraph> m_renderParagraph;
    // Width for the current height, as last reported to the layout; -1 before the first report.
    int m_hintWidth = -1;
    // The text's shortest and longest column heights; measured once per text, as each
    // measurement breaks the lines at unbounded height.
    mutable std::optional<IntrinsicHeights> m_intrinsicHeights;
};

} // namespace quilvane
