#pragma once

#include "theme/app_theme.h"

#include <QDialog>

namespace quilvane {

// The thank-the-author dialog: a blue header, a message, the QR code of the thank-you page
// (webAddresses::thanks) and a close button. Its colours follow the theme's brightness.
class DonationDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int dialogWidth = 360;
    static constexpr int maximumDialogHeight = 580;
    static constexpr int qrSize = 200;

    explicit DonationDialog(Brightness brightness, QWidget *parent = nullptr);

    // Shows the dialog modally over `parent` until it is closed.
    static void showFor(QWidget *parent, Brightness brightness);
};

} // namespace quilvane
