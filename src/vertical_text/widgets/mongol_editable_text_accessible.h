#pragma once

#include <QAccessibleWidget>

#include <utility>

namespace quilvane {

class MongolEditableTextWidget;

// What a screen reader sees of an editable vertical text: a multi-line editable text whose
// value is the text, with the caret, the selection, character rectangles and editing.
class MongolEditableTextAccessible final : public QAccessibleWidget,
                                           public QAccessibleTextInterface,
                                           public QAccessibleEditableTextInterface {
public:
    explicit MongolEditableTextAccessible(MongolEditableTextWidget *widget);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
    // A line is a column on screen, as laid out, not a paragraph.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

private:
    MongolEditableTextWidget *editable() const;
    // The column holding `offset`; an empty range when nothing is laid out.
    std::pair<int, int> columnAt(int offset) const;
};

} // namespace quilvane
