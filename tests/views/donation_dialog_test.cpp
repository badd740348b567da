/*
 * Tests the QR image of the thanks address, the donation dialog in light and dark and the about
 * dialog. isDark reads a pixel as dark below mid-grey. The QR test reads the image as one pixel
 * per module, and the dialog tests find their widgets by type or object name.
 */
#include "views/donation_dialog.h"

#include "views/about_dialog.h"
#include "views/qr_image_widget.h"
#include "views/web_addresses.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace quilvane {
namespace {

// Grey level below 128 of 255 counts as a dark module.
bool isDark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

TEST(QrImageWidgetTest, EncodesTheTextWithFinderPatternsAndAQuietZone)
{
    const QImage image = qrCodeImage(QString::fromLatin1(webAddresses::thanks));
    ASSERT_FALSE(image.isNull());
    // The test takes the quiet zone as 4 pixels on each side, hence the 8 taken off. For example,
    // a 33-pixel image holds 25 modules.
    const int modules = image.width() - 8;
    EXPECT_EQ(image.width(), image.height());
    // 25 modules gives (25 - 17) % 4 == 0, a version-2 side.
    EXPECT_EQ((modules - 17) % 4, 0); // a QR version's side is 17 + 4 × version
    // The three finder patterns: a dark ring, a light ring, a dark 3 × 3 centre.
    for (const QPoint corner :
         {QPoint(4, 4), QPoint(4 + modules - 7, 4), QPoint(4, 4 + modules - 7)}) {
        // Offsets 0, 1 and 3 from a pattern's corner land in the outer dark ring, the light ring
        // and the dark 3 × 3 centre.
        EXPECT_TRUE(isDark(image, corner.x(), corner.y()));
        EXPECT_FALSE(isDark(image, corner.x() + 1, corner.y() + 1));
        EXPECT_TRUE(isDark(image, corner.x() + 3, corner.y() + 3));
    }
    // The whole top row lies in the quiet zone, so none of its pixels may be dark.
    for (int i = 0; i < image.width(); ++i)
        EXPECT_FALSE(isDark(image, i, 0)); // quiet zone
}

TEST(DonationDialogTest, ShowsTheMessageAndAQrCodeOf200Pixels)
{
    // The same checks run under both brightnesses, so the code must be drawn in either theme.
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        DonationDialog dialog(brightness);
        dialog.show();
        EXPECT_EQ(dialog.width(), 360);
        EXPECT_LE(dialog.height(), 580);
        auto *qr = dialog.findChild<QrImageWidget *>();
        ASSERT_NE(qr, nullptr);
        EXPECT_EQ(qr->size(), QSize(200, 200));
        const QImage drawn = qr->grab().toImage();
        int dark = 0;
        // Every fourth pixel both ways samples 50 × 50 = 2500 points of the 200-pixel square. More
        // than 200 dark samples means modules were drawn.
        for (int y = 0; y < drawn.height(); y += 4) {
            for (int x = 0; x < drawn.width(); x += 4)
                dark += isDark(drawn, x, y) ? 1 : 0;
        }
        EXPECT_GT(dark, 200); // modules drawn, not a blank square
        // The whole code shows without scrolling.
        const auto *scroll = dialog.findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // The code's rectangle in viewport coordinates. Lying inside the viewport means it shows
        // without scrolling.
        const QRect qrInView(qr->mapTo(scroll->viewport(), QPoint(0, 0)), qr->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(qrInView));
        const auto *message = dialog.findChild<QLabel *>(QStringLiteral("message"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().startsWith(QStringLiteral("这款蒙古文编辑器完全免费")));
        // Pictures are saved only when this variable is set.
        if (qEnvironmentVariableIsSet("QUILVANE_SAVE_PICTURES"))
            dialog.grab().save(brightness == Brightness::dark
                                   ? QStringLiteral("donation_dark.png")
                                   : QStringLiteral("donation_light.png"));
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("close"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("关闭"));
        // Clicking the close button must hide the dialog.
        close->click();
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(AboutDialogTest, NamesTheVersionAndPurposeAndClosesWithItsButton)
{
    AboutDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("version"))->text(),
              QStringLiteral("Version 1.0.0"));
    EXPECT_TRUE(dialog.findChild<QLabel *>(QStringLiteral("purpose"))
                    ->text()
                    .startsWith(QStringLiteral("这是一款专为传统蒙古语设计的编辑器")));
    if (qEnvironmentVariableIsSet("QUILVANE_SAVE_PICTURES"))
        dialog.grab().save(QStringLiteral("about.png"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("ok"));
    EXPECT_EQ(ok->text(), QStringLiteral("确定"));
    // The ok button must close the dialog as well.
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace quilvane
