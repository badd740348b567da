#pragma once

#include "services/url_launcher.h"

namespace quilvane {

// Web addresses through the desktop's default browser.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl &url) override;
    bool launch(const QUrl &url) override;
};

} // namespace quilvane
