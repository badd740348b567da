#pragma once

#include "services/file_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace quilvane::testing {

// A scratch folder that the file service writes to directly. A folder whose path holds a marker
// such as "/tmp/" counts as a temporary place, where saving always goes through the dialog, and
// the test program itself may live below one (a clone under /tmp), so the first place whose path
// holds no marker is taken: beside the test program, the working folder, the home folder.
inline QTemporaryDir makeScratchDir()
{
    const QString candidates[] = {QCoreApplication::applicationDirPath(), QDir::currentPath(),
                                  QDir::homePath()};
    for (const QString &base : candidates) {
        const QString pattern = base + QStringLiteral("/quilvane-scratch-XXXXXX");
        if (FileService::isTemporaryPath(pattern + u'/'))
            continue;
        QTemporaryDir dir(pattern);
        if (dir.isValid())
            return dir;
    }
    return QTemporaryDir(QDir::homePath() + QStringLiteral("/quilvane-scratch-XXXXXX"));
}

} // namespace quilvane::testing
