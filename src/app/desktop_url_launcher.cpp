/*
 * Sends web addresses to the desktop's browser; only valid http or https URLs that have a host are
 * accepted.
 */
#include "app/desktop_url_launcher.h"

#include <QDesktopServices>

namespace quilvane {

bool DesktopUrlLauncher::canLaunch(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace quilvane
