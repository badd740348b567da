/*
 * Shows a file that is already written by opening the folder that holds it through
 * QDesktopServices. Each failure returns false and, when `error` is not null, a message naming the
 * path.
 */
#include "app/desktop_share_facility.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace quilvane {

bool DesktopShareFacility::shareFile(const QString &path, const QString &subject, QString *error)
{
    Q_UNUSED(subject); // a folder window has no subject line
    const QFileInfo info(path);
    // A missing path or a folder fails here, before any window opens.
    if (!info.isFile()) {
        if (error)
            *error = QStringLiteral("no file at ") + path;
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()))) {
        if (error)
            *error = QStringLiteral("cannot open the folder ") + info.absolutePath();
        return false;
    }
    return true;
}

} // namespace quilvane
