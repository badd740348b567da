#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace quilvane::bench {

// The most memory the process has held resident so far, in MiB (0 where /proc is missing).
inline double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0.0;
}

} // namespace quilvane::bench
