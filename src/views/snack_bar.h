#pragma once

#include <QLabel>

class QTimer;

namespace quilvane {

// A short message floating above the bottom of its parent window for a few seconds: the save
// failures on the error colour, the replace count in the ordinary colours. A new message
// replaces the one shown.
class SnackBar : public QLabel {
    Q_OBJECT

public:
    static constexpr int displayMilliseconds = 4000;

    explicit SnackBar(QWidget *parent);

    void showMessage(const QString &text, const QColor &background, const QColor &foreground);
    // The gap kept free below the message (the status bar's height).
    void setBottomInset(int inset);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QTimer *m_hideTimer;
    int m_bottomInset = 0;
};

} // namespace quilvane
