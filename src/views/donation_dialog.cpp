/*
 * Builds the thanks dialog at a fixed width and at most a maximum height. It has a gradient
 * header, a scrolling body and a footer with a close button. The body holds a payment badge, a QR
 * code, two thank-you lines and a message. Background, frame and text colours switch on the
 * brightness passed in. showFor runs it as a modal pop-up through execDismissible.
 */
#include "views/donation_dialog.h"

#include "views/dismissible_dialog.h"
#include "views/glyph_icon.h"
#include "views/qr_image_widget.h"
#include "views/web_addresses.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quilvane {

namespace {

// One colour shared by the dialog's frame, the badge, the QR box's border and shadow, and the
// close button.
constexpr QRgb brandBlue = 0xFF1677FF;

QString rgba(QRgb value)
{
    // HexArgb gives "#AARRGGBB", the same form as the literal colours in the style sheets.
    return QColor::fromRgba(value).name(QColor::HexArgb);
}

// Every text line in the dialog is centred and wrapped, so a long line grows downwards instead of
// widening the fixed-width dialog.
QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setStyleSheet(style);
    result->setAlignment(Qt::AlignCenter);
    result->setWordWrap(true);
    return result;
}

} // namespace

DonationDialog::DonationDialog(Brightness brightness, QWidget *parent) : QDialog(parent)
{
    const bool dark = brightness == Brightness::dark;
    setObjectName(QStringLiteral("DonationDialog"));
    setWindowTitle(QStringLiteral("感谢作者"));
    // The width never changes; the height is capped, and the scroll area takes whatever the body
    // needs beyond it.
    setFixedWidth(dialogWidth);
    setMaximumHeight(maximumDialogHeight);
    // The same background (%1) goes on the dialog and on the body, so the scroll area's contents
    // blend into the dialog in both brightnesses.
    setStyleSheet(QStringLiteral("QDialog#DonationDialog { background-color: %1;"
                                 " border: 1px solid %2; }"
                                 " QWidget#body { background-color: %1; }")
                      .arg(dark ? QStringLiteral("#FF2B2B3C") : QStringLiteral("#FFFFFFFF"),
                           rgba(brandBlue)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header on a blue gradient.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    // A plain QWidget paints a style-sheet background only with this attribute, so without it the
    // gradient would not show.
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("QWidget#header { background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                       " stop:0 #1677FF, stop:1 #4D9BFF); }"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(24, 20, 24, 20);
    headerLayout->setSpacing(8);
    auto *heart = new QLabel(header);
    heart->setPixmap(glyphIcon(glyphs::heart, Qt::white, 36).pixmap(36));
    heart->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(heart);
    headerLayout->addWidget(label(QStringLiteral("感谢作者"),
                                  QStringLiteral("color: white; font-size: 20px;"
                                                 " font-weight: bold;"),
                                  header));
    layout->addWidget(header);

    // Scrollable body.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width and horizontal scrolling is off, so wrapped labels
    // wrap to the dialog's width and only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false); // the dialog's own background shows
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("body"));
    body->setAttribute(Qt::WA_StyledBackground);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 16, 24, 16);
    bodyLayout->setSpacing(0);

    // Created here but added at the bottom of the body, below the QR code.
    auto *message = label(
        QStringLiteral("这款蒙古文编辑器完全免费提供给大家使用。\n每一行代码都倾注了对蒙古文化的"
                       "热爱和传承的使命感。\n\n如果这个工具对您有帮助，\n您的认可就是我最大的"
                       "动力 ❤️"),
        QStringLiteral("QLabel { background-color: %1; border: 1px solid %2; border-radius: 10px;"
                       " padding: 14px; font-size: 13px; color: %3; }")
            .arg(rgba(dark ? 0xFF1E2A3A : 0xFFF5F8FF), rgba(dark ? 0xFF2D4A6A : 0xFFD6E4FF),
                 dark ? QStringLiteral("#E0E0E0") : QStringLiteral("#616161")),
        body);
    message->setObjectName(QStringLiteral("message"));

    auto *payRow = new QHBoxLayout;
    payRow->setSpacing(8);
    // Stretches on both sides centre the badge and its caption as a pair.
    payRow->addStretch(1);
    auto *badge = new QLabel(QStringLiteral("支付宝"), body);
    badge->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 11px; font-weight: bold;"
                                        " background-color: %1; border-radius: 4px;"
                                        " padding: 3px 8px; }")
                             .arg(rgba(brandBlue)));
    payRow->addWidget(badge);
    payRow->addWidget(new QLabel(QStringLiteral("扫一扫，向作者表达谢意"), body));
    // The last item is the caption just added; it gets a smaller, grey style.
    payRow->itemAt(payRow->count() - 1)
        ->widget()
        ->setStyleSheet(QStringLiteral("font-size: 12px; color: #9E9E9E;"));
    payRow->addStretch(1);
    bodyLayout->addLayout(payRow);
    bodyLayout->addSpacing(12);

    auto *qrBox = new QWidget(body);
    qrBox->setObjectName(QStringLiteral("qrBox"));
    qrBox->setAttribute(Qt::WA_StyledBackground);
    qrBox->setStyleSheet(QStringLiteral("QWidget#qrBox { background-color: white;"
                                        " border: 2px solid %1; border-radius: 12px; }")
                             .arg(rgba(brandBlue)));
    // A zero offset spreads the faint blue shadow evenly round the box, as a glow rather than a
    // cast shadow.
    auto *shadow = new QGraphicsDropShadowEffect(qrBox);
    QColor shadowColor = QColor::fromRgba(brandBlue);
    shadowColor.setAlphaF(0.15f);
    shadow->setColor(shadowColor);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 0);
    qrBox->setGraphicsEffect(shadow);
    auto *qrLayout = new QVBoxLayout(qrBox);
    qrLayout->setContentsMargins(10, 10, 10, 10); // the inset plus the border
    qrLayout->addWidget(
        new QrImageWidget(QString::fromLatin1(webAddresses::thanks), qrSize, qrBox));
    // Centred alignment keeps the box at its own size hint instead of the body's full width.
    bodyLayout->addWidget(qrBox, 0, Qt::AlignHCenter);
    bodyLayout->addSpacing(12);

    bodyLayout->addWidget(
        label(QStringLiteral("金额随意，心意无价 🙏"),
              QStringLiteral("font-size: 13px; font-weight: 500; color: %1;")
                  .arg(dark ? QStringLiteral("#BDBDBD") : QStringLiteral("#757575")),
              body));
    bodyLayout->addSpacing(4);
    bodyLayout->addWidget(label(QStringLiteral("感谢每一位支持蒙古文化传承的朋友"),
                                QStringLiteral("font-size: 11px; color: #9E9E9E;"), body));
    // The message comes after the code, so the code shows without scrolling in a short dialog.
    bodyLayout->addSpacing(16);
    bodyLayout->addWidget(message);
    scroll->setWidget(body);
    // Stretch 1 gives the scroll area all the height left between header and footer.
    layout->addWidget(scroll, 1);

    // Footer.
    auto *footer = new QVBoxLayout;
    // Same side margins as the body, so the button lines up with the content above.
    footer->setContentsMargins(24, 0, 24, 16);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1;"
                                        " font-size: 15px; border: none; border-radius: 8px;"
                                        " padding: 12px 0; }")
                             .arg(rgba(brandBlue)));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    layout->addLayout(footer);
    // Starts at the maximum height; execDismissible's adjustSize then sets the size shown.
    resize(dialogWidth, maximumDialogHeight);
}

void DonationDialog::showFor(QWidget *parent, Brightness brightness)
{
    // The dialog lives on the stack until the modal loop returns.
    DonationDialog dialog(brightness, parent);
    execDismissible(dialog, parent);
}

} // namespace quilvane
