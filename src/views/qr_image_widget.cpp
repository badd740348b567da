/*
 * Turns a text into a QR code image and shows it in a fixed-size widget. qrCodeImage encodes the
 * UTF-8 bytes with libqrencode and copies each module into one pixel inside a white border. The
 * widget builds that image once in its constructor and stretches it over its whole area at every
 * paint.
 */
#include "views/qr_image_widget.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace quilvane {

namespace {

constexpr int quietZone = 4;

} // namespace

QImage qrCodeImage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets libqrencode pick the smallest version that fits at level M. The unique_ptr
    // frees the code on every return path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return {};
    // The side is the module count plus four modules on each side: a 21-module code gives a 29 ×
    // 29 image.
    const int side = code->width + 2 * quietZone;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each byte is the module's colour: 1 is dark.
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + quietZone, y + quietZone, qRgb(0, 0, 0));
        }
    }
    return image;
}

QrImageWidget::QrImageWidget(const QString &text, int size, QWidget *parent)
    : QWidget(parent), m_image(qrCodeImage(text))
{
    setObjectName(QStringLiteral("QrImageWidget"));
    setFixedSize(size, size);
}

void QrImageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), m_image);
}

} // namespace quilvane
