#pragma once

#include <QLabel>

namespace quilvane {

// A one-line label that shows as much of its text as fits, cut with an ellipsis, and never
// asks its layout for the text's width: a long file name cannot widen the window. The whole
// text is its tooltip and its accessible name.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace quilvane
