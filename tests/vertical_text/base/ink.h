#pragma once

#include <QImage>
#include <QRect>

namespace quilvane::testing {

// A transparent canvas to paint text on; ink is any pixel that is no longer transparent.
inline QImage transparentCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

inline bool isInk(const QImage &image, int x, int y, int minimumAlpha = 64)
{
    return qAlpha(image.pixel(x, y)) >= minimumAlpha;
}

// The bounding box of the pixels inside `area` (the whole image when null) for which
// `isInkAt(image, x, y)` holds; null without any.
template <typename IsInk>
QRect inkRect(const QImage &image, QRect area, IsInk isInkAt)
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInkAt(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The bounding box of the ink inside `area` (the whole image by default); null without ink.
inline QRect inkRect(const QImage &image, QRect area = {})
{
    return inkRect(image, area, [](const QImage &on, int x, int y) { return isInk(on, x, y); });
}

} // namespace quilvane::testing
