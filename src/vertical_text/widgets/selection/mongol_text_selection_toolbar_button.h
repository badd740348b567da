#pragma once

#include <QToolButton>

#include <functional>

namespace quilvane {

// One icon button of the selection toolbar. Its height holds the icon and its padding above and
// below, which depend on its place in the column; it is never wider than the closed toolbar.
class MongolTextSelectionToolbarButton : public QToolButton {
    Q_OBJECT

public:
    MongolTextSelectionToolbarButton(const QIcon &icon, const QString &name,
                                     std::function<void()> operation, qreal paddingTop,
                                     qreal paddingBottom, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    qreal paddingTop() const { return m_paddingTop; }
    qreal paddingBottom() const { return m_paddingBottom; }

    static constexpr int iconExtent = 24;

private:
    qreal m_paddingTop;
    qreal m_paddingBottom;
};

} // namespace quilvane
