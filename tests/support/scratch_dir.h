#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace quilvane::testing {

// A scratch folder for file tests: the first place that takes one of beside the test program,
// the working folder and the home folder.
inline QTemporaryDir makeScratchDir()
{
    const QString candidates[] = {QCoreApplication::applicationDirPath(), QDir::currentPath(),
                                  QDir::homePath()};
    for (const QString &base : candidates) {
        const QString pattern = base + QStringLiteral("/quilvane-scratch-XXXXXX");
        QTemporaryDir dir(pattern);
        if (dir.isValid())
            return dir;
    }
    return QTemporaryDir(QDir::homePath() + QStringLiteral("/quilvane-scratch-XXXXXX"));
}

} // namespace quilvane::testing
