#pragma once

#include <QAccessibleWidget>

namespace quilvane {

class MongolRichText;

// What a screen reader sees of read-only vertical text: a static text whose value is the text,
// with a text interface (characters, their rectangles, the character at a point) and no caret.
class MongolRichTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MongolRichTextAccessible(MongolRichText *widget);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface: there is no selection and the caret stays at the start.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    MongolRichText *richText() const;
    QString plainText() const;
};

} // namespace quilvane
