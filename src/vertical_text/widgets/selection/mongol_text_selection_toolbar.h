#pragma once

#include "vertical_text/widgets/selection/text_selection_geometry.h"

#include <QIcon>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;

namespace quilvane {

class MongolTextSelectionToolbarButton;

// The selection toolbar: a narrow column of icon buttons beside the selected columns, on their
// left when there is room, otherwise on their right, kept inside the window. Buttons that do not
// fit the window's height move behind a more button, which opens them as a row. A child of the
// window it floats over; placement comes from the plain geometry functions.
class MongolTextSelectionToolbar : public QWidget {
    Q_OBJECT

public:
    struct Item {
        QIcon icon;
        QString name;
        std::function<void()> operation;
    };

    // `window` is the widget the toolbar floats over and is kept inside of.
    MongolTextSelectionToolbar(const selection::ToolbarAnchors &anchors, std::vector<Item> items,
                               bool darkTheme, QWidget *window);

    void setAnchors(const selection::ToolbarAnchors &anchors);
    const selection::ToolbarAnchors &anchors() const { return m_anchors; }

    bool fitsLeft() const { return m_fitsLeft; }
    bool isOverflowOpen() const { return m_open; }
    void setOverflowOpen(bool open);
    // The last child that fits, counting the more button as child 0; -1 when nothing overflows.
    int lastFittingChild() const { return m_lastFitting; }

    const std::vector<MongolTextSelectionToolbarButton *> &buttons() const { return m_buttons; }
    QToolButton *moreButton() const { return m_moreButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the buttons that belong to the current state, stacks them, and places the toolbar.
    void relayout();
    void placeChildren();
    QSize contentSize() const;

    selection::ToolbarAnchors m_anchors;
    QPointer<QWidget> m_window;
    std::vector<MongolTextSelectionToolbarButton *> m_buttons;
    QToolButton *m_moreButton = nullptr;
    bool m_open = false;
    bool m_fitsLeft = true;
    int m_lastFitting = -1;
    int m_closedHeight = -1; // remembered so opening keeps the bottom edge in place
    QVariantAnimation m_sizeAnimation;
};

} // namespace quilvane
