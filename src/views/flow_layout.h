#pragma once

#include <QLayout>
#include <QList>

namespace quilvane {

// Lays its items out left to right and starts a further row when the next item does not fit;
// items are centred across their row. Its height follows from the width it is given.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget *parent, int horizontalSpacing, int rowSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (or only measures when `apply` is false); returns the height.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_rowSpacing;
};

} // namespace quilvane
