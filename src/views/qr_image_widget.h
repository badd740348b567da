#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace quilvane {

// The modules of a QR code, one pixel each, black on white with the standard quiet zone of
// four modules. A null image when the text cannot be encoded.
QImage qrCodeImage(const QString &text);

// Shows the QR code of a text scaled to size × size logical pixels, without smoothing so the
// modules stay sharp.
class QrImageWidget : public QWidget {
    Q_OBJECT

public:
    QrImageWidget(const QString &text, int size, QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace quilvane
